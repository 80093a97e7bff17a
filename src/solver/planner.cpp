// The planner: a plan followed pair by pair, a new search when the board is not the one the
// plan leads to, and patience with a search that ran out of budget.
#include "solver/planner.h"

#include <algorithm>
#include <array>

namespace qm {

bool ComesFrom(const CellGrid& board, const CellGrid& from) {
  // Kinds may be named differently in the two boards: match the names one to one.
  std::array<char, 256> forward{};
  std::array<char, 256> backward{};
  for (std::size_t cell = 0; cell < board.size(); ++cell) {
    const char b = board[cell];
    if (b == kEmptyCell) continue;
    const char f = from[cell];
    if (f == kEmptyCell) return false;
    char& to = forward[static_cast<unsigned char>(b)];
    char& back = backward[static_cast<unsigned char>(f)];
    if (to == 0 && back == 0) {
      to = f;
      back = b;
    } else if (to != f || back != b) {
      return false;
    }
  }
  return true;
}

ClearOutcome Planner::Search(const CellGrid& cells, int firstTurnLimit, int nodeBudget,
                             int& first, int& second) {
  std::vector<CellPair> order;
  SearchLimits limits;
  limits.nodeBudget = nodeBudget;
  const ClearOutcome outcome = search_.Clear(cells, firstTurnLimit, limits, order);
  if (outcome != ClearOutcome::kCleared || order.empty()) return outcome;
  first = order.front().first;
  second = order.front().second;
  plan_.assign(order.begin() + 1, order.end());
  CellGrid next = cells;
  next[static_cast<std::size_t>(first)] = next[static_cast<std::size_t>(second)] = kEmptyCell;
  planBoard_ = CanonicalNames(next);
  return outcome;
}

PlanAnswer Planner::Next(const CellGrid& cells, int firstTurnLimit, const PlanBudget& budget,
                         int& first, int& second) {
  const CellGrid named = CanonicalNames(cells);
  if (planBoard_ && *planBoard_ == named && !plan_.empty()) {
    const auto [a, b] = plan_.front();
    // The board is the one the plan leads to; the pair is checked all the same.
    if (cells[static_cast<std::size_t>(a)] != kEmptyCell &&
        ReachableMatches(cells, a, firstTurnLimit).test(static_cast<std::size_t>(b))) {
      plan_.erase(plan_.begin());
      CellGrid next = cells;
      next[static_cast<std::size_t>(a)] = next[static_cast<std::size_t>(b)] = kEmptyCell;
      planBoard_ = CanonicalNames(next);
      first = a;
      second = b;
      return PlanAnswer::kPair;
    }
  }
  if (std::count(cells.begin(), cells.end(), kEmptyCell) == kCellCount) {
    return PlanAnswer::kNoPlan;  // nothing to play
  }
  // A new search: the larger budget while no plan is known.
  const int nodeBudget = planBoard_ ? budget.search : budget.firstSearch;
  plan_.clear();
  planBoard_.reset();
  // A pair of more turns can lead from a dead board to one that clears: while the extended
  // path shows, what was proven dead is forgotten.
  if (firstTurnLimit > 2) deadBoard_.reset();
  if (deadBoard_ && ComesFrom(cells, *deadBoard_)) return PlanAnswer::kNoPlan;

  if (waitingBoard_ && *waitingBoard_ == named) {
    ++waited_;
  } else {
    waitingBoard_.reset();
    waited_ = 0;
  }
  switch (Search(cells, firstTurnLimit, nodeBudget, first, second)) {
    case ClearOutcome::kCleared:
      waitingBoard_.reset();
      return PlanAnswer::kPair;
    case ClearOutcome::kDeadEnd:
      waitingBoard_.reset();
      if (firstTurnLimit <= 2) deadBoard_ = cells;
      return PlanAnswer::kNoPlan;
    case ClearOutcome::kOutOfBudget:
      break;
  }
  waitingBoard_ = named;
  return waited_ + 1 < budget.patience ? PlanAnswer::kStillSearching : PlanAnswer::kNoPlan;
}

bool Planner::NextPair(const CellGrid& cells, int firstTurnLimit, int nodeBudget, int& first,
                       int& second) {
  const PlanBudget budget{nodeBudget, nodeBudget, 0};
  return Next(cells, firstTurnLimit, budget, first, second) == PlanAnswer::kPair;
}

}  // namespace qm
