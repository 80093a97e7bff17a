// Memoised form of the solver's path walks: the same answers as the plain depth-first walk,
// computed once per walk state instead of once per path.
//
// A walk state is (cell, direction, turns used): "step from this cell in this direction". What
// the walk finds below a state depends only on that triple (plus the grid, the origin, its kind
// and the turn limit, which are fixed for one origin), never on how the walk got there, so
// each state is summarised once and the summaries are combined in walk order. Depths are
// relative to the state's cell, so they add up along a path.
#pragma once

#include <array>
#include <cstdint>

#include "solver/board_state.h"

namespace qm {

// Directions: 0 left, 1 right, 2 up, 3 down.
constexpr int kDirectionCount = 4;
constexpr int kRowStep[kDirectionCount] = {0, 0, -1, 1};
constexpr int kColumnStep[kDirectionCount] = {-1, 1, 0, 0};
// The two turns a path may take after each direction, in the order they are tried.
constexpr int kFirstTurn[kDirectionCount] = {2, 3, 1, 0};
constexpr int kSecondTurn[kDirectionCount] = {3, 2, 0, 1};
// The order in which every search tries the four directions from a tile.
constexpr int kDirectionOrder[kDirectionCount] = {0, 2, 1, 3};
constexpr int kMaxTurnLimit = 4;

// What every path below one walk state reaches, in walk order.
struct PathSummary {
  std::int16_t first = -1;    // first matched cell, -1 when no path matches
  std::int16_t last = -1;     // last matched cell
  std::int16_t deepest = -1;  // first matched cell among those at the greatest depth
  std::int16_t depth = 0;     // that greatest depth in steps (0 when nothing matches)
};

class PathMemo {
 public:
  // Starts a new set of summaries for walks from origin (a cell holding kind) over grid, which
  // must stay unchanged while the summaries are used.
  void Begin(const char* grid, int origin, char kind, int turnLimit);

  // Summary of the walk that steps from cell in direction with turns already used.
  const PathSummary& From(int cell, int direction, int turns);

  // The first matched cell below the state in walk order, or -1; stops at the first match,
  // like the reachability walk, and remembers the states that hold none.
  int FirstMatch(int cell, int direction, int turns);

  // Appends (origin, match) for every match below the state, in walk order, skipping the
  // states whose summary says they hold no match.
  void AppendMatches(int cell, int direction, int turns, MoveList& list);

 private:
  static constexpr int kStateCount = (kMaxTurnLimit + 1) * kDirectionCount * kCellCount;

  const char* grid_ = nullptr;
  int origin_ = -1;
  char kind_ = kEmptyCell;
  int turnLimit_ = 2;
  std::uint32_t generation_ = 0;
  std::array<std::uint32_t, kStateCount> stamps_{};  // summary valid when equal to generation_
  std::array<PathSummary, kStateCount> summaries_{};
  std::array<std::uint32_t, kStateCount> firstStamps_{};  // firstMatches_ entry valid
  std::array<std::int16_t, kStateCount> firstMatches_{};
};

}  // namespace qm
