// Colour statistics, colour patches, two-colour filtering, fingerprints and differences.
//
// Pictures are always 24-bit, so every operation reads the blue, green and red bytes directly.
#include "imaging/colour.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "imaging/capture.h"
#include "imaging/search.h"

namespace qm {

namespace {

bool Near(const std::uint8_t* p, COLORREF colour, int tolerance) {
  return std::abs(p[0] - BlueOf(colour)) <= tolerance &&
         std::abs(p[1] - GreenOf(colour)) <= tolerance &&
         std::abs(p[2] - RedOf(colour)) <= tolerance;
}

bool Equals(const std::uint8_t* p, COLORREF colour) {
  return p[0] == BlueOf(colour) && p[1] == GreenOf(colour) && p[2] == RedOf(colour);
}

void Paint(std::uint8_t* p, COLORREF colour) {
  p[0] = BlueOf(colour);
  p[1] = GreenOf(colour);
  p[2] = RedOf(colour);
}

}  // namespace

int CountColorPixels(const Bitmap& bitmap, COLORREF colour, int tolerance) {
  const ConstPixelView view = bitmap.View();
  int count = 0;
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* p = view.Row(y);
    for (int x = 0; x < view.width; ++x, p += 3) count += Near(p, colour, tolerance) ? 1 : 0;
  }
  return count;
}

int CountColorPixelsInWindow(WindowId window, COLORREF colour, Rect region, int tolerance) {
  Bitmap capture;
  if (!CaptureRect(window, region, capture)) return 0;
  return CountColorPixels(capture, colour, tolerance);
}

bool FindColorBounds(const Bitmap& bitmap, COLORREF colour, int tolerance, Rect& out,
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
      // Far-away pixels of the colour (another object) do not stretch the rectangle.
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

bool FindColorBoundsInWindow(WindowId window, COLORREF colour, Rect region, int tolerance,
                             Rect& out, int maxDistance) {
  Bitmap capture;
  if (!CaptureRect(window, region, capture)) return false;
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

namespace {

// The flood fill that measures one colour patch. It visits pixels in the order of a recursive
// fill (right, left, down, up, then the four diagonals) and stops descending at the same
// nesting depth, but keeps its frames on an explicit stack, so no picture can overflow the
// call stack. The nesting depth is the stack's size, 0 whenever no fill runs.
class PatchFill {
 public:
  static constexpr int kMaxDepth = 7000;

  PatchFill(PixelView view, COLORREF colour, int maxWidthExtent, int maxHeightExtent,
            bool eightNeighbours)
      : view_(view),
        colour_(colour),
        maxWidthExtent_(maxWidthExtent),
        maxHeightExtent_(maxHeightExtent),
        neighbours_(eightNeighbours ? 8 : 4) {
    stack_.reserve(kMaxDepth);
  }

  // Fills from (x, y), widening patch; afterwards the picture is as it was.
  void Run(int x, int y, Rect& patch) {
    points_.clear();
    Visit(x, y, patch);
    while (!stack_.empty()) {
      Frame& top = stack_.back();
      if (top.next == neighbours_) {
        stack_.pop_back();
        continue;
      }
      const int n = top.next++;
      Visit(top.x + kDx[n], top.y + kDy[n], patch);  // may grow the stack: top is not used after
    }
    for (const Point& p : points_) Paint(view_.At(p.x, p.y), colour_);
  }

 private:
  struct Frame {
    int x;
    int y;
    int next;  // index of the next neighbour to visit
  };
  static constexpr int kDx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
  static constexpr int kDy[8] = {0, 0, 1, -1, 1, 1, -1, -1};

  void Visit(int x, int y, Rect& patch) {
    if (x < 0 || y < 0 || x >= view_.width || y >= view_.height) {
      // A patch that reaches the border is made too large to be accepted.
      patch = {-maxWidthExtent_, -maxHeightExtent_, maxWidthExtent_, maxHeightExtent_};
      return;
    }
    std::uint8_t* p = view_.At(x, y);
    if (!Equals(p, colour_)) return;
    patch.left = std::min(patch.left, x);
    patch.top = std::min(patch.top, y);
    patch.right = std::max(patch.right, x);
    patch.bottom = std::max(patch.bottom, y);
    // The widened rectangle stays even when the fill stops here, so an oversized patch is
    // rejected.
    if (patch.right - patch.left > maxWidthExtent_ || patch.bottom - patch.top > maxHeightExtent_ ||
        static_cast<int>(stack_.size()) + 1 > kMaxDepth) {
      return;
    }
    points_.push_back({x, y});
    // Marking changes every channel, so a visited pixel no longer equals the colour.
    p[0] = static_cast<std::uint8_t>(p[0] + 1);
    p[1] = static_cast<std::uint8_t>(p[1] + 1);
    p[2] = static_cast<std::uint8_t>(p[2] + 1);
    stack_.push_back({x, y, 0});
  }

  PixelView view_;
  COLORREF colour_;
  int maxWidthExtent_;
  int maxHeightExtent_;
  int neighbours_;
  std::vector<Frame> stack_;
  std::vector<Point> points_;
};

// The first rectangle of the list that holds (x, y), or nullptr.
const Rect* FindContaining(const std::vector<Rect>& list, int x, int y) {
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const Rect& r) { return r.Contains(x, y); });
  return it == list.end() ? nullptr : &*it;
}

// Extents beyond this bound behave like the bound itself (no picture side comes near it), and
// clamping keeps the border rectangle's arithmetic from overflowing.
constexpr int kExtentBound = 1 << 29;

}  // namespace

void FindColorRegions(const Bitmap& bitmap, COLORREF colour, int minWidthExtent,
                      int minHeightExtent, int maxWidthExtent, int maxHeightExtent,
                      std::vector<Rect>& list, int maxCount, bool eightNeighbours) {
  if (bitmap.Empty()) return;
  maxWidthExtent = std::clamp(maxWidthExtent, -kExtentBound, kExtentBound);
  maxHeightExtent = std::clamp(maxHeightExtent, -kExtentBound, kExtentBound);
  Bitmap work = bitmap.Clone();  // the fill marks pixels; the caller's picture never changes
  const PixelView view = work.View();
  PatchFill fill(view, colour, maxWidthExtent, maxHeightExtent, eightNeighbours);
  // A patch starts at a pixel of the colour that follows a pixel of another colour in scan
  // order (across row ends too), so the very first pixel never starts one.
  bool afterOther = false;
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* p = view.Row(y);
    for (int x = 0; x < view.width; ++x, p += 3) {
      if (!Equals(p, colour)) {
        afterOther = true;
        continue;
      }
      if (!afterOther) continue;
      afterOther = false;
      if (const Rect* inside = FindContaining(list, x, y)) {
        // Every later pixel of this row up to the rectangle's right edge lies inside it too, so
        // none of them can start a patch; each only sets the flag to whether it differs from
        // the colour. Jump to the edge and take the flag from the last one.
        const int last = std::min(inside->right, view.width - 1);
        if (last > x) {
          p += 3 * static_cast<std::ptrdiff_t>(last - x);
          x = last;
          afterOther = !Equals(p, colour);
        }
        continue;
      }
      const Rect start{x, y, x, y};
      Rect patch = start;
      fill.Run(x, y, patch);
      const int widthExtent = patch.right - patch.left;
      const int heightExtent = patch.bottom - patch.top;
      if (patch != start && minWidthExtent <= widthExtent && widthExtent <= maxWidthExtent &&
          minHeightExtent <= heightExtent && heightExtent <= maxHeightExtent) {
        list.push_back(patch);
        if (maxCount != 0 && static_cast<long long>(list.size()) > maxCount) return;
      }
    }
  }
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

namespace {

// The table of the reflected CRC-32 (polynomial 0xEDB88320).
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

bool ImageFingerprint(const Bitmap& bitmap, std::uint32_t& out) {
  if (bitmap.Empty()) return false;
  const ConstPixelView view = bitmap.View();
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(view.width);
  // The CRC-32 table with an update that inverts at every byte and never at the end: the
  // fingerprints of pictures already recorded depend on exactly this rule.
  std::uint32_t f = 0xFFFFFFFFu;
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* p = view.Row(y);
    for (std::size_t i = 0; i < rowBytes; ++i) f = ~(kCrcTable[(f ^ p[i]) & 0xFF] ^ (f >> 8));
  }
  out = f;
  return true;
}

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
