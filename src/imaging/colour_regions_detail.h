// Inside the colour patches: the plain patch search that defines the results, and a count of
// the work a search does, so tests can tell a linear search from a quadratic one.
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

}  // namespace qm::detail
