// The executable's path, the program directory and the sound file's path rule.
#include "settings/program_path.h"

#include <optional>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <filesystem>
#include <system_error>
#endif

namespace qm {
namespace {

std::optional<std::string> programPathOverride;

constexpr const char* kSeparators = "\\/";

bool SystemProgramPath(std::string& out) {
#ifdef _WIN32
  // The longest path the system hands out, so a long path is never silently cut.
  std::vector<char> buffer(32768);
  const DWORD length =
      GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return false;
  out.assign(buffer.data(), length);
  return true;
#else
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || path.empty()) return false;
  out = path.string();
  return true;
#endif
}

// A path cut as the C runtime's _splitpath cuts it.
struct PathParts {
  std::string drive;      // "X:" or empty
  std::string directory;  // up to and including the last separator
  std::string name;
  std::string extension;  // from the last '.' of the name on, or empty
};

PathParts SplitPath(const std::string& path) {
  PathParts parts;
  std::size_t at = 0;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = path.substr(0, 2);
    at = 2;
  }
  const std::size_t lastSeparator = path.find_last_of(kSeparators);
  if (lastSeparator != std::string::npos && lastSeparator >= at) {
    parts.directory = path.substr(at, lastSeparator + 1 - at);
    at = lastSeparator + 1;
  }
  const std::string rest = path.substr(at);
  const std::size_t dot = rest.rfind('.');
  parts.name = rest.substr(0, dot);
  if (dot != std::string::npos) parts.extension = rest.substr(dot);
  return parts;
}

// Starts with two separators of either kind: \\server\share.
bool IsNetworkPath(const std::string& path) {
  return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
         (path[1] == '\\' || path[1] == '/');
}

}  // namespace

bool ProgramPath(std::string& out) {
  if (programPathOverride) {
    out = *programPathOverride;
    return true;
  }
  return SystemProgramPath(out);
}

void OverrideProgramPath(const std::string& path) { programPathOverride = path; }

void ClearProgramPathOverride() { programPathOverride.reset(); }

std::string DirectoryOf(const std::string& path) {
  const std::size_t lastSeparator = path.find_last_of(kSeparators);
  return lastSeparator == std::string::npos ? std::string() : path.substr(0, lastSeparator);
}

std::string ProgramDirectory() {
  std::string path;
  return ProgramPath(path) ? DirectoryOf(path) : std::string();
}

std::string ResolveProgramPathIn(const std::string& baseDirectory, const std::string& fileName) {
  std::string base = baseDirectory;
  for (char& c : base) {
    if (c == '/') c = '\\';
  }
  base += '\\';
  // A network path (\\server\share\...) keeps the two separators it starts with; every other
  // doubled separator collapses.
  const std::size_t keep = IsNetworkPath(base) ? 2 : 0;
  for (std::size_t doubled; (doubled = base.find("\\\\", keep)) != std::string::npos;) {
    base.erase(doubled, 1);
  }

  const PathParts file = SplitPath(fileName);
  if (!file.drive.empty() || IsNetworkPath(fileName)) return fileName;
  // Split parts always end in a separator (directories) or start with '.' (extensions), so
  // joining them needs nothing in between, as with the C runtime's _makepath.
  const PathParts baseParts = SplitPath(base);
  return baseParts.drive + baseParts.directory + file.directory + file.name + file.extension;
}

std::string ResolveProgramPath(const std::string& fileName) {
#ifdef _WIN32
  return ResolveProgramPathIn(ProgramDirectory(), fileName);
#else
  if (!fileName.empty() && fileName.front() == '/') return fileName;
  std::string path = ResolveProgramPathIn(ProgramDirectory(), fileName);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
#endif
}

}  // namespace qm
