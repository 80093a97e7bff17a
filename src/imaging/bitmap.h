// The picture type that every imaging operation works on, its views, colours and rectangles.
//
// Pixel contract (every pixel loop relies on it):
//   - 24 bits per pixel, three bytes in the order blue, green, red;
//   - rows are stored bottom-up: the first row in memory is the bottom row of the picture;
//   - each row is padded to a multiple of 4 bytes: stride = ((width * 24 + 31) / 32) * 4;
//   - padding bytes are kept at zero and take part in no comparison and no checksum;
//   - coordinates are top-down: x grows to the right, y downwards, (0, 0) is the top-left
//     pixel, and pixel (x, y) starts at byte (height - 1 - y) * stride + 3 * x.
// An empty picture (0 x 0) stands for a null bitmap: every operation treats it as "nothing
// there" (no match, a count of 0, false).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace qm {

// A colour as 0x00BBGGRR: red in bits 0-7, green in bits 8-15, blue in bits 16-23.
using COLORREF = std::uint32_t;

constexpr COLORREF Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr std::uint8_t RedOf(COLORREF c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GreenOf(COLORREF c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(COLORREF c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

// An imaging rectangle: all four bounds are inclusive, so width = right - left + 1.
// (Window rectangles of the platform are WinRect, exclusive on the right and bottom.)
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  constexpr std::int32_t Width() const { return right - left + 1; }
  constexpr std::int32_t Height() const { return bottom - top + 1; }
  constexpr bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

// Non-owning view of a picture's pixels for the pixel loops. Valid while the picture lives
// and is not resized.
template <typename Byte>
struct BasicPixelView {
  Byte* data = nullptr;  // first byte in memory (the bottom row)
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  // First byte of top-down row y.
  Byte* Row(int y) const { return data + static_cast<std::ptrdiff_t>(height - 1 - y) * stride; }
  Byte* At(int x, int y) const { return Row(y) + 3 * static_cast<std::ptrdiff_t>(x); }

  // A writable view may be read through a read-only one.
  operator BasicPixelView<const Byte>() const
    requires(!std::is_const_v<Byte>)
  {
    return {data, width, height, stride};
  }
};
using PixelView = BasicPixelView<std::uint8_t>;
using ConstPixelView = BasicPixelView<const std::uint8_t>;

// An owned, move-only 24-bit picture (stands for a bitmap handle and its pixel buffer).
class Bitmap {
 public:
  // Largest side and largest buffer a picture may have; anything bigger is refused before
  // allocation, so hostile file headers cannot ask for absurd amounts of memory.
  static constexpr int kMaxSide = 16384;
  static constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

  static constexpr std::ptrdiff_t StrideFor(int width) {
    return ((static_cast<std::ptrdiff_t>(width) * 24 + 31) / 32) * 4;
  }
  // True when a width x height picture is allowed (both positive and within the limits).
  static bool SizeAllowed(int width, int height);

  Bitmap() = default;
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ~Bitmap() = default;

  // Makes out a black width x height picture in the buffer out already holds (no allocation
  // when it is large enough); false (out untouched) when the size is not allowed.
  static bool Create(int width, int height, Bitmap& out);
  // Convenience for callers that know the size is sane: empty picture when it is not.
  static Bitmap Black(int width, int height);

  Bitmap Clone() const;
  void Reset();  // back to empty

  bool Empty() const { return width_ == 0 || height_ == 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Size GetSize() const { return {width_, height_}; }
  std::ptrdiff_t Stride() const { return stride_; }
  std::uint8_t* Data() { return bytes_.data(); }
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::size_t SizeBytes() const { return bytes_.size(); }

  PixelView View() { return {bytes_.data(), width_, height_, stride_}; }
  ConstPixelView View() const { return {bytes_.data(), width_, height_, stride_}; }

  // One pixel; reading outside the picture gives black, writing outside does nothing.
  COLORREF GetPixel(int x, int y) const;
  void SetPixel(int x, int y, COLORREF colour);
  // Fills the inclusive rectangle, clipped to the picture.
  void FillRect(Rect rect, COLORREF colour);

  // Same size and same pixel bytes (padding excluded).
  bool SamePixels(const Bitmap& other) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::ptrdiff_t stride_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// Width and height of a picture (0 x 0 for an empty one).
Size GetBitmapSize(const Bitmap& bitmap);

// Makes out a picture of the rectangle's size holding that part of source, in out's own buffer.
// Parts of the rectangle outside the source are black; a rectangle of no area or an absurd size
// gives an empty picture. Always true, as callers expect.
bool CopyBitmapRect(const Bitmap& source, Rect rect, Bitmap& out);

// Replaces bitmap by a copy turned by angle degrees: 180 turns half round (pixel (x, y) moves
// to (width - 1 - x, height - 1 - y)); 90 turns clockwise, 270 counter-clockwise; any other
// angle leaves the picture untouched.
void RotateBitmap(Bitmap& bitmap, int angle);

}  // namespace qm
