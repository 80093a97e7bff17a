// Conversion of X server pixel rows into blue-green-red rows.
#include "platform/x11/x11_pixels.h"

#include <bit>

namespace qm {

namespace {

// A channel's value under its mask, scaled to 0..255.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  if (bits == 8) return static_cast<std::uint8_t>(value);
  if (bits > 8) return static_cast<std::uint8_t>(value >> (bits - 8));
  const std::uint32_t top = (std::uint32_t{1} << bits) - 1;
  return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

bool IsUsual(const X11PixelLayout& layout) {
  return layout.bitsPerPixel == 32 && !layout.mostSignificantFirst &&
         layout.redMask == 0xFF0000 && layout.greenMask == 0x00FF00 &&
         layout.blueMask == 0x0000FF;
}

}  // namespace

bool X11LayoutSupported(const X11PixelLayout& layout) {
  const bool depthOk = layout.bitsPerPixel == 16 || layout.bitsPerPixel == 24 ||
                       layout.bitsPerPixel == 32;
  return depthOk && layout.redMask != 0 && layout.greenMask != 0 && layout.blueMask != 0;
}

void X11ConvertRowReference(const std::uint8_t* src, int width, const X11PixelLayout& layout,
                            std::uint8_t* dst) {
  const int bytes = layout.bitsPerPixel / 8;
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::uint32_t byte = src[i];
      pixel |= layout.mostSignificantFirst ? byte << (8 * (bytes - 1 - i)) : byte << (8 * i);
    }
    dst[0] = Channel(pixel, layout.blueMask);
    dst[1] = Channel(pixel, layout.greenMask);
    dst[2] = Channel(pixel, layout.redMask);
    src += bytes;
    dst += 3;
  }
}

void X11ConvertRow(const std::uint8_t* src, int width, const X11PixelLayout& layout,
                   std::uint8_t* dst) {
  if (!IsUsual(layout)) {
    X11ConvertRowReference(src, width, layout, dst);
    return;
  }
  // Memory order of such a pixel is blue, green, red, unused.
  for (int x = 0; x < width; ++x) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
    src += 4;
    dst += 3;
  }
}

}  // namespace qm
