// quillmere-cli strength: plays many practice games with the real solver and move execution
// and perfect recognition, in virtual time, and prints how well it plays.
#include "cli/cmd_strength.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

#include "base/quote.h"
#include "cli/ceiling.h"
#include "cli/game_args.h"
#include "cli/options.h"
#include "cli/strength.h"

namespace qm::cli {

namespace {

// Printed on standard output with status 0 when --help or -h appears anywhere. In that case no
// other argument is checked, so "strength --help" works without --games or --seed.
constexpr const char* kUsage =
    "usage: quillmere-cli strength --games N --seed K [--deal solvable|random]\n"
    "                              [--no-powerups] [--player solver|first-pair] [--plan]\n"
    "                              [--ceiling]\n"
    "  Plays N practice games (the deals of seed K, one after the other) with perfect\n"
    "  recognition, the solver and move execution at play speed 2, in virtual time, and\n"
    "  prints the win rate with its 95 % interval (Wilson), the mean score, the tiles left\n"
    "  in lost games and every stall (a game without progress for a minute).\n"
    "  --deal         solvable (default): boards that can be cleared; random: tiles on\n"
    "                 random cells, clearable or not\n"
    "  --no-powerups  games without power-ups (two of each otherwise)\n"
    "  --player       solver (default), or first-pair: the first joinable pair in cell\n"
    "                 order, the solver's answer for everything else\n"
    "  --plan         the solver plans ahead (the planAhead setting)\n"
    "  --ceiling      also decide for every deal, by an exhaustive search of at most 10 s,\n"
    "                 whether it can be cleared with two-turn pairs and no power-up; print\n"
    "                 the winnable fraction and the winnable deals the player lost\n";

// This is the upper bound IntOption enforces for --games. Its lower bound of 1 lets games == 0
// below mean that --games was not given.
constexpr int kMaxGames = 1000000;

// Fills options from the option table and returns false with a message in error. When help comes
// back true, options may be only partly filled and must not be used.
bool ParseArgs(const Args& args, StrengthOptions& options, bool& help, std::string& error) {
  int games = 0;
  // Kept apart from options.seed because 0 is a valid seed, so the seed's value cannot show
  // whether --seed was given.
  bool haveSeed = false;
  // Flag can only set a bool to true, so the negative switch is collected here and turned into
  // powerUps = false after parsing.
  bool noPowerUps = false;
  const Option table[] = {
      IntOption("--games", 1, kMaxGames, games),
      {"--seed", 1, "",
       [&](std::span<const std::string> v, std::string& wanted) {
         wanted = "a whole number from 0 to 4294967295";
         // The assignment records success. On a refused value ParseCommandLine stops at once, so a
         // false haveSeed never reaches the required check.
         return haveSeed = ParseUnsigned(v[0], options.seed);
       }},
      DealOption("--deal", options.deal),
      Flag("--no-powerups", noPowerUps),
      {"--player", 1, "",
       [&](std::span<const std::string> v, std::string& wanted) {
         wanted = "solver or first-pair";
         if (v[0] == "solver") {
           options.player = StrengthPlayer::kSolver;
         } else if (v[0] == "first-pair") {
           options.player = StrengthPlayer::kFirstPair;
         } else {
           // A refused name makes the parser report "--player takes solver or first-pair, not
           // 'x'".
           return false;
         }
         return true;
       }},
      Flag("--plan", options.planAhead),
      Flag("--ceiling", options.ceiling),
  };
  CommandLine line;
  if (!ParseCommandLine(args, table, /*takesOperands=*/false, line, error)) return false;
  help = line.help;
  // Returning before the required checks is what lets the usage print with no other arguments.
  if (help) return true;
  if (noPowerUps) options.powerUps = false;
  // Only one message is kept. A missing --games is reported ahead of a missing --seed.
  if (games == 0) {
    error = "--games is required (see --help)";
  } else if (!haveSeed) {
    error = "--seed is required (see --help)";
  }
  // This is assigned even on failure. RunStrength discards options whenever ParseArgs returns
  // false.
  options.games = games;
  return error.empty();
}

// Two decimals of a percentage: 0.1234 gives "12.34 %". Sixteen bytes hold "100.00 %" with room to
// spare.
std::string Percent(double fraction) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f %%", fraction * 100.0);
  return text;
}

// One decimal: 12.34 gives "12.3".
std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Score is summed over every game, won or not. Abandoned games, stalls and tile counts are taken
// from the games not won.
void PrintReport(const StrengthOptions& options, const std::vector<GameOutcome>& games,
                 double seconds, std::ostream& out) {
  int won = 0, abandoned = 0, stalls = 0, lost = 0;
  long long score = 0, tilesLeft = 0;
  // Seeded by the first lost game (lost == 0) rather than by a sentinel. They stay 0 and are never
  // printed when nothing was lost.
  int minLeft = 0, maxLeft = 0;
  for (const GameOutcome& g : games) {
    score += g.score;
    if (g.won) {
      ++won;
      continue;
    }
    abandoned += g.abandoned ? 1 : 0;
    stalls += g.stalled ? 1 : 0;
    // Lost games with 8, 4 and 12 tiles give least 4 and most 12, and the mean below is 24 / 3 =
    // 8.0.
    minLeft = lost == 0 ? g.tilesLeft : std::min(minLeft, g.tilesLeft);
    maxLeft = lost == 0 ? g.tilesLeft : std::max(maxLeft, g.tilesLeft);
    tilesLeft += g.tilesLeft;
    ++lost;
  }
  const int n = static_cast<int>(games.size());
  // These defaults are the same answer WilsonInterval gives for zero trials.
  double low = 0.0, high = 1.0;
  WilsonInterval(won, n, low, high);
  out << "games      " << n << " (seed " << options.seed << ", "
      << (options.deal == practice::DealMode::kRandom ? "random" : "solvable") << " deals, "
      << (options.powerUps ? "power-ups" : "no power-ups") << ", player "
      << (options.player == StrengthPlayer::kFirstPair ? "first-pair" : "solver")
      << (options.planAhead ? ", planning" : "") << ")\n";
  // The n ? guard keeps an empty run from dividing by zero.
  out << "won        " << won << ": " << Percent(n ? static_cast<double>(won) / n : 0.0)
      << " (95 % interval " << Percent(low) << " to " << Percent(high) << ")\n";
  out << "mean score " << Fixed(n ? static_cast<double>(score) / n : 0.0) << "\n";
  out << "lost       " << lost << " (" << abandoned << " left for a new game)";
  if (lost > 0) {
    out << ", tiles left: mean " << Fixed(static_cast<double>(tilesLeft) / lost) << ", least "
        << minLeft << ", most " << maxLeft;
  }
  out << "\n";
  out << "stalls     " << stalls << "\n";
  // A second pass lists each stalled game by its game number, in play order.
  for (const GameOutcome& g : games) {
    if (g.stalled) out << "  stall in game " << g.game << " with " << g.tilesLeft << " tiles\n";
  }
  // For example, 120 games in 60 s prints "120.0 games a minute". A zero duration prints 0.0
  // instead of dividing by zero.
  out << "time       " << Fixed(seconds) << " s (" << Fixed(seconds > 0 ? n / seconds * 60.0 : 0.0)
      << " games a minute)\n";
}

// The ceiling beside the player's results: how many deals can be cleared at all, and which
// of those the player lost.
void PrintCeiling(const std::vector<GameOutcome>& games, const std::vector<DealCeiling>& deals,
                  std::ostream& out) {
  // Refused orders are tallied on their own, apart from the three verdict counts.
  int winnable = 0, unwinnable = 0, undecided = 0, refused = 0;
  double slowest = 0.0;
  std::vector<int> lostWinnable;
  // Looks a deal up among the outcomes by game number with a linear search. A deal with no
  // recorded outcome counts as not lost.
  auto lost = [&](int game) {
    for (const GameOutcome& g : games) {
      if (g.game == game) return !g.won;
    }
    return false;
  };
  for (const DealCeiling& d : deals) {
    slowest = std::max(slowest, d.seconds);
    refused += d.refused ? 1 : 0;
    // Any verdict other than unwinnable or undecided counts as winnable.
    if (d.verdict == DealVerdict::kUnwinnable) {
      ++unwinnable;
    } else if (d.verdict == DealVerdict::kUndecided) {
      ++undecided;
    } else {
      ++winnable;
      if (lost(d.game)) lostWinnable.push_back(d.game);
    }
  }
  // The interval is taken over the decided deals, not over the games played.
  const int n = static_cast<int>(deals.size());
  double low = 0.0, high = 1.0;
  WilsonInterval(winnable, n, low, high);
  out << "ceiling    " << winnable << " winnable with two-turn pairs alone: " << Percent(n ? static_cast<double>(winnable) / n : 0.0)
      << " (95 % interval " << Percent(low) << " to " << Percent(high) << "), " << unwinnable
      << " not, " << undecided << " undecided; slowest deal " << Fixed(slowest) << " s\n";
  if (refused > 0) {
    out << "  " << refused << " orders refused by the game's path rule (counted undecided)\n";
  }
  // For example, "lost winnable 2: games 3, 7". The list stays empty after the count when nothing
  // winnable was lost.
  out << "lost winnable " << lostWinnable.size();
  for (std::size_t i = 0; i < lostWinnable.size(); ++i) {
    out << (i == 0 ? ": games " : ", ") << lostWinnable[i];
  }
  out << "\n";
}

}  // namespace

// The input stream is unused. The order is: parse, then help, then play, then the report, then the
// optional ceiling search.
int RunStrength(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  StrengthOptions options;
  std::string error;
  bool help = false;
  if (!ParseArgs(args, options, help, error)) return Fail(err, "strength", error);
  if (help) {
    out << kUsage;
    return 0;
  }
  // Only the games are timed, so the ceiling search never lowers the games-a-minute figure.
  const auto start = std::chrono::steady_clock::now();
  const std::vector<GameOutcome> games = PlayStrengthGames(options);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  PrintReport(options, games, elapsed.count(), out);
  if (options.ceiling) {
    // Uses the same seed and deal mode that PlayStrengthGames gives the game, so the deals decided
    // match the games played by game number.
    practice::GameOptions deals;
    deals.seed = options.seed;
    deals.deal = options.deal;
    // No option sets ceilingSeconds, so its StrengthOptions default applies.
    PrintCeiling(games, DecideDeals(deals, options.games, options.ceilingSeconds), out);
  }
  return 0;
}

}  // namespace qm::cli
