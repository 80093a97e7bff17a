// Speed of one recognition step against the practice game on the simulated desktop: the whole
// step on a full board and on the end-of-game screen, the parts of it (the locator's window
// snapshot, which is not recognition's own work, and tile reading from a taken snapshot), and
// the score reader.
#include <benchmark/benchmark.h>

#include <memory>

#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "imaging/capture.h"
#include "platform/sim/sim_platform.h"
#include "practice/practice_desktop.h"
#include "recognition/indicators.h"
#include "state/recognition.h"

namespace qm {
namespace {

// A practice game with a full board (seed 3 deals all 120 tiles) located and locked.
struct Located {
  SimPlatform sim;
  std::unique_ptr<PracticeDesktop> desk;
  GameScreen screen;

  explicit Located(bool ended) {
    SetCurrentPlatform(&sim);
    ResetLocatorState();
    ResetRecognitionState();
    ResetRecognitionIndicators();
    practice::GameOptions options;
    options.seed = 3;
    options.randomEvents = false;
    options.endForm = 0;
    desk = std::make_unique<PracticeDesktop>(sim, options);
    if (ended) desk->Game().EndGameNow(true, desk->Now());
    for (int i = 0; i < 8 && !screen.IsLocated(); ++i) {
      sim.AdvanceTime(100);
      screen.ReadScreenState();
    }
    if (!screen.IsLocated()) std::abort();  // nothing to measure
  }
  ~Located() { SetCurrentPlatform(nullptr); }
};

void BM_ReadScreenStateFullBoard(benchmark::State& state) {
  Located game(false);
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.ReadScreenState());
}
BENCHMARK(BM_ReadScreenStateFullBoard)->Unit(benchmark::kMillisecond);

void BM_ReadScreenStateEndOfGame(benchmark::State& state) {
  Located game(true);
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.ReadScreenState());
}
BENCHMARK(BM_ReadScreenStateEndOfGame)->Unit(benchmark::kMillisecond);

// The locator's part of every step: one snapshot of the window (the simulated desktop renders
// the game into it).
void BM_LocatorSnapshot(benchmark::State& state) {
  Located game(false);
  for (auto _ : state) SnapshotWindow(game.screen.gameWindow, WindowSnapshot);
}
BENCHMARK(BM_LocatorSnapshot)->Unit(benchmark::kMillisecond);

void BM_LocateGameAreaLocked(benchmark::State& state) {
  Located game(false);
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.LocateGameArea());
}
BENCHMARK(BM_LocateGameAreaLocked)->Unit(benchmark::kMillisecond);

void BM_ReadTilesFullBoard(benchmark::State& state) {
  Located game(false);
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.ReadTiles());
}
BENCHMARK(BM_ReadTilesFullBoard)->Unit(benchmark::kMillisecond);

void BM_ReadScore(benchmark::State& state) {
  Located game(true);
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.ReadScore());
}
BENCHMARK(BM_ReadScore)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
