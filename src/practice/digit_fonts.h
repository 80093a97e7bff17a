// The practice game's digit fonts and the glyph table the score reader compares with.
//
// Font 2001 draws the end-of-game score, white on black, in one of four sets (0 thin, 1 bold
// 14 rows, 2 bold 13 rows, 3 semi-bold 13 rows); font 2003 draws the header score, dark on
// grey. Digits are separated by exactly one blank column. Where a font has an alternate form
// of a digit, the units digit is drawn in it (set 0 of font 2001 for 1, font 2003 for 0 and 9),
// so every glyph of the table shows up on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace qm::practice {

constexpr int kScoreFontSets = 4;

// One digit's ink: rows of '#' (ink) and '.' (blank), no blank border. top is the first row's
// offset below the line's top (a short glyph can sit lower).
struct DigitGlyph {
  int width = 0;
  int height = 0;
  int top = 0;
  std::vector<std::string> rows;
};

// False for an unknown font, set or digit.
bool GetDigitGlyph(int font, int set, int digit, bool alternate, DigitGlyph& out);
// Rows from the line's top to the lowest ink row of the set.
int DigitLineHeight(int font, int set);
// Width of value drawn in the font (ink of every digit plus one blank column between digits).
int NumberWidth(int font, int set, std::uint32_t value);
// Draws value with its top-left ink column at x and the line's top at y.
void DrawNumber(Bitmap& bmp, int x, int y, std::uint32_t value, int font, int set, COLORREF colour);

// The glyph table: blocks of (font id, threshold, 0, reference glyphs, 2000) for fonts 2001,
// 2003 and the empty 2002. A reference glyph is the run-length code of the digit as the reader
// cuts it from the screen (one blank column on each side, rows trimmed to the ink): per row,
// alternating background and ink run lengths starting with background, closed by 0; after the
// last row the negated character code (-9999 for "0", -1 to -9 for "1" to "9").
std::vector<std::int32_t> BuildGlyphTable();
// The table as C++ initialiser text, one reference glyph per line with a comment naming it.
std::string FormatGlyphTable(const std::vector<std::int32_t>& table);
// Run-length code of a cut glyph (rows of '#'/'.' including the blank border columns),
// ending with 0 after each row and terminated by endMarker.
std::vector<std::int32_t> RunLengthCode(const std::vector<std::string>& rows,
                                        std::int32_t endMarker);

}  // namespace qm::practice
