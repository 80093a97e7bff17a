// Tests of the faster colour operations against their plain references: the same patch list
// for random pictures, limits and given lists (and work that grows with the picture, not with
// the square of its patches), the same colour bounds and the same fingerprints.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

#include "imaging/colour.h"
#include "imaging/colour_detail.h"
#include "imaging/fingerprint_detail.h"
#include "imaging/near_row.h"
#include "imaging_fixture.h"

namespace qm {
namespace {

class ColourFastTest : public testing::ImagingTest {};

constexpr COLORREF kPatch = Rgb(200, 180, 40);
constexpr COLORREF kNearPatch = Rgb(203, 177, 40);
constexpr COLORREF kGround = Rgb(10, 20, 30);

// Pictures that exercise every way a start can be decided: specks, small blobs, one large
// patch (beyond the fill's depth limit) with holes, stripes, and patches on the edges.
Bitmap RandomPicture(std::mt19937& rng, int kind) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int w = 1 + pick(kind == 2 ? 140 : 60);
  const int h = 1 + pick(kind == 2 ? 100 : 50);
  Bitmap b = Bitmap::Black(w, h);
  b.FillRect({0, 0, w - 1, h - 1}, kGround);
  const COLORREF shades[] = {kPatch, kNearPatch, kGround};
  switch (kind) {
    case 0:  // specks of three colours
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, shades[pick(3)]);
      break;
    case 1:  // rectangles, some overlapping, some on the edges
      for (int i = pick(12); i > 0; --i) {
        const int l = pick(w + 4) - 2;
        const int t = pick(h + 4) - 2;
        b.FillRect({l, t, l + pick(20), t + pick(20)}, shades[pick(2)]);
      }
      break;
    case 2: {  // one large patch with holes, inside a frame or touching the edge
      const int margin = pick(2);
      b.FillRect({margin, margin, w - 1 - margin, h - 1 - margin}, kPatch);
      // Few holes: each one is a start, and the reference fills the whole patch from each.
      const int holes = pick(4) == 0 ? 0 : pick(60);
      for (int i = 0; i < holes; ++i) b.SetPixel(pick(w), pick(h), kGround);
      break;
    }
    default:  // stripes: many thin patches
      for (int y = 0; y < h; y += 1 + pick(2))
        for (int x = 0; x < w; ++x)
          if (x % (2 + (y % 3)) != 0) b.SetPixel(x, y, kPatch);
      break;
  }
  return b;
}

struct RandomLimits {
  int minW, minH, maxW, maxH;
};

RandomLimits PickLimits(std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  switch (pick(6)) {
    case 0: return {0, 0, 0, 0};
    case 1: return {pick(3), pick(3), pick(3) - 1, pick(3) - 1};  // tiny and negative
    case 2: return {0, 0, 1 << 30, 1 << 30};                      // anything (clamped)
    case 3: return {pick(150), pick(100), 16384, 16384};          // large minimum
    case 4: return {pick(5), pick(5), 40 + pick(120), 40 + pick(100)};
    default: return {pick(4), pick(4), pick(30), pick(30)};
  }
}

std::vector<Rect> PickGiven(std::mt19937& rng, int w, int h) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<Rect> given;
  for (int i = pick(4); i > 0; --i) {
    const int l = pick(w + 10) - 5;
    const int t = pick(h + 10) - 5;
    given.push_back({l, t, l + pick(w + 1) - 1, t + pick(h + 1) - 1});  // some empty
  }
  return given;
}

TEST_F(ColourFastTest, RandomPicturesGiveTheReferenceList) {
  std::mt19937 rng(20240917);
  for (int round = 0; round < 1000; ++round) {
    const int kind = round % 4;
    const Bitmap picture = RandomPicture(rng, kind);
    const RandomLimits l = PickLimits(rng);
    const int maxCount = rng() % 3 == 0 ? static_cast<int>(rng() % 6) : 0;
    const bool eight = (rng() & 1) != 0;
    const std::vector<Rect> given = PickGiven(rng, picture.Width(), picture.Height());
    SCOPED_TRACE(::testing::Message() << "round " << round << " kind " << kind << " "
                                      << picture.Width() << "x" << picture.Height() << " limits "
                                      << l.minW << " " << l.minH << " " << l.maxW << " "
                                      << l.maxH << " count " << maxCount << " eight " << eight);
    std::vector<Rect> expected = given;
    detail::FindColorRegionsReference(picture, kPatch, l.minW, l.minH, l.maxW, l.maxH, expected,
                                      maxCount, eight);
    std::vector<Rect> fast = given;
    FindColorRegions(picture, kPatch, l.minW, l.minH, l.maxW, l.maxH, fast, maxCount, eight);
    ASSERT_EQ(fast, expected);

    // Near the colour: the list for the picture filtered to the colour on black.
    const int tolerance = static_cast<int>(rng() % 5);
    const COLORREF colour = rng() % 8 == 0 ? COLORREF{0} : kPatch;
    Bitmap filtered;
    FilterColor(picture, colour, 0, filtered, tolerance);
    std::vector<Rect> nearExpected = given;
    detail::FindColorRegionsReference(filtered, colour, l.minW, l.minH, l.maxW, l.maxH,
                                      nearExpected, maxCount, eight);
    std::vector<Rect> nearFast = given;
    FindNearColorRegions(picture, colour, tolerance, l.minW, l.minH, l.maxW, l.maxH, nearFast,
                         maxCount, eight);
    ASSERT_EQ(nearFast, nearExpected) << "tolerance " << tolerance << " colour " << colour;
  }
}

TEST_F(ColourFastTest, EmptyPictureLeavesTheListAlone) {
  const std::vector<Rect> given = {{1, 2, 3, 4}};
  std::vector<Rect> list = given;
  FindColorRegions(Bitmap(), kPatch, 0, 0, 10, 10, list, 0, true);
  FindNearColorRegions(Bitmap(), kPatch, 5, 0, 0, 10, 10, list, 0, true);
  EXPECT_EQ(list, given);
}

// The pictures on which the plain search is quadratic, at a size where it still finishes: the
// fast search must give the same list while its work stays within a few passes over the
// pixels, far below the reference's.
struct CostCase {
  const char* name;
  Bitmap picture;
  RandomLimits limits;
};

std::vector<CostCase> CostCases() {
  std::vector<CostCase> cases;
  // Every other row "patch patch ground" repeated: thousands of two-pixel patches, each of
  // which the plain search checks against every patch listed before it.
  {
    Bitmap b = Bitmap::Black(210, 200);
    for (int y = 0; y < 200; y += 2)
      for (int x = 0; x < 210; ++x)
        if (x % 3 != 2) b.SetPixel(x, y, kPatch);
    cases.push_back({"two-pixel patches", std::move(b), {0, 0, 10, 10}});
  }
  // A large patch in a one-pixel frame, narrower than the minimum asked for: the plain search
  // fills it again from every row.
  {
    Bitmap b = Bitmap::Black(162, 162);
    b.FillRect({1, 1, 160, 160}, kPatch);
    cases.push_back({"rejected large patch", std::move(b), {160, 0, 16384, 16384}});
  }
  return cases;
}

TEST_F(ColourFastTest, WorkGrowsWithThePictureNotWithItsPatches) {
  for (const CostCase& c : CostCases()) {
    SCOPED_TRACE(c.name);
    const RandomLimits& l = c.limits;
    const std::int64_t pixels = std::int64_t{c.picture.Width()} * c.picture.Height();
    // A few passes over the mask: the scan, a walk of each component, the spans per row.
    const std::int64_t bound = 8 * pixels;
    for (bool eight : {false, true}) {
      std::vector<Rect> expected;
      detail::RegionWork plain;
      detail::FindColorRegionsReference(c.picture, kPatch, l.minW, l.minH, l.maxW, l.maxH,
                                        expected, 0, eight, &plain);
      std::vector<Rect> fast;
      detail::RegionWork work;
      detail::FindColorRegionsCounted(c.picture, kPatch, l.minW, l.minH, l.maxW, l.maxH, fast, 0,
                                      eight, &work);
      EXPECT_EQ(fast, expected);
      EXPECT_LE(work.pixelVisits + work.rectangleChecks, bound);
      // The case is one on which the plain search does far more: the bound means something.
      EXPECT_GT(plain.pixelVisits + plain.rectangleChecks, 4 * bound);
    }
  }
}

TEST_F(ColourFastTest, RandomPicturesGiveTheReferenceBounds) {
  std::mt19937 rng(5150);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 2000; ++round) {
    const Bitmap picture = RandomPicture(rng, round % 4);
    const int tolerances[] = {-1, 0, 2, 3, 255, 1000};
    const int tolerance = tolerances[pick(6)];
    const COLORREF colour = pick(6) == 0 ? COLORREF{0} : kPatch;
    const int distances[] = {0, 0, 1, 3, 17, -2, INT_MAX, INT_MIN};
    const int maxDistance = distances[pick(8)];
    SCOPED_TRACE(::testing::Message() << "round " << round << " tolerance " << tolerance
                                      << " distance " << maxDistance);
    const Rect unset{-7, -7, -7, -7};
    Rect expected = unset;
    Rect fast = unset;
    const bool expectedFound =
        detail::FindColorBoundsReference(picture, colour, tolerance, expected, maxDistance);
    ASSERT_EQ(FindColorBounds(picture, colour, tolerance, fast, maxDistance), expectedFound);
    ASSERT_EQ(fast, expected);
  }
}

// Read in place through a view of part of a larger picture, the answers are those for a copy of
// that part.
TEST_F(ColourFastTest, PartViewsGiveWhatCopiesGive) {
  std::mt19937 rng(2718);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    const Bitmap picture = RandomPicture(rng, round % 4);
    const int left = pick(picture.Width());
    const int top = pick(picture.Height());
    const Rect part{left, top, left + pick(picture.Width() - left),
                    top + pick(picture.Height() - top)};
    Bitmap copy;
    ASSERT_TRUE(CopyBitmapRect(picture, part, copy));
    const ConstPixelView whole = picture.View();
    const ConstPixelView view{whole.At(part.left, part.bottom), part.Width(), part.Height(),
                              whole.stride};
    const int tolerance = pick(5);
    const bool eight = (rng() & 1) != 0;
    std::vector<Rect> fromView;
    std::vector<Rect> fromCopy;
    FindNearColorRegions(view, kPatch, tolerance, 0, 0, 30, 30, fromView, 0, eight);
    FindNearColorRegions(copy, kPatch, tolerance, 0, 0, 30, 30, fromCopy, 0, eight);
    ASSERT_EQ(fromView, fromCopy) << "round " << round;
    Rect viewBounds;
    Rect copyBounds;
    const int distance = pick(3) * 5;
    ASSERT_EQ(FindColorBounds(view, kPatch, tolerance, viewBounds, distance),
              FindColorBounds(copy, kPatch, tolerance, copyBounds, distance));
    ASSERT_EQ(viewBounds, copyBounds) << "round " << round;
  }
}

// Every row kernel against the channel-by-channel test, on rows of every length up to a few
// vectors, with values close to the bounds.
TEST_F(ColourFastTest, EveryNearRowKernelMatchesThePlainTest) {
  std::mt19937 rng(314);
  for (const detail::NamedNearRowKernel& k : detail::NearRowKernels()) {
    SCOPED_TRACE(k.name);
    for (int round = 0; round < 400; ++round) {
      const int width = 1 + static_cast<int>(rng() % 100);
      const int tolerance = static_cast<int>(rng() % 40);
      const std::uint8_t colour[3] = {static_cast<std::uint8_t>(rng()),
                                      static_cast<std::uint8_t>(rng()),
                                      static_cast<std::uint8_t>(rng())};
      std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(width));
      std::vector<std::uint8_t> low(row.size());
      std::vector<std::uint8_t> span(row.size());
      for (std::size_t i = 0; i < row.size(); ++i) {
        const int c = colour[i % 3];
        row[i] = static_cast<std::uint8_t>(c + static_cast<int>(rng() % 7) - 3 +
                                           (rng() % 2 == 0 ? tolerance : -tolerance));
        low[i] = static_cast<std::uint8_t>(std::clamp(c - tolerance, 0, 255));
        span[i] = static_cast<std::uint8_t>(std::clamp(c + tolerance, 0, 255) - low[i]);
      }
      std::vector<std::uint8_t> byteNear(row.size());
      std::vector<std::uint8_t> flags(static_cast<std::size_t>(width), 7);
      k.kernel(row.data(), low.data(), span.data(), byteNear.data(), flags.data(), width);
      for (int x = 0; x < width; ++x) {
        bool near = true;
        for (int c = 0; c < 3; ++c) near = near && std::abs(row[3 * x + c] - colour[c]) <= tolerance;
        ASSERT_EQ(flags[static_cast<std::size_t>(x)], near ? 1 : 0) << "pixel " << x;
      }
    }
  }
}

// Every fingerprint kernel against the byte-by-byte form: random sizes with odd widths (rows
// with padding), the tile sample's 25 x 25, and pictures whose bytes outgrow the fast kernel's
// row buffer, in whole rows and within one row.
TEST_F(ColourFastTest, EveryFingerprintKernelGivesTheReferenceFingerprint) {
  std::mt19937 rng(99);
  std::vector<Size> sizes = {{1, 1}, {25, 25}, {64, 40}, {21, 1}, {22, 1}, {200, 30}, {1500, 3}};
  for (int round = 0; round < 300; ++round) {
    sizes.push_back({1 + static_cast<int>(rng() % 64), 1 + static_cast<int>(rng() % 40)});
  }
  for (const Size& size : sizes) {
    Bitmap b = Bitmap::Black(size.width, size.height);
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) b.SetPixel(x, y, rng() & 0xFFFFFF);
    std::uint32_t expected = 0;
    ASSERT_TRUE(detail::ImageFingerprintReference(b, expected));
    for (const detail::NamedFingerprintKernel& k : detail::FingerprintKernels()) {
      ASSERT_EQ(k.kernel(b.View()), expected) << k.name << " " << size.width << "x" << size.height;
    }
    std::uint32_t fast = ~expected;
    ASSERT_TRUE(ImageFingerprint(b, fast));
    ASSERT_EQ(fast, expected) << size.width << "x" << size.height;
  }
  std::uint32_t untouched = 5;
  EXPECT_FALSE(ImageFingerprint(Bitmap(), untouched));
  EXPECT_EQ(untouched, 5u);
}

}  // namespace
}  // namespace qm
