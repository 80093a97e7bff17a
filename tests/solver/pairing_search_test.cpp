// The search by pairings: the same verdict as a plain search over single pairs, orders that
// really clear their boards, the extended first pair, the limits and the forced part.
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "solver/pairing_search.h"
#include "solver_test_support.h"

namespace qm {
namespace {

CellGrid CellsOf(const BoardState& board) {
  CellGrid cells;
  std::copy(board.begin(), board.begin() + kCellCount, cells.begin());
  return cells;
}

// The plain reference: every joinable pair in turn, depth first, with a set of the boards
// already known not to clear.
bool PlainClears(const CellGrid& cells, int turnLimit, std::set<CellGrid>& dead) {
  if (std::count(cells.begin(), cells.end(), kEmptyCell) == kCellCount) return true;
  if (dead.count(cells) != 0) return false;
  for (int a = 0; a < kCellCount; ++a) {
    if (cells[a] == kEmptyCell) continue;
    const CellSet partners = ReachableMatches(cells, a, turnLimit);
    for (int b = a + 1; b < kCellCount; ++b) {
      if (!partners.test(static_cast<std::size_t>(b))) continue;
      CellGrid next = cells;
      next[a] = next[b] = kEmptyCell;
      std::set<CellGrid> twoTurnDead;
      if (PlainClears(next, 2, turnLimit == 2 ? dead : twoTurnDead)) return true;
    }
  }
  if (turnLimit == 2) dead.insert(cells);
  return false;
}

// True when order plays pairs of one kind joined by a path (the first with up to
// firstTurnLimit turns, the rest with two) until the board is empty.
bool OrderClears(CellGrid cells, const std::vector<CellPair>& order, int firstTurnLimit) {
  int turnLimit = firstTurnLimit;
  for (const auto& [a, b] : order) {
    if (cells[a] == kEmptyCell || !ReachableMatches(cells, a, turnLimit).test(b)) return false;
    cells[a] = cells[b] = kEmptyCell;
    turnLimit = 2;
  }
  return std::count(cells.begin(), cells.end(), kEmptyCell) == kCellCount;
}

// tiles tiles on random cells of the top-left rows x columns of the board: fours kinds of four
// tiles, then kinds of two (as the game's ordinary and special kinds come).
CellGrid MixedCells(std::mt19937& rng, int tiles, int fours, int rows, int columns) {
  std::vector<int> spots;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) spots.push_back(row * kBoardColumns + column);
  }
  std::shuffle(spots.begin(), spots.end(), rng);
  CellGrid cells;
  cells.fill(kEmptyCell);
  for (int i = 0; i < tiles; ++i) {
    cells[spots[i]] = static_cast<char>(i < 4 * fours ? 'A' + i / 4 : 'a' + (i - 4 * fours) / 2);
  }
  return cells;
}

TEST(PairingSearch, SameVerdictAsThePlainSearchAndOrdersThatClear) {
  struct Case {
    int tiles, fours, rows, columns, turnLimit;
  };
  // Kinds of four (the pairings) and of two (forced), and the extended first pair; cramped
  // enough that some boards do not clear.
  const Case cases[] = {{12, 0, 3, 5, 2}, {14, 0, 4, 4, 2}, {20, 2, 4, 6, 2}, {24, 3, 4, 7, 2},
                        {12, 0, 3, 5, 4}, {20, 2, 4, 6, 4}};
  std::mt19937 rng(2026u);
  int dead = 0, onlyExtended = 0;
  for (const Case& c : cases) {
    int cleared = 0;
    for (int round = 0; round < 100; ++round) {
      const CellGrid cells = MixedCells(rng, c.tiles, c.fours, c.rows, c.columns);
      std::set<CellGrid> known;
      const bool expected = PlainClears(cells, c.turnLimit, known);
      PairingSearch search;
      std::vector<CellPair> order;
      const ClearOutcome outcome = search.Clear(cells, c.turnLimit, SearchLimits{}, order);
      ASSERT_NE(outcome, ClearOutcome::kOutOfBudget);
      ASSERT_EQ(outcome == ClearOutcome::kCleared, expected)
          << "tiles " << c.tiles << " fours " << c.fours << " round " << round;
      if (!expected) {
        EXPECT_TRUE(order.empty());
        ++dead;
        continue;
      }
      EXPECT_TRUE(OrderClears(cells, order, c.turnLimit)) << "round " << round;
      ++cleared;
      if (c.turnLimit > 2 && PairingSearch{}.Clear(cells, 2, SearchLimits{}, order) ==
                                 ClearOutcome::kDeadEnd) {
        ++onlyExtended;
      }
    }
    EXPECT_GT(cleared, 0) << c.tiles << "/" << c.fours;
  }
  // Both verdicts occur, and boards that only the extended path clears, or the comparison
  // proves little.
  EXPECT_GT(dead, 10);
  EXPECT_GT(onlyExtended, 0);
}

TEST(PairingSearch, ASearchGoesOnFromWhatAnEarlierOneLearnt) {
  std::mt19937 rng(5u);
  for (int round = 0; round < 8; ++round) {
    const CellGrid cells = MixedCells(rng, 24, 3, 4, 7);
    PairingSearch fresh;
    std::vector<CellPair> order;
    const ClearOutcome truth = fresh.Clear(cells, 2, SearchLimits{}, order);
    // Small budgets, again and again on one search: it gets there, with the same verdict.
    PairingSearch patient;
    SearchLimits small;
    small.nodeBudget = 10;
    ClearOutcome outcome = ClearOutcome::kOutOfBudget;
    for (int tries = 0; tries < 10000 && outcome == ClearOutcome::kOutOfBudget; ++tries) {
      outcome = patient.Clear(cells, 2, small, order);
    }
    EXPECT_EQ(outcome, truth) << "round " << round;
  }
}

TEST(PairingSearch, LimitsAndBoardsWithoutAChoice) {
  // The rule's trap: A at 0, 2, 16, 17 and a B pair; only some pairings of A clear it.
  const CellGrid trap = CellsOf(test::Board({"ABA", "BAA"}));
  std::vector<CellPair> order;
  PairingSearch search;
  SearchLimits none;
  none.nodeBudget = 0;
  EXPECT_EQ(search.Clear(trap, 2, none, order), ClearOutcome::kOutOfBudget);
  EXPECT_TRUE(order.empty());
  SearchLimits past;
  past.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  EXPECT_EQ(PairingSearch{}.Clear(trap, 2, past, order), ClearOutcome::kOutOfBudget);
  EXPECT_EQ(search.Clear(trap, 2, SearchLimits{}, order), ClearOutcome::kCleared);
  EXPECT_TRUE(OrderClears(trap, order, 2));

  // Kinds that can all go now need no board beyond the first.
  const CellGrid whole = CellsOf(test::Board({"ABAB", "", "", "", "", "", "", "BABA"}));
  EXPECT_EQ(search.Clear(whole, 2, none, order), ClearOutcome::kCleared);
  EXPECT_EQ(search.Nodes(), 1);
  // An odd kind, and an empty board.
  EXPECT_EQ(search.Clear(CellsOf(test::Board({"AAA"})), 2, SearchLimits{}, order),
            ClearOutcome::kDeadEnd);
  EXPECT_EQ(search.Clear(CellsOf(test::Board({})), 2, SearchLimits{}, order),
            ClearOutcome::kCleared);
  EXPECT_TRUE(order.empty());
}

TEST(PairingSearch, LazyReachKeepsToTheFullReach) {
  std::mt19937 rng(77u);
  for (int round = 0; round < 40; ++round) {
    CellGrid cells = MixedCells(rng, 30, 0, 5, 6);
    for (int cell = 30; cell < kCellCount; cell += 7) cells[cell] = 'z';  // walls further out
    LazyReach lazy;
    std::vector<int> tiles;
    for (int cell = 0; cell < kCellCount; ++cell) {
      if (cells[cell] != kEmptyCell) tiles.push_back(cell);
    }
    std::shuffle(tiles.begin(), tiles.end(), rng);
    // Remove two tiles at a time (whatever their kinds), asking for some tiles' reach between.
    while (tiles.size() >= 2) {
      const CellSet empty = EmptyCells(cells);
      for (std::size_t i = 0; i < tiles.size(); i += 1 + rng() % 3) {
        ASSERT_EQ(lazy.Of(tiles[i], empty), ReachedTiles(empty, tiles[i], 2))
            << "round " << round << " tile " << tiles[i];
      }
      const int a = tiles.back();
      tiles.pop_back();
      const int b = tiles.back();
      tiles.pop_back();
      cells[a] = cells[b] = kEmptyCell;
      lazy.Removed(a, b);
    }
  }
}

TEST(PairingSearch, CanonicalNamesAndTheForcedPart) {
  EXPECT_EQ(CanonicalNames(CellsOf(test::Board({"ZQZ.Q"}))),
            CellsOf(test::Board({"ABA.B"})));
  // Everything goes without a choice: the B and D pairs, A's four tiles, and C once D has
  // gone. The E tile in the corner is walled in by the six F tiles, which have choices.
  const CellGrid start =
      CellsOf(test::Board({"ABBA", "A..A", "CDDC", "", "", "", "FFFF", "EFFE"}));
  CellGrid cells = start;
  std::vector<CellPair> path;
  EXPECT_EQ(RemoveForcedPairs(cells, path), 10);
  EXPECT_EQ(cells, CellsOf(test::Board({"", "", "", "", "", "", "FFFF", "EFFE"})));
  EXPECT_EQ(path.size(), 5u);
  CellGrid replayed = start;
  for (const auto& [a, b] : path) {
    ASSERT_TRUE(ReachableMatches(replayed, a, 2).test(static_cast<std::size_t>(b)));
    replayed[a] = replayed[b] = kEmptyCell;
  }
  EXPECT_EQ(replayed, cells);
}

}  // namespace
}  // namespace qm
