// Writing pictures as PNG files (libpng), for looking at what the assistant saw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace qm {

// Encodes a non-empty picture as an 8-bit RGB PNG. On failure out is untouched and error
// holds the reason.
bool EncodePng(const Bitmap& bitmap, std::vector<std::uint8_t>& out, std::string& error);

// Writes the picture as a PNG file, all or nothing (see WriteFileBytes).
bool WritePngFile(const std::string& path, const Bitmap& bitmap, std::string& error);

}  // namespace qm
