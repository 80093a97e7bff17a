// The recognition indicators and their start values.
#include "recognition/indicators.h"

namespace qm {

std::vector<int> candidateCells;
int myTileCell = -1;
bool overlayFlag = false;
bool winFlag = false;
bool ScoreFallbackFlag = false;
Bitmap boardPicture;
Rect boardPictureRect;
BoardState lastScreenState = FreshBoardState();

void ResetRecognitionIndicators() {
  candidateCells.clear();
  myTileCell = -1;
  overlayFlag = false;
  winFlag = false;
  ScoreFallbackFlag = false;
  boardPicture.Reset();
  boardPictureRect = {};
  lastScreenState = FreshBoardState();
}

}  // namespace qm
