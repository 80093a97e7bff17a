// BMP decoding with every header field checked before use, and 24-bit BMP encoding.
#include "imaging/bmp_io.h"

#include <bit>
#include <cstring>
#include <utility>

#include "imaging/file_bytes.h"

namespace qm {

namespace {

// The BMP file header: the 'BM' signature, then the file size, a reserved field, and the offset of
// the pixel data at byte 10.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;   // BITMAPINFOHEADER
constexpr std::uint32_t kV2HeaderSize = 52;     // adds the red, green and blue masks
constexpr std::uint32_t kV3HeaderSize = 56;     // adds the alpha mask
constexpr std::uint32_t kV4HeaderSize = 108;    // adds colour space information
constexpr std::uint32_t kV5HeaderSize = 124;    // adds the ICC profile reference
constexpr std::uint32_t kCompressionNone = 0;   // BI_RGB
constexpr std::uint32_t kCompressionMasks = 3;  // BI_BITFIELDS
// About 72 dots per inch, what most tools write.
constexpr std::int32_t kPixelsPerMetre = 2835;
// The largest file worth reading: the largest allowed picture at 32 bits plus headers.
constexpr std::size_t kMaxFileBytes = Bitmap::kMaxBytes / 3 * 4 + (std::size_t{1} << 20);

// Little-endian reads and writes; callers check the bounds, so p must have at least two or four
// readable bytes.
std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Reinterprets the unsigned value as two's complement, so 0xFFFFFFFF reads as -1 (how a top-down
// height arrives).
std::int32_t ReadS32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(ReadU32(p));
}

void WriteU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void WriteU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One colour channel of a 32-bit pixel with bit-field masks, scaled to 8 bits.
struct ChannelMask {
  // The mask as stored, with shift the index of its lowest set bit and bits its width; all are set
  // only by a successful Set.
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // False for a mask that is empty or not one run of bits.
  bool Set(std::uint32_t m) {
    if (m == 0) return false;
    shift = std::countr_zero(m);
    const std::uint32_t run = m >> shift;
    // run is the mask shifted down to bit 0; run & (run + 1) is zero only when run is all ones.
    // For 0x00FF0000, shift is 16 and run is 0xFF, so 0xFF & 0x100 = 0 and it is accepted. For
    // 0x00F0F000, run is 0xF0F and 0xF0F & 0xF10 = 0xF00, so it is refused.
    if ((run & (run + 1)) != 0) return false;
    mask = m;
    bits = std::popcount(m);
    return true;
  }
  std::uint8_t Extract(std::uint32_t pixel) const {
    const std::uint32_t v = (pixel & mask) >> shift;
    // Wide channels keep their top 8 bits: a 10-bit value of 1023 gives 1023 >> 2 = 255.
    if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
    // Narrow channels are scaled so their full value maps to 255: with 5 bits, 31 gives 255 and 16
    // gives 16 * 255 / 31 = 131.
    return static_cast<std::uint8_t>(v * 255 / ((1u << bits) - 1));
  }
};

// Returns false so a failing check can set the reason and return in one statement.
bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

}  // namespace

bool DecodeBmp(const std::uint8_t* data, std::size_t size, Bitmap& out, std::string& error) {
  if (data == nullptr || size < 2 || data[0] != 'B' || data[1] != 'M') {
    return Fail(error, "not a BMP file (no 'BM' signature)");
  }
  // Needs the file header plus the 4-byte size field that starts the info header.
  if (size < kFileHeaderSize + 4) return Fail(error, "truncated file header");
  const std::uint32_t pixelOffset = ReadU32(data + 10);
  const std::uint32_t headerSize = ReadU32(data + kFileHeaderSize);
  if (headerSize != kInfoHeaderSize && headerSize != kV2HeaderSize && headerSize != kV3HeaderSize &&
      headerSize != kV4HeaderSize && headerSize != kV5HeaderSize) {
    return Fail(error, "unsupported info header of " + std::to_string(headerSize) + " bytes");
  }
  // The whole info header must be present before width, height, planes, depth and compression are
  // read at offsets 4 to 19 inside it.
  if (size < kFileHeaderSize + headerSize) return Fail(error, "truncated info header");

  const std::uint8_t* info = data + kFileHeaderSize;
  const std::int32_t width = ReadS32(info + 4);
  const std::int32_t rawHeight = ReadS32(info + 8);
  const std::uint16_t planes = ReadU16(info + 12);
  const std::uint16_t depth = ReadU16(info + 14);
  const std::uint32_t compression = ReadU32(info + 16);

  if (planes != 1) return Fail(error, "invalid plane count " + std::to_string(planes));
  if (depth != 24 && depth != 32) {
    return Fail(error, "unsupported depth of " + std::to_string(depth) +
                           " bits per pixel (24 and 32 are supported)");
  }
  // Bit-field masks are taken only at 32 bits; every other non-zero compression is refused next.
  const bool masked = compression == kCompressionMasks && depth == 32;
  if (compression != kCompressionNone && !masked) {
    return Fail(error, "unsupported compression " + std::to_string(compression) + " at " +
                           std::to_string(depth) + " bits per pixel");
  }
  // A negative height means rows are stored from the top; the most negative value has no
  // positive counterpart and is refused with the other absurd sizes.
  const bool topDown = rawHeight < 0;
  // The negation is done in 64 bits, so a height of INT32_MIN becomes 2^31 instead of overflowing.
  const std::int64_t height64 = topDown ? -std::int64_t{rawHeight} : rawHeight;
  const std::string dimensions = std::to_string(width) + " x " + std::to_string(rawHeight);
  if (width <= 0 || height64 <= 0) return Fail(error, "invalid dimensions " + dimensions);
  if (height64 > Bitmap::kMaxSide || !Bitmap::SizeAllowed(width, static_cast<int>(height64))) {
    return Fail(error, "dimensions " + dimensions +
                           " exceed the largest accepted picture (sides up to " +
                           std::to_string(Bitmap::kMaxSide) + " pixels, at most " +
                           std::to_string(Bitmap::kMaxBytes >> 20) + " MiB of pixels)");
  }
  // The kMaxSide check above keeps this cast within the range of int.
  const int height = static_cast<int>(height64);

  // With the 40-byte header the three masks follow it; the larger headers hold them inside.
  std::size_t headersEnd = kFileHeaderSize + headerSize;
  ChannelMask red, green, blue;
  if (masked) {
    const std::uint8_t* masks = info + kInfoHeaderSize;
    // With a 52-byte or larger header, the masks at bytes 40 to 51 of the info header lie inside
    // the length already checked. Only the 40-byte header needs 12 more bytes after it.
    if (headerSize == kInfoHeaderSize) {
      headersEnd += 12;
      if (size < headersEnd) return Fail(error, "truncated bit-field masks");
    }
    if (!red.Set(ReadU32(masks)) || !green.Set(ReadU32(masks + 4)) ||
        !blue.Set(ReadU32(masks + 8))) {
      return Fail(error, "invalid bit-field masks");
    }
  }
  // Pixel data may not overlap the headers or the appended masks.
  if (pixelOffset < headersEnd) return Fail(error, "pixel data offset inside the headers");
  if (pixelOffset > size) return Fail(error, "pixel data offset beyond the end of the file");

  const int bytesPerPixel = depth / 8;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
  // File rows are padded to a multiple of 4 bytes: a 24-bit row 3 pixels wide has rowBytes 9 and a
  // stride of ((72 + 31) / 32) * 4 = 12.
  const std::size_t fileStride = ((static_cast<std::size_t>(width) * depth + 31) / 32) * 4;
  // The last row's padding is not required: some writers leave it out.
  const std::size_t needed = fileStride * static_cast<std::size_t>(height - 1) + rowBytes;
  // The subtraction cannot wrap, because pixelOffset was checked to be at most size.
  if (size - pixelOffset < needed) {
    return Fail(error, "truncated pixel data (" + std::to_string(needed) + " bytes needed, " +
                           std::to_string(size - pixelOffset) + " present)");
  }

  Bitmap result;
  // Create may still refuse a size that passed the checks above; then out is left as it was.
  if (!Bitmap::Create(width, height, result)) return Fail(error, "picture is too large");
  const PixelView dst = result.View();
  for (int i = 0; i < height; ++i) {
    const std::uint8_t* src = data + pixelOffset + fileStride * static_cast<std::size_t>(i);
    // A bottom-up file stores the picture's bottom row first, so file row i goes to picture row
    // height - 1 - i counted from the top.
    std::uint8_t* row = dst.Row(topDown ? i : height - 1 - i);
    if (depth == 24) {
      // The picture is 24-bit blue, green, red, so a 24-bit file row copies over unchanged.
      std::memcpy(row, src, rowBytes);
    } else if (!masked) {
      // Uncompressed 32-bit pixels keep their first three bytes (blue, green, red); the fourth
      // byte is dropped.
      for (int x = 0; x < width; ++x, src += 4, row += 3) {
        row[0] = src[0];
        row[1] = src[1];
        row[2] = src[2];
      }
    } else {
      for (int x = 0; x < width; ++x, src += 4, row += 3) {
        const std::uint32_t pixel = ReadU32(src);
        row[0] = blue.Extract(pixel);
        row[1] = green.Extract(pixel);
        row[2] = red.Extract(pixel);
      }
    }
  }
  // The picture is built in a local, so out is written only after every check has passed.
  out = std::move(result);
  return true;
}

bool ReadBmpFile(const std::string& path, Bitmap& out, std::string& error) {
  std::vector<std::uint8_t> bytes;
  // Files larger than kMaxFileBytes are refused while reading, before any decoding.
  if (!ReadFileBytes(path, kMaxFileBytes, bytes, error)) return false;
  return DecodeBmp(bytes.data(), bytes.size(), out, error);
}

bool EncodeBmp(const Bitmap& bitmap, std::vector<std::uint8_t>& out, std::string& error) {
  if (bitmap.Empty()) return Fail(error, "cannot encode an empty picture");
  // The 14-byte file header plus the 40-byte info header put the pixels at offset 54.
  const std::size_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;
  const std::size_t imageBytes = bitmap.SizeBytes();
  // The buffer starts zero-filled, so the reserved fields and the colour counts are left at 0.
  std::vector<std::uint8_t> file(pixelOffset + imageBytes, 0);
  std::uint8_t* p = file.data();
  p[0] = 'B';
  p[1] = 'M';
  WriteU32(p + 2, static_cast<std::uint32_t>(file.size()));
  WriteU32(p + 10, static_cast<std::uint32_t>(pixelOffset));
  std::uint8_t* info = p + kFileHeaderSize;
  WriteU32(info, kInfoHeaderSize);
  WriteU32(info + 4, static_cast<std::uint32_t>(bitmap.Width()));
  WriteU32(info + 8, static_cast<std::uint32_t>(bitmap.Height()));  // positive: bottom-up
  WriteU16(info + 12, 1);
  WriteU16(info + 14, 24);
  WriteU32(info + 16, kCompressionNone);
  // The stored image size is the picture's whole buffer, padding included.
  WriteU32(info + 20, static_cast<std::uint32_t>(imageBytes));
  // Horizontal, then vertical resolution.
  WriteU32(info + 24, kPixelsPerMetre);
  WriteU32(info + 28, kPixelsPerMetre);
  // The picture's own buffer already has the file's layout: bottom-up, padded rows.
  std::memcpy(p + pixelOffset, bitmap.Data(), imageBytes);
  out = std::move(file);
  return true;
}

bool WriteBmpFile(const std::string& path, const Bitmap& bitmap, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!EncodeBmp(bitmap, bytes, error)) return false;
  // The file is written only when encoding succeeded; otherwise error holds the encoding reason.
  return WriteFileBytes(path, bytes, error);
}

}  // namespace qm
