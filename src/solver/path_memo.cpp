// Memoised path walks over the solver's work grid.
#include "solver/path_memo.h"

namespace qm {

namespace {

// Appends a child's summary (depths relative to the next cell) to its parent's, whose depths
// count one step more.
void Append(PathSummary& parent, const PathSummary& child) {
  if (child.first < 0) return;
  if (parent.first < 0) parent.first = child.first;
  parent.last = child.last;
  // Strictly deeper only: the first match at the greatest depth is kept.
  if (child.depth + 1 > parent.depth) {
    parent.depth = static_cast<std::int16_t>(child.depth + 1);
    parent.deepest = child.deepest;
  }
}

// The cell one step from cell in direction, or -1 outside the grid.
int StepFrom(int cell, int direction) {
  int row = cell / kBoardColumns + kRowStep[direction];
  int column = cell % kBoardColumns + kColumnStep[direction];
  if (row < 0 || row >= kBoardRows || column < 0 || column >= kBoardColumns) return -1;
  return row * kBoardColumns + column;
}

}  // namespace

void PathMemo::Begin(const char* grid, int origin, char kind, int turnLimit) {
  grid_ = grid;
  origin_ = origin;
  kind_ = kind;
  turnLimit_ = turnLimit < kMaxTurnLimit ? turnLimit : kMaxTurnLimit;
  if (++generation_ == 0) {  // wrapped: old stamps could look current
    stamps_.fill(0);
    firstStamps_.fill(0);
    generation_ = 1;
  }
}

const PathSummary& PathMemo::From(int cell, int direction, int turns) {
  int index = (turns * kDirectionCount + direction) * kCellCount + cell;
  if (stamps_[index] == generation_) return summaries_[index];

  PathSummary summary;
  int next = StepFrom(cell, direction);
  if (next >= 0 && next != origin_) {
    char content = grid_[next];
    if (content == kind_) {
      summary = {static_cast<std::int16_t>(next), static_cast<std::int16_t>(next),
                 static_cast<std::int16_t>(next), 1};
    } else if (content == kEmptyCell) {
      Append(summary, From(next, direction, turns));
      if (turns < turnLimit_) {
        Append(summary, From(next, kFirstTurn[direction], turns + 1));
        Append(summary, From(next, kSecondTurn[direction], turns + 1));
      }
    }
  }
  stamps_[index] = generation_;
  summaries_[index] = summary;
  return summaries_[index];
}

int PathMemo::FirstMatch(int cell, int direction, int turns) {
  int index = (turns * kDirectionCount + direction) * kCellCount + cell;
  if (stamps_[index] == generation_) return summaries_[index].first;
  if (firstStamps_[index] == generation_) return firstMatches_[index];

  int found = -1;
  int next = StepFrom(cell, direction);
  if (next >= 0 && next != origin_) {
    char content = grid_[next];
    if (content == kind_) {
      found = next;
    } else if (content == kEmptyCell) {
      found = FirstMatch(next, direction, turns);
      if (found < 0 && turns < turnLimit_) {
        found = FirstMatch(next, kFirstTurn[direction], turns + 1);
        if (found < 0) found = FirstMatch(next, kSecondTurn[direction], turns + 1);
      }
    }
  }
  firstStamps_[index] = generation_;
  firstMatches_[index] = static_cast<std::int16_t>(found);
  return found;
}

void PathMemo::AppendMatches(int cell, int direction, int turns, MoveList& list) {
  if (From(cell, direction, turns).first < 0) return;
  // A state with a match has a next cell that is either the match or empty.
  int next = StepFrom(cell, direction);
  if (grid_[next] == kind_) {
    list.push_back(origin_);
    list.push_back(next);
    return;
  }
  AppendMatches(next, direction, turns, list);
  if (turns < turnLimit_) {
    AppendMatches(next, kFirstTurn[direction], turns + 1, list);
    AppendMatches(next, kSecondTurn[direction], turns + 1, list);
  }
}

}  // namespace qm
