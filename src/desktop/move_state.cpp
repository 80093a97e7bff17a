// Storage and start values of move execution's record.
#include "desktop/move_state.h"

namespace qm {

Rect lastSecondTarget{-1, -1, -1, -1};
int repeatCount = 0;

void ResetMoveState() {
  lastSecondTarget = {-1, -1, -1, -1};
  repeatCount = 0;
}

}  // namespace qm
