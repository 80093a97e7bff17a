// Tests of the Windows backend against the real window manager, GDI and input queue: real
// windows of this process stand in for other programs' windows.
#include "platform/win32/win32_platform.h"

#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

using Ids = std::vector<WindowId>;

// The window class every test window uses; SetUpTestSuite registers it once for the suite.
constexpr char kClass[] = "QmPlatformTestWindow";
constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::uint32_t kBlue = 0x00FF0000;

// Turns an HWND into the WindowId the backend uses for it, so ids from the backend compare equal
// with the test's own handles.
WindowId Id(HWND window) { return reinterpret_cast<WindowId>(window); }

// What reached a test window's procedure.
struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because the window procedure is a free function with no way to reach the fixture; SetUp
// clears it before each test.
std::vector<Received> gReceived;

// The window's fill colour lives in its user data.
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Paint fills the client area with the colour stored in GWLP_USERDATA; answering WM_ERASEBKGND
  // with 1 reports the background as erased, so only that fill is drawn. Button, key, timer and
  // WM_APP messages are recorded and not passed on to DefWindowProcA.
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      const auto colour = static_cast<COLORREF>(GetWindowLongPtrA(window, GWLP_USERDATA));
      HBRUSH brush = CreateSolidBrush(colour);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_TIMER:
    case WM_APP:
      gReceived.push_back({window, message, wParam, lParam});
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

class Win32PlatformTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
  }

  void SetUp() override { gReceived.clear(); }

  // Windows a test already destroyed are skipped; the final Pump drains whatever is left in the
  // thread's queue so it does not reach the next test.
  void TearDown() override {
    for (HWND window : created_) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    Pump();
  }

  // A window of the test class; a child when parent is given (rect then relative to it).
  HWND Create(const char* title, RECT rect, DWORD style, HWND parent = nullptr,
              COLORREF colour = kRed, DWORD exStyle = 0) {
    // The rect becomes a position and an outer width and height, so GetWindowRect later reports
    // the very rect given for a top-level window.
    HWND window = CreateWindowExA(exStyle, kClass, title, style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window, nullptr);
    // The colour is stored before UpdateWindow sends the first WM_PAINT, so the first paint
    // already uses it.
    SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    if ((style & WS_VISIBLE) != 0) UpdateWindow(window);
    created_.push_back(window);
    return window;
  }

  // A frameless, topmost window filled with one colour: what it shows is known exactly.
  HWND Patch(RECT rect, COLORREF colour) {
    // WS_POPUP has no caption or frame, so the client area is the whole rect, and WS_EX_TOPMOST
    // keeps ordinary windows from covering it; pumping lets it paint before the caller reads the
    // screen.
    HWND window = Create("patch", rect, WS_POPUP | WS_VISIBLE, nullptr, colour, WS_EX_TOPMOST);
    Pump();
    return window;
  }

  // Drains every message queued for this thread; TranslateMessage turns key messages into
  // character messages before dispatch.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // Pumps until done() holds or about two seconds have passed; the display server works
  // beside this process, so what it shows arrives a little later.
  static bool PumpUntil(const std::function<bool()>& done) {
    // Elapsed time is taken by unsigned subtraction, which stays right when GetTickCount wraps;
    // Sleep(5) gives the display server time between checks.
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > 2000) return false;
      Pump();
      Sleep(5);
    }
    return true;
  }

  // Matches window, message and wParam only; lParam is not compared.
  bool ReceivedMessage(HWND window, UINT message, WPARAM wParam) const {
    return std::any_of(gReceived.begin(), gReceived.end(), [&](const Received& r) {
      return r.window == window && r.message == message && r.wParam == wParam;
    });
  }

  // Sends an absolute move to the screen point, in the system's 0..65535 scale rounded so
  // that it maps back to that very pixel.
  void MoveCursor(int x, int y) {
    // Rounding up: on a 1920-wide screen x 250 gives (250 * 65536 + 1919) / 1920 = 8534, and 8534
    // * 1920 / 65536 is about 250.02, which truncates back to 250; plain truncation would give
    // 8533 and land on 249.
    const int w = platform_.GetSystemMetrics(kSmCxScreen);
    const int h = platform_.GetSystemMetrics(kSmCyScreen);
    const InputRecord move = MouseRecord(kMouseEventMove | kMouseEventAbsolute,
                                         (x * 65536 + w - 1) / w, (y * 65536 + h - 1) / h);
    EXPECT_EQ(platform_.SendInput(&move, 1), 1u);
  }

  // One backend per test; created_ lists the windows TearDown destroys.
  Win32Platform platform_;
  std::vector<HWND> created_;
};

// Rows of width * 3 bytes, blue first, rebuilt as 0x00BBGGRR so results compare directly with
// COLORREF values such as kRed.
std::uint32_t PixelAt(const Frame& frame, int x, int y) {
  const std::uint8_t* p = frame.bgr.data() + 3 * (static_cast<std::size_t>(y) * frame.width + x);
  return p[2] | (p[1] << 8) | (p[0] << 16);
}

TEST_F(Win32PlatformTest, WindowsAreListedWithTheirClassTitleRectangleAndParent) {
  HWND top = Create("Top window", {40, 50, 540, 470}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = Create("child", {10, 10, 300, 300}, WS_CHILD | WS_VISIBLE, top);
  HWND grandchild = Create("grandchild", {5, 5, 100, 100}, WS_CHILD | WS_VISIBLE, child);
  HWND sibling = Create("sibling", {310, 10, 400, 100}, WS_CHILD | WS_VISIBLE, top);
  // An owned popup is a top-level window: its owner is not its parent.
  HWND popup = Create("popup", {60, 60, 160, 160}, WS_POPUP | WS_VISIBLE, top);

  const Ids tops = platform_.TopLevelWindows();
  EXPECT_NE(std::find(tops.begin(), tops.end(), Id(top)), tops.end());
  EXPECT_NE(std::find(tops.begin(), tops.end(), Id(popup)), tops.end());
  EXPECT_EQ(std::find(tops.begin(), tops.end(), Id(child)), tops.end());

  // Every descendant once, each child followed by its own descendants.
  Ids below = platform_.DescendantWindows(Id(top));
  // Three descendants: child, grandchild and sibling; the owned popup is not among them. Only the
  // place of grandchild right after child is fixed, not where sibling falls.
  ASSERT_EQ(below.size(), 3u);
  const auto childAt = std::find(below.begin(), below.end(), Id(child));
  ASSERT_NE(childAt, below.end());
  ASSERT_NE(childAt + 1, below.end());
  EXPECT_EQ(*(childAt + 1), Id(grandchild));
  EXPECT_NE(std::find(below.begin(), below.end(), Id(sibling)), below.end());
  EXPECT_EQ(platform_.DescendantWindows(Id(grandchild)), Ids{});

  std::string text;
  ASSERT_TRUE(platform_.ClassName(Id(grandchild), text));
  EXPECT_EQ(text, kClass);
  ASSERT_TRUE(platform_.WindowTitle(Id(top), text));
  EXPECT_EQ(text, "Top window");
  WinRect rect;
  ASSERT_TRUE(platform_.GetWindowRect(Id(top), rect));
  EXPECT_EQ(rect, (WinRect{40, 50, 540, 470}));
  WinRect childRect;
  ASSERT_TRUE(platform_.GetWindowRect(Id(grandchild), childRect));
  // The grandchild was made 100 - 5 = 95 wide.
  EXPECT_EQ(childRect.Width(), 95);

  const struct {
    HWND window;
    WindowId parent;
  } parents[] = {{grandchild, Id(child)}, {child, Id(top)}, {top, kNoWindow}, {popup, kNoWindow}};
  // GetParent gives the real parent for children and kNoWindow for top-level windows, the owned
  // popup included.
  for (const auto& c : parents) EXPECT_EQ(platform_.GetParent(Id(c.window)), c.parent);
  EXPECT_TRUE(platform_.IsWindow(platform_.DesktopWindow()));
}

TEST_F(Win32PlatformTest, GoneWindowsAnswerFalseAndLeaveOutputsAlone) {
  // The destroyed window and kNoWindow must both fail every query without writing to the output
  // arguments.
  HWND window = Create("soon gone", {40, 50, 540, 470}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  DestroyWindow(window);
  for (const WindowId gone : {Id(window), kNoWindow}) {
    std::string text = "untouched";
    WinRect rect{1, 2, 3, 4};
    EXPECT_FALSE(platform_.IsWindow(gone));
    EXPECT_FALSE(platform_.IsWindowVisible(gone));
    EXPECT_FALSE(platform_.ClassName(gone, text));
    EXPECT_FALSE(platform_.WindowTitle(gone, text));
    EXPECT_FALSE(platform_.GetWindowRect(gone, rect));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(rect, (WinRect{1, 2, 3, 4}));
    EXPECT_EQ(platform_.DescendantWindows(gone), Ids{});
    EXPECT_EQ(platform_.GetParent(gone), kNoWindow);
    EXPECT_FALSE(platform_.MoveWindow(gone, 0, 0, 10, 10, true));
    EXPECT_FALSE(platform_.SetWindowPos(gone, kHwndTop, 0, 0, 10, 10, 0));
    EXPECT_FALSE(platform_.SetForegroundWindow(gone));
    EXPECT_FALSE(platform_.SetTimer(gone, 1, 10));
    EXPECT_FALSE(platform_.KillTimer(gone, 1));
  }
  // These two stay outside the loop: posting to kNoWindow is a thread message and succeeds, as the
  // posted-message test shows.
  EXPECT_FALSE(platform_.SetMessageHandler(Id(window), [](const Message&) {}));
  EXPECT_FALSE(platform_.PostWindowMessage(Id(window), WM_APP, 0, 0));
}

TEST_F(Win32PlatformTest, ShowingMinimisingMovingAndResizing) {
  HWND window = Create("geometry", {40, 50, 540, 470}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const WindowId id = Id(window);
  EXPECT_TRUE(platform_.IsWindowVisible(id));
  // ShowWindow answers whether the window was visible before the call.
  EXPECT_TRUE(platform_.ShowWindow(id, kSwHide));  // it was visible
  EXPECT_FALSE(platform_.IsWindowVisible(id));
  EXPECT_FALSE(platform_.ShowWindow(id, kSwShowNormal));  // it was hidden
  EXPECT_TRUE(platform_.IsWindowVisible(id));

  platform_.ShowWindow(id, kSwMinimize);
  EXPECT_TRUE(platform_.IsIconic(id));
  EXPECT_TRUE(platform_.IsWindowVisible(id));  // minimised still counts as shown
  platform_.ShowWindow(id, kSwRestore);
  EXPECT_FALSE(platform_.IsIconic(id));

  WinRect rect;
  // MoveWindow takes width and height: (100, 120) plus 600 by 450 ends at (700, 570).
  ASSERT_TRUE(platform_.MoveWindow(id, 100, 120, 600, 450, true));
  ASSERT_TRUE(platform_.GetWindowRect(id, rect));
  EXPECT_EQ(rect, (WinRect{100, 120, 700, 570}));
  // A resize that keeps the position, as the page-area adjustment does it.
  ASSERT_TRUE(platform_.SetWindowPos(id, kNoWindow, 0, 0, 859, 689,
                                     kSwpNoMove | kSwpNoZOrder | kSwpNoOwnerZOrder));
  ASSERT_TRUE(platform_.GetWindowRect(id, rect));
  // With kSwpNoMove the position stays at (100, 120), and 859 by 689 gives (959, 809).
  EXPECT_EQ(rect, (WinRect{100, 120, 959, 809}));
}

TEST_F(Win32PlatformTest, AChildIsPlacedRelativeToItsParentsRectangle) {
  // The caption and frame lie between the parent's rectangle and its client area; positions
  // of the interface count from the rectangle, whatever the frame.
  HWND parent = Create("framed", {100, 80, 700, 580}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = Create("child", {0, 0, 50, 50}, WS_CHILD | WS_VISIBLE, parent);
  WinRect parentRect;
  ASSERT_TRUE(platform_.GetWindowRect(Id(parent), parentRect));
  WinRect rect;
  // Child coordinates count from the parent's window rect, caption and frame included: (10, 40)
  // with 120 by 90 ends 130 right and 130 down of the parent's corner.
  ASSERT_TRUE(platform_.MoveWindow(Id(child), 10, 40, 120, 90, true));
  ASSERT_TRUE(platform_.GetWindowRect(Id(child), rect));
  EXPECT_EQ(rect, (WinRect{parentRect.left + 10, parentRect.top + 40, parentRect.left + 130,
                           parentRect.top + 130}));
  // kSwpNoSize moves the child to (30, 60) and keeps 120 by 90.
  ASSERT_TRUE(platform_.SetWindowPos(Id(child), kNoWindow, 30, 60, 0, 0,
                                     kSwpNoSize | kSwpNoZOrder));
  ASSERT_TRUE(platform_.GetWindowRect(Id(child), rect));
  EXPECT_EQ(rect, (WinRect{parentRect.left + 30, parentRect.top + 60, parentRect.left + 150,
                           parentRect.top + 150}));
  // A resize that keeps the position keeps it.
  ASSERT_TRUE(platform_.SetWindowPos(Id(child), kNoWindow, 0, 0, 20, 20,
                                     kSwpNoMove | kSwpNoZOrder));
  ASSERT_TRUE(platform_.GetWindowRect(Id(child), rect));
  EXPECT_EQ(rect, (WinRect{parentRect.left + 30, parentRect.top + 60, parentRect.left + 50,
                           parentRect.top + 80}));
}

TEST_F(Win32PlatformTest, ForegroundAndTheWindowUnderAPoint) {
  HWND back = Create("back", {40, 50, 540, 470}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND front = Create("front", {300, 300, 800, 700}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = Create("page", {20, 40, 200, 200}, WS_CHILD | WS_VISIBLE, back);
  // Asking for a child brings its top-level window forward.
  ASSERT_TRUE(platform_.SetForegroundWindow(Id(child)));
  EXPECT_TRUE(PumpUntil([&] { return platform_.GetForegroundWindow() == Id(back); }));
  WinRect rect;
  ASSERT_TRUE(platform_.GetWindowRect(Id(child), rect));
  // Five pixels inside the child's rect hit the child rather than its parent.
  EXPECT_EQ(platform_.WindowFromPoint({rect.left + 5, rect.top + 5}), Id(child));
  ASSERT_TRUE(platform_.SetForegroundWindow(Id(front)));
  EXPECT_TRUE(PumpUntil([&] { return platform_.GetForegroundWindow() == Id(front); }));
  std::string title;
  // The title is fetched only for the failure message below.
  platform_.WindowTitle(platform_.WindowFromPoint({310, 310}), title);
  EXPECT_EQ(platform_.WindowFromPoint({310, 310}), Id(front)) << title;
  // Far off every screen no window lies: the desktop answers.
  EXPECT_EQ(platform_.WindowFromPoint({-30000, -30000}), platform_.DesktopWindow());
}

TEST_F(Win32PlatformTest, CaptureReadsWhatTheScreenShows) {
  // The two patches meet at x 160; the capture from (150, 110), 20 by 10, reads columns 0 to 9
  // from the red one and 10 to 19 from the blue one.
  Patch({100, 100, 160, 140}, kRed);
  Patch({160, 100, 220, 140}, kBlue);
  Frame frame;
  const auto shown = [&] {
    return platform_.CaptureScreen(150, 110, 20, 10, frame) && PixelAt(frame, 0, 0) == kRed &&
           PixelAt(frame, 19, 9) == kBlue;
  };
  // What the screen shows lags behind painting, so the capture is retried until both corners show
  // their colours.
  ASSERT_TRUE(PumpUntil(shown));
  ASSERT_EQ(frame.width, 20);
  ASSERT_EQ(frame.height, 10);
  ASSERT_EQ(frame.bgr.size(), 3u * 20 * 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      EXPECT_EQ(PixelAt(frame, x, y), x < 10 ? kRed : kBlue) << x << "," << y;
    }
  }
  // A rectangle that leaves the screen reads black outside it.
  Patch({0, 0, 30, 30}, kRed);
  const auto straddling = [&] {
    return platform_.CaptureScreen(-10, -10, 20, 20, frame) && PixelAt(frame, 15, 15) == kRed;
  };
  // The capture from (-10, -10) maps frame (10, 10) to screen (0, 0): columns and rows below 10
  // lie off the screen and read 0, and (15, 15) is screen (5, 5), inside the red patch.
  ASSERT_TRUE(PumpUntil(straddling));
  EXPECT_EQ(PixelAt(frame, 0, 0), 0u);
  EXPECT_EQ(PixelAt(frame, 9, 15), 0u);
  EXPECT_EQ(PixelAt(frame, 10, 10), kRed);

  // The capture keeps its section for the next one of the same size: a wholly visible capture
  // fills it with red, and a straddling one after it must still read black off the screen.
  ASSERT_TRUE(platform_.CaptureScreen(0, 0, 20, 20, frame));
  EXPECT_EQ(PixelAt(frame, 0, 0), kRed);
  ASSERT_TRUE(platform_.CaptureScreen(-10, -10, 20, 20, frame));
  EXPECT_EQ(PixelAt(frame, 0, 0), 0u);
  EXPECT_EQ(PixelAt(frame, 10, 10), kRed);
  // Sizes change back and forth.
  ASSERT_TRUE(platform_.CaptureScreen(150, 110, 20, 10, frame));
  EXPECT_EQ(PixelAt(frame, 19, 9), kBlue);
  // A smaller size after a larger one must give a buffer of exactly 3 * 3 * 2 bytes.
  ASSERT_TRUE(platform_.CaptureScreen(5, 5, 3, 2, frame));
  EXPECT_EQ(frame.bgr.size(), 3u * 3 * 2);
  EXPECT_EQ(PixelAt(frame, 2, 1), kRed);
}

TEST_F(Win32PlatformTest, CaptureRefusesEmptyAndHugeRectangles) {
  Frame frame;
  frame.width = 7;
  // Zero, negative and oversized dimensions are refused, and a refused capture leaves the frame
  // untouched, shown by its width staying 7.
  const int sizes[][2] = {{0, 10}, {10, 0}, {-1, 10}, {20000, 10}, {16000, 16000}};
  for (const auto& size : sizes) {
    EXPECT_FALSE(platform_.CaptureScreen(0, 0, size[0], size[1], frame));
    EXPECT_EQ(frame.width, 7);
  }
}

TEST_F(Win32PlatformTest, InjectedInputMovesTheCursorAndReachesWindows) {
  // The patch is at (200, 200), so the cursor at (250, 230) is client point (50, 30) in it.
  HWND target = Patch({200, 200, 400, 300}, kRed);
  SetForegroundWindow(target);
  PumpUntil([&] { return GetForegroundWindow() == target; });
  MoveCursor(250, 230);
  WinPoint cursor;
  ASSERT_TRUE(PumpUntil([&] {
    return platform_.GetCursorPos(cursor) && cursor == WinPoint{250, 230};
  })) << cursor.x << "," << cursor.y;

  // The physical button as GetAsyncKeyState sees it while the press is held.
  const bool swapped = platform_.GetSystemMetrics(kSmSwapButton) != 0;
  const InputRecord down = MouseRecord(swapped ? kMouseEventRightDown : kMouseEventLeftDown);
  const InputRecord up = MouseRecord(swapped ? kMouseEventRightUp : kMouseEventLeftUp);
  const int physical = swapped ? kVkRButton : kVkLButton;
  ASSERT_EQ(platform_.SendInput(&down, 1), 1u);
  EXPECT_TRUE(PumpUntil([&] { return (platform_.GetAsyncKeyState(physical) & 0x8000) != 0; }));
  ASSERT_EQ(platform_.SendInput(&up, 1), 1u);
  EXPECT_TRUE(PumpUntil([&] { return (platform_.GetAsyncKeyState(physical) & 0x8000) == 0; }));
  // MK_LBUTTON is set in wParam while the press is held and clear on release.
  ASSERT_TRUE(PumpUntil([&] {
    return ReceivedMessage(target, WM_LBUTTONDOWN, MK_LBUTTON) &&
           ReceivedMessage(target, WM_LBUTTONUP, 0);
  }));
  for (const Received& r : gReceived) {
    if (r.message == WM_LBUTTONDOWN) {  // client point of the press
      // The client point sits in lParam as two signed 16-bit halves, hence the casts to short.
      EXPECT_EQ(static_cast<short>(LOWORD(r.lParam)), 50);
      EXPECT_EQ(static_cast<short>(HIWORD(r.lParam)), 30);
    }
  }

  // Ctrl+0 as four records goes to the foreground window.
  const InputRecord keys[] = {KeyRecord(kVkControl), KeyRecord(kVk0),
                              KeyRecord(kVk0, kKeyEventKeyUp),
                              KeyRecord(kVkControl, kKeyEventKeyUp)};
  // Control is released too, so the real keyboard state is not left with Ctrl held after the test.
  EXPECT_EQ(platform_.SendInput(keys, 4), 4u);
  EXPECT_TRUE(PumpUntil([&] {
    return ReceivedMessage(target, WM_KEYDOWN, kVkControl) &&
           ReceivedMessage(target, WM_KEYDOWN, kVk0) && ReceivedMessage(target, WM_KEYUP, kVk0);
  }));
  // An empty batch sends nothing, and key codes below 0 or from kVkKeyCount up read as not
  // pressed.
  EXPECT_EQ(platform_.SendInput(nullptr, 0), 0u);
  EXPECT_EQ(platform_.GetAsyncKeyState(-1), 0);
  EXPECT_EQ(platform_.GetAsyncKeyState(kVkKeyCount), 0);
}

TEST_F(Win32PlatformTest, PostedMessagesGoToTheHandlerOrTheWindowProcedure) {
  HWND handled = Create("handled", {40, 50, 540, 470}, WS_OVERLAPPEDWINDOW);
  HWND plain = Create("plain", {40, 50, 540, 470}, WS_OVERLAPPEDWINDOW);
  std::vector<Message> heard;
  ASSERT_TRUE(platform_.SetMessageHandler(Id(handled),
                                          [&](const Message& m) { heard.push_back(m); }));
  // The handled window has a handler, plain has none, and the kNoWindow post is a thread message;
  // the windows stay hidden since their style lacks WS_VISIBLE.
  ASSERT_TRUE(platform_.PostWindowMessage(Id(handled), WM_APP, 11, 22));
  ASSERT_TRUE(platform_.PostWindowMessage(Id(plain), WM_APP, 33, 44));
  ASSERT_TRUE(platform_.PostWindowMessage(kNoWindow, WM_APP, 55, 66));

  Message peeked;
  ASSERT_TRUE(platform_.PeekWindowMessage(peeked, kPmNoRemove));
  Message m;
  std::vector<Message> seen;
  while (platform_.PeekWindowMessage(m, kPmRemove)) {
    seen.push_back(m);
    const bool ran = platform_.DispatchWindowMessage(m);
    if (m.window == kNoWindow) {
      EXPECT_FALSE(ran);  // a thread message has no procedure
    }
  }
  // The peeked message came out first again when removed.
  EXPECT_EQ(seen.front().wParam, peeked.wParam);  // peeking left it in the queue
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].wParam, 11u);
  EXPECT_EQ(heard[0].lParam, 22);
  EXPECT_TRUE(ReceivedMessage(plain, WM_APP, 33));
  // The handler took the message instead of the window procedure.
  EXPECT_FALSE(ReceivedMessage(handled, WM_APP, 11));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Message& s) {
    return s.window == kNoWindow && s.message == WM_APP && s.wParam == 55 && s.lParam == 66;
  }));

  // With the handler removed the window procedure hears the window's messages again.
  ASSERT_TRUE(platform_.SetMessageHandler(Id(handled), nullptr));
  ASSERT_TRUE(platform_.PostWindowMessage(Id(handled), WM_APP, 77, 0));
  while (platform_.PeekWindowMessage(m, kPmRemove)) platform_.DispatchWindowMessage(m);
  EXPECT_TRUE(ReceivedMessage(handled, WM_APP, 77));
}

TEST_F(Win32PlatformTest, TimersFireUntilKilled) {
  HWND window = Create("timers", {40, 50, 540, 470}, WS_OVERLAPPEDWINDOW);
  // A 10 ms period fires quickly; fired drains through the backend so WM_TIMER reaches the window
  // procedure.
  ASSERT_TRUE(platform_.SetTimer(Id(window), 105, 10));
  const auto fired = [&] {
    Message m;
    while (platform_.PeekWindowMessage(m, kPmRemove)) platform_.DispatchWindowMessage(m);
    return ReceivedMessage(window, WM_TIMER, 105);
  };
  ASSERT_TRUE(PumpUntil(fired));
  EXPECT_TRUE(platform_.KillTimer(Id(window), 105));
  EXPECT_FALSE(platform_.KillTimer(Id(window), 105));
  // Messages queued before the kill are drained and the record cleared, so only a timer still
  // running could record WM_TIMER during the 60 ms that follow, six periods.
  Pump();
  gReceived.clear();
  platform_.Sleep(60);
  Pump();
  EXPECT_FALSE(ReceivedMessage(window, WM_TIMER, 105));
}

TEST_F(Win32PlatformTest, ClockAndScreenMetrics) {
  const std::uint32_t before = platform_.GetTickCount();
  platform_.Sleep(50);
  // The tick has a granularity of up to about 16 ms.
  EXPECT_GE(platform_.GetTickCount() - before, 30u);
  EXPECT_GT(platform_.GetSystemMetrics(kSmCxScreen), 0);
  EXPECT_GT(platform_.GetSystemMetrics(kSmCyScreen), 0);
  // The swap metric is a flag: 0 or 1.
  const int swap = platform_.GetSystemMetrics(kSmSwapButton);
  EXPECT_TRUE(swap == 0 || swap == 1);
}

TEST(Win32ShellServices, MissingFilesAreFailuresNotSuccesses) {
  // A path that does not exist; both shell helpers must report failure for it.
  const std::string missing = "Z:\\no\\such\\folder\\quillmere-missing.wav";
  EXPECT_FALSE(Win32PlayWaveFile(missing));
  EXPECT_FALSE(Win32ShellOpen("open", missing, kSwShowNormal));
}

}  // namespace
}  // namespace qm
