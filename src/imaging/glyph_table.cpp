// The built-in reference glyphs of the game's digit fonts (2001: white score digits, 2003:
// dark score digits; 2002 has no glyphs), generated from the game's own fonts.
#include "imaging/glyph_table.h"

namespace qm {

namespace {

constexpr std::int32_t kTable[] = {
#include "glyphs/glyph_table.inc"
};

}  // namespace

std::span<const std::int32_t> GlyphTable() { return kTable; }

}  // namespace qm
