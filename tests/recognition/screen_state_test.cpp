// Tests of screen-state detection on the simulated desktop: each element check finds its
// reference picture where the game shows it, the indicators follow, and the step behaves
// when the game is not located or the button is held.
#include <gtest/gtest.h>

#include "assistant_state.h"

#include <string>
#include <vector>

#include "board_painter.h"
#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "desktop/window_discovery.h"
#include "imaging/capture.h"
#include "imaging/resources.h"
#include "imaging/search.h"
#include "platform/sim/sim_platform.h"
#include "recognition/indicators.h"
#include "sim_canvas.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm {
namespace {

// Board origin in frame coordinates: Paint draws the board and the secondary anchor here, and
// every expected rectangle below is an offset from it. For example, the board picture's left edge
// is kX - 510 = 90.
constexpr std::int32_t kX = 600;
constexpr std::int32_t kY = 100;

struct Painting {
  int id;
  Point centre;
};

// Installs the simulated platform and resets the shared assistant state, then creates one game
// window whose frames come from Paint. A test changes only kind, cells and paintings, then reads.
class ScreenState : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentPlatform(&sim);
    ResetAll();
    // Skips rather than fails when either anchor picture is missing, because the locator needs one
    // of them in every frame these tests paint.
    if (LoadResourceBitmap(157).Empty() || LoadResourceBitmap(259).Empty()) {
      GTEST_SKIP() << "the game's reference pictures are not in resources/bitmaps";
    }
    // The paint callback captures this, so each frame the simulator requests reflects the
    // fixture's fields at that moment. Changing paintings between reads changes the next snapshot
    // without recreating the window.
    game = sim.CreateSimWindow(WindowSpec("Chrome_WidgetWin_1", "Game", {50, 30, 1050, 730},
                                          [this](WindowId, Frame& frame) { Paint(frame); }));
  }
  void TearDown() override { SetCurrentPlatform(nullptr); }

  // Called per case in the element test so flags and ticks from one case cannot leak into the
  // next. The tick is set to 100000 so tick comparisons start from a known value.
  void ResetAll() {
    ResetAssistantState();
    sim.SetTickCount(100000);
  }

  // The board screen (secondary anchor at the origin) or the green-button screen (primary
  // anchor), with the listed pictures on top.
  void Paint(Frame& frame) {
    Bitmap canvas = Bitmap::Black(frame.width, frame.height);
    // Covers the whole frame with one flat colour before the board, so nothing outside the board
    // or the drawn pictures can match a reference picture.
    canvas.FillRect({0, 0, frame.width - 1, frame.height - 1}, Rgb(200, 30, 200));
    PaintBoard(canvas, kX, kY, cells);
    // With kind 0 neither anchor is drawn, which is how the not-located test keeps the locator
    // from ever succeeding.
    if (kind == kScreenSecondaryAnchor) Draw(canvas, 157, {kX, kY});
    if (kind == kScreenPrimaryAnchor) Draw(canvas, 259, {kX + 311, kY - 8});
    for (const Painting& p : paintings) Draw(canvas, p.id, p.centre);
    PaintIntoFrame(canvas, frame);
  }
  // Centres the picture on centre using integer halves: a 10-pixel-wide picture at x 600 covers
  // columns 595 to 604. The ASSERT only returns from Draw, so a missing resource fails the test
  // while painting continues.
  static void Draw(Bitmap& canvas, int id, Point centre) {
    const Bitmap picture = LoadResourceBitmap(id);
    ASSERT_FALSE(picture.Empty()) << "resource " << id;
    const int left = centre.x - picture.Width() / 2;
    const int top = centre.y - picture.Height() / 2;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x)
        canvas.SetPixel(left + x, top + y, picture.GetPixel(x, y));
  }

  // Runs the step until the locator has reached its search and returns the last state.
  BoardState Read() { return Read(screen); }
  // The locator's full search runs only on some calls, so the step is repeated up to six more
  // times until IsLocated. The state returned is from the last call, not the first.
  static BoardState Read(GameScreen& on) {
    BoardState state = on.ReadScreenState();
    for (int i = 0; i < 6 && !on.IsLocated(); ++i) state = on.ReadScreenState();
    return state;
  }

  // Integer midpoint: {0, 0, 11, 11} gives (5, 5).
  static Point Centre(Rect r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  SimPlatform sim;
  WindowId game = kNoWindow;
  GameScreen screen;
  int kind = kScreenSecondaryAnchor;
  std::vector<TestCell> cells;
  std::vector<Painting> paintings;
};

// Builds a 150-character state of '.' with 'X' at each listed position. Every position must be
// below 150.
std::string Only(std::vector<int> positions) {
  std::string s(150, '.');
  for (int p : positions) s[p] = 'X';
  return s;
}

// Each case paints one picture and expects exactly its position marked. It also checks the overlay
// flag, that the win flag is set only for 147, that the score fallback flag is set only for
// picture 166, and that the colour tolerance is back at its default afterwards.
TEST_F(ScreenState, EveryBoardScreenElementIsFoundInItsPlace) {
  // A second GameScreen placed at the origin by hand supplies the click regions where the pictures
  // are centred, without running the locator.
  GameScreen at;
  at.originX = kX;
  at.originY = kY;
  at.BuildClickRegions();
  const Rect playAgainLabel{kX - 127, kY + 329, kX - 15, kY + 349};
  const struct {
    int position;
    int id;
    Point centre;
    bool overlay;
  } cases[] = {
      {120, 227, Centre(at.clickRegions[120]), true},
      {120, 210, Centre(at.clickRegions[120]), true},
      {121, 166, Centre(playAgainLabel), true},
      {123, 234, Centre(at.clickRegions[123]), true},
      {123, 162, Centre(at.clickRegions[123]), true},
      {124, 236, Centre(at.clickRegions[124]), true},
      {124, 164, Centre(at.clickRegions[124]), true},
      {125, 201, {kX + 96, kY + 520}, false},
      {126, 200, Centre(playAgainLabel), true},
      {126, 258, Centre(playAgainLabel), true},
      {127, 202, Centre(at.clickRegions[127]), false},
      {128, 205, {kX + 30, kY + 514}, false},
      {129, 204, {kX + 97, kY + 516}, false},
      {139, 253, Centre(at.clickRegions[139]), false},
      {147, 272, Centre(at.clickRegions[147]), false},
  };
  for (const auto& c : cases) {
    ResetAll();
    // A new GameScreen per case, so click regions moved by a tracked element in one case do not
    // shift where the next case looks.
    GameScreen fresh;
    paintings = {{c.id, c.centre}};
    const BoardState state = Read(fresh);
    EXPECT_EQ(std::string(state.begin(), state.end()), Only({c.position}))
        << c.position << " " << c.id;
    EXPECT_EQ(overlayFlag, c.overlay) << c.position;
    EXPECT_EQ(winFlag, c.position == 147);
    EXPECT_EQ(ScoreFallbackFlag, c.id == 166);
    EXPECT_EQ(ColorTolerance, kDefaultColorTolerance);
  }
}

TEST_F(ScreenState, TrackedElementsMoveTheirClickRegionOntoTheElement) {
  // After the read, region 120 becomes an 11 x 11 box centred on the found picture: for this
  // point, {345, 275, 355, 285}.
  const Point at{kX - 250, kY + 180};  // inside entry 120
  paintings = {{227, at}};
  Read();
  EXPECT_EQ(screen.clickRegions[120], (Rect{at.x - 5, at.y - 5, at.x + 5, at.y + 5}));
}

TEST_F(ScreenState, NewGameButtonOnlyWhileStuckOrFasterRanks) {
  GameScreen at;
  at.originX = kX;
  at.originY = kY;
  at.BuildClickRegions();
  paintings = {{247, Centre(at.clickRegions[145])}};
  cells = std::vector<TestCell>(kCellCount);
  cells[0] = Ordinary(1);
  cells[1] = Ordinary(1);
  BoardState state = Read();
  EXPECT_EQ(state[145], '.');
  // Tile reading renews the click tick unless autoPlayActive is set. Without this line the 10 s
  // below would never count as stuck, and 145 would stay '.'.
  autoPlayActive = true;  // keeps the click tick from being renewed
  sim.AdvanceTime(10000);
  state = screen.ReadScreenState();  // tile reading finds no click for 10 s: stuck
  EXPECT_TRUE(stuckFlag);
  EXPECT_EQ(state[145], 'X');
  EXPECT_EQ(state[0], 'A');
  EXPECT_EQ(state[1], 'A');
}

TEST_F(ScreenState, FasterRanksReadsTheCancelButtonInEntry140) {
  fasterRanks = true;
  GameScreen at;
  at.originX = kX;
  at.originY = kY;
  at.BuildClickRegions();
  // Region 127 is swapped for region 140 on this first read even though picture 251 is not drawn
  // yet. Only after it is painted is position 127 marked.
  BoardState state = Read();
  EXPECT_EQ(state[127], '.');
  EXPECT_EQ(screen.clickRegions[127], at.clickRegions[140]);  // taken even when not found
  paintings = {{251, Centre(at.clickRegions[140])}};
  state = screen.ReadScreenState();
  EXPECT_EQ(state[127], 'X');
}

TEST_F(ScreenState, GreenButtonScreenReadsNoCells) {
  kind = kScreenPrimaryAnchor;
  GameScreen at;
  at.originX = kX;
  at.originY = kY;
  at.BuildClickRegions();
  cells = std::vector<TestCell>(kCellCount);
  cells[0] = Ordinary(1);
  cells[1] = Ordinary(1);
  const Rect bar = at.clickRegions[136];
  paintings = {{270, Centre(at.clickRegions[141])}, {266, Centre(at.clickRegions[134])},
               {262, Centre(bar)}};
  // Set beforehand to show that a read on the green-button screen clears it, even though cells 0
  // and 1 hold a pair it would otherwise read.
  stuckFlag = true;
  const BoardState state = Read();
  EXPECT_EQ(screenKind, kScreenPrimaryAnchor);
  EXPECT_EQ(std::string(state.begin(), state.end()), Only({121, 134, 141}));
  EXPECT_EQ(screen.clickRegions[121], bar);
  // After the read, region 121 is the bar itself and region 136 is the bar grown by 2 pixels on
  // each side.
  EXPECT_EQ(screen.clickRegions[136], (Rect{bar.left - 2, bar.top - 2, bar.right + 2, bar.bottom + 2}));
  EXPECT_FALSE(stuckFlag);  // cleared on every screen but the board
}

TEST_F(ScreenState, NotLocatedGivesAFreshStateAndRenewsTheTicks) {
  kind = 0;  // no anchor anywhere
  // Both ticks start far in the past (5) and must come back as the current tick, 100000, when
  // nothing is located.
  lastClickTick = specialAreasTick = 5;
  const BoardState state = Read();
  EXPECT_EQ(std::string(state.begin(), state.end()), std::string(150, '.'));
  EXPECT_EQ(lastClickTick, sim.GetTickCount());
  EXPECT_EQ(specialAreasTick, sim.GetTickCount());
}

TEST_F(ScreenState, HeldButtonReturnsTheLastResult) {
  cells = std::vector<TestCell>(kCellCount);
  cells[3] = Ordinary(2);
  cells[4] = Ordinary(2);
  const BoardState first = Read();
  EXPECT_EQ(first[3], 'A');
  // Emptying cell 3 while the button is held must not show: the held read returns the earlier
  // state unchanged. Only the read after release sees '.'.
  cells[3] = TestCell{};
  sim.UserPressButton(kVkLButton);
  EXPECT_EQ(screen.ReadScreenState(), first);
  sim.UserReleaseButton(kVkLButton);
  EXPECT_EQ(screen.ReadScreenState()[3], '.');
}

TEST_F(ScreenState, BoardPictureIsCutFromTheSnapshot) {
  Read();
  // The bounds are inclusive: 202 - (-510) + 1 = 713 wide and 451 - 17 + 1 = 435 tall.
  EXPECT_EQ(boardPictureRect, (Rect{kX - 510, kY + 17, kX + 202, kY + 451}));
  EXPECT_EQ(boardPicture.GetSize(), (Size{713, 435}));
}

}  // namespace
}  // namespace qm
