// The practice game read by the assistant's own recognition on the simulated desktop: every
// screen is located and read as its truth says, the selection frame names the selected cell,
// the score reads back, every glyph of the game's fonts is recognised, the reference pictures
// have their sizes and sit where they were cut, and the element the solver answers first leads
// back to a board from every click point of its region.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "assistant_state.h"
#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "desktop/move_state.h"
#include "desktop/window_discovery.h"
#include "imaging/capture.h"
#include "imaging/resources.h"
#include "imaging/search.h"
#include "imaging/text_recog.h"
#include "platform/sim/sim_platform.h"
#include "play_helpers.h"
#include "practice/browser_window.h"
#include "practice/digit_fonts.h"
#include "practice/reference_cuts.h"
#include "practice/renderer.h"
#include "practice/truth.h"
#include "practice/practice_desktop.h"
#include "recognition/indicators.h"
#include "solver/engine.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm::practice {
namespace {

// One practice game in its browser window on a simulated desktop, and the assistant's game
// screen reading it.
struct Reading {
  explicit Reading(const GameOptions& options) {
    SetCurrentPlatform(&sim);
    ResetAssistantState();
    // Late enough that every animation of the setups' clicks is over.
    sim.SetTickCount(40000);
    desk = std::make_unique<PracticeDesktop>(sim, options);
  }
  ~Reading() {
    screen.reset();
    SetCurrentPlatform(nullptr);
  }

  // One recognition step as the control loop runs it, 100 ms after the previous one.
  BoardState Step() {
    sim.AdvanceTime(100);
    desk->Sync();
    return screen->ReadScreenState();
  }
  // Steps until the game is located (the anchors are searched once in the locator's cycle).
  void Locate() {
    Step();
    for (int i = 0; i < 7 && !screen->IsLocated(); ++i) Step();
  }

  SimPlatform sim;
  std::unique_ptr<PracticeDesktop> desk;
  std::unique_ptr<GameScreen> screen = std::make_unique<GameScreen>();
};

struct ScreenCase {
  std::string name;
  GameOptions options;
  std::function<void(PracticeGame&)> setup;
  // The screen hides what the game is located by: the locator must have seen the board first.
  bool afterBoard = false;
};

GameOptions Options(std::uint32_t seed, int layout = 0) {
  GameOptions o;
  o.seed = seed;
  o.layout = layout;
  o.randomEvents = false;
  return o;
}

void RemovePairs(PracticeGame& g, int pairs) {
  std::uint32_t clock = 100;
  for (int i = 0; i < pairs; ++i) {
    int a = 0, b = 0;
    if (!testing::FirstPair(g.GetCells(), 2, a, b)) return;
    const Point pa = testing::CellCentre(a), pb = testing::CellCentre(b);
    g.Click(pa.x, pa.y, clock += 400);
    g.Click(pb.x, pb.y, clock += 400);
  }
}

std::vector<ScreenCase> Screens() {
  std::vector<ScreenCase> cases;
  for (int layout = 0; layout < LayoutCount(); ++layout)
    cases.push_back(
        {"board layout " + std::to_string(layout), Options(11 + layout, layout), nullptr});
  cases.push_back({"board under way, ordinary tile selected", Options(5), [](PracticeGame& g) {
                     RemovePairs(g, 9);
                     for (int c = 0; c < kCells; ++c)
                       if (!g.GetCells()[c].Empty() && !g.GetCells()[c].special) {
                         g.SelectCell(c);
                         break;
                       }
                   }});
  cases.push_back({"board, special tile selected, paths extended", Options(6), [](PracticeGame& g) {
                     for (int c = 0; c < kCells; ++c)
                       if (g.GetCells()[c].special) {
                         g.SelectCell(c);
                         break;
                       }
                     g.ShowExtendedPaths(true);
                   }});
  cases.push_back({"board, power-ups spent", Options(8, 3), [](PracticeGame& g) {
                     const Point s = CentreOf(Offset(kPowerup128Rel, kBoardOriginX, kBoardOriginY));
                     const Point e = CentreOf(Offset(kPowerup129Rel, kBoardOriginX, kBoardOriginY));
                     for (int i = 0; i < 2; ++i) g.Click(s.x, s.y, 10 + i);
                     g.Click(e.x, e.y, 20);
                     RemovePairs(g, 1);
                     g.Click(e.x, e.y, 30);
                   }});
  for (int v = 0; v < kOkVariants; ++v)
    for (bool hover : {false, true})
      cases.push_back({"OK dialog " + std::to_string(v) + (hover ? " hovered" : ""), Options(2),
                       [v, hover](PracticeGame& g) {
                         g.TriggerEvent(EventKind::kOkDialog, v, 0);
                         if (hover) {
                           const Point c = CentreOf(OkButtonRect(v));
                           g.MouseMove(c.x, c.y, 0);
                         }
                       }});
  const std::pair<EventKind, const char*> dialogs[] = {{EventKind::kTwoButtonDialog, "two-button"},
                                                       {EventKind::kCollectDialog, "collect"},
                                                       {EventKind::kCancelDialog, "cancel"},
                                                       {EventKind::kStripedDialog, "striped"}};
  for (const auto& [kind, name] : dialogs) {
    const EventKind k = kind;
    cases.push_back({std::string(name) + " dialog", Options(3),
                     [k](PracticeGame& g) { g.TriggerEvent(k, 0, 0); }});
  }
  for (int form = 0; form < 2; ++form)
    for (bool won : {false, true})
      for (int set = 0; set < kScoreFontSets; ++set) {
        GameOptions o = Options(20 + set);
        o.endForm = form;
        o.scoreFontSet = set;
        cases.push_back({"end form " + std::to_string(form) + (won ? " won" : " lost") + " set " +
                             std::to_string(set),
                         o, [won](PracticeGame& g) {
                           RemovePairs(g, 13);
                           g.EndGameNow(won, 5000);
                         }});
      }
  for (int v = 0; v < kLobbyVariants; ++v)
    cases.push_back({"lobby " + std::to_string(v), Options(4),
                     [v](PracticeGame& g) { g.TriggerEvent(EventKind::kLobby, v, 0); }});
  for (int v = 0; v < kPauseVariants; ++v)
    cases.push_back({"pause " + std::to_string(v), Options(4),
                     [v](PracticeGame& g) { g.TriggerEvent(EventKind::kPause, v, 0); }, true});
  return cases;
}

// Brings the reading to the case's screen and locates it. A screen that hides the anchors and
// the home icon is located through the home icon seen on the board shown before it.
void ShowAndLocate(Reading& r, const ScreenCase& sc) {
  if (sc.afterBoard) {
    r.Locate();
    ASSERT_TRUE(r.screen->IsLocated());
    ASSERT_TRUE(homeIconSeen);
    // Found at its centre, since the hiding screen is placed from there.
    ASSERT_EQ(homeIconPos, r.desk->ToWindow({kHomeIconX, kHomeIconY}));
    r.Step();  // the browser adjustment that lets the remembered icon stand for the game
  }
  if (sc.setup) sc.setup(r.desk->Game());
  if (!sc.afterBoard) r.Locate();
}

TEST(PracticeRecognition, EveryScreenReadsAsItsTruth) {
  for (const ScreenCase& sc : Screens()) {
    SCOPED_TRACE(sc.name);
    Reading r(sc.options);
    ShowAndLocate(r, sc);
    for (bool faster : {false, true}) {
      SCOPED_TRACE(faster ? "faster ranks" : "ordinary");
      fasterRanks = faster;
      const BoardState state = r.Step();
      const ScreenTruth truth = ComputeTruth(r.desk->Game(), faster);
      ASSERT_TRUE(r.screen->IsLocated());
      ASSERT_EQ(screenKind, truth.screenKind);
      ASSERT_EQ(r.screen->GetOrigin(), r.desk->ToWindow(truth.origin));
      EXPECT_EQ(state.substr(0, 120), truth.state.substr(0, 120)) << "cells";
      EXPECT_EQ(state.substr(120), truth.state.substr(120)) << "elements";
    }
  }
}

TEST(PracticeRecognition, SelectionFrameNamesTheSelectedCellOnly) {
  for (bool special : {false, true}) {
    SCOPED_TRACE(special ? "special" : "ordinary");
    Reading r(Options(15));
    r.Locate();
    ASSERT_TRUE(r.screen->IsLocated());
    r.screen->ReadTiles();
    EXPECT_TRUE(candidateCells.empty());
    for (int cell : {0, 16, 67, 119}) {
      PracticeGame& g = r.desk->Game();
      if (g.GetCells()[cell].special != special) {
        // Use the nearest cell of the wanted type instead.
        for (int c = 0; c < kCells; ++c)
          if (g.GetCells()[(cell + c) % kCells].special == special) {
            cell = (cell + c) % kCells;
            break;
          }
      }
      g.SelectCell(cell);
      // Tile recognition alone: the full screen reading turns the candidates into the empty
      // cells the solver may click to cancel the selection.
      r.sim.AdvanceTime(100);
      ASSERT_TRUE(r.screen->LocateGameArea());
      r.screen->ReadTiles();
      EXPECT_EQ(candidateCells, std::vector<int>{cell});
    }
  }
}

TEST(PracticeRecognition, SolverFirstButtonLeadsBackToABoardFromEveryPointOfItsRegion) {
  for (const ScreenCase& sc : Screens()) {
    Reading r(sc.options);
    ShowAndLocate(r, sc);
    for (bool faster : {false, true}) {
      fasterRanks = faster;
      const BoardState state = r.Step();
      Engine engine;
      const MoveList moves = engine.FindMove(state);
      if (moves.empty() || moves[0] < kCellCount) continue;  // a cell, not a button
      const int first = moves[0];
      SCOPED_TRACE(sc.name + " element " + std::to_string(first) + (faster ? " faster" : ""));
      // Clicks land in [left, right - 1] x [top, bottom - 1] of a click region.
      const Rect reg = r.screen->clickRegions[first];
      const Rect r1{reg.left, reg.top, reg.right - 1, reg.bottom - 1};
      for (Point p : {Point{r1.left, r1.top}, Point{r1.right, r1.top}, Point{r1.left, r1.bottom},
                      Point{r1.right, r1.bottom}, CentreOf(r1)}) {
        BrowserWindow copy = r.desk->Browser();
        copy.Click(p.x, p.y, r.desk->Now());
        EXPECT_EQ(copy.Game().GetScreen(), Screen::kBoard) << p.x << "," << p.y;
        EXPECT_EQ(copy.Game().GetDialog(), Dialog::kNone) << p.x << "," << p.y;
      }
    }
  }
}

TEST(PracticeRecognition, EndOfGameScoreReadsBackInEveryFormAndFontSet) {
  for (int form = 0; form < 2; ++form) {
    for (int set = 0; set < kScoreFontSets; ++set) {
      SCOPED_TRACE("form " + std::to_string(form) + " set " + std::to_string(set));
      GameOptions o = Options(30 + set);
      o.endForm = form;
      o.scoreFontSet = set;
      Reading r(o);
      RemovePairs(r.desk->Game(), 17);
      r.desk->Game().EndGameNow(set % 2 == 1, 9000);  // won adds the clearing bonus
      r.Locate();
      ASSERT_TRUE(r.screen->IsLocated());
      r.Step();
      // The label form shows no white score: the reader must fall back to the header.
      EXPECT_EQ(ScoreFallbackFlag, form == 0);
      EXPECT_EQ(r.screen->ReadScore(), r.desk->Game().Score());
    }
  }
}

TEST(PracticeRecognition, EveryDigitOfEveryFontReadsBack) {
  SimPlatform sim;
  SetCurrentPlatform(&sim);
  ResetCaptureState();
  SimWindowSpec desc;
  desc.className = kBrowserWindowClass;
  desc.title = "Digits";
  desc.rect = {0, 0, 130, 30};
  TextRecog reader;
  const WindowId window = sim.CreateSimWindow(desc);
  // Numbers that use every digit in every position, including the units' alternate forms.
  for (int font : {kFontScore, kFontHeader}) {
    for (int set = 0; set < (font == kFontScore ? kScoreFontSets : 1); ++set) {
      for (std::uint32_t value : {1234567890u, 876543209u, 11u, 10u, 9u, 0u}) {
        Bitmap b = Bitmap::Black(130, 30);
        const COLORREF back = font == kFontScore ? kScoreBackColour : kHeaderBackColour;
        const COLORREF ink = font == kFontScore ? kScoreTextColour : kHeaderTextColour;
        b.FillRect({0, 0, 129, 29}, back);
        DrawNumber(b, 3, 6, value, font, set, ink);
        WindowSnapshot = std::move(b);
        reader.SetTarget(window, font);
        // As the score reader reads: tolerance 25, the next glyph from the closing blank
        // column, rows trimmed to the ink.
        EXPECT_EQ(reader.ReadText({0, 0, 129, 29}, ink, back, 25, 1, true), std::to_string(value))
            << "font " << font << " set " << set;
      }
    }
  }
  ResetCaptureState();
  SetCurrentPlatform(nullptr);
}

TEST(PracticeRecognition, EveryReferencePictureHasTheSizeRecognitionExpects) {
  const std::vector<std::tuple<int, int, int>> sizes = {
      {157, 19, 19},  {259, 19, 19},  {988, 23, 23}, {190, 15, 8},  {191, 15, 8},  {209, 13, 10},
      {210, 13, 10},  {227, 13, 12},  {228, 15, 11}, {229, 15, 9},  {231, 12, 8},  {232, 13, 10},
      {233, 17, 10},  {166, 25, 8},   {167, 25, 8},  {996, 7, 25},  {997, 6, 25},  {998, 7, 23},
      {262, 123, 13}, {263, 123, 13}, {162, 18, 4},  {163, 25, 5},  {234, 18, 6},  {235, 23, 7},
      {164, 20, 8},   {165, 23, 6},   {236, 19, 8},  {237, 19, 8},  {201, 31, 11}, {199, 18, 8},
      {200, 18, 8},   {242, 14, 11},  {258, 11, 5},  {202, 28, 8},  {203, 28, 8},  {239, 24, 7},
      {240, 24, 7},   {251, 19, 17},  {252, 19, 17}, {205, 19, 19}, {204, 19, 19}, {247, 89, 6},
      {248, 89, 6},   {986, 85, 8},   {987, 85, 8},  {989, 82, 9},  {990, 83, 9},  {991, 78, 9},
      {992, 83, 8},   {260, 39, 50},  {261, 39, 50}, {264, 38, 44}, {265, 38, 44}, {266, 123, 9},
      {267, 123, 9},  {268, 125, 9},  {269, 125, 9}, {270, 113, 8}, {271, 113, 8}, {253, 42, 4},
      {254, 42, 4},   {272, 31, 17}};
  ASSERT_EQ(ReferenceCuts().size(), sizes.size());
  for (const auto& [id, w, h] : sizes) {
    SCOPED_TRACE(id);
    // The picture recognition loads, embedded in the build.
    const Bitmap b = LoadResourceBitmap(id);
    EXPECT_EQ(b.Width(), w);
    EXPECT_EQ(b.Height(), h);
  }
}

TEST(PracticeRecognition, PiecesAreCutWhereTheirChecksLook) {
  // Each embedded piece, searched without tolerance in the screen it was cut from, is found
  // exactly where it was cut.
  ResetSearchState();
  ColorTolerance = 0;
  for (const ReferenceCut& cut : ReferenceCuts()) {
    SCOPED_TRACE(cut.id);
    PracticeGame game(CutGameOptions(cut.setup));
    ApplyCutSetup(game, cut.setup, kCutClockMs);
    Bitmap page;
    RenderPage(game, kCutClockMs, page);
    const Bitmap piece = LoadResourceBitmap(cut.id);
    ASSERT_EQ(piece.Width(), cut.piece.Width());
    ASSERT_EQ(piece.Height(), cut.piece.Height());
    Bitmap place;
    ASSERT_TRUE(CopyBitmapRect(page, cut.piece, place));
    Point at;
    EXPECT_TRUE(FindBitmap(place, piece, at));
  }
  ResetSearchState();
}

}  // namespace
}  // namespace qm::practice
