#include "recognition/turned_match.h"

#include <cstdint>
#include <cstdlib>

#include "imaging/colour.h"

namespace qm {

namespace {

// A channel agrees when it differs by at most tolerance, or not at all (a negative tolerance).
bool ChannelAgrees(std::uint8_t a, std::uint8_t b, int tolerance) {
  const int d = std::abs(a - b);
  return d <= tolerance || d == 0;
}

}  // namespace

bool TurnedAgreesAtLeast(const Bitmap& a, const Bitmap& b, int tolerance, int needed) {
  if (a.Empty() || b.Empty()) return false;
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return detail::TurnedAgreesAtLeastReference(a, b, tolerance, needed);
  }
  // Pixel (x, y) of a meets pixel (w - 1 - x, h - 1 - y) of b. The count stops as soon as the
  // answer is known either way.
  const int w = a.Width();
  const int h = a.Height();
  const ConstPixelView av = a.View();
  const ConstPixelView bv = b.View();
  std::int64_t agreeing = 0;
  std::int64_t left = std::int64_t{w} * h;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* pa = av.Row(y);
    const std::uint8_t* pb = bv.At(w - 1, h - 1 - y);
    int rowAgreeing = 0;
    for (int x = 0; x < w; ++x, pa += 3, pb -= 3) {
      rowAgreeing += ChannelAgrees(pa[0], pb[0], tolerance) &&
                     ChannelAgrees(pa[1], pb[1], tolerance) &&
                     ChannelAgrees(pa[2], pb[2], tolerance);
    }
    agreeing += rowAgreeing;
    left -= w;
    if (agreeing >= needed) return true;
    if (agreeing + left < needed) return false;
  }
  return agreeing >= needed;
}

namespace detail {

bool TurnedAgreesAtLeastReference(const Bitmap& a, const Bitmap& b, int tolerance, int needed) {
  Bitmap turned = b.Clone();
  RotateBitmap(turned, 180);
  Bitmap diff;
  if (!DiffBitmaps(a, turned, diff, tolerance, 0, 0)) return false;
  return CountColorPixels(diff, 0, 0) >= needed;
}

}  // namespace detail

}  // namespace qm
