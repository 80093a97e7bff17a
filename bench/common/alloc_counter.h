// Counts the program's large heap blocks, so a benchmark can report how many picture-sized
// allocations one step makes (the figure that decides how much fresh memory a step touches on
// systems whose heap gives large blocks back at once), and the bytes held, so a benchmark can
// report the peak memory an operation needs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

namespace qm::bench {

// Blocks of at least this many bytes count as large.
constexpr std::size_t kLargeBlock = std::size_t{64} << 10;

// Large blocks allocated through operator new since the program started.
std::int64_t LargeAllocations();

// Bytes held in blocks from operator new now, and the most held since ResetPeakBytes.
std::int64_t LiveBytes();
std::int64_t PeakBytes();
void ResetPeakBytes();

// Sets the counter "large_allocs" to the large blocks allocated per iteration since the count
// was `before` (taken just before the timed loop).
inline void ReportLargeAllocations(benchmark::State& state, std::int64_t before) {
  state.counters["large_allocs"] = benchmark::Counter(
      static_cast<double>(LargeAllocations() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace qm::bench
