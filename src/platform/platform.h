// The desktop interface that stands in for the operating system: windows, pixels, input,
// clock, messages and timers. Backends: sim/ (always built), win32/ (Windows) and x11/ (Linux
// with an X server).
//
// The operations mirror the operating system's own closely enough that code written on them
// reads like the behaviour it implements. Numeric constants keep the operating system's
// values so records and messages mean the same on every backend; they carry kName names so
// that this header never clashes with the system headers a backend includes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qm {

// Opaque window identity; 0 means "no window".
using WindowId = std::uintptr_t;
constexpr WindowId kNoWindow = 0;

// A rectangle of the operating system: right and bottom are exclusive (one past the last
// pixel), unlike the inclusive imaging rectangles.
struct WinRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  friend bool operator==(const WinRect&, const WinRect&) = default;
};

// A point of the operating system: screen or window coordinates, as the operation says.
struct WinPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const WinPoint&, const WinPoint&) = default;
};

// Pixels as the platform hands them out: top-down rows, three bytes per pixel in the order
// blue, green, red, no row padding (stride = 3 * width).
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgr;
};

// The largest capture a backend takes: bigger requests are refused before any memory is used.
constexpr int kMaxCaptureSide = 16384;
constexpr std::size_t kMaxCaptureBytes = std::size_t{256} << 20;
// True when a width x height capture is within those limits.
bool CaptureSizeAllowed(int width, int height);

// Memory a capture writes into in place (the caller's picture): width x height pixels, three
// bytes each in the order blue, green, red; top-down row y starts at top + y * stride. A
// negative stride addresses a picture stored bottom-up.
struct FrameTarget {
  std::uint8_t* top = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;

  std::uint8_t* Row(int y) const { return top + static_cast<std::ptrdiff_t>(y) * stride; }
};

// Virtual-key codes. The mouse buttons are keys too: GetAsyncKeyState reports the physical
// button of that name, whatever the button swap says.
constexpr int kVkLButton = 0x01;
constexpr int kVkRButton = 0x02;
constexpr int kVkMButton = 0x04;
constexpr int kVkBack = 0x08;
constexpr int kVkTab = 0x09;
constexpr int kVkReturn = 0x0D;
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;  // Alt
constexpr int kVkEscape = 0x1B;
constexpr int kVkSpace = 0x20;
constexpr int kVk0 = 0x30;  // the digit keys are their ASCII codes, '0' to '9'
constexpr int kVkA = 0x41;  // the letter keys are their upper-case ASCII codes
constexpr int kVkKeyCount = 256;

// Injected input records, laid out as SendInput takes them.
constexpr std::uint32_t kInputMouse = 0;
constexpr std::uint32_t kInputKeyboard = 1;

// Mouse record flags (MOUSEEVENTF_*). A button flag names a physical button.
constexpr std::uint32_t kMouseEventMove = 0x0001;
constexpr std::uint32_t kMouseEventLeftDown = 0x0002;
constexpr std::uint32_t kMouseEventLeftUp = 0x0004;
constexpr std::uint32_t kMouseEventRightDown = 0x0008;
constexpr std::uint32_t kMouseEventRightUp = 0x0010;
constexpr std::uint32_t kMouseEventMiddleDown = 0x0020;
constexpr std::uint32_t kMouseEventMiddleUp = 0x0040;
// With kMouseEventMove: dx, dy are 0..65535 across the primary screen instead of a relative
// motion in pixels.
constexpr std::uint32_t kMouseEventAbsolute = 0x8000;
constexpr std::int32_t kAbsoluteCoordinateMax = 65535;

// Keyboard record flags (KEYEVENTF_*); without kKeyEventKeyUp the record is a key press.
constexpr std::uint32_t kKeyEventExtendedKey = 0x0001;
constexpr std::uint32_t kKeyEventKeyUp = 0x0002;

struct MouseInput {
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  std::uint32_t mouseData = 0;
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uintptr_t extraInfo = 0;
  friend bool operator==(const MouseInput&, const MouseInput&) = default;
};

struct KeyboardInput {
  std::uint16_t vk = 0;
  std::uint16_t scan = 0;
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uintptr_t extraInfo = 0;
  friend bool operator==(const KeyboardInput&, const KeyboardInput&) = default;
};

// One injected event: type says which of the two parts is meant; the other is ignored.
struct InputRecord {
  std::uint32_t type = kInputMouse;
  MouseInput mouse;
  KeyboardInput keyboard;
  friend bool operator==(const InputRecord&, const InputRecord&) = default;
};

// A mouse record with the given flags and coordinates; time and extra information 0.
inline InputRecord MouseRecord(std::uint32_t flags, std::int32_t dx = 0, std::int32_t dy = 0) {
  InputRecord record;
  record.type = kInputMouse;
  record.mouse.dx = dx;
  record.mouse.dy = dy;
  record.mouse.flags = flags;
  return record;
}

// A keyboard record for virtual key vk; flags 0 presses it, kKeyEventKeyUp releases it.
inline InputRecord KeyRecord(int vk, std::uint32_t flags = 0) {
  InputRecord record;
  record.type = kInputKeyboard;
  record.keyboard.vk = static_cast<std::uint16_t>(vk);
  record.keyboard.flags = flags;
  return record;
}

// GetSystemMetrics indices.
constexpr int kSmCxScreen = 0;     // width of the primary screen in pixels
constexpr int kSmCyScreen = 1;     // height of the primary screen in pixels
constexpr int kSmSwapButton = 23;  // non-zero while the mouse buttons are swapped

// ShowWindow commands.
constexpr int kSwHide = 0;
constexpr int kSwShowNormal = 1;
constexpr int kSwShowMinimized = 2;
constexpr int kSwShowNoActivate = 4;
constexpr int kSwShow = 5;
constexpr int kSwMinimize = 6;
constexpr int kSwRestore = 9;

// SetWindowPos: the special insert-after values and the flags.
constexpr WindowId kHwndTop = 0;
constexpr WindowId kHwndBottom = 1;
constexpr WindowId kHwndTopmost = static_cast<WindowId>(-1);
constexpr WindowId kHwndNoTopmost = static_cast<WindowId>(-2);
constexpr std::uint32_t kSwpNoSize = 0x0001;
constexpr std::uint32_t kSwpNoMove = 0x0002;
constexpr std::uint32_t kSwpNoZOrder = 0x0004;
constexpr std::uint32_t kSwpNoActivate = 0x0010;
constexpr std::uint32_t kSwpShowWindow = 0x0040;
constexpr std::uint32_t kSwpHideWindow = 0x0080;
constexpr std::uint32_t kSwpNoOwnerZOrder = 0x0200;

// Window messages this program posts or receives through the queue.
constexpr std::uint32_t kWmNull = 0x0000;
constexpr std::uint32_t kWmClose = 0x0010;
constexpr std::uint32_t kWmTimer = 0x0113;  // wParam: the timer id
constexpr std::uint32_t kWmUser = 0x0400;   // first message number free for a window class
constexpr std::uint32_t kWmApp = 0x8000;    // first message number free for the application

// PeekWindowMessage flags.
constexpr std::uint32_t kPmNoRemove = 0x0000;
constexpr std::uint32_t kPmRemove = 0x0001;

// Timer periods outside these bounds are brought inside them, as the operating system does.
constexpr std::uint32_t kUserTimerMinimum = 0x0000000A;
constexpr std::uint32_t kUserTimerMaximum = 0x7FFFFFFF;

// A message of the thread's queue.
struct Message {
  WindowId window = kNoWindow;  // none for a message posted to the thread itself
  std::uint32_t message = kWmNull;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::uint32_t time = 0;  // tick count when posted; for a timer, when retrieved
};

// Receives the messages dispatched to one window.
using MessageHandler = std::function<void(const Message& message)>;

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Windows -----------------------------------------------------------------------------

  // The desktop window: the whole screen, parent of every top-level window.
  virtual WindowId DesktopWindow() = 0;
  // Every top-level window, front to back in Z order (what EnumWindows delivers). The list is
  // taken at the call: windows that come or go later do not change it.
  virtual std::vector<WindowId> TopLevelWindows() = 0;
  // Every descendant of parent, each child followed by its own descendants, children front to
  // back (what EnumChildWindows delivers). Empty for an unknown window.
  virtual std::vector<WindowId> DescendantWindows(WindowId parent) = 0;
  // Class name and title; false (out untouched) for an unknown window.
  virtual bool ClassName(WindowId window, std::string& out) = 0;
  virtual bool WindowTitle(WindowId window, std::string& out) = 0;
  // The window's rectangle in screen coordinates; false for an unknown window.
  virtual bool GetWindowRect(WindowId window, WinRect& out) = 0;
  virtual bool IsWindow(WindowId window) = 0;
  // True when the window and all its ancestors are shown. A minimised window is still
  // visible in this sense.
  virtual bool IsWindowVisible(WindowId window) = 0;
  // True when the window is minimised.
  virtual bool IsIconic(WindowId window) = 0;
  // The parent of a child window; none for a top-level window or an unknown one.
  virtual WindowId GetParent(WindowId window) = 0;
  virtual WindowId GetForegroundWindow() = 0;
  // Makes the window's top-level window the foreground window and brings it to the front of
  // its band. False for an unknown window.
  virtual bool SetForegroundWindow(WindowId window) = 0;
  // The deepest visible window whose rectangle holds the screen point; the desktop window
  // when no other does.
  virtual WindowId WindowFromPoint(WinPoint point) = 0;
  // Moves and sizes a window. A child's position is relative to its parent's rectangle.
  virtual bool MoveWindow(WindowId window, int x, int y, int width, int height, bool repaint) = 0;
  // Position, size and Z order in one call; insertAfter is a sibling or one of kHwndTop,
  // kHwndBottom, kHwndTopmost, kHwndNoTopmost; flags are kSwp* values.
  virtual bool SetWindowPos(WindowId window, WindowId insertAfter, int x, int y, int width,
                            int height, std::uint32_t flags) = 0;
  // Shows, hides, minimises or restores a window (kSw* commands). True when the window was
  // visible before the call.
  virtual bool ShowWindow(WindowId window, int command) = 0;

  // --- Pixels ------------------------------------------------------------------------------

  // Copies the screen rectangle of target's size at (left, top) (screen coordinates) into
  // target, in place, so a caller that keeps its picture captures without allocating. Pixels
  // that lie outside the screen read as black. False when nothing could be captured (target's
  // pixels are then unspecified).
  virtual bool CaptureScreenInto(int left, int top, const FrameTarget& target) = 0;
  // The same into a new frame sized width x height; out is written only on success.
  bool CaptureScreen(int left, int top, int width, int height, Frame& out);

  // --- Input -------------------------------------------------------------------------------

  // Injects the records in order, as if the user had produced them; returns how many were
  // inserted.
  virtual std::uint32_t SendInput(const InputRecord* records, std::uint32_t count) = 0;
  // The cursor position in screen coordinates.
  virtual bool GetCursorPos(WinPoint& out) = 0;
  // State of a key or physical mouse button now: the most significant bit (0x8000) is set
  // while it is down.
  virtual std::uint16_t GetAsyncKeyState(int vk) = 0;
  // kSmCxScreen, kSmCyScreen, kSmSwapButton; 0 for an index the backend does not know.
  virtual int GetSystemMetrics(int index) = 0;

  // --- Clock -------------------------------------------------------------------------------

  // Milliseconds since start-up; wraps after about 49.7 days.
  virtual std::uint32_t GetTickCount() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;

  // --- The thread's message queue ----------------------------------------------------------

  // Queues a message for a window (or, with none, for the thread). False for an unknown
  // window.
  virtual bool PostWindowMessage(WindowId window, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) = 0;
  // Arms timer id of the window: kWmTimer arrives every elapse milliseconds until the timer
  // is killed. Arming an armed timer restarts it with the new period. False for an unknown
  // window.
  virtual bool SetTimer(WindowId window, std::uintptr_t id, std::uint32_t elapse) = 0;
  // False when the window has no such timer.
  virtual bool KillTimer(WindowId window, std::uintptr_t id) = 0;
  // The next message for any window of the thread: posted messages first, in order, then
  // the timers that are due, one message per timer however long it has been due. With
  // kPmRemove the message leaves the queue. False (out untouched) when nothing is there.
  virtual bool PeekWindowMessage(Message& out, std::uint32_t flags) = 0;
  // Hands the message to its window's handler, key messages first translated into
  // character messages where the backend has them. False when there is no handler to run.
  virtual bool DispatchWindowMessage(const Message& message) = 0;
  // Sets (or, with an empty handler, removes) the handler of a window's messages. False for
  // an unknown window.
  virtual bool SetMessageHandler(WindowId window, MessageHandler handler) = 0;
};

// The backend every caller uses. Must be set before use (see InitPlatform).
Platform& CurrentPlatform();
// Makes platform the current backend; nullptr clears it. The caller keeps ownership.
void SetCurrentPlatform(Platform* platform);
bool HasCurrentPlatform();

// Starts a backend from the table and makes it current, ending one that an earlier call
// started. name nullptr or "" takes the first backend of the table that starts, leaving out
// those that must be asked for by name ("sim"). False, with nothing changed, for an unknown
// name or a backend that does not start.
bool InitPlatform(const char* name);
// Ends the backend InitPlatform started and clears the current backend.
void TerminatePlatform();
// Back to the start: the backend InitPlatform started is ended and none is current.
void ResetPlatformState();
// The names of the backends of the table, in the order InitPlatform tries them.
std::vector<std::string> PlatformBackendNames();

}  // namespace qm
