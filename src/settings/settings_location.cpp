// The settings file's folder: beside the program, or the user's own when that one cannot be
// written.
#include "settings/settings_location.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "settings/config.h"
#include "settings/program_path.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Finds the folder that holds the settings file and words a reason when writing it fails.
// UserSettingsFolder gives the per-user folder: the override when one is set, otherwise APPDATA on
// Windows, or XDG_CONFIG_HOME (falling back to HOME/.config) elsewhere, each followed by
// "Quillmere". ChooseSettingsPath prefers a user file that already exists, then the path beside
// the program when that folder accepts a new file. CanCreateFilesIn probes a folder by creating
// and deleting a test file.
std::optional<std::string> userFolderOverride;

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// Empty when no user folder is known, so an empty result means there is no user file.
std::string UserFilePath() {
  const std::string folder = UserSettingsFolder();
  return folder.empty() ? std::string() : folder + kSeparator + kSettingsFileName;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  // Uses symlink_status, so a dangling link still counts as present; an empty path never does.
  return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

std::string UserSettingsFolder() {
  if (userFolderOverride) return *userFolderOverride;
#ifdef _WIN32
  const std::string base = Environment("APPDATA");
#else
  std::string base = Environment("XDG_CONFIG_HOME");
  if (base.empty() && !Environment("HOME").empty()) base = Environment("HOME") + "/.config";
#endif
  return base.empty() ? std::string() : base + kSeparator + "Quillmere";
}

void OverrideUserSettingsFolder(const std::string& folder) { userFolderOverride = folder; }

void ClearUserSettingsFolderOverride() { userFolderOverride.reset(); }

bool CanCreateFilesIn(const std::string& folder) {
  if (folder.empty()) return false;
  // Probe names that already exist are skipped; the first free name decides the answer, and ten
  // taken names give false.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const fs::path probe = fs::path(folder) / ("Quillmere-write-test-" + std::to_string(attempt) +
                                               ".tmp");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(probe, ec))) continue;
    bool made = false;
    {
      std::ofstream file(probe, std::ios::binary);
      made = static_cast<bool>(file);
    }
    // Only the creation counts: a failed removal does not change the result.
    if (made) fs::remove(probe, ec);
    return made;
  }
  return false;
}

std::string ChooseSettingsPath(const std::string& besideProgram) {
  // An existing user file wins even when the program's folder is writable.
  const std::string userFile = UserSettingsFolder().empty() ? std::string() : UserFilePath();
  if (IsFile(userFile)) return userFile;
  if (besideProgram.empty()) return {};
  // With no user folder known, the path beside the program is returned even when its folder cannot
  // be written.
  if (CanCreateFilesIn(DirectoryOf(besideProgram)) || userFile.empty()) return besideProgram;
  std::error_code ec;
  // Creation errors are ignored; the user file path is returned regardless.
  fs::create_directories(UserSettingsFolder(), ec);
  return userFile;
}

std::string DescribeSettingsWriteFailure(const std::string& path) {
  if (path.empty()) {
    return "The program's folder could not be found out, or its path is too long.";
  }
  std::error_code ec;
  const fs::path file(path);
  const fs::path folder = file.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) return "Its folder does not exist.";
  const fs::file_status status = fs::status(file, ec);
  if (fs::exists(status)) {
    if (!fs::is_regular_file(status)) return "It is not a regular file.";
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
      return "The file is read-only.";
    }
  }
  if (!CanCreateFilesIn(folder.empty() ? std::string(".") : folder.string())) {
    return "The folder cannot be written to (no permission).";
  }
  // An error from the space query falls through to the generic message.
  const fs::space_info space = fs::space(folder.empty() ? fs::path(".") : folder, ec);
  if (!ec && space.available == 0) return "The disk is full.";
  return "The file could not be written.";
}

}  // namespace qm
