// FindMove on dealt, half-cleared and sparse boards while playing with every move listed,
// with two and with four turns; the plain walk is measured alongside for comparison.
#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "read_pass.h"

#include "base/random.h"
#include "solver/engine.h"
#include "solver/planner.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace {

// A dealt board of 30 ordinary kinds, four tiles each, from which random pairs of one kind are
// removed until tilesLeft remain; the same board every run.
qm::BoardState DealtBoard(int tilesLeft, bool fourTurns) {
  qm::BoardState s = qm::FreshBoardState();
  for (int p = 0; p < qm::kCellCount; ++p) s[p] = static_cast<char>('A' + p / 4);
  std::mt19937 random(20240611u);
  std::shuffle(s.begin(), s.begin() + qm::kCellCount, random);
  for (int tiles = qm::kCellCount; tiles > tilesLeft; tiles -= 2) {
    int p = static_cast<int>(random() % qm::kCellCount);
    while (s[p] == '.') p = (p + 1) % qm::kCellCount;
    char kind = s[p];
    s[p] = '.';
    for (int q = 0; q < qm::kCellCount; ++q) {
      if (s[q] == kind) {
        s[q] = '.';
        break;
      }
    }
  }
  if (fourTurns) s[125] = 'X';
  return s;
}

void Playing() {
  qm::ResetSettingsVariables();
  qm::ResetAppState();
  qm::ResetRecognitionState();
  qm::ResetSolverState();
  qm::ResetRandom();
  qm::autoPlayActive = true;
  qm::blueHintMode = 0;
}

// One pass over the bytes the solver reads (the board state), to give the figures a scale:
// each FindMove figure divided by this one is its cost in passes over its input.
void BM_ReadPassBaseline(benchmark::State& state) {
  const qm::BoardState board = DealtBoard(qm::kCellCount, true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(qm::bench::ReadPassFind(board.data(), board.size(), 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * board.size()));
}
BENCHMARK(BM_ReadPassBaseline);

void BM_FindMove(benchmark::State& state, int tilesLeft, bool fourTurns, qm::SearchMethod method) {
  Playing();
  qm::BoardState board = DealtBoard(tilesLeft, fourTurns);
  qm::Engine engine;
  engine.searchMethod = method;
  std::size_t entries = 0;
  for (auto _ : state) {
    qm::Engine::lastKind = '.';
    qm::MoveList moves = engine.FindMove(board);
    entries = moves.size();
    benchmark::DoNotOptimize(moves.data());
  }
  state.counters["tiles"] = engine.tileCount;
  state.counters["entries"] = static_cast<double>(entries);
}

constexpr auto kMemo = qm::SearchMethod::kMemoised;
constexpr auto kPlain = qm::SearchMethod::kPlainWalk;

BENCHMARK_CAPTURE(BM_FindMove, full_two_turns, 120, false, kMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindMove, full_four_turns, 120, true, kMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindMove, half_two_turns, 60, false, kMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindMove, half_four_turns, 60, true, kMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindMove, sparse_two_turns, 16, false, kMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindMove, sparse_four_turns, 16, true, kMemo)->Unit(benchmark::kMicrosecond);

// The reference walk on the same boards.
BENCHMARK_CAPTURE(BM_FindMove, plain_full_four_turns, 120, true, kPlain)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindMove, plain_half_four_turns, 60, true, kPlain)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindMove, plain_sparse_two_turns, 16, false, kPlain)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindMove, plain_sparse_four_turns, 16, true, kPlain)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// tiles tiles, four of each kind, on cells drawn with the seed: boards on which the planner
// searches long before it finds a plan or gives up.
qm::CellGrid ScatteredCells(unsigned seed, int tiles) {
  std::mt19937 random(seed);
  std::array<int, qm::kCellCount> order;
  for (int p = 0; p < qm::kCellCount; ++p) order[p] = p;
  std::shuffle(order.begin(), order.end(), random);
  qm::CellGrid cells;
  cells.fill('.');
  for (int i = 0; i < tiles; ++i) cells[order[i]] = static_cast<char>('A' + (i / 4) % 30);
  return cells;
}

// One planning search from a fresh planner (no memo from earlier answers) with the standard
// node budget: the time one answer may take while planAhead is on, which the budget keeps
// near 20 ms.
void BM_PlanSearch(benchmark::State& state, unsigned seed, int tiles) {
  const qm::CellGrid cells = ScatteredCells(seed, tiles);
  int nodes = 0;
  bool found = false;
  for (auto _ : state) {
    qm::Planner planner;
    int first = -1;
    int second = -1;
    found = planner.NextPair(cells, 2, qm::kPlanNodeBudget, first, second);
    nodes = planner.LastSearchNodes();
    benchmark::DoNotOptimize(first);
  }
  state.counters["nodes"] = nodes;
  state.counters["found"] = found ? 1 : 0;
}

// Two full boards that use up the whole budget, and a fuller and a half-full board that need
// a few hundred boards at most.
BENCHMARK_CAPTURE(BM_PlanSearch, full_budget_a, 101u, 120)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanSearch, full_budget_b, 34u, 120)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanSearch, most, 234u, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanSearch, half, 7u, 60)->Unit(benchmark::kMillisecond);
