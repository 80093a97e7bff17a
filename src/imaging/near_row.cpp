// Near-colour rows: one plain kernel, compiled for the baseline processor and, where the
// compiler can target it, for AVX2 (whose byte shuffles gather the pixels' answers sixteen at a
// time), and, where the processor has them, vectors that split 64 pixels (AVX-512) or 32 pixels
// (AVX2) into their channels and test every colour on them; chosen once at start.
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
// Windows only promises 16-byte stack alignment, which spills of 64-byte vectors can break
// unless the build assembles aligned vector moves as unaligned ones (see CMakeLists.txt).
#if !defined(_WIN32) || defined(QM_UNALIGNED_VECTOR_MOVES)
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

#ifdef QM_NEAR_ROW_AVX2
#define QM_NEAR_AVX2 __attribute__((target("avx2")))

// Byte shuffle indexes that gather one channel of 16 pixels (48 bytes, three 16-byte pieces)
// within a 16-byte lane: pick[channel][piece] puts byte 3p + channel of the pixels into place p
// where it lies in that piece and zero elsewhere, so OR-ing the three shuffled pieces gives the
// channel. Both lanes hold the same indexes.
struct ChannelShuffles {
  std::uint8_t pick[3][3][32];
};

constexpr ChannelShuffles MakeChannelShuffles() {
  ChannelShuffles s{};
  for (int c = 0; c < 3; ++c) {
    for (int piece = 0; piece < 3; ++piece) {
      for (int p = 0; p < 16; ++p) {
        const int i = 3 * p + c - 16 * piece;
        const std::uint8_t index = static_cast<std::uint8_t>(i >= 0 && i < 16 ? i : 0x80);
        s.pick[c][piece][p] = index;
        s.pick[c][piece][16 + p] = index;
      }
    }
  }
  return s;
}

alignas(32) constexpr ChannelShuffles kChannelShuffles = MakeChannelShuffles();

// Each colour's bands as whole vectors: for every channel, 32 copies of low then of span. Kept
// in memory and read by each colour's tests rather than held in registers, so that four colours'
// worth never has to be spilled (Windows' stack is only 16-byte aligned, which 32-byte spills
// can break).
struct BandVectors {
  std::uint8_t bytes[NearRows::kMaxNearColours][3][2][32];
};

// The flags of 32 pixels whose 96 bytes start at p, one 0/1 byte per pixel and colour: the
// first 16 pixels go through the low lane, the next 16 through the high lane, so the channel
// vectors come out in pixel order.
QM_NEAR_AVX2 QM_NEAR_INLINE void NearThirtyTwo(const std::uint8_t* p, const BandVectors& bands,
                                               int count, std::uint8_t* const* out,
                                               std::size_t at) {
  __m256i piece[3];
  for (int j = 0; j < 3; ++j) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48 + 16 * j));
    piece[j] = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
  __m256i channel[3];
  for (int c = 0; c < 3; ++c) {
    __m256i gathered = _mm256_setzero_si256();
    for (int j = 0; j < 3; ++j) {
      const __m256i pick =
          _mm256_load_si256(reinterpret_cast<const __m256i*>(kChannelShuffles.pick[c][j]));
      gathered = _mm256_or_si256(gathered, _mm256_shuffle_epi8(piece[j], pick));
    }
    channel[c] = gathered;
  }
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi8(1);
  for (int k = 0; k < count; ++k) {
    // A channel is out of its band when its distance above low, modulo 256, exceeds span:
    // then the saturating difference from span is not zero.
    __m256i far = zero;
    for (int c = 0; c < 3; ++c) {
      const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bands.bytes[k][c][0]));
      const __m256i span =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bands.bytes[k][c][1]));
      far = _mm256_or_si256(far, _mm256_subs_epu8(_mm256_sub_epi8(channel[c], low), span));
    }
    const __m256i near = _mm256_and_si256(_mm256_cmpeq_epi8(far, zero), one);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[k] + at), near);
  }
}

// 32 pixels at a time, every colour tested on the channels split once. The last, partial block
// is copied into a local block and its flags copied out, so nothing past the row is read or
// written.
QM_NEAR_AVX2 void NearRowsAvx2(const std::uint8_t* row, const detail::NearBand* bands, int count,
                               std::uint8_t* const* flags, int width) {
  BandVectors vectors;
  for (int k = 0; k < count; ++k) {
    for (int c = 0; c < 3; ++c) {
      std::memset(vectors.bytes[k][c][0], bands[k].low[c], 32);
      std::memset(vectors.bytes[k][c][1], bands[k].span[c], 32);
    }
  }
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    NearThirtyTwo(row + 3 * static_cast<std::size_t>(x), vectors, count, flags,
                  static_cast<std::size_t>(x));
  }
  if (x == width) return;
  const std::size_t n = static_cast<std::size_t>(width - x);
  std::uint8_t pixels[96] = {};
  std::memcpy(pixels, row + 3 * static_cast<std::size_t>(x), 3 * n);
  std::uint8_t tail[NearRows::kMaxNearColours][32];
  std::uint8_t* tailOut[NearRows::kMaxNearColours];
  for (int k = 0; k < count; ++k) tailOut[k] = tail[k];
  NearThirtyTwo(pixels, vectors, count, tailOut, 0);
  for (int k = 0; k < count; ++k) std::memcpy(flags[k] + x, tail[k], n);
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
#ifdef QM_NEAR_ROW_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", NearRowsAvx2});
#endif
  kernels.push_back({"plain", NearRowsPlain});
  return kernels;
}

}  // namespace detail

NearRow::NearRow(COLORREF colour, int tolerance, int width) : width_(std::max(width, 0)) {
  none_ = tolerance < 0;
  band_ = detail::BandOf(colour, std::max(tolerance, 0));
  if (WideRowsKernel() != nullptr) return;  // the band is all the wide kernels read
  // The byte loop reads the band repeated over the row.
  const std::size_t bytes = 3 * static_cast<std::size_t>(width_);
  low_.resize(bytes);
  span_.resize(bytes);
  byteNear_.resize(bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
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
