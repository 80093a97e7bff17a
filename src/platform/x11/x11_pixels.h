// Turns rows of pixels as an X server hands them out (ZPixmap, TrueColor) into the
// platform's blue-green-red rows. No Xlib here: the layout is described by plain numbers, so
// the conversion can be tested without a server.
#pragma once

#include <cstdint>

namespace qm {

// How one pixel of an image row is stored.
struct X11PixelLayout {
  int bitsPerPixel = 32;        // 16, 24 or 32
  bool mostSignificantFirst = false;  // the image's byte order
  std::uint32_t redMask = 0xFF0000;
  std::uint32_t greenMask = 0x00FF00;
  std::uint32_t blueMask = 0x0000FF;
};

// True when the conversion handles the layout: 16, 24 or 32 bits per pixel and three
// non-empty masks.
bool X11LayoutSupported(const X11PixelLayout& layout);

// The plain conversion: each pixel's value assembled byte by byte in the image's byte order,
// split with the masks and each channel scaled to 8 bits. dst receives 3 * width bytes.
void X11ConvertRowReference(const std::uint8_t* src, int width, const X11PixelLayout& layout,
                            std::uint8_t* dst);

// The same result; the usual layout of a 24-bit screen (32 bits per pixel, least significant
// byte first, masks 0xFF0000, 0xFF00, 0xFF) takes a fast path that copies three of every
// four bytes.
void X11ConvertRow(const std::uint8_t* src, int width, const X11PixelLayout& layout,
                   std::uint8_t* dst);

}  // namespace qm
