// Planning ahead: the set-at-a-time path rule against the plain walk, plans that really clear
// their boards, the node budget, and the solver's use of the planner.
#include <algorithm>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "solver/planner.h"
#include "solver_test_support.h"

namespace qm {
namespace {

using test::Board;

constexpr std::string_view kKinds = "ABCDEFGH0123";

CellGrid CellsOf(const BoardState& board) {
  CellGrid cells;
  std::copy(board.begin(), board.begin() + kCellCount, cells.begin());
  return cells;
}

// The matches the plain listing walk reaches from origin in its four directions.
CellSet WalkedMatches(const CellGrid& cells, int origin, int turnLimit) {
  Engine engine;
  engine.extendedPaths = turnLimit > 2;
  Engine::workGrid = cells;
  MoveList listed;
  const CellPoint at{origin % kBoardColumns, origin / kBoardColumns};
  for (int direction : kDirectionOrder) {
    engine.ListMatches(at.row, at.column, cells[origin], listed, direction, at);
  }
  CellSet matches;
  for (std::size_t i = 1; i < listed.size(); i += 2) {
    matches.set(static_cast<std::size_t>(listed[i]));
  }
  return matches;
}

// A board of tileCount tiles on random cells, the kinds in pairs.
CellGrid RandomCells(std::mt19937& rng, int tileCount, int kinds) {
  CellGrid cells;
  cells.fill(kEmptyCell);
  std::array<int, kCellCount> order;
  for (int p = 0; p < kCellCount; ++p) order[p] = p;
  std::shuffle(order.begin(), order.end(), rng);
  for (int i = 0; i < tileCount; ++i) cells[order[i]] = kKinds[(i / 2) % kinds];
  return cells;
}

class Planning : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEverything(); }
  void TearDown() override { test::ResetEverything(); }
};

TEST_F(Planning, ReachableMatchesAgreesWithThePlainWalk) {
  std::mt19937 rng(31u);
  for (int round = 0; round < 600; ++round) {
    const int tiles = 2 * static_cast<int>(rng() % (kCellCount / 2 + 1));
    const CellGrid cells = RandomCells(rng, tiles, 1 + static_cast<int>(rng() % kKinds.size()));
    const int turnLimit = round % 2 == 0 ? 2 : 4;
    for (int origin = 0; origin < kCellCount; ++origin) {
      if (cells[origin] == kEmptyCell) continue;
      ASSERT_EQ(ReachableMatches(cells, origin, turnLimit), WalkedMatches(cells, origin, turnLimit))
          << "round " << round << " origin " << origin << " turns " << turnLimit;
    }
  }
}

// Plays a planner's answers until it has none; true when the board was cleared, every pair
// checked with the plain walk first.
bool FollowPlan(Planner& planner, CellGrid cells, int budget) {
  for (int turnLimit = 4; std::count(cells.begin(), cells.end(), kEmptyCell) < kCellCount;
       turnLimit = 2) {
    int a = -1, b = -1;
    if (!planner.NextPair(cells, turnLimit, budget, a, b)) return false;
    EXPECT_TRUE(WalkedMatches(cells, a, turnLimit).test(static_cast<std::size_t>(b)))
        << a << "," << b;
    cells[a] = cells[b] = kEmptyCell;
  }
  return true;
}

TEST_F(Planning, PlansClearTheirBoardsPairByPair) {
  std::mt19937 rng(8u);
  int cleared = 0;
  for (int round = 0; round < 80; ++round) {
    const CellGrid cells = RandomCells(rng, 20 + 2 * static_cast<int>(rng() % 20), 8);
    Planner planner;
    int a = -1, b = -1;
    const bool found = planner.NextPair(cells, 4, kPlanNodeBudget, a, b);
    Planner again;
    if (!found) continue;
    EXPECT_TRUE(FollowPlan(again, cells, kPlanNodeBudget)) << "round " << round;
    ++cleared;
  }
  EXPECT_GT(cleared, 20);
}

// The rule's longest path takes A at 2 and 17 and leaves A at 0 boxed in by the B pair,
// which no path with two turns joins. Taking A at 16 and 17 first lets B go, then A.
const BoardState kRuleTrap = Board({"ABA", "BAA"});

TEST_F(Planning, NoPlanForAnOddKindOrWithoutBudget) {
  Planner planner;
  int a = -1, b = -1;
  EXPECT_FALSE(planner.NextPair(CellsOf(Board({"AAA"})), 2, kPlanNodeBudget, a, b));
  EXPECT_FALSE(planner.NextPair(CellsOf(Board({})), 2, kPlanNodeBudget, a, b));
  // The trap needs a choice that a search without budget cannot make.
  EXPECT_FALSE(planner.NextPair(CellsOf(kRuleTrap), 2, 0, a, b));
  EXPECT_EQ(a, -1);  // written only on success
  EXPECT_TRUE(planner.NextPair(CellsOf(kRuleTrap), 2, kPlanNodeBudget, a, b));
  // Kinds that can go whole need no choice at all.
  Planner fresh;
  EXPECT_TRUE(fresh.NextPair(CellsOf(Board({"ABAB", "", "", "", "", "", "", "BABA"})), 2, 0, a, b));
}

// Plays FindMove's pairs until it has none; the tiles left.
int PlayOut(Engine& engine, BoardState board) {
  for (MoveList moves = engine.FindMove(board); moves.size() >= 2; moves = engine.FindMove(board)) {
    if (!ReachableMatches(CellsOf(board), moves[0], 2).test(static_cast<std::size_t>(moves[1])))
      break;
    board[moves[0]] = board[moves[1]] = kEmptyCell;
  }
  return CountTiles(board);
}

TEST_F(Planning, SolverPlaysAClearingPlanWhenAskedTo) {
  Engine rule;
  EXPECT_EQ(rule.FindMove(kRuleTrap), (MoveList{2, 17}));
  EXPECT_EQ(PlayOut(rule, kRuleTrap), 4);

  test::ResetEverything();
  planAhead = true;
  Engine planning;
  EXPECT_EQ(planning.FindMove(kRuleTrap), (MoveList{16, 17}));
  EXPECT_EQ(Engine::lastKind, 'A');
  EXPECT_EQ(PlayOut(planning, kRuleTrap), 0);

  // Without a plan (a kind of three tiles never clears) the rule chooses as before.
  const BoardState odd = Board({"ABA", "BAA", "C"});
  EXPECT_EQ(planning.FindMove(odd), (MoveList{2, 17}));
  // Not playing: no plan and no move, as without planning.
  alwaysHint = false;
  EXPECT_EQ(planning.FindMove(kRuleTrap), MoveList{});
}

TEST_F(Planning, ComesFromMatchesKindsOneToOne) {
  struct Case {
    const char* board;
    const char* from;
    bool expected;
  };
  const Case cases[] = {
      {"A.A", "ABAB", true},   // pairs removed
      {"B.B", "ABAB", true},   // named otherwise
      {"A.B", "ABAB", false},  // two kinds where there was one
      {"AA", "AB", false},     // one kind where there were two
      {"A.A", "AA.A", false},  // a tile where there was none
      {"", "AB", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComesFrom(CellsOf(Board({c.board})), CellsOf(Board({c.from}))), c.expected)
        << c.board << " from " << c.from;
  }
}

TEST_F(Planning, ABoardWaitsForItsSearchThenTheRulePlays) {
  // Budgets too small to find the trap's plan: the board waits, patience times in all.
  Planner planner;
  const PlanBudget tiny{0, 0, 3};
  int a = -1, b = -1;
  EXPECT_EQ(planner.Next(CellsOf(kRuleTrap), 2, tiny, a, b), PlanAnswer::kStillSearching);
  EXPECT_EQ(planner.Next(CellsOf(kRuleTrap), 2, tiny, a, b), PlanAnswer::kStillSearching);
  EXPECT_EQ(planner.Next(CellsOf(kRuleTrap), 2, tiny, a, b), PlanAnswer::kNoPlan);
  EXPECT_EQ(a, -1);
  // Another board starts its own wait; with budget the plan comes.
  EXPECT_EQ(planner.Next(CellsOf(Board({"ABA", "BAA", "CC"})), 2, tiny, a, b),
            PlanAnswer::kStillSearching);
  EXPECT_EQ(planner.Next(CellsOf(kRuleTrap), 2, PlanBudget{}, a, b), PlanAnswer::kPair);
  EXPECT_EQ((std::pair{a, b}), (std::pair{16, 17}));

  // The solver plays nothing while the board waits, then the rule's move.
  planAhead = true;
  Engine engine;
  engine.planBudget = PlanBudget{0, 0, 2};
  EXPECT_EQ(engine.FindMove(kRuleTrap), MoveList{});
  EXPECT_EQ(engine.FindMove(kRuleTrap), (MoveList{2, 17}));
}

TEST_F(Planning, ABoardFromADeadOneIsNotSearchedAgain) {
  // The A and B tiles wall each other in: no pair of them ever joins.
  const CellGrid dead = CellsOf(Board({"AB", "BA", "", "C..C"}));
  Planner planner;
  int a = -1, b = -1;
  EXPECT_EQ(planner.Next(dead, 2, PlanBudget{}, a, b), PlanAnswer::kNoPlan);
  // Taken for a board that comes from it, this one is not searched, although without the B
  // tiles (which no two-turn pair could have removed) the A pair would join.
  const CellGrid withoutB = CellsOf(Board({"A", ".A"}));
  EXPECT_EQ(planner.Next(withoutB, 2, PlanBudget{}, a, b), PlanAnswer::kNoPlan);
  // While the extended path shows, a pair of more turns may have been played: search again.
  EXPECT_EQ(planner.Next(withoutB, 4, PlanBudget{}, a, b), PlanAnswer::kPair);
  EXPECT_EQ((std::pair{a, b}), (std::pair{0, 16}));
}

}  // namespace
}  // namespace qm
