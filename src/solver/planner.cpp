// The planner's search and the set-at-a-time path rule it runs on.
#include "solver/planner.h"

namespace qm {

namespace {

// Forgotten all at once beyond this many, which bounds the memo to a few megabytes.
constexpr std::size_t kMaxDeadBoards = 1u << 18;
constexpr int kTwoTurns = 2;

struct ColumnMasks {
  CellSet notFirst;  // every cell but those of column 0
  CellSet notLast;   // every cell but those of column 14
};

const ColumnMasks& Columns() {
  static const ColumnMasks masks = [] {
    ColumnMasks m;
    for (int cell = 0; cell < kCellCount; ++cell) {
      if (cell % kBoardColumns != 0) m.notFirst.set(static_cast<std::size_t>(cell));
      if (cell % kBoardColumns != kBoardColumns - 1) m.notLast.set(static_cast<std::size_t>(cell));
    }
    return m;
  }();
  return masks;
}

// One step of every cell of a set; steps that leave the grid are dropped.
CellSet StepLeft(const CellSet& s) {
  return (s >> 1) & Columns().notLast;
}
CellSet StepRight(const CellSet& s) {
  return (s << 1) & Columns().notFirst;
}
CellSet StepUp(const CellSet& s) {
  return s >> kBoardColumns;
}
CellSet StepDown(const CellSet& s) {
  return s << kBoardColumns;
}

// The empty cells a straight run from any cell of sources passes through, one or more steps.
template <typename Step>
CellSet Run(const CellSet& sources, const CellSet& empty, Step step) {
  CellSet reached;
  CellSet front = step(sources) & empty;
  while (front.any()) {
    reached |= front;
    front = step(front) & empty;
  }
  return reached;
}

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

bool Joinable(const CellGrid& grid, int a, int b, int turnLimit) {
  return ReachableMatches(grid, a, turnLimit).test(static_cast<std::size_t>(b));
}

// True when the pairs (a, b) and (c, d) can both go now, one after the other.
bool BothJoinable(CellGrid& grid, int a, int b, int c, int d) {
  for (int round = 0; round < 2; ++round) {
    if (Joinable(grid, a, b, kTwoTurns)) {
      const char kind = grid[a];
      grid[a] = grid[b] = kEmptyCell;
      const bool second = Joinable(grid, c, d, kTwoTurns);
      grid[a] = grid[b] = kind;
      if (second) return true;
    }
    std::swap(a, c);
    std::swap(b, d);
  }
  return false;
}

int CountTiles(const CellGrid& grid) {
  int tiles = 0;
  for (char c : grid) tiles += c != kEmptyCell ? 1 : 0;
  return tiles;
}

}  // namespace

CellSet ReachableMatches(const CellGrid& grid, int origin, int turnLimit) {
  CellSet empty;
  CellSet kind;
  const char originKind = grid[static_cast<std::size_t>(origin)];
  for (int cell = 0; cell < kCellCount; ++cell) {
    const char c = grid[static_cast<std::size_t>(cell)];
    if (c == kEmptyCell) empty.set(static_cast<std::size_t>(cell));
    if (c == originKind && cell != origin) kind.set(static_cast<std::size_t>(cell));
  }
  // Segment by segment: the cells reached along one axis are where the next segment, along
  // the other axis, starts with one more turn. A segment ends at the first tile it meets.
  CellSet across;  // sources of the next horizontal segment
  CellSet along;   // sources of the next vertical segment
  across.set(static_cast<std::size_t>(origin));
  along.set(static_cast<std::size_t>(origin));
  CellSet hits;
  for (int turns = 0; turns <= turnLimit; ++turns) {
    const CellSet left = Run(across, empty, StepLeft);
    const CellSet right = Run(across, empty, StepRight);
    const CellSet up = Run(along, empty, StepUp);
    const CellSet down = Run(along, empty, StepDown);
    hits |= StepLeft(across | left) | StepRight(across | right) | StepUp(along | up) |
            StepDown(along | down);
    across = up | down;
    along = left | right;
  }
  return hits & kind;
}

int Planner::RemoveWholeKinds(CellGrid& grid, std::vector<Pair>& path) const {
  int removed = 0;
  for (bool changed = true; changed;) {
    changed = false;
    std::array<int, 256> count{};
    std::array<std::array<int, 4>, 256> at{};
    for (int cell = 0; cell < kCellCount; ++cell) {
      const char c = grid[static_cast<std::size_t>(cell)];
      if (c == kEmptyCell) continue;
      int& n = count[static_cast<unsigned char>(c)];
      if (n < 4) at[static_cast<unsigned char>(c)][static_cast<std::size_t>(n)] = cell;
      ++n;
    }
    for (int k = 0; k < 256; ++k) {
      const std::array<int, 4>& t = at[static_cast<std::size_t>(k)];
      auto take = [&](int a, int b) {
        grid[static_cast<std::size_t>(a)] = grid[static_cast<std::size_t>(b)] = kEmptyCell;
        path.emplace_back(a, b);
        removed += 2;
        changed = true;
      };
      if (count[static_cast<std::size_t>(k)] == 2) {
        if (Joinable(grid, t[0], t[1], kTwoTurns)) take(t[0], t[1]);
      } else if (count[static_cast<std::size_t>(k)] == 4) {
        // The three ways of pairing four tiles.
        static constexpr int kPairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
        for (const auto& p : kPairings) {
          const int a = t[p[0]], b = t[p[1]], c = t[p[2]], d = t[p[3]];
          if (!BothJoinable(grid, a, b, c, d)) continue;
          // In the order that works: the first pair may be the one that opens the second.
          if (Joinable(grid, a, b, kTwoTurns)) {
            take(a, b);
            take(c, d);
          } else {
            take(c, d);
            take(a, b);
          }
          break;
        }
      }
    }
  }
  return removed / 2;
}

Planner::Outcome Planner::Search(CellGrid& grid, int tiles, int turnLimit,
                                 std::vector<Pair>& path) {
  const std::size_t mark = path.size();
  CellGrid board = grid;
  // With the extended path the first pair is special: whole kinds are removed only among the
  // two-turn pairs after it.
  if (turnLimit == kTwoTurns) tiles -= 2 * RemoveWholeKinds(board, path);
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

  std::vector<Pair> moves;
  for (int a = 0; a < kCellCount; ++a) {
    if (board[static_cast<std::size_t>(a)] == kEmptyCell) continue;
    const CellSet reached = ReachableMatches(board, a, turnLimit);
    for (int b = a + 1; b < kCellCount; ++b) {
      if (reached.test(static_cast<std::size_t>(b))) moves.emplace_back(a, b);
    }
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
    if (cells[static_cast<std::size_t>(a)] != kEmptyCell && Joinable(cells, a, b, firstTurnLimit)) {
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
