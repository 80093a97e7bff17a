// Comparing two tile samples, with each kernel the processor can run: a pair that matches
// (every block is compared) and a pair of different tiles (the count stops early); and
// splitting a sample into its planes.
#include <benchmark/benchmark.h>

#include <random>

#include "imaging/bitmap.h"
#include "recognition/sample_match.h"

namespace qm {
namespace {

struct SamplePair {
  SamplePlanes a;
  SamplePlanes b;
};

// Random samples; the matching pair differs in a few pixels only.
SamplePair MakePair(bool matching) {
  std::mt19937 random(25);
  std::uniform_int_distribution<int> byte(0, 255);
  Bitmap a = Bitmap::Black(kSampleSide, kSampleSide);
  Bitmap b = Bitmap::Black(kSampleSide, kSampleSide);
  for (int y = 0; y < kSampleSide; ++y) {
    for (int x = 0; x < kSampleSide; ++x) {
      const COLORREF c = Rgb(byte(random), byte(random), byte(random));
      a.SetPixel(x, y, c);
      const bool changed = !matching || (x * 7 + y) % 97 == 0;
      b.SetPixel(x, y, changed ? Rgb(byte(random), byte(random), byte(random)) : c);
    }
  }
  SamplePair pair;
  SplitSamplePlanes(a, pair.a);
  SplitSamplePlanes(b, pair.b);
  return pair;
}

// Arguments: the kernel (0 the one SamplesMatch uses, then narrower ones), matching pair or not.
void BM_SamplesMatch(benchmark::State& state) {
  const auto kernels = detail::SamplesMatchKernels();
  const auto index = static_cast<std::size_t>(state.range(0));
  if (index >= kernels.size()) {
    state.SkipWithError("no such kernel on this processor");
    return;
  }
  const SamplePair pair = MakePair(state.range(1) != 0);
  state.SetLabel(kernels[index].name);
  for (auto _ : state) {
    benchmark::DoNotOptimize(kernels[index].kernel(pair.a, pair.b, 50, 62));
  }
}
BENCHMARK(BM_SamplesMatch)->ArgsProduct({{0, 1, 2, 3}, {1, 0}});

void BM_SplitSamplePlanes(benchmark::State& state) {
  std::mt19937 random(26);
  Bitmap sample = Bitmap::Black(kSampleSide, kSampleSide);
  for (int y = 0; y < kSampleSide; ++y)
    for (int x = 0; x < kSampleSide; ++x) sample.SetPixel(x, y, random() & 0xFFFFFF);
  SamplePlanes planes;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SplitSamplePlanes(sample, planes));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SplitSamplePlanes);

}  // namespace
}  // namespace qm
