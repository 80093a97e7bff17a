// The recognition indicators and their start values.
#include "recognition/indicators.h"

namespace qm {

bool overlayFlag = false;
bool winFlag = false;
bool ScoreFallbackFlag = false;
Bitmap boardPicture;
Rect boardPictureRect;
BoardState lastScreenState = FreshBoardState();

void ResetRecognitionIndicators() {
  overlayFlag = false;
  winFlag = false;
  ScoreFallbackFlag = false;
  boardPicture.Reset();
  boardPictureRect = {};
  lastScreenState = FreshBoardState();
}

}  // namespace qm
