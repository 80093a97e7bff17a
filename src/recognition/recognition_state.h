// Process-wide outputs of tile recognition that later stages (the solver, move execution)
// read directly.
#pragma once

#include <vector>

namespace qm {

// Cells near an accepted selection frame, in ascending order; empty when nothing is selected.
extern std::vector<int> candidateCells;
// The cell under the mouse when it rests on a remembered special area, or -1.
extern int myTileCell;
// Raised when play seems to make no progress; answered by starting a new game.
extern bool stuckFlag;

// Puts the recognition outputs back to their start values (empty, -1, false).
void ResetRecognitionState();

}  // namespace qm
