#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "imaging/bitmap.h"
#include "imaging/search.h"
#include "recognition/sample_match.h"

namespace qm {
namespace {

// The mismatches the fuzzy search allows a 25 x 25 template at percent, worked out as it
// works it out (single precision, truncated).
int Allowance(int percent) {
  volatile float fraction = static_cast<float>(percent) / 100.0f;
  volatile float allowance = fraction * static_cast<float>(kSamplePixels);
  return static_cast<int>(static_cast<float>(allowance));
}

Bitmap RandomSample(std::mt19937& random) {
  Bitmap sample = Bitmap::Black(kSampleSide, kSampleSide);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < kSampleSide; ++y) {
    for (int x = 0; x < kSampleSide; ++x)
      sample.SetPixel(x, y, Rgb(byte(random), byte(random), byte(random)));
  }
  return sample;
}

// A copy of sample with changed pixels at random places, each channel moved by up to reach,
// so the count of pixels beyond the tolerance lands on both sides of the allowance.
Bitmap Disturbed(const Bitmap& sample, std::mt19937& random, int changed, int reach) {
  Bitmap copy = sample.Clone();
  std::uniform_int_distribution<int> place(0, kSampleSide - 1);
  std::uniform_int_distribution<int> shift(-reach, reach);
  for (int k = 0; k < changed; ++k) {
    const int x = place(random);
    const int y = place(random);
    const COLORREF c = copy.GetPixel(x, y);
    auto moved = [&](int v) { return std::clamp(v + shift(random), 0, 255); };
    copy.SetPixel(x, y, Rgb(moved(RedOf(c)), moved(GreenOf(c)), moved(BlueOf(c))));
  }
  return copy;
}

TEST(SampleMatch, AgreesWithTheFuzzySearchOnRandomSamples) {
  std::mt19937 random(14);
  std::uniform_int_distribution<int> changedCount(0, 400);
  int matches = 0;
  int misses = 0;
  for (const int tolerance : {0, 5, 88, 200}) {
    for (const int percent : {0, 10, 23, 60}) {
      for (int trial = 0; trial < 60; ++trial) {
        const Bitmap a = RandomSample(random);
        const Bitmap b = Disturbed(a, random, changedCount(random), trial % 2 == 0 ? 120 : 255);
        SamplePlanes pa;
        SamplePlanes pb;
        ASSERT_TRUE(SplitSamplePlanes(a, pa));
        ASSERT_TRUE(SplitSamplePlanes(b, pb));
        ColorTolerance = tolerance;
        Point where;
        const bool expected = FindBitmapFuzzy(a, b, where, percent);
        ColorTolerance = kDefaultColorTolerance;
        EXPECT_EQ(SamplesMatch(pa, pb, tolerance, Allowance(percent)), expected)
            << "tolerance " << tolerance << " percent " << percent << " trial " << trial;
        (expected ? matches : misses) += 1;
      }
    }
  }
  // Both answers occur often, so the comparison says something about each.
  EXPECT_GT(matches, 100);
  EXPECT_GT(misses, 100);
}

// Pixels of the two samples that differ by more than tolerance in some channel, counted on the
// pictures themselves.
int Mismatches(const Bitmap& a, const Bitmap& b, int tolerance) {
  int count = 0;
  for (int y = 0; y < kSampleSide; ++y) {
    for (int x = 0; x < kSampleSide; ++x) {
      const COLORREF p = a.GetPixel(x, y);
      const COLORREF q = b.GetPixel(x, y);
      count += (std::abs(RedOf(p) - RedOf(q)) > tolerance ||
                std::abs(GreenOf(p) - GreenOf(q)) > tolerance ||
                std::abs(BlueOf(p) - BlueOf(q)) > tolerance)
                   ? 1
                   : 0;
    }
  }
  return count;
}

// Every kernel and the plain reference, on random samples and on copies that differ in a few
// pixels, at the tolerance edges and at allowances on both sides of the count.
TEST(SampleMatch, EveryKernelGivesTheReferenceAnswer) {
  std::mt19937 random(1414);
  std::uniform_int_distribution<int> changedCount(0, 40);
  std::uniform_int_distribution<int> anyAllowance(0, kSamplePixels);
  const auto kernels = detail::SamplesMatchKernels();
  for (int trial = 0; trial < 120; ++trial) {
    const Bitmap a = RandomSample(random);
    const Bitmap b = trial % 4 == 0 ? RandomSample(random)
                                    : Disturbed(a, random, changedCount(random), 1 + trial % 90);
    SamplePlanes pa;
    SamplePlanes pb;
    ASSERT_TRUE(SplitSamplePlanes(a, pa));
    ASSERT_TRUE(SplitSamplePlanes(b, pb));
    for (const int tolerance : {-4, 0, 1, 87, 88, 89, 254, 255, 300}) {
      const int count = Mismatches(a, b, std::clamp(tolerance, 0, 255));
      for (const int allowance :
           {-1, 0, count - 1, count, count + 1, anyAllowance(random), kSamplePixels}) {
        const bool expected = count <= allowance;
        ASSERT_EQ(detail::SamplesMatchReference(pa, pb, tolerance, allowance), expected)
            << "tolerance " << tolerance << " allowance " << allowance << " trial " << trial;
        for (const detail::NamedSamplesMatchKernel& k : kernels) {
          ASSERT_EQ(k.kernel(pa, pb, tolerance, allowance), expected)
              << k.name << " tolerance " << tolerance << " allowance " << allowance << " trial "
              << trial;
        }
        ASSERT_EQ(SamplesMatch(pa, pb, tolerance, allowance), expected);
      }
    }
  }
}

// Every split kernel against the plain one (the last): the same bytes, the middle row first,
// and the padding left as it was.
TEST(SampleMatch, EverySplitKernelGivesThePlainPlanes) {
  std::mt19937 random(2525);
  const auto kernels = detail::SplitSampleKernels();
  for (int trial = 0; trial < 20; ++trial) {
    const Bitmap sample = RandomSample(random);
    SamplePlanes expected;
    for (auto& plane : expected.planes) plane.fill(0xA5);
    kernels.back().kernel(sample.View(), expected);
    for (int x = 0; x < kSampleSide; ++x) {
      const COLORREF c = sample.GetPixel(x, kSampleSide / 2);
      ASSERT_EQ(expected.planes[0][x], BlueOf(c));
      ASSERT_EQ(expected.planes[1][x], GreenOf(c));
      ASSERT_EQ(expected.planes[2][x], RedOf(c));
    }
    for (const detail::NamedSplitSampleKernel& k : kernels) {
      SamplePlanes planes;
      for (auto& plane : planes.planes) plane.fill(0xA5);
      k.kernel(sample.View(), planes);
      ASSERT_EQ(planes.planes, expected.planes) << k.name << " trial " << trial;
    }
    SamplePlanes fresh;
    ASSERT_TRUE(SplitSamplePlanes(sample, fresh));
    for (const auto& plane : fresh.planes) {
      for (int i = kSamplePixels; i < kSamplePlaneBytes; ++i) ASSERT_EQ(plane[i], 0) << i;
    }
  }
}

TEST(SampleMatch, OnlyASampleSizedPictureIsSplit) {
  SamplePlanes planes;
  EXPECT_FALSE(SplitSamplePlanes(Bitmap::Black(kSampleSide, kSampleSide + 1), planes));
  EXPECT_FALSE(SplitSamplePlanes(Bitmap::Black(kSampleSide - 1, kSampleSide), planes));
  EXPECT_FALSE(SplitSamplePlanes(Bitmap(), planes));
}

}  // namespace
}  // namespace qm
