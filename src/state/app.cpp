// Storage and start values of the application's process-wide values.
#include "state/app.h"

namespace qm {

bool autoPlayActive = false;
bool singleMoveActive = false;
bool hintRequested = false;
WindowId mainWindowHandle = kNoWindow;
std::string emptyBoardTemplate;

void ResetAppState() {
  autoPlayActive = false;
  singleMoveActive = false;
  hintRequested = false;
  mainWindowHandle = kNoWindow;
  emptyBoardTemplate.clear();
}

}  // namespace qm
