// The practice game played through clicks: selection rules, score, power-ups, the end of a
// game, events, determinism and the record of inputs and moves.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "play_helpers.h"
#include "practice/game.h"
#include "practice/renderer.h"

namespace qm::practice {
namespace {

using testing::CellCentre;

GameOptions Options(std::uint32_t seed, int layout = 0) {
  GameOptions o;
  o.seed = seed;
  o.layout = layout;
  o.randomEvents = false;
  return o;
}

void ClickCell(PracticeGame& g, int cell, std::uint32_t now) {
  const Point p = CellCentre(cell);
  g.Click(p.x, p.y, now);
}

Point At(Rect rel) {
  return CentreOf(Offset(rel, kBoardOriginX, kBoardOriginY));
}

// A cell whose tile has a joinable partner, and one that has no partner it can reach.
void FindCells(const PracticeGame& g, int& a, int& b, int& loner) {
  ASSERT_TRUE(testing::FirstPair(g.GetCells(), 2, a, b));
  loner = -1;
  for (int c = 0; c < kCells && loner < 0; ++c) {
    if (g.GetCells()[c].Empty() || c == a || c == b || g.GetCells()[c].SameKind(g.GetCells()[a]))
      continue;
    loner = c;
  }
  ASSERT_GE(loner, 0);
}

TEST(PracticeGame, SelectionRules) {
  PracticeGame g(Options(3));
  int a = 0, b = 0, other = 0;
  FindCells(g, a, b, other);
  ClickCell(g, a, 10);
  EXPECT_EQ(g.Selected(), a) << "first click selects";
  ClickCell(g, a, 20);
  EXPECT_EQ(g.Selected(), -1) << "a click on the selected tile deselects";
  ClickCell(g, a, 30);
  ClickCell(g, other, 40);
  EXPECT_EQ(g.Selected(), other) << "a click on a tile that does not pair selects that one";
  ClickCell(g, a, 50);
  ClickCell(g, b, 60);
  EXPECT_TRUE(g.GetCells()[a].Empty());
  EXPECT_TRUE(g.GetCells()[b].Empty());
  EXPECT_EQ(g.Selected(), -1);
  EXPECT_EQ(g.PairsRemoved(), 1);
  ClickCell(g, other, 70);
  ClickCell(g, a, 80);  // now empty
  EXPECT_EQ(g.Selected(), -1) << "a click on an empty cell deselects";
  // The executor clicks the second cell of a pair twice: the extra click lands on the now
  // empty cell and changes nothing.
  EXPECT_EQ(g.PairsRemoved(), 1);
}

TEST(PracticeGame, ScoresMoreForSpecialPairs) {
  // Play until a special pair has gone and compare the points per move.
  PracticeGame g(Options(12));
  std::uint32_t clock = 0;
  for (int i = 0; i < 400 && g.GetScreen() == Screen::kBoard; ++i) testing::PlayStep(g, clock);
  bool sawOrdinary = false, sawSpecial = false;
  for (const MoveRecord& m : g.Moves()) {
    if (m.type != MoveType::kPair || m.game != 1) continue;
    (m.points == kSpecialPairPoints ? sawSpecial : sawOrdinary) = true;
    EXPECT_TRUE(m.points == kPairPoints || m.points == kSpecialPairPoints);
  }
  EXPECT_TRUE(sawOrdinary);
  EXPECT_TRUE(sawSpecial);
}

TEST(PracticeGame, ShufflePowerUpHasASetNumberOfUses) {
  GameOptions o = Options(4);
  o.shuffleUses = 2;
  PracticeGame g(o);
  const Point p = At(kPowerup128Rel);
  const Cells before = g.GetCells();
  g.Click(p.x, p.y, 10);
  EXPECT_EQ(g.ShuffleUsesLeft(), 1);
  EXPECT_NE(g.GetCells(), before);
  g.Click(p.x, p.y, 20);
  const Cells spent = g.GetCells();
  g.Click(p.x, p.y, 30);
  EXPECT_EQ(g.ShuffleUsesLeft(), 0);
  EXPECT_EQ(g.GetCells(), spent) << "no uses left: nothing happens";
}

TEST(PracticeGame, PathPowerUpAllowsFourTurnsForOnePair) {
  PracticeGame g(Options(5));
  const Point p = At(kPowerup129Rel);
  g.Click(p.x, p.y, 10);
  EXPECT_TRUE(g.ExtendedPathsActive());
  EXPECT_EQ(g.MaxTurns(), 4);
  EXPECT_EQ(g.PathUsesLeft(), 1);
  g.Click(p.x, p.y, 20);
  EXPECT_EQ(g.PathUsesLeft(), 1) << "a second click while active spends nothing";
  int a = 0, b = 0;
  ASSERT_TRUE(testing::FirstPair(g.GetCells(), 4, a, b));
  ClickCell(g, a, 30);
  ClickCell(g, b, 40);
  EXPECT_FALSE(g.ExtendedPathsActive()) << "the power-up lasts for one pair";
}

TEST(PracticeGame, GameEndsWhenStuckWithNoPowerUpLeft) {
  GameOptions o = Options(6, 3);
  o.shuffleUses = 0;
  o.pathUses = 0;
  PracticeGame g(o);
  std::uint32_t clock = 0;
  // Remove pairs in an order that is not the deal's own until the game ends either way.
  while (g.GetScreen() == Screen::kBoard && testing::PlayStep(g, clock)) {
  }
  ASSERT_EQ(g.GetScreen(), Screen::kEnd);
  if (!g.Won()) {
    EXPECT_FALSE(HasMove(g.GetCells(), 2));
  }
  EXPECT_EQ(g.GamesFinished(), 1);
}

TEST(PracticeGame, ADealWithNoMoveAndNoPowerUpEndsAtOnce) {
  // Random deals without power-ups are now and then stuck from the start; nothing the player
  // can do changes them, so the game must end by itself rather than wait for ever.
  // Seeds 583 and 838 deal such a board (about 3 in 2,000 do); 582 and 584 do not.
  int stuckDeals = 0;
  for (const std::uint32_t seed : {582u, 583u, 584u, 838u}) {
    for (const int powerUps : {0, 1}) {
      GameOptions o = Options(seed, -1);
      o.deal = DealMode::kRandom;
      o.shuffleUses = powerUps;
      o.pathUses = powerUps;
      PracticeGame g(o);
      const bool stuck = !HasMove(g.GetCells(), 2) && powerUps == 0;
      ASSERT_EQ(g.EndPending(), stuck) << "seed " << seed << ", power-ups " << powerUps;
      if (!stuck) continue;
      ++stuckDeals;
      g.AdvanceTo(kEndScreenDelayMs);
      EXPECT_EQ(g.GetScreen(), Screen::kEnd);
      EXPECT_FALSE(g.Won());
      EXPECT_EQ(g.GamesFinished(), 1);
      // Its play-again button deals the next game as usual.
      const Point again = At(g.GetEndForm() == EndForm::kLabel ? kPlayAgainLabelButtonRel
                                                               : kPlayAgainBarButtonRel);
      g.Click(again.x, again.y, kEndScreenDelayMs + 10);
      EXPECT_EQ(g.GameNumber(), 2);
    }
  }
  EXPECT_EQ(stuckDeals, 2);
}

TEST(PracticeGame, StuckWhenTheOnlyPowerUpLeftIsTheActiveExtendedPath) {
  // A full board on which no two neighbours are of one kind: no path of any number of turns
  // joins two tiles.
  Cells locked;
  for (int c = 0; c < kCells; ++c) {
    locked[c] = Tile{static_cast<std::int8_t>((c % kColumns + 2 * (c / kColumns)) % 4), false, 0};
  }
  for (const int shuffles : {0, 1}) {
    SCOPED_TRACE(shuffles);
    GameOptions o = Options(15);
    o.shuffleUses = shuffles;
    o.pathUses = 2;
    PracticeGame g(o);
    g.SetCells(locked);
    const Point p = At(kPowerup129Rel);
    g.Click(p.x, p.y, 100);
    ASSERT_TRUE(g.ExtendedPathsActive());
    ASSERT_EQ(g.PathUsesLeft(), 1);
    // The path use left cannot be spent while the extended path is active; a shuffle can.
    EXPECT_EQ(g.EndPending(), shuffles == 0);
    g.AdvanceTo(100 + kEndScreenDelayMs);
    EXPECT_EQ(g.GetScreen(), shuffles == 0 ? Screen::kEnd : Screen::kBoard);
    EXPECT_FALSE(g.Won());
  }
}

TEST(PracticeGame, EndScreenFollowsTheLastPairAfterAPause) {
  for (const int form : {0, 1}) {
    SCOPED_TRACE(form);
    GameOptions o = Options(8, 0);
    o.endForm = form;
    PracticeGame g(o);
    std::uint32_t clock = 0;
    for (int i = 0; i < 500 && !g.EndPending(); ++i) ASSERT_TRUE(testing::PlayStep(g, clock));
    ASSERT_TRUE(g.EndPending());
    const std::uint32_t ended = clock;  // the last pair went with the click at this time
    EXPECT_EQ(g.GetScreen(), Screen::kBoard);
    // Clicks still under way, also where the play-again button is about to show, change
    // nothing.
    const Point again = At(form == 0 ? kPlayAgainLabelButtonRel : kPlayAgainBarButtonRel);
    g.Click(again.x, again.y, ended + 50);
    g.Click(again.x, again.y, ended + 120);
    EXPECT_EQ(g.GameNumber(), 1);
    g.AdvanceTo(ended + kEndScreenDelayMs - 1);
    EXPECT_EQ(g.GetScreen(), Screen::kBoard);
    g.AdvanceTo(ended + kEndScreenDelayMs);
    EXPECT_EQ(g.GetScreen(), Screen::kEnd);
    EXPECT_TRUE(g.Won());
    EXPECT_EQ(g.GamesFinished(), 1);
    // The game's clock stopped with the last pair.
    EXPECT_EQ(g.ElapsedMs(ended + 9000), g.ElapsedMs(ended));
    g.Click(again.x, again.y, ended + kEndScreenDelayMs + 10);
    EXPECT_EQ(g.GameNumber(), 2);
  }
}

TEST(PracticeGame, RandomDealsFollowTheOptionAndTheSeed) {
  auto deal = [](std::uint32_t seed, DealMode mode) {
    GameOptions o = Options(seed);
    o.deal = mode;
    return PracticeGame(o).GetCells();
  };
  auto kinds = [](const Cells& cells) {
    std::multiset<std::pair<int, bool>> out;
    for (const Tile& t : cells) {
      if (!t.Empty()) out.emplace(t.kind, t.special);
    }
    return out;
  };
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    const Cells solvable = deal(seed, DealMode::kSolvable);
    const Cells random = deal(seed, DealMode::kRandom);
    EXPECT_EQ(random, deal(seed, DealMode::kRandom));
    EXPECT_NE(random, solvable);
    EXPECT_NE(random, deal(seed + 100, DealMode::kRandom));
    // The same tiles on the same cells of the layout, only placed otherwise.
    EXPECT_EQ(kinds(random), kinds(solvable));
    for (int c = 0; c < kCells; ++c) EXPECT_EQ(random[c].Empty(), solvable[c].Empty()) << c;
  }
  // The shuffle power-up re-deals the same way, keeping the tiles on their cells.
  GameOptions o = Options(3);
  o.deal = DealMode::kRandom;
  PracticeGame g(o);
  const Cells before = g.GetCells();
  const Point shuffle = At(kPowerup128Rel);
  g.Click(shuffle.x, shuffle.y, 10);
  ASSERT_EQ(g.ShuffleUsesLeft(), o.shuffleUses - 1);
  EXPECT_NE(g.GetCells(), before);
  EXPECT_EQ(kinds(g.GetCells()), kinds(before));
  for (int c = 0; c < kCells; ++c) EXPECT_EQ(g.GetCells()[c].Empty(), before[c].Empty()) << c;
}

TEST(PracticeGame, NewGameButtonDealsTheNextGame) {
  PracticeGame g(Options(7));
  const Cells first = g.GetCells();
  const Point p = At(kNewGameRel);
  g.Click(p.x, p.y, 100);
  EXPECT_EQ(g.GameNumber(), 2);
  EXPECT_EQ(g.GetScreen(), Screen::kBoard);
  EXPECT_NE(g.GetCells(), first);
  EXPECT_EQ(g.Moves().back().type, MoveType::kNewGame);
}

TEST(PracticeGame, PlaysAWholeGameThroughClicksAlone) {
  // Clicks at cell centres and button centres taken from the geometry, nothing read from
  // pixels; after the end screen's play-again the second game's board shows.
  PracticeGame g(Options(8, 0));
  std::uint32_t clock = 0;
  for (int i = 0; i < 500 && g.GameNumber() == 1; ++i) ASSERT_TRUE(testing::PlayStep(g, clock));
  EXPECT_EQ(g.GameNumber(), 2);
  EXPECT_EQ(g.GamesFinished(), 1);
  EXPECT_EQ(g.GetScreen(), Screen::kBoard);
  int pairs = 0;
  for (const MoveRecord& m : g.Moves()) pairs += (m.type == MoveType::kPair && m.game == 1) ? 1 : 0;
  EXPECT_GE(pairs, 10);
  for (const ClickRecord& c : g.Clicks()) EXPECT_NE(c.target, "none") << c.x << "," << c.y;
}

TEST(PracticeGame, TheSimplePathRuleClearsBoards) {
  // The solver's rule (first joinable pair, power-ups when stuck) wins most deals outright.
  int won = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    PracticeGame g(Options(seed, static_cast<int>(seed) % LayoutCount()));
    std::uint32_t clock = 0;
    while (g.GetScreen() == Screen::kBoard && testing::PlayStep(g, clock)) {
    }
    ASSERT_EQ(g.GetScreen(), Screen::kEnd);
    won += g.Won() ? 1 : 0;
    if (g.Won()) {
      EXPECT_EQ(CountTiles(g.GetCells()), 0);
      EXPECT_GT(g.Score(), kClearBonus);
    }
  }
  EXPECT_GE(won, 10);
}

TEST(PracticeGame, ScheduledEventsShowAndTheirButtonsLeadBack) {
  struct Case {
    EventKind kind;
    int variant;
    Screen screen;
    Dialog dialog;
  };
  const Case cases[] = {
      {EventKind::kOkDialog, 0, Screen::kBoard, Dialog::kOk},
      {EventKind::kOkDialog, 1, Screen::kBoard, Dialog::kOk},
      {EventKind::kTwoButtonDialog, 0, Screen::kBoard, Dialog::kTwoButton},
      {EventKind::kCollectDialog, 0, Screen::kBoard, Dialog::kCollect},
      {EventKind::kCancelDialog, 0, Screen::kBoard, Dialog::kCancel},
      {EventKind::kStripedDialog, 0, Screen::kBoard, Dialog::kStriped},
      {EventKind::kPause, 0, Screen::kPause, Dialog::kNone},
      {EventKind::kPause, 1, Screen::kPause, Dialog::kNone},
      {EventKind::kPause, 2, Screen::kPause, Dialog::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.variant);
    PracticeGame g(Options(9));
    g.SetSchedule({{1, 2, c.kind, c.variant}});
    std::uint32_t clock = 0;
    testing::PlayStep(g, clock);
    EXPECT_EQ(g.GetDialog(), Dialog::kNone) << "not yet after one pair";
    testing::PlayStep(g, clock);
    EXPECT_EQ(g.GetScreen(), c.screen);
    EXPECT_EQ(g.GetDialog(), c.dialog);
    // Board clicks do nothing while it shows.
    const Cells cells = g.GetCells();
    const Point cell = CellCentre(0);
    g.Click(cell.x, cell.y, clock += 100);
    EXPECT_EQ(g.GetCells(), cells);
    EXPECT_EQ(g.Selected(), -1);
    testing::PlayStep(g, clock);  // its button
    EXPECT_EQ(g.GetScreen(), Screen::kBoard);
    EXPECT_EQ(g.GetDialog(), Dialog::kNone);
    EXPECT_EQ(g.PairsRemoved(), 2);
  }
}

TEST(PracticeGame, LobbyShowsBeforeItsGameAndEveryButtonStartsIt) {
  for (int v = 0; v < kLobbyVariants; ++v) {
    SCOPED_TRACE(v);
    PracticeGame g(Options(10));
    g.SetSchedule({{2, 0, EventKind::kLobby, v}, {2, 0, EventKind::kOkDialog, 1}});
    g.EndGameNow(false, 100);
    std::uint32_t clock = 100;
    testing::PlayStep(g, clock);  // play again
    ASSERT_EQ(g.GetScreen(), Screen::kLobby);
    EXPECT_EQ(g.LobbyVariant(), v);
    testing::PlayStep(g, clock);  // the lobby's button
    EXPECT_EQ(g.GetScreen(), Screen::kBoard);
    EXPECT_EQ(g.GameNumber(), 2);
    EXPECT_EQ(g.GetDialog(), Dialog::kOk) << "the game's own events follow at its start";
  }
}

TEST(PracticeGame, SameSeedAndInputsGiveTheSameGame) {
  auto play = [](std::uint32_t seed) {
    GameOptions o;
    o.seed = seed;  // random layout and random events
    PracticeGame g(o);
    std::uint32_t clock = 0;
    for (int i = 0; i < 80; ++i) testing::PlayStep(g, clock);
    Bitmap page;
    RenderPage(g, clock, page);
    return std::make_pair(std::move(page), g.Moves().size());
  };
  const auto a = play(21);
  const auto b = play(21);
  const auto c = play(22);
  EXPECT_TRUE(a.first.SamePixels(b.first));
  EXPECT_EQ(a.second, b.second);
  EXPECT_FALSE(a.first.SamePixels(c.first));
}

TEST(PracticeGame, RemovalAnimationFollowsTheClock) {
  PracticeGame g(Options(13));
  int a = 0, b = 0;
  ASSERT_TRUE(testing::FirstPair(g.GetCells(), 2, a, b));
  ClickCell(g, a, 1000);
  ClickCell(g, b, 1100);
  ASSERT_EQ(g.Effects().size(), 1u);
  Bitmap during, after, later;
  RenderPage(g, 1200, during);
  RenderPage(g, 1100 + kRemoveAnimationMs, after);
  RenderPage(g, 5000, later);
  EXPECT_FALSE(during.SamePixels(after));
  // Once the animation is over only the header clock changes.
  const Point p = CellSample(a);
  Bitmap cellAfter, cellLater;
  CopyBitmapRect(after, Offset(kTileBoundsRel, p.x, p.y), cellAfter);
  CopyBitmapRect(later, Offset(kTileBoundsRel, p.x, p.y), cellLater);
  EXPECT_TRUE(cellAfter.SamePixels(cellLater));
}

TEST(PracticeGame, RecordsEveryClickWithWhatItHit) {
  PracticeGame g(Options(14));
  ClickCell(g, 0, 5);
  g.Click(2, 2, 6);
  const Point home = g.HomeIconCentre();
  g.Click(home.x, home.y, 7);
  ASSERT_EQ(g.Clicks().size(), 3u);
  EXPECT_EQ(g.Clicks()[0].target, "cell 0");
  EXPECT_EQ(g.Clicks()[0].timeMs, 5u);
  EXPECT_EQ(g.Clicks()[1].target, "none");
  EXPECT_EQ(g.Clicks()[2].target, "home");
  EXPECT_EQ(g.GetScreen(), Screen::kLobby) << "the home icon leads to the lobby";
}

}  // namespace
}  // namespace qm::practice
