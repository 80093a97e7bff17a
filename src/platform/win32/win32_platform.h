// The platform interface on the Windows API: the real desktop, its windows, pixels, input,
// clock and the thread's message queue. Built on Windows only; <windows.h> stays in the .cpp.
//
// A WindowId is the window's handle. Window procedures stay where they are: a handler set
// with SetMessageHandler runs for the messages that pass through DispatchWindowMessage, and
// every other message goes to the window procedure as DispatchMessageA sends it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qm {

// The capture's device contexts and DIB section (defined with the Windows types in the .cpp).
struct Win32CaptureResources;
struct Win32CaptureResourcesDeleter {
  void operator()(Win32CaptureResources* resources) const;
};

// Everything the backend keeps between calls.
struct Win32State {
  std::map<WindowId, MessageHandler> handlers;
  // Kept from one capture to the next while the captured size stays the same: making device
  // contexts and a section anew each time costs far more than the copy itself.
  std::unique_ptr<Win32CaptureResources, Win32CaptureResourcesDeleter> capture;
  // The desktop window never changes while the process runs; asked for once.
  WindowId desktop = kNoWindow;
};

class Win32Platform : public Platform {
 public:
  Win32Platform() = default;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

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

 private:
  Win32State state_;
};

// The backend table's entry.
std::unique_ptr<Platform> CreateWin32Platform();

// The Windows shell's services that sit beside the desktop interface.
// Opens a file or web address with the program registered for it (ShellExecuteA); show is a
// kSw* command. True when the shell started it.
bool Win32ShellOpen(const std::string& verb, const std::string& file, int show);
// Plays a wave file without waiting (sndPlaySoundA); true when it started.
bool Win32PlayWaveFile(const std::string& path);

}  // namespace qm
