// Storage and start values of the recognition outputs.
#include "recognition/recognition_state.h"

namespace qm {

std::vector<int> candidateCells;
int myTileCell = -1;
bool stuckFlag = false;

void ResetRecognitionState() {
  candidateCells.clear();
  myTileCell = -1;
  stuckFlag = false;
}

}  // namespace qm
