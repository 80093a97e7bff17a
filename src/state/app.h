// The application's process-wide values that lower layers read: the control loop's flags
// (read by the solver, recognition and move execution) and the main window's handle (which
// window discovery never takes for the game).
#pragma once

#include <string>

#include "platform/platform.h"

namespace qm {

extern bool autoPlayActive;    // the system may click in the game
extern bool singleMoveActive;  // a Play Hint move is running
extern bool hintRequested;     // the current solve was asked for by Show Hint

// The assistant's own main window; written when the main dialog starts.
extern WindowId mainWindowHandle;
// 150 '.' once the main dialog has started (empty before): the state every recognition
// starts from.
extern std::string emptyBoardTemplate;

// Puts every value back to its start value: flags false, no main window, no template.
void ResetAppState();

}  // namespace qm
