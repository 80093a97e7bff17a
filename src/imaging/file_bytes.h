// Whole-file reads and all-or-nothing writes for the picture formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Reads the whole file into out. Refuses files larger than maxBytes (so a hostile or mistaken
// path cannot make us read gigabytes) and reports why in error.
bool ReadFileBytes(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                   std::string& error);

// Writes bytes to a temporary file beside path and renames it over path once everything was
// written, so an existing file is either replaced whole or left as it was.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);

}  // namespace qm
