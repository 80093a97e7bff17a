// Whether a board can be cleared with two-turn pairs, and an order that clears it: a search
// that branches on how a kind's tiles are paired rather than on single pairs.
//
// Removing a pair only ever empties cells, and an empty cell never stops a path, so a pair
// that some clearing order plays can be played at once if a path joins it now: the rest of
// that order stays valid. Hence a kind with two tiles left goes as soon as it can, and so does
// a kind whose four tiles can all go now. Only a kind of four has a choice: which of its three
// pairings the clearing uses. The search splits such a kind into two kinds of two for each
// pairing in turn; everything else follows without a choice. A pairing that failed from a
// board is never tried below it, since it is a board of its own (the kinds named apart).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "solver/reach.h"

namespace qm {

// ReachedTiles (two turns) of the tiles of a board, worked out when first asked for and kept
// until the removal of a pair can change them.
class LazyReach {
 public:
  // The tiles a path from cell (a tile) reaches through empty.
  const CellSet& Of(int cell, const CellSet& empty);
  // The tiles at a and b are gone.
  void Removed(int a, int b);

 private:
  std::array<CellSet, kCellCount> table_;
  CellSet valid_;
};

// How far one search may go: a number of boards (a count, so that the same board always gets
// the same answer), a point in time, or both.
struct SearchLimits {
  std::int64_t nodeBudget = -1;  // -1: no limit
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

enum class ClearOutcome {
  kCleared,      // order holds pairs that clear the board
  kDeadEnd,      // no order of two-turn pairs clears the board
  kOutOfBudget,  // the limits ran out first
};

// A pair of cells, in the order played.
using CellPair = std::pair<int, int>;

class PairingSearch {
 public:
  // Searches for an order of pairs that clears cells, the first pair with up to firstTurnLimit
  // turns (the extended path) and every later pair with two. order receives the pairs when
  // the board is cleared and is left empty otherwise. Boards proven dead are remembered for
  // later searches, which makes a search that ran out of limits cheaper to run again.
  ClearOutcome Clear(const CellGrid& cells, int firstTurnLimit, const SearchLimits& limits,
                     std::vector<CellPair>& order);

  // Boards looked at by the last search.
  std::int64_t Nodes() const { return nodes_; }

  // Forgets the boards known to be dead.
  void Forget() { deadBoards_.clear(); }

  // Boards remembered as dead at most, forgotten all at once beyond it (bounds the memory).
  void SetMemoLimit(std::size_t boards) { memoLimit_ = boards; }

 private:
  // A board by its cells with the kinds renamed in the order they first occur, so that two
  // boards that differ only in names are one; 128 bits make a mistaken match negligible.
  struct Key {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return static_cast<std::size_t>(k.low ^ k.high); }
  };
  static Key KeyOf(const CellGrid& grid);

  ClearOutcome Search(CellGrid board, int tiles, std::vector<CellPair>& path);
  // The same with the reach of board's tiles as far as known.
  ClearOutcome Search(CellGrid board, int tiles, std::vector<CellPair>& path, LazyReach& reach);
  ClearOutcome SearchExtendedFirst(const CellGrid& board, int tiles, std::vector<CellPair>& path);
  bool OutOfLimits();
  bool Excluded(const CellPair& pair) const;
  void Exclude(const CellPair& pair);
  void ForgetExclusionsAfter(std::size_t mark);
  void RememberDead(const Key& key);

  SearchLimits limits_;
  std::int64_t nodes_ = 0;
  std::size_t memoLimit_ = std::size_t{1} << 18;
  std::unordered_set<Key, KeyHash> deadBoards_;
  // Pairs that no clearing of the board under search uses, learnt from its earlier branches:
  // in the order learnt, and by cell (each pair under both its cells).
  std::vector<CellPair> excluded_;
  std::array<CellSet, kCellCount> excludedWith_{};
};

// The board with its kinds renamed in the order they first occur: equal for two boards that
// differ only in how recognition happened to name the kinds.
CellGrid CanonicalNames(const CellGrid& grid);

// Plays every pair of the forced part of a board: a kind of two tiles that a path joins, and
// a kind of four whose tiles can all be paired off now. Appends the pairs to path; returns the
// number of tiles removed.
int RemoveForcedPairs(CellGrid& grid, std::vector<CellPair>& path);
// The same with the reach of grid's tiles as far as known; left right for the board that
// remains.
int RemoveForcedPairs(CellGrid& grid, std::vector<CellPair>& path, LazyReach& reach);

}  // namespace qm
