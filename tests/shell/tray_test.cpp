// Minimising into the notification area, the icon's record and events, its menu (Restore,
// Options, Exit), and the options dialog's effect on the main window.
#include <gtest/gtest.h>

#include "app/templates.h"
#include "shell_fixture.h"
#include "state/settings.h"
#include "ui/program_options.h"

namespace qm {
namespace {

// Runs the assistant, minimises it through its caption, and drives the notification-area icon
// through the headless framework's icon records and popup-menu queue.
class TrayTest : public testing::ShellTest {
 protected:
  CTrelwickDlg& Start(bool toTray) {
    // The setting is read from the file at startup, so it has to be written before StartAssistant.
    // The pump then lets startup timers run.
    if (toTray) WriteText(IniPath(), "[GENERAL]\r\nMinimizeToTray:=1\r\n");
    CTrelwickDlg& dialog = Host().StartAssistant();
    Host().PumpFor(600);
    return dialog;
  }
  // The user's click on the caption's minimise box.
  void ClickMinimiseBox(const ui::Window& window) {
    const WinRect r = window.GetWindowRect();
    // This point lies inside the minimise box as the headless framework lays out the caption
    // buttons: inset from the right edge by the frame and a caption-height button, and 8 pixels
    // below the frame's top.
    Host().UserClick(r.right - ui::HeadlessUi::kFrame - 9 - ui::HeadlessUi::kCaptionHeight + 3,
                     r.top + ui::HeadlessUi::kFrame + 8);
  }
  // Minimises into the notification area and lets timer 103 run.
  CTrelwickDlg& StartHidden() {
    CTrelwickDlg& dialog = Start(true);
    ClickMinimiseBox(dialog);
    Host().PumpFor(200);
    return dialog;
  }
  const ui::NotifyIconData* Icon(const CTrelwickDlg& dialog) {
    // Returns the icon record the framework holds for this window and kTrayIconId, or null once
    // the icon is removed or was never added.
    return Ui().FindNotifyIcon(dialog.Handle(), kTrayIconId);
  }
  void IconEvent(const CTrelwickDlg& dialog, std::uint32_t event) {
    // Fails the test if the framework has no such icon to send the event to. The pump then runs
    // whatever the event posted.
    ASSERT_TRUE(Ui().NotifyIconEvent(dialog.Handle(), kTrayIconId, event));
    Host().PumpPending();
  }
};

TEST_F(TrayTest, MinimisingHidesIntoTheNotificationAreaOnlyWhenAsked) {
  for (bool toTray : {false, true}) {
    SCOPED_TRACE(toTray);
    CTrelwickDlg& dialog = Start(toTray);
    ClickMinimiseBox(dialog);
    // Minimising alone does not hide the window. The window stays visible with no icon until
    // kTrayDelay passes, and 500 ms later it is hidden with an icon only when the setting asks for
    // it.
    EXPECT_TRUE(dialog.IsIconic());
    EXPECT_TRUE(dialog.IsWindowVisible());
    Host().PumpFor(kTrayDelay - 10);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(Icon(dialog), nullptr);
    Host().PumpFor(500);
    EXPECT_EQ(dialog.IsWindowVisible(), !toTray);
    ASSERT_EQ(Icon(dialog) != nullptr, toTray);
    if (toTray) {
      const ui::NotifyIconData& icon = *Icon(dialog);
      EXPECT_EQ(icon.flags, ui::kNifMessage | ui::kNifIcon | ui::kNifTip);
      EXPECT_EQ(icon.callbackMessage, 0x419u);
      EXPECT_EQ(icon.iconId, 128);
      EXPECT_EQ(icon.tip, "Kestrin Velko");
    }
    ui::ShellNotifyIcon(ui::kNimDelete, notifyIconRecord);  // before the next start
  }
}

TEST_F(TrayTest, DoubleClickOnTheIconRestoresTheWindow) {
  CTrelwickDlg& dialog = StartHidden();
  ASSERT_NE(Icon(dialog), nullptr);
  // A double-click shows and restores the window, removes the icon and makes the window the
  // foreground window.
  IconEvent(dialog, ui::kWmLButtonDblClk);
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_FALSE(dialog.IsIconic());
  EXPECT_EQ(Icon(dialog), nullptr);
  EXPECT_EQ(Host().Sim().GetForegroundWindow(), dialog.Handle());
}

TEST_F(TrayTest, IconMenuRestoresOrExits) {
  struct Case {
    std::uint32_t event;
    int choice;
    bool restored, ended;
  };
  // Both a right button press and a context-menu event open the menu. Restore shows the window,
  // and Exit ends the dialog; both remove the icon. Choice 0 dismisses the menu, leaving the
  // window hidden with its icon.
  const Case cases[] = {
      {ui::kWmRButtonDown, kCmdRestore, true, false},
      {ui::kWmContextMenu, kCmdRestore, true, false},
      {ui::kWmRButtonDown, ui::kIdAppExit, false, true},
      {ui::kWmRButtonDown, 0, false, false},  // the menu dismissed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    CTrelwickDlg& dialog = StartHidden();
    // The menu opens at the cursor, aligned right and bottom, so the cursor position is the
    // expected anchor.
    Host().Sim().UserMoveCursor(1500, 880);
    Ui().QueuePopupChoice(c.choice);
    IconEvent(dialog, c.event);
    const ui::HeadlessUi::PopupRecord& popup = Ui().Popups().back();
    EXPECT_EQ(popup.popup, TrayMenuTemplate().popups[0]);
    EXPECT_EQ(popup.at, (WinPoint{1500, 880}));
    EXPECT_EQ(popup.flags, ui::kTpmRightAlign | ui::kTpmBottomAlign | ui::kTpmRightButton);
    EXPECT_EQ(popup.owner, dialog.Handle());
    EXPECT_EQ(dialog.IsWindowVisible(), c.restored);
    EXPECT_EQ(dialog.Ended(), c.ended);
    EXPECT_EQ(Icon(dialog) == nullptr, c.restored || c.ended);
    ui::ShellNotifyIcon(ui::kNimDelete, notifyIconRecord);  // before the next start
  }
}

TEST_F(TrayTest, OtherIconEventsDoNothing) {
  CTrelwickDlg& dialog = StartHidden();
  IconEvent(dialog, ui::kWmLButtonDown);
  // The event is for a different icon id, so it is ignored even though it is a double-click.
  dialog.SendMessage(kWmTrayIcon, kTrayIconId + 1, ui::kWmLButtonDblClk);  // another icon
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_NE(Icon(dialog), nullptr);
  EXPECT_TRUE(Ui().Popups().empty());
}

TEST_F(TrayTest, ARefusedIconLeavesTheWindowOnTheTaskBar) {
  // The framework refuses the icon, so the window stays minimised and visible on the task bar
  // instead of hiding.
  Ui().SetNotificationAreaShown(false);
  CTrelwickDlg& dialog = StartHidden();
  Host().PumpFor(500);
  EXPECT_EQ(Icon(dialog), nullptr);
  EXPECT_TRUE(dialog.IsWindowVisible());  // minimised, and still there to be restored
  EXPECT_TRUE(dialog.IsIconic());
}

TEST_F(TrayTest, OptionsFromTheIconMenuLeaveTheWindowHidden) {
  CTrelwickDlg& dialog = StartHidden();
  bool optionsShown = false;
  WhileModal({[&] {
    ui::Window* options = FindTopLevel("Program options");
    ASSERT_NE(options, nullptr);
    // The options dialog is shown while the main window stays hidden.
    optionsShown = options->IsWindowVisible();
    EXPECT_FALSE(dialog.IsWindowVisible());
    Click(*options->GetDlgItem(ui::kIdCancel));
  }});
  Ui().QueuePopupChoice(kCmdTrayOptions);
  IconEvent(dialog, ui::kWmRButtonDown);
  // Clears the step hook after the menu's modal dialog has returned, as Command does.
  Ui().SetKeepRunning(nullptr);
  EXPECT_TRUE(optionsShown);
  EXPECT_EQ(FindTopLevel("Program options"), nullptr);
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_NE(Icon(dialog), nullptr);
}

TEST_F(TrayTest, OptionsOkReloadsTheSettingsAndPlacesTheWindow) {
  CTrelwickDlg& dialog = Start(false);
  // The start values make the window topmost.
  ASSERT_TRUE(dialog.Params().topmost);
  WhileModal({[&] {
    ui::Window* options = FindTopLevel("Program options");
    ASSERT_NE(options, nullptr);
    Click(*options->GetDlgItem(ui::kIdAlwaysOnTop));
    Click(*options->GetDlgItem(ui::kIdMinimizeToTray));
    Click(*options->GetDlgItem(ui::kIdOk));
  }});
  Command(dialog, kCmdProgramOptions);
  // Unlike OK on a dialog opened alone, OK from the main window's command reloads these variables
  // and applies always-on-top to the window.
  EXPECT_FALSE(alwaysOnTop);
  EXPECT_TRUE(minimizeToTray);
  EXPECT_FALSE(dialog.Params().topmost);
}

}  // namespace
}  // namespace qm
