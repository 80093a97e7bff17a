// Colour statistics, colour patches, two-colour filtering, fingerprints and differences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/bitmap.h"
#include "platform/platform.h"

namespace qm {

// Number of pixels within tolerance of colour (every channel, bounds inclusive).
int CountColorPixels(const Bitmap& bitmap, COLORREF colour, int tolerance);
int CountColorPixels(ConstPixelView view, COLORREF colour, int tolerance);
int CountColorPixelsInWindow(WindowId window, COLORREF colour, Rect region, int tolerance);

// Bounding rectangle of the pixels near colour. The first matching pixel in scan order is the
// anchor; with maxDistance > 0, pixels farther than that from the anchor in x or y are
// ignored. False (out unchanged) when no pixel matched.
bool FindColorBounds(const Bitmap& bitmap, COLORREF colour, int tolerance, Rect& out,
                     int maxDistance);
bool FindColorBounds(ConstPixelView view, COLORREF colour, int tolerance, Rect& out,
                     int maxDistance);

// FindColorBounds over flags worked out elsewhere (flags[x] = 1 where pixel x is near the
// colour, else 0), fed one row at a time from the top: for callers that read several colours
// in one pass over a picture.
class ColorBoundsScan {
 public:
  ColorBoundsScan(int width, int maxDistance);
  // Whether row y (the rows come in order) can still change the result; its flags need not
  // be worked out otherwise.
  bool Wants(int y) const;
  void Add(int y, const std::uint8_t* flags);
  // The bounds FindColorBounds gives; false (out unchanged) when no pixel matched.
  bool Result(Rect& out) const;

 private:
  bool OutOfReach(std::int64_t distance) const;

  int width_;
  int maxDistance_;
  bool found_ = false;
  Point anchor_;
  Rect bounds_;
};

bool FindColorBoundsInWindow(WindowId window, COLORREF colour, Rect region, int tolerance,
                             Rect& out, int maxDistance);

// Rewrites every pixel to exactly a (when near a) or exactly b; the result goes to out
// (which may be the source itself, replaced then). True when at least one pixel was near a;
// an empty source empties out and gives false.
bool FilterColor(const Bitmap& source, COLORREF a, COLORREF b, Bitmap& out, int tolerance);

// Appends to list the connected patches of exactly colour whose extents (right - left,
// bottom - top) lie within the limits; start pixels inside rectangles already in the list are
// skipped. With maxCount > 0 the scan stops once the list holds more than maxCount entries.
void FindColorRegions(const Bitmap& bitmap, COLORREF colour, int minWidthExtent,
                      int minHeightExtent, int maxWidthExtent, int maxHeightExtent,
                      std::vector<Rect>& list, int maxCount, bool eightNeighbours);

// The same for the patches of pixels near colour (every channel within tolerance): the list
// FindColorRegions gives for the picture FilterColor makes of bitmap with colour and black,
// without making that picture.
void FindNearColorRegions(const Bitmap& bitmap, COLORREF colour, int tolerance,
                          int minWidthExtent, int minHeightExtent, int maxWidthExtent,
                          int maxHeightExtent, std::vector<Rect>& list, int maxCount,
                          bool eightNeighbours);
void FindNearColorRegions(ConstPixelView view, COLORREF colour, int tolerance,
                          int minWidthExtent, int minHeightExtent, int maxWidthExtent,
                          int maxHeightExtent, std::vector<Rect>& list, int maxCount,
                          bool eightNeighbours);

// One byte per pixel of a picture, rows from the top: 1 where the pixel is near a colour (as
// NearRow writes it), else 0.
struct PixelFlags {
  int width = 0;
  int height = 0;
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t capacity = 0;  // bytes held, at least width * height

  PixelFlags() = default;
  PixelFlags(int w, int h) { Reshape(w, h); }
  // Makes the flags w x h (their values unspecified) in the memory they hold when it is large
  // enough, so flags kept between steps cost no allocation.
  void Reshape(int w, int h) {
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (size > capacity) {
      bytes.reset();
      bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
      capacity = size;
    }
    width = w;
    height = h;
  }
  std::uint8_t* Row(int y) { return bytes.get() + static_cast<std::size_t>(y) * width; }
  const std::uint8_t* Row(int y) const {
    return bytes.get() + static_cast<std::size_t>(y) * width;
  }
};

// FindNearColorRegions on the flags of the pixels near the colour, worked out already (for a
// black colour: every pixel set). The search works in the flags' bytes, so it changes them.
void FindFlaggedRegions(PixelFlags& flags, int minWidthExtent, int minHeightExtent,
                        int maxWidthExtent, int maxHeightExtent, std::vector<Rect>& list,
                        int maxCount, bool eightNeighbours);

// Finds a pixel near colour within ColorTolerance inside rect (right and bottom exclusive
// unless inclusive), clipped to the picture on all four sides. mode 0: direction 0 the
// smallest x, direction 1 the largest x (the topmost of equal x); mode 1: direction 0 the
// first row from the top, direction 1 the first row from the bottom (the leftmost pixel in
// it). False at once when the clipped rectangle starts at the picture's right or bottom edge
// (out untouched); otherwise out is set to (-1, -1) first, and a found pixel replaces it.
bool FindColorPixel(const Bitmap& bitmap, COLORREF colour, Point& out, Rect rect, int mode,
                    int direction, bool inclusive);

// 32-bit checksum of the pixel bytes (rows from the top, padding excluded) that identifies a
// picture: equal fingerprints are taken as equal pictures. False for an empty picture.
bool ImageFingerprint(const Bitmap& bitmap, std::uint32_t& out);

// A copy of a where each channel differing from b (shifted by the offsets, pictures aligned at
// their bottom-left corners) by more than tolerance becomes a XOR b, and every other channel
// 0; pixels of a that do not overlap b keep their values. False when either is empty.
bool DiffBitmaps(const Bitmap& a, const Bitmap& b, Bitmap& out, int tolerance, int xOffset,
                 int yOffset);

}  // namespace qm
