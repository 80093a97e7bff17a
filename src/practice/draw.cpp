// Integer-only drawing primitives for the practice game's pictures.
#include "practice/draw.h"

#include <algorithm>
#include <cstdlib>

namespace qm::practice {

namespace {

// The step from a is truncated toward zero. When b < a, the result therefore rounds toward a: a =
// 10, b = 0, num = 1, den = 3 gives 10 + (-10 / 3) = 7.
std::uint8_t Mix(int a, int b, int num, int den) {
  return static_cast<std::uint8_t>(a + (b - a) * num / den);
}

}  // namespace

COLORREF MixColour(COLORREF a, COLORREF b, int num, int den) {
  // A den of zero or less would divide by zero, so it returns a unchanged.
  if (den <= 0) return a;
  return Rgb(Mix(RedOf(a), RedOf(b), num, den), Mix(GreenOf(a), GreenOf(b), num, den),
             Mix(BlueOf(a), BlueOf(b), num, den));
}

COLORREF ScaleColour(COLORREF c, int num, int den) {
  if (den <= 0) return c;
  // The min keeps num > den from wrapping a byte. For example 200 * 3 / 2 = 300 is clamped to 255.
  auto s = [&](int v) { return static_cast<std::uint8_t>(std::min(255, v * num / den)); };
  return Rgb(s(RedOf(c)), s(GreenOf(c)), s(BlueOf(c)));
}

void FillRect(Bitmap& bmp, Rect r, COLORREF colour) {
  bmp.FillRect(r, colour);
}

void FrameRect(Bitmap& bmp, Rect r, int thickness, COLORREF colour) {
  // Ring i is the rectangle inset by i pixels, drawn as four one-pixel-thick inclusive edges. The
  // rings stop once the inset rectangle turns inside out. For example, thickness 3 on columns and
  // rows 0..3 draws two rings, and the third (2..1) breaks.
  for (int i = 0; i < thickness; ++i) {
    const Rect k = {r.left + i, r.top + i, r.right - i, r.bottom - i};
    if (k.left > k.right || k.top > k.bottom) break;
    bmp.FillRect({k.left, k.top, k.right, k.top}, colour);
    bmp.FillRect({k.left, k.bottom, k.right, k.bottom}, colour);
    bmp.FillRect({k.left, k.top, k.left, k.bottom}, colour);
    bmp.FillRect({k.right, k.top, k.right, k.bottom}, colour);
  }
}

void FillRoundRect(Bitmap& bmp, Rect r, int radius, COLORREF colour) {
  const int w = r.right - r.left + 1;
  const int h = r.bottom - r.top + 1;
  // The radius is clamped to half the shorter side. For example 10 x 6 with radius 5 uses 3.
  radius = std::max(0, std::min(radius, std::min(w, h) / 2));
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      // Distance test against the nearest corner circle, only inside the corner squares.
      int dx = 0;
      int dy = 0;
      if (x < r.left + radius) dx = r.left + radius - x;
      if (x > r.right - radius) dx = x - (r.right - radius);
      if (y < r.top + radius) dy = r.top + radius - y;
      if (y > r.bottom - radius) dy = y - (r.bottom - radius);
      // A pixel is skipped only when it lies in a corner square (both offsets positive) and
      // outside that corner's circle. The edges between corners are always filled.
      if (dx > 0 && dy > 0 && dx * dx + dy * dy > radius * radius) continue;
      bmp.SetPixel(x, y, colour);
    }
  }
}

void FillGradientV(Bitmap& bmp, Rect r, COLORREF top, COLORREF bottom) {
  const int rows = r.bottom - r.top;
  for (int y = r.top; y <= r.bottom; ++y) {
    // The numerator runs from 0 to rows, so the first row is exactly top and the last is exactly
    // bottom. A single-row rectangle is just top.
    const COLORREF c = rows > 0 ? MixColour(top, bottom, y - r.top, rows) : top;
    bmp.FillRect({r.left, y, r.right, y}, c);
  }
}

void FillCircle(Bitmap& bmp, int cx, int cy, int r, COLORREF colour) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (dx * dx + dy * dy <= r * r) bmp.SetPixel(cx + dx, cy + dy, colour);
}

void FillRing(Bitmap& bmp, int cx, int cy, int inner, int outer, COLORREF colour) {
  for (int dy = -outer; dy <= outer; ++dy) {
    for (int dx = -outer; dx <= outer; ++dx) {
      const int d = dx * dx + dy * dy;
      if (d > inner * inner && d <= outer * outer) bmp.SetPixel(cx + dx, cy + dy, colour);
    }
  }
}

void FillEllipse(Bitmap& bmp, int cx, int cy, int rx, int ry, COLORREF colour) {
  if (rx <= 0 || ry <= 0) return;
  const std::int64_t rx2 = std::int64_t{rx} * rx;
  const std::int64_t ry2 = std::int64_t{ry} * ry;
  for (int dy = -ry; dy <= ry; ++dy)
    for (int dx = -rx; dx <= rx; ++dx)
      if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2) bmp.SetPixel(cx + dx, cy + dy, colour);
}

void FillTriangle(Bitmap& bmp, Point a, Point b, Point c, COLORREF colour) {
  const int minX = std::min({a.x, b.x, c.x});
  const int maxX = std::max({a.x, b.x, c.x});
  const int minY = std::min({a.y, b.y, c.y});
  const int maxY = std::max({a.y, b.y, c.y});
  auto edge = [](Point p, Point q, int x, int y) {
    return std::int64_t{q.x - p.x} * (y - p.y) - std::int64_t{q.y - p.y} * (x - p.x);
  };
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      const std::int64_t e0 = edge(a, b, x, y);
      const std::int64_t e1 = edge(b, c, x, y);
      const std::int64_t e2 = edge(c, a, x, y);
      // Accepting all three edge values ≥ 0 or all ≤ 0 fills the triangle whatever the winding of
      // a, b, c.
      if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
        bmp.SetPixel(x, y, colour);
    }
  }
}

void ThickLine(Bitmap& bmp, Point a, Point b, int thickness, COLORREF colour) {
  // Pixel centres are compared in doubled coordinates so that half-pixel widths stay exact.
  const int pad = thickness / 2 + 1;
  const int minX = std::min(a.x, b.x) - pad;
  const int maxX = std::max(a.x, b.x) + pad;
  const int minY = std::min(a.y, b.y) - pad;
  const int maxY = std::max(a.y, b.y) + pad;
  const std::int64_t dx = b.x - a.x;
  const std::int64_t dy = b.y - a.y;
  const std::int64_t len2 = dx * dx + dy * dy;
  // Compare 4 * distance^2 with thickness^2 (distance within half the thickness).
  const std::int64_t limit = std::int64_t{thickness} * thickness;
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      const std::int64_t px = x - a.x;
      const std::int64_t py = y - a.y;
      const std::int64_t dot = px * dx + py * dy;
      std::int64_t d2x4 = 0;
      // Pixels beyond either end are measured to that endpoint, which gives round caps. A
      // zero-length segment becomes a disc around a.
      if (len2 == 0 || dot <= 0) {
        d2x4 = 4 * (px * px + py * py);
      } else if (dot >= len2) {
        const std::int64_t qx = x - b.x;
        const std::int64_t qy = y - b.y;
        d2x4 = 4 * (qx * qx + qy * qy);
      } else {
        const std::int64_t cross = px * dy - py * dx;
        // distance^2 = cross^2 / len2
        if (4 * cross * cross <= limit * len2) bmp.SetPixel(x, y, colour);
        continue;
      }
      if (d2x4 <= limit) bmp.SetPixel(x, y, colour);
    }
  }
}

void DimRect(Bitmap& bmp, Rect r, int num, int den) {
  // The rectangle is clipped by hand because the loop writes through a raw pointer, stepping 3
  // bytes per pixel and scaling each channel alike.
  const int left = std::max(r.left, 0);
  const int top = std::max(r.top, 0);
  const int right = std::min(r.right, bmp.Width() - 1);
  const int bottom = std::min(r.bottom, bmp.Height() - 1);
  PixelView v = bmp.View();
  for (int y = top; y <= bottom; ++y) {
    std::uint8_t* p = v.At(left, y);
    for (int x = left; x <= right; ++x, p += 3) {
      p[0] = static_cast<std::uint8_t>(p[0] * num / den);
      p[1] = static_cast<std::uint8_t>(p[1] * num / den);
      p[2] = static_cast<std::uint8_t>(p[2] * num / den);
    }
  }
}

void Blit(Bitmap& dst, const Bitmap& src, int x, int y) {
  for (int sy = 0; sy < src.Height(); ++sy) {
    const int dy = y + sy;
    // Rows and columns that fall outside dst are skipped one by one, so src may hang over any
    // edge.
    if (dy < 0 || dy >= dst.Height()) continue;
    for (int sx = 0; sx < src.Width(); ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= dst.Width()) continue;
      dst.SetPixel(dx, dy, src.GetPixel(sx, sy));
    }
  }
}

}  // namespace qm::practice
