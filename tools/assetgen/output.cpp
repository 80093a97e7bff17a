// The tools' file output: a minimal 24-bit BMP writer and a text writer.
#include "assetgen/output.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace qm::tools {

namespace {

// Writes the low 16 bits little-endian, as BMP headers require, and drops any higher bits. For
// example, 0x1234 gives 0x34 and then 0x12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The low half goes first, so the 32-bit value is little-endian: 54 becomes 36 00 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error) {
  // trunc replaces any existing file, and binary mode keeps the bytes unchanged by newline
  // conversion.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot open '" + path + "' for writing";
    return false;
  }
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed write leaves the partly written file on disk.
  if (!file) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace

bool WriteBmpFile(const std::string& path, const Bitmap& bitmap, std::string& error) {
  if (bitmap.Empty()) {
    error = "empty picture for '" + path + "'";
    return false;
  }
  // The pixel block is copied whole after the headers. For a 1440-byte block, the size field below
  // reads 1494.
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(bitmap.SizeBytes());
  // A 14-byte file header plus a 40-byte info header, so pixel data starts at offset 54.
  const std::uint32_t headerBytes = 14 + 40;
  std::vector<std::uint8_t> out;
  out.reserve(headerBytes + pixelBytes);
  // File header.
  out.push_back('B');
  out.push_back('M');
  Put32(out, headerBytes + pixelBytes);
  // The two reserved 16-bit fields are both zero.
  Put32(out, 0);
  Put32(out, headerBytes);
  // BITMAPINFOHEADER: positive height means bottom-up rows, which is how Bitmap stores them.
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(bitmap.Width()));
  Put32(out, static_cast<std::uint32_t>(bitmap.Height()));
  // One colour plane at 24 bits per pixel, so no palette follows the header.
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, pixelBytes);
  // 3780 pixels per metre is 96 dpi, since 96 / 0.0254 is about 3779.5, rounded up.
  Put32(out, 3780);  // 96 dpi
  Put32(out, 3780);
  // Zero colours used and zero important colours, as no palette is stored.
  Put32(out, 0);
  Put32(out, 0);
  out.insert(out.end(), bitmap.Data(), bitmap.Data() + pixelBytes);
  return WriteBytes(path, out, error);
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
  return WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()), error);
}

}  // namespace qm::tools
