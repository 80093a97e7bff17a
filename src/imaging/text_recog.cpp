// The text reader: glyph cutting on a two-colour capture and run-length comparison with the
// glyph table.
#include "imaging/text_recog.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "imaging/capture.h"
#include "imaging/colour.h"
#include "imaging/glyph_table.h"

namespace qm {

namespace {

// Text pixels of one row as half-open column intervals [begin, end), left to right.
using RowSpans = std::vector<std::pair<int, int>>;

struct GlyphShape {
  std::vector<RowSpans> rows;
  int textPixels = 0;
};

bool ColumnHasColour(const Bitmap& bitmap, int column, int height, COLORREF colour) {
  for (int y = 0; y < height; ++y) {
    if (bitmap.GetPixel(column, y) == colour) return true;
  }
  return false;
}

// The glyph's run-length code in span form: each row is a background run, a text run, and so
// on; a row that starts with text simply has an empty first background run.
GlyphShape EncodeGlyph(const Bitmap& glyph, COLORREF backColour) {
  GlyphShape shape;
  shape.rows.resize(static_cast<std::size_t>(glyph.Height()));
  for (int y = 0; y < glyph.Height(); ++y) {
    RowSpans& spans = shape.rows[static_cast<std::size_t>(y)];
    int x = 0;
    while (x < glyph.Width()) {
      while (x < glyph.Width() && glyph.GetPixel(x, y) == backColour) ++x;
      const int begin = x;
      while (x < glyph.Width() && glyph.GetPixel(x, y) != backColour) ++x;
      if (x > begin) {
        spans.emplace_back(begin, x);
        shape.textPixels += x - begin;
      }
    }
  }
  return shape;
}

int Overlap(const RowSpans& a, const RowSpans& b) {
  int common = 0;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const int begin = std::max(a[i].first, b[j].first);
    const int end = std::min(a[i].second, b[j].second);
    if (end > begin) common += end - begin;
    if (a[i].second < b[j].second) {
      ++i;
    } else {
      ++j;
    }
  }
  return common;
}

char CharacterOfCode(std::int32_t code) {
  if (code == -9999) return '0';
  if (code >= -9 && code <= -1) return static_cast<char>('0' - code);
  const std::int64_t k = -static_cast<std::int64_t>(code);
  return static_cast<char>(k & 0xFF);
}

// Reads one reference glyph starting at table[pos]: its rows, its text-pixel count and its
// character code. Returns the position after the code, or 0 when the table ends first.
std::size_t ReadReference(std::span<const std::int32_t> table, std::size_t pos,
                          std::vector<RowSpans>& rows, int& textPixels, std::int32_t& code) {
  rows.clear();
  textPixels = 0;
  RowSpans current;
  int x = 0;
  bool text = false;  // the next run is a text run
  while (pos < table.size()) {
    const std::int32_t v = table[pos++];
    if (v < 0) {
      code = v;
      return pos;
    }
    if (v == 0) {
      rows.push_back(std::move(current));
      current.clear();
      x = 0;
      text = false;
      continue;
    }
    if (text) {
      current.emplace_back(x, x + v);
      textPixels += v;
    }
    x += v;
    text = !text;
  }
  return 0;
}

}  // namespace

TextRecog::TextRecog() : glyphTable_(GlyphTable()) {}

TextRecog::~TextRecog() = default;

void TextRecog::SetTarget(WindowId targetWindow, int targetFontId) {
  window = targetWindow;
  fontId = targetFontId;
}

void TextRecog::SetGlyphTable(std::span<const std::int32_t> table) { glyphTable_ = table; }

int TextRecog::NextBlankColumn(const Bitmap& twoColour, Rect region, int startColumn,
                               COLORREF textColour) const {
  const int width = region.Width();
  const int height = region.Height();
  for (int c = std::max(startColumn, 0); c < width; ++c) {
    if (!ColumnHasColour(twoColour, c, height, textColour)) return c;
  }
  return -1;
}

int TextRecog::NextGlyphStart(const Bitmap& twoColour, Rect region, int startColumn,
                              COLORREF textColour) const {
  const int width = region.Width();
  const int height = region.Height();
  bool passedBlank = false;
  for (int c = std::max(startColumn, 0); c < width; ++c) {
    if (ColumnHasColour(twoColour, c, height, textColour)) {
      if (passedBlank) return c - 1;
    } else {
      passedBlank = true;
    }
  }
  return -1;
}

char TextRecog::RecognizeGlyph(const Bitmap& glyph, COLORREF backColour) const {
  const GlyphShape shape = EncodeGlyph(glyph, backColour);
  const std::span<const std::int32_t> table = glyphTable_;

  // Find the font's block, stepping over whole blocks so that glyph data is never taken for
  // a font id.
  std::size_t pos = 0;
  std::int32_t threshold = 0;
  bool found = false;
  std::vector<RowSpans> refRows;
  int refPixels = 0;
  std::int32_t code = 0;
  while (pos + 3 <= table.size()) {
    const bool mine = table[pos] == fontId;
    threshold = table[pos + 1];
    pos += 3;
    if (mine) {
      found = true;
      break;
    }
    while (pos < table.size() && table[pos] != kGlyphBlockEnd) {
      pos = ReadReference(table, pos, refRows, refPixels, code);
      if (pos == 0) return '.';
    }
    ++pos;  // the end marker
  }
  if (!found) return '.';

  int best = 0;
  char result = '.';
  while (pos < table.size() && table[pos] != kGlyphBlockEnd) {
    pos = ReadReference(table, pos, refRows, refPixels, code);
    if (pos == 0) break;
    int common = 0;
    const std::size_t rows = std::min(refRows.size(), shape.rows.size());
    for (std::size_t r = 0; r < rows; ++r) common += Overlap(refRows[r], shape.rows[r]);
    const int most = std::max(refPixels, shape.textPixels);
    const int score =
        most == 0 ? 0
                  : static_cast<int>(static_cast<float>(common) / static_cast<float>(most) *
                                     100.0f);
    if (score >= threshold && score > best) {
      best = score;
      result = CharacterOfCode(code);
    }
  }
  return result;
}

std::int32_t TextRecog::ParseNumber(std::string_view text) {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') value = std::min(value * 10 + (ch - '0'), kLimit);
  }
  if (!text.empty() && text.front() == '-') value = -value;
  return static_cast<std::int32_t>(value);
}

std::string TextRecog::ReadText(Rect region, COLORREF textColour, COLORREF backColour,
                                int tolerance, int gap, bool trim) const {
  std::string result;
  Bitmap capture;
  if (!CaptureRect(window, region, capture)) return result;
  Bitmap twoColour;
  if (!FilterColor(capture, textColour, backColour, twoColour, tolerance)) return result;
  capture.Reset();

  const int height = region.Height();
  int start = 0;
  for (;;) {
    const int n = NextGlyphStart(twoColour, region, start, textColour);
    if (n == -1) break;
    const int w = NextBlankColumn(twoColour, region, n + 1, textColour);
    if (w == -1) break;
    int top = 0;
    int bottom = height - 1;
    bool readable = true;
    if (trim) {
      // The trim does not examine the region's last row, so a glyph whose text lies only
      // there has no text row: it is unreadable rather than cut outside the picture.
      Point first;
      Point last;
      const Rect columns{n, 0, w, height - 1};
      readable = FindColorPixel(twoColour, textColour, first, columns, 1, 0, false) &&
                 FindColorPixel(twoColour, textColour, last, columns, 1, 1, false);
      if (readable) {
        top = first.y;
        bottom = last.y;
      }
    }
    char c = '.';
    if (readable) {
      Bitmap glyph;
      CopyBitmapRect(twoColour, Rect{n, top, w, bottom}, glyph);
      c = RecognizeGlyph(glyph, backColour);
    }
    result.push_back(c);
    // A gap below 1 must still move on, or the same glyph would be read forever.
    start = std::max(w - 1 + gap, n + 1);
  }
  return result;
}

}  // namespace qm
