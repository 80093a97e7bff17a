// One play step of the assistant end to end on a full practice board: the snapshot, the
// recognition, the solver, the display update and its paint, the statistics and the move.
#include <benchmark/benchmark.h>

#include "read_pass.h"

#include <cstring>

#include "alloc_counter.h"
#include "app/statistics.h"
#include "base/heap.h"
#include "host/assistant_desktop.h"
#include "imaging/capture.h"
#include "state/app.h"
#include "state/settings.h"

namespace qm {
namespace {

// The assistant started on a fresh practice game with a full board, its monitor timer off so
// that only the benchmark drives it. Null when the fonts are missing.
CTrelwickDlg* StartOnFullBoard(AssistantDesktop& host, benchmark::State& state) {
  if (!host.Ready()) {
    state.SkipWithError("fonts missing");
    return nullptr;
  }
  practice::GameOptions options;
  options.randomEvents = false;
  host.AddPracticeGame(options);
  CTrelwickDlg& dialog = host.StartAssistant();
  host.PumpFor(1600);
  dialog.KillTimer(kTimerMonitor);
  return &dialog;
}

// One pass over the bytes of the window snapshot a step takes (a search for a byte that is
// absent), to give the figures a scale.
void BM_ReadPassBaseline(benchmark::State& state) {
  KeepLargeBlocksForReuse();
  AssistantDesktop host;
  CTrelwickDlg* dialog = StartOnFullBoard(host, state);
  if (dialog == nullptr) return;
  dialog->screen.ReadScreenState();  // takes the snapshot
  std::vector<unsigned char> bytes(WindowSnapshot.Data(),
                                   WindowSnapshot.Data() + WindowSnapshot.SizeBytes());
  for (auto& b : bytes) b |= 1;  // no zero byte anywhere: the pass reads to the end
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::ReadPassFind(bytes.data(), bytes.size(), 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadPassBaseline);

// A fresh full board for every step: the practice game starts over once a quarter of its
// pairs are gone, so every step sees a nearly full board.
void BM_PlayStep(benchmark::State& state) {
  KeepLargeBlocksForReuse();  // as quillmere-cli does at start
  AssistantDesktop host;
  CTrelwickDlg* started = StartOnFullBoard(host, state);
  if (started == nullptr) return;
  CTrelwickDlg& dialog = *started;
  playSpeed = 1;
  autoPlayActive = true;
  practice::GameOptions options;
  options.randomEvents = false;
  int seed = 1;
  // Counted over whole steps; a new practice game between steps is left out.
  std::int64_t setUp = 0;
  const std::int64_t before = bench::LargeAllocations();
  for (auto _ : state) {
    if (host.Practice()->Game().PairsRemoved() >= 15) {
      state.PauseTiming();
      const std::int64_t setUpFrom = bench::LargeAllocations();
      options.seed = static_cast<std::uint32_t>(++seed);
      host.AddPracticeGame(options);
      host.PumpPending();
      setUp += bench::LargeAllocations() - setUpFrom;
      state.ResumeTiming();
    }
    dialog.PlayStep();
    host.PumpPending();  // the display's and the panes' paints
  }
  bench::ReportLargeAllocations(state, before + setUp);
  autoPlayActive = false;
}
BENCHMARK(BM_PlayStep)->Unit(benchmark::kMillisecond);

// The parts of a step, each on its own over the same full board.
void BM_StepParts(benchmark::State& state) {
  KeepLargeBlocksForReuse();
  AssistantDesktop host;
  CTrelwickDlg* started = StartOnFullBoard(host, state);
  if (started == nullptr) return;
  CTrelwickDlg& dialog = *started;
  const int part = static_cast<int>(state.range(0));
  BoardState board = dialog.screen.ReadScreenState();
  MoveList moves = dialog.engine.FindMove(board);
  const std::int64_t before = bench::LargeAllocations();
  for (auto _ : state) {
    switch (part) {
      case 0: board = dialog.screen.ReadScreenState(); break;  // snapshot and recognition
      case 1: moves = dialog.engine.FindMove(board); break;
      case 2:
        dialog.display.SetBoard(board, moves);
        dialog.display.SetHint(moves);
        host.PumpPending();
        break;
      case 3: dialog.UpdateStatistics(board); break;
    }
    benchmark::DoNotOptimize(moves);
  }
  bench::ReportLargeAllocations(state, before);
  static const char* const kNames[] = {"ReadScreenState", "FindMove", "DisplayAndPaint",
                                       "UpdateStatistics"};
  state.SetLabel(kNames[part]);
}
BENCHMARK(BM_StepParts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
