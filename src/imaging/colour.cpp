// Colour statistics, two-colour filtering and differences (colour patches are in
// colour_regions.cpp, fingerprints in fingerprint.cpp).
//
// Pictures are always 24-bit, so every operation reads the blue, green and red bytes directly.
#include "imaging/colour.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/capture.h"
#include "imaging/colour_detail.h"
#include "imaging/near_row.h"
#include "imaging/search.h"

namespace qm {

namespace {

bool Near(const std::uint8_t* p, COLORREF colour, int tolerance) {
  return std::abs(p[0] - BlueOf(colour)) <= tolerance &&
         std::abs(p[1] - GreenOf(colour)) <= tolerance &&
         std::abs(p[2] - RedOf(colour)) <= tolerance;
}

void Paint(std::uint8_t* p, COLORREF colour) {
  p[0] = BlueOf(colour);
  p[1] = GreenOf(colour);
  p[2] = RedOf(colour);
}

}  // namespace

int CountColorPixels(const Bitmap& bitmap, COLORREF colour, int tolerance) {
  return CountColorPixels(bitmap.View(), colour, tolerance);
}

int CountColorPixels(ConstPixelView view, COLORREF colour, int tolerance) {
  int count = 0;
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* p = view.Row(y);
    for (int x = 0; x < view.width; ++x, p += 3) count += Near(p, colour, tolerance) ? 1 : 0;
  }
  return count;
}

// The *InWindow operations read the region in place from the snapshot where they can; a region
// that must be copied goes into memory kept for it (one operation at a time, on the one thread).
namespace {
Bitmap& RegionHolder() {
  static Bitmap holder;
  return holder;
}
}  // namespace

int CountColorPixelsInWindow(WindowId window, COLORREF colour, Rect region, int tolerance) {
  ConstPixelView capture;
  if (!CaptureRectView(window, region, RegionHolder(), capture)) return 0;
  return CountColorPixels(capture, colour, tolerance);
}

bool FindColorBounds(const Bitmap& bitmap, COLORREF colour, int tolerance, Rect& out,
                     int maxDistance) {
  return FindColorBounds(bitmap.View(), colour, tolerance, out, maxDistance);
}

bool FindColorBounds(ConstPixelView view, COLORREF colour, int tolerance, Rect& out,
                     int maxDistance) {
  if (view.Empty()) return false;
  NearRow near(colour, tolerance, view.width);
  std::vector<std::uint8_t> flags(static_cast<std::size_t>(view.width));
  ColorBoundsScan scan(view.width, maxDistance);
  for (int y = 0; y < view.height; ++y) {
    if (!scan.Wants(y)) continue;
    near.Read(view.Row(y), flags.data());
    scan.Add(y, flags.data());
  }
  return scan.Result(out);
}

ColorBoundsScan::ColorBoundsScan(int width, int maxDistance)
    : width_(width), maxDistance_(maxDistance) {}

// Pixels count only within maxDistance of the anchor in x and y (all of them for 0): others of
// the colour are another object and do not stretch the rectangle.
bool ColorBoundsScan::OutOfReach(std::int64_t distance) const {
  return maxDistance_ != 0 && (distance < 0 ? -distance : distance) > maxDistance_;
}

bool ColorBoundsScan::Wants(int y) const {
  return !found_ || !OutOfReach(std::int64_t{y} - anchor_.y);
}

void ColorBoundsScan::Add(int y, const std::uint8_t* flags) {
  if (!Wants(y)) return;
  if (!found_) {
    // The first matching pixel in scan order is the anchor.
    const int first = FirstSet(flags, 0, width_);
    if (first == width_) return;
    found_ = true;
    anchor_ = {first, y};
    bounds_ = {first, y, first, y};
    if (OutOfReach(0)) return;
  }
  int from = 0;
  int to = width_;  // exclusive
  if (maxDistance_ != 0) {
    from = static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{anchor_.x} - maxDistance_, 0, width_));
    to = static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{anchor_.x} + maxDistance_ + 1, 0, width_));
  }
  const int first = FirstSet(flags, from, to);
  if (first >= to) return;
  bounds_.left = std::min(bounds_.left, first);
  bounds_.top = std::min(bounds_.top, y);
  bounds_.right = std::max(bounds_.right, LastSet(flags, first, to));
  bounds_.bottom = std::max(bounds_.bottom, y);
}

bool ColorBoundsScan::Result(Rect& out) const {
  if (!found_) return false;
  out = bounds_;
  return true;
}

bool FindColorBoundsInWindow(WindowId window, COLORREF colour, Rect region, int tolerance,
                             Rect& out, int maxDistance) {
  ConstPixelView capture;
  if (!CaptureRectView(window, region, RegionHolder(), capture)) return false;
  Rect bounds;
  if (!FindColorBounds(capture, colour, tolerance, bounds, maxDistance)) return false;
  out = {bounds.left + region.left, bounds.top + region.top, bounds.right + region.left,
         bounds.bottom + region.top};
  return true;
}

bool FilterColor(const Bitmap& source, COLORREF a, COLORREF b, Bitmap& out, int tolerance) {
  if (source.Empty()) {
    out.Reset();
    return false;
  }
  // Built beside the source, so out may be the source itself.
  Bitmap result = source.Clone();
  const PixelView view = result.View();
  bool anyNear = false;
  for (int y = 0; y < view.height; ++y) {
    std::uint8_t* p = view.Row(y);
    for (int x = 0; x < view.width; ++x, p += 3) {
      const bool near = Near(p, a, tolerance);
      anyNear = anyNear || near;
      Paint(p, near ? a : b);
    }
  }
  out = std::move(result);
  return anyNear;
}

bool FindColorPixel(const Bitmap& bitmap, COLORREF colour, Point& out, Rect rect, int mode,
                    int direction, bool inclusive) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  // 64-bit bounds: inclusive adds one, which must not overflow.
  const std::int64_t extra = inclusive ? 1 : 0;
  const int right = static_cast<int>(std::min<std::int64_t>(rect.right + extra, width));
  const int bottom = static_cast<int>(std::min<std::int64_t>(rect.bottom + extra, height));
  // A rectangle that starts left of or above the picture is clipped like one that ends past it.
  const int left = std::clamp(rect.left, 0, width);
  const int top = std::clamp(rect.top, 0, height);
  if (left == width || top == height) return false;
  out = {-1, -1};  // the digit reader relies on (-1, -1) when nothing is found

  const ConstPixelView view = bitmap.View();
  const int tolerance = ColorTolerance;
  if (mode == 1) {
    // First matching row from the top (direction 0) or from the bottom; leftmost pixel in it.
    const bool upwards = direction != 0;
    for (int i = 0; i < bottom - top; ++i) {
      const int y = upwards ? bottom - 1 - i : top + i;
      const std::uint8_t* p = view.At(left, y);
      for (int x = left; x < right; ++x, p += 3) {
        if (Near(p, colour, tolerance)) {
          out = {x, y};
          return true;
        }
      }
    }
    return false;
  }
  // Mode 0: the smallest x (direction 0) or the largest x; of equal x the topmost.
  bool found = false;
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* p = view.At(left, y);
    for (int x = left; x < right; ++x, p += 3) {
      if (!Near(p, colour, tolerance)) continue;
      if (!found || (direction == 0 ? x < out.x : x > out.x)) out = {x, y};
      found = true;
    }
  }
  return found;
}

namespace detail {

bool FindColorBoundsReference(const Bitmap& bitmap, COLORREF colour, int tolerance, Rect& out,
                              int maxDistance) {
  const ConstPixelView view = bitmap.View();
  bool found = false;
  Point anchor;
  Rect bounds;
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* p = view.Row(y);
    for (int x = 0; x < view.width; ++x, p += 3) {
      if (!Near(p, colour, tolerance)) continue;
      if (!found) {
        found = true;
        anchor = {x, y};
        bounds = {x, y, x, y};
        continue;
      }
      if (maxDistance != 0 &&
          (std::abs(x - anchor.x) > maxDistance || std::abs(y - anchor.y) > maxDistance)) {
        continue;
      }
      bounds.left = std::min(bounds.left, x);
      bounds.top = std::min(bounds.top, y);
      bounds.right = std::max(bounds.right, x);
      bounds.bottom = std::max(bounds.bottom, y);
    }
  }
  if (!found) return false;
  out = bounds;
  return true;
}

}  // namespace detail

bool DiffBitmaps(const Bitmap& a, const Bitmap& b, Bitmap& out, int tolerance, int xOffset,
                 int yOffset) {
  if (a.Empty() || b.Empty()) return false;
  Bitmap result = a.Clone();
  // Aligned at the bottom-left corners: A's row i from the bottom meets B's row i + yOffset,
  // column j meets column j + xOffset. The overlap is clipped to both pictures, so offsets of
  // either sign never read outside B.
  const std::int64_t colBegin = std::max<std::int64_t>(0, -std::int64_t{xOffset});
  const std::int64_t colEnd = std::min<std::int64_t>(a.Width(), std::int64_t{b.Width()} - xOffset);
  const std::int64_t rowBegin = std::max<std::int64_t>(0, -std::int64_t{yOffset});
  std::int64_t rowEnd = std::min<std::int64_t>(a.Height(), std::int64_t{b.Height()} - yOffset);
  const PixelView av = result.View();
  const ConstPixelView bv = b.View();
  if (colBegin >= colEnd) rowEnd = rowBegin;  // no overlap
  for (std::int64_t i = rowBegin; i < rowEnd; ++i) {
    std::uint8_t* pa = av.At(static_cast<int>(colBegin), a.Height() - 1 - static_cast<int>(i));
    const std::uint8_t* pb =
        bv.At(static_cast<int>(colBegin + xOffset), b.Height() - 1 - static_cast<int>(i + yOffset));
    for (std::int64_t j = colBegin; j < colEnd; ++j) {
      for (int channel = 0; channel < 3; ++channel, ++pa, ++pb) {
        *pa = std::abs(*pa - *pb) > tolerance ? static_cast<std::uint8_t>(*pa ^ *pb) : 0;
      }
    }
  }
  out = std::move(result);
  return true;
}

}  // namespace qm
