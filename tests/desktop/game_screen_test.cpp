// Tests of the game-area locator on the simulated desktop: the anchor search cycle, the lock,
// the click regions, the zoom reset and the page-area resize, and moving the own window clear.
#include "desktop/game_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/locator_state.h"
#include "desktop/window_discovery.h"
#include "imaging/capture.h"
#include "imaging/resources.h"
#include "imaging/search.h"
#include "platform/sim/sim_platform.h"
#include "sim_canvas.h"
#include "state/app.h"
#include "state/recognition.h"

namespace qm {
namespace {

constexpr COLORREF kGround = Rgb(200, 30, 200);  // like nothing the game draws

class Locator : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentPlatform(&sim);
    ResetAppState();
    ResetLocatorState();
    ResetRecognitionState();
    ResetWindowDiscoveryState();
    ResetSearchState();
    ResetCaptureState();
    sim.SetTickCount(50000);
    primary = LoadResourceBitmap(259);
    secondary = LoadResourceBitmap(157);
    home = LoadResourceBitmap(988);
  }
  void TearDown() override { SetCurrentPlatform(nullptr); }

  // A game window whose scene draws the current anchor, if any, and the home icon if asked.
  WindowId MakeGame(const char* className, WinRect rect) {
    return sim.CreateSimWindow(
        WindowSpec(className, "Game", rect, SceneProvider([this](Bitmap& canvas) {
                     canvas.FillRect({0, 0, canvas.Width() - 1, canvas.Height() - 1}, kGround);
                     if (anchor) DrawCentred(canvas, *anchor, anchorAt.x, anchorAt.y);
                     if (showHome) DrawCentred(canvas, home, canvas.Width() - 30, 200);
                   })));
  }

  // Runs the locator until it reports a location, at most limit calls; the number of calls.
  int CallsUntilLocated(int limit = 6) {
    for (int i = 1; i <= limit; ++i) {
      if (screen.LocateGameArea()) return i;
    }
    return 0;
  }

  std::vector<InputRecord> KeyRecords() {
    std::vector<InputRecord> keys;
    for (const SimInputLogEntry& e : sim.InputLog())
      if (e.record.type == kInputKeyboard) keys.push_back(e.record);
    sim.ClearInputLog();
    return keys;
  }

  SimPlatform sim;
  GameScreen screen;
  Bitmap primary, secondary, home;
  const Bitmap* anchor = nullptr;
  Point anchorAt;
  bool showHome = false;
};

// Tests that search the game's own reference pictures; they wait for those to be in the tree.
class LocatorWithArt : public Locator {
 protected:
  void SetUp() override {
    Locator::SetUp();
    if (primary.Empty() || secondary.Empty() || home.Empty()) {
      GTEST_SKIP() << "the reference pictures 157, 259 and 988 are not in resources/bitmaps";
    }
  }
};

TEST(ClickRegions, LaidOutFromTheOrigin) {
  GameScreen screen;
  EXPECT_EQ(screen.GetOrigin(), (Point{0, 0}));
  EXPECT_FALSE(screen.IsLocated());
  screen.originX = 900 - 311;  // primary anchor centred at (900, 120)
  screen.originY = 120 + 8;
  screen.BuildClickRegions();
  EXPECT_EQ(screen.GetOrigin(), (Point{589, 128}));
  EXPECT_EQ(screen.clickRegions[0], (Rect{98, 170, 108, 180}));
  EXPECT_EQ(screen.clickRegions[15], (Rect{98, 222, 108, 232}));
  EXPECT_EQ(screen.clickRegions[119], (Rect{756, 534, 766, 544}));
  EXPECT_EQ(screen.clickRegions[121], screen.clickRegions[126]);
  EXPECT_EQ(screen.clickRegions[147], (Rect{589 - 449, 128 + 484, 589 - 409, 128 + 514}));
}

TEST_F(LocatorWithArt, PrimaryAnchorFoundOnceEverySixCalls) {
  anchor = &primary;
  anchorAt = {900, 120};
  MakeGame("Chrome_WidgetWin_1", {20, 10, 1220, 810});
  EXPECT_EQ(CallsUntilLocated(), 2);  // the first full search is the cycle's second step
  EXPECT_EQ(screen.GetOrigin(), (Point{589, 128}));
  EXPECT_EQ(screenKind, kScreenPrimaryAnchor);
  EXPECT_TRUE(areaLocked);
  EXPECT_EQ(sweepStep, 2);
  EXPECT_EQ(ColorTolerance, kDefaultColorTolerance);
  EXPECT_EQ(screen.clickRegions[0], (Rect{98, 170, 108, 180}));
  EXPECT_TRUE(screen.LocateGameArea());  // locked: the narrow search at every call
  EXPECT_EQ(sweepStep, 7);
}

TEST_F(LocatorWithArt, SecondaryAnchorIsTheOriginItself) {
  anchor = &secondary;
  anchorAt = {600, 100};
  MakeGame("MozillaWindowClass", {0, 0, 1000, 700});
  EXPECT_EQ(CallsUntilLocated(), 2);
  EXPECT_EQ(screen.GetOrigin(), (Point{600, 100}));
  EXPECT_EQ(screenKind, kScreenSecondaryAnchor);
}

TEST_F(LocatorWithArt, UnlockedStepsOtherThanTwoNeverLocate) {
  MakeGame("Chrome_WidgetWin_1", {0, 0, 1000, 700});
  EXPECT_EQ(CallsUntilLocated(2), 0);  // nothing to find yet: steps 1 and 2 fail
  anchor = &primary;
  anchorAt = {900, 120};
  EXPECT_EQ(CallsUntilLocated(), 6);  // steps 3 to 6 and 1 pass, step 2 finds it
}

TEST_F(LocatorWithArt, LockFollowsSmallMovesOnly) {
  struct Case {
    Point to;
    bool found;
  };
  for (const Case c : {Case{{416, 84}, true}, Case{{417, 100}, false}, Case{{384, 116}, true},
                       Case{{400, 117}, false}}) {
    ResetLocatorState();
    ResetWindowDiscoveryState();
    GameScreen fresh;
    anchor = &secondary;
    anchorAt = {400, 100};
    const WindowId game = MakeGame("Chrome_WidgetWin_1", {0, 0, 700, 600});
    ASSERT_EQ([&] {
      for (int i = 1; i <= 6; ++i)
        if (fresh.LocateGameArea()) return i;
      return 0;
    }(), 2);
    anchorAt = c.to;
    EXPECT_EQ(fresh.LocateGameArea(), c.found) << c.to.x << "," << c.to.y;
    if (c.found) {
      EXPECT_EQ(fresh.GetOrigin(), c.to);
    }
    sim.UserClose(game);
  }
}

TEST_F(LocatorWithArt, HeldButtonChangesNothing) {
  anchor = &primary;
  anchorAt = {900, 120};
  MakeGame("Chrome_WidgetWin_1", {0, 0, 1000, 700});
  screen.LocateGameArea();
  EXPECT_EQ(sweepStep, 1);
  sim.UserPressButton(kVkLButton);
  EXPECT_FALSE(screen.LocateGameArea());
  EXPECT_EQ(sweepStep, 1);
  sim.UserReleaseButton(kVkLButton);
  EXPECT_TRUE(screen.LocateGameArea());
  sim.UserPressButton(kVkLButton);
  anchor = nullptr;  // even a vanished anchor is not noticed while the button is held
  EXPECT_TRUE(screen.LocateGameArea());
  EXPECT_EQ(screen.GetOrigin(), (Point{589, 128}));
}

TEST_F(LocatorWithArt, ResizeLosesTheLockMoveKeepsIt) {
  anchor = &primary;
  anchorAt = {900, 120};
  const WindowId game = MakeGame("Chrome_WidgetWin_1", {0, 0, 1000, 700});
  ASSERT_EQ(CallsUntilLocated(), 2);
  sim.UserMoveWindow(game, 200, 150);
  EXPECT_TRUE(screen.LocateGameArea());
  EXPECT_TRUE(areaLocked);
  sim.UserResize(game, 1010, 700);
  EXPECT_FALSE(screen.LocateGameArea());
  EXPECT_FALSE(areaLocked);
  EXPECT_EQ(screen.GetOrigin(), (Point{0, 0}));
  EXPECT_EQ(CallsUntilLocated(), 1);  // the cycle's next step is the full search
}

TEST_F(Locator, ZoomResetOncePerWindowAfterThreeSeconds) {
  const WindowId game = MakeGame("Chrome_WidgetWin_1", {0, 0, 1000, 700});
  screen.LocateGameArea();
  EXPECT_TRUE(zoomResetPending);
  sim.AdvanceTime(2999);
  screen.LocateGameArea();
  EXPECT_TRUE(KeyRecords().empty());
  autoPlayActive = true;
  sim.AdvanceTime(1);
  screen.LocateGameArea();
  EXPECT_TRUE(KeyRecords().empty());  // never while auto-play is on
  EXPECT_TRUE(zoomResetPending);
  autoPlayActive = false;
  screen.LocateGameArea();
  const std::vector<InputRecord> keys = KeyRecords();
  const std::vector<InputRecord> expected = {KeyRecord(kVkControl), KeyRecord(kVk0),
                                             KeyRecord(kVk0, kKeyEventKeyUp),
                                             KeyRecord(kVkControl, kKeyEventKeyUp)};
  EXPECT_EQ(keys, expected);
  EXPECT_FALSE(zoomResetPending);
  sim.AdvanceTime(5000);
  screen.LocateGameArea();
  EXPECT_TRUE(KeyRecords().empty());

  // The browser closed and opened again: a new handle owes a new reset.
  sim.UserClose(game);
  screen.LocateGameArea();
  MakeGame("Chrome_WidgetWin_1", {0, 0, 1000, 700});
  screen.LocateGameArea();
  sim.AdvanceTime(3000);
  screen.LocateGameArea();
  EXPECT_EQ(KeyRecords().size(), 4u);
}

TEST_F(Locator, ZoomResetOnlyForBrowsers) {
  MakeGame("SomeViewerClass", {0, 0, 1000, 700});
  screen.LocateGameArea();
  sim.AdvanceTime(3000);
  screen.LocateGameArea();
  EXPECT_FALSE(zoomResetPending);
  EXPECT_TRUE(KeyRecords().empty());
}

TEST_F(LocatorWithArt, PageAreaResizedTo848By600ThroughTheHomeIcon) {
  // The page keeps the home icon 30 pixels in from the window's right edge at every size, as a
  // browser lays its page out at once; the page child only reports the page area's size.
  showHome = true;
  const WindowId game = MakeGame("Chrome_WidgetWin_1", {10, 10, 10 + 816, 10 + 639});
  SimWindowSpec pageSpec = WindowSpec("Chrome_RenderWidgetHostHWND", "", {8, 81, 8 + 800, 81 + 550},
                                      {}, game);
  pageSpec.visible = false;
  const WindowId page = sim.CreateSimWindow(pageSpec);
  ASSERT_NE(page, kNoWindow);
  auto relayout = [&] {  // the page area within the browser's frame of 16 x 89 pixels
    WinRect r;
    sim.GetWindowRect(game, r);
    sim.MoveWindow(page, 8, 81, r.Width() - 16, r.Height() - 89, true);
  };
  auto size = [&](WindowId w) {
    WinRect r;
    sim.GetWindowRect(w, r);
    return Size{r.Width(), r.Height()};
  };
  screen.LocateGameArea();  // sees the icon
  EXPECT_TRUE(homeIconSeen);
  EXPECT_EQ(size(game), (Size{816, 639}));
  screen.LocateGameArea();
  EXPECT_EQ(size(game), (Size{859, 689}));
  relayout();
  EXPECT_EQ(size(page), (Size{843, 600}));
  screen.LocateGameArea();
  EXPECT_EQ(size(game), (Size{864, 689}));
  relayout();
  screen.LocateGameArea();
  EXPECT_EQ(size(game), (Size{864, 689}));
  EXPECT_EQ(size(page), (Size{848, 600}));
  // Located through the home icon alone.
  EXPECT_TRUE(screen.IsLocated());
  EXPECT_EQ(screenKind, kScreenHomeIconSeen);
  EXPECT_EQ(screen.GetOrigin(), (Point{864 - 30, 200}));
}

TEST_F(LocatorWithArt, GameWindowGoneClearsTheOrigin) {
  anchor = &primary;
  anchorAt = {900, 120};
  const WindowId game = MakeGame("Chrome_WidgetWin_1", {0, 0, 1000, 700});
  ASSERT_EQ(CallsUntilLocated(), 2);
  EXPECT_TRUE(screen.IsGameInFront());
  sim.UserClose(game);
  EXPECT_FALSE(screen.LocateGameArea());
  EXPECT_FALSE(screen.IsGameFound());
  EXPECT_FALSE(screen.IsLocated());
  EXPECT_EQ(screen.GetOrigin(), (Point{0, 0}));
}

TEST_F(Locator, MoveOwnWindowClear) {
  const WindowId game = MakeGame("Chrome_WidgetWin_1", {100, 100, 1100, 800});
  const WindowId own = sim.CreateSimWindow(WindowSpec("#32770", "Quillmere", {300, 400, 500, 600}));
  const WinRect area{150, 320, 250, 400};  // screen (250, 420) to (350, 500)
  struct Case {
    int side;
    bool moved;
    WinPoint topLeft;
  };
  for (const Case c : {Case{0, true, {50, 400}}, Case{1, true, {300, 220}},
                       Case{2, true, {350, 400}}, Case{3, true, {300, 500}},
                       Case{4, false, {300, 400}}}) {
    sim.MoveWindow(own, 300, 400, 200, 200, true);
    EXPECT_EQ(MoveOwnWindowClear(own, game, area, c.side), c.moved) << c.side;
    WinRect r;
    sim.GetWindowRect(own, r);
    EXPECT_EQ((WinPoint{r.left, r.top}), c.topLeft) << c.side;
    EXPECT_EQ(r.Width(), 200);
  }
  sim.MoveWindow(own, 600, 600, 200, 200, true);  // no overlap
  EXPECT_FALSE(MoveOwnWindowClear(own, game, area, 1));
}

}  // namespace
}  // namespace qm
