// The practice game's truth as JSON, as the command line, the Windows practice program and the
// practice web server write it: the window's class and geometry, the screen, the origin and
// the board state.
#pragma once

#include <nlohmann/json.hpp>

#include "practice/browser_window.h"

namespace qm::cli {

// The origin is in window coordinates (pixels from the window rectangle's top-left corner).
nlohmann::ordered_json PracticeTruthJson(const practice::BrowserWindow& window, bool fasterRanks);

// The same fields for the game shown as a web page, where the browser's window is not known:
// the window fields describe the page (its size, the page rectangle at 0, 0, empty class
// names) and the origin is in page coordinates.
nlohmann::ordered_json PracticePageTruthJson(const practice::PracticeGame& game, bool fasterRanks);

}  // namespace qm::cli
