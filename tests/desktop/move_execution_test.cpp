// Tests of move execution on the simulated desktop: which regions are clicked, how often, the
// waits between them, the stop conditions and the repeated-move record.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/random.h"
#include "desktop/game_screen.h"
#include "desktop/move_state.h"
#include "desktop/window_discovery.h"
#include "platform/sim/sim_platform.h"
#include "sim_canvas.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm {
namespace {

// One press of the primary button, with its tick and its point as found in the input log.
struct Press {
  std::uint32_t tick;
  WinPoint point;  // window coordinates
};

class MoveExecution : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentPlatform(&sim);
    ResetAppState();
    ResetSettingsVariables();
    ResetRecognitionState();
    ResetMoveState();
    ResetRandom();
    sim.SetTickCount(100000);
    // Two top-level windows: the game, and another one the tests bring to front to put the game in
    // the background.
    game = sim.CreateSimWindow(WindowSpec("Chrome_WidgetWin_1", "Game", {100, 50, 1100, 750}));
    other = sim.CreateSimWindow(WindowSpec("Notepad", "Notes", {1200, 50, 1800, 700}));
    sim.UserBringToFront(game);
    screen.gameWindow = game;
    // A non-zero origin marks the screen as located; the click regions are then laid out from
    // (600, 100).
    screen.originX = 600;
    screen.originY = 100;
    screen.BuildClickRegions();
    // Moves are played only while auto-play is on, unless a single move is asked for.
    autoPlayActive = true;
  }
  void TearDown() override { SetCurrentPlatform(nullptr); }

  // Every press of the primary button since the last call, in window coordinates.
  std::vector<Press> Presses() {
    std::vector<Press> presses;
    for (const SimInputLogEntry& e : sim.InputLog()) {
      // Only left-button presses count; no swap is set here, so these are the primary presses.
      // Subtracting (100, 50), the game window's top-left, turns the logged screen cursor into
      // window coordinates.
      if (e.record.type == kInputMouse && (e.record.mouse.flags & kMouseEventLeftDown)) {
        presses.push_back({e.tick, {e.cursor.x - 100, e.cursor.y - 50}});
      }
    }
    // Clearing the log makes each call return only the presses since the previous call.
    sim.ClearInputLog();
    return presses;
  }

  bool InRegion(const Press& p, int entry) const {
    const Rect& r = screen.clickRegions[entry];
    // Right and bottom are exclusive, matching the click points, which never touch those edges.
    return p.point.x >= r.left && p.point.x < r.right && p.point.y >= r.top &&
           p.point.y < r.bottom;
  }

  SimPlatform sim;
  WindowId game = kNoWindow;
  WindowId other = kNoWindow;
  GameScreen screen;
};

TEST_F(MoveExecution, PairClicksFirstWaitsThenSecondTwice) {
  // At speed 3 the speed wait is at least 600 ms, as the bound below shows.
  playSpeed = 3;
  const std::uint32_t start = sim.GetTickCount();
  EXPECT_TRUE(screen.ExecuteMove({17, 32}));
  const std::vector<Press> presses = Presses();
  ASSERT_EQ(presses.size(), 3u);
  EXPECT_TRUE(InRegion(presses[0], 17));
  EXPECT_TRUE(InRegion(presses[1], 32));
  // The first region is clicked once and the second twice, as a double click.
  EXPECT_TRUE(InRegion(presses[2], 32));
  // Between the first and the second press: the rest of click one, 600 ms, 50 ms before press.
  EXPECT_GE(presses[1].tick - presses[0].tick, 600u + 50 + 8 + 50);
  EXPECT_LT(presses[2].tick - presses[1].tick, 200u);  // the double click has no speed wait
  // The second target is kept for the repeat check, and the last click time is also copied into
  // specialAreasTick.
  EXPECT_EQ(lastSecondTarget, screen.clickRegions[32]);
  EXPECT_EQ(lastClickTick, specialAreasTick);
  EXPECT_GT(lastClickTick, start);
  // No wait after the pair when nothing follows it.
  EXPECT_LT(sim.GetTickCount() - presses[2].tick, 100u);
}

TEST_F(MoveExecution, HintPairsAreNeverClickedButCostOneMoreWait) {
  playSpeed = 3;
  // Six entries are three pairs; only the first is played, and the others add one speed wait after
  // the last press.
  EXPECT_TRUE(screen.ExecuteMove({17, 32, 40, 41, 5, 6}));
  const std::vector<Press> presses = Presses();
  ASSERT_EQ(presses.size(), 3u);
  EXPECT_TRUE(InRegion(presses[2], 32));
  EXPECT_GE(sim.GetTickCount() - presses[2].tick, 600u);
}

TEST_F(MoveExecution, GreenButtonWaitsThreeSecondsWithoutSpeedWait) {
  // Speed 10 shows that the speed has no bearing here: the time spent stays within 3000..3200 ms.
  playSpeed = 10;
  const std::uint32_t start = sim.GetTickCount();
  EXPECT_TRUE(screen.ExecuteMove({133}));
  const std::vector<Press> presses = Presses();
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_TRUE(InRegion(presses[0], 133));
  const std::uint32_t spent = sim.GetTickCount() - start;
  EXPECT_GE(spent, 3000u);
  EXPECT_LT(spent, 3200u);
}

TEST_F(MoveExecution, StopConditionsClickNothing) {
  struct Case {
    const char* what;
    bool autoPlay;
    bool single;
    bool playAgain;
    bool gameInFront;
    bool buttonHeld;
    std::vector<std::int32_t> moves;
  };
  // Each case breaks one condition; ExecuteMove still returns true and nothing is pressed. The
  // play-again case uses move 121, which is refused while alwaysPlayAgain is off.
  const Case cases[] = {
      {"auto-play off", false, false, true, true, false, {17, 32}},
      {"play-again refused", true, false, false, true, false, {121}},
      {"game in the background", true, false, true, false, false, {17, 32}},
      {"button held", true, false, true, true, true, {17, 32}},
      {"empty list", true, false, true, true, false, {}},
  };
  for (const Case& c : cases) {
    autoPlayActive = c.autoPlay;
    singleMoveActive = c.single;
    alwaysPlayAgain = c.playAgain;
    sim.UserBringToFront(c.gameInFront ? game : other);
    if (c.buttonHeld) sim.UserPressButton(kVkLButton);
    EXPECT_TRUE(screen.ExecuteMove(c.moves)) << c.what;
    if (c.buttonHeld) sim.UserReleaseButton(kVkLButton);
    EXPECT_TRUE(Presses().empty()) << c.what;
  }
}

TEST_F(MoveExecution, SingleMoveIsPlayedInABackgroundGame) {
  // A single move ignores the game being in the background: the pair is still played, three
  // presses.
  singleMoveActive = true;
  sim.UserBringToFront(other);
  EXPECT_TRUE(screen.ExecuteMove({17, 32}));
  EXPECT_EQ(Presses().size(), 3u);
}

TEST_F(MoveExecution, NotLocatedClicksNothing) {
  // An origin of (0, 0) counts as not located.
  screen.originX = 0;
  screen.originY = 0;
  EXPECT_TRUE(screen.ExecuteMove({17, 32}));
  EXPECT_TRUE(Presses().empty());
}

TEST_F(MoveExecution, SameSecondCellSixTimesRaisesStuckAndAnotherClearsIt) {
  playSpeed = 1;
  for (int i = 1; i <= 6; ++i) {
    screen.ExecuteMove({17, 32});
    // The flag rises only on the sixth identical pair; after it repeatCount is 5, one less than
    // the number of pairs.
    EXPECT_EQ(stuckFlag, i == 6) << "pair " << i;
  }
  EXPECT_EQ(repeatCount, 5);
  // A different second cell clears both the flag and the count.
  screen.ExecuteMove({17, 33});
  EXPECT_FALSE(stuckFlag);
  EXPECT_EQ(repeatCount, 0);

  stuckFlag = true;  // as recognition may leave it
  repeatCount = 3;
  // A single-entry move also clears the flag and the count.
  screen.ExecuteMove({135});
  EXPECT_FALSE(stuckFlag);
  EXPECT_EQ(repeatCount, 0);
}

TEST_F(MoveExecution, StopDuringTheWaitLeavesThePairHalfPlayed) {
  playSpeed = 2;
  // A timer of the assistant's own window fires during the wait and stops auto-play.
  const WindowId own = sim.CreateSimWindow(WindowSpec("#32770", "Quillmere", {0, 0, 200, 100}));
  // The game is brought back to front after the new window is created, since a move is only played
  // with the game in front.
  sim.UserBringToFront(game);
  sim.SetMessageHandler(own, [&](const Message& m) {
    if (m.message == kWmTimer) autoPlayActive = false;
  });
  // The timer falls due 200 ms in, during the speed wait after the first press, and turns
  // auto-play off, so the second cell is never pressed.
  sim.SetTimer(own, 1, 200);
  EXPECT_TRUE(screen.ExecuteMove({17, 32}));
  const std::vector<Press> presses = Presses();
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_TRUE(InRegion(presses[0], 17));
}

}  // namespace
}  // namespace qm
