// Speed of one recognition step: the whole step on a full board, its parts (the locator's
// snapshot, the locked locator, tile reading from a taken snapshot), and the score reader.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "board_painter.h"
#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "imaging/capture.h"
#include "imaging/resources.h"
#include "platform/sim/sim_platform.h"

namespace qm {
namespace {

constexpr std::int32_t kX = 600;
constexpr std::int32_t kY = 100;

// A simulated desktop showing a full board of 120 tiles (60 kinds in pairs, four of them
// special) in a 1000 x 700 browser window, with the game area located and locked.
struct FullBoard {
  SimPlatform sim;
  Bitmap canvas;
  GameScreen screen;

  FullBoard() {
    SetCurrentPlatform(&sim);
    ResetLocatorState();
    canvas = Bitmap::Black(1000, 700);
    std::vector<TestCell> cells;
    for (int k = 0; k < 56; ++k) {
      cells.push_back(Ordinary(k % 25));
      cells.push_back(Ordinary(k % 25));
    }
    for (int s = 0; s < 4; ++s) {
      cells.push_back(Special(s, false));
      cells.push_back(Special(s, true));
    }
    std::shuffle(cells.begin(), cells.end(), std::mt19937(7));
    PaintBoard(canvas, kX, kY, cells);
    const Bitmap anchor = LoadResourceBitmap(157);
    for (int y = 0; y < anchor.Height(); ++y)
      for (int x = 0; x < anchor.Width(); ++x)
        canvas.SetPixel(kX - anchor.Width() / 2 + x, kY - anchor.Height() / 2 + y,
                        anchor.GetPixel(x, y));
    SimWindowSpec spec;
    spec.className = "Chrome_WidgetWin_1";
    spec.title = "Game";
    spec.rect = {0, 0, 1000, 700};
    spec.provider = [this](WindowId, Frame& frame) {
      const ConstPixelView view = canvas.View();
      for (int y = 0; y < frame.height; ++y)
        std::copy(view.Row(y), view.Row(y) + 3 * frame.width,
                  frame.bgr.begin() + 3 * y * frame.width);
    };
    sim.CreateSimWindow(spec);
    for (int i = 0; i < 6 && !screen.LocateGameArea(); ++i) {
    }
  }
  ~FullBoard() { SetCurrentPlatform(nullptr); }
};

void BM_ReadScreenStateFullBoard(benchmark::State& state) {
  FullBoard board;
  for (auto _ : state) benchmark::DoNotOptimize(board.screen.ReadScreenState());
}
BENCHMARK(BM_ReadScreenStateFullBoard)->Unit(benchmark::kMillisecond);

// The part of the step that belongs to the locator: one snapshot of the window.
void BM_SnapshotWindow(benchmark::State& state) {
  FullBoard board;
  board.screen.FindGameWindow();
  for (auto _ : state) SnapshotWindow(board.screen.gameWindow, WindowSnapshot);
}
BENCHMARK(BM_SnapshotWindow)->Unit(benchmark::kMillisecond);

void BM_LocateGameAreaLocked(benchmark::State& state) {
  FullBoard board;
  for (auto _ : state) benchmark::DoNotOptimize(board.screen.LocateGameArea());
}
BENCHMARK(BM_LocateGameAreaLocked)->Unit(benchmark::kMillisecond);

void BM_ReadTilesFromSnapshot(benchmark::State& state) {
  FullBoard board;
  board.screen.FindGameWindow();
  // Tile reading on its own needs only the origin and a snapshot.
  board.screen.originX = kX;
  board.screen.originY = kY;
  SnapshotWindow(board.screen.gameWindow, WindowSnapshot);
  for (auto _ : state) benchmark::DoNotOptimize(board.screen.ReadTiles());
}
BENCHMARK(BM_ReadTilesFromSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
