// Tests of template search: candidate order, tolerance, fuzzy allowance, window variants, and
// the vectorised scan against the plain one.
#include "imaging/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <random>

#include "imaging/resources.h"
#include "imaging/search_detail.h"
#include "imaging_fixture.h"

namespace qm {
namespace {

using testing::FakePlatform;

class SearchTest : public testing::ImagingTest {};

constexpr COLORREF kGrey = Rgb(100, 100, 100);

// A template of varied colours that a grey background cannot match.
Bitmap Pattern(int w, int h) {
  Bitmap b = Bitmap::Black(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Rgb(20 + 9 * x, 200 - 11 * y, 30 + 5 * (x ^ y)));
  return b;
}

Bitmap Filled(int w, int h, COLORREF c) {
  Bitmap b = Bitmap::Black(w, h);
  b.FillRect({0, 0, w - 1, h - 1}, c);
  return b;
}

void Place(Bitmap& haystack, const Bitmap& templ, int x0, int y0) {
  for (int y = 0; y < templ.Height(); ++y)
    for (int x = 0; x < templ.Width(); ++x) haystack.SetPixel(x0 + x, y0 + y, templ.GetPixel(x, y));
}

TEST_F(SearchTest, SameSizeHasOneCandidateAtTheOrigin) {
  const Bitmap templ = Pattern(7, 5);
  Point p;
  ASSERT_TRUE(FindBitmap(templ, templ, p));
  EXPECT_EQ(p, (Point{3, 2}));
}

TEST_F(SearchTest, ToleranceBoundIsInclusivePerChannel) {
  const Bitmap templ = Filled(3, 3, Rgb(50, 60, 70));
  struct Case {
    COLORREF pixel;
    bool found;
  };
  const Case cases[] = {
      {Rgb(55, 65, 75), true},  {Rgb(45, 55, 65), true},  {Rgb(56, 60, 70), false},
      {Rgb(50, 54, 70), false}, {Rgb(50, 60, 76), false},
  };
  for (const Case& c : cases) {
    Point p{-1, -1};
    EXPECT_EQ(FindBitmap(Filled(3, 3, c.pixel), templ, p), c.found) << std::hex << c.pixel;
  }
  // The tolerance is read anew by every search.
  ColorTolerance = 6;
  Point p;
  EXPECT_TRUE(FindBitmap(Filled(3, 3, Rgb(56, 60, 70)), templ, p));
}

TEST_F(SearchTest, FirstCandidateInRowOrderWins) {
  const Bitmap templ = Pattern(6, 4);
  struct Case {
    Point first, second, centre;
  };
  const Case cases[] = {
      {{30, 10}, {5, 12}, {33, 12}},  // the higher row comes first
      {{30, 10}, {5, 10}, {8, 12}},   // same row: the left one
  };
  for (const Case& c : cases) {
    Bitmap haystack = Filled(50, 30, kGrey);
    Place(haystack, templ, c.first.x, c.first.y);
    Place(haystack, templ, c.second.x, c.second.y);
    Point p;
    ASSERT_TRUE(FindBitmap(haystack, templ, p));
    EXPECT_EQ(p, c.centre);
    ASSERT_TRUE(FindBitmapFuzzy(haystack, templ, p, 10));
    EXPECT_EQ(p, c.centre);
  }
}

TEST_F(SearchTest, FuzzyAllowanceIsComputedInSinglePrecision) {
  struct Case {
    int percent, pixels, allowance;
  };
  const Case cases[] = {
      {10, 224, 22},
      {10, 361, 36},
      {0, 361, 0},
      {100, 361, 361},
      {30, 10, 3},
      {29, 100, 29},  // single precision rounds up to 29; double precision would give 28
      {-10, 100, -10},
      {INT_MAX, 1 << 28, INT_MAX},
      {INT_MIN, 1 << 28, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::FuzzyAllowance(c.percent, c.pixels), c.allowance)
        << c.percent << "% of " << c.pixels;
  }
}

TEST_F(SearchTest, FuzzyPassesAtTheAllowanceAndFailsOneAbove) {
  // 10 % of a 28 x 8 template allows 22 mismatching pixels.
  const Bitmap templ = Pattern(28, 8);
  for (int mismatches : {22, 23}) {
    Bitmap haystack = Filled(40, 20, kGrey);
    Place(haystack, templ, 6, 7);
    for (int i = 0; i < mismatches; ++i) {  // spread over several rows: the count is not reset
      const int x = 6 + (i * 5) % 28;
      const int y = 7 + (i * 3) % 8;
      haystack.SetPixel(x, y, haystack.GetPixel(x, y) ^ 0x800000);  // blue off by 128
    }
    Point p{-1, -1};
    EXPECT_EQ(FindBitmapFuzzy(haystack, templ, p, 10), mismatches == 22) << mismatches;
    if (mismatches == 22) {
      EXPECT_EQ(p, (Point{20, 11}));
    } else {
      EXPECT_EQ(p, (Point{-1, -1}));
    }
    EXPECT_FALSE(FindBitmap(haystack, templ, p));
  }
}

// The scan keeps what it prepares from a template for the next search of the same pixels: a
// template changed in place (same picture, same size) must be searched as it is now.
TEST_F(SearchTest, ATemplateChangedInPlaceIsSearchedAsItIsNow) {
  const Bitmap first = Pattern(9, 7);
  Bitmap second = Pattern(9, 7);
  second.SetPixel(4, 3, Rgb(250, 5, 250));
  Bitmap haystack = Filled(60, 30, kGrey);
  Place(haystack, first, 5, 4);
  Place(haystack, second, 40, 12);
  Bitmap templ = first.Clone();
  for (const COLORREF centre : {first.GetPixel(4, 3), second.GetPixel(4, 3), Rgb(1, 2, 3)}) {
    templ.SetPixel(4, 3, centre);
    for (int round = 0; round < 2; ++round) {  // the second search meets what the first kept
      Point fast{-1, -1};
      Point plain{-1, -1};
      EXPECT_EQ(FindBitmap(haystack, templ, fast), detail::FindBitmapReference(haystack, templ, plain));
      EXPECT_EQ(fast, plain) << "centre " << centre << " round " << round;
    }
  }
}

TEST_F(SearchTest, NothingFoundLeavesThePointAlone) {
  const Bitmap templ = Pattern(5, 5);
  const Bitmap haystack = Filled(20, 20, kGrey);
  struct Case {
    const char* name;
    const Bitmap& haystack;
    const Bitmap& templ;
  };
  const Bitmap empty;
  const Bitmap small = Pattern(4, 9);
  const Case cases[] = {
      {"absent", haystack, templ},      {"empty template", haystack, empty},
      {"empty haystack", empty, templ}, {"template taller", small, templ},
      {"template wider", templ, small},
  };
  for (const Case& c : cases) {
    Point p{77, 88};
    EXPECT_FALSE(FindBitmap(c.haystack, c.templ, p)) << c.name;
    EXPECT_FALSE(FindBitmapFuzzy(c.haystack, c.templ, p, 30)) << c.name;
    EXPECT_EQ(p, (Point{77, 88})) << c.name;
  }
}

TEST_F(SearchTest, WindowSearchesReturnPointsInTheRegionsSpace) {
  // The snapshot holds the template with its top-left at window (109, 207): a 7 x 5 template
  // centred at (12, 9) of the region (100, 200, 140, 230).
  const Bitmap templ = Pattern(7, 5);
  platform.screen = Filled(300, 300, kGrey);
  Place(platform.screen, templ, 10 + 109, 5 + 207);
  platform.windows[kGameWindow] = {10, 5, 250, 280};
  SnapshotWindow(kGameWindow, WindowSnapshot);
  platform.screen.FillRect({0, 0, 299, 299}, kGrey);  // the snapshot is what counts

  Point p;
  ASSERT_TRUE(FindBitmapInWindow(kGameWindow, templ, p, {100, 200, 140, 230}));
  EXPECT_EQ(p, (Point{112, 209}));
  p = {};
  ASSERT_TRUE(FindBitmapInWindowFuzzy(kGameWindow, templ, p, {100, 200, 140, 230}, 5));
  EXPECT_EQ(p, (Point{112, 209}));

  // The desktop window reads the screen live, in screen coordinates.
  Point q{1, 1};
  EXPECT_FALSE(FindBitmapInWindow(FakePlatform::kDesktop, templ, q, {100, 200, 160, 240}));
  Place(platform.screen, templ, 150, 230);
  ASSERT_TRUE(FindBitmapInWindow(FakePlatform::kDesktop, templ, q, {100, 200, 160, 240}));
  EXPECT_EQ(q, (Point{153, 232}));

  // An id with no resource finds nothing.
  Point r{5, 6};
  EXPECT_FALSE(FindResourceBitmap(kGameWindow, -12345, r, {0, 0, 200, 200}));
  EXPECT_FALSE(FindResourceBitmapFuzzy(kGameWindow, -12345, r, {0, 0, 200, 200}, 30));
  EXPECT_EQ(r, (Point{5, 6}));
}

// Random pictures with planted exact and near copies: the vectorised scans and the public
// searches must agree with the plain scan on found or not and on the point.
class RandomSearches {
 public:
  struct Limits {
    int largeEvery;                           // one case in this many is large
    int maxHaystackWidth, maxHaystackHeight;  // for a large case; the others are small
    int maxTemplateSide;                      // for a large case; the others up to 12
    int maxPercent;
    bool flat = false;  // flat colours only: templates of few colours, counted from maps
  };

  explicit RandomSearches(std::uint32_t seed) : rng_(seed) {}

  // One random case; false (with a test failure) when a scan disagrees with the plain one.
  bool Compare(int iteration, const Limits& limits) {
    const bool large = iteration % limits.largeEvery == 0;
    const int W = large ? Uniform(60, limits.maxHaystackWidth) : Uniform(1, 60);
    const int H = large ? Uniform(30, limits.maxHaystackHeight) : Uniform(1, 30);
    const int side = large ? limits.maxTemplateSide : 12;
    const int w = Uniform(1, std::min(W + 1, side));
    const int h = Uniform(1, std::min(H + 1, side));
    const int noise = limits.flat ? 0 : Uniform(0, 12);

    // A few flat colours with noise, like screen content.
    COLORREF palette[4];
    for (COLORREF& c : palette) c = Rgb(Uniform(0, 255), Uniform(0, 255), Uniform(0, 255));
    if (iteration % 4 == 1) palette[0] = 0;  // black, like the padding past a row's end
    const int colours = Uniform(1, 4);
    auto jitter = [&](COLORREF c) {
      auto j = [&](int v) {
        return static_cast<std::uint8_t>(std::clamp(v + Uniform(-noise, noise), 0, 255));
      };
      return Rgb(j(RedOf(c)), j(GreenOf(c)), j(BlueOf(c)));
    };
    Bitmap haystack = Bitmap::Black(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) haystack.SetPixel(x, y, jitter(palette[Uniform(0, colours - 1)]));
    int tolerance = Uniform(0, 40);
    Bitmap templ = Bitmap::Black(w, h);
    if (iteration % 3 == 2 && !limits.flat) {
      // Like a sprite: symbol pixels of a few flat colours over a background that varies
      // within the tolerance, so the pixels compared first have few colours and the rest many.
      const int shade = std::clamp(tolerance, 0, 12);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const COLORREF c = palette[Uniform(0, 1) ? Uniform(0, colours - 1) : 0];
          auto j = [&](int v) {
            return static_cast<std::uint8_t>(std::clamp(v + Uniform(-shade, shade), 0, 255));
          };
          templ.SetPixel(x, y, c == palette[0] ? Rgb(j(RedOf(c)), j(GreenOf(c)), j(BlueOf(c))) : c);
        }
      }
    } else {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) templ.SetPixel(x, y, jitter(palette[Uniform(0, colours - 1)]));
    }

    if (iteration % 50 == 7) tolerance = -1;
    if (iteration % 50 == 9) tolerance = 300;
    const int percent = iteration % 40 == 3 ? -5 : Uniform(0, limits.maxPercent);
    const int allowance = detail::FuzzyAllowance(percent, w * h);

    // Planted copies whose mismatch counts sit around the allowance, with the other pixels
    // moved to the very edge of the tolerance.
    const int copies = W >= w && H >= h ? Uniform(0, 3) : 0;
    for (int copy = 0; copy < copies; ++copy) {
      // Often at the last column or row of candidates, where groups of candidates end.
      const int x0 = Uniform(0, 2) == 0 ? W - w : Uniform(0, W - w);
      const int y0 = Uniform(0, 3) == 0 ? H - h : Uniform(0, H - h);
      const int wrong = std::max(0, allowance + Uniform(-1, 2));
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const COLORREF t = templ.GetPixel(x, y);
          const int edge = std::clamp(tolerance, 0, 255) * (Uniform(0, 1) ? 1 : -1);
          auto at = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v + edge, 0, 255)); };
          haystack.SetPixel(x0 + x, y0 + y, Rgb(at(RedOf(t)), at(GreenOf(t)), at(BlueOf(t))));
        }
      }
      for (int i = 0; i < wrong; ++i) {
        const int x = x0 + Uniform(0, w - 1);
        const int y = y0 + Uniform(0, h - 1);
        const COLORREF c = haystack.GetPixel(x, y);
        const int g =
            GreenOf(c) + (GreenOf(c) < 128 ? 1 : -1) * (std::clamp(tolerance, 0, 200) + 1);
        haystack.SetPixel(x, y, Rgb(RedOf(c), static_cast<std::uint8_t>(g), BlueOf(c)));
      }
    }

    for (const int a : {0, allowance}) {
      Point plain{-7, -7};
      const bool r =
          detail::ScanTemplateReference(haystack.View(), templ.View(), tolerance, a, plain);
      (r ? found : notFound)++;
      for (const detail::NamedScan& variant : scans_) {
        Point fast{-7, -7};
        const bool f = variant.scan(haystack.View(), templ.View(), tolerance, a, fast);
        EXPECT_EQ(f, r) << variant.name << ": " << W << "x" << H << " template " << w << "x" << h
                        << " tolerance " << tolerance << " allowance " << a;
        EXPECT_EQ(fast, plain) << variant.name;
        if (f != r || fast != plain) return false;
      }
    }

    ColorTolerance = tolerance;
    Point p1{-7, -7}, p2{-7, -7};
    EXPECT_EQ(FindBitmap(haystack, templ, p1), detail::FindBitmapReference(haystack, templ, p2));
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(FindBitmapFuzzy(haystack, templ, p1, percent),
              detail::FindBitmapFuzzyReference(haystack, templ, p2, percent));
    EXPECT_EQ(p1, p2);
    ResetSearchState();
    return !::testing::Test::HasFailure();
  }

  int found = 0;
  int notFound = 0;

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::mt19937 rng_;
  std::vector<detail::NamedScan> scans_ = detail::VectorScans();
};

TEST_F(SearchTest, FastScanMatchesThePlainScan) {
  for (const detail::NamedScan& variant : detail::VectorScans())
    std::cout << "[ scan     ] " << variant.name << "\n";
  RandomSearches searches(20240611);
  for (int iteration = 0; iteration < 1500; ++iteration) {
    SCOPED_TRACE(iteration);
    if (!searches.Compare(iteration, {10, 260, 120, 25, 30})) return;
  }
  // Both outcomes must be well represented, or the comparison proves little.
  EXPECT_GT(searches.found, 500);
  EXPECT_GT(searches.notFound, 500);
}

// Templates of a few flat colours with allowances the maps take (every case large): their
// mismatches are read from per-colour maps, neighbouring pixels of a colour in pairs.
TEST_F(SearchTest, FastScanMatchesThePlainScanOnFlatColours) {
  RandomSearches searches(9173);
  for (int iteration = 0; iteration < 300; ++iteration) {
    SCOPED_TRACE(iteration);
    if (!searches.Compare(iteration, {1, 120, 60, 24, 40, true})) return;
  }
  EXPECT_GT(searches.found, 100);
  EXPECT_GT(searches.notFound, 100);
}

// Allowances beyond what 8-bit counters hold (the counts go through wider totals), taller
// haystacks than one band of split rows, and every percent up to 100.
TEST_F(SearchTest, FastScanMatchesThePlainScanAtHighPercents) {
  RandomSearches searches(7031);
  for (int iteration = 0; iteration < 400; ++iteration) {
    SCOPED_TRACE(iteration);
    if (!searches.Compare(iteration, {3, 140, 220, 45, 100})) return;
  }
  EXPECT_GT(searches.found, 100);
  EXPECT_GT(searches.notFound, 100);
}

}  // namespace
}  // namespace qm
