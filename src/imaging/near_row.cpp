// Near-colour rows: one plain kernel, compiled for the baseline processor and, where the
// compiler can target it, for AVX2 (whose byte shuffles gather the pixels' answers sixteen at a
// time), chosen once at start.
#include "imaging/near_row.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qm {

namespace {

#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#define QM_NEAR_ROW_AVX2 1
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

detail::NearRowKernel BestKernel() {
  static const detail::NearRowKernel best = detail::NearRowKernels().front().kernel;
  return best;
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

}  // namespace detail

NearRow::NearRow(COLORREF colour, int tolerance, int width)
    : width_(std::max(width, 0)),
      low_(3 * static_cast<std::size_t>(width_)),
      span_(3 * static_cast<std::size_t>(width_)),
      byteNear_(3 * static_cast<std::size_t>(width_)) {
  const int channels[3] = {BlueOf(colour), GreenOf(colour), RedOf(colour)};
  none_ = tolerance < 0;
  for (std::size_t i = 0; i < low_.size(); ++i) {
    const int c = channels[i % 3];
    const int low = std::clamp(c - tolerance, 0, 255);
    const int high = std::clamp(c + tolerance, 0, 255);
    low_[i] = static_cast<std::uint8_t>(low);
    span_[i] = static_cast<std::uint8_t>(std::max(high - low, 0));
  }
}

void NearRow::Read(const std::uint8_t* row, std::uint8_t* flags) {
  if (none_) {
    std::fill(flags, flags + width_, std::uint8_t{0});
    return;
  }
  BestKernel()(row, low_.data(), span_.data(), byteNear_.data(), flags, width_);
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
