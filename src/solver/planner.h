// Planning ahead: a depth-first search for an order of pairs that clears the whole board, with
// a memo of the boards already known to lead nowhere.
//
// Removing a pair only ever empties cells, and an empty cell never stops a path, so a board
// with fewer tiles is never harder to clear than one with more of the same tiles. Hence a kind
// whose remaining tiles can all go at once is removed without trying alternatives, and the
// search branches only where a kind's tiles must be paired one way or another.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "solver/board_state.h"
#include "solver/reach.h"

namespace qm {

// Boards a search may look at per answer. A count, not a clock, so that the same board always
// gets the same answer; a full budget is about 20 ms of searching on a current desktop machine
// (bench_solver BM_PlanSearch).
constexpr int kPlanNodeBudget = 2000;

class Planner {
 public:
  // The first pair of a plan that clears cells: the next pair of the plan found before when
  // cells are the board it leads to, otherwise a new search of at most nodeBudget boards. The
  // first pair may turn firstTurnLimit times (the extended path), later pairs twice. False,
  // with first and second unchanged, when no plan was found.
  bool NextPair(const CellGrid& cells, int firstTurnLimit, int nodeBudget, int& first, int& second);

  // Boards looked at by the last search.
  int LastSearchNodes() const { return nodes_; }

 private:
  enum class Outcome { kCleared, kDeadEnd, kOutOfBudget };
  using Pair = std::pair<int, int>;

  // ReachedTiles of every tile of a board, by cell.
  using ReachTable = std::array<CellSet, kCellCount>;

  Outcome Search(CellGrid& grid, int tiles, int turnLimit, std::vector<Pair>& path);
  static void ReachFromEveryTile(const CellGrid& grid, const CellSet& empty, int turnLimit,
                                 ReachTable& reach);
  // Removes every kind whose remaining tiles can all be paired off now, appending the pairs
  // to path and returning the number removed; reach is left as ReachFromEveryTile for the
  // board that remains (two turns).
  int RemoveWholeKinds(CellGrid& grid, std::vector<Pair>& path, ReachTable& reach) const;

  int nodes_ = 0;
  int budget_ = 0;
  // Boards (by KeyOf, see planner.cpp) from which no order of two-turn pairs clears the board.
  std::unordered_set<std::uint64_t> deadBoards_;
  // The rest of the plan under way, and the key of the board its next pair is played on.
  std::vector<Pair> plan_;
  std::uint64_t planBoard_ = 0;
};

}  // namespace qm
