// File output of the asset generator and of quillmere-cli's practice shots: every file these
// tools write goes through here (a minimal 24-bit BMP writer and a text writer).
#pragma once

#include <string>

#include "imaging/bitmap.h"

namespace qm::tools {

// Writes bitmap as an uncompressed 24-bit BMP (bottom-up rows, padded to 4 bytes, 96 dpi).
// False with a message in error when the picture is empty or the file cannot be written.
bool WriteBmpFile(const std::string& path, const Bitmap& bitmap, std::string& error);
// Writes text as it stands (no newline conversion).
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace qm::tools
