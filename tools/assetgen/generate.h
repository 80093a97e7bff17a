// The asset generator's work: cuts every reference picture from the practice game's screens,
// writes the digit glyph table and draws the assistant's artwork, into a resources folder.
#pragma once

#include <string>
#include <vector>

namespace qm::tools {

// Writes <dir>/bitmaps/<id>.bmp for every reference picture, <dir>/glyphs/glyph_table.inc,
// and the artwork (bitmaps) and icons (icons, created when missing). The bitmaps and glyphs
// folders must exist. On failure, error names the file; files written so far stay.
bool GenerateAssets(const std::string& dir, std::string& error);
// Relative paths (under the resources folder) of the reference pictures and the glyph table
// that GenerateAssets writes; the artwork is listed by DrawArtwork and DrawIcons.
std::vector<std::string> GeneratedFiles();
// Writes a picture of each practice screen as <dir>/<screen>.bmp (for the documentation).
bool GenerateScreens(const std::string& dir, std::string& error);

}  // namespace qm::tools
