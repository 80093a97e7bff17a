// The assistant on the simulated desktop: the desktop, the headless window framework on it,
// the practice game in its browser window, and the real main dialog, all in virtual time.
// Used by quillmere-cli's play and shell-shot and by the tests of the shell.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/trelwick_dlg.h"
#include "imaging/bitmap.h"
#include "platform/sim/sim_platform.h"
#include "practice/practice_desktop.h"
#include "ui/headless/headless_ui.h"

namespace qm {

struct AssistantDesktopOptions {
  int screenWidth = 1600;
  int screenHeight = 900;
  // Where the assistant's window goes (its top-left corner, screen coordinates).
  WinPoint assistantAt{1300, 60};
  // Path the program believes it runs from; the settings file is looked for beside it.
  std::string programPath = "/nonexistent/Quillmere.exe";
  // The user's own settings folder, used when the program's folder cannot be written; empty:
  // none, the settings stay beside the program.
  std::string userSettingsFolder;
  int dpi = 96;
};

class AssistantDesktop {
 public:
  explicit AssistantDesktop(const AssistantDesktopOptions& options = {});
  ~AssistantDesktop();
  AssistantDesktop(const AssistantDesktop&) = delete;
  AssistantDesktop& operator=(const AssistantDesktop&) = delete;

  // False when the fonts for the window framework are missing.
  bool Ready() const { return ready_; }

  // Puts the practice game's browser window on the desktop at (x, y).
  PracticeDesktop& AddPracticeGame(const practice::GameOptions& options, WinPoint at = {40, 30});
  // Starts the main dialog as the program does (start-up complete, timers armed), without
  // entering its modal loop: the caller lets time pass with PumpFor.
  CTrelwickDlg& StartAssistant();

  // Runs the program's messages and timers for that much virtual time.
  void PumpFor(std::uint32_t milliseconds) { ui_.PumpFor(milliseconds); }
  void PumpPending() { ui_.PumpPending(); }
  // A click of the primary button at a screen point, as the user makes it.
  void UserClick(int x, int y);
  // A click on one of the main dialog's controls, at its centre.
  void UserClickControl(int controlId);

  // The screen rectangle of a window as the desktop shows it.
  bool Capture(const WinRect& rect, Bitmap& out);
  bool CaptureWindow(WindowId window, Bitmap& out);

  SimPlatform& Sim() { return sim_; }
  ui::HeadlessUi& Ui() { return ui_; }
  CTrelwickDlg* Dialog() { return dialog_.get(); }
  PracticeDesktop* Practice() { return practice_.get(); }

 private:
  AssistantDesktopOptions options_;
  SimPlatform sim_;
  ui::HeadlessUi ui_;
  bool ready_ = false;
  std::unique_ptr<PracticeDesktop> practice_;
  std::unique_ptr<CTrelwickDlg> dialog_;
};

}  // namespace qm
