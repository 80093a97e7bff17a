// Comparing two tile samples as the fuzzy template search would, without running it: a
// 25 x 25 sample is kept split into blue, green and red planes, so that counting the pixels
// that differ is a straight run over bytes that the compiler works on many at a time.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/bitmap.h"

namespace qm {

constexpr int kSampleSide = 25;
constexpr int kSamplePixels = kSampleSide * kSampleSide;

// The planes of one sample. Rows are stored from the middle row outwards (middle, one above,
// one below, two above, ...): the tile's symbol lies in the middle and its plain face at the
// edges, so two different symbols show their difference early and the count can stop there.
struct SamplePlanes {
  std::array<std::array<std::uint8_t, kSamplePixels>, 3> planes{};
};

// False (planes untouched) unless picture is a 25 x 25 sample.
bool SplitSamplePlanes(const Bitmap& picture, SamplePlanes& out);

// True when at most allowance pixels of the two samples differ by more than tolerance in some
// channel: the answer FindBitmapFuzzy gives for one sample searched in the other with that
// ColorTolerance and the percentage that gives this allowance.
bool SamplesMatch(const SamplePlanes& a, const SamplePlanes& b, int tolerance, int allowance);

}  // namespace qm
