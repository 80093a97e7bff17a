// Test players for the practice game: a path search written from the game's rule (independent
// of the game's own), and drivers that act through clicks at positions taken from geometry.
#pragma once

#include <cstdint>

#include "practice/game.h"

namespace qm::testing {

// The rule as the solver applies it: depth-first from the tile, directions left, up, right,
// down, at most maxTurns turns, only through empty cells, never outside the grid.
bool Joinable(const practice::Cells& cells, int a, int b, int maxTurns);
// First joinable pair in cell order; false when there is none.
bool FirstPair(const practice::Cells& cells, int maxTurns, int& a, int& b);

// Page point at the centre of a cell's click region.
Point CellCentre(int cell);
// Page point inside the button that answers on the current screen (dialog button, play again,
// lobby button, continue); false on the plain board.
bool ScreenButton(const practice::PracticeGame& game, Point& out);

// One step of a player who clicks only: a pair (two clicks), a power-up, or a screen's
// button, or the wait for the end screen of a game that has ended. Returns false when it has
// nothing left to do. The clock advances by 500 ms a click.
bool PlayStep(practice::PracticeGame& game, std::uint32_t& clockMs);

}  // namespace qm::testing
