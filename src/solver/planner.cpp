// The planner's search and the set-at-a-time path rule it runs on.
#include "solver/planner.h"

namespace qm {

namespace {

// Forgotten all at once beyond this many, which bounds the memo to a few megabytes.
constexpr std::size_t kMaxDeadBoards = 1u << 18;
constexpr int kTwoTurns = 2;

// The board's kinds renamed in the order they first occur, hashed (FNV-1a): equal for two
// boards that differ only in how recognition happened to name the kinds.
std::uint64_t KeyOf(const CellGrid& grid) {
  std::array<std::uint8_t, 256> names{};
  std::uint8_t next = 1;
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : grid) {
    std::uint8_t name = 0;
    if (c != kEmptyCell) {
      std::uint8_t& slot = names[static_cast<unsigned char>(c)];
      if (slot == 0) slot = next++;
      name = slot;
    }
    hash = (hash ^ name) * 0x100000001B3ull;
  }
  return hash;
}

int CountTiles(const CellGrid& grid) {
  int tiles = 0;
  for (char c : grid) tiles += c != kEmptyCell ? 1 : 0;
  return tiles;
}

}  // namespace

void Planner::ReachFromEveryTile(const CellGrid& grid, const CellSet& empty, int turnLimit,
                                 ReachTable& reach) {
  for (int cell = 0; cell < kCellCount; ++cell) {
    if (grid[static_cast<std::size_t>(cell)] != kEmptyCell) {
      reach[static_cast<std::size_t>(cell)] = ReachedTiles(empty, cell, turnLimit);
    }
  }
}

int Planner::RemoveWholeKinds(CellGrid& grid, std::vector<Pair>& path, ReachTable& reach) const {
  int removed = 0;
  CellSet empty = EmptyCells(grid);
  for (bool changed = true; changed;) {
    changed = false;
    ReachFromEveryTile(grid, empty, kTwoTurns, reach);
    std::array<int, 256> count{};
    std::array<std::array<int, 4>, 256> at{};
    for (int cell = 0; cell < kCellCount; ++cell) {
      const char c = grid[static_cast<std::size_t>(cell)];
      if (c == kEmptyCell) continue;
      int& n = count[static_cast<unsigned char>(c)];
      if (n < 4) at[static_cast<unsigned char>(c)][static_cast<std::size_t>(n)] = cell;
      ++n;
    }
    // What reach says holds for the board as it was at the start of this round; a pair taken
    // since only empties more cells, so what was joinable still is.
    auto joinable = [&](int a, int b) {
      return reach[static_cast<std::size_t>(a)].test(static_cast<std::size_t>(b));
    };
    auto take = [&](int a, int b) {
      grid[static_cast<std::size_t>(a)] = grid[static_cast<std::size_t>(b)] = kEmptyCell;
      empty.set(static_cast<std::size_t>(a));
      empty.set(static_cast<std::size_t>(b));
      path.emplace_back(a, b);
      removed += 2;
      changed = true;
    };
    for (std::size_t k = 0; k < count.size(); ++k) {
      const std::array<int, 4>& t = at[k];
      if (count[k] == 2) {
        if (joinable(t[0], t[1])) take(t[0], t[1]);
        continue;
      }
      if (count[k] != 4) continue;
      // The three ways of pairing four tiles; one pair may open the way for the other.
      static constexpr int kPairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
      for (const auto& p : kPairings) {
        int a = t[p[0]], b = t[p[1]], c = t[p[2]], d = t[p[3]];
        if (!joinable(a, b)) {
          std::swap(a, c);
          std::swap(b, d);
        }
        if (!joinable(a, b)) continue;
        if (!joinable(c, d)) {
          CellSet after = empty;
          after.set(static_cast<std::size_t>(a));
          after.set(static_cast<std::size_t>(b));
          if (!ReachedTiles(after, c, kTwoTurns).test(static_cast<std::size_t>(d))) continue;
        }
        take(a, b);
        take(c, d);
        break;
      }
    }
  }
  return removed / 2;
}

Planner::Outcome Planner::Search(CellGrid& grid, int tiles, int turnLimit,
                                 std::vector<Pair>& path) {
  const std::size_t mark = path.size();
  CellGrid board = grid;
  ReachTable reach;
  // With the extended path the first pair is special: whole kinds are removed only among the
  // two-turn pairs after it.
  if (turnLimit == kTwoTurns) {
    tiles -= 2 * RemoveWholeKinds(board, path, reach);
  } else {
    ReachFromEveryTile(board, EmptyCells(board), turnLimit, reach);
  }
  if (tiles == 0) return Outcome::kCleared;

  const std::uint64_t key = KeyOf(board);
  if (turnLimit == kTwoTurns && deadBoards_.count(key) != 0) {
    path.resize(mark);
    return Outcome::kDeadEnd;
  }
  if (++nodes_ > budget_) {
    path.resize(mark);
    return Outcome::kOutOfBudget;
  }

  std::array<CellSet, 256> kinds;
  for (int cell = 0; cell < kCellCount; ++cell) {
    kinds[static_cast<unsigned char>(board[static_cast<std::size_t>(cell)])].set(
        static_cast<std::size_t>(cell));
  }
  std::vector<Pair> moves;
  for (int a = 0; a < kCellCount; ++a) {
    const char kind = board[static_cast<std::size_t>(a)];
    if (kind == kEmptyCell) continue;
    const CellSet partners =
        reach[static_cast<std::size_t>(a)] & kinds[static_cast<unsigned char>(kind)];
    partners.ForEach([&](int b) {
      if (b > a) moves.emplace_back(a, b);
    });
  }
  for (const auto& [a, b] : moves) {
    CellGrid next = board;
    next[static_cast<std::size_t>(a)] = next[static_cast<std::size_t>(b)] = kEmptyCell;
    const std::size_t before = path.size();
    path.emplace_back(a, b);
    const Outcome outcome = Search(next, tiles - 2, kTwoTurns, path);
    if (outcome == Outcome::kCleared) return outcome;
    path.resize(before);
    if (outcome == Outcome::kOutOfBudget) {
      path.resize(mark);
      return outcome;
    }
  }
  if (turnLimit == kTwoTurns) deadBoards_.insert(key);
  path.resize(mark);
  return Outcome::kDeadEnd;
}

bool Planner::NextPair(const CellGrid& cells, int firstTurnLimit, int nodeBudget, int& first,
                       int& second) {
  const std::uint64_t key = KeyOf(cells);
  if (!plan_.empty() && key == planBoard_) {
    const auto [a, b] = plan_.front();
    // The key says it is the board the plan leads to; the pair itself is checked as well.
    if (cells[static_cast<std::size_t>(a)] != kEmptyCell &&
        ReachableMatches(cells, a, firstTurnLimit).test(static_cast<std::size_t>(b))) {
      plan_.erase(plan_.begin());
      CellGrid next = cells;
      next[static_cast<std::size_t>(a)] = next[static_cast<std::size_t>(b)] = kEmptyCell;
      planBoard_ = KeyOf(next);
      first = a;
      second = b;
      return true;
    }
  }
  plan_.clear();
  nodes_ = 0;

  // Tiles leave in pairs: a kind with an odd count never clears.
  std::array<int, 256> count{};
  for (char c : cells) {
    if (c != kEmptyCell) ++count[static_cast<unsigned char>(c)];
  }
  for (int n : count) {
    if (n % 2 != 0) return false;
  }
  const int tiles = CountTiles(cells);
  if (tiles == 0) return false;

  if (deadBoards_.size() > kMaxDeadBoards) deadBoards_.clear();
  budget_ = nodeBudget;
  CellGrid board = cells;
  std::vector<Pair> path;
  if (Search(board, tiles, firstTurnLimit, path) != Outcome::kCleared || path.empty()) {
    return false;
  }
  first = path.front().first;
  second = path.front().second;
  plan_.assign(path.begin() + 1, path.end());
  CellGrid next = cells;
  next[static_cast<std::size_t>(first)] = next[static_cast<std::size_t>(second)] = kEmptyCell;
  planBoard_ = KeyOf(next);
  return true;
}

}  // namespace qm
