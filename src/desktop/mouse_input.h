// Synthesised mouse input for clicking in the game, the mouse-button test, and the waits that
// keep the assistant's own windows responsive.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qm {

// Button codes: the user's primary, secondary and middle button.
constexpr int kPrimaryButton = 0;
constexpr int kSecondaryButton = 1;
constexpr int kMiddleButton = 2;

// Clicks button at a random point of rect (window coordinates of window; the right and
// bottom edges are never hit): moves the cursor there, waits prePressDelay ms, presses,
// holds (random 0..7) + minHold ms, releases, and with restoreCursor waits restoreDelay ms
// and moves the cursor back. Sleeps without dispatching messages. False, with nothing sent,
// when the window is gone, rect is empty, or another window covers the chosen point (the
// click would land in another program).
bool ClickInRect(WindowId window, const WinRect& rect, int button, bool restoreCursor,
                 std::uint32_t restoreDelay, std::uint32_t prePressDelay,
                 std::uint32_t minHold);

// Moves the cursor to the screen point with one absolute move record; returns the number of
// records the platform inserted.
std::uint32_t MoveCursorTo(int x, int y);

// Turns a point relative to the window's rectangle (frame and title bar included) into
// screen coordinates, in place. False, with point unchanged, for an unknown window.
bool WindowToScreen(WindowId window, WinPoint& point);

// True while the button is down now: which 0 the primary button, anything else the
// secondary one; the button swap is honoured. Inside a ButtonStateOncePerStep scope the
// system is asked once per button and later questions get the same answer.
bool IsMouseButtonDown(int which);

// While one lives, the button state is read from the system at most once per button: every
// layer of a step that asks whether the user holds a button gets the answer of the step's first
// question (on Windows under Wine each read is a round trip to the server). Scopes nest; the
// outermost one ends the step.
class ButtonStateOncePerStep {
 public:
  ButtonStateOncePerStep();
  ~ButtonStateOncePerStep();
  ButtonStateOncePerStep(const ButtonStateOncePerStep&) = delete;
  ButtonStateOncePerStep& operator=(const ButtonStateOncePerStep&) = delete;
};

// Returns after milliseconds have passed, dispatching the thread's messages every
// millisecond meanwhile, so timer and command handlers run inside the wait.
void WaitPumping(std::uint32_t milliseconds);

// Dispatches messages until the thread's queue is empty.
void PumpMessages();

}  // namespace qm
