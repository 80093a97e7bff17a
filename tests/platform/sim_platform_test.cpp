// Tests of the simulated desktop: Z order, geometry, painting, input, clock, timers, queue.
#include "platform/sim/sim_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using Ids = std::vector<WindowId>;

// Colours are 0x00BBGGRR, red in the low byte: the layout Solid unpacks and PixelAt rebuilds, so a
// pixel painted by Solid(c) reads back as exactly c.
constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::uint32_t kGreen = 0x0000FF00;
constexpr std::uint32_t kBlue = 0x00FF0000;

// Fills every pixel of the frame at the size it already has, three bytes each in blue, green, red
// order: kGreen 0x0000FF00 becomes 0x00, 0xFF, 0x00.
ContentProvider Solid(std::uint32_t colour) {
  return [colour](WindowId, Frame& frame) {
    for (std::size_t i = 0; i < frame.bgr.size(); i += 3) {
      frame.bgr[i] = (colour >> 16) & 0xFF;
      frame.bgr[i + 1] = (colour >> 8) & 0xFF;
      frame.bgr[i + 2] = colour & 0xFF;
    }
  };
}

// Rows are width * 3 bytes with no padding: in a 220-wide frame the pixel (20, 20) starts at byte
// 3 * (20 * 220 + 20) = 13260. Bounds are not checked, so callers keep x and y inside the frame.
std::uint32_t PixelAt(const Frame& frame, int x, int y) {
  const std::uint8_t* p = frame.bgr.data() + 3 * (static_cast<std::size_t>(y) * frame.width + x);
  return p[2] | (p[1] << 8) | (p[0] << 16);
}

struct Sim : testing::Test {
  SimPlatform sim;

  // The title equals the class name and every other spec field keeps its default; with those
  // defaults the new window takes the foreground, as B does below. A rect given with a parent
  // counts from the parent's left and top.
  WindowId Make(const std::string& className, WinRect rect, WindowId parent = kNoWindow,
                ContentProvider provider = {}) {
    SimWindowSpec desc;
    desc.className = className;
    desc.title = className;
    desc.rect = rect;
    desc.parent = parent;
    desc.provider = std::move(provider);
    return sim.CreateSimWindow(desc);
  }
};

// --- Windows ----------------------------------------------------------------------------

TEST_F(Sim, ZOrderKeepsTheTopmostBandInFront) {
  const WindowId a = Make("A", {0, 0, 100, 100});
  // T joins the topmost band without activating, so B, made after it, becomes the foreground
  // window yet lists behind T; TopLevelWindows lists front to back.
  SimWindowSpec desc;
  desc.className = "T";
  desc.rect = {0, 0, 10, 10};
  desc.topmost = true;
  desc.activate = false;
  const WindowId t = sim.CreateSimWindow(desc);
  const WindowId b = Make("B", {0, 0, 100, 100});
  EXPECT_EQ(sim.TopLevelWindows(), (Ids{t, b, a}));
  EXPECT_EQ(sim.GetForegroundWindow(), b);

  EXPECT_TRUE(sim.SetForegroundWindow(a));
  EXPECT_EQ(sim.TopLevelWindows(), (Ids{t, a, b}));
  EXPECT_EQ(sim.GetForegroundWindow(), a);

  // Entering the topmost band puts A ahead of T; leaving it puts A at the front of the normal
  // band, still behind T.
  EXPECT_TRUE(sim.SetWindowPos(a, kHwndTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize));
  EXPECT_EQ(sim.TopLevelWindows(), (Ids{a, t, b}));
  EXPECT_TRUE(sim.SetWindowPos(a, kHwndNoTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize));
  EXPECT_EQ(sim.TopLevelWindows(), (Ids{t, a, b}));
  EXPECT_TRUE(sim.SetWindowPos(a, kHwndBottom, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize));
  EXPECT_EQ(sim.TopLevelWindows(), (Ids{t, b, a}));
  // Placing A after B leaves it where it already was, directly behind B.
  EXPECT_TRUE(sim.SetWindowPos(a, b, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize));
  EXPECT_EQ(sim.TopLevelWindows(), (Ids{t, b, a}));
  // Placing a window after itself, or after an unknown id, is refused.
  EXPECT_FALSE(sim.SetWindowPos(a, a, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize));
  EXPECT_FALSE(sim.SetWindowPos(a, 0x7777, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize));
}

TEST_F(Sim, ChildrenFollowTheirParentAndEnumerateDepthFirst) {
  const WindowId top = Make("Top", {100, 50, 500, 450});
  const WindowId first = Make("First", {10, 20, 110, 120}, top);
  const WindowId inner = Make("Inner", {5, 5, 15, 15}, first);
  const WindowId second = Make("Second", {0, 0, 50, 50}, top);  // created later: behind
  // First is followed by its own child Inner before the later sibling Second.
  EXPECT_EQ(sim.DescendantWindows(top), (Ids{first, inner, second}));
  EXPECT_EQ(sim.DescendantWindows(0x7777), Ids{});
  EXPECT_EQ(sim.GetParent(inner), first);
  EXPECT_EQ(sim.GetParent(top), kNoWindow);
  EXPECT_EQ(sim.TopLevelWindows(), Ids{top});

  WinRect rect;
  ASSERT_TRUE(sim.GetWindowRect(inner, rect));
  // Offsets add up along the chain: Top at (100, 50), First at +10, +20, Inner at +5, +5 gives
  // (115, 75) to (125, 85); moving Top to (0, 0) shifts Inner by the same amount.
  EXPECT_EQ(rect, (WinRect{115, 75, 125, 85}));
  ASSERT_TRUE(sim.UserMoveWindow(top, 0, 0));
  ASSERT_TRUE(sim.GetWindowRect(inner, rect));
  EXPECT_EQ(rect, (WinRect{15, 25, 25, 35}));
  ASSERT_TRUE(sim.GetWindowRect(top, rect));
  EXPECT_EQ(rect, (WinRect{0, 0, 400, 400}));  // moving keeps the size

  ASSERT_TRUE(sim.UserResize(top, 600, 300));
  ASSERT_TRUE(sim.GetWindowRect(top, rect));
  EXPECT_EQ(rect, (WinRect{0, 0, 600, 300}));

  // ShowWindow answers whether the window was visible before the call.
  EXPECT_TRUE(sim.ShowWindow(top, kSwHide));
  EXPECT_FALSE(sim.IsWindowVisible(inner));  // hidden with its parent
  EXPECT_FALSE(sim.ShowWindow(top, kSwShow));
  EXPECT_TRUE(sim.IsWindowVisible(inner));
}

TEST_F(Sim, MinimisedWindowStaysVisibleButLeavesTheScreen) {
  const WindowId w = Make("W", {100, 100, 600, 600});
  ASSERT_EQ(sim.GetForegroundWindow(), w);
  // Minimising clears the foreground and parks the left edge at kSimIconicPosition, so (300, 300),
  // which the window covered, now hits the desktop.
  ASSERT_TRUE(sim.UserMinimize(w));
  EXPECT_TRUE(sim.IsIconic(w));
  EXPECT_TRUE(sim.IsWindowVisible(w));
  EXPECT_EQ(sim.GetForegroundWindow(), kNoWindow);
  WinRect rect;
  ASSERT_TRUE(sim.GetWindowRect(w, rect));
  EXPECT_EQ(rect.left, kSimIconicPosition);
  EXPECT_EQ(sim.WindowFromPoint({300, 300}), sim.DesktopWindow());

  // Restoring brings back the rect from before minimising, and the foreground with it.
  ASSERT_TRUE(sim.UserBringToFront(w));
  EXPECT_FALSE(sim.IsIconic(w));
  EXPECT_EQ(sim.GetForegroundWindow(), w);
  ASSERT_TRUE(sim.GetWindowRect(w, rect));
  EXPECT_EQ(rect, (WinRect{100, 100, 600, 600}));
}

TEST_F(Sim, ClosingRemovesTheWindowItsChildrenTimersAndMessages) {
  const WindowId w = Make("W", {0, 0, 100, 100});
  const WindowId child = Make("C", {0, 0, 10, 10}, w);
  const WindowId other = Make("O", {0, 0, 100, 100});
  ASSERT_TRUE(sim.SetTimer(w, 1, 100));
  ASSERT_TRUE(sim.SetTimer(child, 2, 100));
  ASSERT_TRUE(sim.PostWindowMessage(child, kWmUser, 0, 0));
  sim.SetForegroundWindow(w);

  // Closing W also removes its child, the timers of both, the child's posted message and W's
  // foreground status; the unrelated window O stays.
  ASSERT_TRUE(sim.UserClose(w));
  EXPECT_FALSE(sim.IsWindow(w));
  EXPECT_FALSE(sim.IsWindow(child));
  EXPECT_EQ(sim.TopLevelWindows(), Ids{other});
  EXPECT_EQ(sim.GetForegroundWindow(), kNoWindow);
  EXPECT_EQ(sim.PostedMessageCount(), 0u);
  // One second is past both 100 ms periods, so a timer that survived the close would now have a
  // message to peek.
  sim.Sleep(1000);
  Message m;
  EXPECT_FALSE(sim.PeekWindowMessage(m, kPmRemove));
  EXPECT_FALSE(sim.UserClose(w));

  // Handles are never given out again.
  EXPECT_NE(Make("New", {0, 0, 1, 1}), w);
}

TEST_F(Sim, DesktopWindowCoversTheScreen) {
  const WindowId desktop = sim.DesktopWindow();
  WinRect rect;
  ASSERT_TRUE(sim.GetWindowRect(desktop, rect));
  EXPECT_EQ(rect, (WinRect{0, 0, 1920, 1080}));
  EXPECT_TRUE(sim.IsWindow(desktop));
  EXPECT_EQ(sim.GetParent(desktop), kNoWindow);
  EXPECT_FALSE(sim.IsWindow(kNoWindow));
  std::string name;
  ASSERT_TRUE(sim.ClassName(desktop, name));
  EXPECT_EQ(name, "#32769");
  EXPECT_FALSE(sim.ClassName(0x7777, name));
}

TEST_F(Sim, WindowFromPointFindsTheDeepestVisibleWindow) {
  const WindowId back = Make("Back", {0, 0, 400, 400});
  const WindowId front = Make("Front", {200, 200, 600, 600});
  // Page spans screen (210..310) in both directions; Hidden at (250..300) is hidden before the
  // cases run.
  const WindowId page = Make("Page", {10, 10, 110, 110}, front);
  const WindowId hidden = Make("Hidden", {50, 50, 100, 100}, front);
  sim.ShowWindow(hidden, kSwHide);
  struct Case {
    WinPoint point;
    WindowId expected;
  };
  // (399, 150) lies inside Back only, since Front starts at y 200; (700, 700) lies outside every
  // window, so the desktop answers.
  const Case cases[] = {
      {{100, 100}, back},
      {{250, 250}, page},   // child of the front window, over the back window
      {{309, 309}, page},   // last pixel of the child
      {{310, 310}, front},  // right and bottom edges are outside
      {{260, 260}, page},   // the hidden child does not count
      {{399, 150}, back},
      {{700, 700}, sim.DesktopWindow()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim.WindowFromPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
  }
}

// --- Pixels -----------------------------------------------------------------------------

TEST_F(Sim, CaptureShowsOverlappingWindowsBackToFront) {
  // The capture of 220 by 120 at (-10, -10) covers the 200 by 100 screen with a 10-pixel border
  // off it; at() takes screen coordinates and adds that border.
  sim.SetScreenSize(200, 100);
  Make("Back", {10, 10, 110, 60}, kNoWindow, Solid(kRed));
  const WindowId front = Make("Front", {50, 30, 150, 90}, kNoWindow, Solid(kGreen));
  // A child sticking out of its parent is cut at the parent's edge.
  Make("Child", {80, 10, 140, 30}, front, Solid(kBlue));
  Make("Plain", {180, 0, 190, 10});
  // The minimised and hidden windows both cover the whole screen in red, yet at(0, 0) reads the
  // desktop colour, so neither is drawn.
  const WindowId gone = Make("Minimised", {0, 0, 200, 100}, kNoWindow, Solid(kRed));
  sim.UserMinimize(gone);
  const WindowId hidden = Make("Hidden", {0, 0, 200, 100}, kNoWindow, Solid(kRed));
  sim.ShowWindow(hidden, kSwHide);

  Frame shot;
  ASSERT_TRUE(sim.CaptureScreen(-10, -10, 220, 120, shot));
  ASSERT_EQ(shot.width, 220);
  ASSERT_EQ(shot.height, 120);
  auto at = [&](int x, int y) { return PixelAt(shot, x + 10, y + 10); };
  EXPECT_EQ(at(-1, -1), 0u);                 // off the screen: black
  EXPECT_EQ(at(200, 50), 0u);
  EXPECT_EQ(at(0, 0), kSimDesktopColour);
  EXPECT_EQ(at(10, 10), kRed);
  // Back ends at (110, 60) and Front starts at (50, 30): (49, 59) is Back alone, (109, 30) is
  // Front over Back, and (120, 95) lies below both.
  EXPECT_EQ(at(49, 59), kRed);
  EXPECT_EQ(at(50, 59), kGreen);             // the front window covers the back one
  EXPECT_EQ(at(109, 30), kGreen);
  EXPECT_EQ(at(130, 40), kBlue);             // child at (130..190, 40..60), cut at x 150
  EXPECT_EQ(at(149, 59), kBlue);
  EXPECT_EQ(at(150, 45), kSimDesktopColour);
  EXPECT_EQ(at(185, 5), kSimWindowColour);   // a window without a provider
  EXPECT_EQ(at(120, 95), kSimDesktopColour);

  // A part of the screen alone gives the same pixels.
  Frame part;
  // Pixel (4, 4) of this part is screen (49, 29), Back just above Front's top edge; (5, 5) is
  // screen (50, 30), Front's corner.
  ASSERT_TRUE(sim.CaptureScreen(45, 25, 10, 10, part));
  EXPECT_EQ(PixelAt(part, 4, 4), kRed);
  EXPECT_EQ(PixelAt(part, 5, 5), kGreen);
  EXPECT_FALSE(sim.CaptureScreen(0, 0, 0, 10, part));
  EXPECT_FALSE(sim.CaptureScreen(0, 0, 100000, 10, part));
}

TEST_F(Sim, ProviderGetsItsWindowsSizeAndAWrongShapeIsIgnored) {
  sim.SetScreenSize(50, 50);
  int calls = 0;
  // The frame handed to the provider has the window's size: the rect (5, 5, 25, 15) gives 20 by
  // 10. The provider runs once per capture.
  const WindowId w = Make("W", {5, 5, 25, 15}, kNoWindow, [&](WindowId id, Frame& frame) {
    ++calls;
    EXPECT_EQ(frame.width, 20);
    EXPECT_EQ(frame.height, 10);
    frame.width = 3;  // a provider that breaks the contract paints nothing
  });
  Frame shot;
  ASSERT_TRUE(sim.CaptureScreen(0, 0, 50, 50, shot));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(PixelAt(shot, 10, 10), kSimWindowColour);
  EXPECT_TRUE(sim.IsWindow(w));
}

// --- Input ------------------------------------------------------------------------------

struct Recorder {
  struct Seen {
    WindowId window;
    SimInputEvent::Kind kind;
    int key;
    WinPoint point;
  };
  std::vector<Seen> seen;
  // The handler holds this, so the Recorder must outlive every call the simulator makes to it.
  InputHandler Handler() {
    return [this](WindowId w, const SimInputEvent& e) {
      seen.push_back({w, e.kind, e.key, e.point});
    };
  }
};

TEST_F(Sim, ButtonRecordsGoToTheWindowUnderTheCursorInWindowCoordinates) {
  Recorder rec;
  const WindowId top = Make("Top", {100, 100, 500, 500});
  const WindowId page = Make("Page", {20, 30, 220, 230}, top);
  sim.SetInputHandler(top, rec.Handler());
  sim.SetInputHandler(page, rec.Handler());

  // Absolute coordinates as a sender normalises the screen point (150, 160).
  const InputRecord records[] = {
      MouseRecord(kMouseEventMove | kMouseEventAbsolute,
                  static_cast<std::int32_t>(65535.0 / 1919 * 150),
                  static_cast<std::int32_t>(65535.0 / 1079 * 160)),
      MouseRecord(kMouseEventLeftDown),
      MouseRecord(kMouseEventMove, 300, 0),  // relative, in pixels
      MouseRecord(kMouseEventLeftUp),
  };
  // Page spans screen (120..320, 130..330), so the press at (150, 160) is Page's (30, 30); the
  // relative move of 300 takes the cursor to (450, 160), inside Top only, so the release is Top's
  // (350, 60). Moves reach no handler, hence two events.
  ASSERT_EQ(sim.SendInput(records, 4), 4u);
  ASSERT_EQ(rec.seen.size(), 2u);
  EXPECT_EQ(rec.seen[0].window, page);
  EXPECT_EQ(rec.seen[0].kind, SimInputEvent::Kind::kButtonDown);
  EXPECT_EQ(rec.seen[0].key, kVkLButton);
  EXPECT_EQ(rec.seen[0].point, (WinPoint{30, 30}));  // cursor (150, 160) in the page
  EXPECT_EQ(rec.seen[1].window, top);
  EXPECT_EQ(rec.seen[1].kind, SimInputEvent::Kind::kButtonUp);
  EXPECT_EQ(rec.seen[1].point, (WinPoint{350, 60}));

  // The log keeps every injected record, moves included, with the window it targeted and the
  // cursor position.
  ASSERT_EQ(sim.InputLog().size(), 4u);
  EXPECT_EQ(sim.InputLog()[0].record, records[0]);
  EXPECT_EQ(sim.InputLog()[1].target, page);
  EXPECT_EQ(sim.InputLog()[3].cursor, (WinPoint{450, 160}));
  EXPECT_EQ(sim.GetAsyncKeyState(kVkLButton), 0);
}

TEST_F(Sim, SwappedButtonsReachWindowsAsTheUsersButtons) {
  Recorder rec;
  const WindowId w = Make("W", {0, 0, 100, 100});
  sim.SetInputHandler(w, rec.Handler());
  // With buttons swapped the key state follows the physical button, while handlers receive the
  // user's button.
  sim.SetButtonSwap(true);
  EXPECT_EQ(sim.GetSystemMetrics(kSmSwapButton), 1);

  const InputRecord down = MouseRecord(kMouseEventRightDown);
  sim.SendInput(&down, 1);
  // The physical right button is down; the window sees its primary (left) button.
  EXPECT_EQ(sim.GetAsyncKeyState(kVkRButton), 0x8000);
  EXPECT_EQ(sim.GetAsyncKeyState(kVkLButton), 0);
  ASSERT_EQ(rec.seen.size(), 1u);
  EXPECT_EQ(rec.seen[0].key, kVkLButton);

  // A user press of the left button reaches the window as the right button; the middle button is
  // not swapped.
  sim.UserPressButton(kVkLButton);
  EXPECT_EQ(rec.seen.back().key, kVkRButton);
  sim.UserPressButton(kVkMButton);
  EXPECT_EQ(rec.seen.back().key, kVkMButton);
  EXPECT_EQ(sim.InputLog().size(), 1u);  // the user's own presses are not injected input
}

TEST_F(Sim, KeyboardRecordsGoToTheForegroundWindow) {
  Recorder rec;
  const WindowId back = Make("Back", {0, 0, 100, 100});
  const WindowId other = Make("Other", {200, 0, 300, 100});
  sim.SetInputHandler(back, rec.Handler());
  sim.SetInputHandler(other, rec.Handler());
  sim.SetForegroundWindow(back);
  sim.UserMoveCursor(250, 50);  // over the other window: keys do not follow the cursor

  // Ctrl goes down and stays down; 0 goes down and up, so only Ctrl reads 0x8000 afterwards, and
  // all three events go to Back.
  const InputRecord keys[] = {KeyRecord(kVkControl), KeyRecord(kVk0),
                              KeyRecord(kVk0, kKeyEventKeyUp)};
  ASSERT_EQ(sim.SendInput(keys, 3), 3u);
  EXPECT_EQ(sim.GetAsyncKeyState(kVkControl), 0x8000);
  EXPECT_EQ(sim.GetAsyncKeyState(kVk0), 0);
  ASSERT_EQ(rec.seen.size(), 3u);
  for (const auto& s : rec.seen) EXPECT_EQ(s.window, back);
  EXPECT_EQ(rec.seen[1].kind, SimInputEvent::Kind::kKeyDown);
  EXPECT_EQ(rec.seen[1].key, kVk0);
  EXPECT_EQ(rec.seen[2].kind, SimInputEvent::Kind::kKeyUp);
  EXPECT_EQ(sim.InputLog()[0].target, back);
}

TEST_F(Sim, UnknownRecordTypeStopsTheCall) {
  // Type 7 is a type the simulator does not know: SendInput stops there and returns 1, logs one
  // record and never applies the third, so the cursor moved only once, to (5, 5).
  InputRecord records[3] = {MouseRecord(kMouseEventMove, 5, 5), MouseRecord(0),
                            MouseRecord(kMouseEventMove, 5, 5)};
  records[1].type = 7;
  EXPECT_EQ(sim.SendInput(records, 3), 1u);
  EXPECT_EQ(sim.InputLog().size(), 1u);
  WinPoint cursor;
  sim.GetCursorPos(cursor);
  EXPECT_EQ(cursor, (WinPoint{5, 5}));
}

TEST_F(Sim, CursorStaysOnTheScreen) {
  WinPoint cursor;
  // Positions are clamped to the first and last pixel: x -5000 becomes 0, y 99999 becomes 1079,
  // and a user move to (5000, -3) gives (1919, 0).
  const InputRecord far = MouseRecord(kMouseEventMove, -5000, 99999);
  sim.SendInput(&far, 1);
  sim.GetCursorPos(cursor);
  EXPECT_EQ(cursor, (WinPoint{0, 1079}));
  sim.UserMoveCursor(5000, -3);
  sim.GetCursorPos(cursor);
  EXPECT_EQ(cursor, (WinPoint{1919, 0}));
}

TEST_F(Sim, InputHandlerMayCloseItsOwnWindow) {
  const WindowId w = Make("W", {0, 0, 100, 100});
  // The handler closes its own window while the press is delivered; the later release must still
  // clear the button state.
  sim.SetInputHandler(w, [this](WindowId id, const SimInputEvent&) { sim.UserClose(id); });
  sim.UserPressButton(kVkLButton);
  EXPECT_FALSE(sim.IsWindow(w));
  sim.UserReleaseButton(kVkLButton);
  EXPECT_EQ(sim.GetAsyncKeyState(kVkLButton), 0);
}

// --- Clock, timers and the queue --------------------------------------------------------

TEST_F(Sim, SleepAdvancesTheTickCountWhichWraps) {
  EXPECT_EQ(sim.GetTickCount(), 0u);
  sim.Sleep(250);
  EXPECT_EQ(sim.GetTickCount(), 250u);
  // The tick count is 32 bits: 0xFFFFFFF0 plus 0x20 wraps to 0x10. Now() counts only the virtual
  // time slept, 250 + 32, and ignores SetTickCount.
  sim.SetTickCount(0xFFFFFFF0u);
  sim.Sleep(0x20);
  EXPECT_EQ(sim.GetTickCount(), 0x10u);
  EXPECT_EQ(sim.Now(), 250u + 0x20u);
}

// Each dispatched message becomes (window, timer id for WM_TIMER, else the message number) with
// its time stamp; Pump dispatches until the queue is empty and returns how many it handled.
struct Queue : Sim {
  std::vector<std::pair<WindowId, std::uintptr_t>> seen;  // (window, timer id or message)
  std::vector<std::uint32_t> ticks;

  MessageHandler Handler() {
    return [this](const Message& m) {
      seen.emplace_back(m.window, m.message == kWmTimer ? m.wParam : m.message);
      ticks.push_back(m.time);
    };
  }
  int Pump() {
    int n = 0;
    Message m;
    while (sim.PeekWindowMessage(m, kPmRemove)) {
      sim.DispatchWindowMessage(m);
      ++n;
    }
    return n;
  }
};

TEST_F(Queue, PeriodicTimersFallDueInVirtualTime) {
  const WindowId w = Make("W", {0, 0, 10, 10});
  sim.SetMessageHandler(w, Handler());
  ASSERT_TRUE(sim.SetTimer(w, 104, 500));
  // 499 ms is one short of the period; the next millisecond gives exactly one message, and a
  // second Pump finds none.
  sim.Sleep(499);
  EXPECT_EQ(Pump(), 0);
  sim.Sleep(1);
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(Pump(), 0);
  // Expiries that pass while the message waits make one message, and the schedule holds.
  sim.Sleep(1250);  // now 1750: expired at 1000 and 1500
  EXPECT_EQ(Pump(), 1);
  // The next expiry stays at 2000, on the first schedule, not 500 after the delivery at 1750; the
  // stamps read 500, 1750 and 2000.
  sim.Sleep(249);
  EXPECT_EQ(Pump(), 0);
  sim.Sleep(1);  // 2000
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{500, 1750, 2000}));

  // A second kill finds no timer, and no message comes however long the clock runs.
  ASSERT_TRUE(sim.KillTimer(w, 104));
  EXPECT_FALSE(sim.KillTimer(w, 104));
  sim.Sleep(5000);
  EXPECT_EQ(Pump(), 0);
}

TEST_F(Queue, ArmingAgainRestartsAndShortPeriodsAreRaised) {
  const WindowId w = Make("W", {0, 0, 10, 10});
  sim.SetMessageHandler(w, Handler());
  sim.SetTimer(w, 1, 100);
  sim.Sleep(150);
  sim.SetTimer(w, 1, 100);  // restarts: the expiry at 100 is forgotten
  EXPECT_EQ(Pump(), 0);
  // Restarted at 150, the next expiry is 250.
  sim.Sleep(100);
  EXPECT_EQ(Pump(), 1);

  // A period of 0 is raised to kUserTimerMinimum; an unknown window cannot be armed.
  sim.SetTimer(w, 2, 0);
  std::uint32_t period = 0;
  ASSERT_TRUE(sim.TimerPeriod(w, 2, period));
  EXPECT_EQ(period, kUserTimerMinimum);
  EXPECT_FALSE(sim.SetTimer(0x7777, 1, 100));
}

TEST_F(Queue, PostedMessagesComeBeforeTimersWhichComeInExpiryOrder) {
  const WindowId a = Make("A", {0, 0, 10, 10});
  const WindowId b = Make("B", {0, 0, 10, 10});
  sim.SetMessageHandler(a, Handler());
  sim.SetMessageHandler(b, Handler());
  // Timer 7 falls due at 300, timers 8 and 9 at 200; after 300 ms all three are due when the two
  // messages are posted.
  sim.SetTimer(a, 7, 300);
  sim.SetTimer(b, 8, 200);
  sim.SetTimer(a, 9, 200);
  sim.Sleep(300);
  sim.PostWindowMessage(b, kWmUser + 1, 0, 0);
  sim.PostWindowMessage(a, kWmUser + 2, 0, 0);

  Message peeked;
  // Peeking without removal returns the first posted message and leaves it queued, so Pump still
  // handles all five.
  ASSERT_TRUE(sim.PeekWindowMessage(peeked, kPmNoRemove));
  EXPECT_EQ(peeked.message, kWmUser + 1);
  EXPECT_EQ(Pump(), 5);
  // Posted messages come first in posting order, then timers by expiry; of the two due at 200, B's
  // 8, set first, comes before A's 9.
  const std::vector<std::pair<WindowId, std::uintptr_t>> expected = {
      {b, kWmUser + 1}, {a, kWmUser + 2}, {b, 8}, {a, 9}, {a, 7}};
  EXPECT_EQ(seen, expected);
}

TEST_F(Queue, ThreadMessagesAndUnknownWindows) {
  // kNoWindow posts a thread message and succeeds; an unknown window is refused.
  EXPECT_TRUE(sim.PostWindowMessage(kNoWindow, kWmUser, 0, 0));
  EXPECT_FALSE(sim.PostWindowMessage(0x7777, kWmUser, 0, 0));
  Message m;
  ASSERT_TRUE(sim.PeekWindowMessage(m, kPmRemove));
  EXPECT_EQ(m.window, kNoWindow);
  EXPECT_FALSE(sim.DispatchWindowMessage(m));  // nobody to run it
  EXPECT_FALSE(sim.PeekWindowMessage(m, kPmRemove));
}

TEST_F(Queue, HandlerMayReplaceItselfAndRearmWhileRunning) {
  const WindowId w = Make("W", {0, 0, 10, 10});
  int first = 0;
  int second = 0;
  // Run at 50, the first handler kills its timer, replaces itself and rearms the same id for 50
  // ms; the expiry at 100 reaches only the new handler, so each counts one.
  sim.SetMessageHandler(w, [&](const Message& m) {
    ++first;
    sim.KillTimer(w, m.wParam);
    sim.SetMessageHandler(w, [&](const Message&) { ++second; });
    sim.SetTimer(w, m.wParam, 50);
  });
  sim.SetTimer(w, 1, 50);
  sim.Sleep(50);
  Pump();
  sim.Sleep(50);
  Pump();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// --- The shell windows ------------------------------------------------------------------

TEST_F(Sim, ShellWindowsSitBehindAndOnTopWithoutTakingTheForeground) {
  const WindowId app = Make("App", {100, 100, 600, 600});
  // The tray lists first, in front, and Progman last, behind, while the application keeps its
  // place between them and the foreground.
  sim.AddShellWindows();
  const Ids order = sim.TopLevelWindows();
  ASSERT_EQ(order.size(), 3u);
  std::string name;
  sim.ClassName(order.front(), name);
  EXPECT_EQ(name, "Shell_TrayWnd");
  sim.ClassName(order.back(), name);
  EXPECT_EQ(name, "Progman");
  EXPECT_EQ(order[1], app);
  EXPECT_EQ(sim.GetForegroundWindow(), app);
  // The bare desktop is the icon view, a grandchild of Progman.
  sim.ClassName(sim.WindowFromPoint({1000, 50}), name);
  EXPECT_EQ(name, "SysListView32");
}

}  // namespace
}  // namespace qm
