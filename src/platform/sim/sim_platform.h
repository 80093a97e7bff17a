// The simulated desktop: a deterministic stand-in for the operating system that every test
// and the practice run use.
//
// - A virtual clock: GetTickCount reads it, Sleep advances it, and timers fall due in
//   virtual time. Nothing happens between two calls: time passes only when someone sleeps.
// - Windows live in memory with a Z order, class, title, rectangle, visibility, minimised
//   state, parent and children. A content provider paints each window; a screen capture
//   paints the windows back to front over a fixed desktop colour, each clipped to its
//   ancestors, so the capture shows them as they overlap.
// - Injected input acts at once: an absolute move sets the cursor; a button record goes to
//   the input handler of the deepest visible window under the cursor; a keyboard record goes
//   to the foreground window. Every injected record is logged for tests to read.
// - A simulated user holds or releases buttons, moves the cursor and the windows, brings a
//   window to the front, minimises and closes it.
//
// Z order follows the operating system: a new top-level window goes to the front of its band
// (topmost or not), a new child window behind its siblings. The windows of this desktop are
// other programs' windows, so their input handlers run inside SendInput; only the messages
// and timers of the queue wait for a pump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qm {

// Colours of the simulated screen, as 0x00BBGGRR.
constexpr std::uint32_t kSimDesktopColour = 0x00808000;  // red 0, green 128, blue 128
constexpr std::uint32_t kSimWindowColour = 0x00FFFFFF;   // a window without a provider
constexpr WindowId kSimDesktopWindow = 0x10010;
// Windows are kept at most this wide and tall, so a picture of one always fits in memory.
constexpr int kSimMaxWindowSide = 8192;
// Where and how large a minimised top-level window reports its rectangle, as the operating
// system does: far off the screen, so it covers nothing and nothing lies under it.
constexpr int kSimIconicPosition = -32000;
constexpr int kSimIconicWidth = 160;
constexpr int kSimIconicHeight = 28;

// Paints a window. frame arrives sized to the window and filled with kSimWindowColour.
using ContentProvider = std::function<void(WindowId window, Frame& frame)>;

// Input that reached a window.
struct SimInputEvent {
  // kMouseMove reaches only windows that track mouse moves (SimWindowSpec::trackMouseMoves).
  enum class Kind { kButtonDown, kButtonUp, kKeyDown, kKeyUp, kMouseMove };
  Kind kind = Kind::kButtonDown;
  // For a button: the button as the window sees it, the swap applied (kVkLButton is the
  // primary button). For a key: its virtual-key code.
  int key = 0;
  // The cursor relative to the top-left corner of the window's rectangle.
  WinPoint point;
};
using InputHandler = std::function<void(WindowId window, const SimInputEvent& event)>;

// What CreateSimWindow makes.
struct SimWindowSpec {
  std::string className;
  std::string title;
  // Screen coordinates for a top-level window; relative to the parent's rectangle for a
  // child, which then moves with its parent.
  WinRect rect;
  WindowId parent = kNoWindow;
  ContentProvider provider;
  InputHandler inputHandler;
  bool visible = true;
  bool minimized = false;  // top-level windows only
  bool topmost = false;    // top-level windows only
  bool activate = true;    // a visible, not minimised top-level window becomes the foreground
  bool trackMouseMoves = false;  // the input handler also hears every cursor move over it
};

// One injected record, as the desktop received it.
struct SimInputLogEntry {
  std::uint32_t tick = 0;
  InputRecord record;
  // After the record acted: the window under the cursor for a mouse record, the foreground
  // window for a keyboard record.
  WindowId target = kNoWindow;
  // The cursor in screen coordinates after the record acted.
  WinPoint cursor;
};

struct SimWindow {
  std::string className;
  std::string title;
  WinRect rect;  // as in SimWindowSpec: the restored rectangle while minimised
  WindowId parent = kNoWindow;
  std::vector<WindowId> children;  // front to back
  ContentProvider provider;
  // The shell's plain windows (desktop, taskbar) are one colour: a capture fills their visible
  // part straight away instead of painting a screen-sized picture of them first.
  std::optional<std::uint32_t> solidColour;
  InputHandler inputHandler;
  MessageHandler messageHandler;
  bool visible = true;
  bool minimized = false;
  bool topmost = false;
  bool trackMouseMoves = false;
};

struct SimTimer {
  WindowId window = kNoWindow;
  std::uintptr_t id = 0;
  std::uint32_t elapse = 0;
  std::uint64_t due = 0;     // virtual milliseconds of the next expiry
  bool pending = false;      // expired, its message not yet retrieved
  std::uint64_t firedAt = 0; // first expiry since the last retrieval, orders the messages
  std::uint64_t sequence = 0;
};

// Everything the simulated desktop knows; a fresh value is a fresh desktop.
struct SimState {
  std::uint64_t now = 0;        // virtual milliseconds since the desktop started
  std::uint32_t tickBase = 0;   // GetTickCount reads tickBase + now (modulo 2^32)
  int screenWidth = 1920;
  int screenHeight = 1080;
  bool buttonsSwapped = false;
  WinPoint cursor;
  std::uint8_t keyDown[kVkKeyCount] = {};
  std::map<WindowId, SimWindow> windows;
  std::vector<WindowId> topLevel;  // front to back; the topmost band first
  WindowId foreground = kNoWindow;
  // While set, every mouse event goes to this window wherever the cursor is (mouse capture).
  WindowId capture = kNoWindow;
  WindowId nextWindowId = 0x20000;
  std::deque<Message> posted;
  std::vector<SimTimer> timers;
  std::uint64_t nextTimerSequence = 0;
  std::vector<SimInputLogEntry> inputLog;
  // Each painted window's picture, kept so that painting it again reuses its memory.
  std::map<WindowId, Frame> paintFrames;
};

class SimPlatform : public Platform {
 public:
  SimPlatform() = default;

  // --- The platform interface --------------------------------------------------------------
  WindowId DesktopWindow() override;
  std::vector<WindowId> TopLevelWindows() override;
  std::vector<WindowId> DescendantWindows(WindowId parent) override;
  bool ClassName(WindowId window, std::string& out) override;
  bool WindowTitle(WindowId window, std::string& out) override;
  bool GetWindowRect(WindowId window, WinRect& out) override;
  bool IsWindow(WindowId window) override;
  bool IsWindowVisible(WindowId window) override;
  bool IsIconic(WindowId window) override;
  WindowId GetParent(WindowId window) override;
  WindowId GetForegroundWindow() override;
  bool SetForegroundWindow(WindowId window) override;
  WindowId WindowFromPoint(WinPoint point) override;
  bool MoveWindow(WindowId window, int x, int y, int width, int height, bool repaint) override;
  // Never activates a window: kSwpNoActivate is always taken as given.
  bool SetWindowPos(WindowId window, WindowId insertAfter, int x, int y, int width, int height,
                    std::uint32_t flags) override;
  bool ShowWindow(WindowId window, int command) override;
  bool CaptureScreenInto(int left, int top, const FrameTarget& target) override;
  std::uint32_t SendInput(const InputRecord* records, std::uint32_t count) override;
  bool GetCursorPos(WinPoint& out) override;
  std::uint16_t GetAsyncKeyState(int vk) override;
  int GetSystemMetrics(int index) override;
  std::uint32_t GetTickCount() override;
  void Sleep(std::uint32_t milliseconds) override;
  bool PostWindowMessage(WindowId window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;
  bool SetTimer(WindowId window, std::uintptr_t id, std::uint32_t elapse) override;
  bool KillTimer(WindowId window, std::uintptr_t id) override;
  bool PeekWindowMessage(Message& out, std::uint32_t flags) override;
  bool DispatchWindowMessage(const Message& message) override;
  bool SetMessageHandler(WindowId window, MessageHandler handler) override;

  // --- Building the desktop (tests and the practice run) ------------------------------------

  // A new window; none when the parent is given but unknown. Sizes are kept within
  // 0..kSimMaxWindowSide.
  WindowId CreateSimWindow(const SimWindowSpec& desc);
  // The shell's own windows: the desktop icon window "Progman" (with its children
  // "SHELLDLL_DefView" and "SysListView32") behind everything, and the topmost taskbar
  // "Shell_TrayWnd" along the bottom of the screen. Neither becomes the foreground.
  void AddShellWindows();
  // Destroys a window of this desktop's own programs with its descendants, timers and queued
  // messages (what DestroyWindow does). False for an unknown window.
  bool DestroySimWindow(WindowId window);
  bool SetWindowTitle(WindowId window, const std::string& title);
  bool SetContentProvider(WindowId window, ContentProvider provider);
  bool SetInputHandler(WindowId window, InputHandler handler);
  // Screen size as GetSystemMetrics reports it; at least 1 x 1.
  void SetScreenSize(int width, int height);
  void SetButtonSwap(bool swapped);
  // Sets what GetTickCount reads now; later ticks count on from it. Timers keep the time they
  // have left.
  void SetTickCount(std::uint32_t tick);
  // Lets virtual time pass, as Sleep does.
  void AdvanceTime(std::uint32_t milliseconds);
  // Virtual milliseconds since the desktop started (does not wrap).
  std::uint64_t Now() const { return state_.now; }
  // The period of an armed timer; false when the window has no such timer.
  bool TimerPeriod(WindowId window, std::uintptr_t id, std::uint32_t& out) const;
  // Virtual milliseconds at which the next timer falls due; false when no timer is armed.
  bool NextTimerDue(std::uint64_t& out) const;
  // Mouse capture, as a window of this thread takes it: while set, button and move events go
  // to that window's input handler, with points relative to its rectangle. kNoWindow releases.
  void SetCaptureWindow(WindowId window);
  WindowId CaptureWindow() const { return state_.capture; }
  // Messages posted and not yet retrieved (timers not counted).
  std::size_t PostedMessageCount() const { return state_.posted.size(); }
  const std::vector<SimInputLogEntry>& InputLog() const { return state_.inputLog; }
  void ClearInputLog() { state_.inputLog.clear(); }

  // --- The simulated user ------------------------------------------------------------------

  // Moves the cursor (kept on the screen). Not logged: only injected input is.
  void UserMoveCursor(int x, int y);
  // Presses or releases a physical button (kVkLButton, kVkRButton, kVkMButton); the window
  // under the cursor gets the event with the swap applied, as for injected input.
  void UserPressButton(int physicalButton);
  void UserReleaseButton(int physicalButton);
  // Restores the window if minimised, shows it, brings it to the front and makes it the
  // foreground window.
  bool UserBringToFront(WindowId window);
  bool UserMinimize(WindowId window);
  // Destroys the window and its descendants, their timers and queued messages.
  bool UserClose(WindowId window);
  bool UserResize(WindowId window, int width, int height);
  bool UserMoveWindow(WindowId window, int x, int y);

 private:
  SimWindow* Find(WindowId window);
  const SimWindow* Find(WindowId window) const;
  WindowId TopLevelOf(WindowId window) const;
  std::vector<WindowId>& SiblingsOf(const SimWindow& window);
  void PlaceInZOrder(WindowId window, WindowId insertAfter);
  void MakeForeground(WindowId window);
  void LeaveForeground(WindowId window);
  void Destroy(WindowId window);
  void CollectDescendants(WindowId parent, std::vector<WindowId>& out) const;
  WindowId DeepestAt(WindowId window, WinPoint point);
  void PaintWindow(WindowId window, const WinRect& clip, const WinRect& region,
                   const FrameTarget& out);
  void PaintChildren(WindowId window, const WinRect& area, const WinRect& region,
                     const FrameTarget& out);
  void ApplyMouseRecord(const MouseInput& mouse);
  void PressButton(int physicalButton, bool down);
  void DeliverKey(int vk, bool down);
  // The window that hears mouse events now: the capture window, else the one under the cursor.
  WindowId MouseTarget();
  void UpdateTimers();

  SimState state_;
};

}  // namespace qm
