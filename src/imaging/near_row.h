// Which pixels of a picture row lie near a colour (every channel within a tolerance), worked
// out a whole row at a time so that the compiler can compare many bytes at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace qm {

class NearRow {
 public:
  NearRow(COLORREF colour, int tolerance, int width)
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

  // near[x] = 1 when pixel x of row (width pixels, blue-green-red) is near the colour, else 0.
  void Mark(const std::uint8_t* row, std::uint8_t* near) {
    if (none_) {
      std::fill(near, near + width_, std::uint8_t{0});
      return;
    }
    const std::size_t bytes = low_.size();
    const std::uint8_t* low = low_.data();
    const std::uint8_t* span = span_.data();
    std::uint8_t* ok = byteNear_.data();
    // A byte is within [low, low + span] when its distance above low, taken modulo 256, is at
    // most span.
    for (std::size_t i = 0; i < bytes; ++i) {
      ok[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(row[i] - low[i]) <= span[i]);
    }
    for (int x = 0; x < width_; ++x) near[x] = ok[3 * x] & ok[3 * x + 1] & ok[3 * x + 2];
  }

 private:
  int width_;
  bool none_ = false;  // a negative tolerance takes no pixel
  std::vector<std::uint8_t> low_;
  std::vector<std::uint8_t> span_;
  std::vector<std::uint8_t> byteNear_;
};

}  // namespace qm
