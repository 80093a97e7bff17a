// The control loop in virtual time against the practice game: monitoring, the hint buttons,
// auto-play over whole games, Stop between the clicks of a pair, the held button, the
// play-time limit, play-again, keep-in-front, and the faults a desktop can throw at it. Every
// click the assistant injects must land in the game's page area.
#include <gtest/gtest.h>

#include <functional>

#include "app/statistics.h"
#include "app_fixture.h"
#include "imaging/resources.h"
#include "state/app.h"
#include "state/settings.h"

namespace qm {
namespace {

using ControlLoopTest = AppTest;

// Counts only the moves the practice game recorded as pairs, so tests can compare the count before
// and after an action; a game with no moves gives 0.
int PairsRemoved(PracticeDesktop& practice) {
  int pairs = 0;
  for (const practice::MoveRecord& m : practice.Game().Moves()) {
    if (m.type == practice::MoveType::kPair) ++pairs;
  }
  return pairs;
}

// Only whether the simulated platform has a timer with this id on the window matters; the period
// it reports is discarded.
bool TimerArmed(AssistantDesktop& h, WindowId window, std::uintptr_t id) {
  std::uint32_t period = 0;
  return h.Sim().TimerPeriod(window, id, period);
}

// The game window's page area in screen coordinates; false when the window is gone.
bool PageRect(AssistantDesktop& h, PracticeDesktop& practice, WinRect& out) {
  // The page offsets are relative to the window's top-left corner: a window whose left is 40 with
  // PageLeft 10 and PageWidth 800 gives a page from x 50 to x 850.
  WinRect window;
  if (!h.Sim().GetWindowRect(practice.Window(), window)) return false;
  practice::BrowserWindow& browser = practice.Browser();
  out = {window.left + browser.PageLeft(), window.top + browser.PageTop(),
         window.left + browser.PageLeft() + browser.PageWidth(),
         window.top + browser.PageTop() + browser.PageHeight()};
  return true;
}

// Every button press the assistant injected from log entry `from` on landed on the game
// window, inside its page area as it is now.
::testing::AssertionResult ClicksStayInThePage(AssistantDesktop& h, PracticeDesktop& practice,
                                               std::size_t from = 0) {
  // The page is read once, as it is now, so every press in the log is judged against the window's
  // current place; callers pass `from` to skip presses made before the window was moved or
  // resized.
  WinRect page;
  const bool exists = PageRect(h, practice, page);
  const std::vector<SimInputLogEntry>& log = h.Sim().InputLog();
  for (std::size_t i = from; i < log.size(); ++i) {
    const SimInputLogEntry& e = log[i];
    // Only left or right button presses count; cursor moves, releases and key input are skipped.
    if (e.record.type != kInputMouse ||
        (e.record.mouse.flags & (kMouseEventLeftDown | kMouseEventRightDown)) == 0) {
      continue;
    }
    // Once the game window is gone, any press at all is a failure, wherever it landed.
    if (!exists) return ::testing::AssertionFailure() << "a click after the game window closed";
    if (!page.Contains(e.cursor.x, e.cursor.y)) {
      return ::testing::AssertionFailure()
             << "click at " << e.cursor.x << "," << e.cursor.y << " outside the page";
    }
    // A press inside the rectangle can still hit a window lying over the game, so the target must
    // be the game window itself or one of its direct children.
    if (e.target != practice.Window() && h.Sim().GetParent(e.target) != practice.Window()) {
      return ::testing::AssertionFailure()
             << "click at " << e.cursor.x << "," << e.cursor.y << " on another window";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(ControlLoopTest, MonitoringReportsWhatItFinds) {
  AssistantDesktop& h = Host();
  CTrelwickDlg& dialog = h.StartAssistant();
  // With no game window on the desktop, the status pane settles on the not-found text within 600
  // ms.
  h.PumpFor(600);
  EXPECT_EQ(dialog.StatusText(kStatePane), "Game Not Found");

  // A browser window that shows no game: found, never located. While its zoom reset is
  // owed the text starts in lower case.
  SimWindowSpec blank;
  blank.className = "Chrome_WidgetWin_1";
  blank.title = "Some page - Chromium";
  blank.rect = {40, 30, 940, 730};
  const WindowId browser = h.Sim().CreateSimWindow(blank);
  h.Sim().UserBringToFront(browser);
  h.PumpFor(500);
  // The same browser window shows the lower-case text first and the capitalised one after another
  // 4000 ms, the check being that the text changes case once the zoom reset is no longer owed.
  EXPECT_EQ(dialog.StatusText(kStatePane), "searching for game area");
  h.Sim().UserBringToFront(browser);
  h.PumpFor(4000);
  EXPECT_EQ(dialog.StatusText(kStatePane), "Searching for game area");
}

// Showing a hint stretches the monitor timer to 2000 ms, paints the two frames once and clears the
// hint, so only the picture already painted still holds the red.
TEST_F(ControlLoopTest, ShowHintFramesThePairAndPausesTheMonitor) {
  CTrelwickDlg& dialog = WithLocatedGame();
  EXPECT_EQ(dialog.StatusText(kStatePane), "Monitoring game");
  const int paints = dialog.display.PaintCount();
  host->UserClickControl(ui::kIdShowHint);
  std::uint32_t period = 0;
  ASSERT_TRUE(host->Sim().TimerPeriod(dialog.Handle(), kTimerMonitor, period));
  EXPECT_EQ(period, 2000u);
  // The red frames were drawn by the paint that followed, then forgotten.
  EXPECT_GT(dialog.display.PaintCount(), paints);
  EXPECT_EQ(dialog.display.HintA(), ui::kUnsetHint);
  // The red is taken from one pixel of a resource bitmap rather than written as a number, so the
  // count follows whatever colour the frames are drawn in.
  const COLORREF red = LoadResourceBitmap(189).GetPixel(0, 12);
  const Bitmap& shown = dialog.display.ClientPicture().Pixels();
  int redPixels = 0;
  for (int y = 0; y < shown.Height(); ++y) {
    for (int x = 0; x < shown.Width(); ++x) redPixels += shown.GetPixel(x, y) == red ? 1 : 0;
  }
  // More than 40 red pixels rules out a stray pixel or two of the same colour elsewhere in the
  // picture.
  EXPECT_GT(redPixels, 40);
  EXPECT_FALSE(hintRequested);
  EXPECT_TRUE(dialog.stepIdle);
}

// Playing a hint makes one move synchronously inside the click and leaves the monitor as the only
// timer; the button keeps image 150, not the 153 it shows while auto-play runs.
TEST_F(ControlLoopTest, PlayHintPlaysOnePairAndStartsNoTimers) {
  CTrelwickDlg& dialog = WithLocatedGame();
  PracticeDesktop& practice = *host->Practice();
  host->Sim().ClearInputLog();
  host->UserClickControl(ui::kIdPlayHint);
  EXPECT_EQ(PairsRemoved(practice), 1);
  for (std::uintptr_t id : {kTimerAutoPlay, kTimerPlayLimit, kTimerElapsed, kTimerKeepFront}) {
    EXPECT_FALSE(TimerArmed(*host, dialog.Handle(), id)) << id;
  }
  EXPECT_TRUE(TimerArmed(*host, dialog.Handle(), kTimerMonitor));
  EXPECT_FALSE(autoPlayActive);
  EXPECT_FALSE(singleMoveActive);
  EXPECT_EQ(dialog.autoPlayButton.ImageIds()[0], 150);
  EXPECT_TRUE(ClicksStayInThePage(*host, practice));
}

TEST_F(ControlLoopTest, AutoPlayPlaysWholeGamesAndCountsThem) {
  CTrelwickDlg& dialog = WithLocatedGame(3);
  PracticeDesktop& practice = *host->Practice();
  // At play speed 1 the auto-play timer starts at 500 ms and, after the games, runs at 301 ms; the
  // monitor timer is off while auto-play runs.
  playSpeed = 1;
  host->Sim().ClearInputLog();
  host->UserClickControl(ui::kIdAutoPlay);
  ASSERT_TRUE(autoPlayActive);
  std::uint32_t period = 0;
  ASSERT_TRUE(host->Sim().TimerPeriod(dialog.Handle(), kTimerAutoPlay, period));
  EXPECT_EQ(period, 500u);
  EXPECT_FALSE(TimerArmed(*host, dialog.Handle(), kTimerMonitor));
  EXPECT_EQ(dialog.autoPlayButton.ImageIds()[0], 153);
  // At most 600 steps of 500 ms each, 300 s of virtual time, stopping as soon as two games have
  // been counted.
  for (int i = 0; i < 600 && gamesPlayed < 2; ++i) host->PumpFor(500);
  EXPECT_EQ(gamesPlayed, 2);
  // The assistant's win count must agree with the practice game's own count.
  EXPECT_EQ(gamesWon, practice.Game().GamesWon());
  EXPECT_GT(highScore, 0);
  ASSERT_TRUE(host->Sim().TimerPeriod(dialog.Handle(), kTimerAutoPlay, period));
  EXPECT_EQ(period, 301u);
  EXPECT_TRUE(ClicksStayInThePage(*host, practice));
  // A second click on the same button stops auto-play, puts the monitor timer back and leaves none
  // of the four auto-play timers set.
  host->UserClickControl(ui::kIdAutoPlay);
  EXPECT_FALSE(autoPlayActive);
  EXPECT_TRUE(TimerArmed(*host, dialog.Handle(), kTimerMonitor));
  for (std::uintptr_t id : {kTimerAutoPlay, kTimerPlayLimit, kTimerElapsed, kTimerKeepFront}) {
    EXPECT_FALSE(TimerArmed(*host, dialog.Handle(), id)) << id;
  }
}

// Runs a callback from the message loop as soon as check says so, as a user acting while the
// assistant is busy would (the waits of move execution dispatch messages).
class Watcher {
 public:
  // Makes a hidden window with a 10 ms timer; each timer message asks the callback, and the first
  // true answer drops the callback and kills the timer, so the action runs once. The handler
  // captures this, so the Watcher must stay at its address while messages are pumped.
  Watcher(SimPlatform& sim, std::function<bool()> act) : sim_(sim), act_(std::move(act)) {
    SimWindowSpec spec;
    spec.className = "Watcher";
    spec.visible = false;
    window_ = sim.CreateSimWindow(spec);
    sim.SetMessageHandler(window_, [this](const Message&) {
      if (act_ && act_()) {
        act_ = nullptr;
        sim_.KillTimer(window_, 1);
      }
    });
    sim.SetTimer(window_, 1, 10);
  }

 private:
  SimPlatform& sim_;
  std::function<bool()> act_;
  WindowId window_ = kNoWindow;
};

TEST_F(ControlLoopTest, StopBetweenTheTwoClicksOfAPairEndsTheMove) {
  CTrelwickDlg& dialog = WithLocatedGame();
  PracticeDesktop& practice = *host->Practice();
  // At play speed 5 the second click of a pair comes a full second after the first, leaving room
  // for the watcher's 10 ms timer.
  playSpeed = 5;  // a full second between the two clicks
  host->UserClickControl(ui::kIdAutoPlay);
  ASSERT_TRUE(autoPlayActive);
  const std::size_t clicksBefore = practice.Game().Clicks().size();
  int pairsAtStop = -1;
  Watcher watcher(host->Sim(), [&] {
    // Exactly one click more than before auto-play began means the first click of a pair has gone
    // out and the second has not.
    if (practice.Game().Clicks().size() != clicksBefore + 1) return false;
    pairsAtStop = PairsRemoved(practice);
    host->UserClickControl(ui::kIdAutoPlay);
    return true;
  });
  host->PumpFor(3000);
  ASSERT_GE(pairsAtStop, 0);
  EXPECT_FALSE(autoPlayActive);
  // The click count stays at one more than before and no pair was removed, so the second click of
  // the pair was never sent.
  EXPECT_EQ(practice.Game().Clicks().size(), clicksBefore + 1);
  EXPECT_EQ(PairsRemoved(practice), pairsAtStop);
  EXPECT_TRUE(dialog.lastMoveDone);
}

TEST_F(ControlLoopTest, HoldingTheButtonThreeSecondsStopsAutoPlay) {
  // 2900 ms of holding must leave auto-play running and 3000 ms must stop it, so the limit sits
  // between the two.
  for (std::uint32_t held : {2900u, 3000u}) {
    WithLocatedGame();
    playSpeed = 1;
    host->UserClickControl(ui::kIdAutoPlay);
    ASSERT_TRUE(autoPlayActive);
    host->PumpFor(700);
    // Pressed just after an auto-play tick saw the button released, away from AutoPlay.
    SimPlatform& sim = host->Sim();
    // Steps 1 ms at a time, at most 1000 times, until the last auto-play tick falls on the current
    // tick, so the press starts right after a tick.
    for (int i = 0; i < 1000 && controlLoopMemory.lastMovementTick != sim.GetTickCount(); ++i) {
      host->PumpFor(1);
    }
    // The cursor is moved away from the AutoPlay button first, so the press cannot count as a
    // click on it.
    sim.UserMoveCursor(1000, 800);
    sim.UserPressButton(kVkLButton);
    host->PumpFor(held);
    host->PumpFor(320);  // the next tick judges the hold
    sim.UserReleaseButton(kVkLButton);
    EXPECT_EQ(autoPlayActive, held < 3000) << held;
    // Each round builds a fresh desktop and clears the process-wide values, as SetUp and TearDown
    // do for a whole test.
    host.reset();
    ResetAll();
  }
}

TEST_F(ControlLoopTest, ThePlayTimeLimitFinishesTheGameAndStops) {
  CTrelwickDlg& dialog = WithLocatedGame();
  PracticeDesktop& practice = *host->Practice();
  // A play time of 0 gives a limit timer of 3600000 ms, one hour, and forces play-again on while
  // that limit holds.
  playTime = 0;
  alwaysPlayAgain = false;
  host->UserClickControl(ui::kIdAutoPlay);
  EXPECT_TRUE(alwaysPlayAgain);  // forced on while a limit is chosen
  std::uint32_t period = 0;
  ASSERT_TRUE(host->Sim().TimerPeriod(dialog.Handle(), kTimerPlayLimit, period));
  EXPECT_EQ(period, 3600000u);
  // Sending the timer message directly makes the limit expire without pumping an hour of virtual
  // time; it turns play-again off while auto-play keeps going.
  dialog.SendMessage(ui::kWmTimer, kTimerPlayLimit);
  EXPECT_FALSE(alwaysPlayAgain);
  EXPECT_TRUE(autoPlayActive);
  practice.Game().EndGameNow(true, practice.Now());
  const int gamesBefore = practice.Game().GameNumber();
  host->PumpFor(6000);
  EXPECT_FALSE(autoPlayActive);
  // The game number stays the same, so play-again was not clicked when the ended game was seen.
  EXPECT_EQ(practice.Game().GameNumber(), gamesBefore);  // play-again was not clicked
}

TEST_F(ControlLoopTest, WithoutPlayAgainAutoPlayStopsAtTheEnd) {
  WithLocatedGame();
  PracticeDesktop& practice = *host->Practice();
  alwaysPlayAgain = false;
  // Play time 6 gives a limit period of 0, as checked below, so play-again is not forced on.
  playTime = 6;
  host->UserClickControl(ui::kIdAutoPlay);
  EXPECT_FALSE(alwaysPlayAgain);
  host->PumpFor(600);  // the game is seen being played before it ends
  practice.Game().EndGameNow(false, practice.Now());
  host->PumpFor(6000);
  EXPECT_FALSE(autoPlayActive);
  EXPECT_EQ(gamesPlayed, 1);
}

// A newly created window takes the foreground; keep-in-front does not react within 1500 ms but has
// brought the game back by 4500 ms, with auto-play still running.
TEST_F(ControlLoopTest, TheGameIsBroughtBackToTheFront) {
  CTrelwickDlg& dialog = WithLocatedGame();
  PracticeDesktop& practice = *host->Practice();
  host->UserClickControl(ui::kIdAutoPlay);
  host->PumpFor(600);
  SimWindowSpec other;
  other.className = "Notepad";
  other.title = "notes";
  other.rect = {300, 300, 800, 700};
  const WindowId notes = host->Sim().CreateSimWindow(other);
  ASSERT_EQ(host->Sim().GetForegroundWindow(), notes);
  host->PumpFor(1500);
  EXPECT_EQ(host->Sim().GetForegroundWindow(), notes);  // waits about three seconds
  host->PumpFor(3000);
  EXPECT_EQ(host->Sim().GetForegroundWindow(), practice.Window());
  EXPECT_TRUE(autoPlayActive);
  (void)dialog;
}

TEST_F(ControlLoopTest, TheElapsedTimeShowsOnlyAfterTheFirstMinute) {
  CTrelwickDlg& dialog = WithLocatedGame();
  host->UserClickControl(ui::kIdAutoPlay);
  // Twenty seconds of auto-play are within the first minute, so the elapsed pane stays empty.
  host->PumpFor(20000);
  EXPECT_EQ(dialog.StatusText(kElapsedPane), "");
  // FormatElapsed takes days and does not wrap hours at 24: 25/24 of a day gives 25 hours, 100
  // days and half an hour give 2400:30, and 61/86400 of a day gives 61 seconds, shown as 00:01:01.
  EXPECT_EQ(FormatElapsed(25.0 / 24.0), "25:00:00");
  EXPECT_EQ(FormatElapsed(100.0 + 0.5 / 24.0), "2400:30:00");
  EXPECT_EQ(FormatElapsed(61.0 / 86400.0), "00:01:01");
  // Choice 5 gives 86400000 ms, one day; choice 6 gives 0.
  EXPECT_EQ(PlayTimeLimitPeriod(5), 86400000u);
  EXPECT_EQ(PlayTimeLimitPeriod(6), 0u);
}

TEST_F(ControlLoopTest, ADialogBetweenTheClicksOfAPairIsAnsweredWithinThePage) {
  WithLocatedGame();
  PracticeDesktop& practice = *host->Practice();
  playSpeed = 3;
  host->Sim().ClearInputLog();
  host->UserClickControl(ui::kIdAutoPlay);
  const std::size_t clicksBefore = practice.Game().Clicks().size();
  // The dialog appears right after the first click of a pair, so the assistant must answer it and
  // still keep every later press inside the page.
  Watcher watcher(host->Sim(), [&] {
    if (practice.Game().Clicks().size() != clicksBefore + 1) return false;
    practice.Game().TriggerEvent(practice::EventKind::kOkDialog, 0, practice.Now());
    return true;
  });
  const int pairsBefore = PairsRemoved(practice);
  for (int i = 0; i < 20; ++i) host->PumpFor(500);
  EXPECT_TRUE(ClicksStayInThePage(*host, practice));
  EXPECT_TRUE(autoPlayActive);
  EXPECT_EQ(practice.Game().GetDialog(), practice::Dialog::kNone);  // answered
  EXPECT_GT(PairsRemoved(practice), pairsBefore);
}

// Faults while auto-play runs: the assistant stops or recovers, never crashes, and never
// clicks outside the game's page area.
struct Fault {
  // Used as the name suffix of each instantiated test, so it may hold only letters, digits and
  // underscores.
  const char* name;
  std::function<void(AssistantDesktop&, PracticeDesktop&)> inject;
  // Whether auto-play is expected to be running after ten seconds of pumping that follow the
  // fault.
  bool stillPlaying;
};

class FaultTest : public AppTest, public ::testing::WithParamInterface<Fault> {};

// 2500 ms of play with seed 5 precede the fault, and the presses made so far must already be
// inside the page.
TEST_P(FaultTest, NeverClicksOutsideTheGame) {
  WithLocatedGame(5);
  PracticeDesktop& practice = *host->Practice();
  playSpeed = 1;
  host->Sim().ClearInputLog();
  host->UserClickControl(ui::kIdAutoPlay);
  host->PumpFor(2500);
  ASSERT_TRUE(ClicksStayInThePage(*host, practice));
  // Presses from before the fault are not checked again, since after a move or resize they would
  // lie outside the page's new place.
  const std::size_t from = host->Sim().InputLog().size();
  GetParam().inject(*host, practice);
  for (int i = 0; i < 20; ++i) {
    host->PumpFor(500);
    // Sync runs only while the game window still exists; after closing, the log check alone is
    // made.
    if (host->Sim().IsWindow(practice.Window())) practice.Sync();
    ASSERT_TRUE(ClicksStayInThePage(*host, practice, from)) << GetParam().name;
  }
  EXPECT_EQ(autoPlayActive, GetParam().stillPlaying) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, FaultTest,
    ::testing::Values(
        Fault{"closed", [](AssistantDesktop& h, PracticeDesktop& p) { h.Sim().UserClose(p.Window()); },
              false},
        // A minimised window is no game window: auto-play stops at its next tick.
        Fault{"minimised",
              [](AssistantDesktop& h, PracticeDesktop& p) { h.Sim().UserMinimize(p.Window()); }, false},
        Fault{"moved",
              [](AssistantDesktop& h, PracticeDesktop& p) { h.Sim().UserMoveWindow(p.Window(), 200, 120); },
              true},
        Fault{"resized",
              [](AssistantDesktop& h, PracticeDesktop& p) {
                h.Sim().UserResize(p.Window(), 700, 500);
              },
              true},
        Fault{"covered",
              [](AssistantDesktop& h, PracticeDesktop&) {
                SimWindowSpec cover;
                cover.className = "Notepad";
                cover.title = "cover";
                cover.rect = {100, 100, 700, 600};
                // The cover lies over the page without taking the foreground, unlike the thief
                // window below, which is created with activation left at its default.
                cover.activate = false;
                h.Sim().CreateSimWindow(cover);
              },
              true},
        Fault{"dialog",
              [](AssistantDesktop&, PracticeDesktop& p) {
                p.Game().TriggerEvent(practice::EventKind::kOkDialog, 0, p.Now());
              },
              true},
        Fault{"foreground_stolen",
              [](AssistantDesktop& h, PracticeDesktop&) {
                SimWindowSpec thief;
                thief.className = "Notepad";
                thief.title = "thief";
                thief.rect = {500, 200, 900, 500};
                h.Sim().CreateSimWindow(thief);
              },
              true},
        Fault{"lobby",
              [](AssistantDesktop&, PracticeDesktop& p) {
                // The lobby event leaves auto-play running as well, like the dialog.
                p.Game().TriggerEvent(practice::EventKind::kLobby, 0, p.Now());
              },
              true}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
