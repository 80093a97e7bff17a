// Play strength: whole games of the practice game played by the real solver and the real move
// execution on the simulated desktop, in virtual time, with perfect recognition (the game's
// own truth as the board state).
#pragma once

#include <cstdint>
#include <vector>

#include "practice/game.h"

namespace qm::cli {

enum class StrengthPlayer {
  kSolver,     // the solver's answer
  kFirstPair,  // the first joinable pair in cell order; the solver's answer for the rest
};

struct StrengthOptions {
  int games = 100;
  std::uint32_t seed = 1;  // the practice game's seed, also the clicks' random points
  practice::DealMode deal = practice::DealMode::kSolvable;
  bool powerUps = true;  // two of each power-up per game, or none
  StrengthPlayer player = StrengthPlayer::kSolver;
  bool planAhead = false;  // the solver's planning mode
  bool ceiling = false;    // also decide for every deal whether it can be cleared at all
  double ceilingSeconds = 10.0;  // per deal; past it the deal is reported undecided
};

// How one game (one deal) ended.
struct GameOutcome {
  int game = 0;  // the practice game's number: the seed's deal of that number
  bool won = false;
  bool abandoned = false;  // left for a new game before it ended (the new-game button)
  bool stalled = false;    // no progress for a minute: ended by the run
  int score = 0;
  int tilesLeft = 0;
};

// A game that has made no progress for this long counts as a stall.
constexpr std::uint32_t kStallMs = 60000;

// Plays options.games games from a fresh assistant state and puts the process-wide state back
// to its start values afterwards. Deterministic for the options.
std::vector<GameOutcome> PlayStrengthGames(const StrengthOptions& options);

// The Wilson score interval (95 %) of successes out of trials, as fractions.
void WilsonInterval(int successes, int trials, double& low, double& high);

}  // namespace qm::cli
