// Near-colour rows: one plain kernel, compiled for the baseline processor and, where the
// compiler can target it, for AVX2 (whose byte shuffles gather the pixels' answers sixteen at a
// time), and, where the processor has them, 64-byte vectors that split 64 pixels into their
// channels and test every colour on them; chosen once at start.
#include "imaging/near_row.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace qm {

namespace {

#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#define QM_NEAR_ROW_AVX2 1
// Windows only promises 16-byte stack alignment, which spills of 64-byte vectors can break.
#ifndef _WIN32
#define QM_NEAR_ROW_AVX512 1
#endif
#endif

#if defined(__GNUC__) || defined(__clang__)
#define QM_NEAR_INLINE inline __attribute__((always_inline))
#else
#define QM_NEAR_INLINE inline
#endif

// Locals only: a byte store could alias anything else, which would keep the compiler from
// working on many bytes at once.
QM_NEAR_INLINE void NearRowBody(const std::uint8_t* row, const std::uint8_t* low,
                                const std::uint8_t* span, std::uint8_t* byteNear,
                                std::uint8_t* flags, int width) {
  const std::size_t bytes = 3 * static_cast<std::size_t>(width);
  // A byte is within [low, low + span] when its distance above low, taken modulo 256, is at
  // most span.
  for (std::size_t i = 0; i < bytes; ++i) {
    byteNear[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(row[i] - low[i]) <= span[i]);
  }
  for (int x = 0; x < width; ++x) {
    const std::size_t i = 3 * static_cast<std::size_t>(x);
    flags[x] = byteNear[i] & byteNear[i + 1] & byteNear[i + 2];
  }
}

void NearRowBaseline(const std::uint8_t* row, const std::uint8_t* low, const std::uint8_t* span,
                     std::uint8_t* byteNear, std::uint8_t* flags, int width) {
  NearRowBody(row, low, span, byteNear, flags, width);
}

#ifdef QM_NEAR_ROW_AVX2
__attribute__((target("avx2"))) void NearRowAvx2(const std::uint8_t* row,
                                                 const std::uint8_t* low,
                                                 const std::uint8_t* span,
                                                 std::uint8_t* byteNear, std::uint8_t* flags,
                                                 int width) {
  NearRowBody(row, low, span, byteNear, flags, width);
}
#endif

// The rule itself, pixel by pixel and colour by colour.
void NearRowsPlain(const std::uint8_t* row, const detail::NearBand* bands, int count,
                   std::uint8_t* const* flags, int width) {
  for (int k = 0; k < count; ++k) {
    const detail::NearBand& band = bands[k];
    const std::uint8_t* p = row;
    for (int x = 0; x < width; ++x, p += 3) {
      bool near = true;
      for (int c = 0; c < 3; ++c) {
        near = near && static_cast<std::uint8_t>(p[c] - band.low[c]) <= band.span[c];
      }
      flags[k][x] = near ? 1 : 0;
    }
  }
}

#ifdef QM_NEAR_ROW_AVX512
// Byte indexes that split 192 bytes (64 pixels) held in three vectors a, b, c into one channel:
// the first permute picks byte 3p + channel from a and b where it lies there, the second keeps
// that or picks it from c.
struct SplitIndexes {
  std::uint8_t fromAB[3][64];
  std::uint8_t thenC[3][64];
};

constexpr SplitIndexes MakeSplitIndexes() {
  SplitIndexes s{};
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < 64; ++p) {
      const int i = 3 * p + c;
      s.fromAB[c][p] = static_cast<std::uint8_t>(i < 128 ? i : 0);
      s.thenC[c][p] = static_cast<std::uint8_t>(i < 128 ? p : 64 + (i - 128));
    }
  }
  return s;
}

alignas(64) constexpr SplitIndexes kSplitIndexes = MakeSplitIndexes();

#define QM_NEAR_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

// The lowest n bits (all 64 from n = 64 on, none for n <= 0).
QM_NEAR_INLINE std::uint64_t LowBits(std::ptrdiff_t n) {
  if (n >= 64) return ~std::uint64_t{0};
  return n <= 0 ? 0 : (std::uint64_t{1} << n) - 1;
}

// 64 pixels at a time: each channel gathered into its own vector by two byte permutes (shared
// by every colour), then per colour one subtract and one unsigned compare per channel, the
// compares chained through the mask so a pixel's bit survives only when all three channels are
// in range. The last, partial block is loaded and stored under masks (masked bytes are never
// touched, so nothing past the row is read or written).
QM_NEAR_AVX512 void NearRowsAvx512(const std::uint8_t* row, const detail::NearBand* bands,
                                   int count, std::uint8_t* const* flags, int width) {
  __m512i fromAB[3];
  __m512i thenC[3];
  for (int c = 0; c < 3; ++c) {
    fromAB[c] = _mm512_load_si512(kSplitIndexes.fromAB[c]);
    thenC[c] = _mm512_load_si512(kSplitIndexes.thenC[c]);
  }
  __m512i low[NearRows::kMaxNearColours][3];
  __m512i span[NearRows::kMaxNearColours][3];
  for (int k = 0; k < count; ++k) {
    for (int c = 0; c < 3; ++c) {
      low[k][c] = _mm512_set1_epi8(static_cast<char>(bands[k].low[c]));
      span[k][c] = _mm512_set1_epi8(static_cast<char>(bands[k].span[c]));
    }
  }
  const __m512i one = _mm512_set1_epi8(1);
  for (int x = 0; x < width; x += 64) {
    const std::ptrdiff_t n = std::min(64, width - x);
    const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
    __m512i a;
    __m512i b;
    __m512i c;
    if (n == 64) {
      a = _mm512_loadu_si512(p);
      b = _mm512_loadu_si512(p + 64);
      c = _mm512_loadu_si512(p + 128);
    } else {
      a = _mm512_maskz_loadu_epi8(LowBits(3 * n), p);
      b = _mm512_maskz_loadu_epi8(LowBits(3 * n - 64), p + 64);
      c = _mm512_maskz_loadu_epi8(LowBits(3 * n - 128), p + 128);
    }
    __m512i channel[3];
    for (int ch = 0; ch < 3; ++ch) {
      channel[ch] = _mm512_permutex2var_epi8(_mm512_permutex2var_epi8(a, fromAB[ch], b),
                                             thenC[ch], c);
    }
    for (int k = 0; k < count; ++k) {
      __mmask64 near = _mm512_cmple_epu8_mask(_mm512_sub_epi8(channel[0], low[k][0]), span[k][0]);
      near = _mm512_mask_cmple_epu8_mask(near, _mm512_sub_epi8(channel[1], low[k][1]),
                                         span[k][1]);
      near = _mm512_mask_cmple_epu8_mask(near, _mm512_sub_epi8(channel[2], low[k][2]),
                                         span[k][2]);
      const __m512i out = _mm512_maskz_mov_epi8(near, one);
      if (n == 64) {
        _mm512_storeu_si512(flags[k] + x, out);
      } else {
        _mm512_mask_storeu_epi8(flags[k] + x, LowBits(n), out);
      }
    }
  }
}
#endif

detail::NearRowKernel BestKernel() {
  static const detail::NearRowKernel best = detail::NearRowKernels().front().kernel;
  return best;
}

// The multi-colour kernel to use, or null where only the plain one exists (then each colour
// goes through its own NearRow, whose kernels the compiler widens).
detail::NearRowsKernel WideRowsKernel() {
  static const detail::NearRowsKernel wide = [] {
    const std::vector<detail::NamedNearRowsKernel> kernels = detail::NearRowsKernels();
    return kernels.size() > 1 ? kernels.front().kernel : nullptr;
  }();
  return wide;
}

}  // namespace

namespace detail {

std::vector<NamedNearRowKernel> NearRowKernels() {
  std::vector<NamedNearRowKernel> kernels;
#ifdef QM_NEAR_ROW_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", NearRowAvx2});
#endif
  kernels.push_back({"baseline", NearRowBaseline});
  return kernels;
}

NearBand BandOf(COLORREF colour, int tolerance) {
  const int channels[3] = {BlueOf(colour), GreenOf(colour), RedOf(colour)};
  NearBand band;
  for (int c = 0; c < 3; ++c) {
    const int low = std::clamp(channels[c] - tolerance, 0, 255);
    const int high = std::clamp(channels[c] + tolerance, 0, 255);
    band.low[c] = static_cast<std::uint8_t>(low);
    band.span[c] = static_cast<std::uint8_t>(std::max(high - low, 0));
  }
  return band;
}

std::vector<NamedNearRowsKernel> NearRowsKernels() {
  std::vector<NamedNearRowsKernel> kernels;
#ifdef QM_NEAR_ROW_AVX512
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi")) {
    kernels.push_back({"avx512vbmi", NearRowsAvx512});
  }
#endif
  kernels.push_back({"plain", NearRowsPlain});
  return kernels;
}

}  // namespace detail

NearRow::NearRow(COLORREF colour, int tolerance, int width)
    : width_(std::max(width, 0)),
      low_(3 * static_cast<std::size_t>(width_)),
      span_(3 * static_cast<std::size_t>(width_)),
      byteNear_(3 * static_cast<std::size_t>(width_)) {
  none_ = tolerance < 0;
  band_ = detail::BandOf(colour, std::max(tolerance, 0));
  for (std::size_t i = 0; i < low_.size(); ++i) {
    low_[i] = band_.low[i % 3];
    span_[i] = band_.span[i % 3];
  }
}

void NearRow::Read(const std::uint8_t* row, std::uint8_t* flags) {
  if (none_) {
    std::fill(flags, flags + width_, std::uint8_t{0});
    return;
  }
  if (const detail::NearRowsKernel wide = WideRowsKernel()) {
    wide(row, &band_, 1, &flags, width_);
    return;
  }
  BestKernel()(row, low_.data(), span_.data(), byteNear_.data(), flags, width_);
}

NearRows::NearRows(std::span<const NearColour> colours, int width) : width_(std::max(width, 0)) {
  if (WideRowsKernel() == nullptr) {
    for (const NearColour& c : colours) single_.emplace_back(c.colour, c.tolerance, width_);
    return;
  }
  for (std::size_t k = 0; k < colours.size(); ++k) {
    if (colours[k].tolerance < 0) {
      none_.push_back(k);
    } else {
      bands_.push_back(detail::BandOf(colours[k].colour, colours[k].tolerance));
      taking_.push_back(k);
    }
  }
}

void NearRows::Read(const std::uint8_t* row, std::uint8_t* const* flags) {
  const detail::NearRowsKernel wide = WideRowsKernel();
  if (wide == nullptr) {
    for (std::size_t k = 0; k < single_.size(); ++k) single_[k].Read(row, flags[k]);
    return;
  }
  for (const std::size_t k : none_) std::fill(flags[k], flags[k] + width_, std::uint8_t{0});
  // The kernel takes a few colours at a time; the row is read once for each group.
  for (std::size_t first = 0; first < taking_.size(); first += kMaxNearColours) {
    const std::size_t count = std::min<std::size_t>(kMaxNearColours, taking_.size() - first);
    std::uint8_t* out[kMaxNearColours];
    for (std::size_t i = 0; i < count; ++i) out[i] = flags[taking_[first + i]];
    wide(row, bands_.data() + first, static_cast<int>(count), out, width_);
  }
}

int FirstSet(const std::uint8_t* flags, int from, int to) {
  static_assert(std::endian::native == std::endian::little, "flags are read eight at a time");
  int x = from;
  for (; x + 8 <= to; x += 8) {
    std::uint64_t word;
    std::memcpy(&word, flags + x, 8);
    if (word != 0) return x + std::countr_zero(word) / 8;
  }
  for (; x < to; ++x) {
    if (flags[x] != 0) return x;
  }
  return to;
}

int LastSet(const std::uint8_t* flags, int from, int to) {
  int x = to;  // flags before x are left to look at
  for (; x - 8 >= from; x -= 8) {
    std::uint64_t word;
    std::memcpy(&word, flags + x - 8, 8);
    if (word != 0) return x - 1 - std::countl_zero(word) / 8;
  }
  for (--x; x >= from; --x) {
    if (flags[x] != 0) return x;
  }
  return from - 1;
}

}  // namespace qm
