// The asset generator's work: cuts every reference picture from the practice game's screens
// and writes the digit glyph table, into a resources folder.
#pragma once

#include <string>
#include <vector>

namespace qm::tools {

// Writes <dir>/bitmaps/<id>.bmp for every reference picture and <dir>/glyphs/glyph_table.inc.
// The folders must exist. On failure, error names the file; files written so far stay.
bool GenerateAssets(const std::string& dir, std::string& error);
// Relative paths (under the resources folder) of every file GenerateAssets writes.
std::vector<std::string> GeneratedFiles();
// Writes a picture of each practice screen as <dir>/<screen>.bmp (for the documentation).
bool GenerateScreens(const std::string& dir, std::string& error);

}  // namespace qm::tools
