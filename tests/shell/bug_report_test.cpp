// The support library's bug report: a new folder per report, never an existing one, with the
// description, the summary, the game window's picture and the settings file; a folder that
// cannot be written keeps the window open.
#include "support/report_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/templates.h"
#include "shell_fixture.h"
#include "support/bug_report_dlg.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

class BugReportTest : public testing::ShellTest {
 protected:
  // The error_code overload of directory_iterator does not throw, so a reports folder that does
  // not exist yet gives an empty list. The names are sorted so the comparison does not depend on
  // the order the file system lists them in.
  std::vector<std::string> ReportFolders() const {
    std::vector<std::string> names;
    const fs::path reports = fs::path(Path("Documents")) / support::kReportsFolderName;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(reports, error)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Three reports share one time stem. The first folder gets the bare stem and the later ones get "
// (2)" and " (3)", so no report writes into an existing folder. Each folder's description file
// holds its own text.
TEST_F(BugReportTest, EveryReportGetsANewFolder) {
  support::ReportCircumstances circumstances;
  circumstances.context = "test";
  std::vector<std::string> folders;
  for (const char* description : {"first", "second", "third"}) {
    std::string folder, error;
    ASSERT_TRUE(support::WriteReportFolder(Path("Documents"), "2024-05-01 13-45-10", description,
                                           circumstances, folder, error))
        << error;
    folders.push_back(folder);
  }
  EXPECT_EQ(ReportFolders(), (std::vector<std::string>{"2024-05-01 13-45-10",
                                                       "2024-05-01 13-45-10 (2)",
                                                       "2024-05-01 13-45-10 (3)"}));
  EXPECT_EQ(ReadText(folders[0] + "/" + support::kDescriptionFile), "first");
  EXPECT_EQ(ReadText(folders[2] + "/" + support::kDescriptionFile), "third");

  std::tm time{};
  // std::tm counts years from 1900 and months from 0, so 124 and 4 are May 2024. The expected stem
  // "2024-05-01 13-45-10" shows the zero-padded year-month-day and hour-minute-second form.
  time.tm_year = 124;
  time.tm_mon = 4;
  time.tm_mday = 1;
  time.tm_hour = 13;
  time.tm_min = 45;
  time.tm_sec = 10;
  EXPECT_EQ(support::ReportFolderStem(time), "2024-05-01 13-45-10");
}

TEST_F(BugReportTest, SaveWritesTheReportAndOpensItsFolder) {
  // ReadText reads bytes, so the copy is compared byte for byte, carriage returns included.
  const std::string settings = "[SPEED]\r\nPlaySpeed:=4\r\n";
  WriteText(IniPath(), settings);
  Host().AddPracticeGame(practice::GameOptions{});
  CTrelwickDlg& dialog = Host().StartAssistant();
  // Lets the assistant run so it finds the game window that the summary and picture describe; the
  // next assertion needs that window.
  Host().PumpFor(1600);
  const WindowId game = dialog.screen.gameWindow;
  ASSERT_NE(game, kNoWindow);
  // Command does not return while the report dialog is modal, so the step that fills in and
  // confirms the dialog is registered here, before the command is sent.
  WhileModal({[&] {
    auto* report = dynamic_cast<ui::Dialog*>(FindTopLevel(support::kBugReportTitle));
    ASSERT_NE(report, nullptr);
    report->SetDlgItemText(support::kIdDescription, "The hint was wrong.");
    Click(*report->GetDlgItem(ui::kIdOk));
  }});
  Command(dialog, kCmdBugReport);

  ASSERT_EQ(ReportFolders().size(), 1u);
  const std::string folder = (fs::path(Path("Documents")) / support::kReportsFolderName /
                              ReportFolders()[0]).string();
  ASSERT_FALSE(Ui().OpenedFiles().empty());
  // A successful save opens the new folder, and that is the last entry OpenedFiles records.
  EXPECT_EQ(Ui().OpenedFiles().back().file, folder);
  EXPECT_EQ(ReadText(folder + "/" + support::kDescriptionFile), "The hint was wrong.");
  EXPECT_EQ(ReadText(folder + "/" + support::kSettingsCopyFile), settings);

  std::string className, title;
  WinRect rect;
  // The expected summary values come from the simulator's own view of the game window, so they can
  // be compared as exact text.
  ASSERT_TRUE(Host().Sim().ClassName(game, className));
  ASSERT_TRUE(Host().Sim().WindowTitle(game, title));
  ASSERT_TRUE(Host().Sim().GetWindowRect(game, rect));
  const std::string summary = ReadText(folder + "/" + support::kSummaryFile);
  for (const std::string& line :
       {std::string("Program: Kestrin Velko 6.1 - Arvo version\r\n"),
        std::string("Asked for from: hlpmenu\r\n"), "Game window class: " + className + "\r\n",
        "Game window title: " + title + "\r\n",
        "Game window rectangle: " + std::to_string(rect.left) + "," + std::to_string(rect.top) +
            " - " + std::to_string(rect.right) + "," + std::to_string(rect.bottom)}) {
    EXPECT_NE(summary.find(line), std::string::npos) << line << " in\n" << summary;
  }

  // The picture is a PNG of the window's size (width and height in its header).
  const std::string png = ReadText(folder + "/" + support::kPictureFile);
  // A PNG starts with an 8-byte signature whose bytes 1 to 3 are "PNG". Then come the IHDR chunk's
  // length and type, then its width at offset 16 and its height at offset 20. At least 24 bytes
  // are needed to read both.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto bigEndian = [&](std::size_t at) {
    // Each byte is cast to unsigned char first, so a byte of 128 or more is not sign-extended
    // before shifting.
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(bigEndian(16), static_cast<unsigned>(rect.Width()));
  EXPECT_EQ(bigEndian(20), static_cast<unsigned>(rect.Height()));
}

TEST_F(BugReportTest, AFolderThatCannotBeMadeKeepsTheWindowOpen) {
  // The Documents directory is pointed at an ordinary file, so no report folder can be made inside
  // it.
  WriteText(Path("not-a-folder"), "");
  Ui().SetDocumentsDirectory(Path("not-a-folder"));
  CTrelwickDlg& dialog = Host().StartAssistant();
  std::string status;
  bool stillOpen = false;
  // The first step clicks OK while the bad folder is in place and checks that the dialog is still
  // there. The second step then cancels it, so Command can return.
  WhileModal({[&] {
                ui::Window* report = FindTopLevel(support::kBugReportTitle);
                ASSERT_NE(report, nullptr);
                Click(*report->GetDlgItem(ui::kIdOk));
                status = report->GetDlgItem(support::kIdReportStatus)->GetWindowText();
                stillOpen = FindTopLevel(support::kBugReportTitle) != nullptr;
              },
              [&] {
                ui::Window* report = FindTopLevel(support::kBugReportTitle);
                ASSERT_NE(report, nullptr);
                Click(*report->GetDlgItem(ui::kIdCancel));
              }});
  Command(dialog, kCmdBugReport);
  // rfind with a start of 0 checks only for a match at the start, so this tests that the status
  // begins with the message.
  EXPECT_EQ(status.rfind("The report could not be saved: ", 0), 0u) << status;
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(Ui().OpenedFiles().empty());
  EXPECT_EQ(FindTopLevel(support::kBugReportTitle), nullptr);
}

}  // namespace
}  // namespace qm
