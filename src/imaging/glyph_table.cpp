// The built-in reference glyphs of the game's digit fonts (2001: white score digits, 2003:
// dark score digits; 2002 has no glyphs).
#include "imaging/glyph_table.h"

namespace qm {

namespace {

// Only the digit 7 of font 2001 is filled in until the glyphs are cut from the game's own
// renders; every other digit reads as ".".
constexpr std::int32_t kTable[] = {
    2001, 70, 0,
    1, 7, 1, 0, 1, 7, 1, 0, 7, 1, 1, 0, 6, 1, 2, 0, 5, 2, 2, 0, 5, 1, 3, 0, 5, 1, 3, 0,
    4, 1, 4, 0, 4, 1, 4, 0, 4, 1, 4, 0, 3, 1, 5, 0, 3, 1, 5, 0, 3, 1, 5, 0, -7,
    kGlyphBlockEnd,
    2003, 70, 0,
    kGlyphBlockEnd,
    2002, 70, 0,
    kGlyphBlockEnd,
};

}  // namespace

std::span<const std::int32_t> GlyphTable() { return kTable; }

}  // namespace qm
