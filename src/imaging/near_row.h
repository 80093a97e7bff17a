// Which pixels of a picture row lie near a colour (every channel within a tolerance), worked
// out a whole row at a time in plain loops over bytes that the compiler runs many bytes at
// once, with the answers read back eight pixels at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/bitmap.h"

namespace qm {

namespace detail {

// The inclusive byte range of each channel (blue, green, red) near one colour: low to
// low + span.
struct NearBand {
  std::array<std::uint8_t, 3> low{};
  std::array<std::uint8_t, 3> span{};
};
NearBand BandOf(COLORREF colour, int tolerance);  // tolerance >= 0

}  // namespace detail

class NearRow {
 public:
  NearRow(COLORREF colour, int tolerance, int width);

  // flags[x] = 1 when pixel x of row (width pixels, blue-green-red) is near the colour, else 0.
  void Read(const std::uint8_t* row, std::uint8_t* flags);

 private:
  int width_;
  bool none_ = false;  // a negative tolerance takes no pixel
  detail::NearBand band_;
  std::vector<std::uint8_t> low_;   // per byte of a row: the lowest value near the colour
  std::vector<std::uint8_t> span_;  // and how far above it the highest lies
  std::vector<std::uint8_t> byteNear_;
};

// A colour and how far each channel may lie from it (a negative tolerance takes no pixel).
struct NearColour {
  COLORREF colour = 0;
  int tolerance = 0;
};

// Several colours at once: each row is read once (for up to kMaxNearColours of them) and one
// flags row written per colour, the same flags a NearRow of that colour writes.
class NearRows {
 public:
  static constexpr std::size_t kMaxNearColours = 4;

  NearRows(std::span<const NearColour> colours, int width);

  // flags[k][x] = 1 when pixel x of row is near colour k, else 0.
  void Read(const std::uint8_t* row, std::uint8_t* const* flags);

 private:
  int width_;
  std::vector<NearRow> single_;  // one per colour, where no multi-colour kernel runs
  // Otherwise: the colours that take no pixel, and the bands of the others with their places.
  std::vector<std::size_t> none_;
  std::vector<detail::NearBand> bands_;
  std::vector<std::size_t> taking_;
};

// The first x in [from, to) with flags[x] set, or to.
int FirstSet(const std::uint8_t* flags, int from, int to);
// The last x in [from, to) with flags[x] set, or from - 1.
int LastSet(const std::uint8_t* flags, int from, int to);

namespace detail {

// The row kernels this processor can run (the widest first, which NearRow uses): byteNear[i] =
// 1 when byte i of row lies in [low[i], low[i] + span[i]], then flags[x] = 1 when the three
// bytes of pixel x do. Tests run them all.
using NearRowKernel = void (*)(const std::uint8_t* row, const std::uint8_t* low,
                               const std::uint8_t* span, std::uint8_t* byteNear,
                               std::uint8_t* flags, int width);
struct NamedNearRowKernel {
  const char* name;
  NearRowKernel kernel;
};
std::vector<NamedNearRowKernel> NearRowKernels();

// Kernels for several colours at once (0 to NearRows::kMaxNearColours): flags[k][x] = 1 when
// every byte of pixel x lies in bands[k], else 0. The widest first; the last is the plain
// pixel-by-pixel rule. Tests run them all.
using NearRowsKernel = void (*)(const std::uint8_t* row, const NearBand* bands, int count,
                                std::uint8_t* const* flags, int width);
struct NamedNearRowsKernel {
  const char* name;
  NearRowsKernel kernel;
};
std::vector<NamedNearRowsKernel> NearRowsKernels();

}  // namespace detail

}  // namespace qm
