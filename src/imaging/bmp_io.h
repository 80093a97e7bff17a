// Reading and writing pictures as BMP files (the format of the reference pictures and of the
// command line's pictures).
//
// Reading accepts what the reference pictures and ordinary tools produce: 24 and 32 bits per
// pixel, bottom-up (positive height) or top-down (negative height), the 40-byte info header and
// the larger V2 to V5 headers, uncompressed or, for 32 bits, with bit-field masks. Every header
// field is checked against the data before it is used; anything else (other depths, palette
// pictures, run-length compression, truncated data, absurd sizes) is refused with a one-line
// reason. Writing always produces an uncompressed bottom-up 24-bit file with the 40-byte header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace qm {

// Decodes a whole BMP file held in memory. On failure out is untouched and error holds the
// reason (for example "truncated pixel data").
bool DecodeBmp(const std::uint8_t* data, std::size_t size, Bitmap& out, std::string& error);

// Reads and decodes the file at path; errors name the problem, not the path.
bool ReadBmpFile(const std::string& path, Bitmap& out, std::string& error);

// Encodes a non-empty picture as a 24-bit BMP file.
bool EncodeBmp(const Bitmap& bitmap, std::vector<std::uint8_t>& out, std::string& error);

// Writes the picture as a 24-bit BMP file through WriteFileBytes: a regular file is replaced
// whole or left as it was, a link's target is written, a device is written in place.
bool WriteBmpFile(const std::string& path, const Bitmap& bitmap, std::string& error);

}  // namespace qm
