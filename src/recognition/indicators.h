// Process-wide results of recognition besides the board state: the cells the solver may
// click to cancel a selection, the tile under the mouse, the overlay, win and score-fallback
// indicators, the board picture for the display and the last finished state.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "solver/board_state.h"

namespace qm {

// Cells near the game's selection frame (emptied by every tile reading); on the board screen
// replaced by every empty cell while a tile is selected.
extern std::vector<int> candidateCells;
// The cell of a remembered special tile under the mouse, or -1.
extern int myTileCell;
// An element covering the board is showing.
extern bool overlayFlag;
// The win indicator was seen (cleared by the statistics once counted).
extern bool winFlag;
// The play-again label was found in its first place: the final score is read elsewhere.
extern bool ScoreFallbackFlag;
// The board as last captured, and where it was cut from (window coordinates).
extern Bitmap boardPicture;
extern Rect boardPictureRect;
// The state of the last recognition that got past the location and the mouse-button test.
extern BoardState lastScreenState;

// Back to the start values.
void ResetRecognitionIndicators();

}  // namespace qm
