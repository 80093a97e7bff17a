#include "recognition/turned_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "imaging/bitmap.h"

namespace qm {
namespace {

// A picture of random colours from a few shades, so that pixels agree and disagree often.
Bitmap RandomPicture(std::mt19937& random, int w, int h) {
  Bitmap picture = Bitmap::Black(w, h);
  const int shades[] = {0, 0, 10, 15, 16, 40, 200, 255};
  std::uniform_int_distribution<int> pick(0, 7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.SetPixel(x, y, Rgb(shades[pick(random)], shades[pick(random)], shades[pick(random)]));
  return picture;
}

// b is a turned copy of a with some pixels moved by up to reach per channel, so the count of
// agreeing pixels lands on both sides of what is needed.
Bitmap TurnedAndDisturbed(const Bitmap& a, std::mt19937& random, int reach) {
  Bitmap b = a.Clone();
  RotateBitmap(b, 180);
  std::uniform_int_distribution<int> shift(-reach, reach);
  std::uniform_int_distribution<int> chance(0, 3);
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (chance(random) != 0) continue;
      const COLORREF c = b.GetPixel(x, y);
      auto moved = [&](int v) { return std::clamp(v + shift(random), 0, 255); };
      b.SetPixel(x, y, Rgb(moved(RedOf(c)), moved(GreenOf(c)), moved(BlueOf(c))));
    }
  }
  return b;
}

TEST(TurnedMatch, RandomPicturesGiveTheReferenceAnswer) {
  std::mt19937 random(44051);
  std::uniform_int_distribution<int> side(1, 52);
  const int tolerances[] = {-1, 0, 15, 16, 255};
  for (int round = 0; round < 3000; ++round) {
    const int w = side(random);
    const int h = side(random);
    const Bitmap a = RandomPicture(random, w, h);
    Bitmap b;
    switch (round % 3) {
      case 0: b = TurnedAndDisturbed(a, random, 20); break;
      case 1: b = RandomPicture(random, w, h); break;
      default: b = RandomPicture(random, side(random), side(random)); break;  // other sizes
    }
    const int tolerance = tolerances[round % 5];
    const int pixels = w * h;
    const int needed[] = {0, 1, pixels / 2, pixels * 9 / 10, pixels, pixels + 1,
                          static_cast<int>(random() % static_cast<unsigned>(pixels + 1))};
    for (int n : needed) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " " << w << "x" << h << " b "
                                        << b.Width() << "x" << b.Height() << " tolerance "
                                        << tolerance << " needed " << n);
      ASSERT_EQ(TurnedAgreesAtLeast(a, b, tolerance, n),
                detail::TurnedAgreesAtLeastReference(a, b, tolerance, n));
    }
  }
}

TEST(TurnedMatch, EmptyPicturesNeverAgree) {
  const Bitmap some = Bitmap::Black(3, 3);
  EXPECT_FALSE(TurnedAgreesAtLeast(Bitmap(), some, 15, 0));
  EXPECT_FALSE(TurnedAgreesAtLeast(some, Bitmap(), 15, 0));
}

}  // namespace
}  // namespace qm
