// Template search: where a small reference picture appears inside a larger one.
#pragma once

#include "imaging/bitmap.h"
#include "platform/platform.h"

namespace qm {

// Per-channel tolerance of every template search and of FindColorPixel: two channel values
// match when they differ by at most this much. 5 between searches; a caller that needs
// another value sets it and puts 5 back.
constexpr int kDefaultColorTolerance = 5;
extern int ColorTolerance;

// Finds the first position (rows from the top, each row from the left) where every template
// pixel matches the haystack within ColorTolerance. True and the match centre
// (x0 + w / 2, y0 + h / 2) in haystack coordinates, or false with out unchanged.
bool FindBitmap(const Bitmap& haystack, const Bitmap& templ, Point& out);

// As FindBitmap, with up to percent per cent of the template's pixels allowed to mismatch
// (allowance computed once in single precision and truncated).
bool FindBitmapFuzzy(const Bitmap& haystack, const Bitmap& templ, Point& out, int percent);

// The region is captured with CaptureRect on the window (window coordinates cut from the
// snapshot for a game window, screen coordinates for the desktop window); the result point is
// in the region's coordinate space.
bool FindBitmapInWindow(WindowId window, const Bitmap& templ, Point& out, Rect region);
bool FindBitmapInWindowFuzzy(WindowId window, const Bitmap& templ, Point& out, Rect region,
                             int percent);
// As above with the template loaded by resource id (an unknown id finds nothing).
bool FindResourceBitmap(WindowId window, int resourceId, Point& out, Rect region);
bool FindResourceBitmapFuzzy(WindowId window, int resourceId, Point& out, Rect region,
                             int percent);

// Back to the start values (ColorTolerance 5).
void ResetSearchState();

}  // namespace qm
