// The practice game's truth as JSON.
#include "cli/truth_json.h"

#include "practice/truth.h"

namespace qm::cli {

// Computes the truth from the window's own game and converts only the origin from page to window
// coordinates. The ordered_json keeps keys in insertion order, so this and PracticePageTruthJson
// write the same layout. The right and bottom of pageRect are left plus width and top plus height:
// a page at left 8 and width 832 gives right 840.
nlohmann::ordered_json PracticeTruthJson(const practice::BrowserWindow& window, bool fasterRanks) {
  const practice::ScreenTruth truth = practice::ComputeTruth(window.Game(), fasterRanks);
  const Point origin = window.PageToWindow(truth.origin);
  nlohmann::ordered_json j;
  j["windowClass"] = window.ClassName();
  j["pageClass"] = window.PageClassName();
  j["title"] = window.Title();
  j["windowSize"] = {{"width", window.Width()}, {"height", window.Height()}};
  j["pageRect"] = {{"left", window.PageLeft()},
                   {"top", window.PageTop()},
                   {"right", window.PageLeft() + window.PageWidth()},
                   {"bottom", window.PageTop() + window.PageHeight()}};
  j["screen"] = truth.screen;
  j["screenKind"] = truth.screenKind;
  j["origin"] = {{"x", origin.x}, {"y", origin.y}};
  j["fasterRanks"] = fasterRanks;
  j["state"] = truth.state;
  return j;
}

// Fills the same keys in the same order as PracticeTruthJson. The page stands in for the window:
// its rectangle starts at 0, 0 and takes the viewport's size, and the class names stay empty. The
// origin is written as ComputeTruth gives it, in page coordinates, with no conversion.
nlohmann::ordered_json PracticePageTruthJson(const practice::PracticeGame& game, bool fasterRanks) {
  const practice::ScreenTruth truth = practice::ComputeTruth(game, fasterRanks);
  const int width = game.ViewportWidth();
  const int height = game.ViewportHeight();
  nlohmann::ordered_json j;
  j["windowClass"] = "";
  j["pageClass"] = "";
  j["title"] = practice::kBrowserWindowTitle;
  j["windowSize"] = {{"width", width}, {"height", height}};
  j["pageRect"] = {{"left", 0}, {"top", 0}, {"right", width}, {"bottom", height}};
  j["screen"] = truth.screen;
  j["screenKind"] = truth.screenKind;
  j["origin"] = {{"x", truth.origin.x}, {"y", truth.origin.y}};
  j["fasterRanks"] = fasterRanks;
  j["state"] = truth.state;
  return j;
}

}  // namespace qm::cli
