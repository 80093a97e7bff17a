// The board's rules: the path rule with two and four turns and no margin, dealing, shuffling.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "play_helpers.h"
#include "practice/board.h"

namespace qm::practice {
namespace {

// Builds cells from a picture of the grid: '.' empty, 'A'..'Z' ordinary kinds, '#' a blocker
// (a kind that matches nothing else in the picture). Rows not given stay full of blockers.
Cells Grid(std::initializer_list<const char*> rows) {
  // Every cell starts as a blocker, so rows the picture leaves out never give a path. Each given
  // row is read for kColumns characters without a length check, so it must be at least that long.
  Cells cells;
  // Kind 27 lies outside the 0..25 that 'A'..'Z' map to, so a blocker never shares a kind with a
  // lettered tile.
  for (Tile& t : cells) t = Tile{27, false, 0};
  int r = 0;
  for (const char* row : rows) {
    for (int c = 0; c < kColumns; ++c) {
      const char ch = row[c];
      Tile t;
      if (ch == '#')
        t = Tile{27, false, 0};
      else if (ch >= 'A' && ch <= 'Z')
        t = Tile{static_cast<std::int8_t>(ch - 'A'), false, 0};
      cells[r * kColumns + c] = t;
    }
    ++r;
  }
  return cells;
}

int Cell(int r, int c) {
  // Cells are numbered row by row, so Cell(2, 2) is 2 * kColumns + 2.
  return r * kColumns + c;
}

TEST(PracticeRules, PathRuleTurnsAndMargin) {
  struct Case {
    const char* name;
    Cells cells;
    int a, b;
    bool twoTurns, fourTurns;
  };
  // Trace of the three-turn case: from (0,0) right to (0,1), down to (2,1), right to (2,3), down
  // to (3,3). That is three turns, so only the limit of 4 lets it through. In the last case with
  // blockers, the path cannot leave the grid to go round.
  const Case cases[] = {
      {"adjacent", Grid({"AA#############"}), Cell(0, 0), Cell(0, 1), true, true},
      {"straight through empties", Grid({"A...A##########"}), Cell(0, 0), Cell(0, 4), true, true},
      {"one turn", Grid({"A..############", "##.############", "##A############"}), Cell(0, 0),
       Cell(2, 2), true, true},
      {"two turns (a U under a wall)",
       Grid({"A#A############", ".#.############", "...############"}), Cell(0, 0), Cell(0, 2),
       true, true},
      {"three turns needs the power-up",
       Grid({"A.#############", "#.#############", "#...###########", "###A###########"}),
       Cell(0, 0), Cell(3, 3), false, true},
      {"no way round the outside of the grid", Grid({"A#A############", "###############"}),
       Cell(0, 0), Cell(0, 2), false, false},
      {"blocked by another kind", Grid({"A.B.A##########"}), Cell(0, 0), Cell(0, 4), false, false},
      {"different kinds never join", Grid({"AB#############"}), Cell(0, 0), Cell(0, 1), false,
       false},
  };
  // Both CanJoin and the helper's search must give the expected answer at both turn limits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CanJoin(c.cells, c.a, c.b, 2), c.twoTurns);
    EXPECT_EQ(CanJoin(c.cells, c.a, c.b, 4), c.fourTurns);
    EXPECT_EQ(testing::Joinable(c.cells, c.a, c.b, 2), c.twoTurns);
    EXPECT_EQ(testing::Joinable(c.cells, c.a, c.b, 4), c.fourTurns);
  }
}

// On random boards, every same-kind pair at both limits must agree with the helper's search. Paths
// that are found must also start and end at the pair and use no more turns than allowed.
TEST(PracticeRules, PathRuleAgreesWithAnIndependentSearchOnRandomBoards) {
  std::mt19937 rng(99);
  for (int round = 0; round < 40; ++round) {
    Cells cells;
    for (Tile& t : cells)
      if (rng() % 100 < 45) t = Tile{static_cast<std::int8_t>(rng() % 3), false, 0};
    for (int a = 0; a < kCells; ++a) {
      for (int b = a + 1; b < kCells; ++b) {
        if (!cells[a].SameKind(cells[b])) continue;
        for (int turns : {2, 4}) {
          std::vector<int> corners;
          const bool found = FindPath(cells, a, b, turns, &corners);
          // The first disagreement stops the test and prints the pair and the limit.
          ASSERT_EQ(found, testing::Joinable(cells, a, b, turns)) << a << " " << b << " " << turns;
          if (found) {
            ASSERT_GE(corners.size(), 2u);
            EXPECT_EQ(corners.front(), a);
            EXPECT_EQ(corners.back(), b);
            // The corners include both ends, so the turns are the corners less two; a one-turn
            // path has 3 corners.
            EXPECT_LE(static_cast<int>(corners.size()) - 2, turns);
          }
        }
      }
    }
  }
}

TEST(PracticeRules, DealsFillTheLayoutFourOfAKindAndSpecialsInTurnedPairs) {
  for (int layout = 0; layout < LayoutCount(); ++layout) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(GetLayout(layout).name) + " seed " + std::to_string(seed));
      std::mt19937 rng(seed);
      const Cells cells = Deal(GetLayout(layout), rng);
      std::map<std::pair<int, bool>, int> counts;
      std::map<int, int> turnedSum;
      for (int i = 0; i < kCells; ++i) {
        // A '#' in the layout marks a cell that must hold a tile; every other cell must stay
        // empty.
        const bool hole = GetLayout(layout).rows[i / kColumns][i % kColumns] != '#';
        ASSERT_EQ(cells[i].Empty(), hole) << "cell " << i;
        if (hole) continue;
        ++counts[{cells[i].kind, cells[i].special}];
        if (cells[i].special) turnedSum[cells[i].kind] += cells[i].turned;
      }
      // Ordinary kinds must come four at a time and special kinds in pairs.
      for (const auto& [key, n] : counts) EXPECT_EQ(n, key.second ? 2 : 4);
      // The turned flags of a special pair add to 1 only when exactly one of the two is turned.
      for (const auto& [kind, sum] : turnedSum) EXPECT_EQ(sum, 1) << "one upright, one turned";
      EXPECT_TRUE(HasMove(cells, 2));
    }
  }
}

TEST(PracticeRules, DealsClearInTheOrderTheyWereBuilt) {
  for (int layout = 0; layout < LayoutCount(); ++layout) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(std::string(GetLayout(layout).name) + " seed " + std::to_string(seed));
      std::mt19937 rng(seed);
      std::vector<std::pair<int, int>> order;
      Cells cells = Deal(GetLayout(layout), rng, &order);
      // Each recorded pair accounts for two tiles, so twice the pairs must equal the layout's tile
      // count.
      ASSERT_EQ(static_cast<int>(order.size()) * 2, LayoutTileCount(GetLayout(layout)));
      for (const auto& [a, b] : order) {
        ASSERT_TRUE(testing::Joinable(cells, a, b, 2)) << a << " " << b;
        // Each pair is removed before the next is checked, so later pairs may rely on the cells it
        // frees.
        cells[a] = cells[b] = Tile{};
      }
      EXPECT_EQ(CountTiles(cells), 0);
    }
  }
}

TEST(PracticeRules, ShuffleKeepsTheTilesAndTheirCells) {
  std::mt19937 rng(4);
  Cells cells = Deal(GetLayout(1), rng);
  // Clearing the first 30 cells can leave a kind with an odd count.
  for (int i = 0; i < 30; ++i) cells[i] = Tile{};
  // Keep pairs intact: remove a kind entirely where the first 30 cells left a lone tile.
  std::map<std::pair<int, bool>, int> before;
  for (const Tile& t : cells)
    if (!t.Empty()) ++before[{t.kind, t.special}];
  // For each kind with an odd count, one tile is removed, which makes every count even.
  for (auto& [key, n] : before)
    if (n % 2 == 1)
      for (Tile& t : cells)
        if (!t.Empty() && t.kind == key.first && t.special == key.second) {
          t = Tile{};
          break;
        }
  std::map<std::pair<int, bool>, int> kinds;
  for (const Tile& t : cells)
    if (!t.Empty()) ++kinds[{t.kind, t.special}];
  const Cells shuffled = Shuffle(cells, rng);
  std::map<std::pair<int, bool>, int> after;
  for (int i = 0; i < kCells; ++i) {
    // Shuffling must keep the same cells occupied and hand out the same tiles.
    EXPECT_EQ(cells[i].Empty(), shuffled[i].Empty()) << i;
    if (!shuffled[i].Empty()) ++after[{shuffled[i].kind, shuffled[i].special}];
  }
  EXPECT_EQ(after, kinds);
  // With this seed, at least one cell's tile must change.
  EXPECT_NE(cells, shuffled);
}

}  // namespace
}  // namespace qm::practice
