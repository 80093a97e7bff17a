// What a bug report holds and how it is written: a new folder per report, never one that is
// already there, with the user's description, a summary of the circumstances, a picture of
// the game window and a copy of the settings file.
#pragma once

#include <ctime>
#include <string>

#include "imaging/bitmap.h"
#include "platform/platform.h"

namespace qm::support {

// The folder under the documents folder that holds one folder per report.
constexpr const char* kReportsFolderName = "Quillmere bug reports";
constexpr const char* kDescriptionFile = "description.txt";
constexpr const char* kSummaryFile = "report.txt";
constexpr const char* kPictureFile = "game-window.png";
constexpr const char* kSettingsCopyFile = "Quillmere.ini";

// The circumstances of a report, gathered when it is asked for.
struct ReportCircumstances {
  std::string context;  // where the report was asked for
  std::string version;  // the program's name and version
  bool hasGameWindow = false;
  std::string gameClass;
  std::string gameTitle;
  WinRect gameRect;
  Bitmap gamePicture;        // empty when there was no game window to picture
  std::string settingsPath;  // the settings file; empty when unknown
};

// The circumstances now: the game window's class, title, rectangle and picture (as the
// screen shows it), and the settings file's path. gameWindow none (or gone) records that there
// was no game window.
ReportCircumstances GatherCircumstances(const std::string& context, WindowId gameWindow);

// The text of the summary file.
std::string SummaryText(const ReportCircumstances& circumstances, bool settingsCopied);

// The name of a report's folder for a local time: "2024-05-01 13-45-10".
std::string ReportFolderStem(const std::tm& localTime);

// Creates documents/kReportsFolderName/stem (or, when that is taken, "stem (2)", "stem (3)",
// ...) and writes the report's files into it. True with the folder's path in folder; false
// with the reason in error. An existing folder is never written into.
bool WriteReportFolder(const std::string& documents, const std::string& stem,
                       const std::string& description, const ReportCircumstances& circumstances,
                       std::string& folder, std::string& error);

}  // namespace qm::support
