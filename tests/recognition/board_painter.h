// Test helper: paints synthetic boards into a picture the way the game draws them: tile
// faces with a symbol where the cell's sample is taken, and special tiles with their edge
// strip to the right; and the names tile recognition is expected to give them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "recognition/tile_geometry.h"

namespace qm {

constexpr COLORREF kTestFace = Rgb(0xEA, 0xE8, 0xCF);
constexpr COLORREF kTestEdge = Rgb(0xC1, 0xB0, 0xBA);
constexpr COLORREF kTestBoardGround = Rgb(90, 60, 130);

// One cell of a synthetic board: no tile, an ordinary kind (0 and up) or a special kind.
struct TestCell {
  enum Kind { kEmpty, kOrdinary, kSpecial } kind = kEmpty;
  int id = 0;
  bool turned = false;  // a special tile drawn the other way round
};

inline TestCell Ordinary(int id) { return {TestCell::kOrdinary, id, false}; }
inline TestCell Special(int id, bool turned) { return {TestCell::kSpecial, id, turned}; }

// Colours 0/120/240 per channel, leaving out the one near the tile face: any two differ by
// far more than the naming tolerance in some channel.
inline COLORREF PaletteColour(int i) {
  static const std::vector<COLORREF> palette = [] {
    std::vector<COLORREF> p;
    for (int r = 0; r < 3; ++r)
      for (int g = 0; g < 3; ++g)
        for (int b = 0; b < 3; ++b)
          if (!(r == 2 && g == 2 && b == 2)) p.push_back(Rgb(120 * r, 120 * g, 120 * b));
    return p;
  }();
  return palette[static_cast<std::size_t>(i) % palette.size()];
}

inline void PaintOrdinary(Bitmap& canvas, Point p, int id) {
  canvas.FillRect({p.x - 20, p.y - 24, p.x + 19, p.y + 23}, kTestFace);
  canvas.FillRect({p.x - 12, p.y - 15, p.x + 12, p.y - 4}, PaletteColour(id));
  canvas.FillRect({p.x - 12, p.y - 3, p.x + 12, p.y + 9}, PaletteColour(id * 7 + 3 + id / 26));
}

// A special tile: a noisy 45 x 52 picture over the cell's large capture, turned by half a
// turn for the partner, and the edge strip whose centre lies 21 pixels right of the sample.
inline void PaintSpecial(Bitmap& canvas, Point p, int id, bool turned) {
  std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(id + 1);
  Bitmap picture = Bitmap::Black(45, 52);
  for (int y = 0; y < 52; ++y)
    for (int x = 0; x < 45; ++x) {
      seed = seed * 1664525u + 1013904223u;
      picture.SetPixel(x, y, Rgb(static_cast<std::uint8_t>(seed >> 24) & 0x7F,
                                 static_cast<std::uint8_t>(seed >> 16),
                                 static_cast<std::uint8_t>(seed >> 8) | 0x80));
    }
  if (turned) RotateBitmap(picture, 180);
  for (int y = 0; y < 52; ++y)
    for (int x = 0; x < 45; ++x) canvas.SetPixel(p.x - 23 + x, p.y - 27 + y, picture.GetPixel(x, y));
  canvas.FillRect({p.x + 20, p.y - 22, p.x + 22, p.y + 21}, kTestEdge);
}

// Paints the cells of a board at the game-area origin (originX, originY) over a plain ground.
inline void PaintBoard(Bitmap& canvas, std::int32_t originX, std::int32_t originY,
                       const std::vector<TestCell>& cells) {
  canvas.FillRect({originX - 517, originY + 14, originX + 210, originY + 459}, kTestBoardGround);
  for (int i = 0; i < kCellCount && i < static_cast<int>(cells.size()); ++i) {
    const Point p = CellSamplePoint(originX, originY, i);
    const TestCell& c = cells[static_cast<std::size_t>(i)];
    if (c.kind == TestCell::kOrdinary) PaintOrdinary(canvas, p, c.id);
    if (c.kind == TestCell::kSpecial) PaintSpecial(canvas, p, c.id, c.turned);
  }
}

// The names tile recognition hands out: in cell order, each new kind the next character of
// its class.
inline std::string ExpectedNames(const std::vector<TestCell>& cells) {
  std::string names(kCellCount, '.');
  std::vector<std::pair<TestCell, char>> seen;
  char nextOrdinary = 'A';
  char nextSpecial = '0';
  for (int i = 0; i < kCellCount && i < static_cast<int>(cells.size()); ++i) {
    const TestCell& c = cells[static_cast<std::size_t>(i)];
    if (c.kind == TestCell::kEmpty) continue;
    char name = 0;
    for (const auto& [kind, n] : seen)
      if (kind.kind == c.kind && kind.id == c.id) name = n;
    if (name == 0) {
      name = c.kind == TestCell::kSpecial ? nextSpecial++ : nextOrdinary++;
      seen.push_back({c, name});
    }
    names[static_cast<std::size_t>(i)] = name;
  }
  return names;
}

}  // namespace qm
