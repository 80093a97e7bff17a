// The browser-like window: classes, title, page area, zoom keys and clicks through the zoom.
#include <gtest/gtest.h>

#include <cstring>

#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "desktop/window_discovery.h"
#include "imaging/capture.h"
#include "imaging/search.h"
#include "platform/sim/sim_platform.h"
#include "play_helpers.h"
#include "practice/browser_window.h"
#include "practice/practice_desktop.h"

namespace qm::practice {
namespace {

TEST(PracticeWindow, LooksLikeAChromiumWindowWithTheStandardPageArea) {
  BrowserWindow w(GameOptions{});
  EXPECT_STREQ(w.ClassName(), "Chrome_WidgetWin_1");
  EXPECT_STREQ(w.PageClassName(), "Chrome_RenderWidgetHostHWND");
  EXPECT_NE(w.Title().find("Quillmere"), std::string::npos);
  EXPECT_EQ(w.PageWidth(), 848);
  EXPECT_EQ(w.PageHeight(), 600);
  Bitmap picture;
  w.Render(0, picture);
  EXPECT_EQ(picture.Width(), w.Width());
  EXPECT_EQ(picture.Height(), w.Height());
}

TEST(PracticeWindow, ZoomFollowsControlPlusMinusAndZero) {
  BrowserWindow w(GameOptions{}, 100);
  struct Step {
    int key;
    int zoom;
  };
  const Step steps[] = {{kVkOemPlus, 110},  {kVkAdd, 125},     {kVkOemMinus, 110},
                        {kVkSubtract, 100}, {kVkSubtract, 90}, {kVkZero, 100}};
  for (const Step& s : steps) {
    w.KeyDown(kVkControl);
    w.KeyDown(s.key);
    w.KeyUp(s.key);
    w.KeyUp(kVkControl);
    EXPECT_EQ(w.ZoomPercent(), s.zoom) << s.key;
  }
  w.KeyDown(kVkOemPlus);  // without Ctrl nothing happens
  EXPECT_EQ(w.ZoomPercent(), 100);
}

TEST(PracticeWindow, StartsAtAnotherZoomAndClicksLandThroughIt) {
  GameOptions o;
  o.seed = 3;
  o.layout = 0;
  o.randomEvents = false;
  BrowserWindow w(o, 125);
  EXPECT_EQ(w.ZoomPercent(), 125);
  EXPECT_EQ(w.Game().ViewportWidth(), (848 * 100 + 124) / 125);
  const Point cell = testing::CellCentre(0);
  const Point at = w.PageToWindow(cell);
  w.Click(at.x, at.y, 10);
  EXPECT_EQ(w.Game().Selected(), 0);
  // The home icon keeps to the right edge of the narrower page.
  EXPECT_EQ(w.Game().HomeIconCentre().x, w.Game().ViewportWidth() - kHomeIconFromRight);
  Bitmap zoomed, normal;
  w.Render(0, zoomed);
  w.ZoomKey(kVkZero);
  w.Render(0, normal);
  EXPECT_FALSE(zoomed.SamePixels(normal));
}

TEST(PracticeWindow, ResizingMovesTheHomeIconWithThePageEdge) {
  BrowserWindow w(GameOptions{});
  w.SetSize(1000, 700);
  EXPECT_EQ(w.PageWidth(), 998);
  EXPECT_EQ(w.Game().HomeIconCentre().x, 998 - kHomeIconFromRight);
  {
    // Before the page area has its standard size, the locator's strip along the window's right
    // edge still finds the icon (the first call of its cycle searches nothing else).
    SimPlatform sim;
    SetCurrentPlatform(&sim);
    ResetLocatorState();
    ResetWindowDiscoveryState();
    ResetSearchState();
    ResetCaptureState();
    PracticeDesktop desk(sim, GameOptions{});
    sim.UserResize(desk.Window(), 1000, 700);
    desk.Sync();
    ASSERT_EQ(desk.Browser().PageWidth(), 998);
    GameScreen screen;
    screen.LocateGameArea();
    EXPECT_TRUE(homeIconSeen);
    EXPECT_EQ(homeIconPos, desk.ToWindow(desk.Game().HomeIconCentre()));
    SetCurrentPlatform(nullptr);
  }
  w.SetSize(kWindowWidth, kWindowHeight);
  EXPECT_EQ(w.Game().HomeIconCentre().x, kHomeIconX);
}

TEST(PracticeWindow, ClicksOutsideThePageDoNothing) {
  BrowserWindow w(GameOptions{});
  w.Click(10, 10, 0);  // tab strip
  EXPECT_TRUE(w.Game().Clicks().empty());
}

}  // namespace
}  // namespace qm::practice
