// quillmere-cli strength: plays many practice games with the real solver and move execution
// and perfect recognition, in virtual time, and prints how well it plays.
#include "cli/cmd_strength.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

#include "base/quote.h"
#include "cli/game_args.h"
#include "cli/options.h"
#include "cli/strength.h"

namespace qm::cli {

namespace {

constexpr const char* kUsage =
    "usage: quillmere-cli strength --games N --seed K [--deal solvable|random]\n"
    "                              [--no-powerups] [--player solver|first-pair] [--plan]\n"
    "  Plays N practice games (the deals of seed K, one after the other) with perfect\n"
    "  recognition, the solver and move execution at play speed 2, in virtual time, and\n"
    "  prints the win rate with its 95 % interval (Wilson), the mean score, the tiles left\n"
    "  in lost games and every stall (a game without progress for a minute).\n"
    "  --deal         solvable (default): boards that can be cleared; random: tiles on\n"
    "                 random cells, clearable or not\n"
    "  --no-powerups  games without power-ups (two of each otherwise)\n"
    "  --player       solver (default), or first-pair: the first joinable pair in cell\n"
    "                 order, the solver's answer for everything else\n"
    "  --plan         the solver plans ahead (the planAhead setting)\n";

constexpr int kMaxGames = 1000000;

bool ParseArgs(const Args& args, StrengthOptions& options, bool& help, std::string& error) {
  int games = 0;
  bool haveSeed = false;
  bool noPowerUps = false;
  const Option table[] = {
      IntOption("--games", 1, kMaxGames, games),
      {"--seed", 1, "",
       [&](std::span<const std::string> v, std::string& wanted) {
         wanted = "a whole number from 0 to 4294967295";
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
           return false;
         }
         return true;
       }},
      Flag("--plan", options.planAhead),
  };
  CommandLine line;
  if (!ParseCommandLine(args, table, /*takesOperands=*/false, line, error)) return false;
  help = line.help;
  if (help) return true;
  if (noPowerUps) options.powerUps = false;
  if (games == 0) {
    error = "--games is required (see --help)";
  } else if (!haveSeed) {
    error = "--seed is required (see --help)";
  }
  options.games = games;
  return error.empty();
}

std::string Percent(double fraction) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f %%", fraction * 100.0);
  return text;
}

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

void PrintReport(const StrengthOptions& options, const std::vector<GameOutcome>& games,
                 double seconds, std::ostream& out) {
  int won = 0, abandoned = 0, stalls = 0, lost = 0;
  long long score = 0, tilesLeft = 0;
  int minLeft = 0, maxLeft = 0;
  for (const GameOutcome& g : games) {
    score += g.score;
    if (g.won) {
      ++won;
      continue;
    }
    abandoned += g.abandoned ? 1 : 0;
    stalls += g.stalled ? 1 : 0;
    minLeft = lost == 0 ? g.tilesLeft : std::min(minLeft, g.tilesLeft);
    maxLeft = lost == 0 ? g.tilesLeft : std::max(maxLeft, g.tilesLeft);
    tilesLeft += g.tilesLeft;
    ++lost;
  }
  const int n = static_cast<int>(games.size());
  double low = 0.0, high = 1.0;
  WilsonInterval(won, n, low, high);
  out << "games      " << n << " (seed " << options.seed << ", "
      << (options.deal == practice::DealMode::kRandom ? "random" : "solvable") << " deals, "
      << (options.powerUps ? "power-ups" : "no power-ups") << ", player "
      << (options.player == StrengthPlayer::kFirstPair ? "first-pair" : "solver")
      << (options.planAhead ? ", planning" : "") << ")\n";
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
  for (const GameOutcome& g : games) {
    if (g.stalled) out << "  stall in game " << g.game << " with " << g.tilesLeft << " tiles\n";
  }
  out << "time       " << Fixed(seconds) << " s (" << Fixed(seconds > 0 ? n / seconds * 60.0 : 0.0)
      << " games a minute)\n";
}

}  // namespace

int RunStrength(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  StrengthOptions options;
  std::string error;
  bool help = false;
  if (!ParseArgs(args, options, help, error)) return Fail(err, "strength", error);
  if (help) {
    out << kUsage;
    return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::vector<GameOutcome> games = PlayStrengthGames(options);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  PrintReport(options, games, elapsed.count(), out);
  return 0;
}

}  // namespace qm::cli
