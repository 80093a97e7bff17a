// Tests of the picture type: layout, cutting with clipping, turning.
#include "imaging/bitmap.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

Bitmap Numbered(int w, int h) {
  Bitmap b = Bitmap::Black(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Rgb(x, y, x + y));
  return b;
}

TEST(Bitmap, LayoutIsBottomUpPaddedBgr) {
  Bitmap b = Bitmap::Black(3, 2);
  EXPECT_EQ(b.Stride(), 12);
  b.SetPixel(0, 1, Rgb(0x63, 0x62, 0x61));  // bottom-left: first bytes in memory
  EXPECT_EQ(b.Data()[0], 0x61);
  EXPECT_EQ(b.Data()[1], 0x62);
  EXPECT_EQ(b.Data()[2], 0x63);
  EXPECT_EQ(b.GetPixel(0, 1), Rgb(0x63, 0x62, 0x61));
  EXPECT_EQ(b.GetPixel(5, 5), 0u);  // outside reads black
}

TEST(Bitmap, RefusesAbsurdSizes) {
  Bitmap b;
  EXPECT_FALSE(Bitmap::Create(0, 5, b));
  EXPECT_FALSE(Bitmap::Create(-1, 5, b));
  EXPECT_FALSE(Bitmap::Create(Bitmap::kMaxSide + 1, 1, b));
  EXPECT_FALSE(Bitmap::Create(Bitmap::kMaxSide, Bitmap::kMaxSide, b));  // over the byte cap
  EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, CopyRectSinglePixelAndClipping) {
  const Bitmap src = Numbered(30, 30);
  Bitmap one;
  ASSERT_TRUE(CopyBitmapRect(src, {10, 20, 10, 20}, one));
  EXPECT_EQ(one.GetSize(), (Size{1, 1}));
  EXPECT_EQ(one.GetPixel(0, 0), src.GetPixel(10, 20));

  // A rectangle leaving the source on every side: inside copied, outside black.
  Bitmap cut;
  ASSERT_TRUE(CopyBitmapRect(src, {-2, -3, 31, 32}, cut));
  EXPECT_EQ(cut.GetSize(), (Size{34, 36}));
  EXPECT_EQ(cut.GetPixel(2, 3), src.GetPixel(0, 0));
  EXPECT_EQ(cut.GetPixel(31, 32), src.GetPixel(29, 29));
  EXPECT_EQ(cut.GetPixel(0, 0), 0u);
  EXPECT_EQ(cut.GetPixel(33, 35), 0u);

  // Entirely outside, or from an empty source: black of the rectangle's size.
  Bitmap away;
  ASSERT_TRUE(CopyBitmapRect(Bitmap(), {100, 100, 104, 101}, away));
  EXPECT_EQ(away.GetSize(), (Size{5, 2}));
  EXPECT_EQ(away.GetPixel(4, 1), 0u);
}

// A picture kept between steps is cut into again and again: what it held before must never show
// through, whatever the sizes, and its own pixels may be the source.
TEST(Bitmap, CopyRectIntoAKeptPictureLeavesNothingOfTheOldOne) {
  const Bitmap src = Numbered(30, 30);
  Bitmap kept = Numbered(40, 40);
  kept.FillRect({0, 0, 39, 39}, Rgb(255, 255, 255));
  const Rect cases[] = {{-2, -3, 5, 4}, {0, 0, 29, 29}, {25, 25, 40, 33}, {3, 4, 3, 4}};
  for (const Rect& rect : cases) {
    ASSERT_TRUE(CopyBitmapRect(src, rect, kept));
    Bitmap fresh;
    ASSERT_TRUE(CopyBitmapRect(src, rect, fresh));
    EXPECT_TRUE(kept.SamePixels(fresh)) << rect.left << "," << rect.top;
    // Padding stays zero, as the pixel contract says.
    const std::size_t used = 3 * static_cast<std::size_t>(kept.Width());
    for (int y = 0; y < kept.Height(); ++y) {
      for (std::size_t i = used; i < static_cast<std::size_t>(kept.Stride()); ++i) {
        EXPECT_EQ(kept.View().Row(y)[i], 0);
      }
    }
  }

  Bitmap self = Numbered(30, 30);
  Bitmap expected;
  ASSERT_TRUE(CopyBitmapRect(self, {5, 6, 40, 12}, expected));
  ASSERT_TRUE(CopyBitmapRect(self, {5, 6, 40, 12}, self));
  EXPECT_TRUE(self.SamePixels(expected));
}

TEST(Bitmap, RotateHalfTurnAndOtherAngles) {
  Bitmap b = Numbered(4, 3);
  const Bitmap original = b.Clone();
  RotateBitmap(b, 45);
  EXPECT_TRUE(b.SamePixels(original));
  RotateBitmap(b, 180);
  EXPECT_EQ(b.GetPixel(3, 2), original.GetPixel(0, 0));
  EXPECT_EQ(b.GetPixel(0, 0), original.GetPixel(3, 2));
  RotateBitmap(b, 90);
  EXPECT_EQ(b.GetSize(), (Size{3, 4}));
  RotateBitmap(b, 270);
  RotateBitmap(b, 180);
  EXPECT_TRUE(b.SamePixels(original));
}

}  // namespace
}  // namespace qm
