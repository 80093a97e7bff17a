// quillmere-cli strength: whole games played to the end, the report, and clear errors on bad
// input.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "cli_test_support.h"
#include "cli/ceiling.h"
#include "cli/strength.h"

namespace qm::cli {
namespace {

// The report without its timing line.
std::string Figures(const std::string& report) {
  return report.substr(0, report.find("time "));
}

TEST(Strength, EveryModePlaysItsGamesToTheEndWithoutAStall) {
  const Args modes[] = {
      {},
      {"--deal", "random"},
      {"--deal", "random", "--no-powerups"},
      {"--player", "first-pair"},
      {"--plan", "--deal", "random"},
  };
  for (const Args& mode : modes) {
    Args args = {"strength", "--games", "3", "--seed", "4"};
    args.insert(args.end(), mode.begin(), mode.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    EXPECT_NE(r.out.find("games      3 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("won "), std::string::npos);
    EXPECT_NE(r.out.find("95 % interval"), std::string::npos);
    EXPECT_NE(r.out.find("mean score "), std::string::npos);
    EXPECT_NE(r.out.find("stalls     0\n"), std::string::npos) << r.out;
    // The same options play the same games.
    EXPECT_EQ(Figures(RunCli(args).out), Figures(r.out));
  }
}

TEST(Strength, OutcomesOfWholeGames) {
  StrengthOptions options;
  options.games = 4;
  options.seed = 2;
  const std::vector<GameOutcome> games = PlayStrengthGames(options);
  ASSERT_EQ(games.size(), 4u);
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_EQ(games[i].game, static_cast<int>(i) + 1);  // one deal after the other
    EXPECT_FALSE(games[i].stalled);
    if (games[i].won) {
      EXPECT_EQ(games[i].tilesLeft, 0);
      EXPECT_GT(games[i].score, 500);  // the clearing bonus and the pairs
    } else {
      EXPECT_GT(games[i].tilesLeft, 0);
    }
  }
}

TEST(Strength, ADealStuckFromTheStartIsLostNotLeft) {
  // Seed 583's first random deal has no joinable pair; without power-ups the game cannot go on
  // and ends by itself, rather than waiting until the assistant gives up on it.
  StrengthOptions options;
  options.games = 1;
  options.seed = 583;
  options.deal = practice::DealMode::kRandom;
  options.powerUps = false;
  const std::vector<GameOutcome> games = PlayStrengthGames(options);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_FALSE(games[0].won);
  EXPECT_FALSE(games[0].abandoned);
  EXPECT_FALSE(games[0].stalled);
  EXPECT_EQ(games[0].tilesLeft, 72);
}

TEST(Ceiling, EveryWinnableDealHasAnOrderTheGameAccepts) {
  practice::GameOptions options;
  options.seed = 2026;
  options.deal = practice::DealMode::kRandom;
  const std::vector<DealCeiling> deals = DecideDeals(options, 12, 30.0);
  ASSERT_EQ(deals.size(), 12u);
  int winnable = 0, unwinnable = 0;
  for (const DealCeiling& d : deals) {
    SCOPED_TRACE(d.game);
    EXPECT_NE(d.verdict, DealVerdict::kUndecided);
    EXPECT_FALSE(d.refused);
    std::mt19937 rng;
    const practice::Cells cells = practice::DealGame(options, d.game, rng);
    if (d.verdict != DealVerdict::kWinnable) {
      ++unwinnable;
      EXPECT_TRUE(d.order.empty());
      continue;
    }
    ++winnable;
    ASSERT_FALSE(d.order.empty());
    EXPECT_TRUE(OrderClears(cells, d.order));
    // The check is the game's own: an order one pair short, or with a pair of two kinds,
    // does not clear.
    std::vector<CellPair> shorter(d.order.begin(), d.order.end() - 1);
    EXPECT_FALSE(OrderClears(cells, shorter));
    std::vector<CellPair> mixed = d.order;
    std::swap(mixed[0].second, mixed[1].second);
    EXPECT_FALSE(OrderClears(cells, mixed));
  }
  EXPECT_GT(winnable, 0);
  EXPECT_GT(unwinnable, 0);

  // Solvable deals are built backwards from the empty board: every one is winnable.
  options.deal = practice::DealMode::kSolvable;
  for (const DealCeiling& d : DecideDeals(options, 4, 30.0)) {
    EXPECT_EQ(d.verdict, DealVerdict::kWinnable) << d.game;
  }
}

TEST(Ceiling, StrengthPrintsTheCeilingAndTheWinnableDealsLost) {
  const Args base = {"strength", "--games", "12", "--seed", "2026", "--deal", "random",
                     "--no-powerups", "--ceiling"};
  Args planning = base;
  planning.push_back("--plan");
  const CliResult planned = RunCli(planning);
  ASSERT_EQ(planned.status, 0) << planned.err;
  EXPECT_NE(planned.out.find("ceiling    "), std::string::npos) << planned.out;
  EXPECT_NE(planned.out.find(" 0 undecided"), std::string::npos) << planned.out;
  EXPECT_NE(planned.out.find("lost winnable 0\n"), std::string::npos) << planned.out;
  // The player that takes the first pair it sees loses winnable deals, and they are named.
  Args firstPair = base;
  firstPair.insert(firstPair.end(), {"--player", "first-pair"});
  const CliResult careless = RunCli(firstPair);
  ASSERT_EQ(careless.status, 0) << careless.err;
  EXPECT_NE(careless.out.find("lost winnable "), std::string::npos);
  EXPECT_EQ(careless.out.find("lost winnable 0\n"), std::string::npos) << careless.out;
  EXPECT_NE(careless.out.find(": games "), std::string::npos) << careless.out;
}

TEST(Strength, WilsonInterval) {
  struct Case {
    int successes, trials;
    double low, high;
  };
  // Reference values of the 95 % Wilson score interval.
  const Case cases[] = {{0, 10, 0.0, 0.2775}, {10, 10, 0.7225, 1.0}, {50, 100, 0.4038, 0.5962},
                        {199, 200, 0.9723, 0.9991}};
  for (const Case& c : cases) {
    double low = -1, high = -1;
    WilsonInterval(c.successes, c.trials, low, high);
    EXPECT_NEAR(low, c.low, 5e-4) << c.successes << "/" << c.trials;
    EXPECT_NEAR(high, c.high, 5e-4) << c.successes << "/" << c.trials;
  }
}

TEST(Strength, BadInputGetsOneLineAndStatus2) {
  const Args cases[] = {
      {"strength"},
      {"strength", "--games", "3"},
      {"strength", "--seed", "1"},
      {"strength", "--games", "0", "--seed", "1"},
      {"strength", "--games", "x", "--seed", "1"},
      {"strength", "--games", "3", "--seed", "-1"},
      {"strength", "--games", "3", "--seed", "1", "--deal", "easy"},
      {"strength", "--games", "3", "--seed", "1", "--player", "me"},
      {"strength", "--games", "3", "--seed", "1", "--bogus"},
      {"strength", "--games", "3", "--seed"},
  };
  for (const Args& args : cases) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  const CliResult help = RunCli({"strength", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--no-powerups"), std::string::npos);
}

}  // namespace
}  // namespace qm::cli
