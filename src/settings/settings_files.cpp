// The settings store's file operations on the real file system: POSIX calls, or the C
// runtime's equivalents and one MoveFileEx on Windows.
#include "settings/settings_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qm {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
int OpenNew(const char* path, int mode) {
  return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, mode);
}
long WriteSome(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size > 0x40000000u ? 0x40000000u : size));
}
bool FlushToDisk(int fd) { return _commit(fd) == 0; }  // FlushFileBuffers underneath
bool CloseFile(int fd) { return _close(fd) == 0; }
int ProcessId() { return _getpid(); }
constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;
#else
int OpenNew(const char* path, int mode) {
  return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
}
long WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
bool FlushToDisk(int fd) { return fsync(fd) == 0; }
bool CloseFile(int fd) { return close(fd) == 0; }
int ProcessId() { return static_cast<int>(getpid()); }
constexpr int kNewFileMode = 0666;  // narrowed by the umask, as any new file
#endif

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const long written = WriteSome(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A file name beside target that no other writer uses: the process id keeps two running
// copies of the program apart, the counter two writes of one.
std::string TemporaryName(const std::string& target, int attempt) {
  static unsigned counter = 0;
  return target + "." + std::to_string(ProcessId()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(attempt) + ".tmp";
}

// Whether name is one of TemporaryName's names for a file called targetName.
bool IsTemporaryNameFor(const std::string& name, const std::string& targetName) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() <= targetName.size() + 1 + kSuffix.size() ||
      name.compare(0, targetName.size(), targetName) != 0 || name[targetName.size()] != '.' ||
      name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
    return false;
  }
  // Three numbers joined by '-': process id, counter, attempt.
  const std::string_view middle = std::string_view(name).substr(
      targetName.size() + 1, name.size() - targetName.size() - 1 - kSuffix.size());
  int numbers = 0;
  bool inNumber = false;
  for (const char c : middle) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (!inNumber) ++numbers;
      inNumber = true;
    } else if (c == '-' && inNumber) {
      inNumber = false;
    } else {
      return false;
    }
  }
  return inNumber && numbers == 3;
}

// A save killed between writing its temporary file and renaming it leaves that file behind.
// The next save removes such leftovers beside target: files of our naming pattern for it that
// are older than a minute, which no save still running can own.
void RemoveStaleTemporaries(const std::string& target) {
  const fs::path targetPath(target);
  fs::path directory = targetPath.parent_path();
  if (directory.empty()) directory = ".";
  const std::string targetName = targetPath.filename().string();
  const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (!IsTemporaryNameFor(it->path().filename().string(), targetName) ||
        !it->is_regular_file(ignored) || it->last_write_time(ignored) > cutoff || ignored) {
      continue;
    }
    fs::remove(it->path(), ignored);
  }
}

// A file whose every write permission the user took away. A rename would replace it on POSIX
// all the same, while Windows refuses; the save is refused on every platform instead.
bool MadeReadOnly(const std::string& target) {
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write |
                               fs::perms::others_write;
  return !ec && fs::is_regular_file(status) && (status.permissions() & kWrite) == fs::perms::none;
}

class RealFiles : public SettingsFiles {
 public:
  FileRead Read(const std::string& path, std::string& out) override {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return FileRead::kMissing;
    if (ec || status.type() != fs::file_type::regular) return FileRead::kFailed;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxSettingsFileBytes) return FileRead::kFailed;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileRead::kFailed;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return FileRead::kFailed;
    out = std::move(bytes);
    return FileRead::kRead;
  }

  bool ResolveLinks(const std::string& path, std::string& out) override {
    constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of links
    fs::path current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
      std::error_code ec;
      if (!fs::is_symlink(fs::symlink_status(current, ec))) {
        out = current.string();
        return true;
      }
      const fs::path target = fs::read_symlink(current, ec);
      if (ec) return false;
      current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return false;
  }

  bool WriteTemporary(const std::string& target, std::string_view bytes,
                      std::string& tempPath) override {
    RemoveStaleTemporaries(target);
    std::string name;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      name = TemporaryName(target, attempt);
      fd = OpenNew(name.c_str(), kNewFileMode);
      if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
#ifndef _WIN32
    // The replacement keeps the permissions the user gave the old file.
    struct stat old;
    if (stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
#endif
    const bool written = WriteAll(fd, bytes) && FlushToDisk(fd);
    if (!CloseFile(fd) || !written) {
      Remove(name);
      return false;
    }
    tempPath = name;
    return true;
  }

  bool ReplaceWith(const std::string& tempPath, const std::string& target) override {
    if (MadeReadOnly(target)) return false;
#ifdef _WIN32
    // Write-through: the call returns only once the new directory entry is on the disk.
    return MoveFileExA(tempPath.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    if (rename(tempPath.c_str(), target.c_str()) != 0) return false;
    fs::path directory = fs::path(target).parent_path();
    if (directory.empty()) directory = ".";
    const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
      fsync(dirFd);  // the rename is done either way; this only makes it durable sooner
      close(dirFd);
    }
    return true;
#endif
  }

  void Remove(const std::string& path) override {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
};

RealFiles realFiles;
SettingsFiles* currentFiles = nullptr;

}  // namespace

SettingsFiles& RealSettingsFiles() { return realFiles; }

SettingsFiles& CurrentSettingsFiles() { return currentFiles ? *currentFiles : realFiles; }

void SetCurrentSettingsFiles(SettingsFiles* files) { currentFiles = files; }

}  // namespace qm
