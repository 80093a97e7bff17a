// Storage and start values of the control loop's flags.
#include "app/control_flags.h"

namespace qm {

bool autoPlayActive = false;
bool singleMoveActive = false;
bool hintRequested = false;

void ResetControlFlags() {
  autoPlayActive = false;
  singleMoveActive = false;
  hintRequested = false;
}

}  // namespace qm
