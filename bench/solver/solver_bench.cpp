// FindMove on dealt, half-cleared and sparse boards while playing with every move listed,
// with two and with four turns; the plain walk is measured alongside for comparison.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "read_pass.h"

#include "base/random.h"
#include "practice/board.h"
#include "practice/game.h"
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
// node budget: the time one search may take while planAhead is on.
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

namespace {

// Random deals (of seed, game) whose planning search needs the most boards: among the 2,000
// deals of seeds 2026 and 7 the winnable ones that need the most boards at the start, and the
// hardest to prove unwinnable.
struct HardDeal {
  std::uint32_t seed;
  int game;
};
constexpr HardDeal kHardDeals[] = {
    {2026, 161}, {2026, 1700}, {2026, 841}, {2026, 154},  {2026, 544}, {2026, 1651},
    {7, 1523},   {7, 102},     {7, 333},    {7, 1232},    {7, 1283},   {2026, 322},
    {2026, 1150}, {2026, 909}, {7, 1223},   {7, 143},     {7, 453},
};

qm::BoardState StateOf(const qm::practice::Cells& cells) {
  qm::BoardState s = qm::FreshBoardState();
  for (int p = 0; p < qm::kCellCount; ++p) {
    const qm::practice::Tile& t = cells[static_cast<std::size_t>(p)];
    if (!t.Empty()) s[static_cast<std::size_t>(p)] = static_cast<char>((t.special ? 'a' : 'A') + t.kind);
  }
  return s;
}

double Milliseconds(std::clock_t from, std::clock_t to) {
  return 1000.0 * static_cast<double>(to - from) / CLOCKS_PER_SEC;
}

}  // namespace

// Every answer FindMove gives while planning through the hardest deals, each deal played from
// its start by a fresh solver until the board is cleared or no pair is left to play; an
// answer that waits for its search is asked again, as the control loop does. The counters
// are the processor time of one answer: its 99th percentile and its maximum, in ms.
void BM_PlanAnswersOnHardDeals(benchmark::State& state) {
  std::vector<double> answers;
  int cleared = 0;
  for (auto _ : state) {
    answers.clear();
    cleared = 0;
    for (const HardDeal& deal : kHardDeals) {
      Playing();
      qm::planAhead = true;
      qm::blueHintMode = 2;
      qm::practice::GameOptions options;
      options.seed = deal.seed;
      options.deal = qm::practice::DealMode::kRandom;
      std::mt19937 rng;
      qm::practice::Cells cells = qm::practice::DealGame(options, deal.game, rng);
      qm::Engine engine;
      int waits = 0;
      while (qm::practice::CountTiles(cells) > 0) {
        const std::clock_t start = std::clock();
        const qm::MoveList moves = engine.FindMove(StateOf(cells));
        answers.push_back(Milliseconds(start, std::clock()));
        // Waiting for its search: ask again, as often as the solver may wait.
        if (moves.empty() && ++waits <= qm::kPlanPatience) continue;
        waits = 0;
        if (moves.size() < 2 || !qm::practice::CanJoin(cells, moves[0], moves[1], 2)) break;
        cells[static_cast<std::size_t>(moves[0])] = qm::practice::Tile{};
        cells[static_cast<std::size_t>(moves[1])] = qm::practice::Tile{};
      }
      cleared += qm::practice::CountTiles(cells) == 0 ? 1 : 0;
    }
  }
  std::sort(answers.begin(), answers.end());
  const std::size_t p99 = answers.empty() ? 0 : (answers.size() * 99 + 99) / 100 - 1;
  state.counters["answers"] = static_cast<double>(answers.size());
  state.counters["p99_ms"] = answers.empty() ? 0.0 : answers[std::min(p99, answers.size() - 1)];
  state.counters["max_ms"] = answers.empty() ? 0.0 : answers.back();
  state.counters["deals_cleared"] = cleared;
}
BENCHMARK(BM_PlanAnswersOnHardDeals)->Unit(benchmark::kMillisecond)->Iterations(1);
