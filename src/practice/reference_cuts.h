// Where each reference picture that the assistant searches for is cut from the practice
// game's screens: the screen state to reach and the page rectangle of the piece. The asset
// generator cuts them; tests check that each is found where recognition looks for it.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "practice/game.h"

namespace qm::practice {

enum class CutScreen { kBoard, kExtendedPaths, kDialog, kEnd, kLobby, kPause };

struct CutSetup {
  CutScreen screen = CutScreen::kBoard;
  EventKind dialog = EventKind::kOkDialog;  // for kDialog
  int variant = 0;                          // dialog, lobby or pause variant
  EndForm form = EndForm::kLabel;           // for kEnd
  bool won = false;                         // for kEnd
  bool hover = false;                       // the pointer rests on the button that is cut
};

struct ReferenceCut {
  int id = 0;
  CutSetup setup;
  Rect piece;  // page coordinates, inclusive
};

// Every reference picture, in id order.
const std::vector<ReferenceCut>& ReferenceCuts();
// Options of the game a setup starts from (the end-of-game form is fixed when a game starts).
GameOptions CutGameOptions(const CutSetup& setup);
// Brings a fresh game made with CutGameOptions into the setup's state; the pointer rests on the
// setup's button when hover is set, elsewhere otherwise.
void ApplyCutSetup(PracticeGame& game, const CutSetup& setup, std::uint32_t nowMs);
// Seed and clock the generator renders with (the pieces do not depend on them, but fixed values
// keep regeneration byte for byte).
constexpr std::uint32_t kCutSeed = 1;
constexpr std::uint32_t kCutClockMs = 0;
// Renders the setup's screen at the standard page size and cuts the piece.
Bitmap CutReference(const ReferenceCut& cut);

}  // namespace qm::practice
