// Colour statistics, colour patches, two-colour filtering, fingerprints and differences.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "platform/platform.h"

namespace qm {

// Number of pixels within tolerance of colour (every channel, bounds inclusive).
int CountColorPixels(const Bitmap& bitmap, COLORREF colour, int tolerance);
int CountColorPixelsInWindow(WindowId window, COLORREF colour, Rect region, int tolerance);

// Bounding rectangle of the pixels near colour. The first matching pixel in scan order is the
// anchor; with maxDistance > 0, pixels farther than that from the anchor in x or y are
// ignored. False (out unchanged) when no pixel matched.
bool FindColorBounds(const Bitmap& bitmap, COLORREF colour, int tolerance, Rect& out,
                     int maxDistance);
bool FindColorBoundsInWindow(WindowId window, COLORREF colour, Rect region, int tolerance,
                             Rect& out, int maxDistance);

// Rewrites every pixel to exactly a (when near a) or exactly b; the result goes to out
// (which may be the source itself, replaced then). True when at least one pixel was near a.
bool FilterColor(const Bitmap& source, COLORREF a, COLORREF b, Bitmap& out, int tolerance);

// Appends to list the connected patches of exactly colour whose extents (right - left,
// bottom - top) lie within the limits; start pixels inside rectangles already in the list are
// skipped. With maxCount > 0 the scan stops once the list holds more than maxCount entries.
void FindColorRegions(const Bitmap& bitmap, COLORREF colour, int minWidthExtent,
                      int minHeightExtent, int maxWidthExtent, int maxHeightExtent,
                      std::vector<Rect>& list, int maxCount, bool eightNeighbours);

// Finds a pixel near colour within ColorTolerance inside rect (right and bottom exclusive
// unless inclusive). mode 0: direction 0 smallest x, direction 1 largest x (topmost of equal
// x); mode 1: direction 0 first from the top, direction 1 first from the bottom (leftmost in
// the row). True and the pixel in out.
bool FindColorPixel(const Bitmap& bitmap, COLORREF colour, Point& out, Rect rect, int mode,
                    int direction, bool inclusive);

// 32-bit checksum of the pixel bytes (padding excluded) that identifies a picture.
bool ImageFingerprint(const Bitmap& bitmap, std::uint32_t& out);

// A copy of a where each channel differing from b (shifted by the offsets, pictures aligned at
// their bottom-left corners) by more than tolerance becomes a XOR b, and every other channel 0.
bool DiffBitmaps(const Bitmap& a, const Bitmap& b, Bitmap& out, int tolerance, int xOffset,
                 int yOffset);

}  // namespace qm
