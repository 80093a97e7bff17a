// Integer-only drawing primitives for the practice game's pictures (identical on every
// platform and compiler, so generated reference pictures match the running game bit for bit).
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"

namespace qm::practice {

// Mixes a toward b by num/den (0 gives a, den gives b), channel by channel, rounding down.
COLORREF MixColour(COLORREF a, COLORREF b, int num, int den);
// Each channel times num/den, rounding down (num <= den darkens).
COLORREF ScaleColour(COLORREF c, int num, int den);

// Every primitive clips to the picture; rectangles are inclusive.
void FillRect(Bitmap& bmp, Rect r, COLORREF colour);
void FrameRect(Bitmap& bmp, Rect r, int thickness, COLORREF colour);
// A rectangle with its corners cut round by radius (pixel centres inside the rounding circle).
void FillRoundRect(Bitmap& bmp, Rect r, int radius, COLORREF colour);
// Vertical gradient from top colour to bottom colour over the rectangle's rows.
void FillGradientV(Bitmap& bmp, Rect r, COLORREF top, COLORREF bottom);
// Disc of pixels with dx*dx + dy*dy <= r*r around (cx, cy).
void FillCircle(Bitmap& bmp, int cx, int cy, int r, COLORREF colour);
// Ring of pixels with inner*inner < d*d <= outer*outer.
void FillRing(Bitmap& bmp, int cx, int cy, int inner, int outer, COLORREF colour);
// Ellipse of pixels with (dx/rx)^2 + (dy/ry)^2 <= 1.
void FillEllipse(Bitmap& bmp, int cx, int cy, int rx, int ry, COLORREF colour);
// Triangle of pixels whose centres lie inside or on the edges.
void FillTriangle(Bitmap& bmp, Point a, Point b, Point c, COLORREF colour);
// Line of pixels within half of thickness (in pixels) of the segment a-b.
void ThickLine(Bitmap& bmp, Point a, Point b, int thickness, COLORREF colour);
// Darkens (num/den) every pixel of the rectangle: the veil behind modal dialogs.
void DimRect(Bitmap& bmp, Rect r, int num, int den);
// Copies src into dst with its top-left corner at (x, y), clipped.
void Blit(Bitmap& dst, const Bitmap& src, int x, int y);

}  // namespace qm::practice
