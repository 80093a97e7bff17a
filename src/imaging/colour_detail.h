// Inside colour analysis: the plain forms that define the results of the faster ones (the
// patch search and the fingerprint), and a count of the work a patch search does, so tests can
// tell a linear search from a quadratic one.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace qm::detail {

// What one patch search did: pixels its fills and component walks looked at, and rectangles
// (or row spans of rectangles) it compared a start pixel with.
struct RegionWork {
  std::int64_t pixelVisits = 0;
  std::int64_t rectangleChecks = 0;
};

// The plain search: a fill from every start pixel that lies in no listed rectangle, each
// checked against the whole list. FindColorRegions gives the same list for every input.
void FindColorRegionsReference(const Bitmap& bitmap, COLORREF colour, int minWidthExtent,
                               int minHeightExtent, int maxWidthExtent, int maxHeightExtent,
                               std::vector<Rect>& list, int maxCount, bool eightNeighbours,
                               RegionWork* work = nullptr);

// FindColorRegions, counting its work.
void FindColorRegionsCounted(const Bitmap& bitmap, COLORREF colour, int minWidthExtent,
                             int minHeightExtent, int maxWidthExtent, int maxHeightExtent,
                             std::vector<Rect>& list, int maxCount, bool eightNeighbours,
                             RegionWork* work);

// FindColorBounds pixel by pixel; FindColorBounds gives the same answer for every input.
bool FindColorBoundsReference(const Bitmap& bitmap, COLORREF colour, int tolerance, Rect& out,
                              int maxDistance);

// The fingerprint one byte at a time; ImageFingerprint gives the same value for every picture.
bool ImageFingerprintReference(const Bitmap& bitmap, std::uint32_t& out);

}  // namespace qm::detail
