// Draws the assistant's own artwork (skin, picture buttons, cell frames, icons) and writes it.
#include "assetgen/artwork.h"

#include "imaging/bmp_io.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

namespace qm {
namespace {

// ---------------------------------------------------------------------------------------------
// Colour arithmetic. Everything is integer, so the pictures are identical on every machine.

// a and b mixed, t = 0 gives a, t = 255 gives b.
COLORREF Mix(COLORREF a, COLORREF b, int t) {
  auto channel = [t](int ca, int cb) {
    return static_cast<std::uint8_t>((ca * (255 - t) + cb * t + 127) / 255);
  };
  return Rgb(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)),
             channel(BlueOf(a), BlueOf(b)));
}

// The colour num/den of the way from a to b (a gradient step).
COLORREF Lerp(COLORREF a, COLORREF b, int num, int den) {
  if (den <= 0) return a;
  auto channel = [num, den](int ca, int cb) {
    return static_cast<std::uint8_t>(ca + (cb - ca) * num / den);
  };
  return Rgb(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)),
             channel(BlueOf(a), BlueOf(b)));
}

void Blend(Bitmap& bmp, int x, int y, COLORREF colour, int alpha) {
  if (alpha <= 0) return;
  bmp.SetPixel(x, y, alpha >= 255 ? colour : Mix(bmp.GetPixel(x, y), colour, alpha));
}

void HLine(Bitmap& bmp, int x0, int x1, int y, COLORREF colour) {
  bmp.FillRect({x0, y, x1, y}, colour);
}
void VLine(Bitmap& bmp, int x, int y0, int y1, COLORREF colour) {
  bmp.FillRect({x, y0, x, y1}, colour);
}

// A one-pixel raised or sunken edge around the inclusive rectangle.
void Bevel(Bitmap& bmp, Rect r, COLORREF topLeft, COLORREF bottomRight) {
  HLine(bmp, r.left, r.right, r.top, topLeft);
  VLine(bmp, r.left, r.top, r.bottom, topLeft);
  HLine(bmp, r.left + 1, r.right, r.bottom, bottomRight);
  VLine(bmp, r.right, r.top + 1, r.bottom, bottomRight);
}

// ---------------------------------------------------------------------------------------------
// Shapes. Coordinates are in eighths of a pixel; pixel x spans [8x, 8x + 8). A pixel's cover
// is counted on a 4 x 4 grid of samples, which gives smooth edges without any floating point.

constexpr int kSub = 8;

struct P {
  int x = 0;
  int y = 0;
};

constexpr int Px(int pixels) {
  return pixels * kSub;
}

template <typename Inside>
int Coverage(int x, int y, const Inside& inside) {
  int n = 0;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      if (inside(x * kSub + 2 * i + 1, y * kSub + 2 * j + 1)) ++n;
    }
  }
  return n;
}

// Smooth edges blend into what is below; hard edges set a pixel when half of it is covered,
// which keeps the silhouettes of colour-keyed pictures free of blended fringes. Inside is
// smooth but leaves transparent (white) pixels alone, so details never leak past a silhouette.
enum class Edge { kSmooth, kHard, kInside };

template <typename Inside, typename ColourAt>
void FillShape(Bitmap& bmp, Rect bounds, const Inside& inside, const ColourAt& colourAt,
               Edge edge) {
  const int left = std::max(bounds.left, 0);
  const int top = std::max(bounds.top, 0);
  const int right = std::min(bounds.right, bmp.Width() - 1);
  const int bottom = std::min(bounds.bottom, bmp.Height() - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const int n = Coverage(x, y, inside);
      if (n == 0) continue;
      if (edge == Edge::kHard) {
        if (n >= 8) bmp.SetPixel(x, y, colourAt(x, y));
      } else if (edge == Edge::kInside && bmp.GetPixel(x, y) == kTransparentColour) {
        continue;
      } else {
        Blend(bmp, x, y, colourAt(x, y), n * 255 / 16);
      }
    }
  }
}

template <typename Inside>
void FillShape(Bitmap& bmp, Rect bounds, const Inside& inside, COLORREF colour, Edge edge) {
  FillShape(
      bmp, bounds, inside, [colour](int, int) { return colour; }, edge);
}

// Rectangle [l, r) x [t, b) with corners rounded by radius (all in eighths).
auto RoundRect(int l, int t, int r, int b, int radius) {
  radius = std::min({radius, (r - l) / 2, (b - t) / 2});
  return [=](int sx, int sy) {
    if (sx < l || sx >= r || sy < t || sy >= b) return false;
    const std::int64_t dx = sx - std::clamp(sx, l + radius, r - radius);
    const std::int64_t dy = sy - std::clamp(sy, t + radius, b - radius);
    return dx * dx + dy * dy <= std::int64_t{radius} * radius;
  };
}

auto Circle(P centre, int radius) {
  return [=](int sx, int sy) {
    const std::int64_t dx = sx - centre.x;
    const std::int64_t dy = sy - centre.y;
    return dx * dx + dy * dy <= std::int64_t{radius} * radius;
  };
}

// Convex polygon with its corners in either winding order.
template <std::size_t N>
auto Convex(std::array<P, N> pts) {
  return [=](int sx, int sy) {
    bool anyPositive = false;
    bool anyNegative = false;
    for (std::size_t i = 0; i < N; ++i) {
      const P a = pts[i];
      const P b = pts[(i + 1) % N];
      const std::int64_t cross =
          std::int64_t{b.x - a.x} * (sy - a.y) - std::int64_t{b.y - a.y} * (sx - a.x);
      if (cross > 0) anyPositive = true;
      if (cross < 0) anyNegative = true;
    }
    return !(anyPositive && anyNegative);
  };
}

Rect WholeOf(const Bitmap& bmp) {
  return {0, 0, bmp.Width() - 1, bmp.Height() - 1};
}

// ---------------------------------------------------------------------------------------------
// A small built-in pixel font: 5 x 7 capitals and digits, lower case with two rows of
// descender. Each glyph lists its rows top-down, separated by spaces.

struct Glyph {
  char c;
  const char* rows;
};

constexpr Glyph kGlyphs[] = {
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "####. #...# #...# #...# #...# #...# ####."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'a', "..... ..... .###. ....# .#### #...# .####"},
    {'b', "#.... #.... ####. #...# #...# #...# ####."},
    {'c', "..... ..... .###. #.... #.... #.... .###."},
    {'d', "....# ....# .#### #...# #...# #...# .####"},
    {'e', "..... ..... .###. #...# ##### #.... .###."},
    {'f', "..##. .#... ####. .#... .#... .#... .#..."},
    {'g', "..... ..... .#### #...# #...# #...# .#### ....# .###."},
    {'h', "#.... #.... ####. #...# #...# #...# #...#"},
    {'i', "..#.. ..... .##.. ..#.. ..#.. ..#.. .###."},
    {'j', "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##.."},
    {'k', "#.... #.... #..#. #.#.. ##... #.#.. #..#."},
    {'l', ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'m', "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#"},
    {'n', "..... ..... ####. #...# #...# #...# #...#"},
    {'o', "..... ..... .###. #...# #...# #...# .###."},
    {'p', "..... ..... ####. #...# #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# #...# .#### ....# ....#"},
    {'r', "..... ..... #.##. ##..# #.... #.... #...."},
    {'s', "..... ..... .#### #.... .###. ....# ####."},
    {'t', ".#... .#... ####. .#... .#... .#..# ..##."},
    {'u', "..... ..... #...# #...# #...# #..## .##.#"},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {'y', "..... ..... #...# #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {'.', "..... ..... ..... ..... ..... .##.. .##.."},
    {'-', "..... ..... ..... .###. ..... ..... ....."},
};

constexpr int kGlyphWidth = 5;
constexpr int kSpaceAdvance = 4;

const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return &g;
  }
  return nullptr;
}

int Advance(char c, int spacing) {
  return c == ' ' ? kSpaceAdvance : kGlyphWidth + spacing;
}

int TextWidth(std::string_view text, int spacing) {
  int width = 0;
  for (char c : text) width += Advance(c, spacing);
  return text.empty() ? 0 : width - (text.back() == ' ' ? 0 : spacing);
}

// Draws text with its top-left corner at (x, y); characters without a glyph are skipped.
void DrawText(Bitmap& bmp, int x, int y, std::string_view text, COLORREF colour, int spacing = 1) {
  for (char c : text) {
    if (const Glyph* g = FindGlyph(c)) {
      int row = 0;
      int col = 0;
      for (const char* p = g->rows; *p != '\0'; ++p) {
        if (*p == ' ') {
          ++row;
          col = 0;
          continue;
        }
        if (*p == '#') bmp.SetPixel(x + col, y + row, colour);
        ++col;
      }
    }
    x += Advance(c, spacing);
  }
}

// ---------------------------------------------------------------------------------------------
// Palette. A dark slate body with light, slightly green "LCD" panels for the black pane text,
// and one accent colour per button kind.

constexpr COLORREF kBodyTop = Rgb(60, 66, 80);
constexpr COLORREF kBodyBottom = Rgb(40, 45, 56);
constexpr COLORREF kEdgeLight = Rgb(92, 100, 118);
constexpr COLORREF kEdgeDark = Rgb(18, 20, 26);
constexpr COLORREF kBezel = Rgb(30, 34, 42);
constexpr COLORREF kGlassTop = Rgb(24, 33, 48);
constexpr COLORREF kGlassBottom = Rgb(12, 17, 26);
constexpr COLORREF kGlassGrid = Rgb(33, 44, 62);
constexpr COLORREF kTitle = Rgb(236, 176, 72);
constexpr COLORREF kLcd = Rgb(206, 216, 200);
constexpr COLORREF kLcdShade = Rgb(190, 201, 184);
constexpr COLORREF kLcdRule = Rgb(164, 175, 158);
constexpr COLORREF kDeck = Rgb(32, 36, 45);

constexpr COLORREF kGreen = Rgb(112, 214, 124);
constexpr COLORREF kRed = Rgb(242, 92, 80);
constexpr COLORREF kAmber = Rgb(246, 188, 72);
constexpr COLORREF kCyan = Rgb(112, 192, 242);

// ---------------------------------------------------------------------------------------------
// Skin 156.

// Display well: the board display control covers skin pixels (11, 11) to (216, 187) and copies
// them as its background; the board picture lands on the cells from (12, 17), 14 x 20 each.
constexpr Rect kDisplayWell = {7, 7, 222, 188};
constexpr Rect kGlass = {11, 11, 218, 176};
constexpr int kCellLeft = 12;
constexpr int kCellTop = 17;
// Stats panel behind panes 2 to 4 (x 9..221, y 190..220 at the full client size).
constexpr Rect kStatsPanel = {7, 189, 222, 221};
// Status bar behind panes 0 and 1 (x 9..226, y 309..325).
constexpr int kStatusBarTop = 304;

void DrawDisplayWell(Bitmap& skin) {
  Bevel(skin, kDisplayWell, kEdgeDark, kEdgeLight);
  skin.FillRect({kDisplayWell.left + 1, kDisplayWell.top + 1, kDisplayWell.right - 1,
                 kDisplayWell.bottom - 1},
                kBezel);
  // The glass, sunk into the bezel, with a faint grid of the 8 x 15 cells: it is what the
  // display shows while something covers the board.
  Bevel(skin, {kGlass.left - 1, kGlass.top - 1, kGlass.right + 1, kGlass.bottom + 1},
        Rgb(10, 12, 16), Rgb(52, 58, 72));
  for (int y = kGlass.top; y <= kGlass.bottom; ++y) {
    HLine(skin, kGlass.left, kGlass.right, y,
          Lerp(kGlassTop, kGlassBottom, y - kGlass.top, kGlass.bottom - kGlass.top));
  }
  for (int c = 0; c <= 15; ++c) {
    const int x = kCellLeft - 1 + 14 * c;
    if (x <= kGlass.right) {
      for (int y = kCellTop - 1; y <= kGlass.bottom; ++y) Blend(skin, x, y, kGlassGrid, 150);
    }
  }
  for (int r = 0; r <= 8; ++r) {
    const int y = kCellTop - 1 + 20 * r;
    if (y <= kGlass.bottom) {
      for (int x = kCellLeft - 1; x <= kGlass.right; ++x) Blend(skin, x, y, kGlassGrid, 150);
    }
  }
  // A soft reflection across the upper-left corner of the glass.
  const auto sheen = Convex(std::array<P, 4>{
      P{Px(kGlass.left), Px(kGlass.top)}, P{Px(150), Px(kGlass.top)},
      P{Px(70), Px(kGlass.bottom + 1)}, P{Px(kGlass.left), Px(kGlass.bottom + 1)}});
  FillShape(
      skin, kGlass, sheen,
      [&skin](int x, int y) { return Mix(skin.GetPixel(x, y), Rgb(255, 255, 255), 10); },
      Edge::kSmooth);

  // Title plate under the glass: the product's name and a power light.
  DrawText(skin, 15, 179, "KESTRIN VELKO", kTitle, 2);
  const int ledX = 211;
  const int ledY = 182;
  FillShape(skin, {ledX - 4, ledY - 4, ledX + 4, ledY + 4},
            Circle({Px(ledX) + 4, Px(ledY) + 4}, 28), Rgb(40, 90, 56), Edge::kSmooth);
  FillShape(skin, {ledX - 4, ledY - 4, ledX + 4, ledY + 4},
            Circle({Px(ledX) + 4, Px(ledY) + 4}, 18), kGreen, Edge::kSmooth);
  Blend(skin, ledX - 1, ledY - 1, Rgb(220, 255, 226), 200);
}

void DrawLcd(Bitmap& skin, Rect r) {
  for (int y = r.top; y <= r.bottom; ++y) {
    HLine(skin, r.left, r.right, y, Lerp(kLcd, kLcdShade, y - r.top, r.bottom - r.top + 1));
  }
}

void DrawStatsPanel(Bitmap& skin) {
  const Rect p = kStatsPanel;
  Bevel(skin, p, kEdgeDark, kEdgeDark);
  DrawLcd(skin, {p.left + 1, p.top + 1, p.right - 1, p.bottom - 1});
  // Rules between "Games" and the spare pane, and above "Wins".
  VLine(skin, 111, p.top + 2, 202, kLcdRule);
  HLine(skin, p.left + 2, p.right - 2, 204, kLcdRule);
}

void DrawButtonDeck(Bitmap& skin) {
  skin.FillRect({0, kCollapseOffset, kSkinWidth - 1, kStatusBarTop - 1}, kDeck);
  HLine(skin, 0, kSkinWidth - 1, kCollapseOffset, kEdgeDark);
  HLine(skin, 0, kSkinWidth - 1, kCollapseOffset + 1, Rgb(50, 56, 68));
  // Each slot is a shallow recess one pixel larger than its image.
  for (const Point& s : kButtonSlots) {
    Bevel(skin, {s.x - 1, s.y - 1, s.x + kButtonImageWidth, s.y + kButtonImageHeight},
          Rgb(16, 18, 23), Rgb(56, 62, 76));
  }
}

void DrawStatusBar(Bitmap& skin) {
  HLine(skin, 0, kSkinWidth - 1, kStatusBarTop, kEdgeDark);
  HLine(skin, 0, kSkinWidth - 1, kStatusBarTop + 1, Rgb(120, 130, 116));
  DrawLcd(skin, {0, kStatusBarTop + 2, kSkinWidth - 1, kSkinHeight - 1});
  // Divider between the state text (pane 0) and the elapsed time (pane 1).
  VLine(skin, 159, kStatusBarTop + 4, kSkinHeight - 3, kLcdRule);
  VLine(skin, 160, kStatusBarTop + 4, kSkinHeight - 3, Rgb(226, 234, 220));
}

Bitmap DrawSkin() {
  Bitmap skin = Bitmap::Black(kSkinWidth, kSkinHeight);
  for (int y = 0; y < kCollapseOffset; ++y) {
    HLine(skin, 0, kSkinWidth - 1, y, Lerp(kBodyTop, kBodyBottom, y, kCollapseOffset - 1));
  }
  DrawDisplayWell(skin);
  DrawStatsPanel(skin);
  DrawButtonDeck(skin);
  DrawStatusBar(skin);
  // Outer edge of the face: lit from the top left.
  HLine(skin, 0, kSkinWidth - 1, 0, kEdgeLight);
  VLine(skin, 0, 0, kStatusBarTop - 1, kEdgeLight);
  VLine(skin, kSkinWidth - 1, 1, kStatusBarTop - 1, kEdgeDark);
  return skin;
}

// ---------------------------------------------------------------------------------------------
// Button images 138 to 155 and 193 to 198.

enum class ButtonState { kNormal, kHover, kPressed, kDisabled };
enum class ButtonGlyph { kCollapse, kExpand, kPlayHint, kShowHint, kAutoplay, kStop };

struct ButtonLook {
  COLORREF border;
  COLORREF fillTop;
  COLORREF fillBottom;
  COLORREF caption;
  bool shadow;     // dark drop shadow under caption and glyph
  bool highlight;  // lit inner top edge
  int offset;      // content shift (the pressed look)
};

ButtonLook LookFor(ButtonState state, COLORREF accent) {
  switch (state) {
    case ButtonState::kNormal:
      return {
          Rgb(12, 14, 18), Rgb(94, 104, 122), Rgb(52, 59, 73), Rgb(228, 233, 240), true, true, 0};
    case ButtonState::kHover:
      return {accent, Rgb(112, 124, 144), Rgb(62, 70, 86), Rgb(255, 255, 255), true, true, 0};
    case ButtonState::kPressed:
      return {Rgb(8, 10, 13), Rgb(34, 39, 48), Rgb(62, 70, 86), Rgb(206, 213, 224), true, false, 1};
    case ButtonState::kDisabled:
      return {
          Rgb(24, 27, 34), Rgb(50, 55, 65), Rgb(46, 51, 60), Rgb(106, 112, 124), false, false, 0};
  }
  return {};
}

COLORREF AccentOf(ButtonGlyph glyph) {
  switch (glyph) {
    case ButtonGlyph::kAutoplay:
      return kGreen;
    case ButtonGlyph::kStop:
      return kRed;
    case ButtonGlyph::kPlayHint:
    case ButtonGlyph::kShowHint:
      return kAmber;
    case ButtonGlyph::kCollapse:
    case ButtonGlyph::kExpand:
      return kCyan;
  }
  return kCyan;
}

// Draws the set's symbol in the 11 x 11 box whose top-left pixel is (x, y).
void DrawButtonGlyph(Bitmap& bmp, ButtonGlyph glyph, int x, int y, COLORREF colour, COLORREF fill) {
  const int ox = Px(x);
  const int oy = Px(y);
  const Rect box = {x - 1, y - 1, x + 12, y + 12};
  auto at = [ox, oy](int ex, int ey) { return P{ox + ex, oy + ey}; };  // eighths in the box
  switch (glyph) {
    case ButtonGlyph::kAutoplay:
      FillShape(bmp, box, Convex(std::array<P, 3>{at(12, 4), at(86, 44), at(12, 84)}), colour,
                Edge::kSmooth);
      break;
    case ButtonGlyph::kStop:
      FillShape(bmp, box, RoundRect(ox + 8, oy + 8, ox + 80, oy + 80, 12), colour, Edge::kSmooth);
      break;
    case ButtonGlyph::kPlayHint:  // step forward: a triangle against a bar
      FillShape(bmp, box, Convex(std::array<P, 3>{at(4, 8), at(58, 44), at(4, 80)}), colour,
                Edge::kSmooth);
      FillShape(bmp, box, RoundRect(ox + 64, oy + 8, ox + 84, oy + 80, 4), colour, Edge::kSmooth);
      break;
    case ButtonGlyph::kShowHint: {  // an eye: a lens of two arcs with a pupil
      const auto lens = [c1 = Circle(at(44, 65), 49), c2 = Circle(at(44, 23), 49)](int sx, int sy) {
        return c1(sx, sy) && c2(sx, sy);
      };
      FillShape(bmp, box, lens, colour, Edge::kSmooth);
      FillShape(bmp, box, Circle(at(44, 44), 17), fill, Edge::kSmooth);
      break;
    }
    case ButtonGlyph::kCollapse:
      FillShape(bmp, box, Convex(std::array<P, 3>{at(4, 68), at(44, 20), at(84, 68)}), colour,
                Edge::kSmooth);
      break;
    case ButtonGlyph::kExpand:
      FillShape(bmp, box, Convex(std::array<P, 3>{at(4, 20), at(84, 20), at(44, 68)}), colour,
                Edge::kSmooth);
      break;
  }
}

Bitmap DrawButton(std::string_view caption, ButtonGlyph glyph, ButtonState state) {
  const int w = kButtonImageWidth;
  const int h = kButtonImageHeight;
  const COLORREF accent = AccentOf(glyph);
  const ButtonLook look = LookFor(state, accent);
  Bitmap bmp = Bitmap::Black(w, h);
  bmp.FillRect(WholeOf(bmp), kDeck);  // the corners show the deck the slot is cut into

  FillShape(bmp, WholeOf(bmp), RoundRect(0, 0, Px(w), Px(h), Px(5)), look.border, Edge::kSmooth);
  const auto inner = RoundRect(Px(1), Px(1), Px(w - 1), Px(h - 1), Px(4));
  FillShape(
      bmp, WholeOf(bmp), inner,
      [&look, h](int, int y) {
        return Lerp(look.fillTop, look.fillBottom, std::clamp(y - 1, 0, h - 3), h - 3);
      },
      Edge::kSmooth);
  if (look.highlight) {
    for (int x = 3; x < w - 3; ++x) Blend(bmp, x, 1, Rgb(255, 255, 255), 56);
  } else if (state == ButtonState::kPressed) {
    for (int x = 3; x < w - 3; ++x) Blend(bmp, x, 1, Rgb(0, 0, 0), 90);
  }

  // Symbol and caption, centred together; captions sit on the middle row of the button.
  const int glyphSize = 11;
  const int gap = 5;
  const int textWidth = TextWidth(caption, 1);
  const int left = (w - (glyphSize + gap + textWidth)) / 2 + look.offset;
  const int glyphTop = 8 + look.offset;
  const int textTop = 10 + look.offset;
  const COLORREF glyphColour = state == ButtonState::kDisabled ? Rgb(86, 92, 104)
                               : state == ButtonState::kHover  ? Mix(accent, Rgb(255, 255, 255), 60)
                                                               : accent;
  const COLORREF fillBehind = Lerp(look.fillTop, look.fillBottom, glyphTop + 5, h - 3);
  if (look.shadow) {
    DrawButtonGlyph(bmp, glyph, left, glyphTop + 1, Rgb(16, 18, 24), Rgb(16, 18, 24));
    DrawText(bmp, left + glyphSize + gap, textTop + 1, caption, Rgb(16, 18, 24));
  }
  DrawButtonGlyph(bmp, glyph, left, glyphTop, glyphColour, fillBehind);
  DrawText(bmp, left + glyphSize + gap, textTop, caption, look.caption);
  return bmp;
}

// ---------------------------------------------------------------------------------------------
// Cell frames 189 and 206: a two-pixel frame with cut corners, white (transparent) inside.

Bitmap DrawFrame(COLORREF colour) {
  Bitmap bmp = Bitmap::Black(kFrameWidth, kFrameHeight);
  bmp.FillRect(WholeOf(bmp), colour);
  bmp.FillRect({2, 2, kFrameWidth - 3, kFrameHeight - 3}, kTransparentColour);
  for (const Point c : {Point{0, 0}, Point{kFrameWidth - 1, 0}, Point{0, kFrameHeight - 1},
                        Point{kFrameWidth - 1, kFrameHeight - 1}}) {
    bmp.SetPixel(c.x, c.y, kTransparentColour);
  }
  return bmp;
}

// ---------------------------------------------------------------------------------------------
// Icons. Each is designed on a 32-unit grid and drawn natively at 32 and 16 pixels. The
// silhouette has hard edges against the white (transparent) background; details inside are
// smooth and stay inside it.

class IconCanvas {
 public:
  explicit IconCanvas(int size) : size_(size), bmp_(Bitmap::Black(size, size)) {
    bmp_.FillRect(WholeOf(bmp_), kTransparentColour);
  }
  // A design coordinate (in eighths of a unit of the 32-unit grid) at this size, plus an
  // offset in eighths of an output pixel.
  int S(int design, int offset = 0) const { return design * size_ / 32 + offset; }
  P At(int dx, int dy, int ox = 0, int oy = 0) const { return {S(dx, ox), S(dy, oy)}; }
  Bitmap& Bmp() { return bmp_; }
  Rect All() const { return {0, 0, size_ - 1, size_ - 1}; }
  Bitmap Take() { return std::move(bmp_); }

 private:
  int size_;
  Bitmap bmp_;
};

// A rounded rectangle drawn as an outline of one output pixel around a fill.
void IconBox(IconCanvas& ic, int l, int t, int r, int b, int radius, COLORREF outline,
             COLORREF fill, Edge outer) {
  FillShape(ic.Bmp(), ic.All(), RoundRect(ic.S(l), ic.S(t), ic.S(r), ic.S(b), ic.S(radius)),
            outline, outer);
  FillShape(
      ic.Bmp(), ic.All(),
      RoundRect(ic.S(l, 8), ic.S(t, 8), ic.S(r, -8), ic.S(b, -8), std::max(ic.S(radius, -8), 0)),
      fill, Edge::kInside);
}

// Application icon 128: a tile of the game, its green back showing, with a red-and-blue dot.
Bitmap DrawAppIcon(int size) {
  constexpr COLORREF kIvory = Rgb(248, 242, 226);
  IconCanvas ic(size);
  const COLORREF outline = Rgb(40, 44, 52);
  IconBox(ic, Px(7), Px(4), Px(30), Px(31), Px(5), Rgb(20, 64, 44), Rgb(38, 140, 92), Edge::kHard);
  IconBox(ic, Px(2), Px(1), Px(26), Px(28), Px(5), outline, kIvory, Edge::kHard);
  // A shaded lower-right rim gives the face some depth.
  const Rect face = {ic.S(Px(2)) / kSub, ic.S(Px(1)) / kSub, ic.S(Px(26)) / kSub - 1,
                     ic.S(Px(28)) / kSub - 1};
  for (int y = face.top + 1; y < face.bottom; ++y) {
    for (int x = face.left + 1; x < face.right; ++x) {
      if (ic.Bmp().GetPixel(x, y) == kIvory && (x >= face.right - 1 || y >= face.bottom - 1)) {
        ic.Bmp().SetPixel(x, y, Rgb(222, 212, 188));
      }
    }
  }
  const P centre = ic.At(Px(14), Px(14) + 4);
  FillShape(ic.Bmp(), ic.All(), Circle(centre, ic.S(Px(8))), Rgb(204, 44, 44), Edge::kInside);
  FillShape(ic.Bmp(), ic.All(), Circle(centre, ic.S(Px(5) + 4)), kIvory, Edge::kInside);
  FillShape(ic.Bmp(), ic.All(), Circle(centre, ic.S(Px(4))), Rgb(36, 84, 172), Edge::kInside);
  FillShape(ic.Bmp(), ic.All(), Circle(centre, ic.S(Px(1) + 4)), kIvory, Edge::kInside);
  return ic.Take();
}

// Icon 133: a red play triangle (plays the start-up sound).
Bitmap DrawPlayIcon(int size) {
  IconCanvas ic(size);
  FillShape(
      ic.Bmp(), ic.All(),
      Convex(std::array<P, 3>{ic.At(Px(7), Px(3)), ic.At(Px(29), Px(16)), ic.At(Px(7), Px(29))}),
      Rgb(124, 16, 16), Edge::kHard);
  const int top = ic.S(Px(3), 20);
  const int bottom = ic.S(Px(29), -20);
  FillShape(
      ic.Bmp(), ic.All(),
      Convex(std::array<P, 3>{ic.At(Px(7), Px(3), 10, 20), ic.At(Px(29), Px(16), -20, 0),
                              ic.At(Px(7), Px(29), 10, -20)}),
      [top, bottom](int, int y) {
        return Lerp(Rgb(246, 92, 80), Rgb(190, 26, 26), std::clamp(Px(y) - top, 0, bottom - top),
                    bottom - top);
      },
      Edge::kInside);
  return ic.Take();
}

// Icon 134: an open yellow folder (browses for the sound file).
Bitmap DrawFolderIcon(int size) {
  IconCanvas ic(size);
  const COLORREF outline = Rgb(120, 80, 18);
  // Back of the folder with its tab.
  IconBox(ic, Px(1), Px(4), Px(13), Px(10), Px(2), outline, Rgb(214, 158, 42), Edge::kHard);
  IconBox(ic, Px(1), Px(7), Px(27), Px(28), Px(2), outline, Rgb(214, 158, 42), Edge::kHard);
  // A sheet of paper inside.
  IconBox(ic, Px(5), Px(10), Px(25), Px(22), 0, Rgb(150, 140, 120), Rgb(246, 243, 234),
          Edge::kHard);
  // The front flap, tilted open.
  FillShape(ic.Bmp(), ic.All(),
            Convex(std::array<P, 4>{ic.At(Px(7), Px(14)), ic.At(Px(31), Px(14)),
                                    ic.At(Px(27), Px(28)), ic.At(Px(1), Px(28))}),
            outline, Edge::kHard);
  const int top = ic.S(Px(14), 8);
  const int bottom = ic.S(Px(28), -8);
  FillShape(
      ic.Bmp(), ic.All(),
      Convex(std::array<P, 4>{ic.At(Px(7), Px(14), 11, 8), ic.At(Px(31), Px(14), -11, 8),
                              ic.At(Px(27), Px(28), -11, -8), ic.At(Px(1), Px(28), 11, -8)}),
      [top, bottom](int, int y) {
        return Lerp(Rgb(254, 222, 110), Rgb(236, 176, 50), std::clamp(Px(y) - top, 0, bottom - top),
                    bottom - top);
      },
      Edge::kInside);
  return ic.Take();
}

// ---------------------------------------------------------------------------------------------
// File output: the imaging module writes the 24-bit BMP files.

bool PrepareDir(const std::string& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    error = "cannot create folder " + dir + (ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

}  // namespace

std::vector<ArtworkPicture> DrawArtwork() {
  constexpr ButtonGlyph kGlyphOfSet[] = {ButtonGlyph::kCollapse, ButtonGlyph::kExpand,
                                         ButtonGlyph::kPlayHint, ButtonGlyph::kShowHint,
                                         ButtonGlyph::kAutoplay, ButtonGlyph::kStop};
  std::vector<ArtworkPicture> out;
  out.push_back({kSkinId, DrawSkin()});
  for (std::size_t i = 0; i < std::size(kButtonSets); ++i) {
    const ButtonSet& set = kButtonSets[i];
    const std::pair<int, ButtonState> states[] = {{set.normal, ButtonState::kNormal},
                                                  {set.hover, ButtonState::kHover},
                                                  {set.pressed, ButtonState::kPressed},
                                                  {set.disabled, ButtonState::kDisabled}};
    for (const auto& [id, state] : states) {
      out.push_back({id, DrawButton(set.caption, kGlyphOfSet[i], state)});
    }
  }
  out.push_back({kHintFrameId, DrawFrame(kHintFrameColour)});
  out.push_back({kBlueFrameId, DrawFrame(kBlueFrameColour)});
  std::sort(out.begin(), out.end(),
            [](const ArtworkPicture& a, const ArtworkPicture& b) { return a.id < b.id; });
  return out;
}

std::vector<IconPicture> DrawIcons() {
  std::vector<IconPicture> out;
  for (int size : {32, 16}) {
    out.push_back({kAppIconId, size, DrawAppIcon(size)});
    out.push_back({kPlayIconId, size, DrawPlayIcon(size)});
    out.push_back({kFolderIconId, size, DrawFolderIcon(size)});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const IconPicture& a, const IconPicture& b) { return a.id < b.id; });
  return out;
}

bool GenerateArtwork(const std::string& dir, std::string& error) {
  if (!PrepareDir(dir, error)) return false;
  for (const ArtworkPicture& art : DrawArtwork()) {
    const auto path = std::filesystem::path(dir) / (std::to_string(art.id) + ".bmp");
    if (!WriteBmpFile(path.string(), art.picture, error)) return false;
  }
  return true;
}

bool GenerateIcons(const std::string& dir, std::string& error) {
  if (!PrepareDir(dir, error)) return false;
  for (const IconPicture& icon : DrawIcons()) {
    const auto path = std::filesystem::path(dir) /
                      (std::to_string(icon.id) + "-" + std::to_string(icon.size) + ".bmp");
    if (!WriteBmpFile(path.string(), icon.picture, error)) return false;
  }
  return true;
}

}  // namespace qm
