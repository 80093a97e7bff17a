// Device-context rules the shell's drawing relies on: colour and monochrome conversions, the
// three-operation transparent draw, halftone stretching and clipping.
#include "ui/gdi.h"

#include <gtest/gtest.h>

#include "ui/velko_display.h"

namespace qm::ui {
namespace {

constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kBlue = 0x00FF0000;
constexpr COLORREF kGreen = 0x0000FF00;

GdiBitmap Filled(int w, int h, COLORREF colour) {
  GdiBitmap bitmap = GdiBitmap::Colour(w, h);
  bitmap.Pixels().FillRect(Rect{0, 0, w - 1, h - 1}, colour);
  return bitmap;
}

TEST(Gdi, ColourToMonochromeTakesTheSourceBackgroundAsWhite) {
  GdiBitmap picture = Filled(3, 1, kRed);
  picture.Pixels().SetPixel(1, 0, kGreen);
  GdiBitmap mask = GdiBitmap::Monochrome(3, 1);
  Dc maskDc(&mask);
  Dc pictureDc(&picture);
  pictureDc.SetBkColor(kGreen);
  maskDc.BitBlt(0, 0, 3, 1, pictureDc, 0, 0, RasterOp::kSrcCopy);
  EXPECT_EQ(mask.Pixels().GetPixel(0, 0), kBlack);
  EXPECT_EQ(mask.Pixels().GetPixel(1, 0), kWhite);
  EXPECT_EQ(mask.Pixels().GetPixel(2, 0), kBlack);

  // Back to colour: 0 takes the destination's text colour, 1 its background colour.
  GdiBitmap colour = GdiBitmap::Colour(3, 1);
  Dc colourDc(&colour);
  colourDc.SetTextColor(kBlue);
  colourDc.SetBkColor(kRed);
  colourDc.BitBlt(0, 0, 3, 1, maskDc, 0, 0, RasterOp::kSrcCopy);
  EXPECT_EQ(colour.Pixels().GetPixel(0, 0), kBlue);
  EXPECT_EQ(colour.Pixels().GetPixel(1, 0), kRed);
}

TEST(Gdi, RasterOperationsCombineSourceAndDestination) {
  struct Case {
    RasterOp rop;
    COLORREF expected;
  } cases[] = {{RasterOp::kSrcCopy, 0x00F0F00F},
               {RasterOp::kSrcAnd, 0x00F0F00F & 0x0033CC55},
               {RasterOp::kSrcPaint, 0x00F0F00F | 0x0033CC55},
               {RasterOp::kSrcInvert, 0x00F0F00F ^ 0x0033CC55},
               {RasterOp::kNotSrcCopy, ~0x00F0F00Fu & 0x00FFFFFF}};
  for (const Case& c : cases) {
    GdiBitmap source = Filled(1, 1, 0x00F0F00F);
    GdiBitmap dest = Filled(1, 1, 0x0033CC55);
    Dc sourceDc(&source);
    Dc destDc(&dest);
    destDc.BitBlt(0, 0, 1, 1, sourceDc, 0, 0, c.rop);
    EXPECT_EQ(dest.Pixels().GetPixel(0, 0), c.expected) << static_cast<int>(c.rop);
  }
}

TEST(Gdi, TransparentDrawKeepsTheDestinationUnderWhite) {
  GdiBitmap picture = Filled(4, 2, kWhite);
  picture.Pixels().SetPixel(1, 0, kRed);
  picture.Pixels().SetPixel(2, 1, 0x00FEFFFF);  // almost white is not transparent
  GdiBitmap dest = Filled(6, 4, kBlue);
  Dc dc(&dest);
  DrawTransparent(dc, picture, 1, 1);
  EXPECT_EQ(dest.Pixels().GetPixel(2, 1), kRed);
  EXPECT_EQ(dest.Pixels().GetPixel(3, 2), 0x00FEFFFFu);
  for (Point p : {Point{1, 1}, Point{3, 1}, Point{4, 2}, Point{0, 0}, Point{5, 3}}) {
    EXPECT_EQ(dest.Pixels().GetPixel(p.x, p.y), kBlue) << p.x << "," << p.y;
  }
}

TEST(Gdi, HalftoneAveragesWhatEachPixelCovers) {
  GdiBitmap source = Filled(2, 2, kBlack);
  source.Pixels().SetPixel(0, 0, kWhite);
  source.Pixels().SetPixel(1, 1, kWhite);
  GdiBitmap dest = Filled(1, 1, kBlack);
  Dc sourceDc(&source);
  Dc destDc(&dest);
  destDc.SetStretchBltMode(StretchMode::kHalftone);
  destDc.StretchBlt(0, 0, 1, 1, sourceDc, 0, 0, 2, 2, RasterOp::kSrcCopy);
  EXPECT_EQ(dest.Pixels().GetPixel(0, 0), Rgb(128, 128, 128));
  // Without halftone the nearest source pixel is taken.
  destDc.SetStretchBltMode(StretchMode::kColorOnColor);
  destDc.StretchBlt(0, 0, 1, 1, sourceDc, 0, 0, 2, 2, RasterOp::kSrcCopy);
  EXPECT_EQ(dest.Pixels().GetPixel(0, 0), kWhite);
}

TEST(Gdi, CopiesClipToDestinationAndReadBlackOutsideTheSource) {
  GdiBitmap source = Filled(2, 2, kRed);
  GdiBitmap dest = Filled(3, 3, kBlue);
  Dc sourceDc(&source);
  Dc destDc(&dest);
  destDc.SetClipRect({0, 0, 3, 2});
  destDc.BitBlt(1, 0, 5, 5, sourceDc, 0, 0, RasterOp::kSrcCopy);
  EXPECT_EQ(dest.Pixels().GetPixel(1, 0), kRed);
  EXPECT_EQ(dest.Pixels().GetPixel(2, 1), kRed);
  EXPECT_EQ(dest.Pixels().GetPixel(0, 0), kBlue);
  EXPECT_EQ(dest.Pixels().GetPixel(1, 2), kBlue);  // outside the clip rectangle
  destDc.ClearClipRect();
  destDc.BitBlt(0, 0, 3, 3, sourceDc, 1, 1, RasterOp::kSrcCopy);
  EXPECT_EQ(dest.Pixels().GetPixel(0, 0), kRed);
  EXPECT_EQ(dest.Pixels().GetPixel(2, 2), kBlack);
}

}  // namespace
}  // namespace qm::ui
