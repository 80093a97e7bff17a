// Tile recognition: where the tiles are (by colour), one sample picture per cell, and cells
// grouped into kinds by identical or similar samples.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/game_screen.h"
#include "imaging/capture.h"
#include "imaging/colour.h"
#include "imaging/near_row.h"
#include "imaging/search.h"
#include "recognition/indicators.h"
#include "recognition/sample_match.h"
#include "recognition/tile_geometry.h"
#include "recognition/turned_match.h"
#include "state/recognition.h"

namespace qm {

namespace {

constexpr COLORREF kFrameGrey = Rgb(0x56, 0x57, 0x57);
constexpr COLORREF kFrameRed = Rgb(0xC2, 0x01, 0x25);
constexpr COLORREF kTileFace = Rgb(0xEA, 0xE8, 0xCF);
constexpr COLORREF kSpecialEdge = Rgb(0xC1, 0xB0, 0xBA);
constexpr int kMaxAreas = 120;
constexpr int kEdgeReach = 30;  // a special tile's face lies left of its edge strip
constexpr std::uint32_t kForgetAreasMs = 5000;
constexpr std::uint32_t kStuckAfterMs = 10000;
constexpr int kNamingTolerance = 88;
constexpr int kOrdinaryMismatchPercent = 23;
constexpr int kSpecialDiffTolerance = 15;
constexpr int kSpecialMinAgreeing = 205;

enum CellType { kNoTile = 0, kOrdinaryTile = 1, kSpecialTile = 2 };

struct CellRecord {
  std::uint32_t fingerprint = 0;
  Bitmap picture;
  CellType type = kNoTile;
  bool planar = false;  // sample holds the picture (a 25 x 25 sample)
  SamplePlanes sample;
};

// Mismatching pixels a fuzzy search of a 25 x 25 template allows, computed as the template
// search computes it: in single precision, truncated.
int SampleAllowance() {
  volatile float fraction = static_cast<float>(kOrdinaryMismatchPercent) / 100.0f;
  volatile float allowance = fraction * static_cast<float>(kSamplePixels);
  return static_cast<int>(static_cast<float>(allowance));
}

// The patches searched for in the search region: the connected patches of pixels near a
// colour (as if filtered to it on black) whose extents lie within the limits.
struct PatchSearch {
  NearColour near;
  int minWidth;
  int minHeight;
  int maxWidth;
  int maxHeight;
  bool eightNeighbours;
};

constexpr PatchSearch kFacePatches{{kTileFace, 25}, 36, 43, 44, 51, true};
constexpr PatchSearch kEdgePatches{{kSpecialEdge, 12}, 0, 39, 4, 47, false};

// The patches in the captured search region, relative to it.
std::vector<Rect> AreaSearch(ConstPixelView capture, const PatchSearch& search) {
  std::vector<Rect> areas;
  FindNearColorRegions(capture, search.near.colour, search.near.tolerance, search.minWidth,
                       search.minHeight, search.maxWidth, search.maxHeight, areas, kMaxAreas,
                       search.eightNeighbours);
  return areas;
}

// The same patches from the flags of the pixels near the colour, worked out already.
std::vector<Rect> AreaSearch(PixelFlags& flags, const PatchSearch& search) {
  std::vector<Rect> areas;
  FindFlaggedRegions(flags, search.minWidth, search.minHeight, search.maxWidth,
                     search.maxHeight, areas, kMaxAreas, search.eightNeighbours);
  return areas;
}

// The board lies inside the search region wherever the game area is.
static_assert(TileSearchRegion(0, 0).left <= BoardRegion(0, 0).left &&
              TileSearchRegion(0, 0).top <= BoardRegion(0, 0).top &&
              BoardRegion(0, 0).right <= TileSearchRegion(0, 0).right &&
              BoardRegion(0, 0).bottom <= TileSearchRegion(0, 0).bottom);

// The pixels CaptureRect gives for a rectangle of the game window: read in place from the
// window snapshot when the rectangle lies inside it (no copy of a large region every step),
// else copied into holder. The view lasts until the next snapshot or holder's reset.
ConstPixelView RegionPixels(WindowId window, Rect rect, Bitmap& holder) {
  ConstPixelView view;
  if (!CaptureRectView(window, rect, holder, view)) return holder.View();
  return view;
}

// The bounds of a frame colour in the captured frame region, in window coordinates.
bool FrameBounds(ConstPixelView capture, Rect where, COLORREF colour, int tolerance, Rect& out) {
  Rect bounds;
  if (!FindColorBounds(capture, colour, tolerance, bounds, 0)) return false;
  out = {bounds.left + where.left, bounds.top + where.top, bounds.right + where.left,
         bounds.bottom + where.top};
  return true;
}

// What the colour searches of a step find: the selection frame's bounds in each colour (in
// window coordinates) and the patches of tile faces and special edges (relative to the search
// region).
struct ColourFindings {
  bool greyFound = false;
  Rect grey;
  bool redFound = false;
  Rect red;
  std::vector<Rect> faces;
  std::vector<Rect> edges;
};

constexpr NearColour kGrey{kFrameGrey, 0};
constexpr NearColour kRed{kFrameRed, 4};

// Each region read on its own, colour by colour: for regions that must be copied out of the
// window.
ColourFindings SearchColoursApart(WindowId window, Rect region, Rect board) {
  ColourFindings found;
  Bitmap boardCopy;
  const ConstPixelView boardCapture = RegionPixels(window, board, boardCopy);
  found.greyFound = FrameBounds(boardCapture, board, kGrey.colour, kGrey.tolerance, found.grey);
  found.redFound = FrameBounds(boardCapture, board, kRed.colour, kRed.tolerance, found.red);
  boardCopy.Reset();
  Bitmap regionCopy;
  const ConstPixelView regionCapture = RegionPixels(window, region, regionCopy);
  found.faces = AreaSearch(regionCapture, kFacePatches);
  found.edges = AreaSearch(regionCapture, kEdgePatches);
  return found;
}

// The same findings from one read of the search region, which holds the board: each row gives
// the flags of all four colours, the face and edge flags kept for the patch searches, the frame
// flags of the board's part of the row fed straight to the bounds.
ColourFindings SearchColoursInOnePass(ConstPixelView search, Rect region, Rect board) {
  const int width = search.width;
  const int height = search.height;
  const int boardX = board.left - region.left;
  const int boardY = board.top - region.top;
  const NearColour colours[4] = {kFacePatches.near, kEdgePatches.near, kGrey, kRed};
  NearRows near(colours, width);
  // Kept from one step to the next: the search region's size never changes, so the flags cost
  // no allocation after the first step.
  static PixelFlags faces;
  static PixelFlags edges;
  faces.Reshape(width, height);
  edges.Reshape(width, height);
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width));
  std::vector<std::uint8_t> red(static_cast<std::size_t>(width));
  ColorBoundsScan greyScan(board.Width(), 0);
  ColorBoundsScan redScan(board.Width(), 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* const out[4] = {faces.Row(y), edges.Row(y), grey.data(), red.data()};
    near.Read(search.Row(y), out);
    const int row = y - boardY;
    if (row < 0 || row >= board.Height()) continue;
    greyScan.Add(row, grey.data() + boardX);
    redScan.Add(row, red.data() + boardX);
  }
  ColourFindings found;
  auto toWindow = [&](const Rect& r) {
    return Rect{r.left + board.left, r.top + board.top, r.right + board.left,
                r.bottom + board.top};
  };
  found.greyFound = greyScan.Result(found.grey);
  if (found.greyFound) found.grey = toWindow(found.grey);
  found.redFound = redScan.Result(found.red);
  if (found.redFound) found.red = toWindow(found.red);
  found.faces = AreaSearch(faces, kFacePatches);
  found.edges = AreaSearch(edges, kEdgePatches);
  return found;
}

bool AnyContains(const std::vector<Rect>& areas, Point p, int leftReach) {
  for (const Rect& a : areas) {
    if (p.x >= a.left - leftReach && p.x <= a.right && p.y >= a.top && p.y <= a.bottom) {
      return true;
    }
  }
  return false;
}

bool AcceptedFrame(const Rect& f) {
  const int w = f.right - f.left;
  const int h = f.bottom - f.top;
  return w >= 31 && w <= 59 && h <= 64;
}

// The mouse in game-window coordinates, or (-1, -1) when it is outside the window.
Point MouseInWindow(WindowId window) {
  Platform& platform = CurrentPlatform();
  WinRect rect;
  WinPoint cursor;
  if (!platform.GetCursorPos(cursor) || !platform.GetWindowRect(window, rect) ||
      !rect.Contains(cursor.x, cursor.y)) {
    return {-1, -1};
  }
  return {cursor.x - rect.left, cursor.y - rect.top};
}

// The fuzzy template search of one sample in the other. Two samples of the same size leave it
// one position, where it counts the pixels off by more than ColorTolerance in some channel;
// that count is taken on the planes, which is what keeps naming a full board cheap (thousands
// of comparisons).
bool OrdinaryMatch(const CellRecord& a, const CellRecord& b, int allowance) {
  if (!a.planar || !b.planar) {
    Point where;
    return FindBitmapFuzzy(a.picture, b.picture, where, kOrdinaryMismatchPercent);
  }
  return SamplesMatch(a.sample, b.sample, ColorTolerance, allowance);
}

// Special tiles are drawn turned round as often as not, so the one is compared with the
// other turned by half a turn.
bool SpecialMatch(const CellRecord& a, const CellRecord& b) {
  return TurnedAgreesAtLeast(a.picture, b.picture, kSpecialDiffTolerance, kSpecialMinAgreeing);
}

}  // namespace

std::string GameScreen::ReadTiles() {
  const std::uint32_t now = CurrentPlatform().GetTickCount();
  const Rect region = TileSearchRegion(originX, originY);

  if (specialAreas.size() > static_cast<std::size_t>(kMaxAreas)) specialAreas.clear();
  if (now - specialAreasTick >= kForgetAreasMs) {
    specialAreas.clear();
    specialAreasTick = now;
  }
  if (now - lastClickTick >= kStuckAfterMs) stuckFlag = true;
  candidateCells.clear();
  myTileCell = -1;

  // The game frames a selected tile, grey or red depending on the theme. The board lies
  // inside the search region, so when that is read in place all colours come from one pass.
  const Rect frameRegion = BoardRegion(originX, originY);
  ColourFindings found;
  if (InWindowSnapshot(gameWindow, region)) {
    Bitmap unused;
    found = SearchColoursInOnePass(RegionPixels(gameWindow, region, unused), region, frameRegion);
  } else {
    found = SearchColoursApart(gameWindow, region, frameRegion);
  }
  Rect frame;
  bool frameAccepted = false;
  if (found.greyFound && AcceptedFrame(found.grey)) {
    frame = found.grey;
    frameAccepted = true;
  } else if (found.redFound && AcceptedFrame(found.red)) {
    frame = found.red;
    frameAccepted = true;
  }

  std::vector<Rect> faces;
  for (const Rect& area : found.faces) {
    bool duplicate = false;
    for (const Rect& kept : faces) {
      if (CentreDistance(kept, area) <= 10) {
        duplicate = true;
        break;
      }
    }
    if (!duplicate) faces.push_back(area);
  }

  const std::vector<Rect>& edges = found.edges;
  for (const Rect& area : edges) {
    bool known = false;
    for (const Rect& kept : specialAreas) {
      if (CentreDistance(kept, area) <= 10) {
        known = true;
        break;
      }
    }
    if (!known) specialAreas.push_back(area);
  }

  const Point mouse = MouseInWindow(gameWindow);
  std::vector<CellRecord> cells(kCellCount);
  std::string result;
  result.reserve(kCellCount);
  for (int i = 0; i < kCellCount; ++i) {
    Point p = CellSamplePoint(originX, originY, i);
    for (const Rect& remembered : specialAreas) {
      const Rect moved{remembered.left + region.left, remembered.top + region.top,
                       remembered.right + region.left, remembered.bottom + region.top};
      const Rect widened{moved.left - kEdgeReach, moved.top, moved.right, moved.bottom};
      if (!widened.Contains(p.x, p.y)) continue;
      const Point centre = CentreOf(moved);
      p = {centre.x - 21, centre.y};
      if (widened.Contains(mouse.x, mouse.y)) myTileCell = i;
      break;
    }

    const Point relative{p.x - region.left, p.y - region.top};
    const bool onFace = AnyContains(faces, relative, 0);
    const bool onEdge = AnyContains(edges, relative, kEdgeReach);
    const bool special = onEdge && !onFace;

    const Rect sample{p.x - 12, p.y - 15, p.x + 12, p.y + 9};
    const Rect large{p.x - 23, p.y - 27, p.x + 21, p.y + 24};
    if (frameAccepted && CentreDistanceExact(frame, sample) < 40.0) candidateCells.push_back(i);

    CellRecord& cell = cells[static_cast<std::size_t>(i)];
    if (onFace || i == myTileCell) {
      cell.type = kOrdinaryTile;
    } else if (special) {
      cell.type = kSpecialTile;
    }
    result.push_back(kEmptyCell);
    // A cell without a tile is never compared, so its pictures are not taken.
    if (cell.type == kNoTile) continue;
    CaptureRect(gameWindow, sample, cell.picture);
    ImageFingerprint(cell.picture, cell.fingerprint);
    if (special) {
      CaptureRect(gameWindow, large, cell.picture);
    } else {
      cell.planar = SplitSamplePlanes(cell.picture, cell.sample);
    }
  }

  // Name the kinds in cell order: each cell still unnamed takes the next character of its
  // class, and every later unnamed cell that matches it takes the same one.
  ColorTolerance = kNamingTolerance;
  const int allowance = SampleAllowance();
  char nextOrdinary = 'A';
  char nextSpecial = '0';
  for (int i = 0; i < kCellCount; ++i) {
    const CellRecord& a = cells[static_cast<std::size_t>(i)];
    if (result[static_cast<std::size_t>(i)] != kEmptyCell || a.type == kNoTile) continue;
    char& next = a.type == kSpecialTile ? nextSpecial : nextOrdinary;
    for (int j = 0; j < kCellCount; ++j) {
      const CellRecord& b = cells[static_cast<std::size_t>(j)];
      if (j == i || result[static_cast<std::size_t>(j)] != kEmptyCell || b.type == kNoTile) continue;
      const bool match = a.fingerprint == b.fingerprint ||
                         (a.type == kSpecialTile && b.type == kSpecialTile && SpecialMatch(a, b)) ||
                         (a.type == kOrdinaryTile && b.type == kOrdinaryTile && OrdinaryMatch(a, b, allowance));
      if (!match) continue;
      result[static_cast<std::size_t>(i)] = next;
      result[static_cast<std::size_t>(j)] = next;
    }
    result[static_cast<std::size_t>(i)] = next;
    ++next;
  }
  ColorTolerance = kDefaultColorTolerance;
  return result;
}

}  // namespace qm
