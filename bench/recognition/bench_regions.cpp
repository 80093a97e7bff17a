// Colour patches on the pictures that used to make the search quadratic: thousands of
// two-pixel patches, and a large patch rejected for its size that every row would fill again.
// One pass over each picture's bytes is measured alongside as its scale.
#include <benchmark/benchmark.h>

#include "read_pass.h"

#include <cstring>
#include <vector>

#include "imaging/colour.h"

namespace qm {
namespace {

constexpr COLORREF kRed = Rgb(0xFF, 0, 0);
constexpr COLORREF kWhite = Rgb(0xFF, 0xFF, 0xFF);

// Every other row "red red black" repeated, on black.
Bitmap TwoPixelPatches(int side) {
  Bitmap b = Bitmap::Black(side, side);
  for (int y = 0; y < side; y += 2)
    for (int x = 0; x < side; ++x)
      if (x % 3 != 2) b.SetPixel(x, y, kRed);
  return b;
}

// A white box inside a one-pixel black frame.
Bitmap FramedBox(int side) {
  Bitmap b = Bitmap::Black(side + 2, side + 2);
  b.FillRect({1, 1, side, side}, kWhite);
  return b;
}

void ReadPass(benchmark::State& state, const Bitmap& picture) {
  std::vector<std::uint8_t> bytes(picture.Data(), picture.Data() + picture.SizeBytes());
  for (auto& b : bytes) b |= 1;  // no zero byte anywhere: the pass reads to the end
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::ReadPassFind(bytes.data(), bytes.size(), 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_RegionsBaselineTwoPixelPatches(benchmark::State& state) {
  ReadPass(state, TwoPixelPatches(1000));
}
BENCHMARK(BM_RegionsBaselineTwoPixelPatches)->Unit(benchmark::kMicrosecond);

void BM_RegionsTwoPixelPatches(benchmark::State& state) {
  const Bitmap picture = TwoPixelPatches(1000);
  std::size_t found = 0;
  for (auto _ : state) {
    std::vector<Rect> list;
    FindColorRegions(picture, kRed, 0, 0, 10, 10, list, 0, false);
    found = list.size();
  }
  state.counters["patches"] = static_cast<double>(found);
}
BENCHMARK(BM_RegionsTwoPixelPatches)->Unit(benchmark::kMillisecond);

void BM_RegionsBaselineFramedBox(benchmark::State& state) { ReadPass(state, FramedBox(2000)); }
BENCHMARK(BM_RegionsBaselineFramedBox)->Unit(benchmark::kMicrosecond);

// The box is 2000 wide, so its extent of 1999 is below the asked minimum of 2000.
void BM_RegionsRejectedFramedBox(benchmark::State& state) {
  const Bitmap picture = FramedBox(2000);
  for (auto _ : state) {
    std::vector<Rect> list;
    FindColorRegions(picture, kWhite, 2000, 0, 16384, 16384, list, 0, false);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_RegionsRejectedFramedBox)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
