// The practice game's caption font: 5 x 7 capitals, digits and a little punctuation, drawn
// at integer scales, optionally bold (each stroke one pixel wider) and letter-spaced.
#pragma once

#include <string_view>

#include "imaging/bitmap.h"

namespace qm::practice {

struct TextStyle {
  COLORREF colour = Rgb(0xFF, 0xFF, 0xFF);
  int scaleX = 1;
  int scaleY = 1;
  bool bold = false;
  int spacing = 1;  // blank pixels between letters
};

// Width and height in pixels of text drawn in style (0 for empty text).
int TextWidth(std::string_view text, const TextStyle& style);
int TextHeight(const TextStyle& style);
// Draws text with its top-left corner at (x, y). Characters the font lacks draw as blanks.
void DrawText(Bitmap& bmp, int x, int y, std::string_view text, const TextStyle& style);
// Draws text centred on (cx, cy): its box's centre (left + width / 2, top + height / 2).
void DrawTextCentred(Bitmap& bmp, int cx, int cy, std::string_view text, const TextStyle& style);

}  // namespace qm::practice
