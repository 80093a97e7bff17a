// One read pass over memory, the scale every benchmark program measures its figures against.
//
// The pass looks for a byte that is absent, so it reads to the end. It is our own loop rather
// than memchr: the C library's memchr differs between builds (the Windows C runtime under Wine
// compares byte by byte), and the scale must be the same code wherever the figures are compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qm::bench {

namespace detail {

using ReadBytes16 = std::uint8_t __attribute__((vector_size(16)));
using ReadBytes32 = std::uint8_t __attribute__((vector_size(32)));

// Four vectors a step, compared with the byte and folded into one test; the tail byte by byte.
template <typename Vector>
inline __attribute__((always_inline)) const std::uint8_t* FindByteWith(const std::uint8_t* p,
                                                                       std::size_t n,
                                                                       std::uint8_t value) {
  constexpr std::size_t kStep = 4 * sizeof(Vector);
  Vector needle;
  for (std::size_t i = 0; i < sizeof(Vector); ++i) needle[i] = value;
  std::size_t i = 0;
  for (; i + kStep <= n; i += kStep) {
    Vector a, b, c, d;
    std::memcpy(&a, p + i, sizeof a);
    std::memcpy(&b, p + i + sizeof a, sizeof a);
    std::memcpy(&c, p + i + 2 * sizeof a, sizeof a);
    std::memcpy(&d, p + i + 3 * sizeof a, sizeof a);
    const auto any = (a == needle) | (b == needle) | (c == needle) | (d == needle);
    std::uint64_t words[sizeof(Vector) / 8];
    std::memcpy(words, &any, sizeof words);
    std::uint64_t hit = 0;
    for (std::uint64_t w : words) hit |= w;
    if (hit != 0) break;
  }
  for (; i < n; ++i) {
    if (p[i] == value) return p + i;
  }
  return nullptr;
}

__attribute__((target("avx2"))) inline const std::uint8_t* FindByteAvx2(const std::uint8_t* p,
                                                                        std::size_t n,
                                                                        std::uint8_t value) {
  return FindByteWith<ReadBytes32>(p, n, value);
}

inline const std::uint8_t* FindBytePlain(const std::uint8_t* p, std::size_t n,
                                         std::uint8_t value) {
  return FindByteWith<ReadBytes16>(p, n, value);
}

}  // namespace detail

// The first byte of value in the n bytes at data, or nullptr: one pass over the bytes.
inline const std::uint8_t* ReadPassFind(const void* data, std::size_t n, std::uint8_t value) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const auto* p = static_cast<const std::uint8_t*>(data);
  return avx2 ? detail::FindByteAvx2(p, n, value) : detail::FindBytePlain(p, n, value);
}

}  // namespace qm::bench
