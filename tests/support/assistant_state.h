// Puts every process-wide variable of the assistant back to its start value, so each test
// starts as the program does.
#pragma once

#include "desktop/locator_state.h"
#include "desktop/move_state.h"
#include "desktop/window_discovery.h"
#include "imaging/capture.h"
#include "imaging/search.h"
#include "recognition/indicators.h"
#include "solver/engine.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm {

inline void ResetAssistantState() {
  ResetAppState();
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
