// The search by pairings and the forced part of a board.
#include "solver/pairing_search.h"

namespace qm {

namespace {

constexpr int kTwoTurns = 2;
// The clock is read once per this many boards: cheap, and often enough for a deadline.
constexpr std::int64_t kClockEvery = 32;

int CountTiles(const CellGrid& grid) {
  int tiles = 0;
  for (char c : grid) tiles += c != kEmptyCell ? 1 : 0;
  return tiles;
}

// The cells of every kind, by character.
using KindCells = std::array<CellSet, 256>;

KindCells CellsByKind(const CellGrid& grid) {
  KindCells kinds;
  for (int cell = 0; cell < kCellCount; ++cell) {
    const char c = grid[static_cast<std::size_t>(cell)];
    if (c != kEmptyCell) kinds[static_cast<unsigned char>(c)].set(static_cast<std::size_t>(cell));
  }
  return kinds;
}

int CountOf(const CellSet& set) {
  int n = 0;
  set.ForEach([&](int) { ++n; });
  return n;
}

// A character no cell of grid holds, to name a kind split off another.
char FreeKind(const CellGrid& grid) {
  std::array<bool, 256> used{};
  for (char c : grid) used[static_cast<unsigned char>(c)] = true;
  for (int c = 0x80; c < 0x180; ++c) {
    const int byte = c & 0xFF;
    if (!used[static_cast<std::size_t>(byte)] && byte != static_cast<unsigned char>(kEmptyCell) &&
        byte != 0) {
      return static_cast<char>(byte);
    }
  }
  return kEmptyCell;  // unreachable: a board holds at most 60 kinds
}

}  // namespace

CellGrid CanonicalNames(const CellGrid& grid) {
  std::array<char, 256> names{};
  char next = 'A';
  CellGrid renamed = grid;
  for (char& c : renamed) {
    if (c == kEmptyCell) continue;
    char& slot = names[static_cast<unsigned char>(c)];
    if (slot == 0) slot = next++;
    c = slot;
  }
  return renamed;
}

const CellSet& LazyReach::Of(int cell, const CellSet& empty) {
  CellSet& reach = table_[static_cast<std::size_t>(cell)];
  if (!valid_.test(static_cast<std::size_t>(cell))) {
    reach = ReachedTiles(empty, cell, kTwoTurns);
    valid_.set(static_cast<std::size_t>(cell));
  }
  return reach;
}

void LazyReach::Removed(int a, int b) {
  // A path that now runs through a or b entered it before, when it held a tile: so the tiles
  // whose reach changes are those that reached a or b.
  CellSet changed;
  changed.set(static_cast<std::size_t>(a));
  changed.set(static_cast<std::size_t>(b));
  valid_.ForEach([&](int cell) {
    const CellSet& reach = table_[static_cast<std::size_t>(cell)];
    if (reach.test(static_cast<std::size_t>(a)) || reach.test(static_cast<std::size_t>(b))) {
      changed.set(static_cast<std::size_t>(cell));
    }
  });
  valid_ &= ~changed;
}

int RemoveForcedPairs(CellGrid& grid, std::vector<CellPair>& path) {
  LazyReach reach;
  return RemoveForcedPairs(grid, path, reach);
}

int RemoveForcedPairs(CellGrid& grid, std::vector<CellPair>& path, LazyReach& reach) {
  int removed = 0;
  CellSet empty = EmptyCells(grid);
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
    auto joinable = [&](int a, int b) {
      return reach.Of(a, empty).test(static_cast<std::size_t>(b));
    };
    auto take = [&](int a, int b) {
      reach.Removed(a, b);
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
  return removed;
}

PairingSearch::Key PairingSearch::KeyOf(const CellGrid& grid) {
  std::array<std::uint8_t, 256> names{};
  std::uint8_t next = 1;
  Key key{0xCBF29CE484222325ull, 0x6A09E667F3BCC909ull};
  for (char c : grid) {
    std::uint8_t name = 0;
    if (c != kEmptyCell) {
      std::uint8_t& slot = names[static_cast<unsigned char>(c)];
      if (slot == 0) slot = next++;
      name = slot;
    }
    key.low = (key.low ^ name) * 0x100000001B3ull;  // FNV-1a
    key.high = (key.high ^ name) * 0x9E3779B97F4A7C15ull;
    key.high ^= key.high >> 29;
  }
  return key;
}

bool PairingSearch::OutOfLimits() {
  if (limits_.nodeBudget >= 0 && nodes_ >= limits_.nodeBudget) return true;
  return limits_.deadline && nodes_ % kClockEvery == 1 &&
         std::chrono::steady_clock::now() >= *limits_.deadline;
}

void PairingSearch::RememberDead(const Key& key) {
  if (deadBoards_.size() >= memoLimit_) deadBoards_.clear();
  deadBoards_.insert(key);
}

ClearOutcome PairingSearch::Search(CellGrid board, int tiles, std::vector<CellPair>& path) {
  LazyReach reach;
  return Search(board, tiles, path, reach);
}

ClearOutcome PairingSearch::Search(CellGrid board, int tiles, std::vector<CellPair>& path,
                                   LazyReach& reach) {
  // Every board counts, also one the memo answers: its forced part is most of the work. The
  // first board is always looked at, so that a board without a choice needs no budget.
  if (nodes_ > 0 && OutOfLimits()) return ClearOutcome::kOutOfBudget;
  ++nodes_;
  const std::size_t mark = path.size();
  const std::size_t excludedMark = excluded_.size();
  tiles -= RemoveForcedPairs(board, path, reach);
  const CellSet empty = EmptyCells(board);
  if (tiles == 0) return ClearOutcome::kCleared;
  const std::size_t forcedEnd = path.size();

  const Key key = KeyOf(board);
  if (deadBoards_.count(key) != 0) {
    path.resize(mark);
    return ClearOutcome::kDeadEnd;
  }

  // The moves worth trying: for a kind of four, one pair per pairing that a path joins now
  // (if one pair of a pairing leads nowhere, the other leads to the same place); for a kind
  // of more, every pair. A pairing with one pairing left untried is that pairing.
  std::array<int, 256> count{};
  std::array<std::array<int, 4>, 256> at;
  for (int cell = 0; cell < kCellCount; ++cell) {
    const char c = board[static_cast<std::size_t>(cell)];
    if (c == kEmptyCell) continue;
    int& n = count[static_cast<unsigned char>(c)];
    if (n < 4) at[static_cast<unsigned char>(c)][static_cast<std::size_t>(n)] = cell;
    ++n;
  }
  struct Move {
    CellPair pair;
    CellPair other;  // the rest of the kind's pairing, for a kind of four; (-1, -1) otherwise
  };
  std::vector<Move> moves;
  bool split = false;
  bool dead = false;
  std::array<bool, 256> seen{};
  for (int cell = 0; cell < kCellCount && !split && !dead; ++cell) {
    const unsigned char c = static_cast<unsigned char>(board[static_cast<std::size_t>(cell)]);
    if (c == static_cast<unsigned char>(kEmptyCell) || seen[c]) continue;
    seen[c] = true;
    if (count[c] < 4) continue;
    if (count[c] == 4) {
      const std::array<int, 4>& t = at[c];
      static constexpr std::size_t kPairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
      int open = 0;
      const std::size_t* last = nullptr;
      for (const auto& p : kPairings) {
        const CellPair first{t[p[0]], t[p[1]]};
        const CellPair second{t[p[2]], t[p[3]]};
        if (Excluded(first)) continue;
        ++open;
        last = p;
        if (reach.Of(first.first, empty).test(static_cast<std::size_t>(first.second))) {
          moves.push_back({first, second});
        } else if (reach.Of(second.first, empty).test(static_cast<std::size_t>(second.second))) {
          moves.push_back({second, first});
        }
      }
      if (open == 0) {
        // No pairing of this kind can be in a clearing: the board is dead.
        dead = true;
      } else if (open == 1) {
        // Name the pairing's two pairs apart; each then goes as soon as a path joins it.
        const char apart = FreeKind(board);
        board[static_cast<std::size_t>(t[last[2]])] = apart;
        board[static_cast<std::size_t>(t[last[3]])] = apart;
        split = true;
      }
      continue;
    }
    // A kind of more than four: every pair a path joins.
    std::vector<int> t;
    for (int other = cell; other < kCellCount; ++other) {
      if (static_cast<unsigned char>(board[static_cast<std::size_t>(other)]) == c) {
        t.push_back(other);
      }
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
      const CellSet joined = reach.Of(t[i], empty);
      for (std::size_t j = i + 1; j < t.size(); ++j) {
        const CellPair pair{t[i], t[j]};
        if (joined.test(static_cast<std::size_t>(t[j])) && !Excluded(pair)) {
          moves.push_back({pair, {-1, -1}});
        }
      }
    }
  }
  if (dead) moves.clear();

  ClearOutcome outcome = ClearOutcome::kDeadEnd;
  if (split && !dead) {
    // The same board with a kind named apart: the forced part may go on from here.
    outcome = Search(board, tiles, path, reach);
    if (outcome == ClearOutcome::kCleared) return outcome;
  } else {
    for (const Move& move : moves) {
      CellGrid next = board;
      next[static_cast<std::size_t>(move.pair.first)] = kEmptyCell;
      next[static_cast<std::size_t>(move.pair.second)] = kEmptyCell;
      path.emplace_back(move.pair);
      LazyReach childReach = reach;
      childReach.Removed(move.pair.first, move.pair.second);
      const ClearOutcome result = Search(next, tiles - 2, path, childReach);
      if (result == ClearOutcome::kCleared) {
        ForgetExclusionsAfter(excludedMark);
        return result;
      }
      path.resize(forcedEnd);
      if (result == ClearOutcome::kOutOfBudget) {
        outcome = result;
        break;
      }
      // No clearing of this board, nor of any board below it, pairs the kind this way: if
      // one did, the pair could be played first, and that was just shown to lead nowhere.
      Exclude(move.pair);
      if (move.other.first >= 0) Exclude(move.other);
    }
  }
  ForgetExclusionsAfter(excludedMark);
  path.resize(mark);
  if (outcome == ClearOutcome::kDeadEnd) RememberDead(key);
  return outcome;
}

bool PairingSearch::Excluded(const CellPair& pair) const {
  return excludedWith_[static_cast<std::size_t>(pair.first)].test(
      static_cast<std::size_t>(pair.second));
}

void PairingSearch::Exclude(const CellPair& pair) {
  if (Excluded(pair)) return;
  excludedWith_[static_cast<std::size_t>(pair.first)].set(static_cast<std::size_t>(pair.second));
  excludedWith_[static_cast<std::size_t>(pair.second)].set(static_cast<std::size_t>(pair.first));
  excluded_.push_back(pair);
}

void PairingSearch::ForgetExclusionsAfter(std::size_t mark) {
  for (std::size_t i = mark; i < excluded_.size(); ++i) {
    const auto [a, b] = excluded_[i];
    excludedWith_[static_cast<std::size_t>(a)].reset(static_cast<std::size_t>(b));
    excludedWith_[static_cast<std::size_t>(b)].reset(static_cast<std::size_t>(a));
  }
  excluded_.resize(mark);
}

ClearOutcome PairingSearch::SearchExtendedFirst(const CellGrid& board, int tiles,
                                                std::vector<CellPair>& path) {
  // An order of two-turn pairs serves as well; only a first pair that needs more turns is
  // new, and each of those is tried as the first move.
  ClearOutcome outcome = Search(board, tiles, path);
  if (outcome != ClearOutcome::kDeadEnd) return outcome;
  const KindCells kinds = CellsByKind(board);
  const CellSet empty = EmptyCells(board);
  for (int a = 0; a < kCellCount; ++a) {
    const char kind = board[static_cast<std::size_t>(a)];
    if (kind == kEmptyCell) continue;
    const CellSet& same = kinds[static_cast<unsigned char>(kind)];
    const CellSet longer = ReachedTiles(empty, a, 4) & same & ~ReachedTiles(empty, a, kTwoTurns);
    std::vector<int> partners;
    longer.ForEach([&](int b) {
      if (b > a) partners.push_back(b);
    });
    for (int b : partners) {
      CellGrid next = board;
      next[static_cast<std::size_t>(a)] = next[static_cast<std::size_t>(b)] = kEmptyCell;
      path.emplace_back(a, b);
      outcome = Search(next, tiles - 2, path);
      if (outcome == ClearOutcome::kCleared) return outcome;
      path.pop_back();
      if (outcome == ClearOutcome::kOutOfBudget) return outcome;
    }
  }
  return ClearOutcome::kDeadEnd;
}

ClearOutcome PairingSearch::Clear(const CellGrid& cells, int firstTurnLimit,
                                  const SearchLimits& limits, std::vector<CellPair>& order) {
  order.clear();
  nodes_ = 0;
  limits_ = limits;
  // Tiles leave in pairs: a kind with an odd count never clears.
  const KindCells kinds = CellsByKind(cells);
  for (const CellSet& kind : kinds) {
    if (CountOf(kind) % 2 != 0) return ClearOutcome::kDeadEnd;
  }
  const int tiles = CountTiles(cells);
  if (tiles == 0) return ClearOutcome::kCleared;
  std::vector<CellPair> path;
  const ClearOutcome outcome = firstTurnLimit > kTwoTurns
                                   ? SearchExtendedFirst(cells, tiles, path)
                                   : Search(cells, tiles, path);
  if (outcome == ClearOutcome::kCleared) order = std::move(path);
  return outcome;
}

}  // namespace qm
