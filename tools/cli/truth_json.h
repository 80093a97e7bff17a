// The practice game's truth as JSON, as the command line and the Windows practice program
// write it: the window's class and geometry, the screen, the origin and the board state.
#pragma once

#include <nlohmann/json.hpp>

#include "practice/browser_window.h"

namespace qm::cli {

// The origin is in window coordinates (pixels from the window rectangle's top-left corner).
nlohmann::ordered_json PracticeTruthJson(const practice::BrowserWindow& window, bool fasterRanks);

}  // namespace qm::cli
