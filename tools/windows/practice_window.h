// The practice game as a real Windows program: a top-level window of the browser's class
// with a page child of the page class, drawing the practice game's browser window, taking real
// mouse clicks and keys, and following resizes as the browser lays its page out. It writes
// the game's truth after every change and appends every finished game to a record file.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/bitmap.h"
#include "practice/browser_window.h"

namespace qm::windows {

struct PracticeWindowOptions {
  practice::GameOptions game;
  int zoom = 100;                // start zoom in per cent
  int x = 40;                    // screen position of the window
  int y = 30;
  int width = 0;                 // window size; 0 keeps the browser's own
  int height = 0;
  std::string truthPath;         // written after every change; empty: none
  std::string recordPath;        // one JSON line appended per finished game; empty: none
  int endAfterPairs = 0;         // > 0: a game ends as lost once this many pairs are gone
};

// Creates the windows, shows them in front and runs the message loop until the window is
// closed. Returns the process exit status; failures are reported on stderr.
int RunPracticeWindow(const PracticeWindowOptions& options);

}  // namespace qm::windows
