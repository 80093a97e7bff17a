// Picture fingerprints: a CRC-32 of the pixel bytes, row by row from the top, padding skipped.
//
// The fingerprint's own step is the CRC-32 update followed by inverting the register, a rule
// that recorded fingerprints depend on. The inversion is undone once for the whole picture
// (see kInversionFixedPoint), so the bytes can go through any plain CRC-32 routine: eight
// bytes a time with tables, or, where the processor multiplies without carries (PCLMULQDQ),
// sixteen bytes a time folded into four running remainders (sixteen, four to a 64-byte
// register, with VPCLMULQDQ).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/colour.h"
#include "imaging/colour_detail.h"
#include "imaging/fingerprint_detail.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QM_FINGERPRINT_PCLMUL 1
// GCC 12 takes the undefined starting value some AVX-512 intrinsics use inside its own header
// for an uninitialised variable.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
// Windows only promises 16-byte stack alignment, which spills of 64-byte vectors can break
// unless the build assembles aligned vector moves as unaligned ones (see CMakeLists.txt).
#if !defined(_WIN32) || defined(QM_UNALIGNED_VECTOR_MOVES)
#define QM_FINGERPRINT_VPCLMUL 1
#endif
#endif

namespace qm {

namespace {

// The CRC-32 polynomial, in the reflected bit order the register uses (x^0 in the top bit) and
// in the usual order (x^k in bit k, x^32 left out).
constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320u;
constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

constexpr std::uint32_t Reverse32(std::uint32_t v) {
  std::uint32_t r = 0;
  for (int i = 0; i < 32; ++i) r |= ((v >> i) & 1u) << (31 - i);
  return r;
}
static_assert(Reverse32(kPolynomial) == kReflectedPolynomial);

// The tables of the reflected CRC-32: table 0 advances the register by one byte, table k by
// one byte followed by k zero bytes, so eight bytes take one lookup each.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kReflectedPolynomial ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t i = 0; i < 256; ++i) {
      const std::uint32_t previous = tables[k - 1][i];
      tables[k][i] = (previous >> 8) ^ tables[0][previous & 0xFF];
    }
  }
  return tables;
}
constexpr CrcTables kCrcTables = MakeCrcTables();

constexpr std::uint32_t CrcStep(std::uint32_t r, std::uint8_t byte) {
  return kCrcTables[0][(r ^ byte) & 0xFF] ^ (r >> 8);
}

// The fingerprint's step: the CRC-32 update, inverted at every byte.
constexpr std::uint32_t FingerprintStep(std::uint32_t f, std::uint8_t byte) {
  return ~CrcStep(f, byte);
}

// The CRC step is linear: CrcStep(r, b) = A r + B b over GF(2), with A the step of a zero byte.
// A register c with A c + c = ~0 turns the fingerprint into a plain CRC: if f = g + c, then
// FingerprintStep(f, b) = A g + A c + B b + ~0 = CrcStep(g, b) + c. So the fingerprint of a
// run of bytes is c + CRC(~0 + c, bytes), whatever its length. A + I is invertible because
// the polynomial has an odd number of terms (x + 1 does not divide it); c is found here by
// Gauss-Jordan elimination over the 32 bits and checked below.
constexpr std::uint32_t InversionFixedPoint() {
  // Row i: bits 0-31 are the coefficients of c's bits in bit i of (A + I) c, bit 32 is bit i
  // of ~0.
  std::array<std::uint64_t, 32> rows{};
  for (int j = 0; j < 32; ++j) {
    const std::uint32_t column = (1u << j) ^ CrcStep(1u << j, 0);
    for (int i = 0; i < 32; ++i) {
      if ((column >> i) & 1u) rows[static_cast<std::size_t>(i)] |= std::uint64_t{1} << j;
    }
  }
  for (std::uint64_t& row : rows) row |= std::uint64_t{1} << 32;
  for (std::size_t col = 0; col < 32; ++col) {
    std::size_t pivot = col;
    while (pivot < 32 && ((rows[pivot] >> col) & 1u) == 0) ++pivot;
    if (pivot == 32) return 0;  // singular: the check below fails
    std::swap(rows[col], rows[pivot]);
    for (std::size_t i = 0; i < 32; ++i) {
      if (i != col && ((rows[i] >> col) & 1u)) rows[i] ^= rows[col];
    }
  }
  std::uint32_t c = 0;
  for (std::size_t i = 0; i < 32; ++i) c |= static_cast<std::uint32_t>((rows[i] >> 32) & 1u) << i;
  return c;
}
constexpr std::uint32_t kInversionFixedPoint = InversionFixedPoint();
static_assert(FingerprintStep(kInversionFixedPoint, 0) == kInversionFixedPoint);
static_assert(FingerprintStep(kInversionFixedPoint ^ 0x12345678u, 0x9A) ==
              (CrcStep(0x12345678u, 0x9A) ^ kInversionFixedPoint));

constexpr std::uint32_t kFingerprintStart = 0xFFFFFFFFu ^ kInversionFixedPoint;

std::uint32_t ReadLittle32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The plain CRC register r advanced over n bytes, eight at a time.
std::uint32_t CrcSlice8(std::uint32_t r, const std::uint8_t* p, std::size_t n) {
  const CrcTables& t = kCrcTables;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint32_t one = ReadLittle32(p + i) ^ r;
    const std::uint32_t two = ReadLittle32(p + i + 4);
    r = t[7][one & 0xFF] ^ t[6][(one >> 8) & 0xFF] ^ t[5][(one >> 16) & 0xFF] ^ t[4][one >> 24] ^
        t[3][two & 0xFF] ^ t[2][(two >> 8) & 0xFF] ^ t[1][(two >> 16) & 0xFF] ^ t[0][two >> 24];
  }
  for (; i < n; ++i) r = CrcStep(r, p[i]);
  return r;
}

std::uint32_t FingerprintSlice8(ConstPixelView view) {
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(view.width);
  std::uint32_t g = kFingerprintStart;
  for (int y = 0; y < view.height; ++y) g = CrcSlice8(g, view.Row(y), rowBytes);
  return g ^ kInversionFixedPoint;
}

#ifdef QM_FINGERPRINT_PCLMUL

// Folding. A 16-byte block loaded little-endian holds, in bit i, the coefficient of x^(127-i)
// of its polynomial counted from the block's end (the register's reflected order). A block
// D bits before the end of a later block adds H x^(D+64) + L x^D there, H being its first
// eight bytes and L its last eight. Multiplying two reflected 64-bit values without carries
// gives a product whose bit t is the coefficient of x^(95-t) when the constant holds x^d in bit
// 32 - d, that is, the product times x^32 in the block's own order. So H times
// (x^(D+32) mod P) plus L times (x^(D-32) mod P) is a 96-bit value, congruent to the block's
// share, that is simply added to the later block.

// x^n mod P in the usual bit order.
constexpr std::uint32_t XPowerModP(int n) {
  std::uint32_t r = 1;
  for (int i = 0; i < n; ++i) r = (r << 1) ^ ((r & 0x80000000u) ? kPolynomial : 0u);
  return r;
}
static_assert(XPowerModP(32) == kPolynomial);

// x^n mod P as a folding constant: x^d in bit 32 - d.
constexpr std::uint64_t FoldConstant(int n) {
  return static_cast<std::uint64_t>(Reverse32(XPowerModP(n))) << 1;
}

// The two constants that fold a block d bits ahead: for its first and its last eight bytes.
struct FoldPair {
  std::uint64_t first;
  std::uint64_t last;
};
constexpr FoldPair FoldAhead(int d) {
  return {FoldConstant(d + 32), FoldConstant(d - 32)};
}
constexpr FoldPair kAhead1 = FoldAhead(128);
constexpr FoldPair kAhead2 = FoldAhead(2 * 128);
constexpr FoldPair kAhead3 = FoldAhead(3 * 128);
constexpr FoldPair kAhead4 = FoldAhead(4 * 128);
constexpr FoldPair kAhead16 = FoldAhead(16 * 128);

__attribute__((target("pclmul"))) inline __m128i Constants(FoldPair pair) {
  return _mm_set_epi64x(static_cast<long long>(pair.last), static_cast<long long>(pair.first));
}

__attribute__((target("pclmul"))) inline __m128i Fold(__m128i block, __m128i constants,
                                                      __m128i later) {
  const __m128i first = _mm_clmulepi64_si128(block, constants, 0x00);
  const __m128i last = _mm_clmulepi64_si128(block, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(first, last), later);
}

__attribute__((target("pclmul"))) inline __m128i Load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The plain CRC register r after the 16 bytes of x and then n more bytes at p: one block at a
// time while whole blocks are left, then the last block is itself a message whose CRC from 0 is
// the register; the last few bytes go through the tables.
__attribute__((target("pclmul"))) std::uint32_t FinishFold(__m128i x, const std::uint8_t* p,
                                                           std::size_t n) {
  const __m128i ahead1 = Constants(kAhead1);
  for (; n >= 16; p += 16, n -= 16) x = Fold(x, ahead1, Load(p));
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  return CrcSlice8(CrcSlice8(0, last, sizeof last), p, n);
}

// The plain CRC register r advanced over n contiguous bytes: four blocks of 16 bytes folded
// 64 bytes ahead at a time, then into one.
__attribute__((target("pclmul"))) std::uint32_t CrcFold(std::uint32_t r, const std::uint8_t* p,
                                                        std::size_t n) {
  if (n < 64) return CrcSlice8(r, p, n);
  const __m128i ahead4 = Constants(kAhead4);
  const __m128i ahead1 = Constants(kAhead1);
  // The register's start is the same as adding it to the first four bytes and starting at 0.
  __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(r)));
  __m128i x1 = Load(p + 16);
  __m128i x2 = Load(p + 32);
  __m128i x3 = Load(p + 48);
  p += 64;
  n -= 64;
  for (; n >= 64; p += 64, n -= 64) {
    x0 = Fold(x0, ahead4, Load(p));
    x1 = Fold(x1, ahead4, Load(p + 16));
    x2 = Fold(x2, ahead4, Load(p + 32));
    x3 = Fold(x3, ahead4, Load(p + 48));
  }
  return FinishFold(Fold(Fold(Fold(x0, ahead1, x1), ahead1, x2), ahead1, x3), p, n);
}

#ifdef QM_FINGERPRINT_VPCLMUL

#define QM_WIDE_TARGET __attribute__((target("avx512f,avx512bw,vpclmulqdq,pclmul")))

// The folding constants in every 16-byte lane.
QM_WIDE_TARGET inline __m512i WideConstants(FoldPair pair) {
  return _mm512_broadcast_i32x4(Constants(pair));
}

QM_WIDE_TARGET inline __m512i FoldWide(__m512i blocks, __m512i constants, __m512i later) {
  const __m512i first = _mm512_clmulepi64_epi128(blocks, constants, 0x00);
  const __m512i last = _mm512_clmulepi64_epi128(blocks, constants, 0x11);
  return _mm512_ternarylogic_epi64(first, last, later, 0x96);  // first ^ last ^ later
}

// CrcFold with four blocks to a register: sixteen blocks folded 256 bytes ahead at a time, then
// 64 bytes ahead into one register, whose four blocks are folded into the last.
QM_WIDE_TARGET std::uint32_t CrcFoldWide(std::uint32_t r, const std::uint8_t* p, std::size_t n) {
  if (n < 256) return CrcFold(r, p, n);
  const __m512i ahead16 = WideConstants(kAhead16);
  const __m512i ahead4 = WideConstants(kAhead4);
  __m512i z0 = _mm512_xor_si512(_mm512_loadu_si512(p),
                                _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(r))));
  __m512i z1 = _mm512_loadu_si512(p + 64);
  __m512i z2 = _mm512_loadu_si512(p + 128);
  __m512i z3 = _mm512_loadu_si512(p + 192);
  p += 256;
  n -= 256;
  for (; n >= 256; p += 256, n -= 256) {
    z0 = FoldWide(z0, ahead16, _mm512_loadu_si512(p));
    z1 = FoldWide(z1, ahead16, _mm512_loadu_si512(p + 64));
    z2 = FoldWide(z2, ahead16, _mm512_loadu_si512(p + 128));
    z3 = FoldWide(z3, ahead16, _mm512_loadu_si512(p + 192));
  }
  __m512i z = FoldWide(FoldWide(FoldWide(z0, ahead4, z1), ahead4, z2), ahead4, z3);
  for (; n >= 64; p += 64, n -= 64) z = FoldWide(z, ahead4, _mm512_loadu_si512(p));
  __m128i x = _mm512_extracti32x4_epi32(z, 3);
  x = Fold(_mm512_extracti32x4_epi32(z, 2), Constants(kAhead1), x);
  x = Fold(_mm512_extracti32x4_epi32(z, 1), Constants(kAhead2), x);
  x = Fold(_mm512_extracti32x4_epi32(z, 0), Constants(kAhead3), x);
  return FinishFold(x, p, n);
}

#endif

// Rows are copied one after another into a buffer first: a 25 x 25 sample's rows of 75 bytes
// are too short to fold one by one (folding each row on its own took four times as long as
// copying them together and folding once).
using CrcRun = std::uint32_t (*)(std::uint32_t r, const std::uint8_t* p, std::size_t n);

template <CrcRun Crc>
std::uint32_t FingerprintGathered(ConstPixelView view) {
  constexpr std::size_t kBufferBytes = 4096;
  alignas(16) std::uint8_t buffer[kBufferBytes];
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(view.width);
  std::uint32_t g = kFingerprintStart;
  std::size_t used = 0;
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* row = view.Row(y);
    if (used != 0 && used + rowBytes > kBufferBytes) {
      g = Crc(g, buffer, used);
      used = 0;
    }
    if (rowBytes > kBufferBytes) {
      g = Crc(g, row, rowBytes);
      continue;
    }
    std::memcpy(buffer + used, row, rowBytes);
    used += rowBytes;
  }
  if (used != 0) g = Crc(g, buffer, used);
  return g ^ kInversionFixedPoint;
}

#endif

}  // namespace

namespace detail {

std::vector<NamedFingerprintKernel> FingerprintKernels() {
  std::vector<NamedFingerprintKernel> kernels;
#ifdef QM_FINGERPRINT_PCLMUL
  __builtin_cpu_init();
#ifdef QM_FINGERPRINT_VPCLMUL
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("pclmul")) {
    kernels.push_back({"vpclmulqdq", FingerprintGathered<CrcFoldWide>});
  }
#endif
  if (__builtin_cpu_supports("pclmul")) kernels.push_back({"pclmul", FingerprintGathered<CrcFold>});
#endif
  kernels.push_back({"slice8", FingerprintSlice8});
  return kernels;
}

bool ImageFingerprintReference(const Bitmap& bitmap, std::uint32_t& out) {
  if (bitmap.Empty()) return false;
  const ConstPixelView view = bitmap.View();
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(view.width);
  std::uint32_t f = 0xFFFFFFFFu;
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* p = view.Row(y);
    for (std::size_t i = 0; i < rowBytes; ++i) f = FingerprintStep(f, p[i]);
  }
  out = f;
  return true;
}

}  // namespace detail

bool ImageFingerprint(const Bitmap& bitmap, std::uint32_t& out) {
  if (bitmap.Empty()) return false;
  static const detail::FingerprintKernel best = detail::FingerprintKernels().front().kernel;
  out = best(bitmap.View());
  return true;
}

}  // namespace qm
