// What the window framework needs from the window system beyond the platform interface:
// native windows with their frames, paint requests, mouse capture, cursors, the active
// window, the screen's density, waiting for messages, and the shell's services (sounds,
// pages, cursor files). Backends: headless/ (on the simulated desktop) and win32/.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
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
};

// The backend the framework uses; must be set before any window is created. The caller
// keeps ownership; nullptr clears it.
void SetUiBackend(UiBackend* backend);
UiBackend& CurrentUiBackend();
bool HasUiBackend();

}  // namespace qm::ui
