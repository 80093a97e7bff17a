// Pictures of the practice game's tiles, drawn from each cell's sample point so that tiles of
// one kind give pixel-identical samples wherever they lie.
#pragma once

#include "imaging/bitmap.h"
#include "practice/board.h"

namespace qm::practice {

// Draws the tile with its sample point at p (page coordinates).
void DrawTile(Bitmap& bmp, Point p, const Tile& tile);
// Ink colour and shape of an ordinary design (for tests that check designs stay distinct).
COLORREF OrdinaryInkColour(int design);
bool OrdinaryInk(int design, int dx, int dy);  // dx, dy from the face centre, -12..12
// Colour of a special design's picture at (u, v) of the 45 x 52 large sample, upright.
COLORREF ZembraColour(int design, int u, int v);

}  // namespace qm::practice
