// The practice game's board: 8 x 15 cells, tile kinds, layouts, the path rule that joins two
// tiles, dealing a solvable board and shuffling the remaining tiles.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "practice/geometry.h"

namespace qm::practice {

// Ordinary kinds come four of a kind; special (zembra) kinds come in pairs whose two pictures
// are half turns of each other (turned = 0 or 1).
constexpr int kOrdinaryDesigns = 28;
constexpr int kSpecialDesigns = 6;

struct Tile {
  std::int8_t kind = -1;  // design index; -1 for an empty cell
  bool special = false;
  std::uint8_t turned = 0;

  bool Empty() const { return kind < 0; }
  bool SameKind(const Tile& o) const { return !Empty() && kind == o.kind && special == o.special; }
  friend bool operator==(const Tile&, const Tile&) = default;
};

using Cells = std::array<Tile, kCells>;

// Board layouts: which cells hold a tile at the start of a game.
struct Layout {
  const char* name;
  std::array<std::string_view, kRows> rows;  // '#' holds a tile
};
int LayoutCount();
const Layout& GetLayout(int index);
int LayoutTileCount(const Layout& layout);

// The path rule: a path leaves one tile, runs through empty cells only, never leaves the grid
// and turns at most maxTurns times before it reaches the other tile. Fills corners (cells where
// the path starts, turns and ends) when given.
bool FindPath(const Cells& cells, int from, int to, int maxTurns, std::vector<int>* corners);
bool CanJoin(const Cells& cells, int a, int b, int maxTurns);
// True when some pair of equal kinds can be joined.
bool HasMove(const Cells& cells, int maxTurns);
int CountTiles(const Cells& cells);

// Deals a game on layout: ordinary designs four times each and special designs as one pair
// each (KindsForTileCount). Built backwards from the empty board so that it can be cleared
// with two turns; clearOrder receives the pairs in an order that clears it (left empty in the
// unlikely case that no such deal was found and the tiles were placed at random).
Cells Deal(const Layout& layout, std::mt19937& rng,
           std::vector<std::pair<int, int>>* clearOrder = nullptr);
// Deals the same tiles as Deal on random cells of the layout: the board may or may not be
// clearable.
Cells DealAtRandom(const Layout& layout, std::mt19937& rng);
// Re-deals the remaining tiles on the cells they occupy, solvable again when possible.
Cells Shuffle(const Cells& cells, std::mt19937& rng);
// Re-deals the remaining tiles on the cells they occupy at random, clearable or not.
Cells ShuffleAtRandom(const Cells& cells, std::mt19937& rng);
// Number of special pairs and ordinary kinds dealt for a layout of n tiles.
void KindsForTileCount(int tiles, int& specialPairs, int& ordinaryKinds);

}  // namespace qm::practice
