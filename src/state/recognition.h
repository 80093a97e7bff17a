// Process-wide outputs of tile recognition that later stages (the solver, move execution)
// read directly, and the click ticks and remembered special areas that the locator and move
// execution write too.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace qm {

// Cells near an accepted selection frame, in ascending order; empty when nothing is selected.
extern std::vector<int> candidateCells;
// The cell under the mouse when it rests on a remembered special area, or -1.
extern int myTileCell;
// Raised when play seems to make no progress; answered by starting a new game.
extern bool stuckFlag;

// Areas (relative to tile recognition's search region) where a special-tile edge was seen in
// recent calls; emptied by the locator when the game window changes.
extern std::vector<Rect> specialAreas;
// Ticks (GetTickCount) of the last click; recognition also moves them on while there is
// nothing to click. Tile recognition forgets the special areas 5 s after specialAreasTick and
// raises stuckFlag 10 s after lastClickTick.
extern std::uint32_t specialAreasTick;
extern std::uint32_t lastClickTick;

// Puts the recognition outputs back to their start values (empty, -1, false, 0).
void ResetRecognitionState();

}  // namespace qm
