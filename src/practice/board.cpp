// The practice game's board rules and dealing.
#include "practice/board.h"

#include <algorithm>
#include <deque>

namespace qm::practice {

namespace {

constexpr Layout kLayouts[] = {
    {"Full",
     {"###############", "###############", "###############", "###############", "###############",
      "###############", "###############", "###############"}},
    {"Courtyard",
     {"###############", "###############", "####.......####", "####.......####", "####.......####",
      "####.......####", "###############", "###############"}},
    {"Lanterns",
     {"###############", "#.###.###.###.#", "###############", "#.###.###.###.#", "#.###.###.###.#",
      "###############", "#.###.###.###.#", "###############"}},
    {"Diamond",
     {"......###......", "....#######....", "..###########..", "###############", "###############",
      "..###########..", "....#######....", "......###......"}},
    {"Bridges",
     {"#######.#######", "#######.#######", "###############", "...#########...", "...#########...",
      "###############", "#######.#######", "#######.#######"}},
};

constexpr int kDx[4] = {-1, 1, 0, 0};
constexpr int kDy[4] = {0, 0, -1, 1};

// Cells reachable from `from` by paths through cells that `open` allows, with at most
// maxTurns turns; reached[c] is true for every cell (open or not) a path can end in.
template <typename Open>
void Reach(int from, int maxTurns, Open open, std::array<bool, kCells>& reached,
           std::array<std::array<int, 4>, kCells>* turnsOut,
           std::array<std::array<int, 4>, kCells>* parentOut) {
  // 0-1 breadth-first search over (cell, direction): going straight costs nothing, a turn one.
  std::array<std::array<int, 4>, kCells> best;
  for (auto& b : best) b.fill(1 << 20);
  std::array<std::array<int, 4>, kCells> parent;
  for (auto& p : parent) p.fill(-1);
  reached.fill(false);
  std::deque<std::pair<int, int>> queue;  // (cell, direction)
  const int fr = from / kColumns;
  const int fc = from % kColumns;
  for (int d = 0; d < 4; ++d) {
    const int r = fr + kDy[d];
    const int c = fc + kDx[d];
    if (r < 0 || r >= kRows || c < 0 || c >= kColumns) continue;
    const int cell = r * kColumns + c;
    reached[cell] = true;
    if (!open(cell)) continue;
    best[cell][d] = 0;
    parent[cell][d] = from * 4 + d;
    queue.emplace_back(cell, d);
  }
  while (!queue.empty()) {
    const auto [cell, dir] = queue.front();
    queue.pop_front();
    const int turns = best[cell][dir];
    const int r = cell / kColumns;
    const int c = cell % kColumns;
    for (int d = 0; d < 4; ++d) {
      if ((d ^ 1) == dir) continue;  // never reverse
      const int t = turns + (d == dir ? 0 : 1);
      if (t > maxTurns) continue;
      const int nr = r + kDy[d];
      const int nc = c + kDx[d];
      if (nr < 0 || nr >= kRows || nc < 0 || nc >= kColumns) continue;
      const int next = nr * kColumns + nc;
      if (next == from) continue;
      reached[next] = true;
      if (!open(next) || t >= best[next][d]) continue;
      best[next][d] = t;
      parent[next][d] = cell * 4 + dir;
      if (d == dir) {
        queue.emplace_front(next, d);
      } else {
        queue.emplace_back(next, d);
      }
    }
  }
  if (turnsOut) *turnsOut = best;
  if (parentOut) *parentOut = parent;
}

}  // namespace

int LayoutCount() {
  return static_cast<int>(std::size(kLayouts));
}

const Layout& GetLayout(int index) {
  if (index < 0 || index >= LayoutCount()) index = 0;
  return kLayouts[index];
}

int LayoutTileCount(const Layout& layout) {
  int n = 0;
  for (std::string_view row : layout.rows)
    n += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  return n;
}

bool FindPath(const Cells& cells, int from, int to, int maxTurns, std::vector<int>* corners) {
  if (from < 0 || from >= kCells || to < 0 || to >= kCells || from == to) return false;
  std::array<bool, kCells> reached;
  std::array<std::array<int, 4>, kCells> best;
  std::array<std::array<int, 4>, kCells> parent;
  // The target itself is reached by stepping onto it; only empty cells carry the path on.
  Reach(
      from, maxTurns, [&](int cell) { return cells[cell].Empty(); }, reached, &best, &parent);
  if (!reached[to]) return false;
  if (corners == nullptr) return true;
  // Rebuild the path backwards from the last step into `to`, choosing the arrival with the
  // fewest turns; the search stored states only for open cells, so look at `to`'s neighbours.
  int bestState = -1;
  int bestDir = -1;
  int bestTurns = 1 << 20;
  const int tr = to / kColumns;
  const int tc = to % kColumns;
  for (int d = 0; d < 4 && bestTurns > 0; ++d) {
    const int pr = tr - kDy[d];  // the step into `to` goes in direction d from here
    const int pc = tc - kDx[d];
    if (pr < 0 || pr >= kRows || pc < 0 || pc >= kColumns) continue;
    const int prev = pr * kColumns + pc;
    if (prev == from) {
      bestState = from * 4 + d;
      bestDir = d;
      bestTurns = 0;
      break;
    }
    for (int pd = 0; pd < 4; ++pd) {
      if ((pd ^ 1) == d || best[prev][pd] >= (1 << 20)) continue;
      const int t = best[prev][pd] + (pd == d ? 0 : 1);
      if (t <= maxTurns && t < bestTurns) {
        bestTurns = t;
        bestState = prev * 4 + pd;
        bestDir = d;
      }
    }
  }
  if (bestState < 0) return false;
  corners->clear();
  corners->push_back(to);
  int outDir = bestDir;
  int state = bestState;
  for (int guard = 0; guard <= kCells * 4; ++guard) {
    const int cell = state / 4;
    const int inDir = state % 4;
    if (cell == from) break;
    if (inDir != outDir) corners->push_back(cell);
    outDir = inDir;
    state = parent[cell][inDir];
  }
  corners->push_back(from);
  std::reverse(corners->begin(), corners->end());
  return true;
}

bool CanJoin(const Cells& cells, int a, int b, int maxTurns) {
  if (a == b || !cells[a].SameKind(cells[b])) return false;
  return FindPath(cells, a, b, maxTurns, nullptr);
}

bool HasMove(const Cells& cells, int maxTurns) {
  for (int a = 0; a < kCells; ++a) {
    if (cells[a].Empty()) continue;
    std::array<bool, kCells> reached;
    Reach(
        a, maxTurns, [&](int cell) { return cells[cell].Empty(); }, reached, nullptr, nullptr);
    for (int b = a + 1; b < kCells; ++b)
      if (reached[b] && cells[a].SameKind(cells[b])) return true;
  }
  return false;
}

int CountTiles(const Cells& cells) {
  int n = 0;
  for (const Tile& t : cells) n += t.Empty() ? 0 : 1;
  return n;
}

void KindsForTileCount(int tiles, int& specialPairs, int& ordinaryKinds) {
  // Up to four special pairs, and whatever keeps the ordinary tiles a multiple of four.
  specialPairs = (tiles % 4 == 0) ? (tiles >= 100 ? 4 : 2) : (tiles >= 100 ? 3 : 1);
  if (tiles < 2 * specialPairs) specialPairs = tiles / 2;
  ordinaryKinds = (tiles - 2 * specialPairs) / 4;
}

namespace {

int Uniform(std::mt19937& rng, int n) {
  // Modulo of a 32-bit draw: the same sequence on every platform (the standard distributions
  // are not portable across libraries).
  return static_cast<int>(rng() % static_cast<std::uint32_t>(n));
}

template <typename T>
void ShuffleVector(std::vector<T>& v, std::mt19937& rng) {
  for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[Uniform(rng, i + 1)]);
}

// Places the pairs on the cells of `slots` backwards from the board's end: each pair goes on
// two free slots that a path through free cells joins, so removing the pairs in the opposite
// order of placing clears the board. Slots are filled from the far side of a random focus
// cell so that the free cells stay one compact area. False when it ran into a dead end.
bool PlacePairs(const std::vector<int>& slots, const std::vector<std::pair<Tile, Tile>>& pairs,
                std::mt19937& rng, Cells& out, std::vector<std::pair<int, int>>& placed) {
  placed.clear();
  Cells cells;  // all empty
  const int focus = slots[Uniform(rng, static_cast<int>(slots.size()))];
  const int fr = focus / kColumns;
  const int fc = focus % kColumns;
  std::vector<int> weight(kCells, 0);
  for (int s : slots) {
    const int dr = s / kColumns - fr;
    const int dc = s % kColumns - fc;
    weight[s] = dr * dr * 4 + dc * dc + Uniform(rng, 3);
  }
  for (const auto& pair : pairs) {
    // Free slots, farthest from the focus first.
    std::vector<int> free;
    for (int s : slots)
      if (cells[s].Empty()) free.push_back(s);
    std::stable_sort(free.begin(), free.end(), [&](int a, int b) { return weight[a] > weight[b]; });
    const std::size_t tries = std::min<std::size_t>(free.size(), 8);
    const std::size_t first = free.size() > 1 ? static_cast<std::size_t>(Uniform(rng, 2)) : 0;
    bool done = false;
    for (std::size_t i = 0; i < tries && !done; ++i) {
      const int a = free[(first + i) % tries];
      std::array<bool, kCells> reached;
      Reach(
          a, 2, [&](int cell) { return cells[cell].Empty(); }, reached, nullptr, nullptr);
      std::vector<int> partners;  // in falling weight, like `free`
      for (int b : free)
        if (b != a && reached[b]) partners.push_back(b);
      if (partners.empty()) continue;
      const int pick = Uniform(rng, static_cast<int>(std::min<std::size_t>(partners.size(), 3)));
      const int b = partners[pick];
      cells[a] = pair.first;
      cells[b] = pair.second;
      placed.emplace_back(a, b);
      done = true;
    }
    if (!done) return false;
  }
  out = cells;
  return true;
}

// The tiles on the slots in random order, without the solvability guarantee.
Cells PlaceAnyhow(const std::vector<int>& slots, const std::vector<std::pair<Tile, Tile>>& pairs,
                  std::mt19937& rng) {
  std::vector<Tile> tiles;
  for (const auto& p : pairs) {
    tiles.push_back(p.first);
    tiles.push_back(p.second);
  }
  ShuffleVector(tiles, rng);
  Cells cells;
  for (std::size_t i = 0; i < slots.size() && i < tiles.size(); ++i) cells[slots[i]] = tiles[i];
  return cells;
}

Cells PlaceSolvable(const std::vector<int>& slots, std::vector<std::pair<Tile, Tile>> pairs,
                    std::mt19937& rng, std::vector<std::pair<int, int>>* clearOrder) {
  std::vector<std::pair<int, int>> placed;
  for (int attempt = 0; attempt < 200; ++attempt) {
    ShuffleVector(pairs, rng);
    Cells cells;
    if (PlacePairs(slots, pairs, rng, cells, placed)) {
      // The last pair placed is the first that can go.
      if (clearOrder) clearOrder->assign(placed.rbegin(), placed.rend());
      return cells;
    }
  }
  if (clearOrder) clearOrder->clear();
  return PlaceAnyhow(slots, pairs, rng);
}

// The cells of the layout that hold a tile, and the pairs dealt on them: ordinary designs
// four times each and special designs as one pair each.
void LayoutTiles(const Layout& layout, std::mt19937& rng, std::vector<int>& slots,
                 std::vector<std::pair<Tile, Tile>>& pairs) {
  slots.clear();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (layout.rows[r][c] == '#') slots.push_back(r * kColumns + c);
  int specialPairs = 0;
  int ordinaryKinds = 0;
  KindsForTileCount(static_cast<int>(slots.size()), specialPairs, ordinaryKinds);
  std::vector<int> ordinary(kOrdinaryDesigns);
  for (int i = 0; i < kOrdinaryDesigns; ++i) ordinary[i] = i;
  ShuffleVector(ordinary, rng);
  std::vector<int> special(kSpecialDesigns);
  for (int i = 0; i < kSpecialDesigns; ++i) special[i] = i;
  ShuffleVector(special, rng);
  pairs.clear();
  for (int k = 0; k < ordinaryKinds && k < kOrdinaryDesigns; ++k) {
    const Tile t{static_cast<std::int8_t>(ordinary[k]), false, 0};
    pairs.emplace_back(t, t);
    pairs.emplace_back(t, t);
  }
  for (int k = 0; k < specialPairs && k < kSpecialDesigns; ++k) {
    const std::int8_t kind = static_cast<std::int8_t>(special[k]);
    pairs.emplace_back(Tile{kind, true, 0}, Tile{kind, true, 1});
  }
}

// The cells that hold a tile, and their tiles paired up by kind.
void RemainingTiles(const Cells& cells, std::vector<int>& slots,
                    std::vector<std::pair<Tile, Tile>>& pairs) {
  slots.clear();
  std::vector<Tile> tiles;
  for (int i = 0; i < kCells; ++i) {
    if (cells[i].Empty()) continue;
    slots.push_back(i);
    tiles.push_back(cells[i]);
  }
  // Tiles leave the board in pairs, so counts are even.
  pairs.clear();
  std::vector<bool> used(tiles.size(), false);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (used[i]) continue;
    for (std::size_t j = i + 1; j < tiles.size(); ++j) {
      if (!used[j] && tiles[i].SameKind(tiles[j])) {
        used[i] = used[j] = true;
        pairs.emplace_back(tiles[i], tiles[j]);
        break;
      }
    }
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (!used[i]) pairs.emplace_back(tiles[i], Tile{});  // cannot happen with paired removal
  }
}

}  // namespace

Cells Deal(const Layout& layout, std::mt19937& rng, std::vector<std::pair<int, int>>* clearOrder) {
  std::vector<int> slots;
  std::vector<std::pair<Tile, Tile>> pairs;
  LayoutTiles(layout, rng, slots, pairs);
  return PlaceSolvable(slots, std::move(pairs), rng, clearOrder);
}

Cells DealAtRandom(const Layout& layout, std::mt19937& rng) {
  std::vector<int> slots;
  std::vector<std::pair<Tile, Tile>> pairs;
  LayoutTiles(layout, rng, slots, pairs);
  return PlaceAnyhow(slots, pairs, rng);
}

Cells Shuffle(const Cells& cells, std::mt19937& rng) {
  std::vector<int> slots;
  std::vector<std::pair<Tile, Tile>> pairs;
  RemainingTiles(cells, slots, pairs);
  return PlaceSolvable(slots, std::move(pairs), rng, nullptr);
}

Cells ShuffleAtRandom(const Cells& cells, std::mt19937& rng) {
  std::vector<int> slots;
  std::vector<std::pair<Tile, Tile>> pairs;
  RemainingTiles(cells, slots, pairs);
  return PlaceAnyhow(slots, pairs, rng);
}

}  // namespace qm::practice
