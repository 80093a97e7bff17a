// The vectorised template scan: the plain scan's results, many candidates at a time.
//
// Why it gives the same answer: a candidate passes exactly when its number of mismatching
// pixels is at most the allowance (the plain scan stops counting once the allowance is
// exceeded, but counting further never turns a failure into a pass). That number does not
// depend on the order in which the template's pixels are compared, and candidates are still
// decided in the plain scan's order, so the first passing candidate is the same one.
//
// How: the haystack is split into blue, green and red planes so that kLanes neighbouring
// candidates of one row read kLanes consecutive bytes per channel. For each template pixel
// the lanes test "inside [value - tolerance, value + tolerance]" in every channel and count
// matches. Every few pixels the lanes' mismatch counts are compared with the allowance, and
// the group of candidates is abandoned once every lane has exceeded it. Template pixels are
// visited in a spread-out order rather than row by row: neighbouring pixels tend to agree,
// so spreading them out reaches a failing count sooner.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "imaging/search_detail.h"

namespace qm::detail {

#if defined(__GNUC__) || defined(__clang__)

namespace {

constexpr int kLanes = 16;
using Lanes = std::uint8_t __attribute__((vector_size(kLanes)));
using LaneMask = std::int8_t __attribute__((vector_size(kLanes)));

// Counters are 8 bits wide and wrap; a lane's failure is recorded before its count can wrap
// as long as allowance + kCheckInterval stays below 256.
constexpr int kCheckInterval = 8;
constexpr int kMaxVectorAllowance = 255 - kCheckInterval;

Lanes Load(const std::uint8_t* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

Lanes Splat(std::uint8_t value) { return Lanes{} + value; }

Lanes Clamp(Lanes v, Lanes lo, Lanes hi) {
  const Lanes raised = v > lo ? v : lo;
  return raised < hi ? raised : hi;
}

bool AllLanesSet(LaneMask mask) {
  std::uint64_t words[kLanes / 8];
  std::memcpy(words, &mask, sizeof words);
  std::uint64_t all = ~std::uint64_t{0};
  for (std::uint64_t word : words) all &= word;
  return all == ~std::uint64_t{0};
}

// One template pixel: where it lies relative to a candidate's top-left byte in the planes,
// and the range each channel of the haystack must fall in.
struct Step {
  Lanes lo[3];
  Lanes hi[3];
  std::ptrdiff_t offset;
};

// The haystack as planes: row y holds its blue bytes, then its green, then its red bytes,
// each padded by kLanes bytes so the last group of candidates can read whole vectors. Rows
// are split on demand, so a match near the top costs little.
class Planes {
 public:
  explicit Planes(ConstPixelView source)
      : source_(source),
        channelStride_(source.width + kLanes),
        rowStride_(3 * channelStride_),
        bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(
            static_cast<std::size_t>(rowStride_) * static_cast<std::size_t>(source.height))) {}

  std::ptrdiff_t ChannelStride() const { return channelStride_; }
  std::ptrdiff_t RowStride() const { return rowStride_; }
  const std::uint8_t* Row(int y) const { return bytes_.get() + rowStride_ * y; }

  // Makes rows 0 to rows - 1 available.
  void SplitRows(int rows) {
    for (; splitRows_ < rows; ++splitRows_) {
      const std::uint8_t* src = source_.Row(splitRows_);
      std::uint8_t* blue = bytes_.get() + rowStride_ * splitRows_;
      std::uint8_t* green = blue + channelStride_;
      std::uint8_t* red = green + channelStride_;
      for (int x = 0; x < source_.width; ++x, src += 3) {
        blue[x] = src[0];
        green[x] = src[1];
        red[x] = src[2];
      }
      for (std::uint8_t* plane : {blue, green, red}) {
        std::memset(plane + source_.width, 0, kLanes);
      }
    }
  }

 private:
  ConstPixelView source_;
  std::ptrdiff_t channelStride_;
  std::ptrdiff_t rowStride_;
  std::unique_ptr<std::uint8_t[]> bytes_;  // padding is zeroed, so every read is defined
  int splitRows_ = 0;
};

// Template pixel indices in a spread-out order: stepping by a stride near 0.618 of the count
// that shares no factor with it visits every pixel once.
std::vector<int> SpreadOrder(int count) {
  int stride = std::max(1, static_cast<int>(count * 0.618));
  auto gcd = [](int a, int b) {
    while (b != 0) {
      const int t = a % b;
      a = b;
      b = t;
    }
    return a;
  };
  while (gcd(stride, count) != 1) ++stride;
  std::vector<int> order(count);
  int index = 0;
  for (int i = 0; i < count; ++i) {
    order[i] = index;
    index = (index + stride) % count;
  }
  return order;
}

std::vector<Step> MakeSteps(ConstPixelView templ, int tolerance, const Planes& planes) {
  const int count = templ.width * templ.height;
  std::vector<Step> steps(static_cast<std::size_t>(count));
  const std::vector<int> order = SpreadOrder(count);
  for (int i = 0; i < count; ++i) {
    const int c = order[i] % templ.width;
    const int r = order[i] / templ.width;
    const std::uint8_t* p = templ.At(c, r);
    Step& step = steps[i];
    for (int channel = 0; channel < 3; ++channel) {
      step.lo[channel] = Splat(static_cast<std::uint8_t>(std::max(p[channel] - tolerance, 0)));
      step.hi[channel] = Splat(static_cast<std::uint8_t>(std::min(p[channel] + tolerance, 255)));
    }
    step.offset = planes.RowStride() * r + c;
  }
  return steps;
}

// Decides kLanes neighbouring candidates whose top-left bytes start at base; lanes set in
// failed are already out. Returns the mask of failed lanes.
LaneMask DecideGroup(const std::uint8_t* base, const std::vector<Step>& steps,
                     std::ptrdiff_t channelStride, Lanes allowance, LaneMask failed) {
  Lanes matches{};
  const int count = static_cast<int>(steps.size());
  int done = 0;
  while (done < count) {
    const int end = std::min(count, done + kCheckInterval);
    for (; done < end; ++done) {
      const Step& step = steps[done];
      const std::uint8_t* p = base + step.offset;
      const Lanes blue = Load(p);
      const Lanes green = Load(p + channelStride);
      const Lanes red = Load(p + 2 * channelStride);
      const LaneMask match = (Clamp(blue, step.lo[0], step.hi[0]) == blue) &
                             (Clamp(green, step.lo[1], step.hi[1]) == green) &
                             (Clamp(red, step.lo[2], step.hi[2]) == red);
      matches -= (Lanes)match;  // a set lane is 0xFF, so subtracting it adds one
    }
    // Mismatches so far, modulo 256 like the counters themselves.
    const Lanes mismatches = Splat(static_cast<std::uint8_t>(done)) - matches;
    failed |= mismatches > allowance;
    if (AllLanesSet(failed)) break;
  }
  return failed;
}

}  // namespace

bool ScanTemplateFast(ConstPixelView haystack, ConstPixelView templ, int tolerance,
                      int allowance, Point& out) {
  if (haystack.Empty() || templ.Empty()) return false;
  const int w = templ.width;
  const int h = templ.height;
  if (haystack.width < w || haystack.height < h) return false;
  // A negative allowance fails at the first mismatch, as 0 does.
  allowance = std::max(allowance, 0);
  // Outside what the 8-bit lanes handle (no pixel can match, or counts that could wrap)
  // the plain scan is exact and cheap enough.
  if (tolerance < 0 || allowance > kMaxVectorAllowance) {
    return ScanTemplateReference(haystack, templ, tolerance, allowance, out);
  }
  tolerance = std::min(tolerance, 255);

  Planes planes(haystack);
  const std::vector<Step> steps = MakeSteps(templ, tolerance, planes);
  const Lanes allowanceLanes = Splat(static_cast<std::uint8_t>(allowance));
  const int lastX = haystack.width - w;
  for (int y0 = 0; y0 <= haystack.height - h; ++y0) {
    planes.SplitRows(y0 + h);
    const std::uint8_t* row = planes.Row(y0);
    for (int x0 = 0; x0 <= lastX; x0 += kLanes) {
      // Lanes past the last candidate of the row start out failed.
      LaneMask failed{};
      for (int lane = lastX - x0 + 1; lane < kLanes; ++lane) failed[lane] = -1;
      failed = DecideGroup(row + x0, steps, planes.ChannelStride(), allowanceLanes, failed);
      if (AllLanesSet(failed)) continue;
      for (int lane = 0; lane < kLanes; ++lane) {
        if (failed[lane] == 0) {
          out = {x0 + lane + w / 2, y0 + h / 2};
          return true;
        }
      }
    }
  }
  return false;
}

#else  // no vector extensions: the plain scan is the only one

bool ScanTemplateFast(ConstPixelView haystack, ConstPixelView templ, int tolerance,
                      int allowance, Point& out) {
  return ScanTemplateReference(haystack, templ, tolerance, allowance, out);
}

#endif

}  // namespace qm::detail
