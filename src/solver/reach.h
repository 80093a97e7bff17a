// The path rule a set of cells at a time: which tiles a path from one tile through empty cells
// with a limited number of turns can reach. The planner and the command-line player use it;
// the plain walks of the Engine are its reference.
#pragma once

#include <array>

#include "solver/board_state.h"
#include "solver/cell_set.h"

namespace qm {

// The cells of a board: positions 0..119 of a board state.
using CellGrid = std::array<char, kCellCount>;

// The empty cells of a board.
CellSet EmptyCells(const CellGrid& grid);

// Every tile that a path from origin through the empty cells with at most turnLimit turns
// enters: the first tile on each such path (origin itself never counts).
CellSet ReachedTiles(const CellSet& empty, int origin, int turnLimit);

// Those of them of the kind at origin: the cells at which the plain walks find a match.
CellSet ReachableMatches(const CellGrid& grid, int origin, int turnLimit);

}  // namespace qm
