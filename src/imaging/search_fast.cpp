// The vectorised template scan: the plain scan's results, many candidates at a time.
//
// Why it gives the same answer: a candidate passes exactly when its number of mismatching
// pixels is at most the allowance (the plain scan stops counting once the allowance is
// exceeded, but counting further never turns a failure into a pass). That number does not
// depend on the order in which the template's pixels are compared, and candidates are still
// decided in the plain scan's order, so the first passing candidate is the same one.
//
// How: the haystack is split into blue, green and red planes, so that neighbouring candidates
// of one row read consecutive bytes of each channel, one candidate per vector lane. For each
// template pixel every lane tests its haystack pixel against the template pixel's range in
// the three channels and counts a mismatch. Every few template pixels the counts are compared
// with the allowance, and a group of candidates is abandoned once every lane has exceeded it.
// Template pixels that stand out from the template's common colour are compared first, so a
// candidate over a background of that colour fails as early as possible.
//
// The vector code uses GCC/Clang vector extensions only. It is compiled once for the baseline
// instruction set and, on x86 with GCC, once more for AVX2 with twice the lanes, chosen at run
// time when the processor has it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "imaging/search_detail.h"

namespace qm::detail {

#if defined(__GNUC__) || defined(__clang__)

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#define QM_SCAN_AVX2 1
#endif

namespace {

#define QM_ALWAYS_INLINE inline __attribute__((always_inline))

// Counters are 8 bits wide and wrap. The first check comes after allowance + 1 pixels (a count
// of at most 255), later ones every kCheckInterval pixels, so a lane's failure is recorded
// before its count can wrap as long as allowance + kCheckInterval stays below 256.
constexpr int kCheckInterval = 8;
constexpr int kMaxVectorAllowance = 255 - kCheckInterval;
// The widest vector used; plane rows are padded so two groups of lanes can read past the end.
constexpr int kMaxLanes = 32;
constexpr int kRowPadding = 2 * kMaxLanes;

// The haystack as planes: row y holds its blue bytes, then its green, then its red bytes,
// each followed by zeroed padding. Rows are split on demand, so a match near the top costs
// little.
class Planes {
 public:
  explicit Planes(ConstPixelView source)
      : source_(source),
        channelStride_(source.width + kRowPadding),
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
      std::memset(blue + source_.width, 0, kRowPadding);
      std::memset(green + source_.width, 0, kRowPadding);
      std::memset(red + source_.width, 0, kRowPadding);
    }
  }

 private:
  ConstPixelView source_;
  std::ptrdiff_t channelStride_;
  std::ptrdiff_t rowStride_;
  std::unique_ptr<std::uint8_t[]> bytes_;
  int splitRows_ = 0;
};

// The template's most common colour, roughly: the first pixel of the most crowded cell when
// colours are sorted into cells of 16 x 16 x 16.
const std::uint8_t* CommonColour(ConstPixelView templ) {
  std::vector<int> counts(4096, 0);
  std::vector<const std::uint8_t*> first(4096, nullptr);
  const std::uint8_t* best = templ.At(0, 0);
  int bestCount = 0;
  for (int y = 0; y < templ.height; ++y) {
    const std::uint8_t* p = templ.Row(y);
    for (int x = 0; x < templ.width; ++x, p += 3) {
      const int cell = (p[0] >> 4) | ((p[1] >> 4) << 4) | ((p[2] >> 4) << 8);
      if (first[cell] == nullptr) first[cell] = p;
      if (++counts[cell] > bestCount) {
        bestCount = counts[cell];
        best = first[cell];
      }
    }
  }
  return best;
}

// Template pixel indices (row * width + column) in the order of comparison: first the pixels
// that differ from the common colour by more than the tolerance, then the others; each part
// spread out over the template (by a stride near 0.618 of the count that shares no factor with
// it), because neighbouring pixels tend to agree.
std::vector<int> ComparisonOrder(ConstPixelView templ, const std::uint8_t* common, int tolerance) {
  const int count = templ.width * templ.height;
  int stride = std::max(1, static_cast<int>(count * 0.618));
  auto gcd = [](int a, int b) {
    while (b != 0) a = std::exchange(b, a % b);
    return a;
  };
  while (gcd(stride, count) != 1) ++stride;
  std::vector<int> order(count);
  for (int i = 0, index = 0; i < count; ++i, index = (index + stride) % count) order[i] = index;

  std::stable_partition(order.begin(), order.end(), [&](int index) {
    const std::uint8_t* p = templ.At(index % templ.width, index / templ.width);
    return std::abs(p[0] - common[0]) > tolerance || std::abs(p[1] - common[1]) > tolerance ||
           std::abs(p[2] - common[2]) > tolerance;
  });
  return order;
}

// The channel in which a template pixel is most likely to differ from the haystack: where it
// stands out most from the common colour, or, for a pixel of about the common colour, where
// its value is most extreme.
int QuickChannel(const std::uint8_t* pixel, const std::uint8_t* common, int tolerance) {
  int best = 0;
  int bestDistance = -1;
  for (int channel = 0; channel < 3; ++channel) {
    const int distance = std::abs(pixel[channel] - common[channel]);
    if (distance > bestDistance) {
      best = channel;
      bestDistance = distance;
    }
  }
  if (bestDistance > tolerance) return best;
  bestDistance = -1;
  for (int channel = 0; channel < 3; ++channel) {
    const int distance = std::abs(pixel[channel] - 128);
    if (distance > bestDistance) {
      best = channel;
      bestDistance = distance;
    }
  }
  return best;
}

// The scan for one vector width. Bytes holds one unsigned byte per candidate lane, Mask the
// same lanes as signed bytes (comparison results: -1 true, 0 false). Every function is always
// inlined into the one entry point compiled for its vector width, so no vector crosses a call.
template <typename Bytes, typename Mask>
struct LaneScan {
  static constexpr int kLanes = sizeof(Bytes);

  // One template pixel: where it lies relative to a candidate's top-left byte in the planes,
  // and its range per channel. A value v is inside [low, high] exactly when (v - low) modulo
  // 256 is at most high - low; shifting both sides by 128 turns that unsigned comparison into
  // the signed one that every vector unit has: v is outside when
  //   (signed)(v - biasedLow) > biasedWidth, biasedLow = low + 128, biasedWidth = high - low - 128.
  // The ranges are kept as plain bytes, each repeated for every lane, and read with unaligned
  // loads: nothing depends on how the vector types are aligned in memory.
  struct Step {
    std::uint8_t biasedLow[3][kLanes];
    std::uint8_t biasedWidth[3][kLanes];
    std::ptrdiff_t offset;       // blue byte of the pixel
    int quickChannel;            // the channel most likely to differ (see QuickChannel)
    std::ptrdiff_t quickOffset;  // that channel's byte of the pixel
  };

  struct Limits {
    int allowance;
    int checkInterval;
    int quickSteps;
    Bytes allowanceLanes;
  };

  static QM_ALWAYS_INLINE Bytes Load(const std::uint8_t* p) {
    Bytes v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }

  static QM_ALWAYS_INLINE bool AllLanesSet(const Mask& mask) {
    std::uint64_t words[kLanes / 8];
    std::memcpy(words, &mask, sizeof words);
    std::uint64_t all = ~std::uint64_t{0};
    for (std::uint64_t word : words) all &= word;
    return all == ~std::uint64_t{0};
  }

  static QM_ALWAYS_INLINE Mask Outside(const Bytes& value, const Bytes& biasedLow,
                                       const Mask& biasedWidth) {
    return (Mask)(value - biasedLow) > biasedWidth;
  }

  static std::vector<Step> MakeSteps(ConstPixelView templ, int tolerance, const Planes& planes) {
    const std::uint8_t* common = CommonColour(templ);
    const std::vector<int> order = ComparisonOrder(templ, common, tolerance);
    std::vector<Step> steps(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      const int c = order[i] % templ.width;
      const int r = order[i] / templ.width;
      const std::uint8_t* p = templ.At(c, r);
      Step& step = steps[i];
      for (int channel = 0; channel < 3; ++channel) {
        const int low = std::max(p[channel] - tolerance, 0);
        const int high = std::min(p[channel] + tolerance, 255);
        std::memset(step.biasedLow[channel], (low + 128) & 0xFF, kLanes);
        std::memset(step.biasedWidth[channel], (high - low - 128) & 0xFF, kLanes);
      }
      step.offset = planes.RowStride() * r + c;
      step.quickChannel = QuickChannel(p, common, tolerance);
      step.quickOffset = step.offset + planes.ChannelStride() * step.quickChannel;
    }
    return steps;
  }

  // Counts mismatches of the first `count` steps for two neighbouring groups of candidates (top-
  // left bytes at left and right) together, so each template pixel's ranges are loaded once for
  // both, and sets the lanes whose count exceeds the allowance in the failed masks. With
  // kOneChannel only each pixel's quick channel is compared: a pixel that differs there is
  // certainly a mismatch, so the count is a lower bound and every lane it fails truly fails.
  // Returns early once every lane has failed.
  template <bool kOneChannel>
  static QM_ALWAYS_INLINE void CountPair(const std::uint8_t* left, const std::uint8_t* right,
                                         const Step* step, std::ptrdiff_t count,
                                         std::ptrdiff_t channelStride, const Limits& limits,
                                         Mask& failedLeft, Mask& failedRight) {
    Bytes missesLeft{};
    Bytes missesRight{};
    const Step* const end = step + count;
    // No lane can exceed the allowance before allowance + 1 pixels were compared, so the first
    // check comes only then.
    std::ptrdiff_t chunk = std::min<std::ptrdiff_t>(limits.allowance + 1, count);
    while (step != end) {
      const Step* const stop = step + chunk;
      chunk = std::min<std::ptrdiff_t>(limits.checkInterval, end - stop);
      for (; step != stop; ++step) {
        Mask missLeft{};
        Mask missRight{};
        if constexpr (kOneChannel) {
          const int channel = step->quickChannel;
          const Bytes low = Load(step->biasedLow[channel]);
          const Mask width = (Mask)Load(step->biasedWidth[channel]);
          missLeft = Outside(Load(left + step->quickOffset), low, width);
          missRight = Outside(Load(right + step->quickOffset), low, width);
        } else {
          for (int channel = 0; channel < 3; ++channel) {
            const Bytes low = Load(step->biasedLow[channel]);
            const Mask width = (Mask)Load(step->biasedWidth[channel]);
            const std::ptrdiff_t at = step->offset + channel * channelStride;
            missLeft |= Outside(Load(left + at), low, width);
            missRight |= Outside(Load(right + at), low, width);
          }
        }
        missesLeft -= (Bytes)missLeft;  // a set lane is 0xFF, so subtracting it adds one
        missesRight -= (Bytes)missRight;
      }
      failedLeft |= missesLeft > limits.allowanceLanes;
      failedRight |= missesRight > limits.allowanceLanes;
      if (AllLanesSet(failedLeft & failedRight)) return;
    }
  }

  // Decides two neighbouring groups of candidates: lanes set in the failed masks are out from
  // the start; on return every lane that exceeds the allowance is set. Most groups fail in the
  // quick one-channel pass, which costs a third of the full comparison; the others are then
  // counted in full.
  static QM_ALWAYS_INLINE void DecidePair(const std::uint8_t* left, const std::uint8_t* right,
                                          const std::vector<Step>& steps,
                                          std::ptrdiff_t channelStride, const Limits& limits,
                                          Mask& failedLeft, Mask& failedRight) {
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(steps.size());
    const std::ptrdiff_t quickCount = std::min<std::ptrdiff_t>(count, limits.quickSteps);
    CountPair<true>(left, right, steps.data(), quickCount, channelStride, limits, failedLeft,
                    failedRight);
    if (AllLanesSet(failedLeft & failedRight)) return;
    CountPair<false>(left, right, steps.data(), count, channelStride, limits, failedLeft,
                     failedRight);
  }

  // Marks the lanes of the group starting at x0 that lie past the last candidate lastX.
  static QM_ALWAYS_INLINE Mask PastTheEnd(int x0, int lastX) {
    Mask mask{};
    for (int lane = std::max(0, lastX - x0 + 1); lane < kLanes; ++lane) mask[lane] = -1;
    return mask;
  }

  // Needs a non-empty template that fits the haystack, a tolerance of 0 to 255 and an
  // allowance of 0 to kMaxVectorAllowance.
  static QM_ALWAYS_INLINE bool Scan(ConstPixelView haystack, ConstPixelView templ, int tolerance,
                                    int allowance, Point& out) {
    Planes planes(haystack);
    const std::vector<Step> steps = MakeSteps(templ, tolerance, planes);
    Limits limits;
    limits.allowance = allowance;
    // Without an allowance most groups fail at their first pixels: check after every one.
    limits.checkInterval = std::min(allowance + 1, kCheckInterval);
    // Groups that the quick pass has not failed by then are rarely failed by it later.
    limits.quickSteps = allowance + 1 + 2 * kCheckInterval;
    limits.allowanceLanes = Bytes{} + static_cast<std::uint8_t>(allowance);
    const int w = templ.width;
    const int h = templ.height;
    const int lastX = haystack.width - w;
    for (int y0 = 0; y0 <= haystack.height - h; ++y0) {
      planes.SplitRows(y0 + h);
      const std::uint8_t* row = planes.Row(y0);
      for (int x0 = 0; x0 <= lastX; x0 += 2 * kLanes) {
        Mask failedLeft{};
        Mask failedRight{};
        if (x0 + 2 * kLanes - 1 > lastX) {
          failedLeft = PastTheEnd(x0, lastX);
          failedRight = PastTheEnd(x0 + kLanes, lastX);
        }
        DecidePair(row + x0, row + x0 + kLanes, steps, planes.ChannelStride(), limits, failedLeft,
                   failedRight);
        if (AllLanesSet(failedLeft & failedRight)) continue;
        for (int lane = 0; lane < 2 * kLanes; ++lane) {
          const bool failed = (lane < kLanes ? failedLeft[lane] : failedRight[lane - kLanes]) != 0;
          if (!failed) {
            out = {x0 + lane + w / 2, y0 + h / 2};
            return true;
          }
        }
      }
    }
    return false;
  }
};

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Mask16 = std::int8_t __attribute__((vector_size(16)));

bool ScanBaseline(ConstPixelView haystack, ConstPixelView templ, int tolerance, int allowance,
                  Point& out) {
  return LaneScan<Bytes16, Mask16>::Scan(haystack, templ, tolerance, allowance, out);
}

#ifdef QM_SCAN_AVX2
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));
using Mask32 = std::int8_t __attribute__((vector_size(32)));

// Everything of LaneScan is inlined here and so compiled for AVX2.
__attribute__((target("avx2"))) bool ScanAvx2(ConstPixelView haystack, ConstPixelView templ,
                                              int tolerance, int allowance, Point& out) {
  return LaneScan<Bytes32, Mask32>::Scan(haystack, templ, tolerance, allowance, out);
}
#endif

// The vector scans' contract is ScanTemplateFast's; inputs the 8-bit lanes cannot handle (no
// pixel can match, or counts that could wrap) go to the plain scan, which is exact and cheap
// enough for them.
template <TemplateScan kVectorScan>
bool WithFallback(ConstPixelView haystack, ConstPixelView templ, int tolerance, int allowance,
                  Point& out) {
  if (haystack.Empty() || templ.Empty()) return false;
  if (haystack.width < templ.width || haystack.height < templ.height) return false;
  allowance = std::max(allowance, 0);  // a negative allowance fails at the first mismatch, as 0
  if (tolerance < 0 || allowance > kMaxVectorAllowance) {
    return ScanTemplateReference(haystack, templ, tolerance, allowance, out);
  }
  return kVectorScan(haystack, templ, std::min(tolerance, 255), allowance, out);
}

}  // namespace

std::vector<NamedScan> VectorScans() {
  std::vector<NamedScan> scans;
#ifdef QM_SCAN_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) scans.push_back({"avx2", WithFallback<ScanAvx2>});
#endif
  scans.push_back({"baseline", WithFallback<ScanBaseline>});
  return scans;
}

#else  // no vector extensions: the plain scan is the only one

std::vector<NamedScan> VectorScans() {
  return {{"plain", ScanTemplateReference}};
}

#endif

bool ScanTemplateFast(ConstPixelView haystack, ConstPixelView templ, int tolerance, int allowance,
                      Point& out) {
  static const TemplateScan scan = VectorScans().front().scan;
  return scan(haystack, templ, tolerance, allowance, out);
}

}  // namespace qm::detail
