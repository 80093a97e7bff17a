// The move solver: turns one BoardState into one MoveList, either a screen element to click or
// a pair of cells to match, optionally followed by further pairs for the hint display.
//
// Two tiles of one kind form a move when a path through empty cells with at most two turns
// (four while the extended-path indicator shows) joins them. Reads the settings, the control
// loop's flags and recognition's outputs directly on every call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "solver/board_state.h"
#include "solver/path_memo.h"
#include "solver/planner.h"

namespace qm {

// A cell by column and row.
struct CellPoint {
  int column = 0;
  int row = 0;
  friend constexpr bool operator==(const CellPoint&, const CellPoint&) = default;
};

// How FindMove runs its path searches. Both give identical results; the plain walk is the
// reference that the memoised one is checked against.
enum class SearchMethod { kMemoised, kPlainWalk };

class Engine {
 public:
  // Marks a tile the current pass excludes: neither empty nor of any kind.
  static constexpr char BLOCKED = static_cast<char>(0xA5);

  // The grid every pass rebuilds from the board state before searching, row-major; what the
  // last pass left in it is what the hint listing searches. One grid serves the process.
  static std::array<char, kCellCount> workGrid;

  // Kind of the first tile of the last best move found; survives between calls and is never
  // cleared ('.' at start matches no tile).
  static char lastKind;

  Engine() = default;
  virtual ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The solver. Reads its own copy of state; positions the string lacks read as '.'.
  MoveList FindMove(const BoardState& state);

  // Scoring walk over workGrid from (row, column) one step in direction, for a tile of kind
  // at origin. At every match: a kind equal to lastKind scores 1000 with that destination;
  // then a depth (steps from the origin) greater than score becomes the score with that
  // destination. Always returns false; the result is in score and destination.
  bool ScoreMatch(int row, int column, char kind, int& score, CellPoint& destination, int direction,
                  CellPoint origin);

  // Reachability walk: true with destination at the first match met, else false.
  bool CanReach(int row, int column, char kind, CellPoint& destination, int direction,
                CellPoint origin);

  // Listing walk: appends (origin index, match index) for every match reached, in walk order;
  // a destination reached by several paths is listed several times.
  void ListMatches(int row, int column, char kind, MoveList& list, int direction, CellPoint origin);

  // Non-empty cells of the last state that got past the early answers.
  std::int32_t tileCount = 0;
  // Paths may turn four times instead of two; only meaningful within one FindMove.
  bool extendedPaths = false;
  // Path searches FindMove uses; tests switch to the plain walk to compare.
  SearchMethod searchMethod = SearchMethod::kMemoised;
  // Boards the planner may look at per answer while planAhead is on, and how long it may keep
  // a board waiting for its search.
  PlanBudget planBudget;

 private:
  int TurnLimit() const { return extendedPaths ? 4 : 2; }
  void BuildSpecialGrid(const BoardState& s);
  void BuildRareGrid(const BoardState& s);
  void BestMovePass(const BoardState& s, MoveList& result);
  void ListAllMoves(MoveList& result);
  void ListMyMatches(int cell, MoveList& result);
  // The power-up the end of a board answers (128, else 129 unless the extended path is
  // already active), or -1: only for an even, non-zero tileCount.
  int PowerUpAnswer(const BoardState& s) const;
  // Answers in a row a board may wait for the planner's search at the current play speed.
  static int WaitAnswersAllowed();
  // The last resort: two of the final tiles, at random; see guessedBoard_.
  void GuessPair(const BoardState& s, MoveList& result);
  bool Guessed(int a, int b) const;

  // Turns used (and, for scoring, steps taken) by the walk under way; back at 0 whenever a
  // top-level walk returns.
  static int scoreTurns;
  static int scoreDepth;
  static int reachTurns;
  static int listTurns;

  // The memoised search keeps the four directions' summaries of every tile it has searched,
  // for as long as the grid and the turn limit stay the same: a later pass or listing over an
  // identical grid (common once no kind is blocked) reads them instead of searching again.
  using TileSummary = std::array<PathSummary, kDirectionCount>;
  void SyncTileSummaries();
  const TileSummary& TileSummaryOf(int cell);

  PathMemo memo_;
  std::array<char, kCellCount> summarisedGrid_{};
  int summarisedTurnLimit_ = -1;  // -1: nothing summarised
  std::uint32_t summaryGeneration_ = 1;
  std::array<std::uint32_t, kCellCount> summaryStamps_{};  // current when equal to generation
  std::array<TileSummary, kCellCount> tileSummaries_{};

  // The cells of the board the last-resort guesses were played on during auto-play, and the
  // pairs guessed there (either order counts as the same pair). A different board starts over.
  std::string guessedBoard_;
  std::vector<std::pair<int, int>> guessedPairs_;

  // Planning ahead (planAhead): the plan under way and the boards known to lead nowhere.
  Planner planner_;

  friend void ResetSolverState();
};

// Puts the solver's process-wide state back to its start values: lastKind '.', the work grid
// all '.', the walk counters 0.
void ResetSolverState();

}  // namespace qm
