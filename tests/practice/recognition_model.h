// A compact model of what the assistant's recognition does with a window picture (template
// search, tile-face and special-edge patches, cell naming, element checks, the score reader),
// written from the recognition rules so the practice game can be checked against them before
// the real modules exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace qm::testing {

// Template search: first position in scan order where at most `percent` per cent of the
// template's pixels differ by more than tolerance in some channel; out is the match centre.
bool FindTemplate(const Bitmap& haystack, const Bitmap& templ, int tolerance, int percent,
                  Point& out);
// The same inside a window rectangle (parts outside the picture read as black); window
// coordinates out.
bool FindTemplateIn(const Bitmap& window, Rect region, const Bitmap& templ, int tolerance,
                    int percent, Point& out);
int CountNear(const Bitmap& window, Rect region, COLORREF colour, int tolerance);

// The reference picture with that id, cut from the practice game (empty when unknown).
const Bitmap& Reference(int id);

// The selection frame as tile recognition finds it: bounds of the grey frame colour (exact),
// else of the red one (within 4), in the board picture's rectangle, accepted when 31 to 59
// wide and at most 64 high (extents). Fills the cells whose sample centre lies within 40.
bool FindSelection(const Bitmap& window, int x, int y, std::vector<int>& candidates);

// Tile recognition at origin (x, y): the 120 cell characters.
std::string ReadCells(const Bitmap& window, int x, int y);

struct Located {
  bool found = false;
  int screenKind = 0;
  Point origin;
};
// The locator on a freshly resized browser window: the anchors in the top-right quarter, else
// the remembered home icon (homeIcon: its centre from an earlier picture).
Located Locate(const Bitmap& window, Point rememberedHomeIcon);

// Screen-state detection: the 150-character state for a located screen, and the click region
// of every element afterwards (window coordinates; found elements move theirs onto the find).
// With readCells off, positions 0..119 stay '.' (tile recognition is the slow part).
std::string ReadState(const Bitmap& window, const Located& where, bool fasterRanks,
                      std::vector<Rect>* clickRegions = nullptr, bool readCells = true);
// The element the solver answers first (lowest of 130..143, then 123, 124, 121, 126, 127,
// 120), or -1 when none shows.
int FirstElement(const std::string& state);

// The score reader: white digits on black, else (label form) dark digits on grey.
int ReadScore(const Bitmap& window, Point origin, bool fallback);
// Reads the digits of a region with the generated glyph table (one character per glyph).
std::string ReadText(const Bitmap& window, Rect region, COLORREF text, COLORREF back, int font);

}  // namespace qm::testing
