// Comparing two tile samples as the fuzzy template search would, without running it: a
// 25 x 25 sample is kept split into blue, green and red planes, so that counting the pixels
// that differ is a straight run over bytes, 16, 32 or 64 at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace qm {

constexpr int kSampleSide = 25;
constexpr int kSamplePixels = kSampleSide * kSampleSide;

// A plane is padded with zeros to whole blocks of 64 pixels, so the comparison works in whole
// vectors: the padding is equal in every sample and never counts as a difference.
constexpr int kSamplePlaneBytes = (kSamplePixels + 63) / 64 * 64;

// 64-byte vectors read whole cache lines where the planes are aligned to them; Windows only
// keeps the stack aligned to 16 bytes, so there the planes ask for no more.
#ifdef _WIN32
constexpr std::size_t kSamplePlaneAlignment = 16;
#else
constexpr std::size_t kSamplePlaneAlignment = 64;
#endif

// The planes of one sample. Rows are stored from the middle row outwards (middle, one above,
// one below, two above, ...): the tile's symbol lies in the middle and its plain face at the
// edges, so two different symbols show their difference early and the count can stop there.
using SamplePlane = std::array<std::uint8_t, kSamplePlaneBytes>;
struct SamplePlanes {
  alignas(kSamplePlaneAlignment) std::array<SamplePlane, 3> planes{};
};

// False (planes untouched) unless picture is a 25 x 25 sample.
bool SplitSamplePlanes(const Bitmap& picture, SamplePlanes& out);

// True when at most allowance pixels of the two samples differ by more than tolerance in some
// channel: the answer FindBitmapFuzzy gives for one sample searched in the other with that
// ColorTolerance and the percentage that gives this allowance.
bool SamplesMatch(const SamplePlanes& a, const SamplePlanes& b, int tolerance, int allowance);

namespace detail {

// SamplesMatch pixel by pixel, the answer every kernel gives.
bool SamplesMatchReference(const SamplePlanes& a, const SamplePlanes& b, int tolerance,
                           int allowance);

// The ways of comparing that this processor can run, the widest first (SamplesMatch uses it).
using SamplesMatchKernel = bool (*)(const SamplePlanes& a, const SamplePlanes& b, int tolerance,
                                    int allowance);
struct NamedSamplesMatchKernel {
  const char* name;
  SamplesMatchKernel kernel;
};
std::vector<NamedSamplesMatchKernel> SamplesMatchKernels();

// The ways of splitting a 25 x 25 picture into planes that this processor can run, the widest
// first (SplitSamplePlanes uses it). They write the pixels only, never the padding.
using SplitSampleKernel = void (*)(ConstPixelView picture, SamplePlanes& out);
struct NamedSplitSampleKernel {
  const char* name;
  SplitSampleKernel kernel;
};
std::vector<NamedSplitSampleKernel> SplitSampleKernels();

}  // namespace detail

}  // namespace qm
