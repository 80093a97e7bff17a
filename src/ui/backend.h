// What the window framework needs from the window system beyond the platform interface:
// native windows with their frames, paint requests, mouse capture, cursors, the active
// window, the screen's density, waiting for messages, popup menus, and the shell's services
// (sounds, pages, cursor files, the notification area, the open-file dialog, the documents
// folder). Backends: headless/ (on the simulated desktop) and win32/.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "ui/menu.h"
#include "ui/shell.h"
#include "ui/window.h"

namespace qm::ui {

class UiBackend {
 public:
  virtual ~UiBackend() = default;

  // Makes the native window for window; screenRect is its window rectangle in screen
  // coordinates for a top-level window, relative to the parent's window rectangle for a
  // child. Returns none when it cannot.
  virtual WindowId CreateNativeWindow(Window& window, const CreateParams& params,
                                      const WinRect& rect) = 0;
  virtual void DestroyNativeWindow(WindowId handle) = 0;
  // A top-level window was enabled or disabled (a modal dialog's owner while it runs).
  virtual void EnableNativeWindow(Window& window, bool enabled) = 0;
  // The frame a window made with these parameters has around its client area.
  virtual Insets FrameInsets(const CreateParams& params) = 0;
  // The window has something to repaint: arrange for a paint message.
  virtual void RequestPaint(Window& window) = 0;
  // The window that holds the mouse capture changed (none: released).
  virtual void CaptureChanged(WindowId capture) = 0;
  // The cursor now shown; kCursorNone hides it.
  virtual void SetCursor(int cursor) = 0;
  virtual int CurrentCursor() = 0;
  // The foreground window when it is one of this program's, else none.
  virtual WindowId ActiveWindow() = 0;
  // Logical pixels per inch of the screen.
  virtual int LogicalDpiX() = 0;
  virtual int LogicalDpiY() = 0;
  // Waits until a message may be there. False when none will ever come, so a modal loop
  // would wait forever (or its host asked it to stop).
  virtual bool WaitForMessages() = 0;
  // The Windows directory, where shared program files such as the help viewer live; empty
  // when there is none.
  virtual std::string WindowsDirectory() = 0;
  // Loads cursor resource id from a program file; false when the file or the cursor is not
  // there.
  virtual bool LoadCursorFromFile(const std::string& path, int id, int& cursor) = 0;
  // Plays a wave file without waiting; false when it cannot be played.
  virtual bool PlayWaveFile(const std::string& path) = 0;

  // Shows the popup at the screen point for owner until the user closes it (kTpm* flags);
  // returns the command chosen, 0 when none was.
  virtual int TrackPopupMenu(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y,
                             WindowId owner) = 0;
  // The notification-area icon (see ui/shell.h).
  virtual bool ShellNotifyIcon(std::uint32_t operation, const NotifyIconData& data) = 0;
  // Opens a file or a web address with the program registered for it.
  virtual bool ShellExecute(const std::string& verb, const std::string& file, int show) = 0;
  // The open-file dialog: true with the chosen path when the user confirmed.
  virtual bool GetOpenFileName(const OpenFileRequest& request, std::string& path) = 0;
  // The user's documents folder; empty when there is none.
  virtual std::string DocumentsDirectory() = 0;
  // A modal message with an OK button and the warning icon, owned by owner (disabled while
  // it shows); returns once the user has read it.
  virtual void ShowMessage(WindowId owner, const std::string& text, const std::string& caption) = 0;
};

// The backend the framework uses; must be set before any window is created. The caller
// keeps ownership; nullptr clears it.
void SetUiBackend(UiBackend* backend);
UiBackend& CurrentUiBackend();
bool HasUiBackend();

}  // namespace qm::ui
