// The move solver: screen answers, the four best-move passes, the hint listings and the
// end-of-board answers, in their fixed order of preference.
#include "solver/engine.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm {

namespace {

// Screen elements that are answered by clicking them, in order of preference.
constexpr int kFirstOverlay = 130;
constexpr int kLastOverlay = 143;
constexpr int kDialogButtons[] = {123, 124, 121, 126, 127, 120};
constexpr int kExtendedPathIndicator = 125;
constexpr int kPowerUp = 128;
constexpr int kPathPowerUp = 129;
constexpr int kNewGameButton = 145;

// A tile of kind lastKind scores this, above any path length.
constexpr int kLastKindScore = 1000;
// The path power-up is used only while this few special tiles are left.
constexpr int kPathPowerUpMaxSpecials = 4;
constexpr int kLastResortDraws = 100;
// The control loop's play step comes every playSpeed times this; the planner's wait for a
// search is kept under kMaxWaitMs.
constexpr int kPlayStepUnitMs = 301;
constexpr int kMaxWaitMs = 6000;

bool Present(const BoardState& s, int p) {
  return s[static_cast<std::size_t>(p)] == kElementPresent;
}

bool IsTile(char c) {
  return c != kEmptyCell && c != Engine::BLOCKED;
}

int CellIndex(CellPoint p) {
  return p.row * kBoardColumns + p.column;
}

bool InGrid(int row, int column) {
  return row >= 0 && row < kBoardRows && column >= 0 && column < kBoardColumns;
}

constexpr std::array<char, kCellCount> EmptyGrid() {
  std::array<char, kCellCount> grid{};
  grid.fill(kEmptyCell);
  return grid;
}

}  // namespace

std::array<char, kCellCount> Engine::workGrid = EmptyGrid();
char Engine::lastKind = kEmptyCell;
int Engine::scoreTurns = 0;
int Engine::scoreDepth = 0;
int Engine::reachTurns = 0;
int Engine::listTurns = 0;

Engine::~Engine() = default;

bool Engine::ScoreMatch(int row, int column, char kind, int& score, CellPoint& destination,
                        int direction, CellPoint origin) {
  if (scoreTurns > TurnLimit()) return false;  // a branch that begins with a turn too many
  int nextRow = row + kRowStep[direction];
  int nextColumn = column + kColumnStep[direction];
  if (!InGrid(nextRow, nextColumn)) return false;
  if (nextRow == origin.row && nextColumn == origin.column) return false;

  ++scoreDepth;
  char content = workGrid[nextRow * kBoardColumns + nextColumn];
  if (content == kind) {
    if (kind == lastKind) {
      score = kLastKindScore;
      destination = {nextColumn, nextRow};
    }
    if (scoreDepth > score) {
      score = scoreDepth;
      destination = {nextColumn, nextRow};
    }
  } else if (content == kEmptyCell) {
    ScoreMatch(nextRow, nextColumn, kind, score, destination, direction, origin);
    ++scoreTurns;
    ScoreMatch(nextRow, nextColumn, kind, score, destination, kFirstTurn[direction], origin);
    ScoreMatch(nextRow, nextColumn, kind, score, destination, kSecondTurn[direction], origin);
    --scoreTurns;
  }
  --scoreDepth;
  return false;
}

bool Engine::CanReach(int row, int column, char kind, CellPoint& destination, int direction,
                      CellPoint origin) {
  if (reachTurns > TurnLimit()) return false;
  int nextRow = row + kRowStep[direction];
  int nextColumn = column + kColumnStep[direction];
  if (!InGrid(nextRow, nextColumn)) return false;
  if (nextRow == origin.row && nextColumn == origin.column) return false;

  char content = workGrid[nextRow * kBoardColumns + nextColumn];
  if (content == kind) {
    destination = {nextColumn, nextRow};
    return true;
  }
  if (content != kEmptyCell) return false;
  if (CanReach(nextRow, nextColumn, kind, destination, direction, origin)) return true;
  ++reachTurns;
  bool found = CanReach(nextRow, nextColumn, kind, destination, kFirstTurn[direction], origin) ||
               CanReach(nextRow, nextColumn, kind, destination, kSecondTurn[direction], origin);
  --reachTurns;
  return found;
}

void Engine::ListMatches(int row, int column, char kind, MoveList& list, int direction,
                         CellPoint origin) {
  if (listTurns > TurnLimit()) return;
  int nextRow = row + kRowStep[direction];
  int nextColumn = column + kColumnStep[direction];
  if (!InGrid(nextRow, nextColumn)) return;
  if (nextRow == origin.row && nextColumn == origin.column) return;

  char content = workGrid[nextRow * kBoardColumns + nextColumn];
  if (content == kind) {
    list.push_back(CellIndex(origin));
    list.push_back(nextRow * kBoardColumns + nextColumn);
    return;
  }
  if (content != kEmptyCell) return;
  ListMatches(nextRow, nextColumn, kind, list, direction, origin);
  ++listTurns;
  ListMatches(nextRow, nextColumn, kind, list, kFirstTurn[direction], origin);
  ListMatches(nextRow, nextColumn, kind, list, kSecondTurn[direction], origin);
  --listTurns;
}

void Engine::BuildSpecialGrid(const BoardState& s) {
  for (int p = 0; p < kCellCount; ++p) {
    char c = s[static_cast<std::size_t>(p)];
    workGrid[p] = (c == kEmptyCell || IsSpecialKind(c)) ? c : BLOCKED;
  }
}

void Engine::BuildRareGrid(const BoardState& s) {
  // One count per character gives the same answer as IsRareKind cell by cell.
  std::array<int, 256> occurrences{};
  for (int p = 0; p < kCellCount; ++p) ++occurrences[static_cast<unsigned char>(s[p])];
  for (int p = 0; p < kCellCount; ++p) {
    char c = s[static_cast<std::size_t>(p)];
    bool keep =
        c == kEmptyCell || IsSpecialKind(c) || occurrences[static_cast<unsigned char>(c)] <= 2;
    workGrid[p] = keep ? c : BLOCKED;
  }
}

void Engine::SyncTileSummaries() {
  if (summarisedTurnLimit_ == TurnLimit() && summarisedGrid_ == workGrid) return;
  summarisedGrid_ = workGrid;
  summarisedTurnLimit_ = TurnLimit();
  if (++summaryGeneration_ == 0) {  // wrapped: old stamps could look current
    summaryStamps_.fill(0);
    summaryGeneration_ = 1;
  }
}

const Engine::TileSummary& Engine::TileSummaryOf(int cell) {
  TileSummary& summary = tileSummaries_[cell];
  if (summaryStamps_[cell] != summaryGeneration_) {
    memo_.Begin(workGrid.data(), cell, workGrid[cell], TurnLimit());
    for (int direction = 0; direction < kDirectionCount; ++direction) {
      summary[direction] = memo_.From(cell, direction, 0);
    }
    summaryStamps_[cell] = summaryGeneration_;
  }
  return summary;
}

void Engine::BestMovePass(const BoardState& s, MoveList& result) {
  if (searchMethod == SearchMethod::kMemoised) SyncTileSummaries();
  int best = 0;
  int bestOrigin = -1;
  int bestDestination = -1;
  for (int cell = 0; cell < kCellCount; ++cell) {
    char kind = workGrid[cell];
    if (!IsTile(kind)) continue;
    CellPoint origin{cell % kBoardColumns, cell / kBoardColumns};
    int score = 0;
    if (searchMethod == SearchMethod::kPlainWalk) {
      CellPoint destination;
      for (int direction : kDirectionOrder) {
        ScoreMatch(origin.row, origin.column, kind, score, destination, direction, origin);
        // Strictly greater: the first best in row-major, then direction order, is kept.
        if (score > best) {
          best = score;
          bestOrigin = cell;
          bestDestination = CellIndex(destination);
        }
      }
    } else {
      // The walk's result from the summary: a kind equal to lastKind scores 1000 with the
      // last match; otherwise the first deepest match scores its depth when that beats score.
      const TileSummary& summary = TileSummaryOf(cell);
      int destination = -1;
      for (int direction : kDirectionOrder) {
        const PathSummary& found = summary[direction];
        if (found.first >= 0) {
          if (kind == lastKind) {
            score = kLastKindScore;
            destination = found.last;
          }
          if (found.depth > score) {
            score = found.depth;
            destination = found.deepest;
          }
        }
        if (score > best) {
          best = score;
          bestOrigin = cell;
          bestDestination = destination;
        }
      }
    }
  }
  if (bestOrigin < 0) return;
  result.push_back(bestOrigin);
  result.push_back(bestDestination);
  lastKind = s[static_cast<std::size_t>(bestOrigin)];
}

void Engine::ListAllMoves(MoveList& result) {
  if (searchMethod == SearchMethod::kMemoised) SyncTileSummaries();
  for (int cell = 0; cell < kCellCount; ++cell) {
    char kind = workGrid[cell];
    if (!IsTile(kind)) continue;
    CellPoint origin{cell % kBoardColumns, cell / kBoardColumns};
    // A tile the last pass summarised over this grid needs no search; others stop at their
    // first match.
    bool summarised =
        searchMethod == SearchMethod::kMemoised && summaryStamps_[cell] == summaryGeneration_;
    if (searchMethod == SearchMethod::kMemoised && !summarised) {
      memo_.Begin(workGrid.data(), cell, kind, TurnLimit());
    }
    for (int direction : kDirectionOrder) {
      int destination = -1;
      if (searchMethod == SearchMethod::kPlainWalk) {
        CellPoint reached;
        if (CanReach(origin.row, origin.column, kind, reached, direction, origin)) {
          destination = CellIndex(reached);
        }
      } else if (summarised) {
        destination = tileSummaries_[cell][direction].first;
      } else {
        destination = memo_.FirstMatch(cell, direction, 0);
      }
      if (destination >= 0) {
        result.push_back(cell);
        result.push_back(destination);
      }
    }
  }
}

void Engine::ListMyMatches(int cell, MoveList& result) {
  char kind = workGrid[cell];
  CellPoint origin{cell % kBoardColumns, cell / kBoardColumns};
  if (searchMethod == SearchMethod::kMemoised)
    memo_.Begin(workGrid.data(), cell, kind, TurnLimit());
  for (int direction : kDirectionOrder) {
    if (searchMethod == SearchMethod::kPlainWalk) {
      ListMatches(origin.row, origin.column, kind, result, direction, origin);
    } else {
      memo_.AppendMatches(cell, direction, 0, result);
    }
  }
}

MoveList Engine::FindMove(const BoardState& state) {
  // A short string reads as '.' where it ends.
  BoardState s = state;
  if (s.size() < static_cast<std::size_t>(kBoardStateLength))
    s.resize(kBoardStateLength, kEmptyCell);
  MoveList result;

  extendedPaths = false;
  // Summaries are kept within one call only, so every call does its own searching.
  summarisedTurnLimit_ = -1;

  // Overlays and the screens that cover the board come before everything else.
  for (int p = kFirstOverlay; p <= kLastOverlay; ++p) {
    if (Present(s, p)) return {p};
  }

  // A tile is selected on the screen: click one of the offered cells to cancel it.
  if (!candidateCells.empty()) {
    std::size_t pick = static_cast<std::size_t>(NextRandom()) % candidateCells.size();
    return {candidateCells[pick]};
  }

  for (int p : kDialogButtons) {
    if (Present(s, p)) return {p};
  }

  int specialCount = 0;
  if (fasterRanks && Present(s, kNewGameButton)) {
    for (int p = 0; p < kCellCount; ++p) {
      if (IsSpecialKind(s[static_cast<std::size_t>(p)])) ++specialCount;
    }
    // Ranking games are won by the special tiles: with none left, start over.
    if (specialCount == 0) return {kNewGameButton};
  }

  if (stuckFlag && Present(s, kNewGameButton)) return {kNewGameButton};

  if (Present(s, kExtendedPathIndicator)) extendedPaths = true;
  tileCount = CountTiles(s);

  bool playing = autoPlayActive || hintRequested || alwaysHint;

  // Pass 1: special tiles first.
  if (fasterRanks && playing) {
    BuildSpecialGrid(s);
    BestMovePass(s, result);
  }

  // Pass 2: special tiles that only a longer path joins are worth the path power-up; the
  // answer is the power-up, not the move.
  if (result.empty() && fasterRanks && specialCount <= kPathPowerUpMaxSpecials && playing &&
      Present(s, kPathPowerUp) && !extendedPaths) {
    extendedPaths = true;
    BuildSpecialGrid(s);
    BestMovePass(s, result);
    if (!result.empty()) return {kPathPowerUp};
    extendedPaths = false;
  }

  // Planning ahead, when asked for: a pair from an order of pairs that clears the board takes
  // the place of passes 3 and 4; without such a plan they choose as usual.
  bool emptyBeforeRarePass = result.empty();
  if (result.empty() && playing && planAhead) {
    CellGrid cells;
    std::copy(s.begin(), s.begin() + kCellCount, cells.begin());
    int first = -1;
    int second = -1;
    PlanBudget budget = planBudget;
    budget.patience = std::min(budget.patience, WaitAnswersAllowed());
    switch (planner_.Next(cells, TurnLimit(), budget, first, second)) {
      case PlanAnswer::kPair:
        result.push_back(first);
        result.push_back(second);
        lastKind = s[static_cast<std::size_t>(first)];
        break;
      case PlanAnswer::kStillSearching:
        // The board may still clear: a move of the rule could spoil it. Nothing is played
        // until the search has gone on; the next answer continues it.
        return {};
      case PlanAnswer::kNoPlan:
        break;
    }
  }

  // Pass 3: kinds with at most two tiles left, where any pair is the right one.
  if (result.empty() && playing) {
    BuildRareGrid(s);
    BestMovePass(s, result);
  }
  if (emptyBeforeRarePass) std::copy(s.begin(), s.begin() + kCellCount, workGrid.begin());

  // Pass 4: any tile.
  if (result.empty() && playing) BestMovePass(s, result);

  if (blueHintMode == 0) ListAllMoves(result);
  if (blueHintMode == 1 && myTileCell >= 0 && myTileCell < kCellCount &&
      IsTile(workGrid[myTileCell])) {
    ListMyMatches(myTileCell, result);
  }

  // Last resort for the final few tiles: any two of them, in random order.
  if (tileCount >= 2 && tileCount <= 4 && result.empty()) GuessPair(s, result);

  if (result.empty()) {
    if (tileCount == 1 && Present(s, kNewGameButton)) {
      result.push_back(kNewGameButton);
    } else {
      const int powerUp = PowerUpAnswer(s);
      if (powerUp >= 0) result.push_back(powerUp);
    }
  }
  return result;
}

int Engine::WaitAnswersAllowed() {
  // Auto-play asks every playSpeed x 301 ms; six seconds of waiting leaves the stuck
  // condition (ten seconds without a click) well away.
  const int stepMs = std::max(1, static_cast<int>(playSpeed)) * kPlayStepUnitMs;
  return std::max(1, kMaxWaitMs / stepMs);
}

int Engine::PowerUpAnswer(const BoardState& s) const {
  if (tileCount % 2 != 0 || tileCount == 0) return -1;
  if (Present(s, kPowerUp)) return kPowerUp;
  // While the extended path is already active the game refuses the power-up: answering it
  // would click it on every call.
  if (Present(s, kPathPowerUp) && !Present(s, kExtendedPathIndicator)) return kPathPowerUp;
  return -1;
}

void Engine::GuessPair(const BoardState& s, MoveList& result) {
  std::array<int, kCellCount> tiles{};
  int count = 0;
  for (int p = 0; p < kCellCount; ++p) {
    if (s[static_cast<std::size_t>(p)] != kEmptyCell) tiles[count++] = p;
  }
  if (count < 2) return;

  // The guess is for tiles that recognition may have named apart. While auto-play clicks the
  // answers, a guess that left the board as it was has failed: then a showing power-up is the
  // better answer, and a pair already guessed on this board is never guessed again.
  const bool remember = autoPlayActive;
  const std::string cells = s.substr(0, kCellCount);
  if (remember && cells != guessedBoard_) {
    guessedBoard_ = cells;
    guessedPairs_.clear();
  }
  if (remember && !guessedPairs_.empty()) {
    if (PowerUpAnswer(s) >= 0) return;
    std::vector<std::pair<int, int>> untried;
    for (int i = 0; i < count; ++i) {
      for (int j = 0; j < count; ++j) {
        if (i != j && !Guessed(tiles[i], tiles[j])) untried.emplace_back(tiles[i], tiles[j]);
      }
    }
    if (untried.empty()) return;
    const auto [first, second] = untried[static_cast<std::size_t>(NextRandom()) % untried.size()];
    result.push_back(first);
    result.push_back(second);
    guessedPairs_.emplace_back(first, second);
    return;
  }

  int first = tiles[NextRandom() % count];
  int second = first;
  for (int draw = 0; draw < kLastResortDraws && second == first; ++draw) {
    second = tiles[NextRandom() % count];
  }
  if (second == first) return;
  result.push_back(first);
  result.push_back(second);
  if (remember) guessedPairs_.emplace_back(first, second);
}

bool Engine::Guessed(int a, int b) const {
  for (const auto& [first, second] : guessedPairs_) {
    if ((first == a && second == b) || (first == b && second == a)) return true;
  }
  return false;
}

void ResetSolverState() {
  Engine::lastKind = kEmptyCell;
  Engine::workGrid = EmptyGrid();
  Engine::scoreTurns = 0;
  Engine::scoreDepth = 0;
  Engine::reachTurns = 0;
  Engine::listTurns = 0;
}

}  // namespace qm
