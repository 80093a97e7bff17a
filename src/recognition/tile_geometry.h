// Where tile recognition looks: the search region, the cell sample points and rectangle
// centres, all in game-window coordinates from the game-area origin.
#pragma once

#include <cmath>
#include <cstdint>

#include "imaging/bitmap.h"
#include "solver/board_state.h"

namespace qm {

// The region in which tile faces and special edges are searched.
constexpr Rect TileSearchRegion(std::int32_t originX, std::int32_t originY) {
  return {originX - 517, originY + 14, originX + 210, originY + 459};
}

// The board: where the selection frame is searched and the board picture is cut from.
constexpr Rect BoardRegion(std::int32_t originX, std::int32_t originY) {
  return {originX - 510, originY + 17, originX + 202, originY + 451};
}

// The centre of a cell's sample. The game's columns are 47 pixels apart minus one pixel after
// every third column, its rows 52 apart with one extra pixel from row 2 and another at row 7.
constexpr Point CellSamplePoint(std::int32_t originX, std::int32_t originY, int cell) {
  const int r = cell / kBoardColumns;
  const int c = cell % kBoardColumns;
  const int a = r <= 1 ? 0 : (r <= 6 ? 1 : 2);
  return {originX - 486 + 47 * c - c / 3, originY + 47 + 52 * r + a};
}

constexpr Point CentreOf(const Rect& r) {
  return {r.left + (r.right - r.left + 1) / 2, r.top + (r.bottom - r.top + 1) / 2};
}

inline double CentreDistanceExact(const Rect& a, const Rect& b) {
  const Point ca = CentreOf(a);
  const Point cb = CentreOf(b);
  const double dx = ca.x - cb.x;
  const double dy = ca.y - cb.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Distance of the centres truncated to whole pixels.
inline int CentreDistance(const Rect& a, const Rect& b) {
  return static_cast<int>(CentreDistanceExact(a, b));
}

}  // namespace qm
