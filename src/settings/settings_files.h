// The few file operations the settings store needs, behind one small interface, so that a test
// can make any step fail (a full disk, a crash between writing and renaming) and watch what is
// left on disk.
#pragma once

#include <string>
#include <string_view>

namespace qm {

enum class FileRead { kRead, kMissing, kFailed };

class SettingsFiles {
 public:
  virtual ~SettingsFiles() = default;

  // Reads the whole file at path (links followed) into out. kMissing, out untouched, when
  // nothing is there; kFailed, out untouched, when something is there that cannot be read
  // whole: not a regular file, larger than kMaxSettingsFileBytes, or a read error.
  virtual FileRead Read(const std::string& path, std::string& out) = 0;

  // The file a write to path must replace: path itself, or the end of its chain of symbolic
  // links, so that a linked settings file stays linked. False when the chain is too long.
  virtual bool ResolveLinks(const std::string& path, std::string& out) = 0;

  // Writes bytes to a new file beside target, flushed to the disk and closed, and gives its
  // name in tempPath. The new file gets target's permissions when target exists. Temporary
  // files that killed saves left beside target (older than a minute) are removed first. False,
  // tempPath untouched and no new file left behind, when any step fails (a full disk).
  virtual bool WriteTemporary(const std::string& target, std::string_view bytes,
                              std::string& tempPath) = 0;

  // Renames tempPath over target in one step, then flushes the directory so the rename
  // itself survives a crash. False when the rename fails, or when the user made target
  // read-only (no write permission left); target is then as it was.
  virtual bool ReplaceWith(const std::string& tempPath, const std::string& target) = 0;

  // Deletes the file if it is there; failures are ignored.
  virtual void Remove(const std::string& path) = 0;
};

// Larger files are none that this program wrote; they are left alone rather than read whole.
constexpr std::size_t kMaxSettingsFileBytes = 16u << 20;

// The files of the machine the program runs on.
SettingsFiles& RealSettingsFiles();

// The files CConfig uses: the real ones unless a test installed others (nullptr puts the real
// ones back). The caller keeps ownership and must outlive its use.
SettingsFiles& CurrentSettingsFiles();
void SetCurrentSettingsFiles(SettingsFiles* files);

}  // namespace qm
