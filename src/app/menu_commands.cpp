// The main dialog's menu commands, the notification-area icon and its popup menu.
#include <cstdio>

#include "app/about_dlg.h"
#include "app/addresses.h"
#include "app/statistics.h"
#include "app/templates.h"
#include "app/trelwick_dlg.h"
#include "desktop/locator_state.h"
#include "settings/config.h"
#include "state/settings.h"
#include "support/support_loader.h"
#include "ui/program_options.h"
#include "ui/shell.h"

namespace qm {

ui::NotifyIconData notifyIconRecord;

bool CTrelwickDlg::OnMenuCommand(int id) {
  SupportFunctions support;
  switch (id) {
    case kCmdProgramOptions:
    case kCmdTrayOptions: OnProgramOptions(); return true;
    case kCmdBugReport: OnBugReport(); return true;
    case kCmdAbout: OnAbout(); return true;
    case kCmdRestore: OnRestore(); return true;
    case kCmdGamePage: ui::ShellExecute("open", kGamePageAddress, kSwShowNormal); return true;
    // Without the support library these commands do nothing.
    case kCmdRequestFeature:
      if (LoadSupportLibrary(support)) support.requestAFeature();
      return true;
    case kCmdWebsite:
      if (LoadSupportLibrary(support)) support.forum();
      return true;
    case kCmdInstructions:
      if (LoadSupportLibrary(support)) support.helpFile();
      return true;
    default: return false;
  }
}

void CTrelwickDlg::OnProgramOptions() {
  // No parent: the options open even while this window is hidden in the notification area.
  ui::CProgramOptions options(ProgramOptionsTemplate());
  if (options.DoModal() != ui::kIdOk) return;
  LoadSettings();
  SetWindowPos(alwaysOnTop ? kHwndTopmost : kHwndNoTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
}

void CTrelwickDlg::OnBugReport() {
  if (screenKind != 0) {
    const Point origin = screen.GetOrigin();
    char text[64];
    std::snprintf(text, sizeof text, "Screen: %d:%d,%d", screenKind, origin.x, origin.y);
    SetStatusText(kScorePane, text, true);
  }
  SupportFunctions support;
  if (LoadSupportLibrary(support)) support.bugReport(kBugReportContext, screen.gameWindow);
  // Pane 3 goes back to what it showed outside reports: the high score once there is one.
  if (highScore > 0) {
    SetHighScore(highScore);
  } else {
    SetStatusText(kScorePane, " ", true);
  }
}

void CTrelwickDlg::OnAbout() {
  CAboutDlg about;
  about.DoModal();
}

void CTrelwickDlg::OnRestore() {
  ShowWindow(kSwRestore);
  ui::ShellNotifyIcon(ui::kNimDelete, notifyIconRecord);
}

void CTrelwickDlg::OnTrayIcon(std::uintptr_t iconId, std::intptr_t event) {
  if (iconId != kTrayIconId) return;
  Platform& platform = CurrentPlatform();
  if (event == ui::kWmRButtonDown || event == ui::kWmContextMenu) {
    WinPoint cursor;
    platform.GetCursorPos(cursor);
    // The popup closes properly only when its owner is the foreground window; the null
    // message afterwards lets the owner's queue notice that it closed.
    platform.SetForegroundWindow(Handle());
    ui::TrackPopupMenu(TrayMenuTemplate().popups.front(),
                       ui::kTpmRightAlign | ui::kTpmBottomAlign | ui::kTpmRightButton, cursor.x,
                       cursor.y, *this);
    PostMessage(kWmNull);
  } else if (event == ui::kWmLButtonDblClk) {
    ShowWindow(kSwRestore);
    ui::ShellNotifyIcon(ui::kNimDelete, notifyIconRecord);
    platform.SetForegroundWindow(Handle());
  }
}

}  // namespace qm
