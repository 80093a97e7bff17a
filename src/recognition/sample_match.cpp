/*
 * Compares two 25 x 25 tile samples held as blue, green and red planes, counting the pixels that
 * differ by more than a tolerance in any channel and stopping as soon as that count passes an
 * allowance. SplitSamplePlanes fills the planes from a bitmap, storing rows middle-out, and
 * SamplesMatch compares two filled samples. Each of the two operations takes the first entry of a
 * kernel list built from the processor's features, choosing once on first use and keeping that
 * choice in a function-local static. The SSE2, AVX2 and AVX-512 kernels compute the same total as
 * the plain loop and SamplesMatchReference, only more bytes at a time.
 */
#include "recognition/sample_match.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace qm {

namespace {

// The picture row stored at position i: the middle row first, then alternately one further
// above and one further below.
constexpr std::array<int, kSampleSide> MiddleOutRows() {
  // With middle 12 this gives 12, 11, 13, 10, 14, … ending with 0 at i = 23 and 24 at i = 24, so
  // each of the 25 rows appears exactly once.
  std::array<int, kSampleSide> rows{};
  constexpr int middle = kSampleSide / 2;
  for (int i = 0; i < kSampleSide; ++i) {
    const int step = (i + 1) / 2;
    rows[static_cast<std::size_t>(i)] = i % 2 == 1 ? middle - step : middle + step;
  }
  return rows;
}
constexpr std::array<int, kSampleSide> kStoredRows = MiddleOutRows();

// Each source row holds 3-byte pixels in blue, green, red order; stored row i goes to bytes 25 i
// to 25 i + 24 of each plane, and bytes 625 to 639 are left as they were.
void SplitPlain(ConstPixelView view, SamplePlanes& out) {
  for (int i = 0; i < kSampleSide; ++i) {
    const std::uint8_t* __restrict row = view.Row(kStoredRows[static_cast<std::size_t>(i)]);
    std::uint8_t* __restrict blue = out.planes[0].data() + i * kSampleSide;
    std::uint8_t* __restrict green = out.planes[1].data() + i * kSampleSide;
    std::uint8_t* __restrict red = out.planes[2].data() + i * kSampleSide;
    for (int x = 0; x < kSampleSide; ++x) {
      blue[x] = row[3 * x];
      green[x] = row[3 * x + 1];
      red[x] = row[3 * x + 2];
    }
  }
}

// A channel differs when the two bytes are further apart than this.
std::uint8_t Limit(int tolerance) {
  // Clamping keeps the byte compare meaningful: a negative tolerance makes every nonzero
  // difference count, and 255 or more makes no difference count.
  return static_cast<std::uint8_t>(std::clamp(tolerance, 0, 255));
}

// Every kernel works through the planes in blocks of 64 pixels and stops once the count passes
// the allowance. The count is a total, so the order the pixels are looked at in does not change
// the answer, and the zero padding after the last pixel never adds to it.
constexpr int kBlock = 64;
// With 625 pixels padded to 640 bytes this is 10 blocks.
constexpr int kBlocks = kSamplePlaneBytes / kBlock;

bool SamplesMatchPlain(const SamplePlanes& a, const SamplePlanes& b, int tolerance, int allowance) {
  const std::uint8_t limit = Limit(tolerance);
  int mismatches = 0;
  for (int start = 0; start < kSamplePlaneBytes; start += kBlock) {
    // Flags are ORed over the channels so a pixel that differs in several channels still counts
    // once.
    std::array<std::uint8_t, kBlock> off{};
    for (int c = 0; c < 3; ++c) {
      const std::uint8_t* pa = a.planes[c].data() + start;
      const std::uint8_t* pb = b.planes[c].data() + start;
      for (int i = 0; i < kBlock; ++i) {
        // The larger minus the smaller avoids unsigned wrap-around.
        const std::uint8_t d = pa[i] > pb[i] ? pa[i] - pb[i] : pb[i] - pa[i];
        off[i] |= d > limit ? 1 : 0;
      }
    }
    for (int i = 0; i < kBlock; ++i) mismatches += off[i];
    if (mismatches > allowance) return false;
  }
  return true;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QM_SAMPLE_MATCH_X86 1
// Windows only promises 16-byte stack alignment, which spills of 64-byte vectors can break
// unless the build assembles aligned vector moves as unaligned ones (see CMakeLists.txt).
#if !defined(_WIN32) || defined(QM_UNALIGNED_VECTOR_MOVES)
#define QM_SAMPLE_MATCH_AVX512 1
#endif

// The largest byte difference over the three channels, 16 pixels at a time.
__attribute__((target("sse2"))) inline __m128i LargestDifference16(const SamplePlanes& a,
                                                                   const SamplePlanes& b, int at) {
  __m128i largest = _mm_setzero_si128();
  for (int c = 0; c < 3; ++c) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.planes[c].data() + at));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.planes[c].data() + at));
    // Of the two saturating subtractions one is zero, so their OR is the absolute difference.
    const __m128i d = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
    largest = _mm_max_epu8(largest, d);
  }
  return largest;
}

__attribute__((target("sse2"))) bool SamplesMatchSse2(const SamplePlanes& a, const SamplePlanes& b,
                                                      int tolerance, int allowance) {
  // The cast only sets the byte pattern; the comparisons below are unsigned, so limits above 127
  // work.
  const __m128i limit = _mm_set1_epi8(static_cast<char>(Limit(tolerance)));
  const __m128i zero = _mm_setzero_si128();
  int mismatches = 0;
  for (int block = 0; block < kBlocks; ++block) {
    // Bit i set where pixel i is within the tolerance in every channel.
    std::uint64_t within = 0;
    for (int part = 0; part < 4; ++part) {
      // Saturating subtraction leaves zero exactly where the largest difference is at most the
      // limit.
      const __m128i over =
          _mm_subs_epu8(LargestDifference16(a, b, block * kBlock + 16 * part), limit);
      // The compare gives 0xFF for pixels within the limit and movemask packs their top bits into
      // 16 bits.
      const auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(over, zero)));
      within |= static_cast<std::uint64_t>(bits) << (16 * part);
    }
    // Padding bytes are zero in both samples, so they always land in within and add nothing here.
    mismatches += kBlock - std::popcount(within);
    if (mismatches > allowance) return false;
  }
  return true;
}

__attribute__((target("avx2,popcnt"))) inline __m256i LargestDifference32(const SamplePlanes& a,
                                                                          const SamplePlanes& b,
                                                                          int at) {
  __m256i largest = _mm256_setzero_si256();
  for (int c = 0; c < 3; ++c) {
    const __m256i va =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.planes[c].data() + at));
    const __m256i vb =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.planes[c].data() + at));
    const __m256i d = _mm256_or_si256(_mm256_subs_epu8(va, vb), _mm256_subs_epu8(vb, va));
    largest = _mm256_max_epu8(largest, d);
  }
  return largest;
}

__attribute__((target("avx2,popcnt"))) bool SamplesMatchAvx2(const SamplePlanes& a,
                                                             const SamplePlanes& b, int tolerance,
                                                             int allowance) {
  // As in the SSE2 kernel, but with 32 pixels per register and two parts per 64-pixel block.
  const __m256i limit = _mm256_set1_epi8(static_cast<char>(Limit(tolerance)));
  const __m256i zero = _mm256_setzero_si256();
  int mismatches = 0;
  for (int block = 0; block < kBlocks; ++block) {
    std::uint64_t within = 0;
    for (int part = 0; part < 2; ++part) {
      const __m256i over =
          _mm256_subs_epu8(LargestDifference32(a, b, block * kBlock + 32 * part), limit);
      const auto bits =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(over, zero)));
      within |= static_cast<std::uint64_t>(bits) << (32 * part);
    }
    mismatches += kBlock - std::popcount(within);
    if (mismatches > allowance) return false;
  }
  return true;
}

#ifdef QM_SAMPLE_MATCH_AVX512
// The AVX-512 unsigned compare yields the over-limit mask directly, so no subtract-and-equal step
// is needed.
__attribute__((target("avx512bw,popcnt"))) bool SamplesMatchAvx512(const SamplePlanes& a,
                                                                   const SamplePlanes& b,
                                                                   int tolerance, int allowance) {
  const __m512i limit = _mm512_set1_epi8(static_cast<char>(Limit(tolerance)));
  int mismatches = 0;
  for (int at = 0; at < kSamplePlaneBytes; at += kBlock) {
    __m512i largest = _mm512_setzero_si512();
    for (int c = 0; c < 3; ++c) {
      const __m512i va = _mm512_loadu_si512(a.planes[c].data() + at);
      const __m512i vb = _mm512_loadu_si512(b.planes[c].data() + at);
      largest = _mm512_max_epu8(
          largest, _mm512_or_si512(_mm512_subs_epu8(va, vb), _mm512_subs_epu8(vb, va)));
    }
    mismatches += std::popcount(static_cast<std::uint64_t>(_mm512_cmpgt_epu8_mask(largest, limit)));
    if (mismatches > allowance) return false;
  }
  return true;
}

// Where each plane's bytes lie in a row: byte x of channel c is byte 3 x + c of the row.
struct SplitIndices {
  // Sized 64 per channel to fill one 512-bit index register; only the first 25 entries are used,
  // the rest are zero and their lanes are masked off at the store.
  std::uint8_t channel[3][64];
};
constexpr SplitIndices MakeSplitIndices() {
  SplitIndices indices{};
  for (int c = 0; c < 3; ++c) {
    for (int x = 0; x < kSampleSide; ++x)
      indices.channel[c][x] = static_cast<std::uint8_t>(3 * x + c);
  }
  return indices;
}
// The 64-byte alignment is what allows the aligned _mm512_load_si512 below.
alignas(64) constexpr SplitIndices kSplitIndices = MakeSplitIndices();

// A row's 75 bytes in two registers (the second load is masked, so nothing past the row is
// read), each plane's 25 bytes picked out of both with one byte permute and stored masked.
__attribute__((target("avx512bw,avx512vbmi"))) void SplitVbmi(ConstPixelView view,
                                                              SamplePlanes& out) {
  constexpr int kRowBytes = 3 * kSampleSide;
  // A row is 75 bytes, so the second load takes the 11 bytes after the first 64.
  constexpr __mmask64 kRowTail = (std::uint64_t{1} << (kRowBytes - 64)) - 1;
  // The low 25 bits select one plane row, so the store writes no padding.
  constexpr __mmask64 kPlaneRow = (std::uint64_t{1} << kSampleSide) - 1;
  __m512i indices[3];
  for (int c = 0; c < 3; ++c) indices[c] = _mm512_load_si512(kSplitIndices.channel[c]);
  for (int i = 0; i < kSampleSide; ++i) {
    const std::uint8_t* row = view.Row(kStoredRows[static_cast<std::size_t>(i)]);
    const __m512i head = _mm512_loadu_si512(row);
    const __m512i tail = _mm512_maskz_loadu_epi8(kRowTail, row + 64);
    for (int c = 0; c < 3; ++c) {
      _mm512_mask_storeu_epi8(out.planes[c].data() + i * kSampleSide, kPlaneRow,
                              _mm512_permutex2var_epi8(head, indices[c], tail));
    }
  }
}
#endif

#endif

detail::SamplesMatchKernel BestMatchKernel() {
  // The list always ends with the plain kernel, so front() exists; the static is initialised once,
  // on the first call.
  static const detail::SamplesMatchKernel best = detail::SamplesMatchKernels().front().kernel;
  return best;
}

detail::SplitSampleKernel BestSplitKernel() {
  static const detail::SplitSampleKernel best = detail::SplitSampleKernels().front().kernel;
  return best;
}

}  // namespace

namespace detail {

// A slow pixel-by-pixel count with no early exit, the answer the faster kernels are meant to
// match.
bool SamplesMatchReference(const SamplePlanes& a, const SamplePlanes& b, int tolerance,
                           int allowance) {
  const int limit = Limit(tolerance);
  int mismatches = 0;
  for (int i = 0; i < kSamplePixels; ++i) {
    bool differs = false;
    for (int c = 0; c < 3; ++c) {
      differs = differs || std::abs(a.planes[c][i] - b.planes[c][i]) > limit;
    }
    mismatches += differs ? 1 : 0;
  }
  return mismatches <= allowance;
}

std::vector<NamedSamplesMatchKernel> SamplesMatchKernels() {
  std::vector<NamedSamplesMatchKernel> kernels;
#ifdef QM_SAMPLE_MATCH_X86
  // GCC requires this before __builtin_cpu_supports when the call may run ahead of static
  // constructors.
  __builtin_cpu_init();
#ifdef QM_SAMPLE_MATCH_AVX512
  // Kernels are pushed from widest to narrowest, so front() is the widest the processor supports.
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("popcnt")) {
    kernels.push_back({"avx512bw", SamplesMatchAvx512});
  }
#endif
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) {
    kernels.push_back({"avx2", SamplesMatchAvx2});
  }
  if (__builtin_cpu_supports("sse2")) kernels.push_back({"sse2", SamplesMatchSse2});
#endif
  // The plain kernel is always appended last, so it is the fallback on any processor.
  kernels.push_back({"plain", SamplesMatchPlain});
  return kernels;
}

std::vector<NamedSplitSampleKernel> SplitSampleKernels() {
  std::vector<NamedSplitSampleKernel> kernels;
#ifdef QM_SAMPLE_MATCH_AVX512
  __builtin_cpu_init();
  // VBMI is needed for the byte-granular two-register permute used by SplitVbmi.
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi")) {
    kernels.push_back({"avx512vbmi", SplitVbmi});
  }
#endif
  kernels.push_back({"plain", SplitPlain});
  return kernels;
}

}  // namespace detail

bool SplitSamplePlanes(const Bitmap& picture, SamplePlanes& out) {
  // Any other size returns false with out unchanged, and the caller then falls back to the
  // template search.
  if (picture.Width() != kSampleSide || picture.Height() != kSampleSide) return false;
  BestSplitKernel()(picture.View(), out);
  return true;
}

bool SamplesMatch(const SamplePlanes& a, const SamplePlanes& b, int tolerance, int allowance) {
  // The tolerance is passed unclamped; every kernel clamps it through Limit.
  return BestMatchKernel()(a, b, tolerance, allowance);
}

}  // namespace qm
