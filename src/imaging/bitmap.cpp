// The picture type: allocation with size checks, pixel access, cutting and turning.
#include "imaging/bitmap.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qm {

bool Bitmap::SizeAllowed(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  return static_cast<std::size_t>(StrideFor(width)) * static_cast<std::size_t>(height) <=
         kMaxBytes;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)),
      bytes_(std::move(other.bytes_)) {
  other.bytes_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    stride_ = std::exchange(other.stride_, 0);
    bytes_ = std::move(other.bytes_);
    other.bytes_.clear();
  }
  return *this;
}

bool Bitmap::Create(int width, int height, Bitmap& out) {
  if (!SizeAllowed(width, height)) return false;
  // The buffer out already holds is reused: a picture made again every step at the same size
  // costs no allocation.
  out.width_ = width;
  out.height_ = height;
  out.stride_ = StrideFor(width);
  out.bytes_.assign(static_cast<std::size_t>(out.stride_) * static_cast<std::size_t>(height), 0);
  return true;
}

Bitmap Bitmap::Black(int width, int height) {
  Bitmap b;
  Create(width, height, b);
  return b;
}

Bitmap Bitmap::Clone() const {
  Bitmap b;
  b.width_ = width_;
  b.height_ = height_;
  b.stride_ = stride_;
  b.bytes_ = bytes_;
  return b;
}

void Bitmap::Reset() { *this = Bitmap(); }

COLORREF Bitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint8_t* p = View().At(x, y);
  return Rgb(p[2], p[1], p[0]);
}

void Bitmap::SetPixel(int x, int y, COLORREF colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = View().At(x, y);
  p[0] = BlueOf(colour);
  p[1] = GreenOf(colour);
  p[2] = RedOf(colour);
}

void Bitmap::FillRect(Rect rect, COLORREF colour) {
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min(rect.right, width_ - 1);
  const int bottom = std::min(rect.bottom, height_ - 1);
  PixelView v = View();
  for (int y = top; y <= bottom; ++y) {
    std::uint8_t* p = v.At(left, y);
    for (int x = left; x <= right; ++x, p += 3) {
      p[0] = BlueOf(colour);
      p[1] = GreenOf(colour);
      p[2] = RedOf(colour);
    }
  }
}

bool Bitmap::SamePixels(const Bitmap& other) const {
  if (width_ != other.width_ || height_ != other.height_) return false;
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width_);
  for (int y = 0; y < height_; ++y) {
    if (std::memcmp(View().Row(y), other.View().Row(y), rowBytes) != 0) return false;
  }
  return true;
}

Size GetBitmapSize(const Bitmap& bitmap) { return bitmap.GetSize(); }

bool CopyBitmapRect(const Bitmap& source, Rect rect, Bitmap& out) {
  if (&source == &out) {  // cut from a copy, so the source is whole while the cut is written
    const Bitmap whole = source.Clone();
    return CopyBitmapRect(whole, rect, out);
  }
  // Widths are computed in 64 bits: a hostile rectangle must not overflow.
  const std::int64_t width = std::int64_t{rect.right} - rect.left + 1;
  const std::int64_t height = std::int64_t{rect.bottom} - rect.top + 1;
  // Written into out's own buffer, which a caller that keeps out reuses at no cost.
  Bitmap& result = out;
  if (width > 0 && height > 0 && width <= Bitmap::kMaxSide && height <= Bitmap::kMaxSide &&
      Bitmap::Create(static_cast<int>(width), static_cast<int>(height), result)) {
    // Only the overlap with the source is copied; the rest stays black.
    const int x0 = std::max(rect.left, 0);
    const int y0 = std::max(rect.top, 0);
    const int x1 = std::min<std::int64_t>(rect.right, std::int64_t{source.Width()} - 1);
    const int y1 = std::min<std::int64_t>(rect.bottom, std::int64_t{source.Height()} - 1);
    if (x0 <= x1 && y0 <= y1) {
      const ConstPixelView src = source.View();
      const PixelView dst = result.View();
      const std::size_t bytes = 3 * static_cast<std::size_t>(x1 - x0 + 1);
      for (int y = y0; y <= y1; ++y) {
        std::memcpy(dst.At(x0 - rect.left, y - rect.top), src.At(x0, y), bytes);
      }
    }
  } else {
    result.Reset();
  }
  return true;
}

void RotateBitmap(Bitmap& bitmap, int angle) {
  if (angle != 90 && angle != 180 && angle != 270) return;
  if (bitmap.Empty()) return;
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  const bool quarter = angle != 180;
  Bitmap turned = Bitmap::Black(quarter ? h : w, quarter ? w : h);
  const ConstPixelView src = bitmap.View();
  const PixelView dst = turned.View();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int nx = 0;
      int ny = 0;
      if (angle == 180) {
        nx = w - 1 - x;
        ny = h - 1 - y;
      } else if (angle == 90) {  // clockwise
        nx = h - 1 - y;
        ny = x;
      } else {  // 270: counter-clockwise
        nx = y;
        ny = w - 1 - x;
      }
      std::memcpy(dst.At(nx, ny), src.At(x, y), 3);
    }
  }
  bitmap = std::move(turned);
}

}  // namespace qm
