// The move solver's rules: screen answers and their order, the passes and their preferences,
// the hint listings, the last resort and the end-of-board answers, and the path walks.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "solver_test_support.h"

namespace qm {
namespace {

using test::Board;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEverything(); }
  void TearDown() override { test::ResetEverything(); }
};

// Boards shared by several cases.

// An A pair joined only by long paths, a B pair side by side.
const BoardState kLongAShortB = Board({"A.............A", "", "", "", "", "", "", ".....BB"});
// Three A tiles: from the top-left one (boxed in by B) down and back up to the A at column 10
// is the longest path; the last path the walk meets leads to the A at column 5.
const BoardState kThreeA = Board({"AB...A....A"});
// A pair that only a path with three turns joins (B and C box both tiles in).
const BoardState kThreeTurnPair = Board({"ABA", "..C"});
// A rare pair side by side and a kind of four tiles with long paths.
const BoardState kRareBeforeCommon =
    Board({"AA", "", "", "", "B.............B", "", "", "B.............B"});
// A special pair with short paths and an ordinary pair with long ones.
const BoardState kSpecialAndLong = Board({"0.0", "", "", "", "", "", "", "A.............A"});
// A special pair that only three turns join.
const BoardState kSpecialThreeTurns = Board({"0B0", "..C"});

struct FindMoveCase {
  const char* name;
  BoardState board;
  MoveList expected;
  char lastKindAfter = '.';
  int tileCountAfter = 0;
  // Variables that differ from their start values.
  bool fasterRanks = false;
  bool alwaysHint = true;
  bool autoPlayActive = false;
  bool hintRequested = false;
  int blueHintMode = 2;
  bool stuckFlag = false;
  int myTileCell = -1;
  std::vector<int> candidateCells = {};
  char lastKindBefore = '.';
};

const FindMoveCase kFindMoveCases[] = {
    // Screen answers, in their order of preference.
    {.name = "fresh state", .board = FreshBoardState(), .expected = {}},
    {.name = "131 before 141", .board = Board({}, {131, 141}), .expected = {131}},
    {.name = "132 before 120", .board = Board({}, {132, 120}), .expected = {132}},
    {.name = "130 and 143 bound the overlays",
     .board = Board({"AA"}, {143, 123}),
     .expected = {143}},
    {.name = "123 first",
     .board = Board({"AA"}, {120, 121, 123, 124, 126, 127}),
     .expected = {123}},
    {.name = "124 second", .board = Board({}, {120, 121, 124, 126, 127}), .expected = {124}},
    {.name = "121 third", .board = Board({}, {120, 121, 126, 127}), .expected = {121}},
    {.name = "126 fourth", .board = Board({}, {120, 126, 127}), .expected = {126}},
    {.name = "127 fifth", .board = Board({}, {120, 127}), .expected = {127}},
    {.name = "120 last", .board = Board({"AA"}, {120}), .expected = {120}},
    {.name = "win indicator alone", .board = Board({}, {147}), .expected = {}},
    {.name = "candidate cell before dialog buttons",
     .board = Board({"AA"}, {120, 123, 129}),
     .expected = {7},
     .candidateCells = {7}},
    {.name = "overlay before candidate cell",
     .board = Board({}, {135, 123}),
     .expected = {135},
     .candidateCells = {7}},
    {.name = "ranking game without special tiles starts over",
     .board = Board({"AA"}, {145}),
     .expected = {145},
     .fasterRanks = true},
    {.name = "stuck starts over",
     .board = Board({"AA"}, {145}),
     .expected = {145},
     .stuckFlag = true},
    {.name = "stuck without the new-game button plays",
     .board = Board({"AA"}),
     .expected = {0, 1},
     .lastKindAfter = 'A',
     .tileCountAfter = 2,
     .stuckFlag = true},
    {.name = "new-game button alone is no answer",
     .board = Board({"AA"}, {145}),
     .expected = {0, 1},
     .lastKindAfter = 'A',
     .tileCountAfter = 2},

    // The best move.
    {.name = "two tiles: lower index first",
     .board = Board({"..A.A"}),
     .expected = {2, 4},
     .lastKindAfter = 'A',
     .tileCountAfter = 2},
    {.name = "longest path wins",
     .board = kLongAShortB,
     .expected = {0, 14},
     .lastKindAfter = 'A',
     .tileCountAfter = 4},
    {.name = "last kind wins over any path length",
     .board = kLongAShortB,
     .expected = {110, 111},
     .lastKindAfter = 'B',
     .tileCountAfter = 4,
     .lastKindBefore = 'B'},
    {.name = "first deepest match of three",
     .board = kThreeA,
     .expected = {0, 10},
     .lastKindAfter = 'A',
     .tileCountAfter = 4},
    {.name = "last kind takes the last match of its first direction",
     .board = kThreeA,
     .expected = {0, 5},
     .lastKindAfter = 'A',
     .tileCountAfter = 4,
     .lastKindBefore = 'A'},
    {.name = "rare kind before a longer common one",
     .board = kRareBeforeCommon,
     .expected = {0, 1},
     .lastKindAfter = 'A',
     .tileCountAfter = 6},
    {.name = "three turns with the indicator",
     .board = Board({"ABA", "..C"}, {125}),
     .expected = {0, 2},
     .lastKindAfter = 'A',
     .tileCountAfter = 4},
    {.name = "longest path over special tiles",
     .board = kSpecialAndLong,
     .expected = {105, 119},
     .lastKindAfter = 'A',
     .tileCountAfter = 4},
    {.name = "special tiles first in ranking games",
     .board = kSpecialAndLong,
     .expected = {0, 2},
     .lastKindAfter = '0',
     .tileCountAfter = 4,
     .fasterRanks = true},
    {.name = "auto-play is playing",
     .board = Board({"AA.BCD"}),
     .expected = {0, 1},
     .lastKindAfter = 'A',
     .tileCountAfter = 5,
     .alwaysHint = false,
     .autoPlayActive = true},
    {.name = "a hint request is playing",
     .board = Board({"AA.BCD"}),
     .expected = {0, 1},
     .lastKindAfter = 'A',
     .tileCountAfter = 5,
     .alwaysHint = false,
     .hintRequested = true},
    {.name = "not playing: no move",
     .board = Board({"AA.BCD"}),
     .expected = {},
     .lastKindAfter = 'Q',
     .tileCountAfter = 5,
     .alwaysHint = false,
     .lastKindBefore = 'Q'},

    // The path power-up.
    {.name = "path power-up for special tiles three turns apart",
     .board = Board({"0B0", "..C"}, {129}),
     .expected = {129},
     .lastKindAfter = '0',
     .tileCountAfter = 4,
     .fasterRanks = true},
    {.name = "path power-up with few special tiles left",
     .board = Board({"0B0", "..C"}, {129, 145}),
     .expected = {129},
     .lastKindAfter = '0',
     .tileCountAfter = 4,
     .fasterRanks = true},
    {.name = "no path power-up with five special tiles left",
     .board = Board({"0B0", "..C", "", "", "", "", "", "1.2.3"}, {129, 145}),
     .expected = {},
     .tileCountAfter = 7,
     .fasterRanks = true},
    {.name = "indicator shown: the special pair itself",
     .board = Board({"0B0", "..C"}, {125, 129}),
     .expected = {0, 2},
     .lastKindAfter = '0',
     .tileCountAfter = 4,
     .fasterRanks = true},

    // End of the board.
    {.name = "no move, even count: power-up 128",
     .board = Board({"ABCDEF"}, {128, 129}),
     .expected = {128},
     .tileCountAfter = 6},
    {.name = "no move, even count: path power-up",
     .board = Board({"ABCDEF"}, {129}),
     .expected = {129},
     .tileCountAfter = 6},
    {.name = "no move, odd count: nothing",
     .board = Board({"ABCDE"}, {128, 129}),
     .expected = {},
     .tileCountAfter = 5},
    {.name = "no move, extended path already active: no path power-up",
     .board = Board({"ABCDEF"}, {125, 129}),
     .expected = {},
     .tileCountAfter = 6},
    {.name = "no move, extended path already active: power-up 128",
     .board = Board({"ABCDEF"}, {125, 128, 129}),
     .expected = {128},
     .tileCountAfter = 6},
    {.name = "no move, no power-up",
     .board = Board({"ABCDEF"}, {145}),
     .expected = {},
     .tileCountAfter = 6},
    {.name = "one tile left starts over",
     .board = Board({"A"}, {145, 128}),
     .expected = {145},
     .tileCountAfter = 1},
    {.name = "no tile, power-up shown", .board = Board({}, {128, 129}), .expected = {}},

    // Hint listings.
    {.name = "all moves without playing",
     .board = Board({"A.A"}),
     .expected = {0, 2, 0, 2, 2, 0, 2, 0},
     .tileCountAfter = 2,
     .alwaysHint = false,
     .blueHintMode = 0},
    {.name = "all moves after the best move",
     .board = Board({"A.A"}),
     .expected = {0, 2, 0, 2, 0, 2, 2, 0, 2, 0},
     .lastKindAfter = 'A',
     .tileCountAfter = 2,
     .blueHintMode = 0},
    {.name = "all moves over the grid of the last pass",
     .board = kSpecialAndLong,
     .expected = {0, 2, 0, 2, 0, 2, 2, 0, 2, 0},
     .lastKindAfter = '0',
     .tileCountAfter = 4,
     .fasterRanks = true,
     .blueHintMode = 0},
    {.name = "all moves over the whole grid after pass 3",
     .board = kSpecialAndLong,
     .expected = {105, 119, 0, 2, 0, 2, 2, 0, 2, 0, 105, 119, 105, 119, 119, 105, 119, 105},
     .lastKindAfter = 'A',
     .tileCountAfter = 4,
     .blueHintMode = 0},
    {.name = "my matches: every path listed",
     .board = Board({"A.A"}),
     .expected = {0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2},
     .lastKindAfter = 'A',
     .tileCountAfter = 2,
     .blueHintMode = 1,
     .myTileCell = 0},
    {.name = "my matches without my tile",
     .board = Board({"A.A"}),
     .expected = {0, 2},
     .lastKindAfter = 'A',
     .tileCountAfter = 2,
     .blueHintMode = 1,
     .myTileCell = -1},
    {.name = "my matches on an empty cell",
     .board = Board({"A.A"}),
     .expected = {0, 2},
     .lastKindAfter = 'A',
     .tileCountAfter = 2,
     .blueHintMode = 1,
     .myTileCell = 1},
    {.name = "my matches with a cell outside the grid",
     .board = Board({"A.A"}),
     .expected = {0, 2},
     .lastKindAfter = 'A',
     .tileCountAfter = 2,
     .blueHintMode = 1,
     .myTileCell = 500},
    {.name = "my matches on a tile the last pass blocked",
     .board = kSpecialAndLong,
     .expected = {0, 2},
     .lastKindAfter = '0',
     .tileCountAfter = 4,
     .fasterRanks = true,
     .blueHintMode = 1,
     .myTileCell = 105},

    // Malformed input.
    {.name = "short state",
     .board = "AA",
     .expected = {0, 1},
     .lastKindAfter = 'A',
     .tileCountAfter = 2},
    {.name = "empty state", .board = "", .expected = {}},
};

TEST_F(EngineTest, FindMoveTable) {
  for (SearchMethod method : {SearchMethod::kMemoised, SearchMethod::kPlainWalk}) {
    for (const FindMoveCase& c : kFindMoveCases) {
      SCOPED_TRACE(std::string(c.name) +
                   (method == SearchMethod::kPlainWalk ? " (plain walk)" : ""));
      test::ResetEverything();
      fasterRanks = c.fasterRanks;
      alwaysHint = c.alwaysHint;
      autoPlayActive = c.autoPlayActive;
      hintRequested = c.hintRequested;
      blueHintMode = c.blueHintMode;
      stuckFlag = c.stuckFlag;
      myTileCell = c.myTileCell;
      candidateCells = c.candidateCells;
      Engine::lastKind = c.lastKindBefore;

      Engine engine;
      engine.searchMethod = method;
      EXPECT_EQ(engine.FindMove(c.board), c.expected);
      EXPECT_EQ(Engine::lastKind, c.lastKindAfter);
      EXPECT_EQ(engine.tileCount, c.tileCountAfter);
    }
  }
}

TEST_F(EngineTest, LastResortPlaysTwoOfTheFinalTilesInRandomOrder) {
  for (const BoardState& board : {kThreeTurnPair, Board({"A.B"})}) {
    // The three-turn pair is joined by no pass; two single tiles have no move at all.
    std::set<MoveList> seen;
    std::set<int> tiles;
    for (int p = 0; p < kCellCount; ++p) {
      if (board[p] != '.') tiles.insert(p);
    }
    Engine engine;
    for (int call = 0; call < 200; ++call) {
      MoveList moves = engine.FindMove(board);
      ASSERT_EQ(moves.size(), 2u);
      EXPECT_NE(moves[0], moves[1]);
      EXPECT_TRUE(tiles.count(moves[0]) && tiles.count(moves[1]));
      seen.insert(moves);
    }
    EXPECT_EQ(Engine::lastKind, '.');  // the last resort is no best move
    // Every ordered pair of distinct tiles comes up.
    EXPECT_EQ(seen.size(), tiles.size() * (tiles.size() - 1));
  }
}

TEST_F(EngineTest, LastResortOnlyForTwoToFourTiles) {
  Engine engine;
  EXPECT_EQ(engine.FindMove(Board({"A.B.C.D.E"})), MoveList{});
  EXPECT_EQ(engine.FindMove(Board({"A"})), MoveList{});
  EXPECT_EQ(engine.FindMove(Board({"A.B.C.D"})).size(), 2u);
  // Not playing does not stop it.
  alwaysHint = false;
  EXPECT_EQ(engine.FindMove(Board({"AA"})).size(), 2u);
}

// Four turns would join both kinds: A at 26 and 42, B at 27 and 41.
const BoardState kCrossedPairs = Board({"", "...........AB", "...........BA"});

TEST_F(EngineTest, AFailedGuessGivesWayToAShowingPowerUp) {
  struct Case {
    std::vector<int> elements;
    int powerUp;
  };
  const Case cases[] = {{{128, 129}, 128}, {{129}, 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.powerUp);
    test::ResetEverything();
    autoPlayActive = true;
    BoardState board = kCrossedPairs;
    for (int p : c.elements) board[p] = kElementPresent;
    Engine engine;
    // The guess first (recognition may have named one kind apart)...
    EXPECT_EQ(engine.FindMove(board).size(), 2u);
    // ...and once it has left the board unchanged, the power-up, however often asked.
    EXPECT_EQ(engine.FindMove(board), MoveList{c.powerUp});
    EXPECT_EQ(engine.FindMove(board), MoveList{c.powerUp});
  }
}

TEST_F(EngineTest, AFailedGuessIsNeverRepeatedOnTheSameBoard) {
  autoPlayActive = true;
  Engine engine;
  std::set<std::pair<int, int>> guessed;
  for (int call = 0; call < 6; ++call) {
    const MoveList moves = engine.FindMove(kCrossedPairs);
    ASSERT_EQ(moves.size(), 2u) << call;
    const auto pair = std::minmax(moves[0], moves[1]);
    EXPECT_TRUE(guessed.insert(pair).second) << moves[0] << "," << moves[1] << " again";
  }
  EXPECT_EQ(guessed.size(), 6u);                          // every pair of the four tiles once...
  EXPECT_EQ(engine.FindMove(kCrossedPairs), MoveList{});  // ...then nothing left to guess
  // Another board starts over.
  EXPECT_EQ(engine.FindMove(Board({"A.B"})).size(), 2u);
  EXPECT_EQ(engine.FindMove(kCrossedPairs).size(), 2u);
}

TEST_F(EngineTest, CandidateCellIsChosenUniformly) {
  candidateCells = {3, 50, 119};
  Engine engine;
  std::vector<int> counts(kCellCount, 0);
  for (int call = 0; call < 3000; ++call) {
    MoveList moves = engine.FindMove(Board({"AA"}));
    ASSERT_EQ(moves.size(), 1u);
    ++counts[moves[0]];
  }
  for (int cell : candidateCells) EXPECT_NEAR(counts[cell], 1000, 150) << cell;
}

TEST_F(EngineTest, EarlyAnswerKeepsTheTileCountAndClearsExtendedPaths) {
  Engine engine;
  EXPECT_EQ(engine.FindMove(Board({"ABA", "..C"}, {125})), (MoveList{0, 2}));
  EXPECT_EQ(engine.tileCount, 4);
  EXPECT_TRUE(engine.extendedPaths);
  EXPECT_EQ(engine.FindMove(Board({}, {131})), MoveList{131});
  EXPECT_EQ(engine.tileCount, 4);
  EXPECT_FALSE(engine.extendedPaths);
}

TEST_F(EngineTest, LastKindCarriesOverBetweenCalls) {
  Engine engine;
  // The first call plays the long A pair; afterwards a boxed-in A pair beats a B pair with
  // longer paths...
  EXPECT_EQ(engine.FindMove(kLongAShortB), (MoveList{0, 14}));
  EXPECT_EQ(engine.FindMove(Board({"AA", "CD", "", "", "", "", "", ".....BB"})), (MoveList{0, 1}));
  // ...and a screen answer leaves it alone.
  EXPECT_EQ(engine.FindMove(Board({}, {123})), MoveList{123});
  EXPECT_EQ(Engine::lastKind, 'A');
}

TEST_F(EngineTest, StartValuesSolveWithoutListing) {
  // Start values: alwaysHint on (playing), blueHintMode 2 (no listing).
  Engine engine;
  EXPECT_EQ(engine.FindMove(Board({"A.A.B.B"})), (MoveList{0, 2}));
}

// The path walks called directly on a prepared grid.

void LoadGrid(const BoardState& board) {
  std::copy(board.begin(), board.begin() + kCellCount, Engine::workGrid.begin());
}

struct WalkCase {
  const char* name;
  BoardState board;  // origin tile and its possible destinations
  CellPoint origin;
  int direction;
  CellPoint firstMatch;
};

// Each origin is boxed in so that one direction leads out; both turns at the end of the
// first segment lead to a match, and the one tried first is found first.
const WalkCase kTurnOrderCases[] = {
    {"after down: left before right", Board({"...A..BAC..A"}), {7, 0}, 3, {3, 0}},
    {"after up: right before left",
     Board({"", "", "", "", "", "", "", "...A..BAC..A"}),
     {7, 7},
     2,
     {11, 7}},
    {"after left: up before down",
     Board(
         {".....A", "", "..............B", "..............A", "..............C", "", "", ".....A"}),
     {14, 3},
     0,
     {5, 0}},
    {"after right: down before up",
     Board({".....A", "", "B", "A", "C", "", "", ".....A"}),
     {0, 3},
     1,
     {5, 7}},
};

TEST_F(EngineTest, CanReachTriesTurnsInTheirFixedOrder) {
  Engine engine;
  for (const WalkCase& c : kTurnOrderCases) {
    SCOPED_TRACE(c.name);
    LoadGrid(c.board);
    char kind = c.board[c.origin.row * kBoardColumns + c.origin.column];
    CellPoint destination;
    EXPECT_TRUE(
        engine.CanReach(c.origin.row, c.origin.column, kind, destination, c.direction, c.origin));
    EXPECT_EQ(destination, c.firstMatch);
  }
}

TEST_F(EngineTest, TurnLimitFollowsExtendedPaths) {
  Engine engine;
  LoadGrid(kThreeTurnPair);
  CellPoint origin{0, 0};
  CellPoint destination{-1, -1};
  EXPECT_FALSE(engine.CanReach(0, 0, 'A', destination, 3, origin));
  EXPECT_EQ(destination, (CellPoint{-1, -1}));  // written only on success
  engine.extendedPaths = true;
  EXPECT_TRUE(engine.CanReach(0, 0, 'A', destination, 3, origin));
  EXPECT_EQ(destination, (CellPoint{2, 0}));
}

TEST_F(EngineTest, ScoreMatchResults) {
  Engine engine;
  LoadGrid(kThreeA);
  struct Case {
    const char* name;
    char lastKind;
    int scoreIn;
    int scoreOut;
    CellPoint destination;
  };
  const Case cases[] = {
      {"deepest match first met", '.', 0, 24, {10, 0}},
      {"a higher score stays", '.', 30, 30, {-1, -1}},
      {"last kind: the last match", 'A', 0, 1000, {5, 0}},
      {"last kind whatever the score", 'A', 2000, 1000, {5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::lastKind = c.lastKind;
    int score = c.scoreIn;
    CellPoint destination{-1, -1};
    EXPECT_FALSE(engine.ScoreMatch(0, 0, 'A', score, destination, 3, CellPoint{0, 0}));
    EXPECT_EQ(score, c.scoreOut);
    EXPECT_EQ(destination, c.destination);
  }
}

TEST_F(EngineTest, ListMatchesListsEveryPath) {
  Engine engine;
  LoadGrid(Board({"A.A"}));
  MoveList list = {99};
  engine.ListMatches(0, 0, 'A', list, 3, CellPoint{0, 0});
  // Down column 0, along each of rows 7..1, up column 2: seven paths to the same tile.
  EXPECT_EQ(list, (MoveList{99, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2}));
}

TEST_F(EngineTest, BlockedCellsStopPathsAndMatchNothing) {
  Engine engine;
  BoardState board = Board({"A.A"});
  board[1] = Engine::BLOCKED;
  LoadGrid(board);
  CellPoint destination;
  EXPECT_FALSE(engine.CanReach(0, 0, 'A', destination, 1, CellPoint{0, 0}));
  EXPECT_TRUE(engine.CanReach(0, 0, 'A', destination, 3, CellPoint{0, 0}));
}

}  // namespace
}  // namespace qm
