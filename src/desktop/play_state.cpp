// The shared click, stuck and special-area state.
#include "desktop/play_state.h"

namespace qm {

std::vector<Rect> specialAreas;
std::uint32_t specialAreasTick = 0;
std::uint32_t lastClickTick = 0;
bool stuckFlag = false;
Rect lastSecondTarget{-1, -1, -1, -1};
int repeatCount = 0;

void ResetPlayState() {
  specialAreas.clear();
  specialAreasTick = 0;
  lastClickTick = 0;
  stuckFlag = false;
  lastSecondTarget = {-1, -1, -1, -1};
  repeatCount = 0;
}

}  // namespace qm
