// Scenario tests: the assistant's locator, recognition and move execution against the practice
// game on the simulated desktop, in virtual time. The practice game knows the truth of every
// screen it shows; recognition must read exactly that.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assistant_state.h"
#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "desktop/move_state.h"
#include "desktop/window_discovery.h"
#include "imaging/capture.h"
#include "imaging/search.h"
#include "platform/sim/sim_platform.h"
#include "practice/truth.h"
#include "practice/practice_desktop.h"
#include "recognition/indicators.h"
#include "solver/engine.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm {
namespace {

using practice::EventKind;

// One desktop with one practice game in its browser window, and the assistant's game screen.
struct Session {
  explicit Session(practice::GameOptions options, int zoom = 100) {
    SetCurrentPlatform(&sim);
    ResetAssistantState();
    sim.SetTickCount(40000);
    options.randomEvents = false;
    desk = std::make_unique<PracticeDesktop>(sim, options, WinPoint{40, 30}, zoom);
  }
  ~Session() {
    screen.reset();
    SetCurrentPlatform(nullptr);
  }

  // One recognition step as the control loop runs it, 100 ms after the previous one.
  BoardState Step() {
    sim.AdvanceTime(100);
    desk->Sync();
    return screen->ReadScreenState();
  }
  // Steps until the game is located (the full search comes once every six calls).
  BoardState Locate() {
    BoardState state = Step();
    for (int i = 0; i < 7 && !screen->IsLocated(); ++i) state = Step();
    return state;
  }
  // Steps until the locator reports the screen kind (the anchors are searched once every six
  // calls while the game is only located through the home icon).
  BoardState LocateAs(int kind) {
    BoardState state = Step();
    for (int i = 0; i < 7 && screenKind != kind; ++i) state = Step();
    return state;
  }
  practice::ScreenTruth Truth() const {
    return practice::ComputeTruth(desk->Game(), fasterRanks);
  }
  // Compares a recognised state with the game's truth, position by position.
  void ExpectTruth(const BoardState& state, const std::string& what) {
    const practice::ScreenTruth truth = Truth();
    EXPECT_EQ(screenKind, truth.screenKind) << what;
    EXPECT_EQ(screen->GetOrigin(), desk->ToWindow(truth.origin)) << what;
    EXPECT_EQ(state, truth.state) << what;
  }

  SimPlatform sim;
  std::unique_ptr<PracticeDesktop> desk;
  std::unique_ptr<GameScreen> screen = std::make_unique<GameScreen>();
};

TEST(Scenario, TruthOnSeededBoards) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    Session s({.seed = seed});
    const BoardState state = s.Locate();
    ASSERT_TRUE(s.screen->IsLocated()) << "seed " << seed;
    s.ExpectTruth(state, "seed " + std::to_string(seed));
  }
}

TEST(Scenario, TruthOnEveryDialog) {
  struct Case {
    EventKind kind;
    int variant;
    bool faster;
  };
  const Case cases[] = {
      {EventKind::kOkDialog, 0, false},        {EventKind::kOkDialog, 1, false},
      {EventKind::kTwoButtonDialog, 0, false}, {EventKind::kCollectDialog, 0, false},
      {EventKind::kCancelDialog, 0, false},    {EventKind::kCancelDialog, 0, true},
      {EventKind::kStripedDialog, 0, false},
  };
  for (const Case& c : cases) {
    Session s({.seed = 5});
    fasterRanks = c.faster;
    s.Locate();
    s.desk->Game().TriggerEvent(c.kind, c.variant, s.desk->Now());
    const BoardState state = s.Step();
    s.ExpectTruth(state, "dialog " + std::to_string(static_cast<int>(c.kind)) + "/" +
                             std::to_string(c.variant) + (c.faster ? " faster" : ""));
  }
}

TEST(Scenario, TruthOnLobbyPauseAndEndScreens) {
  for (int variant = 0; variant < practice::kLobbyVariants; ++variant) {
    Session s({.seed = 7});
    s.desk->Game().TriggerEvent(EventKind::kLobby, variant, s.desk->Now());
    const BoardState state = s.Locate();
    s.ExpectTruth(state, "lobby " + std::to_string(variant));
  }
  for (int variant = 0; variant < practice::kPauseVariants; ++variant) {
    // The pause screen hides the game's emblems; the browser adjusted on the board screen keeps
    // it located through the home icon seen there.
    Session s({.seed = 7});
    s.Locate();
    s.Step();
    s.desk->Game().TriggerEvent(EventKind::kPause, variant, s.desk->Now());
    const BoardState state = s.Step();
    s.ExpectTruth(state, "pause " + std::to_string(variant));
  }
  for (const int form : {0, 1}) {
    for (const bool won : {false, true}) {
      Session s({.seed = 9, .endForm = form});
      s.Locate();
      s.desk->Game().EndGameNow(won, s.desk->Now());
      const BoardState state = s.Step();
      s.ExpectTruth(state, "end form " + std::to_string(form) + (won ? " won" : " lost"));
      EXPECT_EQ(winFlag, won);
      EXPECT_EQ(s.screen->ReadScore(), s.desk->Game().Score());
    }
  }
}

TEST(Scenario, LocatorFollowsAMovedWindowAndLosesTheLockOnAResize) {
  Session s({.seed = 2});
  s.Locate();
  ASSERT_TRUE(s.screen->IsLocated());
  ASSERT_EQ(screenKind, kScreenSecondaryAnchor);
  const Point origin = s.screen->GetOrigin();
  s.sim.UserMoveWindow(s.desk->Window(), 300, 200);
  s.Step();
  EXPECT_EQ(sweepStep, 7);  // still the narrow search around the anchor
  EXPECT_EQ(screenKind, kScreenSecondaryAnchor);
  EXPECT_EQ(s.screen->GetOrigin(), origin);  // window coordinates do not change

  // A resize loses the anchor lock. The browser window, already adjusted once, stays located
  // through its home icon while the locator sets its page area back to 848 x 600; the anchor
  // is found again at the cycle's next full search.
  WinRect r;
  s.sim.GetWindowRect(s.desk->Window(), r);
  s.sim.UserResize(s.desk->Window(), r.Width() + 40, r.Height());
  s.Step();
  EXPECT_NE(sweepStep, 7);
  EXPECT_EQ(screenKind, kScreenHomeIconSeen);
  const BoardState state = s.LocateAs(kScreenSecondaryAnchor);
  EXPECT_EQ(s.desk->Browser().PageWidth(), 848);
  s.ExpectTruth(state, "after the resize");
}

TEST(Scenario, ZoomOfANewWindowIsResetAfterThreeSeconds) {
  Session s({.seed = 4}, 125);
  ASSERT_EQ(s.desk->Browser().ZoomPercent(), 125);
  s.Step();
  for (int i = 0; i < 28; ++i) s.Step();  // 2.9 s after the window was first seen
  EXPECT_EQ(s.desk->Browser().ZoomPercent(), 125);
  s.Step();
  s.Step();
  EXPECT_EQ(s.desk->Browser().ZoomPercent(), 100);
  const BoardState state = s.Locate();
  s.ExpectTruth(state, "after the zoom reset");
}

TEST(Scenario, PageAreaIsResizedTo848By600ThroughTheHomeIcon) {
  Session s({.seed = 6});
  s.sim.UserResize(s.desk->Window(), 760, 560);
  s.desk->Sync();
  for (int i = 0; i < 4; ++i) s.Step();
  EXPECT_EQ(s.desk->Browser().PageWidth(), 848);
  EXPECT_EQ(s.desk->Browser().PageHeight(), 600);
  const BoardState state = s.LocateAs(kScreenSecondaryAnchor);
  s.ExpectTruth(state, "after the resize");
}

TEST(Scenario, ExecutingTheSolversMoveRemovesThatPair) {
  for (const std::uint32_t seed : {3u, 8u, 11u}) {
    Session s({.seed = seed});
    const BoardState state = s.Locate();
    ASSERT_TRUE(s.screen->IsLocated());
    Engine engine;
    const MoveList moves = engine.FindMove(state);
    ASSERT_GE(moves.size(), 2u) << "seed " << seed;
    const int before = s.desk->Game().PairsRemoved();
    autoPlayActive = true;
    EXPECT_TRUE(s.screen->ExecuteMove(moves));
    EXPECT_EQ(s.desk->Game().PairsRemoved(), before + 1) << "seed " << seed;
    EXPECT_TRUE(s.desk->Game().GetCells()[moves[0]].Empty()) << "seed " << seed;
    EXPECT_TRUE(s.desk->Game().GetCells()[moves[1]].Empty()) << "seed " << seed;
    // The next recognition reads the board without the pair.
    s.sim.AdvanceTime(practice::kRemoveAnimationMs);
    const BoardState after = s.Step();
    EXPECT_EQ(after[moves[0]], '.');
    EXPECT_EQ(after[moves[1]], '.');
    s.ExpectTruth(after, "after the move, seed " + std::to_string(seed));
  }
}

}  // namespace
}  // namespace qm
