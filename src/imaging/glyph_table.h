// The built-in table of reference glyphs that the text reader compares cut glyphs with.
//
// Layout: blocks one after another. A block is: font id, threshold, 0, then its reference
// glyphs, then the end marker 2000. A reference glyph is its run-length code: for each row
// from the top, the lengths of the alternating background and text runs starting with a
// background run, each row closed by 0; the glyph's last 0 is followed by its negative
// character code (-9999 is "0", -1 to -9 are "1" to "9", any other -k is the character k).
#pragma once

#include <cstdint>
#include <span>

namespace qm {

constexpr std::int32_t kGlyphBlockEnd = 2000;

// The whole built-in table.
std::span<const std::int32_t> GlyphTable();

}  // namespace qm
