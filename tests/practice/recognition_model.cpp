// A compact model of the assistant's recognition rules, for checking the practice game.
#include "recognition_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "practice/digit_fonts.h"
#include "practice/reference_cuts.h"

namespace qm::testing {

namespace {

// True only when red, green and blue each differ by at most tol. For example, with tol 15,
// (100,100,100) and (110,90,115) are near, but a blue of 116 would not be.
bool Near(COLORREF a, COLORREF b, int tol) {
  return std::abs(RedOf(a) - RedOf(b)) <= tol && std::abs(GreenOf(a) - GreenOf(b)) <= tol &&
         std::abs(BlueOf(a) - BlueOf(b)) <= tol;
}

// Makes a fresh bitmap holding the rectangle r of window; every region check below searches such a
// copy.
Bitmap Capture(const Bitmap& window, Rect r) {
  Bitmap out;
  CopyBitmapRect(window, r, out);
  return out;
}

// Picture of which pixels are near colour.
std::vector<bool> Mask(const Bitmap& b, COLORREF colour, int tol) {
  // Holds one flag per pixel, row-major at index y * width + x.
  std::vector<bool> m(static_cast<std::size_t>(b.Width()) * b.Height());
  const ConstPixelView v = b.View();
  for (int y = 0; y < b.Height(); ++y) {
    const std::uint8_t* p = v.At(0, y);
    // Pixels are three bytes stored blue, green, red, so p[0] is tested against the blue of colour
    // and p[2] against its red.
    for (int x = 0; x < b.Width(); ++x, p += 3)
      m[y * b.Width() + x] = std::abs(p[0] - BlueOf(colour)) <= tol &&
                             std::abs(p[1] - GreenOf(colour)) <= tol &&
                             std::abs(p[2] - RedOf(colour)) <= tol;
  }
  return m;
}

// Connected patches of the mask whose extents lie in the limits, found from start pixels as
// the recognition scan finds them; a patch touching the picture's edge is refused.
std::vector<Rect> Regions(const std::vector<bool>& m, int w, int h, int minW, int minH, int maxW,
                          int maxH, bool eight) {
  std::vector<Rect> list;
  // Start pixels are only those that follow an unmasked pixel in scan order. The flag is not reset
  // at a row end, so a row's first pixel counts when the previous row ended unmasked.
  bool afterOther = false;
  // Each fill stamps pixels with its own id, so the vector never needs clearing between fills, and
  // a pixel reached by an earlier, refused fill can be filled again.
  std::vector<int> stamp(m.size(), -1);
  int fillId = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!m[y * w + x]) {
        afterOther = true;
        continue;
      }
      if (!afterOther) continue;
      afterOther = false;
      bool inside = false;
      // Only accepted boxes are checked, so a start pixel inside a refused patch begins a new fill
      // of it.
      for (const Rect& r : list) inside = inside || r.Contains(x, y);
      if (inside) continue;
      // Flood fill.
      ++fillId;
      Rect box{x, y, x, y};
      bool edge = false;
      // Uses an explicit stack rather than recursion; a pixel is stamped when pushed, so it is
      // pushed at most once per fill.
      std::vector<Point> stack{{x, y}};
      stamp[y * w + x] = fillId;
      while (!stack.empty()) {
        const Point p = stack.back();
        stack.pop_back();
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
        static const int d8[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                     {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        // With eight off, only the first four offsets, the axis neighbours, are followed.
        for (int k = 0; k < (eight ? 8 : 4); ++k) {
          const int nx = p.x + d8[k][0];
          const int ny = p.y + d8[k][1];
          // Any patch pixel on the border has a neighbour outside the picture, which marks the
          // whole patch as touching the edge.
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
            edge = true;
            continue;
          }
          if (!m[ny * w + nx] || stamp[ny * w + nx] == fillId) continue;
          stamp[ny * w + nx] = fillId;
          stack.push_back({nx, ny});
        }
      }
      // Extents are right minus left, one less than the pixel count: a patch over columns 10 to 50
      // has ew 40, inside the 36..44 that ReadCells asks of a face.
      const int ew = box.right - box.left;
      const int eh = box.bottom - box.top;
      // Single-pixel patches are refused whatever the limits.
      if (!edge && !(box.left == x && box.right == x && box.top == y && box.bottom == y) &&
          ew >= minW && ew <= maxW && eh >= minH && eh <= maxH) {
        list.push_back(box);
        // The search stops once a 121st box is accepted and returns it with the rest.
        if (list.size() > 120) return list;
      }
    }
  }
  return list;
}

// Rect bounds are inclusive: left 10 and right 50 make 41 columns, so the centre x is 10 + 20 =
// 30.
Point CentreOfArea(Rect r) {
  return {r.left + (r.right - r.left + 1) / 2, r.top + (r.bottom - r.top + 1) / 2};
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  return a.SamePixels(b);
}

// Uses tolerance 88 per channel, with 23 per cent of pixels allowed to miss; for two samples of
// the same size, only the single unshifted placement is tried.
bool OrdinaryMatch(const Bitmap& a, const Bitmap& b) {
  Point p;
  return FindTemplate(a, b, 88, 23, p);
}

// Turns the second picture half a turn and compares it pixel by pixel at a's positions; at least
// 205 pixels within 15 per channel count as the same special tile.
bool SpecialMatch(const Bitmap& a, const Bitmap& b) {
  Bitmap turned = b.Clone();
  RotateBitmap(turned, 180);
  int same = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) same += Near(a.GetPixel(x, y), turned.GetPixel(x, y), 15);
  return same >= 205;
}

// Moves an origin-relative rectangle to window coordinates.
Rect Rel(Point o, Rect r) {
  return {o.x + r.left, o.y + r.top, o.x + r.right, o.y + r.bottom};
}

// One element check: the state position it sets, where to search, the reference ids tried in order
// each with its own tolerance, and the per cent of template pixels allowed to miss.
struct Check {
  int position;
  Rect region;                           // relative to the origin
  std::vector<std::pair<int, int>> ids;  // (id, tolerance)
  int percent;
};

// The first id in list order that is found wins; hit is the match centre in window coordinates.
bool RunCheck(const Bitmap& window, Point o, const Check& c, Point& hit, int& hitId) {
  for (const auto& [id, tol] : c.ids) {
    if (FindTemplateIn(window, Rel(o, c.region), Reference(id), tol, c.percent, hit)) {
      hitId = id;
      return true;
    }
  }
  return false;
}

std::vector<std::pair<int, int>> Ids(std::initializer_list<int> ids, int tol) {
  std::vector<std::pair<int, int>> out;
  for (int id : ids) out.emplace_back(id, tol);
  return out;
}

// Needs both a dark band right of c (at least 50 pixels within 5 of the dark grey or of black) and
// an orange mark of at least 10 pixels in a small box below or above c.
bool MarkerTest(const Bitmap& w, Point c) {
  const bool dark =
      CountNear(w, {c.x + 35, c.y - 8, c.x + 140, c.y + 10}, Rgb(0x21, 0x21, 0x21), 5) >= 50 ||
      CountNear(w, {c.x + 35, c.y - 8, c.x + 140, c.y + 10}, Rgb(0, 0, 0), 5) >= 50;
  const COLORREF orange = Rgb(0xFF, 0x96, 0x00);
  const bool marker = CountNear(w, {c.x + 20, c.y + 12, c.x + 30, c.y + 28}, orange, 35) >= 10 ||
                      CountNear(w, {c.x + 20, c.y - 23, c.x + 30, c.y - 7}, orange, 35) >= 10;
  return dark && marker;
}

// Either of the two fixed pictures in their strip answers at once and leaves entry unchanged.
// Otherwise, in each of the two regions only the first found of three pictures gets the marker
// test, and a pass sets entry to the box right of the find.
bool PlayAgainCheck(const Bitmap& w, Point o, Rect& entry) {
  Point p;
  for (int id : {166, 167})
    if (FindTemplateIn(w, Rel(o, {-127, 329, -15, 349}), Reference(id), 40, 0, p)) return true;
  for (Rect region : {Rect{-82, -66, 216, 86}, Rect{-326, 107, -13, 354}}) {
    for (int id : {998, 997, 996}) {
      if (FindTemplateIn(w, Rel(o, region), Reference(id), 35, 0, p)) {
        if (MarkerTest(w, p)) {
          entry = {p.x + 30, p.y - 12, p.x + 152, p.y + 15};
          return true;
        }
        break;  // only the first hit in a region is tested
      }
    }
  }
  return false;
}

// The locator's click regions of the screen elements, relative to the origin.
Rect BaseRegion(int position) {
  // Positions without a case get {0, 0, -1, -1}, whose right lies below its left, the empty
  // rectangle; 121 and 126 share one small box.
  switch (position) {
    case 120:
      return {-388, 50, -96, 265};
    case 121:
    case 126:
      return {-80, 334, -70, 344};
    case 123:
      return {-442, 165, -350, 214};
    case 124:
      return {-343, 163, -236, 214};
    case 127:
      return {-405, 149, -178, 202};
    case 128:
      return {12, 498, 49, 531};
    case 129:
      return {74, 498, 120, 534};
    case 131:
      return {-553, 290, -235, 511};
    case 132:
      return {-609, -60, -183, 183};
    case 133:
      return {61, 294, 200, 352};
    case 134:
      return {-17, 294, 118, 350};
    case 135:
      return {155, 282, 280, 330};
    case 136:
      return {59, 355, 196, 410};
    case 137:
      return {58, 277, 195, 333};
    case 139:
      return {-327, 141, -214, 163};
    case 140:
      return {-389, 168, -313, 194};
    case 141:
      return {155, 275, 281, 330};
    case 145:
      return {-354, 522, -252, 563};
    case 147:
      return {-449, 484, -409, 514};
    default:
      return {0, 0, -1, -1};
  }
}

}  // namespace

// Scans top to bottom, left to right, and returns the first placement. The miss allowance is
// truncated: a 19 by 19 template at 10 per cent allows 36 of 361 pixels to miss and the 37th
// rejects the placement, while 0 per cent rejects on the first miss.
bool FindTemplate(const Bitmap& hay, const Bitmap& templ, int tolerance, int percent, Point& out) {
  const int W = hay.Width(), H = hay.Height(), w = templ.Width(), h = templ.Height();
  // No search is made when either picture is empty or the template does not fit.
  if (templ.Empty() || hay.Empty() || W < w || H < h) return false;
  const int allowance =
      static_cast<int>(static_cast<float>(percent) / 100.0f * static_cast<float>(w * h));
  const ConstPixelView hv = hay.View();
  const ConstPixelView tv = templ.View();
  for (int y0 = 0; y0 <= H - h; ++y0) {
    for (int x0 = 0; x0 <= W - w; ++x0) {
      int misses = 0;
      bool ok = true;
      for (int r = 0; r < h && ok; ++r) {
        const std::uint8_t* hp = hv.At(x0, y0 + r);
        const std::uint8_t* tp = tv.At(0, r);
        // Tests byte-wise over three bytes per pixel; one channel over tolerance makes the pixel a
        // miss.
        for (int c = 0; c < 3 * w; c += 3) {
          if (std::abs(hp[c] - tp[c]) > tolerance || std::abs(hp[c + 1] - tp[c + 1]) > tolerance ||
              std::abs(hp[c + 2] - tp[c + 2]) > tolerance) {
            if (++misses > allowance) {
              ok = false;
              break;
            }
          }
        }
      }
      if (ok) {
        // The match centre uses integer halving: a 19-wide template placed at x0 = 4 reports x =
        // 13.
        out = {x0 + w / 2, y0 + h / 2};
        return true;
      }
    }
  }
  return false;
}

bool FindTemplateIn(const Bitmap& window, Rect region, const Bitmap& templ, int tolerance,
                    int percent, Point& out) {
  const Bitmap cap = Capture(window, region);
  Point p;
  if (!FindTemplate(cap, templ, tolerance, percent, p)) return false;
  // Shifts the capture-relative centre back by the region's corner into window coordinates.
  out = {p.x + region.left, p.y + region.top};
  return true;
}

int CountNear(const Bitmap& window, Rect region, COLORREF colour, int tolerance) {
  const Bitmap cap = Capture(window, region);
  int n = 0;
  for (int y = 0; y < cap.Height(); ++y)
    for (int x = 0; x < cap.Width(); ++x) n += Near(cap.GetPixel(x, y), colour, tolerance);
  return n;
}

// The cache lasts for the process: each id is built once on first request, and std::map keeps the
// returned reference valid as other ids are added.
const Bitmap& Reference(int id) {
  static std::map<int, Bitmap> cache;
  auto it = cache.find(id);
  if (it == cache.end()) {
    Bitmap b;
    // Every cut is scanned, and a later cut with the same id overwrites an earlier one; an unknown
    // id caches an empty bitmap, which FindTemplate never matches.
    for (const practice::ReferenceCut& cut : practice::ReferenceCuts())
      if (cut.id == id) b = practice::CutReference(cut);
    it = cache.emplace(id, std::move(b)).first;
  }
  return it->second;
}

bool FindSelection(const Bitmap& window, int X, int Y, std::vector<int>& candidates) {
  // The board rectangle, relative to the origin (X, Y).
  const Rect area{X - 510, Y + 17, X + 202, Y + 451};
  const Bitmap cap = Capture(window, area);
  // Grey must match exactly; red, within 4, is tried only when grey gives no acceptable frame.
  const std::pair<COLORREF, int> looks[] = {{Rgb(0x56, 0x57, 0x57), 0}, {Rgb(0xC2, 0x01, 0x25), 4}};
  for (const auto& [colour, tol] : looks) {
    // The box starts inverted, so a right below zero afterwards means no pixel of this colour was
    // seen.
    Rect f{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < cap.Height(); ++y)
      for (int x = 0; x < cap.Width(); ++x)
        if (Near(cap.GetPixel(x, y), colour, tol)) {
          f.left = std::min(f.left, x);
          f.top = std::min(f.top, y);
          f.right = std::max(f.right, x);
          f.bottom = std::max(f.bottom, y);
        }
    if (f.right < 0) continue;
    const int w = f.right - f.left, h = f.bottom - f.top;
    // The limits are on extents (right minus left); an unacceptable box falls through to the next
    // colour.
    if (w < 31 || w > 59 || h > 64) continue;
    const double fx = area.left + f.left + (f.right - f.left) / 2.0;
    const double fy = area.top + f.top + (f.bottom - f.top) / 2.0;
    // Candidates are cleared only once a frame is accepted; on a false return they keep their
    // contents.
    candidates.clear();
    for (int i = 0; i < 120; ++i) {
      // Gives the sample centre of cell i. Columns step 47 and lose one pixel every three; rows
      // step 52, with one extra pixel from row 2 and two from row 7; the -3 matches the sample's
      // vertical centre in ReadCells. Cell 16 (row 1, column 1) sits at (X - 439, Y + 96).
      const int r = i / 15, c = i % 15;
      const double ax = X - 486 + 47 * c - c / 3;
      const double ay = Y + 47 + 52 * r + (r < 2 ? 0 : r < 7 ? 1 : 2) - 3;
      if (std::hypot(ax - fx, ay - fy) < 40.0) candidates.push_back(i);
    }
    return true;
  }
  return false;
}

std::string ReadCells(const Bitmap& window, int X, int Y) {
  const Rect R{X - 517, Y + 14, X + 210, Y + 459};
  const Bitmap cap = Capture(window, R);
  const int w = cap.Width(), h = cap.Height();
  std::vector<Rect> faces;
  // Tile faces are eight-connected patches of the face colour within 25, with extents 36..44 by
  // 43..51 in capture coordinates. A patch whose centre lies within 10 pixels (truncated) of a
  // kept one is dropped.
  for (const Rect& r : Regions(Mask(cap, Rgb(0xEA, 0xE8, 0xCF), 25), w, h, 36, 43, 44, 51, true)) {
    bool dup = false;
    const Point c = CentreOfArea(r);
    for (const Rect& k : faces) {
      const Point d = CentreOfArea(k);
      const int dist = static_cast<int>(
          std::sqrt(double((c.x - d.x) * (c.x - d.x) + (c.y - d.y) * (c.y - d.y))));
      dup = dup || dist <= 10;
    }
    if (!dup) faces.push_back(r);
  }
  // Special-tile edges are four-connected strips of the edge colour within 12, at most 4 wide and
  // 39..47 high.
  const std::vector<Rect> edges =
      Regions(Mask(cap, Rgb(0xC1, 0xB0, 0xBA), 12), w, h, 0, 39, 4, 47, false);
  struct CellRecord {
    int type = 0;
    Bitmap sample;
    Bitmap large;
  };
  std::vector<CellRecord> cells(120);
  for (int i = 0; i < 120; ++i) {
    const int r = i / 15, c = i % 15;
    // The nominal sample point of the cell, on the same grid FindSelection uses without its -3.
    Point P{X - 486 + 47 * c - c / 3, Y + 47 + 52 * r + (r < 2 ? 0 : r < 7 ? 1 : 2)};
    for (const Rect& e : edges) {
      const Rect moved{e.left + R.left, e.top + R.top, e.right + R.left, e.bottom + R.top};
      // An edge strip claims cells up to 30 pixels to its left; such a cell is re-centred 21
      // pixels left of the strip's centre, so the sample follows the special tile rather than the
      // grid.
      const Rect widened{moved.left - 30, moved.top, moved.right, moved.bottom};
      if (widened.Contains(P.x, P.y)) {
        const Point ctr = CentreOfArea(moved);
        P = {ctr.x - 21, ctr.y};
        break;
      }
    }
    // Converts back to capture coordinates, where faces and edges are kept.
    const Point Pr{P.x - R.left, P.y - R.top};
    bool onFace = false, onEdge = false;
    for (const Rect& f : faces) onFace = onFace || f.Contains(Pr.x, Pr.y);
    for (const Rect& e : edges)
      onEdge = onEdge || Rect{e.left - 30, e.top, e.right, e.bottom}.Contains(Pr.x, Pr.y);
    CellRecord& rec = cells[i];
    // Types are 1 for an ordinary face, 2 for a special edge and 0 for empty; a point on both
    // counts as a face.
    rec.type = onFace ? 1 : (onEdge ? 2 : 0);
    rec.sample = Capture(window, {P.x - 12, P.y - 15, P.x + 12, P.y + 9});
    // Only special cells keep the larger picture that SpecialMatch turns.
    if (rec.type == 2) rec.large = Capture(window, {P.x - 23, P.y - 27, P.x + 21, P.y + 24});
  }
  std::string out(120, '.');
  // Ordinary groups are named 'A', 'B', ... and special groups '0', '1', ... in order of their
  // first cell; empty cells stay '.'.
  char nextOrdinary = 'A', nextSpecial = '0';
  for (int i = 0; i < 120; ++i) {
    if (out[i] != '.' || cells[i].type == 0) continue;
    const bool special = cells[i].type == 2;
    char& next = special ? nextSpecial : nextOrdinary;
    // All unnamed cells are compared with i, not only later ones. Identical samples join a group
    // across types; the looser tests apply only within one type.
    for (int j = 0; j < 120; ++j) {
      if (j == i || out[j] != '.' || cells[j].type == 0) continue;
      bool match = SamePixels(cells[i].sample, cells[j].sample);
      if (!match && cells[i].type == 2 && cells[j].type == 2)
        match = SpecialMatch(cells[i].large, cells[j].large);
      if (!match && cells[i].type == 1 && cells[j].type == 1)
        match = OrdinaryMatch(cells[i].sample, cells[j].sample);
      if (match) {
        if (out[i] == '.') out[i] = next;
        out[j] = next;
      }
    }
    // A cell with no partner still gets its own name, and the counter moves on either way: if
    // cells 0 and 5 match they become 'A', and the next unmatched ordinary cell becomes 'B'.
    if (out[i] == '.') out[i] = next;
    ++next;
  }
  return out;
}

Located Locate(const Bitmap& window, Point rememberedHomeIcon) {
  Located at;
  const int w = window.Width(), h = window.Height();
  Point home;
  // Searches for the home icon in a 60-pixel strip at the right edge, rows 70 to 375.
  const bool homeSeen = FindTemplateIn(window, {w - 60, 70, w, 375}, Reference(988), 45, 15, home);
  const Rect quarter{w / 2, 0, w, h / 2};
  Point a;
  if (FindTemplateIn(window, quarter, Reference(259), 25, 10, a)) {
    // Screen kind 1 puts the origin 311 left of and 8 below the first anchor's find; kind 3 uses
    // the second anchor's find itself.
    at = {true, 1, {a.x - 311, a.y + 8}};
  } else if (FindTemplateIn(window, quarter, Reference(157), 45, 10, a)) {
    at = {true, 3, a};
  } else {
    // Without either anchor, kind 7 takes the home icon seen now and kind 8 the remembered one;
    // found is true in every branch.
    at = {true, homeSeen ? 7 : 8, homeSeen ? home : rememberedHomeIcon};
  }
  return at;
}

std::string ReadState(const Bitmap& window, const Located& where, bool fasterRanks,
                      std::vector<Rect>* clickRegions, bool readCells) {
  std::string s(150, '.');
  const Point o = where.origin;
  std::vector<Rect> regions(150);
  // Click regions of positions 120..149 start as BaseRegion moved to the origin; positions without
  // a case get an empty rectangle at the origin.
  for (int p = 120; p < 150; ++p) regions[p] = Rel(o, BaseRegion(p));
  enum Pattern { kTracked, kInPlace, kFixed };
  // Writes 'X' or '.' for the check. kTracked shrinks the region to an 11 by 11 box around the
  // find, and a non-empty afterHit then replaces it. Returns whether the check was found, the hit
  // and the matching id.
  auto set = [&](const Check& c, Pattern pattern, Rect afterHit = {0, 0, -1, -1}) {
    Point hit;
    int id = 0;
    const bool found = RunCheck(window, o, c, hit, id);
    s[c.position] = found ? 'X' : '.';
    if (found && pattern == kTracked)
      regions[c.position] = {hit.x - 5, hit.y - 5, hit.x + 5, hit.y + 5};
    if (found && afterHit.right >= afterHit.left) regions[c.position] = afterHit;
    return std::make_pair(found, std::make_pair(hit, id));
  };
  // Kind 1 reads only its five pictures and position 121, then returns before tile recognition and
  // the common checks.
  if (where.screenKind == 1) {
    set({141, BaseRegion(141), Ids({270, 271}, 25), 10}, kInPlace);
    set({133, BaseRegion(133), Ids({268, 269}, 25), 10}, kInPlace);
    set({134, BaseRegion(134), Ids({266, 267}, 25), 10}, kInPlace);
    set({137, BaseRegion(137), Ids({260, 261}, 25), 10}, kInPlace);
    set({135, BaseRegion(135), Ids({264, 265}, 25), 10}, kInPlace);
    // Position 121 takes 136's click region and is searched with 2 extra pixels on each side.
    regions[121] = regions[136];
    const Rect widened{regions[136].left - 2, regions[136].top - 2, regions[136].right + 2,
                       regions[136].bottom + 2};
    Point hit;
    s[121] = FindTemplateIn(window, widened, Reference(262), 55, 10, hit) ||
                     FindTemplateIn(window, widened, Reference(263), 55, 10, hit)
                 ? 'X'
                 : '.';
    if (clickRegions) *clickRegions = regions;
    return s;
  }
  // Kind 8 adds 131 and 132, whose click regions become 140 by 30 boxes on the find. For 132, ids
  // 991 and 992 shift the box left, spanning 90 left to 50 right.
  if (where.screenKind == 8) {
    const auto r131 = set({131, BaseRegion(131), Ids({987, 986}, 55), 20}, kInPlace);
    if (r131.first) {
      const Point c = r131.second.first;
      regions[131] = {c.x - 70, c.y - 15, c.x + 70, c.y + 15};
    }
    const auto r132 = set({132, BaseRegion(132), Ids({991, 992, 989, 990}, 55), 20}, kInPlace);
    if (r132.first) {
      const Point c = r132.second.first;
      const bool game = r132.second.second == 991 || r132.second.second == 992;
      regions[132] = game ? Rect{c.x - 90, c.y - 15, c.x + 50, c.y + 15}
                          : Rect{c.x - 70, c.y - 15, c.x + 70, c.y + 15};
    }
  }
  if (readCells) s.replace(0, 120, ReadCells(window, o.x, o.y));
  set({147, BaseRegion(147), Ids({272}, 55), 20}, kInPlace);
  set({120, BaseRegion(120), Ids({227, 228, 229, 231, 233, 232, 190, 191, 209, 210}, 5), 0},
      kTracked);
  // PlayAgainCheck moves this region only when a marked picture answers; otherwise it stays
  // BaseRegion(121).
  Rect entry121 = regions[121];
  s[121] = PlayAgainCheck(window, o, entry121) ? 'X' : '.';
  regions[121] = entry121;
  // Ids 234 and 235 are tried at tolerance 25 before 163 and 162 at 5; the order decides which
  // find moves the region.
  std::vector<std::pair<int, int>> ids123 = Ids({234, 235}, 25);
  for (const auto& p : Ids({163, 162}, 5)) ids123.push_back(p);
  set({123, BaseRegion(123), ids123, 0}, kTracked);
  set({124, BaseRegion(124), Ids({236, 237, 165, 164}, 5), 0}, kTracked);
  set({125, {76, 505, 116, 536}, Ids({201}, 35), 10}, kFixed);
  // For ids 242 and 258 the click region becomes the whole search strip; 200 and 199 keep the
  // small box shared with 121.
  const auto r126 = set({126, {-127, 329, -15, 349}, Ids({200, 199, 242, 258}, 5), 0}, kFixed);
  if (r126.first && (r126.second.second == 242 || r126.second.second == 258))
    regions[126] = Rel(o, {-127, 329, -15, 349});
  // With faster ranks, 127 is looked for in 140's region and clicked there; otherwise its own
  // pictures are tracked.
  if (fasterRanks) {
    set({127, BaseRegion(140), Ids({251, 252}, 25), 0}, kFixed);
    regions[127] = regions[140];
  } else {
    set({127, BaseRegion(127), Ids({202, 203, 239, 240}, 5), 0}, kTracked);
  }
  set({128, BaseRegion(128), Ids({205}, 35), 10}, kFixed);
  set({129, BaseRegion(129), Ids({204}, 35), 10}, kFixed);
  set({139, BaseRegion(139), Ids({253, 254}, 25), 0}, kInPlace);
  // Position 145 is read only with faster ranks and stays '.' otherwise.
  if (fasterRanks) set({145, BaseRegion(145), Ids({247, 248}, 35), 0}, kInPlace);
  if (clickRegions) *clickRegions = regions;
  return s;
}

// Any of 130..143 showing comes first, the lowest position winning; then the fixed order 123, 124,
// 121, 126, 127, 120 applies.
int FirstElement(const std::string& state) {
  for (int p = 130; p <= 143; ++p)
    if (state[p] == 'X') return p;
  for (int p : {123, 124, 121, 126, 127, 120})
    if (state[p] == 'X') return p;
  return -1;
}

std::string ReadText(const Bitmap& window, Rect region, COLORREF text, COLORREF back, int font) {
  const Bitmap cap = Capture(window, region);
  const int W = cap.Width(), H = cap.Height();
  // ink[y][x] is set where the pixel lies within 25 of the text colour in every channel.
  std::vector<std::vector<bool>> ink(H, std::vector<bool>(W));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ink[y][x] = Near(cap.GetPixel(x, y), text, 25);
  auto blank = [&](int col) {
    for (int y = 0; y < H; ++y)
      if (ink[y][col]) return false;
    return true;
  };
  // Reference glyphs of the font, decoded to ink sets.
  const std::vector<std::int32_t> table = practice::BuildGlyphTable();
  struct Ref {
    std::set<std::pair<int, int>> ink;
    char ch;
  };
  std::vector<Ref> refs;
  // The table layout, as this loop reads it: each record opens with three values, the first its
  // font id, then run lengths until 2000. Positive values alternate gap and ink runs, starting
  // with a gap; 0 ends a row; a negative value closes a glyph as character '0' - v, with -9999
  // giving '0'. For example, gap 2 then ink 3 marks columns 2..4 of the row.
  for (std::size_t i = 0; i + 2 < table.size();) {
    const int id = table[i];
    i += 3;
    Ref cur;
    int row = 0, col = 0;
    bool isInk = false;
    while (i < table.size() && table[i] != 2000) {
      const int v = table[i++];
      if (v < 0) {
        cur.ch = v == -9999 ? '0' : static_cast<char>('0' - v);
        // Only glyphs of the requested font are kept.
        if (id == font) refs.push_back(cur);
        cur = Ref{};
        row = 0;
        col = 0;
        isInk = false;
      } else if (v == 0) {
        ++row;
        col = 0;
        isInk = false;
      } else {
        if (isInk)
          for (int k = 0; k < v; ++k) cur.ink.insert({row, col + k});
        col += v;
        isInk = !isInk;
      }
    }
    // Steps over the 2000 that closes the record.
    ++i;
  }
  std::string out;
  int start = 0;
  while (true) {
    // Next glyph start: after at least one blank column, the blank column before ink.
    int n = -1;
    bool passedBlank = false;
    // A glyph needs a blank column before it within the search, so ink at start without one is
    // passed over until a later blank.
    for (int c = start; c < W; ++c) {
      if (blank(c)) {
        passedBlank = true;
      } else if (passedBlank) {
        n = c - 1;
        break;
      }
    }
    if (n < 0) break;
    int wEnd = -1;
    // The glyph ends at the first blank column after its start; ink running to the last column
    // ends the reading.
    for (int c = n + 1; c < W; ++c)
      if (blank(c)) {
        wEnd = c;
        break;
      }
    if (wEnd < 0) break;
    int top = -1, bottom = -1;
    // Rows are trimmed to the first and last ink rows, with the picture's bottom row left out of
    // both searches.
    for (int y = 0; y <= H - 2 && top < 0; ++y)
      for (int x = n; x < wEnd; ++x)
        if (ink[y][x]) top = y;
    for (int y = H - 2; y >= 0 && bottom < 0; --y)
      for (int x = n; x < wEnd; ++x)
        if (ink[y][x]) bottom = y;
    std::set<std::pair<int, int>> g;
    // Ink offsets are taken from top and from n, the blank column before the ink, so a glyph's
    // first ink column has offset 1.
    for (int y = top; y <= bottom; ++y)
      for (int x = n; x <= wEnd; ++x)
        if (ink[y][x]) g.insert({y - top, x - n});
    int best = 0;
    char result = '.';
    for (const Ref& r : refs) {
      int common = 0;
      for (const auto& p : g) common += r.ink.count(p) ? 1 : 0;
      // The score is shared ink over the larger of the two sets, as a truncated percentage: 35
      // shared pixels of 40 and 45 score 77. At least 70 is needed, and on a tie the earlier glyph
      // stays.
      const int m = static_cast<int>(std::max(r.ink.size(), g.size()));
      const int score =
          m == 0 ? 0
                 : static_cast<int>(static_cast<float>(common) / static_cast<float>(m) * 100.0f);
      if (score >= 70 && score > best) {
        best = score;
        result = r.ch;
      }
    }
    // An unrecognised glyph still adds '.'.
    out += result;
    // The next search starts at the closing blank column, which then counts as the blank before
    // the next glyph.
    start = wEnd - 1 + 1;
  }
  return out;
}

int ReadScore(const Bitmap& window, Point o, bool fallback) {
  // Keeps digits only, in order, so "1.234" reads as 1234.
  auto parse = [](const std::string& t) {
    int v = 0;
    for (char c : t)
      if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return v;
  };
  // Reads white digits on black in the strip left of and below the origin, with font 2001.
  int n = parse(ReadText(window, {o.x - 442, o.y + 39, o.x - 330, o.y + 60}, Rgb(255, 255, 255),
                         Rgb(0, 0, 0), 2001));
  // When fallback is set, a read of 0, including a true score of zero, tries the grey label strip
  // above and to the left in font 2003.
  if (n == 0 && fallback)
    n = parse(ReadText(window, {o.x - 410, o.y - 15, o.x - 323, o.y + 8}, Rgb(0x01, 0x01, 0x00),
                       Rgb(0x96, 0x96, 0x96), 2003));
  return n;
}

}  // namespace qm::testing
