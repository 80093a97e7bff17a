// Tests of the score reader: the white score of the end-of-game screen, and the dark score
// read instead while the play-again label shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "desktop/game_screen.h"
#include "imaging/capture.h"
#include "imaging/glyph_table.h"
#include "platform/sim/sim_platform.h"
#include "recognition/indicators.h"
#include "sim_canvas.h"

namespace qm {
namespace {

// The game-area origin handed to the screen; the scores below are drawn at offsets from it.
constexpr std::int32_t kX = 600;
constexpr std::int32_t kY = 100;

// Small 3 x 5 digits, drawn and encoded from the same patterns.
const std::map<char, std::vector<std::string>> kDigits = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}},
    {'5', {"###", "#..", "###", "..#", "###"}},
};

// The run-length code of a digit with its blank column on each side.
void AppendGlyph(std::vector<std::int32_t>& table, char digit) {
  // Each row is padded with a blank column on each side, so its runs always start with a blank
  // one. For '1', the row ".#." becomes "..#..", which gives 2, 1, 2 and then the closing 0.
  for (const std::string& row : kDigits.at(digit)) {
    const std::string padded = "." + row + ".";
    int run = 0;
    char kind = '.';
    for (const char ch : padded) {
      if (ch != kind) {
        table.push_back(run);
        run = 0;
        kind = ch;
      }
      ++run;
    }
    table.push_back(run);
    table.push_back(0);
  }
  // -(0) would be 0, the same value that closes each row, so '0' is coded as -9999.
  table.push_back(digit == '0' ? -9999 : -(digit - '0'));
}

std::vector<std::int32_t> DigitTable() {
  std::vector<std::int32_t> table;
  // The same four glyphs are written under two font numbers, and each block is closed by
  // kGlyphBlockEnd.
  for (const int font : {2001, 2003}) {
    table.insert(table.end(), {font, 70, 0});
    for (const auto& [digit, rows] : kDigits) AppendGlyph(table, digit);
    table.push_back(kGlyphBlockEnd);
  }
  return table;
}

class ScoreReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sim platform is installed before the window is created, so the window is made by the
    // sim.
    SetCurrentPlatform(&sim);
    ResetRecognitionIndicators();
    table = DigitTable();
    screen.textRecog.SetGlyphTable(table);
    screen.gameWindow = sim.CreateSimWindow(WindowSpec("Chrome_WidgetWin_1", "Game", {0, 0, 1000, 700}));
    screen.originX = kX;
    screen.originY = kY;
    // One pixel wider and taller than the window's 1000 x 700 rectangle, and black, so only the
    // drawn digits stand out.
    snapshot = Bitmap::Black(1001, 701);
  }
  void TearDown() override {
    // Capture state and the platform are cleared so the next test starts without this sim.
    ResetCaptureState();
    SetCurrentPlatform(nullptr);
  }

  // Draws text from (left, top), one blank column between digits.
  void DrawNumber(const std::string& text, int left, int top, COLORREF colour) {
    for (const char digit : text) {
      const std::vector<std::string>& rows = kDigits.at(digit);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
          if (rows[y][x] == '#') snapshot.SetPixel(left + x, top + y, colour);
      // Three glyph columns plus one blank column.
      left += 4;
    }
  }
  std::int32_t Read() {
    // Each read gets a fresh clone, so later drawing does not reach a snapshot already handed
    // over.
    WindowSnapshot = snapshot.Clone();
    return screen.ReadScore();
  }

  SimPlatform sim;
  GameScreen screen;
  std::vector<std::int32_t> table;
  Bitmap snapshot;
};

TEST_F(ScoreReader, WhiteScoreWinsWhateverTheFallbackFlag) {
  // A white 1250 below the origin and a dark 5 on a grey box; the raised flag must not replace the
  // white score.
  DrawNumber("1250", kX - 430, kY + 45, Rgb(250, 245, 255));
  snapshot.FillRect({kX - 410, kY - 15, kX - 323, kY + 8}, Rgb(0x96, 0x96, 0x96));
  DrawNumber("5", kX - 400, kY - 10, Rgb(1, 1, 0));
  ScoreFallbackFlag = true;
  EXPECT_EQ(Read(), 1250);
}

TEST_F(ScoreReader, DarkScoreOnlyWhenTheWhiteOneReadsZeroAndTheFlagIsUp) {
  snapshot.FillRect({kX - 410, kY - 15, kX - 323, kY + 8}, Rgb(0x96, 0x96, 0x96));
  // Only the dark score is drawn, so the white reading is zero and the flag alone decides between
  // 0 and 205.
  DrawNumber("205", kX - 400, kY - 10, Rgb(3, 0, 2));
  ScoreFallbackFlag = false;
  EXPECT_EQ(Read(), 0);
  ScoreFallbackFlag = true;
  EXPECT_EQ(Read(), 205);
}

}  // namespace
}  // namespace qm
