// The practice game read the way the assistant reads it: every screen is located by its
// anchor, every reference picture is found at its place and nowhere else, the cells are named
// as the truth says, the score reads back, and the buttons the solver picks first lead back
// to a board from every click point of their regions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "play_helpers.h"
#include "practice/browser_window.h"
#include "practice/digit_fonts.h"
#include "practice/reference_cuts.h"
#include "practice/renderer.h"
#include "practice/truth.h"
#include "recognition_model.h"

namespace qm::practice {
namespace {

using testing::Located;

// The home icon where the locator found it on an earlier board picture (the pause screen
// hides it); it must be found at its centre, since the pause screen is placed from there.
Point RememberedHomeIcon() {
  BrowserWindow w(GameOptions{});
  Bitmap picture;
  w.Render(0, picture);
  Point found;
  const bool seen = testing::FindTemplateIn(picture, {w.Width() - 60, 70, w.Width(), 375},
                                            testing::Reference(988), 45, 15, found);
  EXPECT_TRUE(seen);
  EXPECT_EQ(found, w.PageToWindow({kHomeIconX, kHomeIconY}));
  return found;
}

struct ScreenCase {
  std::string name;
  GameOptions options;
  std::function<void(PracticeGame&)> setup;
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
                     [v](PracticeGame& g) { g.TriggerEvent(EventKind::kPause, v, 0); }});
  return cases;
}

TEST(PracticeRecognition, EveryScreenReadsAsItsTruth) {
  const Point home = RememberedHomeIcon();
  for (const ScreenCase& sc : Screens()) {
    SCOPED_TRACE(sc.name);
    BrowserWindow window(sc.options);
    if (sc.setup) sc.setup(window.Game());
    Bitmap picture;
    window.Render(7000, picture);
    for (bool faster : {false, true}) {
      const ScreenTruth truth = ComputeTruth(window.Game(), faster);
      const Located at = testing::Locate(picture, home);
      ASSERT_EQ(at.screenKind, truth.screenKind);
      const Point origin = window.PageToWindow(truth.origin);
      ASSERT_EQ(at.origin, origin);
      // The cells do not depend on the setting; read them once.
      const std::string state = testing::ReadState(picture, at, faster, nullptr, !faster);
      if (!faster) {
        EXPECT_EQ(state.substr(0, 120), truth.state.substr(0, 120)) << "cells";
      }
      EXPECT_EQ(state.substr(120), truth.state.substr(120)) << "elements";
    }
  }
}

TEST(PracticeRecognition, SelectionFrameNamesTheSelectedCellOnly) {
  for (bool special : {false, true}) {
    SCOPED_TRACE(special ? "special" : "ordinary");
    BrowserWindow window(Options(15));
    Bitmap picture;
    window.Render(0, picture);
    const Point origin = window.PageToWindow({kBoardOriginX, kBoardOriginY});
    std::vector<int> candidates;
    EXPECT_FALSE(testing::FindSelection(picture, origin.x, origin.y, candidates));
    for (int cell : {0, 16, 67, 119}) {
      PracticeGame& g = window.Game();
      if (g.GetCells()[cell].special != special) {
        // Use the nearest cell of the wanted type instead.
        for (int c = 0; c < kCells; ++c)
          if (g.GetCells()[(cell + c) % kCells].special == special) {
            cell = (cell + c) % kCells;
            break;
          }
      }
      g.SelectCell(cell);
      window.Render(0, picture);
      ASSERT_TRUE(testing::FindSelection(picture, origin.x, origin.y, candidates)) << cell;
      EXPECT_EQ(candidates, std::vector<int>{cell});
    }
  }
}

TEST(PracticeRecognition, SolverFirstButtonLeadsBackToABoardFromEveryPointOfItsRegion) {
  const Point home = RememberedHomeIcon();
  for (const ScreenCase& sc : Screens()) {
    BrowserWindow window(sc.options);
    if (sc.setup) sc.setup(window.Game());
    Bitmap picture;
    window.Render(7000, picture);
    for (bool faster : {false, true}) {
      const Located at = testing::Locate(picture, home);
      std::vector<Rect> regions;
      const std::string state = testing::ReadState(picture, at, faster, &regions, false);
      const int first = testing::FirstElement(state);
      if (first < 0) continue;  // the plain board
      SCOPED_TRACE(sc.name + " element " + std::to_string(first) + (faster ? " faster" : ""));
      const Rect r = regions[first];
      for (Point p : {Point{r.left, r.top}, Point{r.right, r.top}, Point{r.left, r.bottom},
                      Point{r.right, r.bottom}, CentreOf(r)}) {
        BrowserWindow copy = window;
        copy.Click(p.x, p.y, 8000);
        EXPECT_EQ(copy.Game().GetScreen(), Screen::kBoard) << p.x << "," << p.y;
        EXPECT_EQ(copy.Game().GetDialog(), Dialog::kNone) << p.x << "," << p.y;
      }
    }
  }
}

TEST(PracticeRecognition, EndOfGameScoreReadsBackInEveryFormAndFontSet) {
  for (int form = 0; form < 2; ++form) {
    for (int set = 0; set < kScoreFontSets; ++set) {
      GameOptions o = Options(30 + set);
      o.endForm = form;
      o.scoreFontSet = set;
      BrowserWindow window(o);
      RemovePairs(window.Game(), 17);
      window.Game().EndGameNow(set % 2 == 1, 9000);  // won adds the clearing bonus
      Bitmap picture;
      window.Render(9000, picture);
      const Point origin = window.PageToWindow({kBoardOriginX, kBoardOriginY});
      // The label form shows no white score, so the reader falls back to the header.
      EXPECT_EQ(testing::ReadScore(picture, origin, form == 0), window.Game().Score())
          << "form " << form << " set " << set;
      if (form == 0) {
        EXPECT_EQ(testing::ReadScore(picture, origin, false), 0);
      }
    }
  }
}

TEST(PracticeRecognition, EveryDigitOfEveryFontReadsBack) {
  // Numbers that use every digit in every position, including the units' alternate forms.
  for (int font : {kFontScore, kFontHeader}) {
    for (int set = 0; set < (font == kFontScore ? kScoreFontSets : 1); ++set) {
      for (std::uint32_t value : {1234567890u, 876543209u, 11u, 10u, 9u, 0u}) {
        Bitmap b = Bitmap::Black(130, 30);
        const COLORREF back = font == kFontScore ? kScoreBackColour : kHeaderBackColour;
        const COLORREF ink = font == kFontScore ? kScoreTextColour : kHeaderTextColour;
        b.FillRect({0, 0, 129, 29}, back);
        DrawNumber(b, 3, 6, value, font, set, ink);
        EXPECT_EQ(testing::ReadText(b, {0, 0, 129, 29}, ink, back, font), std::to_string(value))
            << "font " << font << " set " << set;
      }
    }
  }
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
    const Bitmap& b = testing::Reference(id);
    EXPECT_EQ(b.Width(), w);
    EXPECT_EQ(b.Height(), h);
  }
}

TEST(PracticeRecognition, PiecesAreCutWhereTheirChecksLook) {
  // Each piece, searched in the screen it was cut from, is found exactly where it was cut.
  for (const ReferenceCut& cut : ReferenceCuts()) {
    SCOPED_TRACE(cut.id);
    PracticeGame game(CutGameOptions(cut.setup));
    ApplyCutSetup(game, cut.setup, kCutClockMs);
    Bitmap page;
    RenderPage(game, kCutClockMs, page);
    const Bitmap& piece = testing::Reference(cut.id);
    ASSERT_EQ(piece.Width(), cut.piece.Width());
    ASSERT_EQ(piece.Height(), cut.piece.Height());
    Point at;
    ASSERT_TRUE(testing::FindTemplateIn(page, cut.piece, piece, 0, 0, at));
  }
}

}  // namespace
}  // namespace qm::practice
