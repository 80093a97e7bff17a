// How the fuzz targets read their input: parameters and small pictures taken from the front of
// the bytes, and the same layout written back by the seed maker.
//
// Picture layout: width - 1, height - 1 (one byte each, reduced modulo the target's largest
// side), a palette size P (one byte modulo 5), then with P = 0 three bytes blue, green, red per
// pixel, or with P > 0 the palette's P colours (three bytes each) and one palette index byte per
// pixel. Rows run from the top, pixels from the left. The palette form lets the fuzzer build
// pictures of a few exactly equal colours, which is where patches, glyphs and matches live.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace qm::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The next byte, or 0 past the end.
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A value in [low, high] from two bytes.
  int Int(int low, int high) {
    const int raw = Byte() | (Byte() << 8);
    return low + raw % (high - low + 1);
  }
  bool Flag() { return (Byte() & 1) != 0; }
  COLORREF Colour() {
    const std::uint8_t b = Byte();
    const std::uint8_t g = Byte();
    const std::uint8_t r = Byte();
    return Rgb(r, g, b);
  }

  // A picture of at most maxSide x maxSide pixels, never empty.
  Bitmap Picture(int maxSide) {
    const int width = 1 + Byte() % maxSide;
    const int height = 1 + Byte() % maxSide;
    const int paletteSize = Byte() % 5;
    std::vector<COLORREF> palette;
    for (int i = 0; i < paletteSize; ++i) palette.push_back(Colour());
    Bitmap picture = Bitmap::Black(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        picture.SetPixel(x, y, paletteSize == 0 ? Colour() : palette[Byte() % paletteSize]);
      }
    }
    return picture;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Appends a picture in FuzzInput's layout (full colour), cut to maxSide x maxSide.
inline void AppendPicture(const Bitmap& picture, int maxSide, std::vector<std::uint8_t>& out) {
  const int width = std::min(picture.Width(), maxSide);
  const int height = std::min(picture.Height(), maxSide);
  out.push_back(static_cast<std::uint8_t>(width - 1));
  out.push_back(static_cast<std::uint8_t>(height - 1));
  out.push_back(0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = picture.GetPixel(x, y);
      out.insert(out.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
    }
  }
}

inline void AppendInt(int value, int low, std::vector<std::uint8_t>& out) {
  const int raw = value - low;
  out.push_back(static_cast<std::uint8_t>(raw & 0xFF));
  out.push_back(static_cast<std::uint8_t>((raw >> 8) & 0xFF));
}

inline void AppendColour(COLORREF c, std::vector<std::uint8_t>& out) {
  out.insert(out.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
}

}  // namespace qm::fuzz
