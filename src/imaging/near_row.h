// Which pixels of a picture row lie near a colour (every channel within a tolerance), worked
// out a whole row at a time in plain loops over bytes that the compiler runs many bytes at
// once, then read a word at a time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/bitmap.h"

namespace qm {

class NearRow {
 public:
  NearRow(COLORREF colour, int tolerance, int width)
      : width_(std::max(width, 0)),
        bytes_(3 * static_cast<std::size_t>(width_)),
        low_(bytes_),
        span_(bytes_),
        pixelStart_(bytes_),
        byteNear_(bytes_ + 2, 0),
        near_(bytes_ + 8, 0) {
    const int channels[3] = {BlueOf(colour), GreenOf(colour), RedOf(colour)};
    none_ = tolerance < 0;
    for (std::size_t i = 0; i < bytes_; ++i) {
      const int c = channels[i % 3];
      const int low = std::clamp(c - tolerance, 0, 255);
      const int high = std::clamp(c + tolerance, 0, 255);
      low_[i] = static_cast<std::uint8_t>(low);
      span_[i] = static_cast<std::uint8_t>(std::max(high - low, 0));
      pixelStart_[i] = i % 3 == 0 ? 1 : 0;
    }
  }

  // Reads row (width pixels, blue-green-red); then Near, First and Last answer for it.
  void Read(const std::uint8_t* row) {
    std::uint8_t* near = near_.data();
    if (none_) {
      std::fill(near, near + bytes_, std::uint8_t{0});
      return;
    }
    // Locals throughout: a byte store could alias the members, which would keep the compiler
    // from working on many bytes at once.
    const std::size_t n = bytes_;
    const std::uint8_t* low = low_.data();
    const std::uint8_t* span = span_.data();
    const std::uint8_t* start = pixelStart_.data();
    std::uint8_t* ok = byteNear_.data();
    // A byte is within [low, low + span] when its distance above low, taken modulo 256, is at
    // most span. A pixel is near when its three bytes are; the answer stands at its first byte.
    for (std::size_t i = 0; i < n; ++i) {
      ok[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(row[i] - low[i]) <= span[i]);
    }
    for (std::size_t i = 0; i < n; ++i) near[i] = ok[i] & ok[i + 1] & ok[i + 2] & start[i];
  }

  bool Near(int x) const { return near_[3 * static_cast<std::size_t>(x)] != 0; }

  // Writes 1 (near) or 0 for every pixel of the row read last.
  void Flags(std::uint8_t* out) const {
    const std::uint8_t* near = near_.data();
    const int width = width_;
    for (int x = 0; x < width; ++x) out[x] = near[3 * static_cast<std::size_t>(x)];
  }

  // The first near pixel in [from, to), or to.
  int First(int from, int to) const {
    static_assert(std::endian::native == std::endian::little, "bytes are read eight at a time");
    std::size_t i = 3 * static_cast<std::size_t>(from);
    const std::size_t end = 3 * static_cast<std::size_t>(to);
    for (; i + 8 <= end; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, near_.data() + i, 8);
      if (word != 0) return static_cast<int>((i + std::countr_zero(word) / 8) / 3);
    }
    for (; i < end; ++i) {
      if (near_[i] != 0) return static_cast<int>(i / 3);
    }
    return to;
  }

  // The last near pixel in [from, to), or from - 1.
  int Last(int from, int to) const {
    const std::size_t begin = 3 * static_cast<std::size_t>(from);
    std::size_t i = 3 * static_cast<std::size_t>(to);  // bytes before i are left to look at
    for (; i >= begin + 8; i -= 8) {
      std::uint64_t word;
      std::memcpy(&word, near_.data() + i - 8, 8);
      if (word != 0) return static_cast<int>((i - 8 + 7 - std::countl_zero(word) / 8) / 3);
    }
    for (int x = static_cast<int>((i + 2) / 3) - 1; x >= from; --x) {
      if (Near(x)) return x;
    }
    return from - 1;
  }

 private:
  int width_;
  std::size_t bytes_;
  bool none_ = false;  // a negative tolerance takes no pixel
  std::vector<std::uint8_t> low_;
  std::vector<std::uint8_t> span_;
  std::vector<std::uint8_t> pixelStart_;  // 1 at the first byte of each pixel
  std::vector<std::uint8_t> byteNear_;    // per byte, two zero bytes beyond the row
  std::vector<std::uint8_t> near_;        // per byte: 1 at the first byte of a near pixel
};

}  // namespace qm
