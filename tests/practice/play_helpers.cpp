// Test players for the practice game.
#include "play_helpers.h"

namespace qm::testing {

namespace {

using practice::Cells;
using practice::kColumns;
using practice::kRows;

constexpr int kDx[4] = {-1, 0, 1, 0};  // left, up, right, down
constexpr int kDy[4] = {0, -1, 0, 1};

// Takes one step from (r, c) in direction dir. An occupied target ends the path, but any other
// cell on the path must be empty. The search keeps going straight for free, and each 90-degree
// turn spends one of maxTurns. The recursion ends because straight runs stop at the grid edge and
// the number of turns is bounded.
bool Walk(const Cells& cells, int origin, int target, int r, int c, int dir, int turns,
          int maxTurns) {
  const int nr = r + kDy[dir];
  const int nc = c + kDx[dir];
  // Paths stay inside the grid and never go around the board's outer edge.
  if (nr < 0 || nr >= kRows || nc < 0 || nc >= kColumns) return false;
  const int cell = nr * kColumns + nc;
  if (cell == origin) return false;
  if (cell == target) return true;
  if (!cells[cell].Empty()) return false;
  if (Walk(cells, origin, target, nr, nc, dir, turns, maxTurns)) return true;
  if (turns == maxTurns) return false;
  for (int d = 0; d < 4; ++d) {
    // Reversing direction is skipped, so only the two perpendicular directions count as turns.
    if (d == dir || d == (dir + 2) % 4) continue;
    if (Walk(cells, origin, target, nr, nc, d, turns + 1, maxTurns)) return true;
  }
  return false;
}

}  // namespace

// The two cells must be distinct and of one kind, and a path from a must reach b. With maxTurns 2
// the path can have at most three straight segments.
bool Joinable(const Cells& cells, int a, int b, int maxTurns) {
  if (a == b || !cells[a].SameKind(cells[b])) return false;
  for (int d = 0; d < 4; ++d)
    if (Walk(cells, a, b, a / kColumns, a % kColumns, d, 0, maxTurns)) return true;
  return false;
}

// Scans pairs in index order with j > i, so each pair is checked once and the lowest a with its
// lowest b is returned. On failure, a and b are left unchanged.
bool FirstPair(const Cells& cells, int maxTurns, int& a, int& b) {
  for (int i = 0; i < practice::kCells; ++i) {
    if (cells[i].Empty()) continue;
    for (int j = i + 1; j < practice::kCells; ++j) {
      if (Joinable(cells, i, j, maxTurns)) {
        a = i;
        b = j;
        return true;
      }
    }
  }
  return false;
}

Point CellCentre(int cell) {
  const Rect r = practice::Offset(practice::CellClickRel(cell), practice::kBoardOriginX,
                                  practice::kBoardOriginY);
  return practice::CentreOf(r);
}

// Lobby, pause and end screens take precedence over dialogs. The function returns false only on a
// board with no dialog showing.
bool ScreenButton(const practice::PracticeGame& game, Point& out) {
  using namespace practice;
  auto at = [](Rect rel) { return CentreOf(Offset(rel, kBoardOriginX, kBoardOriginY)); };
  switch (game.GetScreen()) {
    case Screen::kLobby:
      // Lobby variants from 5 up use a fixed rect placed from the lobby origin, not the board
      // origin.
      out = game.LobbyVariant() < 5 ? CentreOf(LobbyButtonRect(game.LobbyVariant()))
                                    : CentreOf(Offset(kLobby136Rel, kLobbyOriginX, kLobbyOriginY));
      return true;
    case Screen::kPause:
      out = PauseLabelCentre(game.PauseVariant());
      return true;
    case Screen::kEnd:
      out = at(game.GetEndForm() == EndForm::kLabel ? kPlayAgainLabelButtonRel
                                                    : kPlayAgainBarButtonRel);
      return true;
    case Screen::kBoard:
      break;
  }
  switch (game.GetDialog()) {
    case Dialog::kOk:
      out = CentreOf(OkButtonRect(game.DialogVariant()));
      return true;
    case Dialog::kTwoButton:
      out = at(kButton123Rel);
      return true;
    case Dialog::kCollect:
      out = at(kButton126Rel);
      return true;
    case Dialog::kCancel:
      out = at(kWoodenButtonRel);
      return true;
    case Dialog::kStriped:
      out = at(kStripedButtonRel);
      return true;
    case Dialog::kNone:
      return false;
  }
  return false;
}

// Does one action per call, in priority order: wait for a pending end, press the screen or dialog
// button, remove the first joinable pair, then shuffle, then the path power-up. Each click moves
// the clock forward by 500 ms.
bool PlayStep(practice::PracticeGame& game, std::uint32_t& clockMs) {
  using namespace practice;
  // A game that has ended shows its end screen after a pause: wait for it.
  if (game.EndPending()) {
    // Jumps the clock to the due time, so the end screen shows at once.
    game.AdvanceTo(clockMs = game.EndDueMs());
    return true;
  }
  Point p;
  if (ScreenButton(game, p)) {
    game.Click(p.x, p.y, clockMs += 500);
    return true;
  }
  int a = 0, b = 0;
  // Uses the game's current turn limit, so while an extended path is active, pairs that need four
  // turns are found.
  if (FirstPair(game.GetCells(), game.MaxTurns(), a, b)) {
    const Point pa = CellCentre(a);
    const Point pb = CellCentre(b);
    game.Click(pa.x, pa.y, clockMs += 500);
    game.Click(pb.x, pb.y, clockMs += 500);
    return true;
  }
  auto at = [](Rect rel) { return CentreOf(Offset(rel, kBoardOriginX, kBoardOriginY)); };
  if (game.ShuffleUsesLeft() > 0) {
    p = at(kPowerup128Rel);
  } else if (game.PathUsesLeft() > 0 && !game.ExtendedPathsActive()) {
    p = at(kPowerup129Rel);
  } else {
    // Returning false means nothing can be done, which ends the callers' play loops.
    return false;
  }
  game.Click(p.x, p.y, clockMs += 500);
  return true;
}

}  // namespace qm::testing
