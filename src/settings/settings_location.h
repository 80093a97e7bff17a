// Where the settings file lives: beside the program while that folder can be written, else
// in the user's own settings folder, which is used from then on once a file is there; and, for
// a write that failed, why.
#pragma once

#include <string>

namespace qm {

// The user's own folder for this program's settings: %APPDATA%\Quillmere on Windows,
// $XDG_CONFIG_HOME/Quillmere or $HOME/.config/Quillmere elsewhere; a test's override when set.
// Empty when none is known.
std::string UserSettingsFolder();
void OverrideUserSettingsFolder(const std::string& folder);
void ClearUserSettingsFolderOverride();

// True when a new file can be made in folder (tried, then removed): the only test that also
// holds for Windows' access lists and a folder under Program Files.
bool CanCreateFilesIn(const std::string& folder);

// The settings file to read and write, given the one beside the program (empty when its path
// is refused): the user's file when it exists; otherwise the one beside the program when its
// folder can be written; otherwise the user's file, its folder made. Empty when none fits.
std::string ChooseSettingsPath(const std::string& besideProgram);

// A sentence on why writing the settings file at path failed, for the user.
std::string DescribeSettingsWriteFailure(const std::string& path);

}  // namespace qm
