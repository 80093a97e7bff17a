// Planning ahead: an order of pairs that clears the whole board, found by the search by
// pairings, and followed pair by pair while the board stays the one the plan leads to.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "solver/board_state.h"
#include "solver/pairing_search.h"
#include "solver/reach.h"

namespace qm {

// Boards a search may look at per answer. A count, not a clock, so that the same board always
// gets the same answer; a full budget is under 20 ms of searching on a current desktop machine
// (bench_solver BM_PlanSearch).
constexpr int kPlanNodeBudget = 4000;
// The first search of a board for which no plan is known yet may look at this many.
constexpr int kPlanFirstNodeBudget = 6000;
// Answers in a row that a board whose search ran out of budget waits for the search to go
// on, before the rule's move is played on it unproven. The solver shortens the wait at slow
// play speeds, to stay clear of the ten seconds without a click after which recognition
// counts the game as stuck.
constexpr int kPlanPatience = 8;

struct PlanBudget {
  int firstSearch = kPlanFirstNodeBudget;
  int search = kPlanNodeBudget;
  int patience = kPlanPatience;
};

enum class PlanAnswer {
  kPair,            // the next pair of a plan that clears the board
  kNoPlan,          // no plan: the board cannot be cleared, or the search gave up on it
  kStillSearching,  // the search ran out of budget on this board: ask again
};

class Planner {
 public:
  // The first pair of a plan that clears cells: the next pair of the plan found before when
  // cells are the board it leads to, otherwise a new search. The first pair may turn
  // firstTurnLimit times (the extended path), later pairs twice. A board that comes from one
  // proven not to clear (by removing pairs) is not searched again. A search that runs out of
  // budget answers kStillSearching up to budget.patience times in a row for the same board,
  // each time going on from what the searches before it learnt. first and second are written
  // only with kPair.
  PlanAnswer Next(const CellGrid& cells, int firstTurnLimit, const PlanBudget& budget, int& first,
                  int& second);

  // Next with one budget for every search and no patience: true with a pair.
  bool NextPair(const CellGrid& cells, int firstTurnLimit, int nodeBudget, int& first,
                int& second);

  // A plan is under way: the last answer came from a plan.
  bool HasPlan() const { return planBoard_.has_value(); }
  // Boards looked at by the last search.
  int LastSearchNodes() const { return static_cast<int>(search_.Nodes()); }

 private:
  ClearOutcome Search(const CellGrid& cells, int firstTurnLimit, int nodeBudget, int& first,
                      int& second);

  PairingSearch search_;
  // The rest of the plan under way, and the board (kinds named by CanonicalNames) its next
  // pair is played on.
  std::vector<CellPair> plan_;
  std::optional<CellGrid> planBoard_;
  // The last board proven not to clear: every board that comes from it is as dead.
  std::optional<CellGrid> deadBoard_;
  // The board whose search ran out of budget, and the answers it has waited so far.
  std::optional<CellGrid> waitingBoard_;
  int waited_ = 0;
};

// True when board comes from from by removing tiles: each of its tiles lies where from has a
// tile, and two of its tiles are of one kind exactly when they are in from.
bool ComesFrom(const CellGrid& board, const CellGrid& from);

}  // namespace qm
