// PNG files (libpng): written for looking at what the assistant saw, read for the pictures
// that tests compare against.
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

// Decodes a PNG of any colour type into a 24-bit picture (alpha is dropped over black). False,
// out untouched, for data that is not a PNG or a picture larger than Bitmap allows.
bool DecodePng(const std::uint8_t* data, std::size_t size, Bitmap& out, std::string& error);
bool ReadPngFile(const std::string& path, Bitmap& out, std::string& error);

}  // namespace qm
