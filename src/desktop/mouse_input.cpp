// Mouse input through the platform's injected input records.
#include "desktop/mouse_input.h"

#include "base/random.h"
#include "desktop/window_discovery.h"

namespace qm {

namespace {

struct ButtonEvents {
  std::uint32_t press;
  std::uint32_t release;
};

constexpr ButtonEvents kLeftEvents{kMouseEventLeftDown, kMouseEventLeftUp};
constexpr ButtonEvents kRightEvents{kMouseEventRightDown, kMouseEventRightUp};
constexpr ButtonEvents kMiddleEvents{kMouseEventMiddleDown, kMouseEventMiddleUp};

// Code 0 acts as the user's primary button: sent as the left button, or as the right one
// while the buttons are swapped.
ButtonEvents MapButton(int button) {
  if (button == kMiddleButton) return kMiddleEvents;
  const bool swapped = CurrentPlatform().GetSystemMetrics(kSmSwapButton) != 0;
  const bool left = (button == kPrimaryButton) != swapped;
  return left ? kLeftEvents : kRightEvents;
}

void SendOne(const InputRecord& record) { CurrentPlatform().SendInput(&record, 1); }

// Normalises a screen coordinate to 0..65535 across a screen side of the given size. A side
// under two pixels (a failed size query) has nowhere to go but 0.
std::int32_t Normalise(int coordinate, int side) {
  if (side < 2) return 0;
  return static_cast<std::int32_t>(65535.0 / (side - 1) * coordinate);
}

}  // namespace

bool ClickInRect(WindowId window, const WinRect& rect, int button, bool restoreCursor,
                 std::uint32_t restoreDelay, std::uint32_t prePressDelay,
                 std::uint32_t minHold) {
  Platform& platform = CurrentPlatform();
  const ButtonEvents events = MapButton(button);
  // An empty rectangle has no point to click (and would divide by zero below).
  if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
  WinPoint point;
  point.x = rect.left + NextRandom() % (rect.right - rect.left);
  point.y = rect.top + NextRandom() % (rect.bottom - rect.top);
  if (!platform.IsWindow(window)) return false;

  WinPoint saved;
  if (restoreCursor) platform.GetCursorPos(saved);
  WindowToScreen(window, point);
  // Another program's window over the point would take the click: send nothing.
  if (GetTopLevelWindow(platform.WindowFromPoint(point)) != GetTopLevelWindow(window)) {
    return false;
  }
  MoveCursorTo(point.x, point.y);
  platform.Sleep(prePressDelay);
  SendOne(MouseRecord(events.press));
  platform.Sleep(static_cast<std::uint32_t>(NextRandom() % 8) + minHold);
  SendOne(MouseRecord(events.release));
  if (restoreCursor) {
    platform.Sleep(restoreDelay);
    MoveCursorTo(saved.x, saved.y);
  }
  return true;
}

std::uint32_t MoveCursorTo(int x, int y) {
  Platform& platform = CurrentPlatform();
  const InputRecord record =
      MouseRecord(kMouseEventMove | kMouseEventAbsolute,
                  Normalise(x, platform.GetSystemMetrics(kSmCxScreen)),
                  Normalise(y, platform.GetSystemMetrics(kSmCyScreen)));
  return platform.SendInput(&record, 1);
}

bool WindowToScreen(WindowId window, WinPoint& point) {
  WinRect rect;
  if (!CurrentPlatform().GetWindowRect(window, rect)) return false;
  point.x += rect.left;
  point.y += rect.top;
  return true;
}

namespace {

// The answers of the running step (see ButtonStateOncePerStep), per role: primary, secondary.
struct StepButtons {
  int depth = 0;
  bool known[2] = {};
  bool down[2] = {};
};
StepButtons stepButtons;

}  // namespace

ButtonStateOncePerStep::ButtonStateOncePerStep() { ++stepButtons.depth; }

ButtonStateOncePerStep::~ButtonStateOncePerStep() {
  if (--stepButtons.depth == 0) stepButtons = StepButtons{};
}

bool IsMouseButtonDown(int which) {
  const bool primary = which == kPrimaryButton;
  const int role = primary ? 0 : 1;
  if (stepButtons.depth > 0 && stepButtons.known[role]) return stepButtons.down[role];
  Platform& platform = CurrentPlatform();
  const bool swapped = platform.GetSystemMetrics(kSmSwapButton) != 0;
  const int vk = (primary != swapped) ? kVkLButton : kVkRButton;
  const bool down = (platform.GetAsyncKeyState(vk) & 0x8000) != 0;
  if (stepButtons.depth > 0) {
    stepButtons.known[role] = true;
    stepButtons.down[role] = down;
  }
  return down;
}

void WaitPumping(std::uint32_t milliseconds) {
  Platform& platform = CurrentPlatform();
  const std::uint32_t start = platform.GetTickCount();
  // Unsigned difference: the wrap of the tick count after 49 days does no harm.
  while (static_cast<std::uint32_t>(platform.GetTickCount() - start) < milliseconds) {
    PumpMessages();
    platform.Sleep(1);
  }
}

void PumpMessages() {
  Platform& platform = CurrentPlatform();
  Message message;
  while (platform.PeekWindowMessage(message, kPmRemove)) {
    platform.DispatchWindowMessage(message);
  }
}

}  // namespace qm
