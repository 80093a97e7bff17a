// The play-strength run: the control loop's play step, reduced to perfect recognition, the
// solver and move execution, against the practice game on the simulated desktop.
#include "cli/strength.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/random.h"
#include "desktop/game_screen.h"
#include "desktop/move_state.h"
#include "platform/sim/sim_platform.h"
#include "practice/practice_desktop.h"
#include "practice/truth.h"
#include "solver/engine.h"
#include "solver/reach.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm::cli {

namespace {

// The same numbers as the control loop and recognition use.
constexpr std::uint32_t kPlayStepUnitMs = 301;  // timer 105 runs every playSpeed x 301 ms
constexpr std::uint32_t kStuckAfterMs = 10000;  // no click for this long on the board: stuck
constexpr int kBoardScreenKind = 3;
constexpr int kLobbyScreenKind = 1;
constexpr int kPathIndicator = 125;

void ResetAssistant() {
  ResetSettingsVariables();
  ResetAppState();
  ResetRecognitionState();
  ResetMoveState();
  ResetSolverState();
  ResetRandom();
}

Rect PageRectToWindow(const practice::BrowserWindow& browser, const Rect& page) {
  const Point topLeft = browser.PageToWindow({page.left, page.top});
  const Point bottomRight = browser.PageToWindow({page.right, page.bottom});
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Recognition as if it were perfect: the board state is the game's truth, the click regions
// lie on what the screen shows, and the process-wide outputs change as recognition changes
// them (the selected tile to cancel, the stuck flag after ten seconds without a click on the
// board, the ticks moved on off the board).
BoardState PerfectRecognition(practice::BrowserWindow& browser, GameScreen& screen) {
  const std::uint32_t now = CurrentPlatform().GetTickCount();
  const practice::PracticeGame& game = browser.Game();
  const int screenKind = practice::ComputeTruth(game, fasterRanks).screenKind;
  if (screenKind != kLobbyScreenKind) {
    if (now - lastClickTick >= kStuckAfterMs) stuckFlag = true;
    candidateCells.clear();
    const bool onBoard =
        game.GetScreen() == practice::Screen::kBoard && game.GetDialog() == practice::Dialog::kNone;
    if (onBoard && game.Selected() >= 0) candidateCells.push_back(game.Selected());
    myTileCell = -1;
  }

  const practice::ScreenTruth truth = practice::ComputeTruth(game, fasterRanks, stuckFlag);
  const Point origin = browser.PageToWindow(truth.origin);
  screen.originX = origin.x;
  screen.originY = origin.y;
  screen.BuildClickRegions();
  for (int p = kCellCount; p < kClickRegionCount; ++p) {
    Rect element;
    if (practice::ElementRect(game, p, element)) {
      screen.clickRegions[static_cast<std::size_t>(p)] = PageRectToWindow(browser, element);
    }
  }

  if (truth.screenKind != kBoardScreenKind) {
    stuckFlag = false;
    specialAreasTick = now;
    lastClickTick = now;
  }
  return truth.state;
}

// The first pair in cell order that a path joins, with the turns the board allows.
bool FirstJoinablePair(const BoardState& state, int& first, int& second) {
  CellGrid cells;
  std::copy(state.begin(), state.begin() + kCellCount, cells.begin());
  const int turnLimit = state[kPathIndicator] == kElementPresent ? 4 : 2;
  for (int a = 0; a < kCellCount; ++a) {
    if (cells[static_cast<std::size_t>(a)] == kEmptyCell) continue;
    const CellSet reached = ReachableMatches(cells, a, turnLimit);
    for (int b = a + 1; b < kCellCount; ++b) {
      if (reached.test(static_cast<std::size_t>(b))) {
        first = a;
        second = b;
        return true;
      }
    }
  }
  return false;
}

// What a game has shown so far: a change of any of it is progress.
using Progress = std::tuple<int, int, int, int, int, int, bool>;

Progress ProgressOf(const practice::PracticeGame& game) {
  return {game.GameNumber(),
          game.PairsRemoved(),
          game.ShuffleUsesLeft(),
          game.PathUsesLeft(),
          static_cast<int>(game.GetScreen()),
          static_cast<int>(game.GetDialog()),
          game.EndPending()};
}

}  // namespace

std::vector<GameOutcome> PlayStrengthGames(const StrengthOptions& options) {
  SimPlatform sim;
  SetCurrentPlatform(&sim);
  ResetAssistant();
  SeedRandom(options.seed);
  planAhead = options.planAhead;
  autoPlayActive = true;

  practice::GameOptions gameOptions;
  gameOptions.seed = options.seed;
  gameOptions.deal = options.deal;
  if (!options.powerUps) {
    gameOptions.shuffleUses = 0;
    gameOptions.pathUses = 0;
  }
  std::vector<GameOutcome> outcomes;
  {
    // Nothing here captures the screen, so the game is never painted.
    PracticeDesktop window(sim, gameOptions);
    practice::PracticeGame& game = window.Game();
    GameScreen screen;
    screen.gameWindow = window.Window();
    Engine engine;

    GameOutcome current{game.GameNumber()};
    bool recorded = false;
    Progress progress = ProgressOf(game);
    std::uint32_t progressMs = window.Now();
    auto record = [&](GameOutcome outcome) {
      if (!recorded) outcomes.push_back(outcome);
      recorded = true;
    };

    while (static_cast<int>(outcomes.size()) < options.games) {
      sim.AdvanceTime(static_cast<std::uint32_t>(playSpeed) * kPlayStepUnitMs);
      const std::uint32_t now = window.Now();
      game.AdvanceTo(now);

      if (game.GameNumber() != current.game) {
        // Left before its end screen showed: the new-game button (or the home icon).
        current.abandoned = true;
        record(current);
        current = GameOutcome{game.GameNumber()};
        recorded = false;
        game.ClearRecords();
      }
      if (game.GetScreen() == practice::Screen::kEnd) {
        current.won = game.Won();
        current.score = game.Score();
        current.tilesLeft = practice::CountTiles(game.GetCells());
        record(current);
      } else if (game.GetScreen() == practice::Screen::kBoard) {
        current.score = game.Score();
        current.tilesLeft = practice::CountTiles(game.GetCells());
      }
      if (static_cast<int>(outcomes.size()) >= options.games) break;

      const Progress seen = ProgressOf(game);
      if (seen != progress) {
        progress = seen;
        progressMs = now;
      } else if (now - progressMs >= kStallMs) {
        current.stalled = true;
        record(current);
        game.EndGameNow(false, now);
        progressMs = now;
      }

      const BoardState state = PerfectRecognition(window.Browser(), screen);
      MoveList moves = engine.FindMove(state);
      int first = -1;
      int second = -1;
      if (options.player == StrengthPlayer::kFirstPair && moves.size() >= 2 &&
          moves[0] < kCellCount && FirstJoinablePair(state, first, second)) {
        moves = {first, second};
      }
      screen.ExecuteMove(moves);
      sim.ClearInputLog();
    }
  }
  ResetAssistant();
  SetCurrentPlatform(nullptr);
  return outcomes;
}

void WilsonInterval(int successes, int trials, double& low, double& high) {
  if (trials <= 0) {
    low = 0.0;
    high = 1.0;
    return;
  }
  constexpr double z = 1.959963984540054;  // the normal quantile of 97.5 %
  const double n = trials;
  const double p = successes / n;
  const double denominator = 1.0 + z * z / n;
  const double centre = (p + z * z / (2.0 * n)) / denominator;
  const double half = z / denominator * std::sqrt(p * (1.0 - p) / n + z * z / (4.0 * n * n));
  low = std::max(0.0, centre - half);
  high = std::min(1.0, centre + half);
}

}  // namespace qm::cli
