// Whole-file reads, and writes that replace regular files atomically and write devices in place.
#include "imaging/file_bytes.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "base/quote.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

// Symbolic links followed before a write gives up, as the kernel's own limit does.
constexpr int kMaxLinkHops = 40;
// Attempts at a temporary name that nobody else holds.
constexpr int kMaxTemporaryNames = 100;

// The few descriptor calls the writes need, on either system.
#ifdef _WIN32
int OpenForWrite(const fs::path& path, bool createNew) {
  const int flags = _O_WRONLY | _O_BINARY | (createNew ? _O_CREAT | _O_EXCL : 0);
  return _wopen(path.c_str(), flags, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kChunk = 1u << 30;
  return _write(fd, data, static_cast<unsigned>(size < kChunk ? size : kChunk));
}
bool SyncToDisk(int fd) {
  return _commit(fd) == 0;
}
bool CloseFile(int fd) {
  return _close(fd) == 0;
}
int ProcessId() {
  return _getpid();
}
#else
int OpenForWrite(const fs::path& path, bool createNew) {
  const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (createNew ? O_CREAT | O_EXCL : 0);
  return open(path.c_str(), flags, 0666);
}
long WriteSome(int fd, const std::uint8_t* data, std::size_t size) {
  return static_cast<long>(write(fd, data, size));
}
bool SyncToDisk(int fd) {
  return fsync(fd) == 0;
}
bool CloseFile(int fd) {
  return close(fd) == 0;
}
int ProcessId() {
  return static_cast<int>(getpid());
}
#endif

std::string SystemReason(int code) {
  return std::generic_category().message(code);
}

// Writes every byte, retrying short and interrupted writes; false with errno's reason.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, std::string& reason) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = WriteSome(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = n < 0 ? SystemReason(errno) : "nothing could be written";
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file a write to path lands in: path itself, or the file its chain of symbolic links
// ends at (which need not exist yet).
bool ResolveLinks(const fs::path& path, fs::path& out, std::string& reason) {
  fs::path current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) {
      out = current;
      return true;
    }
    const fs::path target = fs::read_symlink(current, ec);
    if (ec) {
      reason = ec.message();
      return false;
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  reason = "too many levels of symbolic links";
  return false;
}

// The longest file name the file systems we write to take, in bytes.
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kPartSuffix = ".part";

// The name of a temporary file for the file called name: "." + name + ".PID.N.part", with name
// cut short (at a character boundary) when the whole would pass kMaxNameBytes.
std::string TemporaryName(const std::string& name, int processId, int counter) {
  const std::string tail =
      "." + std::to_string(processId) + "." + std::to_string(counter) + std::string(kPartSuffix);
  std::size_t keep = name.size();
  if (1 + keep + tail.size() > kMaxNameBytes) {
    keep = kMaxNameBytes - 1 - tail.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  }
  return "." + name.substr(0, keep) + tail;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether candidate is a name TemporaryName gives for name (with any process id and counter).
bool IsTemporaryNameFor(std::string_view candidate, const std::string& name) {
  if (candidate.size() < 2 || candidate.front() != '.' || !candidate.ends_with(kPartSuffix)) {
    return false;
  }
  std::string_view middle = candidate.substr(1, candidate.size() - 1 - kPartSuffix.size());
  for (int field = 0; field < 2; ++field) {
    const std::size_t dot = middle.rfind('.');
    if (dot == std::string_view::npos || !AllDigits(middle.substr(dot + 1))) return false;
    middle = middle.substr(0, dot);
  }
  // The name itself, or the start of it when the whole was cut to the longest name.
  return middle == name || (!middle.empty() && candidate.size() == kMaxNameBytes &&
                            std::string_view(name).starts_with(middle));
}

// A write killed before its rename leaves its temporary file. The next write to the same
// target removes such files that are older than a minute, which no running write can own.
void RemoveStaleTemporaries(const fs::path& target) {
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string name = target.filename().string();
  const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (!IsTemporaryNameFor(it->path().filename().string(), name) ||
        !it->is_regular_file(ignored) || it->last_write_time(ignored) > cutoff || ignored) {
      continue;
    }
    fs::remove(it->path(), ignored);
  }
}

// A complete temporary copy of one destination's new content, removed again unless it was
// renamed into place.
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(StagedFile&& other) noexcept
      : temporary_(std::exchange(other.temporary_, {})), target_(std::move(other.target_)) {}
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile() {
    if (!temporary_.empty()) {
      std::error_code ignored;
      fs::remove(temporary_, ignored);
    }
  }

  // Writes bytes to a new file beside target, flushed to disk, with target's permissions
  // when target exists.
  bool Write(const fs::path& target, std::span<const std::uint8_t> bytes, std::string& reason) {
    static int counter = 0;
    const fs::path dir = target.parent_path();
    RemoveStaleTemporaries(target);
    int fd = -1;
    fs::path temporary;
    for (int attempt = 0; attempt < kMaxTemporaryNames && fd < 0; ++attempt) {
      temporary = dir / TemporaryName(target.filename().string(), ProcessId(), counter++);
      fd = OpenForWrite(temporary, /*createNew=*/true);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      reason = "cannot create a file beside it: " + SystemReason(errno);
      return false;
    }
    temporary_ = temporary;
    target_ = target;
    const bool written = WriteAll(fd, bytes, reason);
    const bool synced = written && SyncToDisk(fd);
    if (written && !synced) reason = SystemReason(errno);
    const bool closed = CloseFile(fd);
    if (synced && !closed) reason = SystemReason(errno);
    if (!closed || !synced) return false;
    std::error_code ec;
    const fs::file_status existing = fs::status(target, ec);
    if (fs::is_regular_file(existing)) fs::permissions(temporary_, existing.permissions(), ec);
    return true;
  }

  // Renames the temporary file over the target.
  bool Commit(std::string& reason) {
    std::error_code ec;
    fs::rename(temporary_, target_, ec);
    if (ec) {
      reason = ec.message();
      return false;
    }
    temporary_.clear();
    return true;
  }

 private:
  fs::path temporary_;
  fs::path target_;
};

// Writes bytes straight into an existing file that is not a regular one (a device, a pipe).
bool WriteInPlace(const fs::path& target, std::span<const std::uint8_t> bytes,
                  std::string& reason) {
  const int fd = OpenForWrite(target, /*createNew=*/false);
  if (fd < 0) {
    reason = SystemReason(errno);
    return false;
  }
  const bool written = WriteAll(fd, bytes, reason);
  const bool closed = CloseFile(fd);
  if (written && !closed) reason = SystemReason(errno);
  return written && closed;
}

bool WriteError(std::string& error, const std::string& path, const std::string& reason) {
  error = "cannot write " + Quoted(path) + ": " + reason;
  return false;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                   std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = fs::exists(path, ec) ? "not a regular file" : "no such file";
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    error = "cannot determine the file size";
    return false;
  }
  if (size > maxBytes) {
    error = "file is too large (" + std::to_string(size) + " bytes, at most " +
            std::to_string(maxBytes) + " are read)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!bytes.empty()) {
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
      error = "cannot read the whole file";
      return false;
    }
  }
  out = std::move(bytes);
  return true;
}

bool WriteFiles(std::span<const FileContent> files, std::string& error) {
  struct Destination {
    fs::path target;
    bool inPlace = false;
  };
  std::vector<Destination> destinations;
  std::string reason;
  for (const FileContent& file : files) {
    if (file.path.empty()) return WriteError(error, file.path, "no file name");
    Destination d;
    if (!ResolveLinks(file.path, d.target, reason)) return WriteError(error, file.path, reason);
    std::error_code ec;
    const fs::file_status status = fs::status(d.target, ec);
    if (fs::is_directory(status)) return WriteError(error, file.path, "it is a directory");
    d.inPlace = fs::exists(status) && !fs::is_regular_file(status);
    destinations.push_back(std::move(d));
  }
  std::vector<StagedFile> staged;
  std::vector<std::size_t> stagedIndex;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (destinations[i].inPlace) continue;
    StagedFile s;
    if (!s.Write(destinations[i].target, files[i].bytes, reason)) {
      return WriteError(error, files[i].path, reason);
    }
    staged.push_back(std::move(s));
    stagedIndex.push_back(i);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (destinations[i].inPlace && !WriteInPlace(destinations[i].target, files[i].bytes, reason)) {
      return WriteError(error, files[i].path, reason);
    }
  }
  for (std::size_t k = 0; k < staged.size(); ++k) {
    if (!staged[k].Commit(reason)) return WriteError(error, files[stagedIndex[k]].path, reason);
  }
  return true;
}

bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& error) {
  const FileContent file{path, bytes};
  return WriteFiles({&file, 1}, error);
}

}  // namespace qm
