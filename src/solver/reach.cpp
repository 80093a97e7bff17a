// The path rule a set of cells at a time.
#include "solver/reach.h"

namespace qm {

namespace {

// The empty cells that a straight run from any cell of sources passes through, one or more
// steps in the direction of step.
template <typename Step>
CellSet Run(const CellSet& sources, const CellSet& empty, Step step) {
  CellSet reached;
  CellSet front = step(sources) & empty;
  while (front.any()) {
    reached |= front;
    front = step(front) & empty;
  }
  return reached;
}

constexpr auto kLeft = [](const CellSet& s) { return s.Left(); };
constexpr auto kRight = [](const CellSet& s) { return s.Right(); };
constexpr auto kUp = [](const CellSet& s) { return s.Up(); };
constexpr auto kDown = [](const CellSet& s) { return s.Down(); };

}  // namespace

CellSet EmptyCells(const CellGrid& grid) {
  CellSet empty;
  for (int cell = 0; cell < kCellCount; ++cell) {
    if (grid[static_cast<std::size_t>(cell)] == kEmptyCell) {
      empty.set(static_cast<std::size_t>(cell));
    }
  }
  return empty;
}

CellSet ReachedTiles(const CellSet& empty, int origin, int turnLimit) {
  // Segment by segment: the cells reached along one axis are where the next segment, along
  // the other axis, starts with one more turn. A segment ends at the first tile it meets; a
  // path never reverses, since a segment only starts from cells the other axis reached.
  CellSet across;  // sources of the next horizontal segment
  CellSet along;   // sources of the next vertical segment
  across.set(static_cast<std::size_t>(origin));
  along.set(static_cast<std::size_t>(origin));
  CellSet hits;
  for (int turns = 0; turns <= turnLimit; ++turns) {
    const CellSet left = Run(across, empty, kLeft);
    const CellSet right = Run(across, empty, kRight);
    const CellSet up = Run(along, empty, kUp);
    const CellSet down = Run(along, empty, kDown);
    hits |= (across | left).Left() | (across | right).Right() | (along | up).Up() |
            (along | down).Down();
    across = up | down;
    along = left | right;
    if (!across.any() && !along.any()) break;
  }
  hits &= ~empty;
  hits.reset(static_cast<std::size_t>(origin));
  return hits;
}

CellSet ReachableMatches(const CellGrid& grid, int origin, int turnLimit) {
  CellSet kind;
  const char originKind = grid[static_cast<std::size_t>(origin)];
  for (int cell = 0; cell < kCellCount; ++cell) {
    if (grid[static_cast<std::size_t>(cell)] == originKind) {
      kind.set(static_cast<std::size_t>(cell));
    }
  }
  return ReachedTiles(EmptyCells(grid), origin, turnLimit) & kind;
}

}  // namespace qm
