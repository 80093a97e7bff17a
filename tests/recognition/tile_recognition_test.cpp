// Tests of tile recognition on synthetic boards cut into the window snapshot: where cells are
// sampled, how kinds are named, the selection frame, the remembered special areas, the tile
// under the mouse and the stuck indicator.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "board_painter.h"
#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "imaging/capture.h"
#include "imaging/search.h"
#include "platform/sim/sim_platform.h"
#include "recognition/indicators.h"
#include "recognition/tile_geometry.h"
#include "sim_canvas.h"
#include "state/recognition.h"

namespace qm {
namespace {

// Board origin in window coordinates, shared by the painter, the sample points and the GameScreen
// that the fixture places by hand.
constexpr std::int32_t kOriginX = 600;
constexpr std::int32_t kOriginY = 100;
// Screen rectangle of the game window. The cursor test adds its left and top to window points to
// get screen positions.
constexpr WinRect kGameRect{200, 100, 1200, 800};

// The cases fix the geometry. Columns are 46 or 47 pixels apart (486 - 439 = 47, 392 - 346 = 46),
// and rows 52 or 53 apart (47 to 99, 99 to 152). A row holds 15 cells, so cell 105 is row 7 at y +
// 413.
TEST(TileGeometry, SamplePoints) {
  const int x = kOriginX;
  const int y = kOriginY;
  const struct {
    int cell;
    Point p;
  } cases[] = {
      {0, {x - 486, y + 47}},  {1, {x - 439, y + 47}},   {2, {x - 392, y + 47}},
      {3, {x - 346, y + 47}},  {4, {x - 299, y + 47}},   {5, {x - 252, y + 47}},
      {15, {x - 486, y + 99}}, {30, {x - 486, y + 152}}, {105, {x - 486, y + 413}},
  };
  for (const auto& c : cases) EXPECT_EQ(CellSamplePoint(x, y, c.cell), c.p) << c.cell;
}

class TileRecognition : public ::testing::Test {
 protected:
  // Resets every piece of recognition state and sets both ticks to now, so no test starts stuck or
  // with special areas about to expire. The origin is set directly and the locator is never run.
  void SetUp() override {
    SetCurrentPlatform(&sim);
    ResetLocatorState();
    ResetRecognitionState();
    ResetRecognitionIndicators();
    ResetSearchState();
    sim.SetTickCount(200000);
    lastClickTick = specialAreasTick = sim.GetTickCount();
    screen.gameWindow = sim.CreateSimWindow(WindowSpec("Chrome_WidgetWin_1", "Game", kGameRect));
    screen.originX = kOriginX;
    screen.originY = kOriginY;
    screen.BuildClickRegions();
    // At (0, 0) the cursor is left of and above the window at (200, 100), so no tile counts as
    // under the mouse unless a test moves it.
    sim.UserMoveCursor(0, 0);  // outside the game window
  }
  void TearDown() override {
    ResetCaptureState();
    SetCurrentPlatform(nullptr);
  }

  // Paints the board as the snapshot of the game window.
  void Show(const std::vector<TestCell>& cells, Rect frame = {}, COLORREF frameColour = 0) {
    // One pixel larger than Width() by Height() on each axis. The snapshot is written straight to
    // WindowSnapshot, so ReadTiles reads it without a capture.
    Bitmap canvas = Bitmap::Black(kGameRect.Width() + 1, kGameRect.Height() + 1);
    PaintBoard(canvas, kOriginX, kOriginY, cells);
    // A frame is four one-pixel lines. Colour 0 means no frame at all, so a black frame cannot be
    // drawn.
    if (frameColour != 0) {
      canvas.FillRect({frame.left, frame.top, frame.right, frame.top}, frameColour);
      canvas.FillRect({frame.left, frame.bottom, frame.right, frame.bottom}, frameColour);
      canvas.FillRect({frame.left, frame.top, frame.left, frame.bottom}, frameColour);
      canvas.FillRect({frame.right, frame.top, frame.right, frame.bottom}, frameColour);
    }
    WindowSnapshot = std::move(canvas);
  }

  SimPlatform sim;
  GameScreen screen;
};

// Boards from seeds: tile kinds in pairs (and a few lone tiles), special tiles in turned
// pairs, empty cells, all at random places.
std::vector<TestCell> RandomBoard(unsigned seed, int ordinaryPairs, int lone, int specialPairs) {
  std::vector<TestCell> cells(kCellCount);
  std::vector<TestCell> tiles;
  for (int k = 0; k < ordinaryPairs; ++k) {
    tiles.push_back(Ordinary(k % 25));  // kinds repeat beyond 25: four of a kind
    tiles.push_back(Ordinary(k % 25));
  }
  for (int k = 0; k < lone; ++k) tiles.push_back(Ordinary(25 + k));
  for (int s = 0; s < specialPairs; ++s) {
    tiles.push_back(Special(s, false));
    tiles.push_back(Special(s, true));
  }
  std::mt19937 random(seed);
  std::vector<int> places(kCellCount);
  for (int i = 0; i < kCellCount; ++i) places[i] = i;
  std::shuffle(places.begin(), places.end(), random);
  for (std::size_t t = 0; t < tiles.size(); ++t) cells[places[t]] = tiles[t];
  return cells;
}

// Each seed's board is compared position by position with the names ExpectedNames derives from the
// same cells, including boards with no ordinary tiles (seed 5).
TEST_F(TileRecognition, NamesKindsInCellOrderOnSeededBoards) {
  struct Case {
    unsigned seed;
    int pairs, lone, specials;
  };
  for (const Case c : {Case{1, 10, 0, 0}, Case{2, 20, 1, 2}, Case{3, 40, 2, 4},
                       Case{4, 55, 0, 5}, Case{5, 0, 0, 3}, Case{6, 1, 1, 0}}) {
    const std::vector<TestCell> cells = RandomBoard(c.seed, c.pairs, c.lone, c.specials);
    Show(cells);
    EXPECT_EQ(screen.ReadTiles(), ExpectedNames(cells)) << "seed " << c.seed;
    EXPECT_EQ(ColorTolerance, kDefaultColorTolerance);
  }
}

TEST_F(TileRecognition, EmptyBoardIsAllDots) {
  Show({});
  EXPECT_EQ(screen.ReadTiles(), std::string(kCellCount, '.'));
  EXPECT_TRUE(candidateCells.empty());
  EXPECT_EQ(myTileCell, -1);
}

TEST_F(TileRecognition, SelectionFrameNamesTheCellsNearIt) {
  std::vector<TestCell> cells(kCellCount);
  cells[17] = Ordinary(1);
  cells[18] = Ordinary(1);
  const Point p = CellSamplePoint(kOriginX, kOriginY, 17);
  // The frame spans p.x - 22 to p.x + 21 and p.y - 26 to p.y + 25. tooWide stretches it to 61
  // pixels across, and then no cell is named.
  const Rect around{p.x - 22, p.y - 26, p.x + 21, p.y + 25};
  const Rect tooWide{p.x - 30, p.y - 26, p.x + 30, p.y + 25};
  const struct {
    const char* what;
    Rect frame;
    COLORREF colour;
    std::vector<int> expected;
  } cases[] = {
      {"grey frame", around, Rgb(0x56, 0x57, 0x57), {17}},
      {"red frame", around, Rgb(0xC2, 0x01, 0x25), {17}},
      {"frame too wide", tooWide, Rgb(0x56, 0x57, 0x57), {}},
      {"no frame", around, 0, {}},
  };
  for (const auto& c : cases) {
    Show(cells, c.frame, c.colour);
    screen.ReadTiles();
    EXPECT_EQ(candidateCells, c.expected) << c.what;
  }
}

// The frame is looked for on the board only: frame-coloured pixels just outside it (still
// inside the region searched for tiles) change nothing, pixels on the board stretch it.
TEST_F(TileRecognition, FrameBoundsComeFromTheBoardAlone) {
  std::vector<TestCell> cells(kCellCount);
  cells[17] = Ordinary(1);
  const Point p = CellSamplePoint(kOriginX, kOriginY, 17);
  const Rect around{p.x - 22, p.y - 26, p.x + 21, p.y + 25};
  const Rect board = BoardRegion(kOriginX, kOriginY);
  const Rect search = TileSearchRegion(kOriginX, kOriginY);
  const COLORREF grey = Rgb(0x56, 0x57, 0x57);
  const COLORREF red = Rgb(0xC2, 0x01, 0x25);
  const struct {
    const char* what;
    COLORREF frame;
    COLORREF speck;
    Point at;
    std::vector<int> expected;
  } cases[] = {
      {"grey above the board", grey, grey, {p.x, search.top}, {17}},
      {"grey left of the board", grey, grey, {search.left, p.y}, {17}},
      {"grey right of the board", grey, grey, {board.right + 1, p.y}, {17}},
      {"grey below the board", grey, grey, {p.x, board.bottom + 1}, {17}},
      {"red above the board", red, red, {p.x, board.top - 1}, {17}},
      {"red left of the board", red, red, {board.left - 1, p.y}, {17}},
      {"red right of the board", red, red, {search.right, p.y}, {17}},
      {"red below the board", red, red, {p.x, search.bottom}, {17}},
      {"grey on the board's top row", grey, grey, {p.x, board.top}, {}},
      {"grey on the board's last column", grey, grey, {board.right, p.y}, {}},
      {"red on the board's first column", red, red, {board.left, p.y}, {}},
      {"red near-red on the board's last row", red, Rgb(0xC6, 0x00, 0x21),
       {p.x, board.bottom}, {}},
      {"red, a grey speck on the board", red, grey, {board.left, board.top}, {17}},
  };
  for (const auto& c : cases) {
    Show(cells, around, c.frame);
    // The snapshot is cloned, changed by one pixel and put back, so Show's frame stays and only
    // the speck is added.
    Bitmap canvas = WindowSnapshot.Clone();
    canvas.SetPixel(c.at.x, c.at.y, c.speck);
    WindowSnapshot = std::move(canvas);
    screen.ReadTiles();
    EXPECT_EQ(candidateCells, c.expected) << c.what;
  }
}

// Stuck is set at exactly 10000 ms after the last click and not at 9999.
TEST_F(TileRecognition, StuckTenSecondsAfterTheLastClick) {
  Show({});
  const std::uint32_t click = sim.GetTickCount();
  lastClickTick = click;
  sim.SetTickCount(click + 9999);
  screen.ReadTiles();
  EXPECT_FALSE(stuckFlag);
  sim.SetTickCount(click + 10000);
  screen.ReadTiles();
  EXPECT_TRUE(stuckFlag);
}

TEST_F(TileRecognition, SpecialAreasAreRememberedForFiveSeconds) {
  std::vector<TestCell> cells(kCellCount);
  cells[20] = Special(0, false);
  cells[50] = Special(0, true);
  Show(cells);
  EXPECT_EQ(screen.ReadTiles()[20], '0');
  EXPECT_EQ(specialAreas.size(), 2u);
  screen.ReadTiles();
  // Reading the same board again must not append the same two strips a second time.
  EXPECT_EQ(specialAreas.size(), 2u);  // the same strips are not added twice

  Show({});
  // The expiry is measured from specialAreasTick: the areas are still kept at 4999 ms and are
  // cleared at 5000, and the tick is renewed to that moment.
  const std::uint32_t tick = specialAreasTick;
  sim.SetTickCount(tick + 4999);
  screen.ReadTiles();
  EXPECT_EQ(specialAreas.size(), 2u);
  sim.SetTickCount(tick + 5000);
  screen.ReadTiles();
  EXPECT_TRUE(specialAreas.empty());
  EXPECT_EQ(specialAreasTick, tick + 5000);
}

TEST_F(TileRecognition, MouseOverARememberedSpecialTileMakesItMine) {
  std::vector<TestCell> cells(kCellCount);
  cells[20] = Special(0, false);
  cells[50] = Special(0, true);
  Show(cells);
  screen.ReadTiles();
  const Point p = CellSamplePoint(kOriginX, kOriginY, 20);
  // Sample points are window coordinates, so the window's left and top are added to place the
  // cursor on cell 20's sample point on the screen.
  sim.UserMoveCursor(kGameRect.left + p.x, kGameRect.top + p.y);
  const std::string names = screen.ReadTiles();
  EXPECT_EQ(myTileCell, 20);
  // Typed as an ordinary tile now: it takes a letter, its partner a special character.
  EXPECT_EQ(names[20], 'A');
  EXPECT_EQ(names[50], '0');
}

}  // namespace
}  // namespace qm
