// The small optical reader for the game's digits: two-colour filtering, cutting into glyphs
// at blank columns, and comparison with the built-in glyph table by pixel overlap.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "imaging/bitmap.h"
#include "platform/platform.h"

namespace qm {

class TextRecog {
 public:
  TextRecog();
  virtual ~TextRecog();

  // The window the reader captures from and the font block of the glyph table it compares
  // with.
  void SetTarget(WindowId targetWindow, int targetFontId);

  // Reads the text in region (inclusive, in CaptureRect's space for the target window): the
  // region is filtered to text and background colour, cut into glyphs at blank columns and
  // each glyph recognised; one character per glyph. With trim, each glyph's rows are narrowed
  // to the rows holding text. After a glyph the next search starts gap columns after its
  // closing blank column minus one (gap 1: at that blank column).
  std::string ReadText(Rect region, COLORREF textColour, COLORREF backColour, int tolerance,
                       int gap, bool trim) const;

  // Column (from the region's left) of the blank column just before the next glyph, searching
  // from startColumn; columns holding text before the first blank one belong to the previous
  // glyph. -1 when no glyph starts before the region's right edge.
  int NextGlyphStart(const Bitmap& twoColour, Rect region, int startColumn,
                     COLORREF textColour) const;
  // First column from startColumn holding no pixel of the text colour, or -1.
  int NextBlankColumn(const Bitmap& twoColour, Rect region, int startColumn,
                      COLORREF textColour) const;

  // The character of the best-matching reference glyph of the target font, or '.' when none
  // reaches the font's threshold. Every pixel that is not exactly backColour is text.
  char RecognizeGlyph(const Bitmap& glyph, COLORREF backColour) const;

  // The number in text: its digits in order, everything else skipped, negated when the text
  // starts with '-'. Values beyond the 32-bit range stop at its limit.
  static std::int32_t ParseNumber(std::string_view text);

  // Compares with another glyph table (the built-in one by default).
  void SetGlyphTable(std::span<const std::int32_t> table);

  WindowId window = kNoWindow;
  std::int32_t fontId = 0;

 private:
  std::span<const std::int32_t> glyphTable_;
};

}  // namespace qm
