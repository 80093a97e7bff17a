// The board state perfect recognition returns for the practice game's current screen.
#include "practice/truth.h"

#include <map>

namespace qm::practice {

std::string NameCells(const Cells& cells) {
  // Cells start as '.', which is what empty cells keep.
  std::string out(kCells, '.');
  // Names go by first appearance in cell order and are keyed on kind together with special, so
  // ordinary and special tiles of one kind number get separate names; kinds 4, 1, 4 read as "ABA".
  std::map<std::pair<int, bool>, char> names;
  char nextOrdinary = 'A';
  char nextSpecial = '0';
  for (int i = 0; i < kCells; ++i) {
    const Tile& t = cells[i];
    if (t.Empty()) continue;
    const auto key = std::make_pair(static_cast<int>(t.kind), t.special);
    auto it = names.find(key);
    if (it == names.end()) {
      // Ordinary tiles draw names upward from 'A' and special tiles upward from '0', each counter
      // advancing only when a new key is met.
      char& next = t.special ? nextSpecial : nextOrdinary;
      it = names.emplace(key, next).first;
      ++next;
    }
    out[i] = it->second;
  }
  return out;
}

ScreenTruth ComputeTruth(const PracticeGame& game, bool fasterRanks, bool stuck) {
  ScreenTruth t;
  // The state starts all '.', with screenKind 3 and the board origin; the lobby and pause cases
  // below override those two values.
  t.state.assign(kStateLength, '.');
  t.screenKind = 3;
  t.origin = {kBoardOriginX, kBoardOriginY};
  // mark writes 'X' at a fixed position of the state; the board screen later fills positions 0 to
  // kCells - 1 with cell names.
  auto mark = [&](int position) { t.state[position] = 'X'; };
  switch (game.GetScreen()) {
    case Screen::kLobby:
      t.screen = "lobby";
      t.screenKind = 1;
      t.origin = {kLobbyOriginX, kLobbyOriginY};
      switch (game.LobbyVariant()) {
        case 0:
          mark(133);
          break;
        case 1:
          mark(134);
          break;
        case 2:
          mark(135);
          break;
        case 3:
          mark(137);
          break;
        case 4:
          mark(141);
          break;
        default:
          break;
      }
      // Position 121 is marked on every lobby, whatever the variant, and on the end screen too; a
      // variant outside 0..4 marks only 121.
      mark(121);  // the green play-again bar shows on every lobby
      return t;
    case Screen::kPause:
      t.screen = "pause";
      t.screenKind = 8;
      t.origin = {kHomeIconX, kHomeIconY};
      mark(game.PauseVariant() == 0 ? 131 : 132);
      return t;
    case Screen::kEnd:
      t.screen = "end";
      mark(121);
      if (game.Won()) mark(147);
      return t;
    case Screen::kBoard:
      break;
  }
  // Each dialog case returns before the cells are named, so a dialog's state holds no tile
  // letters.
  switch (game.GetDialog()) {
    case Dialog::kOk:
      t.screen = "dialog-120";
      mark(120);
      return t;
    case Dialog::kTwoButton:
      t.screen = "dialog-123";
      mark(123);
      mark(124);
      return t;
    case Dialog::kCollect:
      t.screen = "dialog-126";
      mark(126);
      return t;
    case Dialog::kCancel:
      t.screen = "dialog-127";
      mark(127);
      return t;
    case Dialog::kStriped:
      t.screen = "dialog-139";
      mark(139);
      return t;
    case Dialog::kNone:
      break;
  }
  t.screen = "board";
  const std::string cells = NameCells(game.GetCells());
  t.state.replace(0, kCells, cells);
  if (game.ExtendedPathsActive()) mark(125);
  if (game.ShuffleUsesLeft() > 0) mark(128);
  if (game.PathUsesLeft() > 0) mark(129);
  // Position 145 is marked only when the caller passes fasterRanks or stuck.
  if (fasterRanks || stuck) mark(145);
  return t;
}

bool ElementRect(const PracticeGame& game, int position, Rect& out) {
  // The truth is computed with stuck set, so position 145 counts as shown on any board screen
  // without a dialog and its rect can be returned.
  const ScreenTruth truth = ComputeTruth(game, false, true);
  // Cell positions, positions outside the state, and positions not marked on the current screen
  // all return false and leave out unchanged.
  if (position < kCells || position >= kStateLength || truth.state[position] != 'X') return false;
  switch (position) {
    case 120:
      out = OkButtonRect(game.DialogVariant());
      return true;
    case 121:
      // The play-again rect depends on the screen: the lobby bar in the lobby, otherwise the end
      // screen's label or bar button, chosen by GetEndForm.
      out = game.GetScreen() == Screen::kLobby     ? AtLobby(kLobby136Rel)
            : game.GetEndForm() == EndForm::kLabel ? AtBoard(kPlayAgainLabelButtonRel)
                                                   : AtBoard(kPlayAgainBarButtonRel);
      return true;
    case 123:
      out = AtBoard(kButton123Rel);
      return true;
    case 124:
      out = AtBoard(kButton124Rel);
      return true;
    case 125:
      out = AtBoard(kIndicatorRel);
      return true;
    case 126:
      out = AtBoard(kButton126Rel);
      return true;
    case 127:
      out = AtBoard(kWoodenButtonRel);
      return true;
    case 128:
      out = AtBoard(kPowerup128Rel);
      return true;
    case 129:
      out = AtBoard(kPowerup129Rel);
      return true;
    case 131:
    case 132:
      out = PauseButtonRect(game.PauseVariant());
      return true;
    case 133:
    case 134:
    case 135:
    case 137:
    case 141:
      // Only one of these five positions is marked at a time, so each of them maps to the current
      // variant's button rect.
      out = LobbyButtonRect(game.LobbyVariant());
      return true;
    case 139:
      out = AtBoard(kStripedButtonRel);
      return true;
    case 145:
      out = AtBoard(kNewGameRel);
      return true;
    case 147:
      out = AtBoard(kWinPlaqueRel);
      return true;
    // Each position ComputeTruth can mark has a case above, so this is reached only for an
    // unmarked position.
    default:
      return false;
  }
}

}  // namespace qm::practice
