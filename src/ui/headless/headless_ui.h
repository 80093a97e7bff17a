// The window framework on the simulated desktop: every framework window is a window of the
// simulated desktop (so it has a rectangle, Z order, topmost band, visibility and minimised
// state there, shows in screen captures beside the other programs and takes their input),
// painted from its client picture; mouse input becomes queued mouse messages; modal loops
// wait in virtual time. Shell services (sounds, cursors from program files, pages opened,
// the notification-area icons) are recorded for tests; popup menus and the open-file dialog
// are answered from what the test or the host set beforehand.
//
// There are no transparent windows here: a group box sits behind its sibling controls and
// paints the dialog's face inside its frame.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "ui/backend.h"
#include "ui/drawn_frame.h"
#include "ui/headless/freetype_text.h"

namespace qm::ui {

class HeadlessUi : public UiBackend {
 public:
  // Frame thickness of a dialog frame, and the heights of a caption bar and a menu bar.
  static constexpr int kFrame = kDrawnFrame;
  static constexpr int kCaptionHeight = kDrawnCaptionHeight;
  static constexpr int kMenuHeight = kDrawnMenuHeight;

  explicit HeadlessUi(SimPlatform& sim);
  ~HeadlessUi() override;

  // Opens the fonts and makes this the framework's backend and text renderer. False (and
  // nothing changed) when the fonts cannot be opened.
  bool Start(const std::string& fontDirectory = FreeTypeText::kDefaultFontDirectory);
  void Stop();

  // --- The backend -------------------------------------------------------------------------
  WindowId CreateNativeWindow(Window& window, const CreateParams& params,
                              const WinRect& rect) override;
  void DestroyNativeWindow(WindowId handle) override;
  // The framework's own state is what input delivery reads here.
  void EnableNativeWindow(Window&, bool) override {}
  Insets FrameInsets(const CreateParams& params) override;
  void RequestPaint(Window& window) override;
  void CaptureChanged(WindowId capture) override;
  void SetCursor(int cursor) override { cursor_ = cursor; }
  int CurrentCursor() override { return cursor_; }
  WindowId ActiveWindow() override;
  int LogicalDpiX() override { return dpiX_; }
  int LogicalDpiY() override { return dpiY_; }
  bool WaitForMessages() override;
  std::string WindowsDirectory() override { return windowsDirectory_; }
  bool LoadCursorFromFile(const std::string& path, int id, int& cursor) override;
  bool PlayWaveFile(const std::string& path) override;
  int TrackPopupMenu(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y,
                     WindowId owner) override;
  bool ShellNotifyIcon(std::uint32_t operation, const NotifyIconData& data) override;
  // Web addresses always open; a path opens when something is there.
  bool ShellExecute(const std::string& verb, const std::string& file, int show) override;
  bool GetOpenFileName(const OpenFileRequest& request, std::string& path) override;
  // The folder a test set, else $HOME/Documents (empty without $HOME).
  std::string DocumentsDirectory() override;
  // Recorded and answered at once.
  void ShowMessage(WindowId owner, const std::string& text, const std::string& caption) override;

  // A popup menu as it was shown, and what was chosen from it (0: nothing).
  struct PopupRecord {
    MenuPopupTemplate popup;
    std::uint32_t flags = 0;
    WinPoint at;
    WindowId owner = kNoWindow;
    int chosen = 0;
  };
  // A message box as it was shown.
  struct MessageRecord {
    WindowId owner = kNoWindow;
    std::string text;
    std::string caption;
  };
  // A file or page the shell opened.
  struct OpenedFile {
    std::string verb;
    std::string file;
    int show = 0;
  };

  // --- Settings and records for tests and the command line ----------------------------------
  void SetLogicalDpi(int x, int y) { dpiX_ = x; dpiY_ = y; }
  void SetWindowsDirectory(const std::string& directory) { windowsDirectory_ = directory; }
  // Asked before every wait of a modal loop; returning false stops the loop.
  void SetKeepRunning(std::function<bool()> keepRunning) { keepRunning_ = std::move(keepRunning); }
  // Wave files played, in order.
  const std::vector<std::string>& PlayedSounds() const { return playedSounds_; }
  // The next popup menu shown chooses this command (one choice per popup, in order); a
  // popup with no choice queued, or whose queued command it cannot choose, is dismissed.
  void QueuePopupChoice(int command) { popupChoices_.push_back(command); }
  const std::vector<PopupRecord>& Popups() const { return popups_; }
  // Message boxes shown, in order.
  const std::vector<MessageRecord>& Messages() const { return messages_; }
  // Files and pages opened, in order.
  const std::vector<OpenedFile>& OpenedFiles() const { return openedFiles_; }
  // What the open-file dialog answers from now on: a path (confirmed) or none (cancelled,
  // the start value).
  void SetOpenFileAnswer(std::optional<std::string> path) { openFileAnswer_ = std::move(path); }
  const std::vector<OpenFileRequest>& OpenFileRequests() const { return openFileRequests_; }
  // Without a notification area every icon that is added is refused (start value: with one).
  void SetNotificationAreaShown(bool shown) { notificationAreaShown_ = shown; }
  // The icons in the notification area now, in the order they were added.
  const std::vector<NotifyIconData>& NotifyIcons() const { return notifyIcons_; }
  // The icon of that owner and id; nullptr when it is not shown.
  const NotifyIconData* FindNotifyIcon(WindowId owner, std::uint32_t id) const;
  // The user's mouse event over a shown icon (kWmRButtonDown, kWmLButtonDblClk, ...): posts
  // the icon's callback message to its owner. False when no such icon with a callback is shown.
  bool NotifyIconEvent(WindowId owner, std::uint32_t id, std::uint32_t mouseMessage);
  void SetDocumentsDirectory(const std::string& directory) { documentsDirectory_ = directory; }
  // Runs every due message and timer for the given virtual time, as the program's message
  // loop would while it waits.
  void PumpFor(std::uint32_t milliseconds);
  // Dispatches what is in the queue now without letting time pass.
  void PumpPending();
  SimPlatform& Sim() { return sim_; }

 private:
  void PaintFrame(Window& window, Frame& frame);
  void DeliverInput(WindowId target, const SimInputEvent& event);
  // A primary-button press on a top-level window's frame: the caption's boxes and the menu
  // bar. True when the point was on the frame.
  bool PressOnFrame(Window& window, WinPoint point);
  // Keeps the group boxes among parent's children behind the other controls.
  void SendGroupBoxesBack(Window& parent, WindowId created);

  SimPlatform& sim_;
  FreeTypeText text_;
  bool started_ = false;
  int cursor_ = kCursorArrow;
  int dpiX_ = 96;
  int dpiY_ = 96;
  std::string windowsDirectory_;
  std::function<bool()> keepRunning_;
  std::vector<std::string> playedSounds_;
  std::deque<int> popupChoices_;
  std::vector<PopupRecord> popups_;
  std::vector<OpenedFile> openedFiles_;
  std::vector<MessageRecord> messages_;
  std::optional<std::string> openFileAnswer_;
  std::vector<OpenFileRequest> openFileRequests_;
  std::vector<NotifyIconData> notifyIcons_;
  bool notificationAreaShown_ = true;
  std::optional<std::string> documentsDirectory_;
};

}  // namespace qm::ui
