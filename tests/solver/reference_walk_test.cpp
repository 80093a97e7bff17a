// The memoised searches against the plain exhaustive walk: identical moves, listings, lastKind,
// tile counts and work grids on many random boards of every density, with two and four turns.
#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "solver_test_support.h"

namespace qm {
namespace {

// Ordinary kinds, special kinds, and the recognised characters that are neither.
constexpr std::string_view kKindPool = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789^:;!#@";

// Everything FindMove reads besides the board.
struct Scenario {
  BoardState board;
  bool fasterRanks = false;
  bool alwaysHint = true;
  bool autoPlayActive = false;
  int blueHintMode = 2;
  int myTileCell = -1;
  char lastKind = '.';
};

std::string Describe(const Scenario& s) {
  std::ostringstream out;
  out << "board:\n";
  for (int row = 0; row < kBoardRows; ++row) {
    out << "  " << s.board.substr(row * kBoardColumns, kBoardColumns) << "\n";
  }
  out << "  elements " << s.board.substr(kCellCount) << "\n  fasterRanks " << s.fasterRanks
      << " alwaysHint " << s.alwaysHint << " autoPlayActive " << s.autoPlayActive
      << " blueHintMode " << s.blueHintMode << " myTileCell " << s.myTileCell << " lastKind "
      << s.lastKind;
  return out.str();
}

struct Outcome {
  MoveList moves;
  char lastKind;
  int tileCount;
  bool extendedPaths;
  std::array<char, kCellCount> workGrid;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Solve(const Scenario& s, SearchMethod method) {
  test::ResetEverything();
  fasterRanks = s.fasterRanks;
  alwaysHint = s.alwaysHint;
  autoPlayActive = s.autoPlayActive;
  blueHintMode = s.blueHintMode;
  myTileCell = s.myTileCell;
  Engine::lastKind = s.lastKind;
  Engine engine;
  engine.searchMethod = method;
  Outcome o;
  o.moves = engine.FindMove(s.board);
  o.lastKind = Engine::lastKind;
  o.tileCount = engine.tileCount;
  o.extendedPaths = engine.extendedPaths;
  o.workGrid = Engine::workGrid;
  return o;
}

// Solves with both methods; on a difference reports the scenario and returns false.
bool SameOutcome(const Scenario& s, Outcome* result = nullptr) {
  Outcome plain = Solve(s, SearchMethod::kPlainWalk);
  Outcome memo = Solve(s, SearchMethod::kMemoised);
  if (result) *result = plain;
  if (plain == memo) return true;
  ADD_FAILURE() << Describe(s) << "\nplain moves " << ::testing::PrintToString(plain.moves)
                << " lastKind " << plain.lastKind << "\nmemo  moves "
                << ::testing::PrintToString(memo.moves) << " lastKind " << memo.lastKind;
  return false;
}

// Random settings around a board; the board keeps its screen elements.
Scenario RandomScenario(std::mt19937& rng, BoardState board) {
  auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
  Scenario s;
  s.board = std::move(board);
  s.fasterRanks = chance(0.4);
  s.alwaysHint = chance(0.8);
  s.autoPlayActive = chance(0.5);
  s.blueHintMode = static_cast<int>(rng() % 3);
  std::vector<int> tiles;
  for (int p = 0; p < kCellCount; ++p) {
    if (s.board[p] != '.') tiles.push_back(p);
  }
  if (!tiles.empty() && chance(0.6)) {
    s.myTileCell = tiles[rng() % tiles.size()];
  } else if (chance(0.5)) {
    s.myTileCell = static_cast<int>(rng() % kCellCount);
  }
  if (!tiles.empty() && chance(0.5)) s.lastKind = s.board[tiles[rng() % tiles.size()]];
  return s;
}

// A board with tileCount tiles on random cells; kinds come in pairs or at random, and the
// power-up and new-game positions show at random.
BoardState RandomBoard(std::mt19937& rng, int tileCount, bool fourTurns) {
  BoardState board = FreshBoardState();
  std::array<int, kCellCount> cells;
  for (int p = 0; p < kCellCount; ++p) cells[p] = p;
  std::shuffle(cells.begin(), cells.end(), rng);
  int kinds = 1 + static_cast<int>(rng() % (tileCount / 2 + 1));
  bool paired = rng() % 2 == 0;
  for (int i = 0; i < tileCount; ++i) {
    int kind = paired ? (i / 2) % kinds : static_cast<int>(rng() % kinds);
    board[cells[i]] = kKindPool[kind % kKindPool.size()];
  }
  if (fourTurns) board[125] = 'X';
  for (int p : {128, 129, 145}) {
    if (rng() % 3 == 0) board[p] = 'X';
  }
  return board;
}

struct Band {
  const char* name;
  int minTiles;
  int maxTiles;
  int boards;
  bool fourTurns;
};

void PrintTo(const Band& band, std::ostream* out) {
  *out << band.name;
}

class RandomBoards : public ::testing::TestWithParam<Band> {
 protected:
  void TearDown() override { test::ResetEverything(); }
};

TEST_P(RandomBoards, MemoisedSearchMatchesPlainWalk) {
  const Band& band = GetParam();
  std::mt19937 rng(1000u + static_cast<unsigned>(band.minTiles) * 7u + band.fourTurns);
  for (int i = 0; i < band.boards; ++i) {
    int tiles = band.minTiles + static_cast<int>(rng() % (band.maxTiles - band.minTiles + 1));
    Scenario s = RandomScenario(rng, RandomBoard(rng, tiles, band.fourTurns));
    if (!SameOutcome(s)) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Densities, RandomBoards,
                         ::testing::Values(Band{"sparse_two_turns", 0, 20, 2000, false},
                                           Band{"sparse_four_turns", 0, 20, 1000, true},
                                           Band{"middle_two_turns", 21, 70, 2000, false},
                                           Band{"middle_four_turns", 21, 70, 1500, true},
                                           Band{"dense_two_turns", 71, 120, 2000, false},
                                           Band{"dense_four_turns", 71, 120, 2000, true}),
                         [](const ::testing::TestParamInfo<Band>& info) {
                           return std::string(info.param.name);
                         });

// Whole games: from a full deal, play the first pair of every answer until none is left, so
// that lastKind carries from move to move as in real play.
TEST(PlayedGames, MemoisedSearchMatchesPlainWalkMoveByMove) {
  std::mt19937 rng(77u);
  int solved = 0;
  for (int game = 0; game < 60; ++game) {
    bool fourTurns = game % 2 == 1;
    BoardState board = FreshBoardState();
    // 30 kinds of four tiles, a few of them special.
    for (int p = 0; p < kCellCount; ++p) board[p] = kKindPool[(p / 4 + game) % kKindPool.size()];
    std::shuffle(board.begin(), board.begin() + kCellCount, rng);
    if (fourTurns) board[125] = 'X';
    char lastKind = '.';
    for (int move = 0; move < kCellCount / 2; ++move) {
      Scenario s = RandomScenario(rng, board);
      s.alwaysHint = true;
      s.lastKind = lastKind;
      Outcome outcome;
      if (!SameOutcome(s, &outcome)) return;
      ++solved;
      lastKind = outcome.lastKind;
      if (outcome.moves.size() < 2) break;
      board[outcome.moves[0]] = '.';
      board[outcome.moves[1]] = '.';
    }
  }
  EXPECT_GT(solved, 1000);
}

// The memoised summaries against the walks they replace, tile by tile and direction by
// direction, on grids that also hold blocked cells.
TEST(PathMemo, SummariesMatchTheWalks) {
  std::mt19937 rng(5u);
  Engine engine;
  PathMemo memo;
  for (int grid = 0; grid < 400; ++grid) {
    test::ResetEverything();
    int tiles = static_cast<int>(rng() % (kCellCount + 1));
    BoardState board = RandomBoard(rng, tiles, false);
    for (int p = 0; p < kCellCount; ++p) {
      if (board[p] != '.' && rng() % 4 == 0) board[p] = Engine::BLOCKED;
    }
    std::copy(board.begin(), board.begin() + kCellCount, Engine::workGrid.begin());
    engine.extendedPaths = grid % 2 == 1;
    int turnLimit = engine.extendedPaths ? 4 : 2;

    for (int cell = 0; cell < kCellCount; ++cell) {
      char kind = Engine::workGrid[cell];
      if (kind == '.' || kind == Engine::BLOCKED) continue;
      CellPoint origin{cell % kBoardColumns, cell / kBoardColumns};
      // First matches alone, in the order of the listing, sharing what earlier directions
      // found; then the full summaries.
      memo.Begin(Engine::workGrid.data(), cell, kind, turnLimit);
      std::array<int, kDirectionCount> firstMatch;
      for (int direction : kDirectionOrder)
        firstMatch[direction] = memo.FirstMatch(cell, direction, 0);
      memo.Begin(Engine::workGrid.data(), cell, kind, turnLimit);
      for (int direction = 0; direction < kDirectionCount; ++direction) {
        SCOPED_TRACE("grid " + std::to_string(grid) + " cell " + std::to_string(cell) +
                     " direction " + std::to_string(direction));
        const PathSummary& summary = memo.From(cell, direction, 0);

        CellPoint reached{-1, -1};
        bool reachable =
            engine.CanReach(origin.row, origin.column, kind, reached, direction, origin);
        ASSERT_EQ(reachable, summary.first >= 0);
        ASSERT_EQ(reachable, firstMatch[direction] >= 0);

        Engine::lastKind = '.';
        int depth = 0;
        CellPoint deepest{-1, -1};
        engine.ScoreMatch(origin.row, origin.column, kind, depth, deepest, direction, origin);
        Engine::lastKind = kind;
        int lastScore = 0;
        CellPoint last{-1, -1};
        engine.ScoreMatch(origin.row, origin.column, kind, lastScore, last, direction, origin);

        MoveList walked;
        engine.ListMatches(origin.row, origin.column, kind, walked, direction, origin);
        MoveList appended;
        memo.AppendMatches(cell, direction, 0, appended);
        ASSERT_EQ(walked, appended);

        if (!reachable) continue;
        ASSERT_EQ(reached.row * kBoardColumns + reached.column, summary.first);
        ASSERT_EQ(summary.first, firstMatch[direction]);
        ASSERT_EQ(depth, summary.depth);
        ASSERT_EQ(deepest.row * kBoardColumns + deepest.column, summary.deepest);
        ASSERT_EQ(last.row * kBoardColumns + last.column, summary.last);
      }
    }
  }
}

}  // namespace
}  // namespace qm
