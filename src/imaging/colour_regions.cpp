// Colour patches: the connected patches of one colour whose extents lie within limits.
//
// What a patch is, is defined by a flood fill from every start pixel (PatchFill below) that
// stops descending at a fixed nesting depth, as the recursive fill it stands for did. Running
// that fill from every start, and checking every start against the whole list, is quadratic on
// pictures of many small patches or of large rejected ones. So the search works on a mask of
// one byte per pixel, keeps the listed rectangles as spans per row, and answers a start from
// its whole connected component wherever the fill's answer cannot depend on where it starts:
// when the depth limit cannot be reached (a component of at most kMaxDepth pixels, or extents
// too small to hold that many), or when even the component's bounds are too small. The fill
// itself runs only for the rest. The plain search stays as the reference the tests compare
// with.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/colour.h"
#include "imaging/colour_detail.h"
#include "imaging/near_row.h"

namespace qm {

namespace {

// The nesting depth at which the fill stops descending.
constexpr int kMaxDepth = 7000;

// Extents beyond this bound behave like the bound itself (no picture side comes near it), and
// clamping keeps the border rectangle's arithmetic from overflowing.
constexpr int kExtentBound = 1 << 29;

struct Limits {
  int minWidth;
  int minHeight;
  int maxWidth;
  int maxHeight;
};

Limits ClampedLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) {
  return {minWidth, minHeight, std::clamp(maxWidth, -kExtentBound, kExtentBound),
          std::clamp(maxHeight, -kExtentBound, kExtentBound)};
}

// A patch is listed when the fill went beyond its start and its extents lie within the limits.
bool Accepted(const Rect& patch, const Rect& start, const Limits& limits) {
  const int widthExtent = patch.right - patch.left;
  const int heightExtent = patch.bottom - patch.top;
  return patch != start && limits.minWidth <= widthExtent && widthExtent <= limits.maxWidth &&
         limits.minHeight <= heightExtent && heightExtent <= limits.maxHeight;
}

void Count(std::int64_t detail::RegionWork::*counter, detail::RegionWork* work,
           std::int64_t amount) {
  if (work != nullptr) work->*counter += amount;
}

// The fill's view of the reference search: the picture itself (a copy), a visited pixel
// marked by changing every channel, so that it no longer equals the colour.
class PictureCanvas {
 public:
  PictureCanvas(PixelView view, COLORREF colour) : view_(view), colour_(colour) {}
  int Width() const { return view_.width; }
  int Height() const { return view_.height; }
  bool Matches(int x, int y) const {
    const std::uint8_t* p = view_.At(x, y);
    return p[0] == BlueOf(colour_) && p[1] == GreenOf(colour_) && p[2] == RedOf(colour_);
  }
  void Mark(int x, int y) {
    std::uint8_t* p = view_.At(x, y);
    p[0] = static_cast<std::uint8_t>(p[0] + 1);
    p[1] = static_cast<std::uint8_t>(p[1] + 1);
    p[2] = static_cast<std::uint8_t>(p[2] + 1);
  }
  void Unmark(int x, int y) {
    std::uint8_t* p = view_.At(x, y);
    p[0] = BlueOf(colour_);
    p[1] = GreenOf(colour_);
    p[2] = RedOf(colour_);
  }

 private:
  PixelView view_;
  COLORREF colour_;
};

// The mask's bits, one byte per pixel.
enum MaskBit : std::uint8_t {
  kColour = 1,    // the pixel has the colour
  kWalked = 2,    // its component has been walked
  kRejected = 4,  // a fill from it is rejected, wherever in its component it starts
  kMarked = 8,    // visited by the running fill
};
static_assert(kColour == 1, "NearRow writes the colour bit as 1");

// A mask of the picture's pixels, rows from the top.
struct Mask {
  int width = 0;
  int height = 0;
  std::unique_ptr<std::uint8_t[]> bits;  // every byte is written before it is read

  std::uint8_t* Row(int y) { return bits.get() + static_cast<std::size_t>(y) * width; }
  std::uint8_t& At(int x, int y) { return Row(y)[x]; }
};

// The fill's view of the mask.
class MaskCanvas {
 public:
  explicit MaskCanvas(Mask& mask) : mask_(mask) {}
  int Width() const { return mask_.width; }
  int Height() const { return mask_.height; }
  bool Matches(int x, int y) const { return (mask_.At(x, y) & (kColour | kMarked)) == kColour; }
  void Mark(int x, int y) { mask_.At(x, y) |= kMarked; }
  void Unmark(int x, int y) { mask_.At(x, y) &= static_cast<std::uint8_t>(~kMarked); }

 private:
  Mask& mask_;
};

// The flood fill that measures one colour patch. It visits pixels in the order of a recursive
// fill (right, left, down, up, then the four diagonals) and stops descending at the same
// nesting depth, but keeps its frames on an explicit stack, so no picture can overflow the
// call stack. The nesting depth is the stack's size, 0 whenever no fill runs.
template <typename Canvas>
class PatchFill {
 public:
  PatchFill(Canvas& canvas, const Limits& limits, bool eightNeighbours, detail::RegionWork* work)
      : canvas_(canvas),
        maxWidthExtent_(limits.maxWidth),
        maxHeightExtent_(limits.maxHeight),
        neighbours_(eightNeighbours ? 8 : 4),
        work_(work) {
    stack_.reserve(kMaxDepth);
  }

  // Fills from (x, y), widening patch; afterwards the canvas is as it was.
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
    for (const Point& p : points_) canvas_.Unmark(p.x, p.y);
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
    Count(&detail::RegionWork::pixelVisits, work_, 1);
    if (x < 0 || y < 0 || x >= canvas_.Width() || y >= canvas_.Height()) {
      // A patch that reaches the border is made too large to be accepted.
      patch = {-maxWidthExtent_, -maxHeightExtent_, maxWidthExtent_, maxHeightExtent_};
      return;
    }
    if (!canvas_.Matches(x, y)) return;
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
    canvas_.Mark(x, y);
    stack_.push_back({x, y, 0});
  }

  Canvas& canvas_;
  int maxWidthExtent_;
  int maxHeightExtent_;
  int neighbours_;
  detail::RegionWork* work_;
  std::vector<Frame> stack_;
  std::vector<Point> points_;
};

// The first rectangle of the list that holds (x, y), or nullptr.
const Rect* FindContaining(const std::vector<Rect>& list, int x, int y, detail::RegionWork* work) {
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const Rect& r) { return r.Contains(x, y); });
  Count(&detail::RegionWork::rectangleChecks, work, it - list.begin() + (it == list.end() ? 0 : 1));
  return it == list.end() ? nullptr : &*it;
}

// --- The fast search -------------------------------------------------------------------------

// The listed rectangles as spans per picture row, for a scan that goes row by row from the
// top and, within a row, from the left. Rows above the scan are forgotten; the scan's own row
// keeps its spans merged and sorted, with a cursor that only moves right between additions.
class RowCoverage {
 public:
  RowCoverage(int width, int height, detail::RegionWork* work)
      : width_(width), height_(height), pending_(static_cast<std::size_t>(height)), work_(work) {}

  // Covers the rectangle (clipped to the picture) in the scan's row and every row below it.
  void Add(const Rect& r) {
    const int left = std::max(r.left, 0);
    const int right = std::min(r.right, width_ - 1);
    int top = std::max(r.top, std::max(row_, 0));
    const int bottom = std::min(r.bottom, height_ - 1);
    if (left > right || top > bottom) return;
    Count(&detail::RegionWork::rectangleChecks, work_, bottom - top + 1);
    if (top == row_) {
      InsertInRow({left, right});
      ++top;
    }
    for (int y = top; y <= bottom; ++y) pending_[static_cast<std::size_t>(y)].push_back({left, right});
  }

  void BeginRow(int y) {
    row_ = y;
    current_.clear();
    cursor_ = 0;
    std::vector<Span>& spans = pending_[static_cast<std::size_t>(y)];
    std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.left < b.left; });
    for (const Span& s : spans) {
      if (!current_.empty() && s.left <= current_.back().right + 1) {
        current_.back().right = std::max(current_.back().right, s.right);
      } else {
        current_.push_back(s);
      }
    }
    Count(&detail::RegionWork::rectangleChecks, work_, static_cast<std::int64_t>(spans.size()));
    std::vector<Span>().swap(spans);
  }

  // True when x of the scan's row is covered; last is then the end of the covered stretch.
  // Calls between additions take x in increasing order.
  bool Find(int x, int& last) {
    while (cursor_ < current_.size() && current_[cursor_].right < x) {
      ++cursor_;
      Count(&detail::RegionWork::rectangleChecks, work_, 1);
    }
    Count(&detail::RegionWork::rectangleChecks, work_, 1);
    if (cursor_ == current_.size() || current_[cursor_].left > x) return false;
    last = current_[cursor_].right;
    return true;
  }

 private:
  struct Span {
    int left;
    int right;
  };

  void InsertInRow(Span s) {
    // Spans are disjoint and sorted, so their right ends are sorted too.
    auto first = std::lower_bound(current_.begin(), current_.end(), s.left - 1,
                                  [](const Span& a, int value) { return a.right < value; });
    auto end = first;
    while (end != current_.end() && end->left <= s.right + 1) {
      s.left = std::min(s.left, end->left);
      s.right = std::max(s.right, end->right);
      ++end;
    }
    Count(&detail::RegionWork::rectangleChecks, work_, 1 + (end - first));
    first = current_.erase(first, end);
    const std::size_t at = static_cast<std::size_t>(first - current_.begin());
    current_.insert(first, s);
    cursor_ = std::min(cursor_, at);
  }

  int width_;
  int height_;
  int row_ = -1;  // the scan's row; -1 before it starts
  std::vector<std::vector<Span>> pending_;
  std::vector<Span> current_;
  std::size_t cursor_ = 0;
  detail::RegionWork* work_;
};

// The first index from x on in row whose colour bit is (want) set, or end. Eight bytes at a
// time: most of a row is one long stretch of either.
int NextWhere(const std::uint8_t* row, int x, int end, bool want) {
  static_assert(std::endian::native == std::endian::little, "bytes are read eight at a time");
  constexpr std::uint64_t kLow = 0x0101010101010101ull;
  while (x + 8 <= end) {
    std::uint64_t word;
    std::memcpy(&word, row + x, 8);
    const std::uint64_t hits = (want ? word : ~word) & kLow;
    if (hits != 0) return x + std::countr_zero(hits) / 8;
    x += 8;
  }
  while (x < end && ((row[x] & kColour) != 0) != want) ++x;
  return x;
}

// A connected component of the colour: its bounds, its size and whether it reaches the
// picture's edge (then a fill that runs into that pixel visits outside the picture).
struct Component {
  Rect bounds;
  std::int64_t pixels = 0;
  bool touchesEdge = false;
};

// Walks whole components row span by row span, marking them walked, and remembers the spans
// of the last one.
class ComponentWalk {
 public:
  ComponentWalk(Mask& mask, bool eightNeighbours, detail::RegionWork* work)
      : mask_(mask), eight_(eightNeighbours), work_(work) {}

  Component Walk(int x, int y) {
    spans_.clear();
    seeds_.clear();
    seeds_.push_back({x, y});
    Component c;
    c.bounds = {x, y, x, y};
    const int w = mask_.width;
    const int h = mask_.height;
    while (!seeds_.empty()) {
      const Point s = seeds_.back();
      seeds_.pop_back();
      std::uint8_t* row = mask_.Row(s.y);
      if (row[s.x] & kWalked) continue;
      int left = s.x;
      while (left > 0 && (row[left - 1] & kColour)) --left;
      const int right = NextWhere(row, s.x, w, false) - 1;
      for (int i = left; i <= right; ++i) row[i] |= kWalked;
      spans_.push_back({left, s.y, right, s.y});
      c.pixels += right - left + 1;
      c.bounds.left = std::min(c.bounds.left, left);
      c.bounds.right = std::max(c.bounds.right, right);
      c.bounds.top = std::min(c.bounds.top, s.y);
      c.bounds.bottom = std::max(c.bounds.bottom, s.y);
      if (left == 0 || right == w - 1 || s.y == 0 || s.y == h - 1) c.touchesEdge = true;
      // The rows above and below: under eight neighbours the diagonal pixels count too.
      const int from = eight_ ? std::max(left - 1, 0) : left;
      const int to = eight_ ? std::min(right + 1, w - 1) : right;
      Count(&detail::RegionWork::pixelVisits, work_, (right - left + 1) + 2 * (to - from + 1));
      for (const int ny : {s.y - 1, s.y + 1}) {
        if (ny < 0 || ny >= h) continue;
        // One seed for each stretch of the colour there that is not walked yet.
        const std::uint8_t* next = mask_.Row(ny);
        for (int i = NextWhere(next, from, to + 1, true); i <= to;
             i = NextWhere(next, NextWhere(next, i, to + 1, false), to + 1, true)) {
          if (!(next[i] & kWalked)) seeds_.push_back({i, ny});
        }
      }
    }
    return c;
  }

  // Sets bit on every pixel of the last component walked.
  void MarkLast(std::uint8_t bit) {
    for (const Rect& s : spans_) {
      std::uint8_t* row = mask_.Row(s.top);
      for (int i = s.left; i <= s.right; ++i) row[i] |= bit;
    }
  }

 private:
  Mask& mask_;
  bool eight_;
  detail::RegionWork* work_;
  std::vector<Rect> spans_;  // one row each
  std::vector<Point> seeds_;
};

// The search on a mask whose colour bits are set; the same list as the reference search.
void SearchMask(Mask& mask, const Limits& limits, bool eightNeighbours, std::vector<Rect>& list,
                int maxCount, detail::RegionWork* work) {
  const int w = mask.width;
  const int h = mask.height;
  // Negative extents accept nothing and a zero by zero limit has oddities at the picture's
  // edge; both make every fill tiny, so the fill answers every start there.
  const bool componentsDecide = limits.maxWidth >= 0 && limits.maxHeight >= 0 &&
                                (limits.maxWidth > 0 || limits.maxHeight > 0);
  // A fill that stays within the extents never holds kMaxDepth pixels on its stack when the
  // extents cannot enclose that many.
  const bool depthUnreachable =
      (std::int64_t{limits.maxWidth} + 1) * (std::int64_t{limits.maxHeight} + 1) <= kMaxDepth;

  MaskCanvas canvas(mask);
  PatchFill<MaskCanvas> fill(canvas, limits, eightNeighbours, work);
  ComponentWalk walk(mask, eightNeighbours, work);
  RowCoverage cover(w, h, work);
  for (const Rect& r : list) cover.Add(r);

  // The answer for a start pixel: true and the patch when it is listed.
  auto evaluate = [&](int x, int y, Rect& patch) {
    const std::uint8_t bits = mask.At(x, y);
    if (bits & kRejected) return false;
    if (componentsDecide && !(bits & kWalked)) {
      const Component c = walk.Walk(x, y);
      const int widthExtent = c.bounds.right - c.bounds.left;
      const int heightExtent = c.bounds.bottom - c.bounds.top;
      const bool tooSmall = widthExtent < limits.minWidth || heightExtent < limits.minHeight;
      if (depthUnreachable || c.pixels <= kMaxDepth) {
        // The fill visits the whole component, or stops at the extents or the picture's edge.
        const bool listed = !c.touchesEdge && c.pixels > 1 && !tooSmall &&
                            widthExtent <= limits.maxWidth && heightExtent <= limits.maxHeight;
        if (listed) {
          patch = c.bounds;
          return true;  // the rest of the component lies inside the listed bounds
        }
        walk.MarkLast(kRejected);
        return false;
      }
      // The depth limit may stop the fill early, but without reaching the edge its patch stays
      // inside the component's bounds.
      if (!c.touchesEdge && tooSmall) {
        walk.MarkLast(kRejected);
        return false;
      }
    }
    const Rect start{x, y, x, y};
    patch = start;
    fill.Run(x, y, patch);
    return Accepted(patch, start, limits);
  };

  // A patch starts at a pixel of the colour that follows a pixel of another colour in scan
  // order (across row ends too), so the very first pixel never starts one.
  bool afterOther = false;
  for (int y = 0; y < h; ++y) {
    cover.BeginRow(y);
    const std::uint8_t* row = mask.Row(y);
    int x = 0;
    for (;;) {
      if (!afterOther) {
        x = NextWhere(row, x, w, false);
        if (x == w) break;
        afterOther = true;
      }
      x = NextWhere(row, x, w, true);
      if (x == w) break;
      afterOther = false;
      int last = x;
      if (cover.Find(x, last)) {
        // Every pixel up to the end of the covered stretch lies in a listed rectangle, so none
        // of them starts a patch; the flag is what the last of them leaves.
        last = std::min(last, w - 1);
        if (last > x) {
          x = last;
          afterOther = (row[x] & kColour) == 0;
        }
        ++x;
        continue;
      }
      Rect patch;
      if (evaluate(x, y, patch)) {
        list.push_back(patch);
        if (maxCount != 0 && static_cast<long long>(list.size()) > maxCount) return;
        cover.Add(patch);
      }
      ++x;
    }
  }
}

// The mask of the pixels near colour (exactly the colour with a tolerance of 0), or of every
// pixel when all is set.
Mask MakeMask(ConstPixelView view, COLORREF colour, int tolerance, bool all) {
  Mask mask;
  mask.width = view.width;
  mask.height = view.height;
  const std::size_t size = static_cast<std::size_t>(view.width) * view.height;
  mask.bits = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  if (all) {
    std::fill(mask.bits.get(), mask.bits.get() + size, std::uint8_t{kColour});
    return mask;
  }
  NearRow near(colour, tolerance, view.width);
  for (int y = 0; y < view.height; ++y) near.Read(view.Row(y), mask.Row(y));  // 1 is kColour
  return mask;
}

void FindRegionsFast(const Bitmap& bitmap, COLORREF colour, const Limits& limits,
                     std::vector<Rect>& list, int maxCount, bool eightNeighbours,
                     detail::RegionWork* work) {
  if (bitmap.Empty()) return;
  Mask mask = MakeMask(bitmap.View(), colour, 0, false);
  SearchMask(mask, limits, eightNeighbours, list, maxCount, work);
}

}  // namespace

void FindColorRegions(const Bitmap& bitmap, COLORREF colour, int minWidthExtent,
                      int minHeightExtent, int maxWidthExtent, int maxHeightExtent,
                      std::vector<Rect>& list, int maxCount, bool eightNeighbours) {
  FindRegionsFast(bitmap, colour,
                  ClampedLimits(minWidthExtent, minHeightExtent, maxWidthExtent, maxHeightExtent),
                  list, maxCount, eightNeighbours, nullptr);
}

void FindNearColorRegions(const Bitmap& bitmap, COLORREF colour, int tolerance,
                          int minWidthExtent, int minHeightExtent, int maxWidthExtent,
                          int maxHeightExtent, std::vector<Rect>& list, int maxCount,
                          bool eightNeighbours) {
  FindNearColorRegions(bitmap.View(), colour, tolerance, minWidthExtent, minHeightExtent,
                       maxWidthExtent, maxHeightExtent, list, maxCount, eightNeighbours);
}

void FindNearColorRegions(ConstPixelView view, COLORREF colour, int tolerance,
                          int minWidthExtent, int minHeightExtent, int maxWidthExtent,
                          int maxHeightExtent, std::vector<Rect>& list, int maxCount,
                          bool eightNeighbours) {
  if (view.Empty()) return;
  // Filtered to the colour on black, a black colour would make every pixel the colour.
  Mask mask = MakeMask(view, colour, tolerance, colour == 0);
  SearchMask(mask, ClampedLimits(minWidthExtent, minHeightExtent, maxWidthExtent, maxHeightExtent),
             eightNeighbours, list, maxCount, nullptr);
}

void FindFlaggedRegions(PixelFlags flags, int minWidthExtent, int minHeightExtent,
                        int maxWidthExtent, int maxHeightExtent, std::vector<Rect>& list,
                        int maxCount, bool eightNeighbours) {
  if (flags.width <= 0 || flags.height <= 0 || !flags.bytes) return;
  Mask mask;
  mask.width = flags.width;
  mask.height = flags.height;
  mask.bits = std::move(flags.bytes);  // 1 is kColour, the other bits clear
  SearchMask(mask, ClampedLimits(minWidthExtent, minHeightExtent, maxWidthExtent, maxHeightExtent),
             eightNeighbours, list, maxCount, nullptr);
}

namespace detail {

void FindColorRegionsCounted(const Bitmap& bitmap, COLORREF colour, int minWidthExtent,
                             int minHeightExtent, int maxWidthExtent, int maxHeightExtent,
                             std::vector<Rect>& list, int maxCount, bool eightNeighbours,
                             RegionWork* work) {
  FindRegionsFast(bitmap, colour,
                  ClampedLimits(minWidthExtent, minHeightExtent, maxWidthExtent, maxHeightExtent),
                  list, maxCount, eightNeighbours, work);
}

void FindColorRegionsReference(const Bitmap& bitmap, COLORREF colour, int minWidthExtent,
                               int minHeightExtent, int maxWidthExtent, int maxHeightExtent,
                               std::vector<Rect>& list, int maxCount, bool eightNeighbours,
                               RegionWork* work) {
  if (bitmap.Empty()) return;
  const Limits limits =
      ClampedLimits(minWidthExtent, minHeightExtent, maxWidthExtent, maxHeightExtent);
  Bitmap copy = bitmap.Clone();  // the fill marks pixels; the caller's picture never changes
  const PixelView view = copy.View();
  PictureCanvas canvas(view, colour);
  PatchFill<PictureCanvas> fill(canvas, limits, eightNeighbours, work);
  // A patch starts at a pixel of the colour that follows a pixel of another colour in scan
  // order (across row ends too), so the very first pixel never starts one.
  bool afterOther = false;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      if (!canvas.Matches(x, y)) {
        afterOther = true;
        continue;
      }
      if (!afterOther) continue;
      afterOther = false;
      if (const Rect* inside = FindContaining(list, x, y, work)) {
        // Every later pixel of this row up to the rectangle's right edge lies inside it too, so
        // none of them can start a patch; each only sets the flag to whether it differs from
        // the colour. Jump to the edge and take the flag from the last one.
        const int last = std::min(inside->right, view.width - 1);
        if (last > x) {
          x = last;
          afterOther = !canvas.Matches(x, y);
        }
        continue;
      }
      const Rect start{x, y, x, y};
      Rect patch = start;
      fill.Run(x, y, patch);
      if (Accepted(patch, start, limits)) {
        list.push_back(patch);
        if (maxCount != 0 && static_cast<long long>(list.size()) > maxCount) return;
      }
    }
  }
}

}  // namespace detail

}  // namespace qm
