// Process-wide state that move execution, the locator and recognition share: the click
// ticks, the stuck indicator, the repeat record and the remembered special-tile areas.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace qm {

// Areas (relative to tile recognition's search region) where a special-tile edge was seen in
// recent calls.
extern std::vector<Rect> specialAreas;
// Ticks of the last click; recognition also moves them on while nothing is to be clicked.
extern std::uint32_t specialAreasTick;
extern std::uint32_t lastClickTick;
// The same move seems to be played over and over, or nothing was clicked for a long time.
extern bool stuckFlag;
// Click region of the second entry of the last pair played and how many pairs in a row had
// that same region.
extern Rect lastSecondTarget;
extern int repeatCount;

// Back to the start values.
void ResetPlayState();

}  // namespace qm
