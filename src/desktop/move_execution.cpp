// Playing the solver's answer: clicks in the click regions, the speed-dependent waits and the
// record that notices the same move being played over and over.
#include "desktop/game_screen.h"

#include "desktop/mouse_input.h"
#include "desktop/move_state.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm {

namespace {

constexpr int kPlayAgainEntry = 121;
constexpr int kRepeatsForStuck = 5;
constexpr std::uint32_t kGreenButtonWaitMs = 3000;
constexpr std::uint32_t kSpeedStepMs = 200;

// Every click of a move: primary button, cursor put back, 50 ms before the press, a hold of
// at least 8 ms, 50 ms before the cursor returns.
void ClickRegion(WindowId window, const Rect& region) {
  ClickInRect(window, WinRect{region.left, region.top, region.right, region.bottom},
              kPrimaryButton, true, 50, 50, 8);
}

bool IsGreenButton(int p) { return p == 133 || p == 135 || p == 137; }

}  // namespace

bool GameScreen::ExecuteMove(const MoveList& moves) {
  if (!IsLocated() || IsMouseButtonDown(kPrimaryButton)) return true;
  const int n = static_cast<int>(moves.size());
  int k = 0;
  for (const std::int32_t p : moves) {
    // Re-tested before every click: Stop, a lost focus or the end of auto-play between the two
    // clicks of a pair leaves the pair half played.
    if (!autoPlayActive) return true;
    if (!alwaysPlayAgain && p == kPlayAgainEntry) return true;
    if (!singleMoveActive && !IsGameInFront()) return true;
    if (p < 0 || p >= kClickRegionCount) return true;

    const Rect region = clickRegions[static_cast<std::size_t>(p)];
    ClickRegion(gameWindow, region);
    const std::uint32_t now = CurrentPlatform().GetTickCount();
    specialAreasTick = now;
    lastClickTick = now;
    // The second cell of a pair is clicked twice, each time at its own random point.
    if (k == 1) ClickRegion(gameWindow, region);
    ++k;

    if (p == 135 || p == 137) {
      stuckFlag = false;
      repeatCount = 0;
    }
    if (k == 2) {
      if (region == lastSecondTarget) {
        ++repeatCount;
        if (repeatCount >= kRepeatsForStuck) stuckFlag = true;
      } else {
        repeatCount = 0;
        stuckFlag = false;
      }
      lastSecondTarget = region;
    }
    if (IsGreenButton(p)) WaitPumping(kGreenButtonWaitMs);
    if (k < n) WaitPumping(static_cast<std::uint32_t>(playSpeed) * kSpeedStepMs);
    if (k == 2) return true;
  }
  return true;
}

}  // namespace qm
