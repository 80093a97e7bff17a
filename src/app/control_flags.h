// The control loop's process-wide flags, read by the solver, recognition and move execution.
#pragma once

namespace qm {

extern bool autoPlayActive;    // the system may click in the game
extern bool singleMoveActive;  // a Play Hint move is running
extern bool hintRequested;     // the current solve was asked for by Show Hint

// Puts every flag back to false, its start value.
void ResetControlFlags();

}  // namespace qm
