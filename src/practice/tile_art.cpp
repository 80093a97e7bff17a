// Tile pictures: ordinary symbols on the tile face, zembra animals on the special tiles.
#include "practice/tile_art.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "practice/draw.h"
#include "practice/geometry.h"

namespace qm::practice {

namespace {

constexpr int kShapes = 7;
// Ink colours: any two differ by more than 88 in some channel, and each differs from the face
// by more, so recognition's loose comparison (88 per channel, 23% of the sample) keeps every
// pair of designs apart.
constexpr std::array<COLORREF, 4> kInk = {Rgb(0xD0, 0x20, 0x20), Rgb(0x10, 0x80, 0x30),
                                          Rgb(0x20, 0x40, 0xC0), Rgb(0x20, 0x20, 0x20)};
constexpr COLORREF kFaceShade = Rgb(0xD4, 0xCC, 0xAA);  // thin outline of the face
constexpr COLORREF kSideDark = Rgb(0x8A, 0x7A, 0x5C);

// The seven shapes, chosen so that any two differ in at least 160 of the sample's pixels.
bool ShapeInk(int shape, int x, int y) {
  const int ax = std::abs(x);
  const int ay = std::abs(y);
  switch (shape) {
    case 0:
      return x * x + y * y <= 121;  // disc
    case 1:
      return x * x + y * y > 36 && x * x + y * y <= 144;  // ring
    case 2:
      return ax <= 11 && (ay <= 2 || (ay >= 7 && ay <= 11));  // three bars
    case 3:
      return ay <= 11 && (ax <= 2 || (ax >= 7 && ax <= 11));  // three columns
    case 4:
      return y <= 11 && 2 * ax <= y + 12;  // triangle
    case 5:
      return (std::abs(x - y) <= 3 || std::abs(x + y) <= 3) && ax <= 11 && ay <= 11;
    case 6:
      return ax >= 3 && ax <= 11 && ay >= 3 && ay <= 11;  // four squares
    default:
      return false;
  }
}

struct ZembraPalette {
  COLORREF ground;
  COLORREF light;
  COLORREF dark;
  int slope;  // stripe direction
};

// Every colour differs from the face colour by more than 25 and from the special-edge colour
// by more than 12, and the six animals share no colour.
constexpr std::array<ZembraPalette, kSpecialDesigns> kZembra = {{
    {Rgb(150, 200, 235), Rgb(255, 255, 255), Rgb(16, 16, 16), 1},
    {Rgb(242, 160, 200), Rgb(255, 236, 150), Rgb(110, 30, 140), 2},
    {Rgb(170, 226, 140), Rgb(210, 255, 120), Rgb(30, 90, 40), 3},
    {Rgb(250, 190, 110), Rgb(190, 250, 255), Rgb(120, 60, 10), 1},
    {Rgb(180, 180, 250), Rgb(255, 205, 255), Rgb(20, 40, 120), 2},
    {Rgb(110, 214, 204), Rgb(255, 170, 170), Rgb(100, 0, 70), 3},
}};

constexpr int kLargeW = 45;
constexpr int kLargeH = 52;

// The animal's outline in large-sample coordinates (a striped equine facing right).
const std::vector<bool>& Silhouette() {
  static const std::vector<bool> mask = [] {
    Bitmap m = Bitmap::Black(kLargeW, kLargeH);
    const COLORREF on = Rgb(255, 255, 255);
    FillEllipse(m, 20, 28, 13, 8, on);                                  // body
    ThickLine(m, {28, 25}, {34, 13}, 7, on);                            // neck
    FillEllipse(m, 36, 12, 6, 4, on);                                   // head
    FillTriangle(m, {32, 8}, {34, 2}, {36, 8}, on);                     // ear
    for (int x : {10, 15, 24, 29}) m.FillRect({x, 33, x + 2, 44}, on);  // legs
    ThickLine(m, {8, 26}, {4, 36}, 2, on);                              // tail
    std::vector<bool> out(kLargeW * kLargeH);
    for (int v = 0; v < kLargeH; ++v)
      for (int u = 0; u < kLargeW; ++u) out[v * kLargeW + u] = m.GetPixel(u, v) != 0;
    return out;
  }();
  return mask;
}

}  // namespace

COLORREF OrdinaryInkColour(int design) {
  return kInk[(design / kShapes) % kInk.size()];
}

bool OrdinaryInk(int design, int dx, int dy) {
  return ShapeInk(design % kShapes, dx, dy);
}

COLORREF ZembraColour(int design, int u, int v) {
  const ZembraPalette& pal = kZembra[design % kSpecialDesigns];
  if (u < 0 || v < 0 || u >= kLargeW || v >= kLargeH) return pal.ground;
  if (v >= 45 && v <= 47) return ScaleColour(pal.ground, 3, 4);  // grass under the hooves
  if (!Silhouette()[v * kLargeW + u]) return pal.ground;
  if (u >= 36 && u <= 38 && v >= 11 && v <= 12) return pal.dark;  // eye
  return ((u + pal.slope * v) / 3) % 2 == 0 ? pal.dark : pal.light;
}

void DrawTile(Bitmap& bmp, Point p, const Tile& tile) {
  if (tile.Empty()) return;
  FillRect(bmp, Offset(kTileSideRightRel, p.x, p.y), kTileSideColour);
  FillRect(bmp, Offset(kTileSideBottomRel, p.x, p.y), kTileSideColour);
  // A darker line where the thickness meets the felt.
  FillRect(bmp,
           {p.x + kTileSideRightRel.right, p.y + kTileSideRightRel.top,
            p.x + kTileSideRightRel.right, p.y + kTileSideRightRel.bottom},
           kSideDark);
  FillRect(bmp,
           {p.x + kTileSideBottomRel.left, p.y + kTileSideBottomRel.bottom,
            p.x + kTileSideBottomRel.right, p.y + kTileSideBottomRel.bottom},
           kSideDark);
  if (!tile.special) {
    const Rect face = Offset(kTileFaceRel, p.x, p.y);
    FillRoundRect(bmp, face, 3, kTileFaceColour);
    FrameRect(bmp, {face.left + 2, face.top + 2, face.right - 2, face.bottom - 2}, 1, kFaceShade);
    // The symbol, centred on the face (three rows above the sample point).
    const COLORREF ink = OrdinaryInkColour(tile.kind);
    for (int dy = -12; dy <= 12; ++dy)
      for (int dx = -12; dx <= 12; ++dx)
        if (OrdinaryInk(tile.kind, dx, dy)) bmp.SetPixel(p.x + dx, p.y - 3 + dy, ink);
    return;
  }
  // Special tile: the animal fills the body; the turned partner shows it upside down, turned
  // about the centre of the large sample so that the two captures match when one is turned.
  const Rect body = Offset(kZembraBodyRel, p.x, p.y);
  const int u0 = p.x + kLargeSampleRel.left;
  const int v0 = p.y + kLargeSampleRel.top;
  for (int y = body.top; y <= body.bottom; ++y) {
    for (int x = body.left; x <= body.right; ++x) {
      int u = x - u0;
      int v = y - v0;
      if (tile.turned) {
        u = kLargeW - 1 - u;
        v = kLargeH - 1 - v;
      }
      bmp.SetPixel(x, y, ZembraColour(tile.kind, u, v));
    }
  }
  FillRect(bmp, Offset(kZembraStripCapRel, p.x, p.y), kSideDark);
  FillRect(bmp, Offset(kZembraStripRel, p.x, p.y), kSpecialEdgeColour);
  FillRect(bmp, Offset(kZembraSideRightRel, p.x, p.y), kSideDark);
}

}  // namespace qm::practice
