// The digit fonts and the glyph table generated from them.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "practice/digit_fonts.h"
#include "practice/geometry.h"

namespace qm::practice {
namespace {

// The table opens with font 2001's block: its id, the threshold, a 0, and then the first glyph's
// run-length code, which ends at its first negative value.
TEST(PracticeGlyphs, FirstGlyphOfFont2001IsTheSeven) {
  const std::vector<std::int32_t> table = BuildGlyphTable();
  const std::vector<std::int32_t> seven = {
      2001, 70, 0, 1, 7, 1, 0, 1, 7, 1, 0, 7, 1, 1, 0, 6, 1, 2, 0, 5, 2, 2, 0, 5, 1, 3, 0, 5,
      1,    3,  0, 4, 1, 4, 0, 4, 1, 4, 0, 4, 1, 4, 0, 3, 1, 5, 0, 3, 1, 5, 0, 3, 1, 5, 0, -7};
  // Only a prefix is compared, so glyphs after the first one may change without breaking this
  // test.
  ASSERT_GE(table.size(), seven.size());
  EXPECT_EQ(std::vector<std::int32_t>(table.begin(), table.begin() + seven.size()), seven);
}

TEST(PracticeGlyphs, TableHoldsTheThreeBlocksWithDistinctGlyphs) {
  const std::vector<std::int32_t> table = BuildGlyphTable();
  // Split into blocks and glyphs.
  std::vector<int> fonts;
  std::vector<int> glyphCounts;
  std::set<std::vector<std::int32_t>> codes;
  std::size_t i = 0;
  // Each block is its id, kGlyphThreshold and 0, then glyph codes that each end in a negative
  // value, and then 2000, which closes the block.
  while (i < table.size()) {
    fonts.push_back(table[i]);
    EXPECT_EQ(table[i + 1], kGlyphThreshold);
    EXPECT_EQ(table[i + 2], 0);
    i += 3;
    int count = 0;
    std::vector<std::int32_t> code;
    codes.clear();  // distinct within a font
    while (table[i] != 2000) {
      code.push_back(table[i]);
      // The code that is compared for distinctness includes its negative end value.
      if (table[i] < 0) {
        EXPECT_TRUE(codes.insert(code).second) << "glyph " << count << " of font " << fonts.back();
        code.clear();
        ++count;
      }
      ++i;
    }
    glyphCounts.push_back(count);
    // Steps past the 2000 so the next block's header is read.
    ++i;
  }
  EXPECT_EQ(fonts, (std::vector<int>{2001, 2003, 2002}));
  // The third block, font 2002, holds no glyphs.
  EXPECT_EQ(glyphCounts, (std::vector<int>{41, 12, 0}));
}

TEST(PracticeGlyphs, RunLengthCodeStartsEveryRowWithBackground) {
  // Runs alternate between background and foreground and start with background, and a 0 ends each
  // row: ".##.#." gives 1,2,1,1,1 and then 0, "......" gives 6 and then 0, and the given end value
  // -4 comes last.
  EXPECT_EQ(RunLengthCode({".##.#.", "......"}, -4),
            (std::vector<std::int32_t>{1, 2, 1, 1, 1, 0, 6, 0, -4}));
}

TEST(PracticeGlyphs, NumbersSeparateDigitsByOneBlankColumn) {
  DigitGlyph one, zero;
  ASSERT_TRUE(GetDigitGlyph(kFontHeader, 0, 1, false, one));
  ASSERT_TRUE(GetDigitGlyph(kFontHeader, 0, 0, true, zero));  // units digit: alternate form
  // The number 10 is its tens digit, one blank column, and then its units digit in the alternate
  // form.
  EXPECT_EQ(NumberWidth(kFontHeader, 0, 10), one.width + 1 + zero.width);
  DigitGlyph unknown;
  // Font 2002 has an empty block, so no digit can be found in it.
  EXPECT_FALSE(GetDigitGlyph(2002, 0, 1, false, unknown));
  EXPECT_FALSE(GetDigitGlyph(kFontScore, 4, 1, false, unknown));
}

}  // namespace
}  // namespace qm::practice
