// Tests of the faster colour operations against their plain references: the same patch list
// for random pictures, limits and given lists (and work that grows with the picture, not with
// the square of its patches), the same colour bounds and the same fingerprints.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <utility>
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

// The plain rule of one pixel: every channel within tolerance of the colour's.
bool PlainNear(const std::uint8_t* p, COLORREF colour, int tolerance) {
  return std::abs(p[0] - BlueOf(colour)) <= tolerance &&
         std::abs(p[1] - GreenOf(colour)) <= tolerance &&
         std::abs(p[2] - RedOf(colour)) <= tolerance;
}

// A tolerance from the edges (none, exact, everything) or a small random one.
int PickTolerance(std::mt19937& rng) {
  const int edges[] = {-1, -30, 0, 255, 300};
  return rng() % 3 == 0 ? edges[rng() % 5] : static_cast<int>(rng() % 40);
}

// A row whose bytes lie mostly at the edges of the colours' ranges (and some anywhere).
std::vector<std::uint8_t> RowNear(std::mt19937& rng, const std::vector<NearColour>& colours,
                                  int width) {
  std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(width));
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (colours.empty() || rng() % 8 == 0) {
      row[i] = static_cast<std::uint8_t>(rng());
      continue;
    }
    const NearColour& c = colours[rng() % colours.size()];
    const int channel[3] = {BlueOf(c.colour), GreenOf(c.colour), RedOf(c.colour)};
    const int t = std::abs(c.tolerance);
    row[i] = static_cast<std::uint8_t>(channel[i % 3] + static_cast<int>(rng() % 3) - 1 +
                                       (rng() % 2 == 0 ? t : -t));
  }
  return row;
}

// Every multi-colour kernel, and NearRows and NearRow over whichever kernels run here, against
// the plain rule on rows of every width up to a few vectors, 0 to 6 colours at once; nothing
// past a row's end is written.
TEST_F(ColourFastTest, EveryNearRowsKernelMatchesThePlainRule) {
  std::mt19937 rng(2718);
  for (int width = 0; width <= 200; ++width) {
    SCOPED_TRACE(width);
    for (int round = 0; round < 4; ++round) {
      std::vector<NearColour> colours(rng() % 7);
      for (NearColour& c : colours) {
        c = {Rgb(static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                 static_cast<std::uint8_t>(rng())),
             PickTolerance(rng)};
      }
      const std::vector<std::uint8_t> row = RowNear(rng, colours, width);
      const std::size_t stride = static_cast<std::size_t>(width) + 16;
      auto check = [&](const std::vector<std::uint8_t>& flags, std::size_t k, const char* what) {
        for (int x = 0; x < width; ++x) {
          ASSERT_EQ(flags[k * stride + x],
                    PlainNear(&row[3 * static_cast<std::size_t>(x)], colours[k].colour,
                              colours[k].tolerance) ? 1 : 0)
              << what << ", colour " << k << " tolerance " << colours[k].tolerance << ", pixel "
              << x;
        }
        for (std::size_t x = width; x < stride; ++x) ASSERT_EQ(flags[k * stride + x], 7) << what;
      };
      std::vector<std::uint8_t*> out(colours.size());
      auto fresh = [&](std::vector<std::uint8_t>& flags) {
        flags.assign(stride * std::max<std::size_t>(colours.size(), 1), 7);
        for (std::size_t k = 0; k < colours.size(); ++k) out[k] = flags.data() + k * stride;
      };
      std::vector<std::uint8_t> flags;
      fresh(flags);
      NearRows(colours, width).Read(row.data(), out.data());
      for (std::size_t k = 0; k < colours.size(); ++k) check(flags, k, "NearRows");
      for (std::size_t k = 0; k < colours.size(); ++k) {
        fresh(flags);
        NearRow(colours[k].colour, colours[k].tolerance, width).Read(row.data(), out[k]);
        check(flags, k, "NearRow");
      }
      // The kernels take up to four colours that take pixels.
      std::vector<NearColour> taking;
      for (const NearColour& c : colours) {
        if (c.tolerance >= 0 && taking.size() < NearRows::kMaxNearColours) taking.push_back(c);
      }
      std::vector<detail::NearBand> bands;
      for (const NearColour& c : taking) bands.push_back(detail::BandOf(c.colour, c.tolerance));
      const std::vector<NearColour> all = std::exchange(colours, taking);
      for (const detail::NamedNearRowsKernel& k : detail::NearRowsKernels()) {
        fresh(flags);
        k.kernel(row.data(), bands.data(), static_cast<int>(bands.size()), out.data(), width);
        for (std::size_t c = 0; c < taking.size(); ++c) check(flags, c, k.name);
      }
      colours = all;
    }
  }
}

// The patch search on flags worked out elsewhere gives the list of the search on the picture.
TEST_F(ColourFastTest, FlaggedSearchGivesTheNearColourList) {
  std::mt19937 rng(1618);
  for (int round = 0; round < 200; ++round) {
    const Bitmap picture = RandomPicture(rng, round % 4);
    const RandomLimits l = PickLimits(rng);
    const int tolerance = static_cast<int>(rng() % 6);
    const bool eight = rng() % 2 == 0;
    const int maxCount = static_cast<int>(rng() % 4) == 0 ? 3 : 0;
    std::vector<Rect> expected = PickGiven(rng, picture.Width(), picture.Height());
    std::vector<Rect> fromFlags = expected;
    FindNearColorRegions(picture, kPatch, tolerance, l.minW, l.minH, l.maxW, l.maxH, expected,
                         maxCount, eight);
    const ConstPixelView view = picture.View();
    PixelFlags flags(view.width, view.height);
    NearRow near(kPatch, tolerance, view.width);
    for (int y = 0; y < view.height; ++y) near.Read(view.Row(y), flags.Row(y));
    FindFlaggedRegions(flags, l.minW, l.minH, l.maxW, l.maxH, fromFlags, maxCount,
                       eight);
    ASSERT_EQ(fromFlags, expected) << "round " << round;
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
