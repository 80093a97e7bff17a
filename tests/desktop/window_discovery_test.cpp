// Tests of game window discovery on the simulated desktop: the candidate rules, the choice of
// the game window with its confirmation latch, and the search for a descendant by class.
#include "desktop/window_discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "state/app.h"

namespace qm {
namespace {

using Ids = std::vector<WindowId>;

// The fixture installs the simulated desktop as the current platform and resets discovery and app
// state before each test. It resets again on the way out, so the confirmed-window latch and
// mainWindowHandle set by one test never reach the next.
struct Discovery : testing::Test {
  SimPlatform sim;

  // The platform is installed first, so the resets and everything the test runs after them see
  // this fixture's own desktop.
  void SetUp() override {
    SetCurrentPlatform(&sim);
    ResetWindowDiscoveryState();
    ResetAppState();
  }
  // State is cleared before the platform pointer is dropped, so no global is left pointing at sim,
  // which is destroyed with the fixture.
  void TearDown() override {
    ResetWindowDiscoveryState();
    ResetAppState();
    SetCurrentPlatform(nullptr);
  }

  // Windows get no content provider here. A window made later stands in front of those made
  // before, which the front-to-back order test relies on.
  WindowId Make(const std::string& className, const std::string& title, WinRect rect,
                WindowId parent = kNoWindow) {
    SimWindowSpec desc;
    desc.className = className;
    desc.title = title;
    desc.rect = rect;
    desc.parent = parent;
    return sim.CreateSimWindow(desc);
  }
  // The default rectangle is 1000 x 700, well over the 450 x 400 limit, so a plain Browser()
  // always passes the size rule.
  WindowId Browser(WinRect rect = {100, 100, 1100, 800}) {
    return Make("Chrome_WidgetWin_1", "Game - Browser", rect);
  }
};

// --- The candidate test -----------------------------------------------------------------

TEST_F(Discovery, CandidateRules) {
  struct Case {
    const char* what;
    std::string className;
    std::string title;
    WinRect rect;
    bool candidate;
  };
  // 249 characters of padding push a following "Microsoft Store" to index 249, beyond the 249
  // visible characters of a 250-character buffer. With substr(15) the fragment fills indices 234
  // to 248, still inside.
  const std::string longText(249, 'x');
  // The size rows show that width must exceed 450 and height exceed 400 (451 passes, 450 fails).
  // The lower-case rows show that both the class fragment and the store title match only with
  // exact case.
  const Case cases[] = {
      {"451 x 401 is large enough", "Browser", "Game", {0, 0, 451, 401}, true},
      {"450 wide is not", "Browser", "Game", {0, 0, 450, 401}, false},
      {"400 tall is not", "Browser", "Game", {0, 0, 451, 400}, false},
      {"empty title", "Browser", "", {0, 0, 1000, 800}, false},
      {"Button inside a longer class", "MyButtonHost", "Game", {0, 0, 1000, 800}, false},
      {"button in lower case only", "mybuttonhost", "Game", {0, 0, 1000, 800}, true},
      {"messenger main window", "tSkMainForm", "Chat", {0, 0, 1000, 800}, false},
      {"store title", "ApplicationFrameWindow", "Microsoft Store", {0, 0, 1000, 800}, false},
      {"store inside a title", "Browser", "Get it from Microsoft Store now", {0, 0, 1000, 800},
       false},
      {"store in lower case", "Browser", "microsoft store", {0, 0, 1000, 800}, true},
      // The title is read into 250 characters and the class name into 100, so what lies
      // beyond them is never seen.
      {"store past the title buffer", "Browser", longText + "Microsoft Store",
       {0, 0, 1000, 800}, true},
      {"store just inside the title buffer", "Browser",
       longText.substr(15) + "Microsoft Store", {0, 0, 1000, 800}, false},
      {"fragment past the class buffer", std::string(99, 'c') + "Button", "Game",
       {0, 0, 1000, 800}, true},
  };
  // Each case makes a fresh window, and earlier ones stay open. IsCandidateWindow judges the one
  // window alone, so they do not disturb one another.
  for (const Case& c : cases) {
    const WindowId w = Make(c.className, c.title, c.rect);
    EXPECT_EQ(IsCandidateWindow(w), c.candidate) << c.what;
  }
}

TEST_F(Discovery, EveryClassFragmentRejectsWhereverItStands) {
  // Wrapping each fragment in "pre" and "post" shows it is found as a substring anywhere in the
  // class name, not only as the whole name.
  for (const char* fragment : kExcludedClassFragments) {
    const WindowId w = Make(std::string("pre") + fragment + "post", "Game", {0, 0, 1000, 800});
    EXPECT_FALSE(IsCandidateWindow(w)) << fragment;
  }
  // This control case passes, so each failure above comes from the fragment and not from the title
  // or size.
  EXPECT_TRUE(IsCandidateWindow(Make("MozillaWindowClass", "Game", {0, 0, 1000, 800})));
}

TEST_F(Discovery, HiddenMinimisedAndLostWindowsAreNoCandidates) {
  const WindowId hidden = Browser();
  sim.ShowWindow(hidden, kSwHide);
  const WindowId minimised = Browser();
  sim.UserMinimize(minimised);
  const WindowId closed = Browser();
  sim.UserClose(closed);
  EXPECT_FALSE(IsCandidateWindow(hidden));
  EXPECT_FALSE(IsCandidateWindow(minimised));
  EXPECT_FALSE(IsCandidateWindow(closed));
  // A maximised window is just a large one.
  EXPECT_TRUE(IsCandidateWindow(Browser({0, 0, 1920, 1040})));
}

TEST_F(Discovery, CandidatesComeFrontToBackAndAreAppended) {
  sim.AddShellWindows();
  const WindowId back = Browser();
  Make("Tiny", "Tool", {0, 0, 100, 100});
  const WindowId front = Browser();
  Ids list{0x42};
  // The list already held 0x42 and gains two windows. The result, 3, is its length after the
  // append, not the two added. The shell windows and the 100 x 100 "Tiny" are left out.
  EXPECT_EQ(CollectCandidateWindows(list), 3);
  EXPECT_EQ(list, (Ids{0x42, front, back}));
}

// --- Choosing the game window -----------------------------------------------------------

TEST_F(Discovery, NothingButShellAndOwnWindowMeansNoGame) {
  sim.AddShellWindows();
  mainWindowHandle = Make("#32770", "Quillmere", {1300, 100, 1800, 700});
  WindowId game = 0x42;
  // On failure the output is overwritten with kNoWindow, so a value left over from before (0x42)
  // never survives.
  EXPECT_FALSE(FindGameWindow(game, 0, 0));
  EXPECT_EQ(game, kNoWindow);
}

TEST_F(Discovery, OwnMainWindowIsSkippedEvenWhenItWouldPass) {
  const WindowId browser = Browser();
  // This 500 x 600 window meets the size rule and is in front of the browser, yet it must be
  // passed over because it is mainWindowHandle.
  mainWindowHandle = Make("QuillmereMain", "Quillmere", {1300, 100, 1800, 700});
  WindowId game = kNoWindow;
  ASSERT_TRUE(FindGameWindow(game, 0, 0));
  EXPECT_EQ(game, browser);
}

// An origin of (0, 0) means no origin: the frontmost candidate is taken afresh on every call and
// nothing is latched.
TEST_F(Discovery, WithoutOriginTheFrontmostCandidateWinsUnconfirmed) {
  const WindowId back = Browser();
  const WindowId front = Make("MozillaWindowClass", "Game - Firefox", {50, 50, 900, 700});
  WindowId game = kNoWindow;
  ASSERT_TRUE(FindGameWindow(game, 0, 0));
  EXPECT_EQ(game, front);
  EXPECT_EQ(confirmedGameWindow, kNoWindow);
  // Bringing the older window to the foreground makes it frontmost, and the next unlatched call
  // follows it.
  sim.SetForegroundWindow(back);
  ASSERT_TRUE(FindGameWindow(game, 0, 0));
  EXPECT_EQ(game, back);
}

TEST_F(Discovery, OriginInTheFrontmostCandidateConfirmsItAndTheLatchHolds) {
  const WindowId browser = Browser({100, 100, 1100, 800});
  // The origin lands in the page child: it still belongs to the browser window.
  Make("Chrome_RenderWidgetHostHWND", "", {8, 80, 992, 692}, browser);
  WindowId game = kNoWindow;
  // (600, 200) lies inside the browser's 100..1100 by 100..800 rectangle, so the point resolves to
  // it and it is latched.
  ASSERT_TRUE(FindGameWindow(game, 600, 200));
  EXPECT_EQ(game, browser);
  EXPECT_EQ(confirmedGameWindow, browser);

  // Another window in front changes nothing: the confirmed window is taken without a look.
  const WindowId other = Browser({0, 0, 1920, 1040});
  // A full-screen candidate now stands in front, and the latched browser is still returned.
  ASSERT_TRUE(FindGameWindow(game, 600, 200));
  EXPECT_EQ(game, browser);
  sim.UserClose(other);

  // Hidden behind a window that is no candidate, it also stays.
  Make("tooltips_class32", "tip", {0, 0, 1920, 1040});
  // A full-screen tooltip now hides everything, and the latch still answers without a look.
  ASSERT_TRUE(FindGameWindow(game, 600, 200));
  EXPECT_EQ(game, browser);
}

TEST_F(Discovery, OriginCoveredByAnotherWindowFailsWithoutConfirming) {
  const WindowId browser = Browser({100, 100, 1100, 800});
  // A small tool window (no candidate) lies over the point at the origin.
  Make("ToolPalette", "Palette", {650, 250, 800, 400});
  // The point probed for origin (600, 200) falls on the palette, so the call fails without
  // latching. The one for (100, 100) falls on the browser.
  WindowId game = 0x42;
  EXPECT_FALSE(FindGameWindow(game, 600, 200));
  EXPECT_EQ(game, kNoWindow);
  EXPECT_EQ(confirmedGameWindow, kNoWindow);
  // Elsewhere the same window is confirmed.
  ASSERT_TRUE(FindGameWindow(game, 100, 100));
  EXPECT_EQ(game, browser);
  EXPECT_EQ(confirmedGameWindow, browser);
}

TEST_F(Discovery, StaleConfirmedWindowCostsExactlyOneFailingCall) {
  const WindowId first = Browser({100, 100, 1100, 800});
  WindowId game = kNoWindow;
  ASSERT_TRUE(FindGameWindow(game, 600, 200));
  ASSERT_EQ(confirmedGameWindow, first);
  const WindowId second = Browser({200, 150, 1200, 850});
  // Minimising the latched window makes it stale; a second candidate now covers the origin point.
  sim.UserMinimize(first);

  // The first call with an origin finds the latch stale, clears it and fails instead of searching
  // on.
  EXPECT_FALSE(FindGameWindow(game, 600, 200));
  EXPECT_EQ(game, kNoWindow);
  EXPECT_EQ(confirmedGameWindow, kNoWindow);

  // Only the following call searches again and latches the new window.
  ASSERT_TRUE(FindGameWindow(game, 600, 200));
  EXPECT_EQ(game, second);
  EXPECT_EQ(confirmedGameWindow, second);
}

TEST_F(Discovery, StaleConfirmedWindowWithoutOriginIsLeftAlone) {
  const WindowId first = Browser();
  WindowId game = kNoWindow;
  ASSERT_TRUE(FindGameWindow(game, 600, 200));
  // The latched window is closed before a call without an origin.
  sim.UserClose(first);
  const WindowId second = Browser();
  // This call takes the frontmost candidate without checking or clearing the stale latch.
  ASSERT_TRUE(FindGameWindow(game, 0, 0));
  EXPECT_EQ(game, second);
  EXPECT_EQ(confirmedGameWindow, first);  // only a call with an origin clears it
}

// --- Descendants and top-level windows --------------------------------------------------

TEST_F(Discovery, FindChildWindowByClass) {
  const WindowId browser = Browser();
  const WindowId frame = Make("Chrome_WidgetWin_0", "", {0, 0, 1000, 700}, browser);
  // This nameless child comes before page in enumeration, which the later call from frame uses.
  Make("", "", {0, 0, 10, 10}, frame);  // in front of the page
  const WindowId page = Make("Chrome_RenderWidgetHostHWND", "", {8, 80, 992, 692}, frame);
  // The window tree is browser > frame > {nameless, page} and browser > legacy. In enumeration
  // frame comes first and page precedes legacy.
  const WindowId legacy = Make("Chrome_RenderWidgetHostHWND Legacy", "", {0, 0, 5, 5}, browser);
  using Strings = std::vector<std::string>;
  struct Case {
    const char* what;
    Strings include;
    Strings exclude;
    bool matchCase;
    WindowId expected;
  };
  // Exclusion strings follow matchCase too. With case ignored, "CHROME" drops legacy; with case
  // kept, it matches nothing, so legacy is returned. "HostHWND" appears in both page and legacy,
  // leaving no match.
  const Case cases[] = {
      {"lower case, case ignored", {"chrome_renderwidgethosthwnd"}, {}, false, page},
      {"lower case, case kept", {"chrome_renderwidgethosthwnd"}, {}, true, kNoWindow},
      {"exact case", {"Chrome_RenderWidgetHostHWND"}, {}, true, page},
      {"every include string", {"Chrome", "Win_0"}, {}, false, frame},
      {"exclusion", {"Chrome_Render"}, {"HostHWND"}, false, kNoWindow},
      {"exclusion ignores case too", {"legacy"}, {"CHROME"}, false, kNoWindow},
      {"exclusion with case kept", {"Legacy"}, {"CHROME"}, true, legacy},
      {"no include: the first with a class name", {}, {}, false, frame},
      {"first match in enumeration order", {"RenderWidget"}, {}, false, page},
      {"missing", {"MozillaWindowClass"}, {}, false, kNoWindow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindChildWindowByClass(browser, c.include, c.exclude, c.matchCase), c.expected)
        << c.what;
  }
  // A window without a class name never matches, not even an empty include list.
  EXPECT_EQ(FindChildWindowByClass(frame, {}, {}, false), page);
  // From frame, the nameless child comes first but is skipped even with no include strings. An
  // unknown id such as 0x7777 yields kNoWindow.
  EXPECT_EQ(FindChildWindowByClass(0x7777, {"Chrome"}, {}, false), kNoWindow);
}

TEST_F(Discovery, GetTopLevelWindowClimbsToBelowTheDesktop) {
  const WindowId browser = Browser();
  const WindowId frame = Make("Frame", "", {0, 0, 1000, 700}, browser);
  const WindowId page = Make("Page", "", {0, 0, 1000, 700}, frame);
  // The climb stops below the desktop, so a top-level window maps to itself, and the desktop and
  // kNoWindow map to themselves.
  EXPECT_EQ(GetTopLevelWindow(kNoWindow), kNoWindow);
  EXPECT_EQ(GetTopLevelWindow(browser), browser);
  EXPECT_EQ(GetTopLevelWindow(page), browser);
  EXPECT_EQ(GetTopLevelWindow(sim.DesktopWindow()), sim.DesktopWindow());
}

}  // namespace
}  // namespace qm
