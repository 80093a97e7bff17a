// Speed of one recognition step against the practice game on the simulated desktop: the whole
// step on a full board and on the end-of-game screen, the parts of it (the locator's window
// snapshot, which is not recognition's own work, the locator on a snapshot already taken, tile
// reading) and the score reader. One pass over the same bytes is measured alongside, so every
// figure can be read as a number of passes over memory.
//
// The figures named "Frozen" run with the game window's content fixed to one frame rendered
// beforehand: their snapshot is a copy, not a render of the practice game, so they show the
// assistant's own work (BM_LocatorSnapshotFrozen gives the copy's cost on its own).
#include <benchmark/benchmark.h>

#include "read_pass.h"

#include <cstring>
#include <memory>

#include "alloc_counter.h"
#include "base/heap.h"
#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "imaging/capture.h"
#include "platform/sim/sim_platform.h"
#include "practice/practice_desktop.h"
#include "recognition/indicators.h"
#include "recognition/tile_geometry.h"
#include "state/recognition.h"

namespace qm {
namespace {

// A practice game with a full board (seed 3 deals all 120 tiles) located and locked.
struct Located {
  SimPlatform sim;
  std::unique_ptr<PracticeDesktop> desk;
  GameScreen screen;

  explicit Located(bool ended) {
    KeepLargeBlocksForReuse();  // as quillmere-cli does at start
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

  // From now on the game window shows the frame it shows now, whatever the game does.
  void Freeze() {
    WinRect rect;
    if (!sim.GetWindowRect(screen.gameWindow, rect)) std::abort();
    auto shown = std::make_shared<Frame>();
    if (!sim.CaptureScreen(rect.left, rect.top, rect.Width(), rect.Height(), *shown)) std::abort();
    // Held by pointer: the desktop copies a provider each time it paints the window.
    sim.SetContentProvider(screen.gameWindow, [shown](WindowId, Frame& frame) {
      if (frame.width == shown->width && frame.height == shown->height) frame.bgr = shown->bgr;
    });
  }
};

// A full board, located, with the window frozen.
struct Frozen : Located {
  Frozen() : Located(false) { Freeze(); }
};

// One pass over a picture's bytes (a search for a byte that is absent): the scale for the
// figures over the same picture.
void ReadPass(benchmark::State& state, const Bitmap& picture) {
  std::vector<std::uint8_t> bytes(picture.Data(), picture.Data() + picture.SizeBytes());
  for (auto& b : bytes) b |= 1;  // no zero byte anywhere: the pass reads to the end
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::ReadPassFind(bytes.data(), bytes.size(), 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Over the region tile reading searches (the scale for ReadTiles) and over the whole window
// snapshot (the scale for the locator and the whole step).
void BM_ReadPassBaseline(benchmark::State& state) {
  Frozen game;
  Bitmap picture;
  if (state.range(0) == 0) {
    CaptureRect(game.screen.gameWindow, TileSearchRegion(game.screen.originX, game.screen.originY),
                picture);
    state.SetLabel("tile search region");
  } else {
    picture = WindowSnapshot.Clone();
    state.SetLabel("window snapshot");
  }
  ReadPass(state, picture);
}
BENCHMARK(BM_ReadPassBaseline)->Arg(0)->Arg(1);

// The whole step with the practice game rendering the window, as the assistant sees it.
void BM_ReadScreenStateFullBoard(benchmark::State& state) {
  Located game(false);
  const std::int64_t before = bench::LargeAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.ReadScreenState());
  bench::ReportLargeAllocations(state, before);
}
BENCHMARK(BM_ReadScreenStateFullBoard)->Unit(benchmark::kMillisecond);

void BM_ReadScreenStateEndOfGame(benchmark::State& state) {
  Located game(true);
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.ReadScreenState());
}
BENCHMARK(BM_ReadScreenStateEndOfGame)->Unit(benchmark::kMillisecond);

// The whole step from a snapshot already taken: the snapshot is a copy of a fixed frame.
void BM_ReadScreenStateFrozen(benchmark::State& state) {
  Frozen game;
  const std::int64_t before = bench::LargeAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.ReadScreenState());
  bench::ReportLargeAllocations(state, before);
}
BENCHMARK(BM_ReadScreenStateFrozen)->Unit(benchmark::kMillisecond);

// The locator's snapshot of the window, which is the simulated desktop rendering the game.
void BM_LocatorSnapshot(benchmark::State& state) {
  Located game(false);
  for (auto _ : state) SnapshotWindow(game.screen.gameWindow, WindowSnapshot);
}
BENCHMARK(BM_LocatorSnapshot)->Unit(benchmark::kMillisecond);

// The same snapshot when the window's frame is ready: what the frozen figures pay for it.
void BM_LocatorSnapshotFrozen(benchmark::State& state) {
  Frozen game;
  for (auto _ : state) SnapshotWindow(game.screen.gameWindow, WindowSnapshot);
}
BENCHMARK(BM_LocatorSnapshotFrozen)->Unit(benchmark::kMillisecond);

// The locked locator on a frozen window: its searches plus the frozen snapshot.
void BM_LocateGameAreaLocked(benchmark::State& state) {
  Frozen game;
  const std::int64_t before = bench::LargeAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.LocateGameArea());
  bench::ReportLargeAllocations(state, before);
}
BENCHMARK(BM_LocateGameAreaLocked)->Unit(benchmark::kMillisecond);

// Tile reading works on the snapshot already taken.
void BM_ReadTilesFullBoard(benchmark::State& state) {
  Frozen game;
  const std::int64_t before = bench::LargeAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.ReadTiles());
  bench::ReportLargeAllocations(state, before);
}
BENCHMARK(BM_ReadTilesFullBoard)->Unit(benchmark::kMillisecond);

void BM_ReadScore(benchmark::State& state) {
  Located game(true);
  for (auto _ : state) benchmark::DoNotOptimize(game.screen.ReadScore());
}
BENCHMARK(BM_ReadScore)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
