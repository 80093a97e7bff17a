// Tests of colour analysis: counts, bounds, filtering, patches, pixel search, fingerprints and
// differences.
#include "imaging/colour.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "imaging_fixture.h"

namespace qm {
namespace {

using testing::FakePlatform;
using testing::Numbered;

class ColourTest : public testing::ImagingTest {};

constexpr COLORREF kTile = Rgb(200, 180, 40);
constexpr COLORREF kOther = Rgb(10, 20, 30);

Bitmap Filled(int w, int h, COLORREF c) {
  Bitmap b = Bitmap::Black(w, h);
  b.FillRect({0, 0, w - 1, h - 1}, c);
  return b;
}

TEST_F(ColourTest, CountsPixelsWithinTheTolerance) {
  struct Case {
    COLORREF pixels;
    int tolerance;
    int count;
  };
  const Case cases[] = {
      {Rgb(255, 150, 0), 0, 100},
      {Rgb(250, 150, 0), 4, 0},
      {Rgb(250, 150, 0), 5, 100},
      {Rgb(255, 150, 0), -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountColorPixels(Filled(10, 10, c.pixels), 0x0096FF, c.tolerance), c.count);
  }
  EXPECT_EQ(CountColorPixels(Bitmap(), 0, 255), 0);
}

TEST_F(ColourTest, WindowVariantsWorkOnTheCapturedRegion) {
  platform.screen = Filled(100, 100, kOther);
  platform.screen.FillRect({30, 40, 34, 41}, kTile);  // 5 x 2 pixels
  platform.windows[kGameWindow] = {20, 20, 90, 90};
  SnapshotWindow(kGameWindow, WindowSnapshot);
  // Window coordinates: the patch lies at (10, 20) to (14, 21).
  EXPECT_EQ(CountColorPixelsInWindow(kGameWindow, kTile, {0, 0, 50, 50}, 0), 10);
  EXPECT_EQ(CountColorPixelsInWindow(kGameWindow, kTile, {12, 0, 50, 50}, 0), 6);
  Rect bounds;
  ASSERT_TRUE(FindColorBoundsInWindow(kGameWindow, kTile, {5, 15, 50, 50}, 0, bounds, 0));
  EXPECT_EQ(bounds, (Rect{10, 20, 14, 21}));
  // The desktop reads the screen in screen coordinates.
  ASSERT_TRUE(FindColorBoundsInWindow(FakePlatform::kDesktop, kTile, {0, 0, 99, 99}, 0, bounds, 0));
  EXPECT_EQ(bounds, (Rect{30, 40, 34, 41}));
}

TEST_F(ColourTest, BoundsIgnorePixelsFarFromTheAnchor) {
  Bitmap b = Filled(12, 12, kOther);
  for (int i : {2, 4, 9}) b.SetPixel(i, i, kTile);
  Rect r{-1, -1, -1, -1};
  ASSERT_TRUE(FindColorBounds(b, kTile, 0, r, 3));
  EXPECT_EQ(r, (Rect{2, 2, 4, 4}));
  ASSERT_TRUE(FindColorBounds(b, kTile, 0, r, 0));
  EXPECT_EQ(r, (Rect{2, 2, 9, 9}));
  Rect untouched{1, 2, 3, 4};
  EXPECT_FALSE(FindColorBounds(b, Rgb(1, 1, 1), 0, untouched, 0));
  EXPECT_EQ(untouched, (Rect{1, 2, 3, 4}));
}

TEST_F(ColourTest, FilterMakesTwoExactColoursAndMayReplaceItsSource) {
  Bitmap b = Filled(4, 3, kOther);
  b.SetPixel(1, 1, Rgb(203, 177, 40));                     // near kTile within 3
  b.SetPixel(2, 1, Rgb(204, 180, 40));                     // off by 4
  ASSERT_TRUE(FilterColor(b, kTile, Rgb(0, 0, 0), b, 3));  // out is the source itself
  EXPECT_EQ(b.GetPixel(1, 1), kTile);
  EXPECT_EQ(b.GetPixel(2, 1), 0u);
  EXPECT_EQ(CountColorPixels(b, kTile, 0) + CountColorPixels(b, 0, 0), 12);

  Bitmap out = Filled(2, 2, kTile);
  EXPECT_FALSE(FilterColor(Filled(3, 3, kOther), kTile, Rgb(1, 2, 3), out, 0));
  EXPECT_EQ(CountColorPixels(out, Rgb(1, 2, 3), 0), 9);
  EXPECT_FALSE(FilterColor(Bitmap(), kTile, 0, out, 0));
  EXPECT_TRUE(out.Empty());
}

TEST_F(ColourTest, RegionsAcceptPatchesWithinTheExtents) {
  Bitmap b = Filled(100, 80, kOther);
  b.FillRect({10, 5, 49, 52}, kTile);  // 40 x 48: extents 39 and 47
  const Bitmap original = b.Clone();
  std::vector<Rect> list;
  FindColorRegions(b, kTile, 36, 43, 44, 51, list, 0, false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (Rect{10, 5, 49, 52}));
  EXPECT_TRUE(b.SamePixels(original));  // the caller's picture never changes

  // Already listed: not reported again.
  FindColorRegions(b, kTile, 36, 43, 44, 51, list, 0, false);
  EXPECT_EQ(list.size(), 1u);

  // Out of the limits on either side.
  list.clear();
  FindColorRegions(b, kTile, 40, 43, 44, 51, list, 0, false);
  FindColorRegions(b, kTile, 36, 43, 38, 51, list, 0, false);
  EXPECT_TRUE(list.empty());
}

TEST_F(ColourTest, RegionsRejectEdgePatchesAndSinglePixels) {
  Bitmap b = Filled(100, 80, kOther);
  b.FillRect({0, 5, 39, 52}, kTile);  // touches the left edge
  b.SetPixel(70, 70, kTile);          // 1 x 1
  std::vector<Rect> list;
  FindColorRegions(b, kTile, 0, 0, 60, 60, list, 0, false);
  EXPECT_TRUE(list.empty());
}

TEST_F(ColourTest, RegionsStopOnceMoreThanTheMaximumCount) {
  Bitmap b = Filled(100, 20, kOther);
  for (int i = 0; i < 4; ++i) b.FillRect({2 + 20 * i, 2, 11 + 20 * i, 11}, kTile);
  std::vector<Rect> list;
  FindColorRegions(b, kTile, 5, 5, 20, 20, list, 2, false);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2], (Rect{42, 2, 51, 11}));
}

TEST_F(ColourTest, RegionsJoinDiagonalsOnlyWithEightNeighbours) {
  Bitmap b = Filled(20, 20, kOther);
  b.FillRect({2, 2, 5, 5}, kTile);
  b.FillRect({6, 6, 9, 9}, kTile);  // touches the first only at a corner
  std::vector<Rect> four, eight;
  FindColorRegions(b, kTile, 0, 0, 19, 19, four, 0, false);
  FindColorRegions(b, kTile, 0, 0, 19, 19, eight, 0, true);
  EXPECT_EQ(four, (std::vector<Rect>{{2, 2, 5, 5}, {6, 6, 9, 9}}));
  EXPECT_EQ(eight, (std::vector<Rect>{{2, 2, 9, 9}}));
}

// The documented fill written as plain recursion: the explicit-stack fill must visit, record
// and cut exactly as it does.
struct RecursiveRegions {
  PixelView view;
  COLORREF colour;
  int maxW, maxH;
  bool eight;
  int depth = 0;
  Rect patch;
  std::vector<Point> points;

  COLORREF Pixel(int x, int y) {
    const std::uint8_t* p = view.At(x, y);
    return Rgb(p[2], p[1], p[0]);
  }
  void Fill(int x, int y) {
    if (x < 0 || y < 0 || x >= view.width || y >= view.height) {
      patch = {-maxW, -maxH, maxW, maxH};
      return;
    }
    if (Pixel(x, y) != colour) return;
    patch = {std::min(patch.left, x), std::min(patch.top, y), std::max(patch.right, x),
             std::max(patch.bottom, y)};
    if (patch.right - patch.left > maxW || patch.bottom - patch.top > maxH || depth + 1 > 7000)
      return;
    ++depth;
    points.push_back({x, y});
    std::uint8_t* p = view.At(x, y);
    for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(p[i] + 1);
    Fill(x + 1, y);
    Fill(x - 1, y);
    Fill(x, y + 1);
    Fill(x, y - 1);
    if (eight) {
      Fill(x + 1, y + 1);
      Fill(x - 1, y + 1);
      Fill(x + 1, y - 1);
      Fill(x - 1, y - 1);
    }
    --depth;
  }

  static std::vector<Rect> Run(const Bitmap& picture, COLORREF colour, int minW, int minH, int maxW,
                               int maxH, bool eight, std::vector<Rect> list = {}) {
    Bitmap work = picture.Clone();
    RecursiveRegions r{work.View(), colour, maxW, maxH, eight, 0, {}, {}};
    bool afterOther = false;
    for (int y = 0; y < work.Height(); ++y) {
      for (int x = 0; x < work.Width(); ++x) {
        if (r.Pixel(x, y) != colour) {
          afterOther = true;
          continue;
        }
        if (!afterOther) continue;
        afterOther = false;
        bool listed = false;
        for (const Rect& l : list) listed = listed || l.Contains(x, y);
        if (listed) continue;
        r.patch = {x, y, x, y};
        r.points.clear();
        r.Fill(x, y);
        for (const Point& p : r.points) work.SetPixel(p.x, p.y, colour);
        const Rect& q = r.patch;
        if (q != Rect{x, y, x, y} && minW <= q.right - q.left && q.right - q.left <= maxW &&
            minH <= q.bottom - q.top && q.bottom - q.top <= maxH) {
          list.push_back(q);
        }
      }
    }
    return list;
  }
};

TEST_F(ColourTest, RegionsFollowTheRecursiveFillUpToItsDepthLimit) {
  std::mt19937 rng(7);
  // Patches of up to 128 x 88 = 11264 pixels: deep enough to reach the depth limit of 7000.
  const int densities[] = {0, 2, 10, 30, 45};  // per cent of specks of another colour
  for (int density : densities) {
    for (bool eight : {false, true}) {
      for (const Rect limits : {Rect{0, 0, 200, 200}, Rect{2, 2, 30, 30}}) {
        SCOPED_TRACE(::testing::Message()
                     << density << "% eight " << eight << " max " << limits.right);
        Bitmap b = Filled(130, 90, kOther);
        b.FillRect({1, 1, 128, 88}, kTile);
        for (int y = 1; y < 89; ++y)
          for (int x = 1; x < 129; ++x)
            if (static_cast<int>(rng() % 100) < density) b.SetPixel(x, y, kOther);
        // With and without rectangles the caller listed already, one reaching past the
        // picture's right edge: start pixels inside them are skipped.
        const std::vector<Rect> given = {{100, 10, 400, 40}, {20, 50, 60, 70}, {30, 60, 35, 80}};
        for (const std::vector<Rect>& initial : {std::vector<Rect>{}, given}) {
          std::vector<Rect> list = initial;
          FindColorRegions(b, kTile, limits.left, limits.top, limits.right, limits.bottom, list,
                           0, eight);
          EXPECT_EQ(list, RecursiveRegions::Run(b, kTile, limits.left, limits.top, limits.right,
                                                limits.bottom, eight, initial));
        }
      }
    }
  }
}

TEST_F(ColourTest, RegionsSurviveAHugePatch) {
  // A million connected pixels: a recursive fill without a limit would need a million frames.
  Bitmap b = Filled(1000, 1000, kTile);
  b.SetPixel(0, 0, kOther);
  std::vector<Rect> list;
  FindColorRegions(b, kTile, 0, 0, 5000, 5000, list, 0, true);
  EXPECT_TRUE(list.empty());  // it touches the edges
}

TEST_F(ColourTest, ColorPixelModesAndDirections) {
  // Text pixels: (5, 2), (2, 4), (8, 4), (2, 11), (6, 11), (4, 13).
  Bitmap b = Filled(12, 14, kOther);
  for (Point p : {Point{5, 2}, Point{2, 4}, Point{8, 4}, Point{2, 11}, Point{6, 11}, Point{4, 13}})
    b.SetPixel(p.x, p.y, kTile);
  struct Case {
    int mode, direction;
    Rect rect;
    bool inclusive;
    Point expected;
  };
  const Case cases[] = {
      {0, 0, {0, 0, 12, 14}, false, {2, 4}},     // smallest x, topmost of equal x
      {0, 1, {0, 0, 12, 14}, false, {8, 4}},     // largest x
      {1, 0, {0, 0, 12, 14}, false, {5, 2}},     // first row from the top
      {1, 1, {0, 0, 12, 13}, false, {2, 11}},    // row 13 lies outside the exclusive bottom
      {1, 1, {0, 0, 11, 13}, true, {4, 13}},     // inclusive takes it in
      {1, 1, {0, 0, 500, 500}, false, {4, 13}},  // clipped to the picture
      {1, 0, {-5, -3, 7, 3}, false, {5, 2}},     // left and top clipped as well
      {0, 0, {3, 0, 12, 14}, false, {4, 13}},
  };
  for (const Case& c : cases) {
    Point p{99, 99};
    EXPECT_TRUE(FindColorPixel(b, kTile, p, c.rect, c.mode, c.direction, c.inclusive));
    EXPECT_EQ(p, c.expected) << c.mode << c.direction << " " << c.rect.left << "," << c.rect.top;
  }

  Point p{99, 99};
  EXPECT_FALSE(FindColorPixel(b, kTile, p, {12, 0, 20, 14}, 0, 0, false));  // starts at the edge
  EXPECT_EQ(p, (Point{99, 99}));
  EXPECT_FALSE(FindColorPixel(b, kTile, p, {9, 5, 12, 10}, 1, 0, false));  // nothing there
  EXPECT_EQ(p, (Point{-1, -1}));
  EXPECT_FALSE(FindColorPixel(Bitmap(), kTile, p, {0, 0, 5, 5}, 1, 0, true));

  // The search tolerance applies.
  Bitmap near = Filled(3, 3, Rgb(205, 175, 45));
  EXPECT_TRUE(FindColorPixel(near, kTile, p, {0, 0, 3, 3}, 1, 0, false));
  ColorTolerance = 4;
  EXPECT_FALSE(FindColorPixel(near, kTile, p, {0, 0, 3, 3}, 1, 0, false));
}

TEST_F(ColourTest, FingerprintValues) {
  struct Case {
    COLORREF pixel;
    std::uint32_t fingerprint;
  };
  const Case cases[] = {
      {Rgb(0, 0, 0), 0x6C9A2460u},
      {Rgb(255, 255, 255), 0x6C240272u},
      {Rgb(0x63, 0x62, 0x61), 0xA6FFBCB0u},
  };
  for (const Case& c : cases) {
    std::uint32_t f = 0;
    ASSERT_TRUE(ImageFingerprint(Filled(1, 1, c.pixel), f));
    EXPECT_EQ(f, c.fingerprint) << std::hex << c.pixel;
  }
  std::uint32_t untouched = 5;
  EXPECT_FALSE(ImageFingerprint(Bitmap(), untouched));
  EXPECT_EQ(untouched, 5u);
}

TEST_F(ColourTest, FingerprintReadsRowsFromTheTopAndSkipsPadding) {
  // A column of two pixels gives the same bytes, top row first, as a row of the same two.
  Bitmap column = Bitmap::Black(1, 2);
  column.SetPixel(0, 0, Rgb(1, 2, 3));
  column.SetPixel(0, 1, Rgb(4, 5, 6));
  Bitmap row = Bitmap::Black(2, 1);
  row.SetPixel(0, 0, Rgb(1, 2, 3));
  row.SetPixel(1, 0, Rgb(4, 5, 6));
  std::uint32_t a = 0, b = 0;
  ASSERT_TRUE(ImageFingerprint(column, a));
  ASSERT_TRUE(ImageFingerprint(row, b));
  EXPECT_EQ(a, b);
  column.Data()[3] = 0xEE;  // padding byte of the bottom row
  ASSERT_TRUE(ImageFingerprint(column, b));
  EXPECT_EQ(a, b);
  column.SetPixel(0, 1, Rgb(4, 5, 7));
  ASSERT_TRUE(ImageFingerprint(column, b));
  EXPECT_NE(a, b);
}

TEST_F(ColourTest, DiffMarksChannelsBeyondTheTolerance) {
  const Bitmap a = Numbered(6, 4);
  Bitmap out;
  ASSERT_TRUE(DiffBitmaps(a, a, out, 15, 0, 0));
  EXPECT_EQ(CountColorPixels(out, 0, 0), 24);

  Bitmap b = a.Clone();
  const COLORREF c = a.GetPixel(2, 1);
  b.SetPixel(2, 1, Rgb(RedOf(c) + 16, GreenOf(c) + 15, BlueOf(c)));
  ASSERT_TRUE(DiffBitmaps(a, b, out, 15, 0, 0));
  EXPECT_EQ(CountColorPixels(out, 0, 0), 23);
  EXPECT_EQ(out.GetPixel(2, 1), Rgb(RedOf(c) ^ (RedOf(c) + 16), 0, 0));
  EXPECT_TRUE(a.SamePixels(Numbered(6, 4)));  // inputs unchanged
  EXPECT_FALSE(DiffBitmaps(a, Bitmap(), out, 0, 0, 0));
}

TEST_F(ColourTest, DiffAlignsBottomLeftAndClipsOffsets) {
  // B is A surrounded by a ring of one pixel: with offsets (1, 1) from the bottom-left corner
  // the two line up exactly.
  const Bitmap a = Numbered(5, 3);
  Bitmap b = Filled(7, 5, kOther);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) b.SetPixel(x + 1, y + 1, a.GetPixel(x, y));
  Bitmap out;
  ASSERT_TRUE(DiffBitmaps(a, b, out, 0, 1, 1));
  EXPECT_EQ(CountColorPixels(out, 0, 0), 15);

  // Negative and oversized offsets: only the overlap is compared, nothing outside B is read,
  // and pixels of A outside the overlap keep their values.
  struct Case {
    int dx, dy;
  };
  for (const Case c : {Case{-2, 0}, Case{0, -2}, Case{-100, -100}, Case{6, 1}, Case{100, 100},
                       Case{INT_MIN, INT_MAX}}) {
    ASSERT_TRUE(DiffBitmaps(a, b, out, 0, c.dx, c.dy)) << c.dx << "," << c.dy;
    EXPECT_EQ(out.GetSize(), a.GetSize());
  }
  ASSERT_TRUE(DiffBitmaps(a, a, out, 0, -2, 0));  // columns 0 and 1 of A have no partner
  EXPECT_EQ(out.GetPixel(0, 0), a.GetPixel(0, 0));
  EXPECT_EQ(out.GetPixel(1, 2), a.GetPixel(1, 2));
  EXPECT_EQ(out.GetPixel(2, 0), Rgb(RedOf(a.GetPixel(2, 0)) ^ RedOf(a.GetPixel(0, 0)),
                                    GreenOf(a.GetPixel(2, 0)) ^ GreenOf(a.GetPixel(0, 0)),
                                    BlueOf(a.GetPixel(2, 0)) ^ BlueOf(a.GetPixel(0, 0))));
}

}  // namespace
}  // namespace qm
