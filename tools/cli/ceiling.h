// The ceiling of play strength: for every deal of a run, whether it can be cleared at all,
// decided by an exhaustive search and, where it can, shown by a clearing order that the
// practice game's own path rule accepts pair by pair.
#pragma once

#include <cstdint>
#include <vector>

#include "practice/board.h"
#include "practice/game.h"
#include "solver/pairing_search.h"

namespace qm::cli {

enum class DealVerdict {
  kWinnable,    // a clearing order was found and checked
  kUnwinnable,  // no order of two-turn pairs clears the deal
  kUndecided,   // the time limit ran out first
};

struct DealCeiling {
  int game = 0;  // the deal's game number
  DealVerdict verdict = DealVerdict::kUndecided;
  std::vector<CellPair> order;  // the checked clearing order of a winnable deal
  // The search reported an order that the game's path rule refused (a fault in the search):
  // the deal is reported undecided rather than winnable.
  bool refused = false;
  double seconds = 0.0;
  std::int64_t boards = 0;
};

// Decides deals 1..games of options' seed (its deal mode), each within secondsPerDeal.
std::vector<DealCeiling> DecideDeals(const practice::GameOptions& options, int games,
                                     double secondsPerDeal);

// The practice game's cells as a board for the solver: one character per kind.
CellGrid GridOfCells(const practice::Cells& cells);

// True when order, played pair by pair with the practice game's path rule (two turns), joins
// tiles of one kind every time and leaves the board empty.
bool OrderClears(practice::Cells cells, const std::vector<CellPair>& order);

}  // namespace qm::cli
