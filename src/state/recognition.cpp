// Storage and start values of the recognition outputs.
#include "state/recognition.h"

namespace qm {

std::vector<int> candidateCells;
int myTileCell = -1;
bool stuckFlag = false;
std::vector<Rect> specialAreas;
std::uint32_t specialAreasTick = 0;
std::uint32_t lastClickTick = 0;

void ResetRecognitionState() {
  candidateCells.clear();
  myTileCell = -1;
  stuckFlag = false;
  specialAreas.clear();
  specialAreasTick = 0;
  lastClickTick = 0;
}

}  // namespace qm
