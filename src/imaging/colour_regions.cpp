// Colour patches: the connected patches of one colour whose extents lie within limits.
//
// What a patch is, is defined by a flood fill from every start pixel (PatchFill below) that
// stops descending at a fixed nesting depth, as the recursive fill it stands for did. Running
// that fill from every start, and checking every start against the whole list, is quadratic on
// pictures of many small patches or of large rejected ones. So the search works on a mask of
// one byte per pixel, cut into runs of the colour that are labelled into connected components
// in one pass, keeps the listed rectangles as merged spans of the scan's row, and answers a
// start from its whole component wherever the fill's answer cannot depend on where it starts:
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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  kColour = 1,  // the pixel has the colour
  kMarked = 2,  // visited by the running fill
};
static_assert(kColour == 1, "NearRow writes the colour bit as 1");

// The search's mask: one byte of MaskBit flags per pixel, rows from the top.
using Mask = PixelFlags;

// The fill's view of the mask.
class MaskCanvas {
 public:
  explicit MaskCanvas(Mask& mask) : mask_(mask) {}
  int Width() const { return mask_.width; }
  int Height() const { return mask_.height; }
  bool Matches(int x, int y) const { return (At(x, y) & (kColour | kMarked)) == kColour; }
  void Mark(int x, int y) { At(x, y) |= kMarked; }
  void Unmark(int x, int y) { At(x, y) &= static_cast<std::uint8_t>(~kMarked); }

 private:
  std::uint8_t& At(int x, int y) const { return mask_.Row(y)[x]; }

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
        work_(work),
        stack_(Kept().stack),
        points_(Kept().points) {
    stack_.clear();
    points_.clear();
    stack_.reserve(kMaxDepth);
  }
  PatchFill(const PatchFill&) = delete;
  PatchFill& operator=(const PatchFill&) = delete;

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

  // The fill's stack and visited points keep their memory from one search to the next (one
  // fill of a kind at a time, on the one thread): searches run many times a step.
  struct Memory {
    std::vector<Frame> stack;
    std::vector<Point> points;
  };
  static Memory& Kept() {
    static Memory memory;
    return memory;
  }

  Canvas& canvas_;
  int maxWidthExtent_;
  int maxHeightExtent_;
  int neighbours_;
  detail::RegionWork* work_;
  std::vector<Frame>& stack_;
  std::vector<Point>& points_;
};

// The first rectangle of the list that holds (x, y), or nullptr.
const Rect* FindContaining(const std::vector<Rect>& list, int x, int y, detail::RegionWork* work) {
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const Rect& r) { return r.Contains(x, y); });
  Count(&detail::RegionWork::rectangleChecks, work, it - list.begin() + (it == list.end() ? 0 : 1));
  return it == list.end() ? nullptr : &*it;
}

// --- The fast search -------------------------------------------------------------------------

// The listed rectangles that cover the scan's row, as sorted, merged spans. The scan goes row
// by row from the top and, within a row, from the left; a rectangle is added when it is listed
// (it covers from the scan's row down) or given before the scan (then it waits for its top).
class RowCoverage {
 public:
  RowCoverage(int width, int height, detail::RegionWork* work)
      : width_(width), height_(height), work_(work) {}

  // Covers the rectangle (clipped to the picture) from the scan's row down.
  void Add(const Rect& r) {
    Rect clipped{std::max(r.left, 0), std::max(r.top, std::max(row_, 0)),
                 std::min(r.right, width_ - 1), std::min(r.bottom, height_ - 1)};
    if (clipped.left > clipped.right || clipped.top > clipped.bottom) return;
    Count(&detail::RegionWork::rectangleChecks, work_, 1);
    if (clipped.top > row_) {
      waiting_.push_back(clipped);
      return;
    }
    active_.push_back(clipped);
    Insert({clipped.left, clipped.right});
  }

  void BeginRow(int y) {
    row_ = y;
    bool changed = false;
    // Rectangles that end above the row leave; waiting ones whose top is the row join.
    const auto ended = std::remove_if(active_.begin(), active_.end(),
                                      [y](const Rect& r) { return r.bottom < y; });
    changed = ended != active_.end();
    active_.erase(ended, active_.end());
    for (std::size_t i = 0; i < waiting_.size();) {
      if (waiting_[i].top == y) {
        active_.push_back(waiting_[i]);
        waiting_[i] = waiting_.back();
        waiting_.pop_back();
        changed = true;
      } else {
        ++i;
      }
    }
    if (changed) {
      Rebuild();
    } else {
      cursor_ = 0;
    }
  }

  // True when x of the scan's row is covered. Calls between additions take x in increasing
  // order.
  bool Covers(int x) {
    while (cursor_ < spans_.size() && spans_[cursor_].right < x) ++cursor_;
    Count(&detail::RegionWork::rectangleChecks, work_, 1);
    return cursor_ < spans_.size() && spans_[cursor_].left <= x;
  }

 private:
  struct Span {
    int left;
    int right;
  };

  // Merges a span into the row's spans. Spans are disjoint and sorted, so their right ends are
  // sorted too; the cursor stays at or before the span that covered the last x asked about.
  void Insert(Span s) {
    auto first = std::lower_bound(spans_.begin(), spans_.end(), s.left - 1,
                                  [](const Span& a, int value) { return a.right < value; });
    auto end = first;
    while (end != spans_.end() && end->left <= s.right + 1) {
      s.left = std::min(s.left, end->left);
      s.right = std::max(s.right, end->right);
      ++end;
    }
    Count(&detail::RegionWork::rectangleChecks, work_, 1 + (end - first));
    first = spans_.erase(first, end);
    const std::size_t at = static_cast<std::size_t>(first - spans_.begin());
    spans_.insert(first, s);
    cursor_ = std::min(cursor_, at);
  }

  void Rebuild() {
    Count(&detail::RegionWork::rectangleChecks, work_, static_cast<std::int64_t>(active_.size()));
    spans_.clear();
    for (const Rect& r : active_) spans_.push_back({r.left, r.right});
    std::sort(spans_.begin(), spans_.end(), [](Span a, Span b) { return a.left < b.left; });
    std::size_t kept = 0;
    for (const Span& s : spans_) {
      if (kept > 0 && s.left <= spans_[kept - 1].right + 1) {
        spans_[kept - 1].right = std::max(spans_[kept - 1].right, s.right);
      } else {
        spans_[kept++] = s;
      }
    }
    spans_.resize(kept);
    cursor_ = 0;
  }

  int width_;
  int height_;
  int row_ = -1;  // the scan's row; -1 before it starts
  std::vector<Rect> active_;   // covering the scan's row
  std::vector<Rect> waiting_;  // given, starting below it
  std::vector<Span> spans_;    // active_ across the row, merged
  std::size_t cursor_ = 0;
  detail::RegionWork* work_;
};

// The colour bits of n (1 to 64) mask bytes as the low bits of a word, bit i for byte i.
std::uint64_t ColourBits(const std::uint8_t* bytes, int n) {
  static_assert(std::endian::native == std::endian::little, "bytes are read eight at a time");
  alignas(8) std::uint8_t padded[64];
  if (n < 64) {
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, bytes, static_cast<std::size_t>(n));
    bytes = padded;
  }
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
    const __m128i none = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(kColour)), _mm_setzero_si128());
    const auto set = static_cast<std::uint16_t>(~_mm_movemask_epi8(none));
    bits |= std::uint64_t{set} << (16 * i);
  }
#else
  for (int i = 0; i < 8; ++i) {
    std::uint64_t word;
    std::memcpy(&word, bytes + 8 * i, 8);
    // Gathers the low bit of each of the eight bytes into the product's top byte.
    const std::uint64_t gathered = ((word & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
    bits |= gathered << (8 * i);
  }
#endif
  return bits;
}

// A connected component of the colour: its bounds, its size, whether it reaches the picture's
// edge (then a fill that runs into that pixel visits outside the picture), and what the search
// has decided about it.
struct Component {
  Rect bounds;
  std::int64_t pixels = 0;
  bool touchesEdge = false;
  bool decided = false;  // its starts are answered from the component (or by the fill)
};

// The mask's stretches of the colour (runs) in scan order, and the connected components they
// form, labelled in one pass over the runs: a run that touches no run of the row above (nor
// diagonally, under eight neighbours) takes a new label, one that touches some takes their
// label, and labels that meet are joined. Each label's set keeps its component's figures at its
// root, so no second pass over the runs is needed.
class RunComponents {
 public:
  struct Run {
    int left;
    int right;
    int y;
    int label;
  };

  RunComponents(const Mask& mask, bool eightNeighbours, detail::RegionWork* work)
      : runs_(Kept().runs),
        parent_(Kept().parent),
        components_(Kept().components),
        settled_(Kept().settled) {
    runs_.clear();
    parent_.clear();
    components_.clear();
    settled_.clear();
    const int w = mask.width;
    const int h = mask.height;
    const int reach = eightNeighbours ? 1 : 0;
    runs_.reserve(static_cast<std::size_t>(h) * 64);
    // The colour bits of the row and of the row above, 64 pixels to a word.
    const std::size_t words = (static_cast<std::size_t>(w) + 63) / 64;
    std::vector<std::uint64_t> bits(words);
    std::vector<std::uint64_t> bitsAbove(words);
    int previousFirst = 0;  // the runs of the row above: previousFirst .. rowFirst - 1
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = mask.Row(y);
      const int rowFirst = static_cast<int>(runs_.size());
      for (std::size_t i = 0; i < words; ++i) {
        const int base = static_cast<int>(64 * i);
        bits[i] = ColourBits(row + base, std::min(64, w - base));
      }
      if (y > 0 && bits == bitsAbove) {
        // A row like the one above: each run touches only the run above it, whose component
        // it joins.
        for (int j = previousFirst; j < rowFirst; ++j) {
          const Run above = runs_[static_cast<std::size_t>(j)];
          const int label = Find(above.label);
          Component& c = components_[static_cast<std::size_t>(label)];
          c.bounds.bottom = y;
          c.pixels += above.right - above.left + 1;
          c.touchesEdge = c.touchesEdge || y == h - 1;
          runs_.push_back({above.left, above.right, y, label});
          Count(&detail::RegionWork::pixelVisits, work, above.right - above.left + 2);
        }
        previousFirst = rowFirst;
        continue;
      }
      std::swap(bits, bitsAbove);  // bitsAbove holds this row from here on
      int above = previousFirst;
      // Runs of both rows are sorted and disjoint, so one merge finds every touching pair.
      auto addRun = [&](int left, int right) {
        while (above < rowFirst && runs_[static_cast<std::size_t>(above)].right < left - reach)
          ++above;
        int label = -1;
        for (int j = above;
             j < rowFirst && runs_[static_cast<std::size_t>(j)].left <= right + reach; ++j) {
          const int other = Find(runs_[static_cast<std::size_t>(j)].label);
          label = label < 0 ? other : Join(label, other);
          Count(&detail::RegionWork::pixelVisits, work, 1);
        }
        if (label < 0) {
          label = static_cast<int>(components_.size());
          components_.push_back({});
          components_.back().bounds = {left, y, right, y};
          parent_.push_back(label);
        }
        Component& c = components_[static_cast<std::size_t>(label)];
        c.bounds.left = std::min(c.bounds.left, left);
        c.bounds.right = std::max(c.bounds.right, right);
        c.bounds.bottom = y;  // runs come in row order
        c.pixels += right - left + 1;
        c.touchesEdge = c.touchesEdge || left == 0 || right == w - 1 || y == 0 || y == h - 1;
        runs_.push_back({left, right, y, label});
        Count(&detail::RegionWork::pixelVisits, work, right - left + 1);
      };
      // Every change of colour along the row starts or ends a run.
      int start = 0;
      bool inRun = false;
      for (int base = 0; base < w; base += 64) {
        const int n = std::min(64, w - base);
        const std::uint64_t word = bitsAbove[static_cast<std::size_t>(base / 64)];
        const std::uint64_t before = (word << 1) | (inRun ? 1 : 0);
        for (std::uint64_t changes = word ^ before; changes != 0; changes &= changes - 1) {
          const int x = base + std::countr_zero(changes);
          if (x >= w) break;  // past the row: it ends in the colour
          if (inRun) addRun(start, x - 1);
          start = x;
          inRun = !inRun;
        }
        inRun = ((word >> (n - 1)) & 1) != 0;
      }
      if (inRun) addRun(start, w - 1);
      previousFirst = rowFirst;
    }
    // Every run labelled with its root: roots come before the labels joined to them.
    for (std::size_t label = 0; label < parent_.size(); ++label)
      parent_[label] = parent_[static_cast<std::size_t>(parent_[label])];
    for (Run& run : runs_) run.label = parent_[static_cast<std::size_t>(run.label)];
    settled_.assign(components_.size(), 0);
  }

  const std::vector<Run>& Runs() const { return runs_; }
  Component& ComponentOf(const Run& run) {
    return components_[static_cast<std::size_t>(run.label)];
  }
  // A run's component is settled once it is rejected or listed: its starts need no more
  // looking at. Kept apart from the components, so the scan over the runs reads little.
  bool Settled(const Run& run) const { return settled_[static_cast<std::size_t>(run.label)] != 0; }
  void Settle(const Run& run) { settled_[static_cast<std::size_t>(run.label)] = 1; }

 private:
  // The root of a label's set: the set's first label, whose component holds the figures.
  int Find(int label) {
    while (parent_[static_cast<std::size_t>(label)] != label) {
      int& up = parent_[static_cast<std::size_t>(label)];
      up = parent_[static_cast<std::size_t>(up)];  // halve the path as it is walked
      label = up;
    }
    return label;
  }

  // Joins two roots; returns the root of the joined set, which takes both sets' figures.
  int Join(int a, int b) {
    if (a == b) return a;
    if (a > b) std::swap(a, b);
    parent_[static_cast<std::size_t>(b)] = a;
    Component& into = components_[static_cast<std::size_t>(a)];
    const Component& from = components_[static_cast<std::size_t>(b)];
    into.bounds.left = std::min(into.bounds.left, from.bounds.left);
    into.bounds.top = std::min(into.bounds.top, from.bounds.top);
    into.bounds.right = std::max(into.bounds.right, from.bounds.right);
    into.bounds.bottom = std::max(into.bounds.bottom, from.bounds.bottom);
    into.pixels += from.pixels;
    into.touchesEdge = into.touchesEdge || from.touchesEdge;
    return a;
  }

  // Memory kept from one search to the next (one search at a time, on the one thread): the
  // runs of a large region take hundreds of kilobytes.
  struct Memory {
    std::vector<Run> runs;
    std::vector<int> parent;
    std::vector<Component> components;
    std::vector<std::uint8_t> settled;
  };
  static Memory& Kept() {
    static Memory memory;
    return memory;
  }

  std::vector<Run>& runs_;
  std::vector<int>& parent_;  // per label
  std::vector<Component>& components_;  // per label; meaningful at roots
  std::vector<std::uint8_t>& settled_;     // per label; meaningful at roots
};

// The search for limits under which every fill is tiny (see SearchMask): the fill answers
// every start, so the starts are read off the mask row by row, without the record per run
// that labelling components would keep (a picture of one-pixel patches has tens of millions).
void FillEveryStart(Mask& mask, PatchFill<MaskCanvas>& fill, const Limits& limits,
                    std::vector<Rect>& list, int maxCount, detail::RegionWork* work) {
  RowCoverage cover(mask.width, mask.height, work);
  for (const Rect& r : list) cover.Add(r);
  bool afterOther = false;  // the very first pixel starts nothing
  for (int y = 0; y < mask.height; ++y) {
    cover.BeginRow(y);
    const std::uint8_t* row = mask.Row(y);
    for (int x = 0; x < mask.width; ++x) {
      if ((row[x] & kColour) == 0) {
        afterOther = true;
        continue;
      }
      if (!afterOther) continue;
      afterOther = false;
      if (cover.Covers(x)) continue;
      const Rect start{x, y, x, y};
      Rect patch = start;
      fill.Run(x, y, patch);
      if (!Accepted(patch, start, limits)) continue;
      list.push_back(patch);
      if (maxCount != 0 && static_cast<long long>(list.size()) > maxCount) return;
      cover.Add(patch);
    }
  }
}

// The search on a mask whose colour bits are set; the same list as the reference search.
//
// A patch can only start where a run starts (a pixel of the colour after one of another colour
// in scan order, across row ends too; the very first pixel never starts one), so the search
// visits run starts in scan order, skips those in listed rectangles, and answers the rest from
// their components wherever the fill's answer cannot depend on where it starts.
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
  if (!componentsDecide) {
    FillEveryStart(mask, fill, limits, list, maxCount, work);
    return;
  }
  RunComponents components(mask, eightNeighbours, work);
  RowCoverage cover(w, h, work);
  for (const Rect& r : list) cover.Add(r);

  // The answer for the start pixel of a run: true and the patch when it is listed. A component
  // whose answer holds for all its starts (none listed, or its bounds listed, which cover the
  // rest of it) is settled, and its other starts are not looked at again.
  auto evaluate = [&](const RunComponents::Run& run, Rect& patch) {
    Component& c = components.ComponentOf(run);
    if (componentsDecide && !c.decided) {
      c.decided = true;
      const int widthExtent = c.bounds.right - c.bounds.left;
      const int heightExtent = c.bounds.bottom - c.bounds.top;
      const bool tooSmall = widthExtent < limits.minWidth || heightExtent < limits.minHeight;
      if (depthUnreachable || c.pixels <= kMaxDepth) {
        // The fill visits the whole component, or stops at the extents or the picture's edge.
        const bool listed = !c.touchesEdge && c.pixels > 1 && !tooSmall &&
                            widthExtent <= limits.maxWidth && heightExtent <= limits.maxHeight;
        components.Settle(run);
        if (listed) patch = c.bounds;
        return listed;
      }
      // The depth limit may stop the fill early, but without reaching the edge its patch stays
      // inside the component's bounds.
      if (!c.touchesEdge && tooSmall) {
        components.Settle(run);
        return false;
      }
    }
    const Rect start{run.left, run.y, run.left, run.y};
    patch = start;
    fill.Run(run.left, run.y, patch);
    return Accepted(patch, start, limits);
  };

  const std::vector<RunComponents::Run>& runs = components.Runs();
  int coverRow = -1;
  // Whether the last pixel of the row above is of the colour: a run at a row's start follows it.
  bool aboveEndsInColour = true;  // the very first pixel starts nothing
  int lastRowWithRuns = -1;
  bool lastRowEndsInColour = false;
  for (const RunComponents::Run& run : runs) {
    if (run.y != lastRowWithRuns) {
      // The row above ends in the colour only when it has a run reaching its end.
      aboveEndsInColour = run.y == 0 || (lastRowWithRuns == run.y - 1 && lastRowEndsInColour);
      lastRowWithRuns = run.y;
    }
    lastRowEndsInColour = run.right == w - 1;
    if (run.left == 0 && aboveEndsInColour) continue;
    // Covered or not, a start in a rejected component lists nothing, and one in a listed
    // component is covered.
    if (components.Settled(run)) continue;
    while (coverRow < run.y) cover.BeginRow(++coverRow);
    if (cover.Covers(run.left)) continue;
    Rect patch;
    if (evaluate(run, patch)) {
      list.push_back(patch);
      if (maxCount != 0 && static_cast<long long>(list.size()) > maxCount) return;
      cover.Add(patch);
    }
  }
}

// The mask of the pixels near colour (exactly the colour with a tolerance of 0), or of every
// pixel when all is set.
// The mask of the colour in view, in memory kept from one search to the next (searches run one
// at a time, on the one thread): a fresh picture-sized mask every search would fault in fresh
// pages every time.
Mask& MakeMask(ConstPixelView view, COLORREF colour, int tolerance, bool all) {
  static Mask mask;
  mask.Reshape(view.width, view.height);
  if (all) {
    const std::size_t size = static_cast<std::size_t>(view.width) * view.height;
    std::fill(mask.bytes.get(), mask.bytes.get() + size, std::uint8_t{kColour});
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
  Mask& mask = MakeMask(bitmap.View(), colour, 0, false);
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
  Mask& mask = MakeMask(view, colour, tolerance, colour == 0);
  SearchMask(mask, ClampedLimits(minWidthExtent, minHeightExtent, maxWidthExtent, maxHeightExtent),
             eightNeighbours, list, maxCount, nullptr);
}

void FindFlaggedRegions(PixelFlags& flags, int minWidthExtent, int minHeightExtent,
                        int maxWidthExtent, int maxHeightExtent, std::vector<Rect>& list,
                        int maxCount, bool eightNeighbours) {
  if (flags.width <= 0 || flags.height <= 0 || !flags.bytes) return;
  // 1 is kColour, the other bits clear.
  SearchMask(flags, ClampedLimits(minWidthExtent, minHeightExtent, maxWidthExtent, maxHeightExtent),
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
