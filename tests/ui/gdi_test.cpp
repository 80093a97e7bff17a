// Device-context rules the shell's drawing relies on: colour and monochrome conversions, the
// three-operation transparent draw, halftone stretching and clipping.
#include "ui/gdi.h"

#include <gtest/gtest.h>

#include "ui/velko_display.h"

namespace qm::ui {
namespace {

// COLORREF holds red in the low byte, then green, then blue.
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kBlue = 0x00FF0000;
constexpr COLORREF kGreen = 0x0000FF00;

// The Rect corners here are inclusive, so {0, 0, w-1, h-1} fills every pixel.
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
  // When converting to monochrome, pixels that equal the source context's background colour become
  // white and every other pixel becomes black.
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

// Each operation works bit by bit on the two colour values. NotSrcCopy inverts the source and
// keeps only the low 24 bits.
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

// Only pure white is transparent. The 4x2 picture is drawn at (1,1), so picture pixel (1,0) lands
// on (2,1) and (2,1) lands on (3,2).
TEST(Gdi, TransparentDrawKeepsTheDestinationUnderWhite) {
  GdiBitmap picture = Filled(4, 2, kWhite);
  picture.Pixels().SetPixel(1, 0, kRed);
  picture.Pixels().SetPixel(2, 1, 0x00FEFFFF);  // almost white is not transparent
  GdiBitmap dest = Filled(6, 4, kBlue);
  Dc dc(&dest);
  DrawTransparent(dc, picture, 1, 1);
  EXPECT_EQ(dest.Pixels().GetPixel(2, 1), kRed);
  EXPECT_EQ(dest.Pixels().GetPixel(3, 2), 0x00FEFFFFu);
  // These points lie either under white picture pixels or outside the picture entirely, so they
  // keep the blue.
  for (Point p : {Point{1, 1}, Point{3, 1}, Point{4, 2}, Point{0, 0}, Point{5, 3}}) {
    EXPECT_EQ(dest.Pixels().GetPixel(p.x, p.y), kBlue) << p.x << "," << p.y;
  }
}

// The one-pass stretched transparent draw against the draw through the mask and three stretches:
// random pictures with white patches, random sizes both ways, positions that leave the context,
// with and without a clip.
TEST(Gdi, StretchedTransparentDrawMatchesTheThreeStretches) {
  std::uint32_t seed = 12345;
  // This is a fixed-seed generator, so a failing round repeats on every run. Bits from the eighth
  // upward are used.
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 60; ++round) {
    const int w = 1 + static_cast<int>(next(40));
    const int h = 1 + static_cast<int>(next(30));
    GdiBitmap picture = GdiBitmap::Colour(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // About one picture pixel in three is white and so transparent.
        const bool white = next(3) == 0;
        picture.Pixels().SetPixel(x, y, white ? kWhite : next(0x1000000));
      }
    }
    const int destW = 1 + static_cast<int>(next(30));
    const int destH = 1 + static_cast<int>(next(30));
    GdiBitmap fast = GdiBitmap::Colour(destW, destH);
    for (int y = 0; y < destH; ++y) {
      for (int x = 0; x < destW; ++x) fast.Pixels().SetPixel(x, y, next(0x1000000));
    }
    GdiBitmap plain = GdiBitmap(fast.Pixels().Clone());
    // The draw can start up to 5 pixels left of or above the context and can run past its far
    // edges.
    const int x = static_cast<int>(next(20)) - 5;
    const int y = static_cast<int>(next(20)) - 5;
    const int width = 1 + static_cast<int>(next(50));
    const int height = 1 + static_cast<int>(next(40));
    Dc fastDc(&fast);
    Dc plainDc(&plain);
    // One round in three clips to a rectangle that cuts the left and top edges.
    if (round % 3 == 0) {
      const WinRect clip{2, 1, destW - 1, destH};
      fastDc.SetClipRect(clip);
      plainDc.SetClipRect(clip);
    }
    DrawTransparentStretched(fastDc, picture, x, y, width, height);
    detail::DrawTransparentStretchedReference(plainDc, picture, x, y, width, height);
    ASSERT_TRUE(fast.Pixels().SamePixels(plain.Pixels()))
        << "round " << round << ": " << w << "x" << h << " onto " << width << "x" << height
        << " at " << x << "," << y;
  }
}

// Averaging two white and two black pixels gives (255+0+0+255)/4 = 127.5 per channel, which rounds
// to 128.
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
  // Nearest-pixel stretching takes the top-left source pixel, which is white.
  EXPECT_EQ(dest.Pixels().GetPixel(0, 0), kWhite);
}

TEST(Gdi, CopiesClipToDestinationAndReadBlackOutsideTheSource) {
  GdiBitmap source = Filled(2, 2, kRed);
  GdiBitmap dest = Filled(3, 3, kBlue);
  Dc sourceDc(&source);
  Dc destDc(&dest);
  // The clip's bottom edge is exclusive, so row 2 lies outside it.
  destDc.SetClipRect({0, 0, 3, 2});
  // The 5x5 copy is cut down to the clip and to the destination. Only x 1..2 and y 0..1 change.
  destDc.BitBlt(1, 0, 5, 5, sourceDc, 0, 0, RasterOp::kSrcCopy);
  EXPECT_EQ(dest.Pixels().GetPixel(1, 0), kRed);
  EXPECT_EQ(dest.Pixels().GetPixel(2, 1), kRed);
  EXPECT_EQ(dest.Pixels().GetPixel(0, 0), kBlue);
  EXPECT_EQ(dest.Pixels().GetPixel(1, 2), kBlue);  // outside the clip rectangle
  destDc.ClearClipRect();
  destDc.BitBlt(0, 0, 3, 3, sourceDc, 1, 1, RasterOp::kSrcCopy);
  EXPECT_EQ(dest.Pixels().GetPixel(0, 0), kRed);
  // Copying from source (1,1) puts source (3,3) under destination (2,2). That pixel is outside the
  // 2x2 source, so black is read.
  EXPECT_EQ(dest.Pixels().GetPixel(2, 2), kBlack);
}

}  // namespace
}  // namespace qm::ui

namespace qm::ui {
namespace {

// The row-wise copies give exactly what the pixel-by-pixel reference gives, for random
// pictures, formats, colours, modes, operations, positions, clips and sizes.
TEST(Gdi, FastCopiesEqualThePlainReference) {
  std::uint32_t seed = 12345;
  // This is a separate fixed-seed generator, so each trial repeats on every run.
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  const RasterOp rops[] = {RasterOp::kSrcCopy, RasterOp::kSrcPaint, RasterOp::kSrcAnd,
                           RasterOp::kSrcInvert, RasterOp::kNotSrcCopy};
  auto randomBitmap = [&](int w, int h, bool mono) {
    GdiBitmap b = mono ? GdiBitmap::Monochrome(w, h) : GdiBitmap::Colour(w, h);
    for (int yy = 0; yy < h; ++yy) {
      for (int xx = 0; xx < w; ++xx) {
        const COLORREF c = mono ? (next(2) ? kWhite : kBlack)
                                : (next(4) == 0 ? kWhite : static_cast<COLORREF>(next(1 << 24)));
        b.Pixels().SetPixel(xx, yy, c);
      }
    }
    return b;
  };
  for (int trial = 0; trial < 400; ++trial) {
    // About one source in three and one destination in four are monochrome.
    const bool sourceMono = next(3) == 0;
    const bool destMono = next(4) == 0;
    GdiBitmap source = randomBitmap(1 + next(40), 1 + next(30), sourceMono);
    GdiBitmap fast = randomBitmap(1 + next(40), 1 + next(30), destMono);
    // plain starts as an exact copy of fast's random pixels, so any later difference comes from
    // the copy under test.
    GdiBitmap plain = destMono ? GdiBitmap::Monochrome(fast.Width(), fast.Height())
                     : GdiBitmap::Colour(fast.Width(), fast.Height());
    CopyBitmapRect(fast.Pixels(), Rect{0, 0, fast.Width() - 1, fast.Height() - 1}, plain.Pixels());
    Dc sourceDc(&source);
    // The source background is either white or the source's first pixel, so a conversion to
    // monochrome finds pixels that match it.
    sourceDc.SetBkColor(next(2) ? kWhite : source.Pixels().GetPixel(0, 0));
    Dc fastDc(&fast);
    Dc plainDc(&plain);
    for (Dc* dc : {&fastDc, &plainDc}) {
      dc->SetBkColor(static_cast<COLORREF>(next(1 << 24)));
      dc->SetTextColor(static_cast<COLORREF>(next(1 << 24)));
    }
    // The loop drew different random colours for each context, so plain is given fast's colours
    // here to keep them equal.
    plainDc.SetBkColor(fastDc.BkColor());
    plainDc.SetTextColor(fastDc.TextColor());
    const StretchMode mode = next(2) ? StretchMode::kHalftone : StretchMode::kColorOnColor;
    fastDc.SetStretchBltMode(mode);
    plainDc.SetStretchBltMode(mode);
    if (next(3) == 0) {
      const WinRect clip{next(20) - 5, next(20) - 5, next(50), next(40)};
      fastDc.SetClipRect(clip);
      plainDc.SetClipRect(clip);
    }
    const RasterOp rop = rops[next(5)];
    // Widths and heights can be 0, and the positions can start outside either bitmap.
    const int x = next(30) - 10, y = next(30) - 10, w = next(50), h = next(40);
    const int sx = next(20) - 5, sy = next(20) - 5;
    const bool plainCopy = next(2) != 0;
    SCOPED_TRACE(plainCopy ? "BitBlt" : "StretchBlt");
    SCOPED_TRACE(mode == StretchMode::kHalftone ? "halftone" : "nearest");
    if (plainCopy) {
      fastDc.BitBlt(x, y, w, h, sourceDc, sx, sy, rop);
      plainDc.BitBltReference(x, y, w, h, sourceDc, sx, sy, rop);
    } else {
      // The source size is drawn separately from the destination size, so the stretch can enlarge
      // on one axis while shrinking on the other.
      const int sw = 1 + next(45), sh = 1 + next(35);
      fastDc.StretchBlt(x, y, w, h, sourceDc, sx, sy, sw, sh, rop);
      plainDc.StretchBltReference(x, y, w, h, sourceDc, sx, sy, sw, sh, rop);
    }
    // The test stops at the first trial whose pixels differ and names that trial.
    ASSERT_TRUE(fast.Pixels().SamePixels(plain.Pixels())) << "trial " << trial;
  }
}

}  // namespace
}  // namespace qm::ui
