// The board state perfect recognition returns for the practice game's current screen.
#include "practice/truth.h"

#include <map>

namespace qm::practice {

std::string NameCells(const Cells& cells) {
  std::string out(kCells, '.');
  std::map<std::pair<int, bool>, char> names;
  char nextOrdinary = 'A';
  char nextSpecial = '0';
  for (int i = 0; i < kCells; ++i) {
    const Tile& t = cells[i];
    if (t.Empty()) continue;
    const auto key = std::make_pair(static_cast<int>(t.kind), t.special);
    auto it = names.find(key);
    if (it == names.end()) {
      char& next = t.special ? nextSpecial : nextOrdinary;
      it = names.emplace(key, next).first;
      ++next;
    }
    out[i] = it->second;
  }
  return out;
}

ScreenTruth ComputeTruth(const PracticeGame& game, bool fasterRanks) {
  ScreenTruth t;
  t.state.assign(kStateLength, '.');
  t.screenKind = 3;
  t.origin = {kBoardOriginX, kBoardOriginY};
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
  if (fasterRanks) mark(145);
  return t;
}

}  // namespace qm::practice
