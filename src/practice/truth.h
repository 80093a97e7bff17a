// What perfect recognition reads from the practice game's current screen: the screen kind the
// locator reports, the origin it locates, and the 150-character board state.
#pragma once

#include <string>

#include "practice/game.h"

namespace qm::practice {

constexpr int kStateLength = 150;

struct ScreenTruth {
  std::string screen;  // "board", "lobby", "pause", "end" or "dialog-NNN"
  int screenKind = 0;  // 1 lobby, 3 board screens, 8 pause (located by the remembered home icon)
  Point origin;        // page coordinates of the origin the locator derives
  std::string state;   // 150 characters
};

// Cell characters as recognition names them: kinds in cell order, ordinary from 'A', special
// from '0', each kind the next character of its class when its first tile is met.
std::string NameCells(const Cells& cells);
// fasterRanks selects how the cancel button is read; the new-game button is read while
// fasterRanks is on or the assistant's stuck flag (stuck) is set.
ScreenTruth ComputeTruth(const PracticeGame& game, bool fasterRanks, bool stuck = false);
// The page rectangle of the element that the truth reports at position (120..149) on the
// current screen; false when the screen does not show it.
bool ElementRect(const PracticeGame& game, int position, Rect& out);

}  // namespace qm::practice
