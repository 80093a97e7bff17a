// Whole-file reads, and writes that never leave a half-written file or destroy what a path
// points at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm {

// Reads the whole file into out. Refuses files larger than maxBytes (so a hostile or mistaken
// path cannot make us read gigabytes) and reports why in error.
bool ReadFileBytes(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                   std::string& error);

// One file to write: where, and what.
struct FileContent {
  std::string path;
  std::span<const std::uint8_t> bytes;
};

// Writes every file, all or nothing as far as the file system allows, and says so truthfully.
//   - A symbolic link is followed: the file it finally points at is written, the link stays.
//   - A regular file, or a name that does not exist yet, is written to a temporary file beside
//     it, flushed to disk, and renamed over it only once every regular destination has been
//     written that far; so an existing file is replaced whole or left as it was.
//   - Anything else that exists (a character device, a named pipe) is written straight to,
//     every write and the close checked; it is neither replaced nor removed. Such writes happen
//     after the temporary files are complete and before any rename, so when one fails no
//     regular destination has changed.
//     The temporary file is named "." + name + ".PID.N.part" (name cut short when the whole
//     would pass 255 bytes); such files older than a minute, left by a killed write, are
//     removed by the next write to the same name.
//   - A directory is refused.
// On failure error names the file (quoted) and the reason, and the temporary files are gone.
bool WriteFiles(std::span<const FileContent> files, std::string& error);

// WriteFiles for one file.
bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& error);

}  // namespace qm
