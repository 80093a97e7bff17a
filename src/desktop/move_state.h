// Process-wide record of move execution: the click region of the second cell of the last pair
// played and how many pairs in a row had that same region.
#pragma once

#include "imaging/bitmap.h"

namespace qm {

extern Rect lastSecondTarget;
extern int repeatCount;

// Back to the start values ((-1, -1, -1, -1) and 0).
void ResetMoveState();

}  // namespace qm
