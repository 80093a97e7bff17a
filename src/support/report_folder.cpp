// Gathering a bug report's circumstances and writing its folder.
#include "support/report_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/version.h"
#include "imaging/capture.h"
#include "imaging/file_bytes.h"
#include "imaging/png_io.h"
#include "settings/config.h"
#include "settings/settings_files.h"

namespace qm::support {

namespace {

namespace fs = std::filesystem;

// Enough distinct names for reports saved within the same second.
constexpr int kMaxFolderSuffix = 1000;

// Copies the characters byte for byte, with no change of line endings or encoding.
std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Makes a folder that did not exist before; false when the name is taken or it cannot be
// made.
bool CreateNewFolder(const fs::path& path, std::error_code& error) {
  // Cleared first so that a code left from an earlier candidate is not read as a failure of this
  // one.
  error.clear();
  // create_directory returns false with no error when the folder already exists; the caller reads
  // that as a taken name and tries the next one.
  return fs::create_directory(path, error) && !error;
}

}  // namespace

ReportCircumstances GatherCircumstances(const std::string& context, WindowId gameWindow) {
  ReportCircumstances circumstances;
  circumstances.context = context;
  circumstances.version = std::string(kProductName) + " " + kProductVersion + " - " + kProductEdition;
  circumstances.settingsPath = CConfig().Path();
  Platform& platform = CurrentPlatform();
  // With no live game window the version and settings path are still filled, but hasGameWindow
  // stays false and the picture stays empty.
  if (gameWindow == kNoWindow || !platform.IsWindow(gameWindow)) return circumstances;
  circumstances.hasGameWindow = true;
  platform.ClassName(gameWindow, circumstances.gameClass);
  platform.WindowTitle(gameWindow, circumstances.gameTitle);
  platform.GetWindowRect(gameWindow, circumstances.gameRect);
  const WinRect& r = circumstances.gameRect;
  // Captured from the desktop, so the picture shows whatever lies over the game on screen. Rect
  // takes right - 1 and bottom - 1; a window at left 0, right 800 gives columns 0..799. A
  // zero-sized window is not captured.
  if (r.Width() > 0 && r.Height() > 0) {
    CaptureRect(platform.DesktopWindow(), Rect{r.left, r.top, r.right - 1, r.bottom - 1},
                circumstances.gamePicture);
  }
  return circumstances;
}

std::string SummaryText(const ReportCircumstances& c, bool settingsCopied) {
  std::string text = "Kestrin Velko bug report\r\n";
  text += "Program: " + c.version + "\r\n";
  text += "Asked for from: " + c.context + "\r\n";
  if (!c.hasGameWindow) {
    text += "Game window: none found\r\n";
  } else {
    // 96 bytes hold six ints even at their widest, 11 characters each, plus the separators.
    char rect[96];
    std::snprintf(rect, sizeof rect, "%d,%d - %d,%d (%d x %d)", c.gameRect.left, c.gameRect.top,
                  c.gameRect.right, c.gameRect.bottom, c.gameRect.Width(), c.gameRect.Height());
    text += "Game window class: " + c.gameClass + "\r\n";
    text += "Game window title: " + c.gameTitle + "\r\n";
    text += std::string("Game window rectangle: ") + rect + "\r\n";
    text += std::string("Picture of the game window: ") +
            (c.gamePicture.Empty() ? "none" : kPictureFile) + "\r\n";
  }
  text += "Settings file: " + (c.settingsPath.empty() ? std::string("unknown") : c.settingsPath);
  // Both branches end the settings line with CRLF.
  text += settingsCopied ? std::string(" (copied as ") + kSettingsCopyFile + ")\r\n"
                         : std::string(" (not there)\r\n");
  return text;
}

std::string ReportFolderStem(const std::tm& t) {
  char stem[48];
  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
  std::snprintf(stem, sizeof stem, "%04d-%02d-%02d %02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return stem;
}

bool WriteReportFolder(const std::string& documents, const std::string& stem,
                       const std::string& description, const ReportCircumstances& circumstances,
                       std::string& folder, std::string& error) {
  // Without this check an empty path would put the reports folder relative to the working
  // directory.
  if (documents.empty()) {
    error = "there is no documents folder";
    return false;
  }
  std::error_code ec;
  const fs::path reports = fs::path(documents) / kReportsFolderName;
  // Reports no error when the folder already exists, so only a real failure stops here.
  fs::create_directories(reports, ec);
  if (ec) {
    error = "cannot make " + reports.string() + ": " + ec.message();
    return false;
  }
  fs::path target;
  // Tries stem, then "stem (2)" up to "stem (1000)", stopping at the first name it creates; any
  // error other than a taken name ends the whole write.
  for (int n = 1; n <= kMaxFolderSuffix && target.empty(); ++n) {
    const fs::path candidate = reports / (n == 1 ? stem : stem + " (" + std::to_string(n) + ")");
    if (CreateNewFolder(candidate, ec)) {
      target = candidate;
    } else if (ec) {
      error = "cannot make " + candidate.string() + ": " + ec.message();
      return false;
    }
  }
  if (target.empty()) {
    error = "every folder name for this report is taken";
    return false;
  }

  // Writes description, picture, settings copy, then summary; a failure returns its reason, leaves
  // the earlier files in the new folder and leaves folder unset.
  if (!WriteFileBytes((target / kDescriptionFile).string(), Bytes(description), error)) return false;
  if (!circumstances.gamePicture.Empty() &&
      !WritePngFile((target / kPictureFile).string(), circumstances.gamePicture, error)) {
    return false;
  }
  std::string settings;
  // Copied only when the path is known and the file reads fully; otherwise the summary says "not
  // there" and the report is still written.
  const bool settingsCopied =
      !circumstances.settingsPath.empty() &&
      CurrentSettingsFiles().Read(circumstances.settingsPath, settings) == FileRead::kRead;
  if (settingsCopied &&
      !WriteFileBytes((target / kSettingsCopyFile).string(), Bytes(settings), error)) {
    return false;
  }
  // Last because its text depends on whether the settings copy was made.
  if (!WriteFileBytes((target / kSummaryFile).string(),
                      Bytes(SummaryText(circumstances, settingsCopied)), error)) {
    return false;
  }
  // Only reached when every file has been written.
  folder = target.string();
  return true;
}

}  // namespace qm::support
