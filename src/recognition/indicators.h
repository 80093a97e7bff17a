// Process-wide results of screen-state detection besides the board state: the overlay, win
// and score-fallback indicators, the board picture for the display and the last finished
// state.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "solver/board_state.h"

namespace qm {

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
