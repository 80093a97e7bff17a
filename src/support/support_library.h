// The support library: the maker's help and support commands, kept apart from the program as
// a library of its own (QuillmereSupport.dll on Windows, found by name beside the program).
// Each call runs on the user-interface thread and reports nothing back.
#pragma once

#include "platform/platform.h"

namespace qm::support {

// The help page shipped beside the program.
constexpr const char* kHelpFileName = "Quillmere-help.html";
// The maker's forum and feature-request pages.
constexpr const char* kForumAddress = "https://www.example.com/forum";
constexpr const char* kFeatureRequestAddress = "https://www.example.com/feature-request";

// Shows the bug-report window (class "libBRDlg", title "Send Bug Report") until the user
// saves or cancels. Save writes a new report folder under the user's documents folder and
// opens it; nothing is sent anywhere. context says where the report was asked for;
// gameWindow is the game's window, or none.
void BugReport(const char* context, WindowId gameWindow);
// Opens the maker's forum page.
void Forum();
// Opens the help page beside the program.
void HelpFile();
// Opens the maker's feature-request page.
void RequestAFeature();

}  // namespace qm::support
