// Puts every process-wide variable of the assistant back to its start value, so each test
// starts as the program does.
#pragma once

#include "app/control_flags.h"
#include "desktop/locator_state.h"
#include "desktop/move_state.h"
#include "desktop/window_discovery.h"
#include "imaging/capture.h"
#include "imaging/search.h"
#include "recognition/indicators.h"
#include "recognition/recognition_state.h"
#include "settings/variables.h"
#include "solver/engine.h"

namespace qm {

inline void ResetAssistantState() {
  ResetControlFlags();
  ResetSettingsVariables();
  ResetLocatorState();
  ResetMoveState();
  ResetRecognitionState();
  ResetRecognitionIndicators();
  ResetWindowDiscoveryState();
  ResetSearchState();
  ResetCaptureState();
  ResetSolverState();
}

}  // namespace qm
