// The window framework on the real window system: every framework window is a native window
// that shows the framework's client picture. Top-level dialogs are made by the dialog manager
// from an in-memory template with the dialog's font, caption and frame; controls and other
// windows are plain native windows of this backend's classes. The window system's mouse,
// keyboard, timer, command and paint messages reach the framework's handlers; the caption
// bar, menu bar, popup menus, notification-area icon, cursors, sounds, pages and the
// open-file dialog are the system's own.
//
// The notification-area icons are added again when the shell announces a restarted task bar
// ("TaskbarCreated"), so they survive an Explorer restart.
#pragma once

#include <memory>
#include <string>

#include "ui/backend.h"

namespace qm::ui {

class Win32Ui : public UiBackend {
 public:
  // module: the program's (or library's) module handle, whose icon resources are used.
  explicit Win32Ui(void* module);
  ~Win32Ui() override;
  Win32Ui(const Win32Ui&) = delete;
  Win32Ui& operator=(const Win32Ui&) = delete;

  // Registers the window classes and makes this the framework's backend and text renderer.
  // False (nothing changed) when the classes cannot be registered.
  bool Start();
  void Stop();

  WindowId CreateNativeWindow(Window& window, const CreateParams& params,
                              const WinRect& rect) override;
  void DestroyNativeWindow(WindowId handle) override;
  void EnableNativeWindow(Window& window, bool enabled) override;
  Insets FrameInsets(const CreateParams& params) override;
  void RequestPaint(Window& window) override;
  void CaptureChanged(WindowId capture) override;
  void SetCursor(int cursor) override;
  int CurrentCursor() override;
  WindowId ActiveWindow() override;
  int LogicalDpiX() override;
  int LogicalDpiY() override;
  bool WaitForMessages() override;
  std::string WindowsDirectory() override;
  bool LoadCursorFromFile(const std::string& path, int id, int& cursor) override;
  bool PlayWaveFile(const std::string& path) override;
  void ShowMessage(WindowId owner, const std::string& text, const std::string& caption) override;
  int TrackPopupMenu(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y,
                     WindowId owner) override;
  bool ShellNotifyIcon(std::uint32_t operation, const NotifyIconData& data) override;
  bool ShellExecute(const std::string& verb, const std::string& file, int show) override;
  bool GetOpenFileName(const OpenFileRequest& request, std::string& path) override;
  std::string DocumentsDirectory() override;

  struct State;  // the backend's state, in one place (see win32_ui.cpp)

 private:
  std::unique_ptr<State> state_;
};

}  // namespace qm::ui
