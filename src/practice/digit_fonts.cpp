// The practice game's digit fonts and the generated glyph table.
#include "practice/digit_fonts.h"

#include <array>
#include <sstream>
#include <string_view>

#include "practice/geometry.h"

namespace qm::practice {

namespace {

// Set 0 of font 2001: thin strokes, 13 rows. Its 7 is the table's first glyph. Index 10 is the
// alternate 1 (one row taller, with a foot).
// clang-format off
const std::vector<std::vector<std::string>> kThin = {
    {
        ".####.",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        ".####.",
    },
    {
        "..#.",
        ".##.",
        "#.#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "####",
    },
    {
        ".#####.",
        "#.....#",
        "......#",
        "......#",
        "......#",
        ".....#.",
        "....#..",
        "...#...",
        "..#....",
        ".#.....",
        "#......",
        "#......",
        "#######",
    },
    {
        ".####.",
        "#....#",
        ".....#",
        ".....#",
        ".....#",
        "..###.",
        ".....#",
        ".....#",
        ".....#",
        ".....#",
        ".....#",
        "#....#",
        ".####.",
    },
    {
        ".....##.",
        "....#.#.",
        "...#..#.",
        "..#...#.",
        ".#....#.",
        "#.....#.",
        "#.....#.",
        "########",
        "......#.",
        "......#.",
        "......#.",
        "......#.",
        "......#.",
    },
    {
        "#######",
        "#......",
        "#......",
        "#......",
        "#####..",
        ".....#.",
        "......#",
        "......#",
        "......#",
        "......#",
        "#.....#",
        ".#...#.",
        "..###..",
    },
    {
        "..###.",
        ".#....",
        "#.....",
        "#.....",
        "#.....",
        "#####.",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        ".####.",
    },
    {
        "#######",
        "#######",
        "......#",
        ".....#.",
        "....##.",
        "....#..",
        "....#..",
        "...#...",
        "...#...",
        "...#...",
        "..#....",
        "..#....",
        "..#....",
    },
    {
        ".####.",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        ".####.",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        ".####.",
    },
    {
        ".####.",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        "#....#",
        ".#####",
        ".....#",
        ".....#",
        ".....#",
        ".....#",
        "....#.",
        ".###..",
    },
    {
        "..#.",
        ".##.",
        "#.#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "..#.",
        "####",
    },
};
// clang-format on

// Set 1 of font 2001 and font 2003: bold strokes, 14 rows. Index 10 is the slashed 0 and
// index 11 the straight-tailed 9 of font 2003.
// clang-format off
const std::vector<std::vector<std::string>> kBold = {
    {
        "..####..",
        ".######.",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        ".######.",
        "..####..",
    },
    {
        "..##..",
        ".###..",
        "####..",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        "######",
        "######",
    },
    {
        "..####..",
        ".######.",
        "##....##",
        "......##",
        "......##",
        ".....##.",
        "....##..",
        "...##...",
        "..##....",
        ".##.....",
        "##......",
        "##......",
        "########",
        "########",
    },
    {
        ".######.",
        "########",
        "......##",
        "......##",
        "......##",
        "..#####.",
        "..#####.",
        "......##",
        "......##",
        "......##",
        "......##",
        "##....##",
        ".######.",
        "..####..",
    },
    {
        ".....##.",
        "....###.",
        "...####.",
        "..##.##.",
        ".##..##.",
        "##...##.",
        "##...##.",
        "########",
        "########",
        ".....##.",
        ".....##.",
        ".....##.",
        ".....##.",
        ".....##.",
    },
    {
        "########",
        "########",
        "##......",
        "##......",
        "##......",
        "######..",
        "#######.",
        "......##",
        "......##",
        "......##",
        "......##",
        "##....##",
        ".######.",
        "..####..",
    },
    {
        "...####.",
        "..##....",
        ".##.....",
        "##......",
        "##......",
        "######..",
        "#######.",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        ".######.",
        "..####..",
    },
    {
        "########",
        "########",
        "......##",
        ".....##.",
        ".....##.",
        "....##..",
        "....##..",
        "...##...",
        "...##...",
        "..##....",
        "..##....",
        "..##....",
        "..##....",
        "..##....",
    },
    {
        "..####..",
        ".######.",
        "##....##",
        "##....##",
        "##....##",
        ".######.",
        ".######.",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        ".######.",
        "..####..",
    },
    {
        "..####..",
        ".######.",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        ".#######",
        "..######",
        "......##",
        "......##",
        ".....##.",
        "....##..",
        "..###...",
        ".###....",
    },
    {
        "..####..",
        ".######.",
        "##....##",
        "##...###",
        "##...###",
        "##..####",
        "##.##.##",
        "##.##.##",
        "####..##",
        "###...##",
        "###...##",
        "##....##",
        ".######.",
        "..####..",
    },
    {
        "..#####..",
        ".#######.",
        "##.....##",
        "##.....##",
        "##.....##",
        "##.....##",
        ".########",
        "..#######",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
    },
};
// clang-format on

std::vector<std::string> DropRow(std::vector<std::string> rows, int index) {
  // Takes the rows by value, so the shared glyph in kBold is left untouched and only the copy
  // loses a row. Set 2 drops row 7 of a 14-row bold glyph, which leaves a 13-row glyph. The index
  // must be below the row count.
  rows.erase(rows.begin() + index);
  return rows;
}

// Each ink pixel also inks the pixel to its right (one column wider).
std::vector<std::string> Embolden(const std::vector<std::string>& rows) {
  // Each output row is one column wider than its input row. Ink in the last input column can
  // therefore spill into the new column without going out of range. For example "..#." becomes
  // "..##.", so the glyph's width grows by one.
  std::vector<std::string> out;
  for (const std::string& r : rows) {
    std::string o(r.size() + 1, '.');
    for (std::size_t i = 0; i < r.size(); ++i) {
      if (r[i] == '#') {
        o[i] = '#';
        o[i + 1] = '#';
      }
    }
    out.push_back(o);
  }
  return out;
}

// The width is taken from the first row, so every row of a glyph must have the same length. An
// empty row list gives a 0 x 0 glyph.
DigitGlyph MakeGlyph(std::vector<std::string> rows, int top) {
  DigitGlyph g;
  g.rows = std::move(rows);
  g.height = static_cast<int>(g.rows.size());
  g.width = g.rows.empty() ? 0 : static_cast<int>(g.rows[0].size());
  g.top = top;
  return g;
}

// Only set 0 of kFontScore has an alternate, and only for 1. kFontHeader has alternates for 0 and
// 9 whatever the set, but GetDigitGlyph accepts only set 0 for that font.
bool HasAlternate(int font, int set, int digit) {
  if (font == kFontScore) return set == 0 && digit == 1;
  if (font == kFontHeader) return digit == 0 || digit == 9;
  return false;
}

}  // namespace

// The alternate form is used only when the caller asks for it and the font/set/digit has one;
// other requests quietly fall back to the normal form. For kFontHeader, alternate 0 is kBold[10]
// and alternate 9 is kBold[11]. For example (kFontHeader, 0, 9, true) gives kBold[11]. kFontHeader
// with any set other than 0 fails the kFontScore check below and returns false.
bool GetDigitGlyph(int font, int set, int digit, bool alternate, DigitGlyph& out) {
  if (digit < 0 || digit > 9) return false;
  const bool alt = alternate && HasAlternate(font, set, digit);
  if (font == kFontHeader && set == 0) {
    const int index = !alt ? digit : (digit == 0 ? 10 : 11);
    out = MakeGlyph(kBold[index], 0);
    return true;
  }
  if (font != kFontScore) return false;
  switch (set) {
    case 0:
      // kThin[1] has 12 rows. A top of 1 pushes it down one row so its foot lines up with the
      // 13-row digits. The alternate kThin[10] already has 13 rows and sits at top 0.
      if (digit == 1 && !alt) {
        out = MakeGlyph(kThin[1], 1);
      } else {
        out = MakeGlyph(kThin[alt ? 10 : digit], 0);
      }
      return true;
    case 1:
      out = MakeGlyph(kBold[digit], 0);
      return true;
    case 2:
      out = MakeGlyph(DropRow(kBold[digit], 7), 0);
      return true;
    case 3:
      if (digit == 1) {
        // The emboldened plain 1 keeps its 12 rows, so it needs the same one-row drop as in set 0.
        // Set 3 has no alternate, so the 1 is always this form.
        out = MakeGlyph(Embolden(kThin[1]), 1);
      } else {
        out = MakeGlyph(Embolden(kThin[digit]), 0);
      }
      return true;
    default:
      return false;
  }
}

// These heights match the glyph heights: kBold glyphs have 14 rows, kThin glyphs and set 2's
// trimmed bold glyphs have 13.
int DigitLineHeight(int font, int set) {
  if (font == kFontHeader) return 14;
  return set == 1 ? 14 : 13;
}

namespace {

// Plain decimal with no leading zeros; 0 gives the single digit "0".
std::string DigitsOf(std::uint32_t value) {
  return std::to_string(value);
}

}  // namespace

// Only the last digit asks for its alternate form, and DrawNumber chooses glyphs the same way, so
// this width matches the drawn width. For example, kFontScore set 0 with value 21: '2' is 7 wide,
// and the units '1' is the alternate kThin[10], 4 wide, giving 7 + 1 + 4 = 12. An unknown font or
// set gives 0.
int NumberWidth(int font, int set, std::uint32_t value) {
  const std::string digits = DigitsOf(value);
  int width = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    DigitGlyph g;
    if (!GetDigitGlyph(font, set, digits[i] - '0', i + 1 == digits.size(), g)) return 0;
    width += g.width + (i + 1 < digits.size() ? 1 : 0);
  }
  return width;
}

// Uses the same glyph choice as NumberWidth. g.top lowers a short glyph within the line. An
// unknown font or set already fails on the first digit, so nothing is drawn.
void DrawNumber(Bitmap& bmp, int x, int y, std::uint32_t value, int font, int set,
                COLORREF colour) {
  const std::string digits = DigitsOf(value);
  int penX = x;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    DigitGlyph g;
    if (!GetDigitGlyph(font, set, digits[i] - '0', i + 1 == digits.size(), g)) return;
    for (int row = 0; row < g.height; ++row)
      for (int col = 0; col < g.width; ++col)
        if (g.rows[row][col] == '#') bmp.SetPixel(penX + col, y + g.top + row, colour);
    penX += g.width + 1;
  }
}

// Each row starts with a background run, so a row whose first pixel is ink begins with a 0-length
// run. For example ".##." gives 1, 2, 1, 0, but "#.." gives 0, 1, 2, 0. A leading 0 like that
// would read as an end of row, and the blank border from CutGlyph prevents it.
std::vector<std::int32_t> RunLengthCode(const std::vector<std::string>& rows,
                                        std::int32_t endMarker) {
  std::vector<std::int32_t> code;
  for (const std::string& row : rows) {
    bool ink = false;  // every run list starts with a background run
    std::int32_t run = 0;
    for (char c : row) {
      const bool isInk = c == '#';
      if (isInk == ink) {
        ++run;
      } else {
        code.push_back(run);
        run = 1;
        ink = isInk;
      }
    }
    code.push_back(run);
    code.push_back(0);
  }
  code.push_back(endMarker);
  return code;
}

namespace {

struct TableEntry {
  int font;
  int set;
  int digit;
  bool alternate;
};

// Reference order inside each block (the reader takes the first of equal scores).
constexpr std::array<TableEntry, 41> kScoreEntries = {{
    {2001, 0, 7, false}, {2001, 0, 1, false}, {2001, 0, 0, false}, {2001, 0, 5, false},
    {2001, 0, 3, false}, {2001, 0, 8, false}, {2001, 0, 6, false}, {2001, 0, 2, false},
    {2001, 0, 4, false}, {2001, 0, 9, false}, {2001, 0, 1, true},  {2001, 1, 2, false},
    {2001, 1, 0, false}, {2001, 1, 1, false}, {2001, 1, 4, false}, {2001, 1, 7, false},
    {2001, 1, 5, false}, {2001, 1, 3, false}, {2001, 1, 6, false}, {2001, 1, 9, false},
    {2001, 1, 8, false}, {2001, 2, 2, false}, {2001, 2, 6, false}, {2001, 2, 3, false},
    {2001, 2, 5, false}, {2001, 2, 7, false}, {2001, 2, 1, false}, {2001, 2, 9, false},
    {2001, 2, 8, false}, {2001, 2, 0, false}, {2001, 2, 4, false}, {2001, 3, 0, false},
    {2001, 3, 1, false}, {2001, 3, 2, false}, {2001, 3, 3, false}, {2001, 3, 4, false},
    {2001, 3, 5, false}, {2001, 3, 6, false}, {2001, 3, 7, false}, {2001, 3, 8, false},
    {2001, 3, 9, false},
}};

// The reader takes the first of equal scores, so changing this order changes which digit wins a
// tie. There are ten plain digits plus the alternate 0 and the alternate 9.
constexpr std::array<TableEntry, 12> kHeaderEntries = {{
    {2003, 0, 9, false},
    {2003, 0, 0, false},
    {2003, 0, 8, false},
    {2003, 0, 0, true},
    {2003, 0, 6, false},
    {2003, 0, 1, false},
    {2003, 0, 2, false},
    {2003, 0, 3, false},
    {2003, 0, 5, false},
    {2003, 0, 9, true},
    {2003, 0, 4, false},
    {2003, 0, 7, false},
}};

// Closes every font block. FormatGlyphTable relies on it to find where a block ends.
constexpr std::int32_t kBlockEnd = 2000;

// 0 cannot be encoded as -0, because that equals the 0 that ends each row. It gets -9999 instead,
// which FormatGlyphTable maps back.
std::int32_t CharacterCode(int digit) {
  return digit == 0 ? -9999 : -digit;
}

// The glyph as the reader cuts it: blank column on each side, rows from first to last ink.
std::vector<std::string> CutGlyph(const DigitGlyph& g) {
  // DigitGlyph rows already run from the first ink row to the last, so only the side columns are
  // added. The leading '.' makes every row's first run at least 1. For example, kThin[1]'s row
  // "..#." becomes "...#..", coded 3, 1, 2, 0.
  std::vector<std::string> rows;
  for (const std::string& r : g.rows) rows.push_back("." + r + ".");
  return rows;
}

void AppendEntries(const TableEntry* begin, const TableEntry* end,
                   std::vector<std::int32_t>& table) {
  // The glyphs' codes are appended back to back. The only boundary between two glyphs is the
  // negative character code that ends each one.
  for (const TableEntry* e = begin; e != end; ++e) {
    DigitGlyph g;
    GetDigitGlyph(e->font, e->set, e->digit, e->alternate, g);
    const std::vector<std::int32_t> code = RunLengthCode(CutGlyph(g), CharacterCode(e->digit));
    table.insert(table.end(), code.begin(), code.end());
  }
}

}  // namespace

// Each block is laid out as (font, threshold, 0), then its glyph codes, then kBlockEnd. The
// kFontUnused block has no glyphs, so its header is followed directly by kBlockEnd.
std::vector<std::int32_t> BuildGlyphTable() {
  std::vector<std::int32_t> table = {kFontScore, kGlyphThreshold, 0};
  AppendEntries(kScoreEntries.data(), kScoreEntries.data() + kScoreEntries.size(), table);
  table.push_back(kBlockEnd);
  table.insert(table.end(), {kFontHeader, kGlyphThreshold, 0});
  AppendEntries(kHeaderEntries.data(), kHeaderEntries.data() + kHeaderEntries.size(), table);
  table.push_back(kBlockEnd);
  table.insert(table.end(), {kFontUnused, kGlyphThreshold, 0, kBlockEnd});
  return table;
}

std::string FormatGlyphTable(const std::vector<std::int32_t>& table) {
  // Walks the table again to put one reference glyph per line under a comment.
  std::ostringstream out;
  std::size_t i = 0;
  auto emitRun = [&](std::size_t from, std::size_t to) {
    out << "   ";
    for (std::size_t k = from; k < to; ++k) out << " " << table[k] << ",";
    out << "\n";
  };
  // A block header needs three values. When fewer remain, the walk has run past the last
  // kBlockEnd.
  while (i + 2 < table.size()) {
    const std::int32_t font = table[i];
    out << "    // font " << font << ", threshold " << table[i + 1] << "\n";
    emitRun(i, i + 3);
    i += 3;
    int rows = 0;
    int width = 0;
    std::size_t glyphStart = i;
    // Each pass reads one row. It adds up the positive runs until the 0 that ends the row, then
    // checks whether a negative character code follows and ends a glyph.
    while (i < table.size() && table[i] != kBlockEnd) {
      int rowWidth = 0;
      while (i < table.size() && table[i] > 0) rowWidth += table[i++];
      // table[i] is 0 (row end) here
      ++rows;
      // All rows of a cut glyph are equally wide, so the last row's sum is the glyph's width. For
      // example, the plain 1 of set 0 is 4 + 2 = 6 wide with 12 rows, printed as "digit 1 (6 x
      // 12)".
      width = rowWidth;
      ++i;
      if (i < table.size() && table[i] < 0) {
        const std::int32_t code = table[i];
        const int digit = code == -9999 ? 0 : -code;
        out << "    // digit " << digit << " (" << width << " x " << rows << ")\n";
        // The emitted range runs from the glyph's first run through its character code, so every
        // value of the table is printed exactly once.
        emitRun(glyphStart, i + 1);
        ++i;
        glyphStart = i;
        rows = 0;
      }
    }
    out << "    " << kBlockEnd << ",\n";
    // Steps over the kBlockEnd just printed, so the next pass starts at the next block's font id.
    ++i;
  }
  return out.str();
}

}  // namespace qm::practice
