// Process-wide state of the game-area locator: the lock, the search cycle, the anchor and
// home-icon positions and the browser adjustments owed to the current game window.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "platform/platform.h"

namespace qm {

// How the game area was last located (kept when location fails).
enum ScreenKind : int {
  kScreenNever = 0,
  kScreenPrimaryAnchor = 1,     // a screen of green buttons, no board
  kScreenSecondaryAnchor = 3,   // the game board
  kScreenHomeIconSeen = 7,      // located through the home icon seen in that call
  kScreenHomeIconRemembered = 8 // located through the home icon seen earlier
};

extern bool areaLocked;
extern int screenKind;
extern int sweepStep;
extern Point anchorPos;
extern Point homeIconPos;
extern bool homeIconSeen;
extern WindowId resizedWindow;
extern bool zoomResetPending;
extern std::uint32_t zoomResetTick;
extern WindowId lastGameWindow;
extern WinRect lastWindowRect;

// Back to the start values (all zero, false or none).
void ResetLocatorState();

}  // namespace qm
