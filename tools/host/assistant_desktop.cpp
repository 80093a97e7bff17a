// Building the simulated desktop with the assistant and the practice game.
#include "host/assistant_desktop.h"

#include "app/clock.h"
#include "imaging/capture.h"
#include "settings/program_path.h"
#include "settings/settings_location.h"

namespace qm {

// The member order puts sim_ before ui_, so ui_(sim_) gets a constructed desktop. The screen,
// shell windows, platform, path overrides, virtual calendar and DPI are all set before
// ui_.Start(), and Start's result becomes Ready().
AssistantDesktop::AssistantDesktop(const AssistantDesktopOptions& options)
    : options_(options), ui_(sim_) {
  sim_.SetScreenSize(options.screenWidth, options.screenHeight);
  sim_.AddShellWindows();
  SetCurrentPlatform(&sim_);
  OverrideProgramPath(options.programPath);
  // The simulated machine has no user folder of its own: the settings stay beside the
  // program, and the real user's settings never leak into a run.
  OverrideUserSettingsFolder(options.userSettingsFolder);
  UseVirtualCalendar(true);
  ui_.SetLogicalDpi(options.dpi, options.dpi);
  ready_ = ui_.Start();
}

// Undoes the constructor in reverse. The dialog and the practice game go first, while the
// framework still runs. Then the process-wide overrides are cleared, and the current platform is
// reset last.
AssistantDesktop::~AssistantDesktop() {
  dialog_.reset();
  practice_.reset();
  ui_.Stop();
  UseVirtualCalendar(false);
  ClearProgramPathOverride();
  ClearUserSettingsFolderOverride();
  SetCurrentPlatform(nullptr);
}

// A second call replaces and destroys the previous game. The returned reference lasts until the
// next call or the host's destruction.
PracticeDesktop& AssistantDesktop::AddPracticeGame(const practice::GameOptions& options,
                                                   WinPoint at) {
  practice_ = std::make_unique<PracticeDesktop>(sim_, options, at);
  return *practice_;
}

// Keeps the dialog's own size and only moves it to assistantAt. The pending messages from creation
// and the move are handled before returning.
CTrelwickDlg& AssistantDesktop::StartAssistant() {
  dialog_ = std::make_unique<CTrelwickDlg>();
  dialog_->CreateModeless();
  const WinRect rect = dialog_->GetWindowRect();
  dialog_->MoveWindow(options_.assistantAt.x, options_.assistantAt.y, rect.Width(),
                      rect.Height(), true);
  PumpPending();
  return *dialog_;
}

// Pumping between press and release hands the program the button-down and the button-up as
// separate rounds of messages.
void AssistantDesktop::UserClick(int x, int y) {
  sim_.UserMoveCursor(x, y);
  sim_.UserPressButton(kVkLButton);
  PumpPending();
  sim_.UserReleaseButton(kVkLButton);
  PumpPending();
}

// Does nothing when no dialog was started or the id names no control. A control at 100, 40, 180,
// 64 is clicked at 140, 52.
void AssistantDesktop::UserClickControl(int controlId) {
  if (!dialog_) return;
  ui::Window* control = dialog_->GetDlgItem(controlId);
  if (control == nullptr) return;
  const WinRect rect = control->GetWindowRect();
  UserClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// The right and bottom of WinRect lie one past the last pixel, and the code subtracts one for
// Rect. For example, {0, 0, 1600, 900} becomes {0, 0, 1599, 899}.
bool AssistantDesktop::Capture(const WinRect& rect, Bitmap& out) {
  return CaptureRect(sim_.DesktopWindow(), Rect{rect.left, rect.top, rect.right - 1, rect.bottom - 1},
                     out);
}

// False when the desktop does not know the window, and then nothing is captured.
bool AssistantDesktop::CaptureWindow(WindowId window, Bitmap& out) {
  WinRect rect;
  if (!sim_.GetWindowRect(window, rect)) return false;
  return Capture(rect, out);
}

}  // namespace qm
