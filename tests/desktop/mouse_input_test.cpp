// Tests of mouse input on the simulated desktop: normalised moves, the click sequence and its
// random point, the button mapping under the swap, and waits that dispatch timers.
#include "desktop/mouse_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/random.h"
#include "platform/sim/sim_platform.h"

namespace qm {
namespace {

// Fixture that installs a fresh simulated desktop as the current platform for each test and
// restores the null platform afterwards, so no test sees another's windows, cursor, input log or
// clock.
struct MouseInputTest : testing::Test {
  SimPlatform sim;

  void SetUp() override {
    SetCurrentPlatform(&sim);
    // Every test starts from the same random sequence, which the click tests rely on when they
    // draw the expected point in advance.
    ResetRandom();
  }
  void TearDown() override {
    // Reset again so a seed set by one test, such as the 12345 below, cannot reach the next.
    ResetRandom();
    SetCurrentPlatform(nullptr);
  }

  // Creates a window of a browser class titled Game; with a parent the rectangle is relative to
  // that parent, as the child offsets in the screen-conversion test show.
  WindowId Make(WinRect rect, WindowId parent = kNoWindow) {
    SimWindowSpec desc;
    desc.className = "Chrome_WidgetWin_1";
    desc.title = "Game";
    desc.rect = rect;
    desc.parent = parent;
    return sim.CreateSimWindow(desc);
  }
  WinPoint Cursor() {
    WinPoint p;
    sim.GetCursorPos(p);
    return p;
  }
};

// --- Moves ------------------------------------------------------------------------------

TEST_F(MouseInputTest, MoveCursorToSendsOneNormalisedAbsoluteMove) {
  struct Case {
    int x, y;
    std::int32_t dx, dy;
  };
  // The expected values match x * 65535 / (width - 1) rounded down on the default 1920 x 1080
  // screen: 959 * 65535 / 1919 = 32750.4 gives 32750 and 539 * 65535 / 1079 = 32737.1 gives 32737,
  // while the last pixel maps to 65535.
  const Case cases[] = {{959, 539, 32750, 32737}, {1919, 1079, 65535, 65535}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    sim.ClearInputLog();
    // The returned 1 matches the single record found in the log.
    EXPECT_EQ(MoveCursorTo(c.x, c.y), 1u);
    ASSERT_EQ(sim.InputLog().size(), 1u);
    InputRecord expected = MouseRecord(0x8001, c.dx, c.dy);
    EXPECT_EQ(sim.InputLog()[0].record, expected) << c.x << "," << c.y;
    // The normalised move must come back to the exact pixel, so the cursor lands on the target.
    EXPECT_EQ(Cursor(), (WinPoint{c.x, c.y}));
  }
  // A screen one pixel wide has no span to normalise across: the move goes to 0.
  sim.SetScreenSize(1, 1);
  sim.ClearInputLog();
  MoveCursorTo(0, 0);
  EXPECT_EQ(sim.InputLog()[0].record, MouseRecord(0x8001, 0, 0));
}

// Checks the round trip for every column and row at several sizes, down to 2 x 2 where the span is
// 1, so rounding in the normalisation never shifts the cursor by a pixel.
TEST_F(MouseInputTest, MoveCursorToLandsOnEveryPixelOfTheScreen) {
  const WinPoint sizes[] = {{1920, 1080}, {1366, 768}, {800, 600}, {3840, 2160}, {2, 2}};
  for (const WinPoint size : sizes) {
    sim.SetScreenSize(size.x, size.y);
    for (int x = 0; x < size.x; ++x) {
      MoveCursorTo(x, size.y / 2);
      ASSERT_EQ(Cursor(), (WinPoint{x, size.y / 2})) << size.x << "x" << size.y;
    }
    for (int y = 0; y < size.y; ++y) {
      MoveCursorTo(size.x - 1, y);
      ASSERT_EQ(Cursor(), (WinPoint{size.x - 1, y})) << size.x << "x" << size.y;
    }
  }
}

TEST_F(MouseInputTest, WindowToScreenAddsTheWindowsTopLeftCorner) {
  const WindowId w = Make({300, 150, 1300, 850});
  const WindowId child = Make({20, 30, 200, 200}, w);
  WinPoint p{7, 9};
  ASSERT_TRUE(WindowToScreen(w, p));
  EXPECT_EQ(p, (WinPoint{307, 159}));
  p = {7, 9};
  // Child rectangles are relative to the parent, so the child adds both offsets: 300 + 20 + 7 =
  // 327 and 150 + 30 + 9 = 189.
  ASSERT_TRUE(WindowToScreen(child, p));
  EXPECT_EQ(p, (WinPoint{327, 189}));
  p = {7, 9};
  // An unknown window fails and leaves the point as it was.
  EXPECT_FALSE(WindowToScreen(0x7777, p));
  EXPECT_EQ(p, (WinPoint{7, 9}));
}

// --- Clicks -----------------------------------------------------------------------------

TEST_F(MouseInputTest, ClickSequenceTimingAndRandomPoint) {
  const WindowId w = Make({300, 150, 1300, 850});
  std::vector<SimInputEvent> seen;
  sim.SetInputHandler(w, [&](WindowId, const SimInputEvent& e) { seen.push_back(e); });
  // The cursor starts away from the window so the restore move at the end can be checked against
  // (40, 60).
  sim.UserMoveCursor(40, 60);
  sim.SetTickCount(1000);

  // Draws the three values the click will take, in the order the test assumes (x, then y, then
  // hold time), then rewinds the sequence so ClickInRect draws the same ones.
  const int r1 = NextRandom();
  const int r2 = NextRandom();
  const int r3 = NextRandom();
  ResetRandom();
  // Each coordinate is offset by a value in 0..9 from the rectangle's 10-pixel width and height;
  // r1 = 23 would give x = 103.
  const WinPoint point{100 + r1 % 10, 200 + r2 % 10};
  // The hold lies in 8..15 ms; r3 = 13 gives 13 % 8 + 8 = 13.
  const std::uint32_t hold = static_cast<std::uint32_t>(r3 % 8) + 8;

  // The two 50s show up below as 50 ms from the move to the press and 50 ms from the release to
  // the move back; true asks for the cursor to be put back afterwards.
  ASSERT_TRUE(ClickInRect(w, {100, 200, 110, 210}, kPrimaryButton, true, 50, 50, 8));

  const auto& log = sim.InputLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].record.mouse.flags, kMouseEventMove | kMouseEventAbsolute);
  // The logged cursor is in screen coordinates: the window's top-left (300, 150) plus the window
  // point.
  EXPECT_EQ(log[0].cursor, (WinPoint{300 + point.x, 150 + point.y}));
  EXPECT_EQ(log[0].tick, 1000u);
  EXPECT_EQ(log[1].record, MouseRecord(kMouseEventLeftDown));
  EXPECT_EQ(log[1].tick, 1050u);
  EXPECT_EQ(log[2].record, MouseRecord(kMouseEventLeftUp));
  EXPECT_EQ(log[2].tick, 1050u + hold);
  EXPECT_EQ(log[3].record.mouse.flags, kMouseEventMove | kMouseEventAbsolute);
  EXPECT_EQ(log[3].tick, 1100u + hold);
  EXPECT_EQ(Cursor(), (WinPoint{40, 60}));

  // The window receives only the press and the release, the press at the point in window
  // coordinates; the two moves are not delivered to it.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, SimInputEvent::Kind::kButtonDown);
  EXPECT_EQ(seen[0].key, kVkLButton);
  EXPECT_EQ(seen[0].point, point);
  EXPECT_EQ(seen[1].kind, SimInputEvent::Kind::kButtonUp);
}

TEST_F(MouseInputTest, ClickPointsNeverTouchTheRightOrBottomEdge) {
  const WindowId w = Make({300, 150, 1300, 850});
  std::vector<WinPoint> points;
  sim.SetInputHandler(w, [&](WindowId, const SimInputEvent& e) {
    if (e.kind == SimInputEvent::Kind::kButtonDown) points.push_back(e.point);
  });
  // A fixed seed makes the 2000 draws repeatable; across them the points fill exactly columns
  // 100..109 and rows 200..209, so the rectangle's right and bottom values are never hit.
  SeedRandom(12345);
  for (int i = 0; i < 2000; ++i) {
    sim.ClearInputLog();
    ASSERT_TRUE(ClickInRect(w, {100, 200, 110, 210}, kPrimaryButton, false, 50, 50, 8));
    ASSERT_EQ(sim.InputLog().size(), 3u);  // no move back without restore
    // Hold time is the tick gap between the press (record 1) and the release (record 2).
    const std::uint32_t held = sim.InputLog()[2].tick - sim.InputLog()[1].tick;
    ASSERT_GE(held, 8u);
    ASSERT_LE(held, 15u);
  }
  ASSERT_EQ(points.size(), 2000u);
  auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                          [](WinPoint a, WinPoint b) { return a.x < b.x; });
  auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                          [](WinPoint a, WinPoint b) { return a.y < b.y; });
  EXPECT_EQ(minX->x, 100);
  EXPECT_EQ(maxX->x, 109);
  EXPECT_EQ(minY->y, 200);
  EXPECT_EQ(maxY->y, 209);
}

TEST_F(MouseInputTest, ButtonMappingFollowsTheSwap) {
  struct Case {
    bool swapped;
    int button;
    std::uint32_t press, release;
    int windowSees;
  };
  // Under a swap the right button acts as primary, so the primary role must send right-button
  // flags, yet the window still sees the left-button key; the middle button is not affected.
  const Case cases[] = {
      {false, kPrimaryButton, kMouseEventLeftDown, kMouseEventLeftUp, kVkLButton},
      {false, kSecondaryButton, kMouseEventRightDown, kMouseEventRightUp, kVkRButton},
      {false, kMiddleButton, kMouseEventMiddleDown, kMouseEventMiddleUp, kVkMButton},
      {true, kPrimaryButton, kMouseEventRightDown, kMouseEventRightUp, kVkLButton},
      {true, kSecondaryButton, kMouseEventLeftDown, kMouseEventLeftUp, kVkRButton},
      {true, kMiddleButton, kMouseEventMiddleDown, kMouseEventMiddleUp, kVkMButton},
  };
  const WindowId w = Make({0, 0, 500, 500});
  int seenKey = 0;
  sim.SetInputHandler(w, [&](WindowId, const SimInputEvent& e) {
    if (e.kind == SimInputEvent::Kind::kButtonDown) seenKey = e.key;
  });
  for (const Case& c : cases) {
    // Each case sets the swap itself, so the order of the cases does not matter.
    sim.SetButtonSwap(c.swapped);
    sim.ClearInputLog();
    ASSERT_TRUE(ClickInRect(w, {10, 10, 20, 20}, c.button, true, 50, 50, 8));
    ASSERT_EQ(sim.InputLog().size(), 4u);
    EXPECT_EQ(sim.InputLog()[1].record.mouse.flags, c.press) << c.swapped << c.button;
    EXPECT_EQ(sim.InputLog()[2].record.mouse.flags, c.release) << c.swapped << c.button;
    EXPECT_EQ(seenKey, c.windowSees) << c.swapped << c.button;
  }
}

TEST_F(MouseInputTest, NothingIsSentToAClosedWindowOrAnEmptyRectangle) {
  const WindowId w = Make({0, 0, 500, 500});
  const WindowId open = Make({0, 0, 500, 500});
  sim.UserClose(w);
  sim.UserMoveCursor(33, 44);
  EXPECT_FALSE(ClickInRect(w, {10, 10, 20, 20}, kPrimaryButton, true, 50, 50, 8));
  // These two rectangles are empty: zero width, with left equal to right, and bottom above top.
  EXPECT_FALSE(ClickInRect(open, {10, 10, 10, 20}, kPrimaryButton, true, 50, 50, 8));
  EXPECT_FALSE(ClickInRect(open, {10, 20, 20, 19}, kPrimaryButton, true, 50, 50, 8));
  EXPECT_TRUE(sim.InputLog().empty());
  EXPECT_EQ(Cursor(), (WinPoint{33, 44}));
  // None of the refused calls spent time: the simulated clock is still at 0.
  EXPECT_EQ(sim.Now(), 0u);
}

TEST_F(MouseInputTest, NothingIsSentWhereAnotherWindowCoversThePoint) {
  const WindowId game = Make({0, 0, 500, 500});
  const WindowId child = Make({0, 0, 500, 500}, game);
  SimWindowSpec cover;
  cover.className = "Notepad";
  cover.title = "cover";
  cover.rect = {0, 0, 100, 100};
  // Not activated, so the game stays in front and the cover only hides its top-left 100 x 100
  // pixels, where the first click point lies.
  cover.activate = false;
  sim.CreateSimWindow(cover);
  sim.UserMoveCursor(33, 44);
  EXPECT_FALSE(ClickInRect(game, {10, 10, 20, 20}, kPrimaryButton, true, 50, 50, 8));
  EXPECT_TRUE(sim.InputLog().empty());
  // The game's own child windows are the game.
  EXPECT_TRUE(ClickInRect(game, {200, 200, 210, 210}, kPrimaryButton, false, 0, 0, 8));
  // Record 1 is the press; it is routed to the child window that lies under (200, 200) within the
  // game.
  EXPECT_EQ(sim.InputLog()[1].target, child);
}

TEST_F(MouseInputTest, IsMouseButtonDownAsksForThePhysicalButtonOfTheRole) {
  struct Case {
    bool swapped;
    int held;  // physical button, 0 for none
    bool primaryDown, secondaryDown;
  };
  // With the swap on, holding the physical right button counts as primary and the physical left as
  // secondary; a held middle button is neither.
  const Case cases[] = {
      {false, 0, false, false},          {false, kVkLButton, true, false},
      {false, kVkRButton, false, true},  {true, kVkLButton, false, true},
      {true, kVkRButton, true, false},   {true, kVkMButton, false, false},
  };
  for (const Case& c : cases) {
    sim.SetButtonSwap(c.swapped);
    if (c.held != 0) sim.UserPressButton(c.held);
    EXPECT_EQ(IsMouseButtonDown(0), c.primaryDown) << c.swapped << " " << c.held;
    EXPECT_EQ(IsMouseButtonDown(1), c.secondaryDown) << c.swapped << " " << c.held;
    // An argument of 7 answers like 1 in every case here.
    EXPECT_EQ(IsMouseButtonDown(7), c.secondaryDown) << c.swapped << " " << c.held;
    if (c.held != 0) sim.UserReleaseButton(c.held);
  }
}

// Within a step the answer is read once: a press after the first question shows only in the
// next step, and nested scopes share the outermost one's answers.
TEST_F(MouseInputTest, ButtonStateIsReadOncePerStep) {
  {
    const ButtonStateOncePerStep step;
    EXPECT_FALSE(IsMouseButtonDown(0));
    sim.UserPressButton(kVkLButton);
    EXPECT_FALSE(IsMouseButtonDown(0));
    {
      const ButtonStateOncePerStep inner;
      EXPECT_FALSE(IsMouseButtonDown(0));
    }
    EXPECT_FALSE(IsMouseButtonDown(0));
    EXPECT_FALSE(IsMouseButtonDown(1));  // the secondary button is asked on its own
  }
  EXPECT_TRUE(IsMouseButtonDown(0));  // outside a step: asked every time
  {
    // A new scope reads the state afresh, so it sees the press; the release inside it shows only
    // once the scope ends.
    const ButtonStateOncePerStep next;
    EXPECT_TRUE(IsMouseButtonDown(0));
    sim.UserReleaseButton(kVkLButton);
    EXPECT_TRUE(IsMouseButtonDown(0));
  }
  EXPECT_FALSE(IsMouseButtonDown(0));
}

// --- Waiting and pumping ----------------------------------------------------------------

TEST_F(MouseInputTest, WaitPumpingDispatchesTheTimersThatFallDue) {
  const WindowId w = Make({0, 0, 500, 500});
  std::vector<std::uint32_t> fired;
  sim.SetMessageHandler(w, [&](const Message& m) { fired.push_back(sim.GetTickCount()); });
  ASSERT_TRUE(sim.SetTimer(w, 107, 100));

  // The timer falls due every 100 ms; the dispatches at 100 to 500 are seen, but none at 600,
  // where the wait ends.
  WaitPumping(600);
  EXPECT_EQ(sim.Now(), 600u);
  EXPECT_EQ(fired, (std::vector<std::uint32_t>{100, 200, 300, 400, 500}));

  // A wait of 0 returns at once without pumping.
  sim.PostWindowMessage(w, kWmUser, 0, 0);
  WaitPumping(0);
  // The posted message is still queued, so no pumping happened.
  EXPECT_EQ(sim.PostedMessageCount(), 1u);
  EXPECT_EQ(sim.Now(), 600u);
}

TEST_F(MouseInputTest, WaitPumpingSurvivesTheTickCountWrap) {
  // The counter starts 256 ms before it passes 2^32, so the 600 ms wait crosses the wrap and must
  // still last exactly 600 ms.
  sim.SetTickCount(0xFFFFFF00u);
  WaitPumping(600);
  EXPECT_EQ(sim.Now(), 600u);
}

TEST_F(MouseInputTest, HandlersRunReentrantlyInsideAWait) {
  // The pattern of the control loop: a timer handler kills its timer, waits while pumping
  // (as a move does between two clicks) and re-arms at the end. Other timers run inside the
  // wait; the killed one does not nest.
  constexpr std::uintptr_t kStep = 105;
  constexpr std::uintptr_t kClock = 107;
  const WindowId dialog = Make({0, 0, 500, 500});
  std::vector<std::string> events;
  int depth = 0;
  sim.SetMessageHandler(dialog, [&](const Message& m) {
    if (m.message != kWmTimer) return;
    if (m.wParam == kStep) {
      sim.KillTimer(dialog, kStep);
      ++depth;
      events.push_back("step begins at " + std::to_string(sim.GetTickCount()));
      // Fails if the killed step timer were dispatched again while its own handler is still
      // waiting.
      EXPECT_EQ(depth, 1);
      WaitPumping(200);
      events.push_back("step ends at " + std::to_string(sim.GetTickCount()));
      --depth;
      sim.SetTimer(dialog, kStep, 300);
    } else {
      events.push_back("clock at " + std::to_string(sim.GetTickCount()) +
                       (depth > 0 ? " inside" : ""));
    }
  });
  // Both timers fall due at 300; the step's dispatch comes first and the clock's 300 tick then
  // runs inside the step's wait.
  sim.SetTimer(dialog, kStep, 300);
  sim.SetTimer(dialog, kClock, 150);

  WaitPumping(700);
  // Trace: the step runs from 300 to 500 and re-arms for 800, beyond the 700 wait, so it runs
  // once; the clock fires at 150, at 300 and 450 inside the step, and at 600 outside; 750 is past
  // the wait.
  const std::vector<std::string> expected = {
      "clock at 150",        "step begins at 300", "clock at 300 inside", "clock at 450 inside",
      "step ends at 500",    "clock at 600",
  };
  EXPECT_EQ(events, expected);
}

TEST_F(MouseInputTest, PumpMessagesEmptiesTheQueueIncludingWhatHandlersPost) {
  const WindowId w = Make({0, 0, 500, 500});
  std::vector<std::uintptr_t> seen;
  sim.SetMessageHandler(w, [&](const Message& m) {
    seen.push_back(m.wParam);
    // A message posted while pumping is also delivered, after those already queued, so the order
    // is 1, 2, 3.
    if (m.wParam == 1) sim.PostWindowMessage(w, kWmUser, 3, 0);
  });
  sim.PostWindowMessage(w, kWmUser, 1, 0);
  sim.PostWindowMessage(w, kWmUser, 2, 0);
  PumpMessages();
  EXPECT_EQ(seen, (std::vector<std::uintptr_t>{1, 2, 3}));
  EXPECT_EQ(sim.PostedMessageCount(), 0u);
  EXPECT_EQ(sim.Now(), 0u);  // pumping takes no time
}

}  // namespace
}  // namespace qm
