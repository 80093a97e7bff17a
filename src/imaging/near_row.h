// Which pixels of a picture row lie near a colour (every channel within a tolerance), worked
// out a whole row at a time in plain loops over bytes that the compiler runs many bytes at
// once, with the answers read back eight pixels at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace qm {

class NearRow {
 public:
  NearRow(COLORREF colour, int tolerance, int width);

  // flags[x] = 1 when pixel x of row (width pixels, blue-green-red) is near the colour, else 0.
  void Read(const std::uint8_t* row, std::uint8_t* flags);

 private:
  int width_;
  bool none_ = false;  // a negative tolerance takes no pixel
  std::vector<std::uint8_t> low_;   // per byte of a row: the lowest value near the colour
  std::vector<std::uint8_t> span_;  // and how far above it the highest lies
  std::vector<std::uint8_t> byteNear_;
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

}  // namespace detail

}  // namespace qm
