// The window framework on an X server: every framework window is an X window that shows the
// framework's painted picture, put with XPutImage over the rows and columns that changed.
// Top-level windows are not decorated by the window manager: the framework draws their
// caption and menu bar itself (as on the headless backend), because it lays children out
// relative to the window's outer rectangle and owns the frame's size. The manager still
// stacks them, shows their titles, keeps them above (_NET_WM_STATE_ABOVE) and minimises them.
//
// Mouse, keyboard, focus and close requests become queue messages of the platform's message
// queue in the X11 platform backend's event pump; timers are the platform's. Popup menus are
// override-redirect windows run in a loop of their own. The notification icon docks into a
// freedesktop system tray (XEmbed); with no tray running, sending the window to the tray
// minimises it instead. Text is drawn with FreeType, as on the headless backend.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "ui/backend.h"
#include "ui/drawn_frame.h"
#include "ui/headless/freetype_text.h"

namespace qm::ui {

class X11Ui : public UiBackend {
 public:
  // Heights of the drawn caption bar and menu bar, and the frame's thickness.
  static constexpr int kFrame = kDrawnFrame;
  static constexpr int kCaptionHeight = kDrawnCaptionHeight;
  static constexpr int kMenuHeight = kDrawnMenuHeight;

  // platform must be the X11 platform backend; the window framework shares its connection.
  explicit X11Ui(Platform& platform);
  ~X11Ui() override;
  X11Ui(const X11Ui&) = delete;
  X11Ui& operator=(const X11Ui&) = delete;

  // Opens the fonts, installs the event pump and makes this the framework's backend and text
  // renderer. False (nothing changed) when platform is not the X11 backend or the fonts
  // cannot be opened.
  bool Start(const std::string& fontDirectory = FreeTypeText::kDefaultFontDirectory);
  void Stop();

  WindowId CreateNativeWindow(Window& window, const CreateParams& params,
                              const WinRect& rect) override;
  void DestroyNativeWindow(WindowId handle) override;
  // The framework's own state is what input delivery reads here.
  void EnableNativeWindow(Window&, bool) override {}
  Insets FrameInsets(const CreateParams& params) override;
  void RequestPaint(Window& window) override;
  void CaptureChanged(WindowId capture) override;
  void SetCursor(int cursor) override;
  int CurrentCursor() override;
  WindowId ActiveWindow() override;
  // From the Xft.dpi resource; 96 when it is not set.
  int LogicalDpiX() override;
  int LogicalDpiY() override;
  bool WaitForMessages() override;
  // There is no Windows directory here; the cursor themes' folder stands in for it, so the
  // picture buttons ask for the help viewer's hand and get the theme's hand cursor.
  std::string WindowsDirectory() override;
  bool LoadCursorFromFile(const std::string& path, int id, int& cursor) override;
  // Through a sound player found on the PATH (paplay, pw-play, aplay); false when the file is
  // not there or no player is installed, which the program treats as silence.
  bool PlayWaveFile(const std::string& path) override;
  int TrackPopupMenu(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y,
                     WindowId owner) override;
  bool ShellNotifyIcon(std::uint32_t operation, const NotifyIconData& data) override;
  // With xdg-open; a path must exist.
  bool ShellExecute(const std::string& verb, const std::string& file, int show) override;
  // With zenity's file chooser when it is installed; false (cancelled) otherwise.
  bool GetOpenFileName(const OpenFileRequest& request, std::string& path) override;
  // `xdg-user-dir DOCUMENTS`, or $HOME/Documents when that names no folder of its own.
  std::string DocumentsDirectory() override;
  void ShowMessage(WindowId owner, const std::string& text, const std::string& caption) override;

  // True when a freedesktop system tray runs on the screen now.
  bool TrayAvailable();
  // Turns the X events that are there into queue messages and shows what was painted (the
  // platform's pump runs it before every look at the queue).
  void Pump();

  struct State;  // the backend's state, in one place (see x11_ui.cpp)

 private:
  Platform& platform_;
  std::unique_ptr<State> state_;
};

// The user's documents folder: `xdg-user-dir DOCUMENTS`, or $HOME/Documents when that names
// no folder of its own (the home folder itself); empty without a home folder.
std::string XdgDocumentsDirectory();

}  // namespace qm::ui
