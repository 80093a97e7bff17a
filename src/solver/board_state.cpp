// Board state helpers: character classes and cell counts.
#include "solver/board_state.h"

#include <cstring>

namespace qm {

BoardState FreshBoardState() {
  return BoardState(kBoardStateLength, kEmptyCell);
}

char PositionAt(const BoardState& state, int p) {
  // The negative check comes first, so the cast to size_t never turns a negative p into a huge
  // index.
  if (p < 0 || static_cast<std::size_t>(p) >= state.size()) return kEmptyCell;
  return state[static_cast<std::size_t>(p)];
}

bool IsSpecialKind(char c) {
  static constexpr char kSpecial[] = "!#$%&()*-/0123456789@^";
  // strchr also matches the string's terminating '\0', so without this check a '\0' character
  // would count as special.
  return c != '\0' && std::strchr(kSpecial, c) != nullptr;
}

bool IsRareKind(char kind, const BoardState& state) {
  int seen = 0;
  for (int p = 0; p < kCellCount; ++p) {
    // Only cells 0..119 are scanned, and the pre-increment counts this match before comparing: two
    // occurrences return true, a third returns false at once.
    if (PositionAt(state, p) == kind && ++seen == 3) return false;
  }
  return true;
}

int CountTiles(const BoardState& state) {
  int count = 0;
  for (int p = 0; p < kCellCount; ++p) {
    if (PositionAt(state, p) != kEmptyCell) ++count;
  }
  return count;
}

}  // namespace qm
