// What a running practice game says about itself, read back by the end-to-end checks: its
// truth file (rewritten after every change) and its record of finished games (one JSON line
// per game).
#pragma once

#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace qm::check {

struct PracticeTruth {
  int sequence = -1;  // grows by one with every change the game writes
  std::string screen;
  int screenKind = 0;
  Point origin;        // in the coordinates the game's host writes (window or page)
  std::string state;   // the 150-character board state perfect recognition reads
  int zoom = 0;        // page zoom in per cent; 0 when the host does not say
  int pageWidth = 0;
  int pageHeight = 0;
  int score = 0;
  int pairsRemoved = 0;
  int gameNumber = 0;
  int gamesFinished = 0;
  // False while the host knows the screen does not show this state yet (a browser that has
  // not painted it); hosts that draw at once do not say, and the screen is taken to show it.
  bool shown = true;
};

// False (out untouched) while the file is missing, partly written or not a truth.
bool ReadPracticeTruth(const std::string& path, PracticeTruth& out);

struct FinishedGame {
  int game = 0;
  int score = 0;
  bool won = false;
  int pairs = 0;
};

// Every complete line of the record file; a missing file is an empty record. False only when
// the file exists and cannot be read.
bool ReadPracticeRecord(const std::string& path, std::vector<FinishedGame>& out);

}  // namespace qm::check
