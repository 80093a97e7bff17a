// Template search: the public operations, the plain reference scan and the fuzzy allowance.
//
// Pictures are always 24-bit, so every search compares the three channels with ColorTolerance
// and, for the fuzzy search, counts the mismatches against the allowance.
#include "imaging/search.h"

#include <climits>
#include <cstdlib>

#include "imaging/capture.h"
#include "imaging/resources.h"
#include "imaging/search_detail.h"

namespace qm {

int ColorTolerance = kDefaultColorTolerance;

void ResetSearchState() {
  ColorTolerance = kDefaultColorTolerance;
}

namespace detail {

int FuzzyAllowance(int percent, int pixelCount) {
  // Each intermediate is stored as a float: builds that compute in extended precision (x87)
  // must still round where single precision rounds, or borderline allowances would differ.
  volatile float fraction = static_cast<float>(percent) / 100.0f;
  volatile float allowance = fraction * static_cast<float>(pixelCount);
  const float value = allowance;
  if (value >= 2147483648.0f) return INT_MAX;
  if (value <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}

namespace {

bool Near(const std::uint8_t* a, const std::uint8_t* b, int tolerance) {
  return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
         std::abs(a[2] - b[2]) <= tolerance;
}

}  // namespace

bool ScanTemplateReference(ConstPixelView haystack, ConstPixelView templ, int tolerance,
                           int allowance, Point& out) {
  if (haystack.Empty() || templ.Empty()) return false;
  const int w = templ.width;
  const int h = templ.height;
  if (haystack.width < w || haystack.height < h) return false;
  for (int y0 = 0; y0 <= haystack.height - h; ++y0) {
    for (int x0 = 0; x0 <= haystack.width - w; ++x0) {
      int mismatches = 0;
      bool failed = false;
      for (int r = 0; r < h && !failed; ++r) {
        const std::uint8_t* hp = haystack.At(x0, y0 + r);
        const std::uint8_t* tp = templ.Row(r);
        for (int c = 0; c < w; ++c, hp += 3, tp += 3) {
          if (!Near(hp, tp, tolerance) && ++mismatches > allowance) {
            failed = true;
            break;
          }
        }
      }
      if (!failed) {
        out = {x0 + w / 2, y0 + h / 2};
        return true;
      }
    }
  }
  return false;
}

bool FindBitmapReference(const Bitmap& haystack, const Bitmap& templ, Point& out) {
  return ScanTemplateReference(haystack.View(), templ.View(), ColorTolerance, 0, out);
}

bool FindBitmapFuzzyReference(const Bitmap& haystack, const Bitmap& templ, Point& out,
                              int percent) {
  const int allowance = FuzzyAllowance(percent, templ.Width() * templ.Height());
  return ScanTemplateReference(haystack.View(), templ.View(), ColorTolerance, allowance, out);
}

}  // namespace detail

bool FindBitmap(const Bitmap& haystack, const Bitmap& templ, Point& out) {
  return detail::ScanTemplateFast(haystack.View(), templ.View(), ColorTolerance, 0, out);
}

bool FindBitmapFuzzy(const Bitmap& haystack, const Bitmap& templ, Point& out, int percent) {
  const int allowance = detail::FuzzyAllowance(percent, templ.Width() * templ.Height());
  return detail::ScanTemplateFast(haystack.View(), templ.View(), ColorTolerance, allowance, out);
}

namespace {

// Captures the region and searches it; the point comes back in the region's space. A percent
// of 0 allows no mismatch, which is the exact search.
// The region is read in place from the snapshot where it can be; a region that must be copied
// goes into memory kept for it (one search at a time, on the one thread).
bool FindInRegion(WindowId window, const Bitmap& templ, Point& out, Rect region, int percent) {
  static Bitmap holder;
  ConstPixelView capture;
  if (!CaptureRectView(window, region, holder, capture)) return false;
  const int allowance = detail::FuzzyAllowance(percent, templ.Width() * templ.Height());
  Point found;
  if (!detail::ScanTemplateFast(capture, templ.View(), ColorTolerance, allowance, found)) {
    return false;
  }
  out = {found.x + region.left, found.y + region.top};
  return true;
}

}  // namespace

bool FindBitmapInWindow(WindowId window, const Bitmap& templ, Point& out, Rect region) {
  return FindInRegion(window, templ, out, region, 0);
}

bool FindBitmapInWindowFuzzy(WindowId window, const Bitmap& templ, Point& out, Rect region,
                             int percent) {
  return FindInRegion(window, templ, out, region, percent);
}

bool FindResourceBitmap(WindowId window, int resourceId, Point& out, Rect region) {
  const Bitmap templ = LoadResourceBitmap(resourceId);
  return FindInRegion(window, templ, out, region, 0);
}

bool FindResourceBitmapFuzzy(WindowId window, int resourceId, Point& out, Rect region,
                             int percent) {
  const Bitmap templ = LoadResourceBitmap(resourceId);
  return FindInRegion(window, templ, out, region, percent);
}

}  // namespace qm
