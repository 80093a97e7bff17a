// The main window's menu commands: the bug report with status pane 3 and the monitor's pause,
// the pages of the support library and the game, the About box from the menu bar, and the
// commands without the support library.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/addresses.h"
#include "app/templates.h"
#include "desktop/locator_state.h"
#include "shell_fixture.h"
#include "support/bug_report_dlg.h"
#include "support/support_library.h"

namespace qm {
namespace {

class MenuCommandsTest : public testing::ShellTest {
 protected:
  CTrelwickDlg& StartWithGame() {
    Host().AddPracticeGame(practice::GameOptions{});
    CTrelwickDlg& dialog = Host().StartAssistant();
    Host().PumpFor(1600);
    return dialog;
  }
  // The bug-report window, cancelled by the user.
  std::function<void()> CancelReport() {
    return [this] {
      ui::Window* report = FindTopLevel(support::kBugReportTitle);
      ASSERT_NE(report, nullptr);
      Click(*report->GetDlgItem(ui::kIdCancel));
    };
  }
};

TEST_F(MenuCommandsTest, BugReportPausesTheMonitorAndPassesNoWindowBeforeAGameIsFound) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  Host().PumpFor(600);
  ASSERT_EQ(dialog.StatusText(kStatePane), kNotFoundText);
  WhileModal({[&] {
                ui::Window* report = FindTopLevel(support::kBugReportTitle);
                ASSERT_NE(report, nullptr);
                std::string name;
                Host().Sim().ClassName(report->Handle(), name);
                EXPECT_EQ(name, support::kBugReportClass);
                // While the window is open the monitor does not look for the game.
                Host().AddPracticeGame(practice::GameOptions{});
                Host().PumpFor(2000);
                EXPECT_EQ(dialog.StatusText(kStatePane), kNotFoundText);
                EXPECT_FALSE(dialog.screen.IsGameFound());
                // The game's window came up in front of the report: the user brings the report
                // back and saves it.
                Host().Sim().UserBringToFront(report->Handle());
                Click(*report->GetDlgItem(ui::kIdOk));
              }});
  Command(dialog, kCmdBugReport);
  EXPECT_EQ(dialog.StatusText(kScorePane), " ");
  ASSERT_FALSE(Ui().OpenedFiles().empty());
  const std::string folder = Ui().OpenedFiles().back().file;
  EXPECT_NE(ReadText(folder + "/" + support::kSummaryFile).find("Game window: none found"),
            std::string::npos);
  Host().PumpFor(1500);
  EXPECT_EQ(dialog.StatusText(kStatePane), kMonitoringText);
}

TEST_F(MenuCommandsTest, BugReportShowsTheScreenInPaneThreeWhileOpen) {
  CTrelwickDlg& dialog = StartWithGame();
  ASSERT_NE(screenKind, 0);
  const Point origin = dialog.screen.GetOrigin();
  char expected[64];
  std::snprintf(expected, sizeof expected, "Screen: %d:%d,%d", screenKind, origin.x, origin.y);
  std::string during;
  WhileModal({[&] { during = dialog.StatusText(kScorePane); }, CancelReport()});
  Command(dialog, kCmdBugReport);
  EXPECT_EQ(during, expected);
  EXPECT_EQ(dialog.StatusText(kScorePane), " ");

  // Once there is a high score, the pane shows it again after the report.
  highScore = 4321;
  WhileModal({CancelReport()});
  Command(dialog, kCmdBugReport);
  EXPECT_EQ(dialog.StatusText(kScorePane), "HiScore: 4321");
}

TEST_F(MenuCommandsTest, PageCommandsOpenTheirPages) {
  WriteText(Path(support::kHelpFileName), "<html></html>");
  CTrelwickDlg& dialog = Host().StartAssistant();
  const struct {
    int command;
    std::string page;
  } cases[] = {
      {kCmdRequestFeature, support::kFeatureRequestAddress},
      {kCmdWebsite, support::kForumAddress},
      {kCmdInstructions, Path(support::kHelpFileName)},
      {kCmdGamePage, kGamePageAddress},
  };
  for (const auto& c : cases) {
    Command(dialog, c.command);
    ASSERT_FALSE(Ui().OpenedFiles().empty()) << c.command;
    EXPECT_EQ(Ui().OpenedFiles().back().file, c.page);
    EXPECT_EQ(Ui().OpenedFiles().back().verb, "open");
    EXPECT_EQ(Ui().OpenedFiles().back().show, kSwShowNormal);
  }
}

TEST_F(MenuCommandsTest, WithoutTheSupportLibraryItsCommandsDoNothing) {
  WriteText(Path(support::kHelpFileName), "<html></html>");
  SimulateMissingSupportLibrary(true);
  CTrelwickDlg& dialog = StartWithGame();
  // The menu shows it: the library's four commands are greyed, the others are not.
  for (const ui::MenuPopupTemplate& popup : dialog.Template().menu.popups) {
    for (const ui::MenuItemTemplate& item : popup.items) {
      if (item.separator) continue;
      const bool library = item.id == kCmdRequestFeature || item.id == kCmdWebsite ||
                           item.id == kCmdInstructions || item.id == kCmdBugReport;
      EXPECT_EQ(item.grayed, library) << item.text;
    }
  }
  bool modalRan = false;
  for (int command : {kCmdRequestFeature, kCmdWebsite, kCmdInstructions, kCmdBugReport}) {
    WhileModal({[&] { modalRan = true; }});
    Command(dialog, command);
  }
  EXPECT_FALSE(modalRan);
  EXPECT_TRUE(Ui().OpenedFiles().empty());
  EXPECT_EQ(dialog.StatusText(kScorePane), " ");
  Host().PumpFor(600);
  EXPECT_EQ(dialog.StatusText(kStatePane), kMonitoringText);
}

TEST_F(MenuCommandsTest, WithTheSupportLibraryNoCommandIsGreyed) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  for (const ui::MenuPopupTemplate& popup : dialog.Template().menu.popups) {
    for (const ui::MenuItemTemplate& item : popup.items) EXPECT_FALSE(item.grayed) << item.text;
  }
}

TEST_F(MenuCommandsTest, AModalDialogKeepsTheMainWindowFromInputWhileItRuns) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  const WinRect window = dialog.GetWindowRect();
  bool checked = false;
  WhileModal({[&] {
    ui::Window* about = FindTopLevel("About Kestrin Velko");
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(dialog.TakesInput());
    // The menu bar opens nothing (so no second dialog), the buttons take no clicks.
    const std::size_t popups = Ui().Popups().size();
    Ui().QueuePopupChoice(kCmdProgramOptions);
    Host().UserClick(window.left + ui::HeadlessUi::kFrame + 12,
                     window.top + ui::HeadlessUi::kFrame + ui::HeadlessUi::kCaptionHeight + 8);
    EXPECT_EQ(Ui().Popups().size(), popups);
    EXPECT_EQ(FindTopLevel("Program options"), nullptr);
    Click(dialog.autoPlayButton);
    EXPECT_FALSE(autoPlayActive);
    checked = true;
    Click(*about->GetDlgItem(ui::kIdOk));
  }});
  Command(dialog, kCmdAbout);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(dialog.TakesInput());
}

TEST_F(MenuCommandsTest, MenuBarOpensTheAboutBox) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  // The "Help" title follows "Options" and "Rooms" on the menu bar.
  ui::Dc measure;
  const int helpX = ui::HeadlessUi::kFrame + 6 + measure.TextExtent("Options").width + 12 +
                    measure.TextExtent("Rooms").width + 12 + 4;
  const WinRect window = dialog.GetWindowRect();
  bool aboutShown = false;
  WhileModal({[&] {
    ui::Window* about = FindTopLevel("About Kestrin Velko");
    ASSERT_NE(about, nullptr);
    aboutShown = true;
    Click(*about->GetDlgItem(ui::kIdOk));
  }});
  Ui().QueuePopupChoice(kCmdAbout);
  Host().UserClick(window.left + helpX,
                   window.top + ui::HeadlessUi::kFrame + ui::HeadlessUi::kCaptionHeight + 8);
  Ui().SetKeepRunning(nullptr);
  ASSERT_FALSE(Ui().Popups().empty());
  EXPECT_EQ(Ui().Popups().back().popup.text, "Help");
  EXPECT_TRUE(aboutShown);
  EXPECT_EQ(FindTopLevel("About Kestrin Velko"), nullptr);
}

}  // namespace
}  // namespace qm
