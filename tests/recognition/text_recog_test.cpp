// Tests of the text reader: glyph comparison with the table, column walking, number parsing
// and the whole reading of a region cut from the window snapshot.
#include "imaging/text_recog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/capture.h"
#include "imaging/glyph_table.h"
#include "platform/sim/sim_platform.h"

namespace qm {
namespace {

constexpr COLORREF kText = 0xFFFFFF;
constexpr COLORREF kBack = 0x000000;

// A glyph bitmap drawn from its rows written as text: '#' text, anything else background.
Bitmap Glyph(const std::vector<std::string>& rows) {
  Bitmap b = Bitmap::Black(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (rows[y][x] == '#') b.SetPixel(x, y, kText);
  return b;
}

// The digit 7 of font 2001 (9 x 13) as the built-in table holds it.
const std::vector<std::string> kSeven = {
    ".#######.", ".#######.", ".......#.", "......#..", ".....##..", ".....#...", ".....#...",
    "....#....", "....#....", "....#....", "...#.....", "...#.....", "...#.....",
};

TEST(TextRecog, ReadsTheFirstGlyphOfFont2001) {
  TextRecog reader;
  reader.SetTarget(kNoWindow, 2001);
  EXPECT_EQ(reader.RecognizeGlyph(Glyph(kSeven), kBack), '7');
  reader.SetTarget(kNoWindow, 2002);  // a block without glyphs
  EXPECT_EQ(reader.RecognizeGlyph(Glyph(kSeven), kBack), '.');
  reader.SetTarget(kNoWindow, 4711);  // no block at all
  EXPECT_EQ(reader.RecognizeGlyph(Glyph(kSeven), kBack), '.');
}

// A block of font 9: a 3 x 7 bar of 21 text pixels ("1"), and the same bar again ("2") to
// show that the first of equal scores wins.
const std::vector<std::int32_t> kBarTable = {
    8, 70, 0, 1, 1, 0, -5, kGlyphBlockEnd,  // another font first: must be stepped over
    9, 70, 0,
    1, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, -1,
    1, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, 1, 3, 1, 0, -2,
    kGlyphBlockEnd,
};

TEST(TextRecog, ScoreIsOverlapOverTheLargerCountAgainstTheThreshold) {
  TextRecog reader;
  reader.SetGlyphTable(kBarTable);
  reader.SetTarget(kNoWindow, 9);
  struct Case {
    std::vector<std::string> rows;
    char expected;
  };
  const Case cases[] = {
      // All 21 pixels: 100, the first of two equal references wins.
      {{".###.", ".###.", ".###.", ".###.", ".###.", ".###.", ".###."}, '1'},
      // 19 of 21 and nothing else: trunc(19 / 21 * 100) = 90.
      {{".###.", ".###.", ".###.", ".###.", ".###.", ".###.", ".#.#."}, '1'},
      // 14 of 21: 66, below the threshold.
      {{".##..", ".##..", ".##..", ".##..", ".##..", ".##..", ".##.."}, '.'},
      // Extra text pixels count against the glyph: 21 common of 28.
      {{".####", ".####", ".####", ".####", ".####", ".####", ".####"}, '1'},
      // Nothing at all.
      {{".....", "....."}, '.'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reader.RecognizeGlyph(Glyph(c.rows), kBack), c.expected) << c.rows[0];
  }
}

TEST(TextRecog, ColumnWalking) {
  // Columns: 0 text (the end of a previous glyph), 1-2 blank, 3-4 text, 5 blank, 6 text.
  const Bitmap b = Glyph({"#..##.#", "#...#.#"});
  const Rect region{100, 200, 106, 201};
  TextRecog reader;
  EXPECT_EQ(reader.NextBlankColumn(b, region, 0, kText), 1);
  EXPECT_EQ(reader.NextBlankColumn(b, region, 3, kText), 5);
  EXPECT_EQ(reader.NextBlankColumn(b, region, 6, kText), -1);
  EXPECT_EQ(reader.NextGlyphStart(b, region, 0, kText), 2);
  EXPECT_EQ(reader.NextGlyphStart(b, region, 4, kText), 5);
  EXPECT_EQ(reader.NextGlyphStart(b, region, 6, kText), -1);  // no blank column passed
}

TEST(TextRecog, ParseNumber) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"12.345", 12345}, {"-42", -42}, {"4-2", 42}, {"", 0}, {"...", 0},
      {"99999999999", 2147483647},  // beyond 32 bits: held at the limit
  };
  for (const Case& c : cases) EXPECT_EQ(TextRecog::ParseNumber(c.text), c.value) << c.text;
}

// Font 5: a one-pixel "1" and a 3 x 5 "0", each with its blank column on both sides.
const std::vector<std::int32_t> kDigitTable = {
    5, 70, 0,
    1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, -1,
    1, 3, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 3, 1, 0, -9999,
    kGlyphBlockEnd,
};

class ReadText : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentPlatform(&sim);
    reader.SetGlyphTable(kDigitTable);
    reader.SetTarget(sim.CreateSimWindow(WindowDesc()), 5);
  }
  void TearDown() override {
    ResetCaptureState();
    SetCurrentPlatform(nullptr);
  }
  static SimWindowSpec WindowDesc() {
    SimWindowSpec desc;
    desc.className = "Chrome_WidgetWin_1";
    desc.title = "Game";
    desc.rect = {0, 0, 300, 200};
    return desc;
  }
  // Shows the rows (as for Glyph) in the snapshot with their top-left at (100, 50), in a
  // slightly noisy white on a dark ground.
  void Show(const std::vector<std::string>& rows) {
    Bitmap snapshot = Bitmap::Black(301, 201);
    snapshot.FillRect({0, 0, 300, 200}, Rgb(10, 12, 8));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
      for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
        if (rows[y][x] == '#') snapshot.SetPixel(100 + x, 50 + y, Rgb(240, 250, 245));
    WindowSnapshot = std::move(snapshot);
  }
  std::string Read(int width, int height) {
    return reader.ReadText({100, 50, 100 + width - 1, 50 + height - 1}, kText, kBack, 25, 1,
                           true);
  }

  SimPlatform sim;
  TextRecog reader;
};

TEST_F(ReadText, GlyphsSeparatedByOneBlankColumn) {
  // Taller than the glyphs: trimming narrows each to its text rows.
  Show({".......", ".......", ".#.###.", ".#.#.#.", ".#.#.#.", ".#.#.#.", ".#.###.", "......."});
  EXPECT_EQ(Read(7, 8), "10");
  EXPECT_EQ(TextRecog::ParseNumber(Read(7, 8)), 10);
}

TEST_F(ReadText, GlyphTouchingTheLeftEdgeIsNotRead) {
  Show({"#.###.", "#.#.#.", "#.#.#.", "#.#.#.", "#.###.", "......"});
  EXPECT_EQ(Read(6, 6), "0");
}

TEST_F(ReadText, GlyphWithTextOnlyInTheLastRowReadsAsDot) {
  // The trim never looks at the region's last row, so this glyph has no text row to cut.
  Show({".......", ".......", ".......", ".#.###.", ".#.#.#."});
  EXPECT_EQ(Read(7, 3), "");     // nothing in the region at all
  EXPECT_EQ(Read(7, 4), "..");   // text in the last row only: unreadable, never cut outside
  EXPECT_EQ(Read(7, 5), "..");   // too little of each glyph to match
}

}  // namespace
}  // namespace qm
