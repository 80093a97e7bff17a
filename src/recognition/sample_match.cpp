#include "recognition/sample_match.h"

#include <algorithm>

namespace qm {

namespace {

// The picture row stored at position i: the middle row first, then alternately one further
// above and one further below.
constexpr std::array<int, kSampleSide> MiddleOutRows() {
  std::array<int, kSampleSide> rows{};
  constexpr int middle = kSampleSide / 2;
  for (int i = 0; i < kSampleSide; ++i) {
    const int step = (i + 1) / 2;
    rows[static_cast<std::size_t>(i)] = i % 2 == 1 ? middle - step : middle + step;
  }
  return rows;
}
constexpr std::array<int, kSampleSide> kStoredRows = MiddleOutRows();

}  // namespace

bool SplitSamplePlanes(const Bitmap& picture, SamplePlanes& out) {
  if (picture.Width() != kSampleSide || picture.Height() != kSampleSide) return false;
  const ConstPixelView view = picture.View();
  for (int i = 0; i < kSampleSide; ++i) {
    const std::uint8_t* row = view.Row(kStoredRows[static_cast<std::size_t>(i)]);
    for (int x = 0; x < kSampleSide; ++x) {
      for (int c = 0; c < 3; ++c) out.planes[c][i * kSampleSide + x] = row[3 * x + c];
    }
  }
  return true;
}

bool SamplesMatch(const SamplePlanes& a, const SamplePlanes& b, int tolerance, int allowance) {
  // Plane by plane over blocks of three rows, so the compiler can run many pixels at once;
  // once a block takes the count past the allowance the samples differ and the rest is not
  // looked at. The count is a total, so the order the pixels are looked at in does not change
  // the answer.
  constexpr int kBlock = 3 * kSampleSide;
  const std::uint8_t limit = static_cast<std::uint8_t>(std::clamp(tolerance, 0, 255));
  int mismatches = 0;
  for (int start = 0; start < kSamplePixels; start += kBlock) {
    const int length = std::min(kBlock, kSamplePixels - start);
    std::array<std::uint8_t, kBlock> off{};
    for (int c = 0; c < 3; ++c) {
      const std::uint8_t* pa = a.planes[c].data() + start;
      const std::uint8_t* pb = b.planes[c].data() + start;
      for (int i = 0; i < length; ++i) {
        const std::uint8_t d = pa[i] > pb[i] ? pa[i] - pb[i] : pb[i] - pa[i];
        off[i] |= d > limit ? 1 : 0;
      }
    }
    for (int i = 0; i < length; ++i) mismatches += off[i];
    if (mismatches > allowance) return false;
  }
  return true;
}

}  // namespace qm
