// Speed of the template search, colour patches and fingerprints on a game-like picture.
#include <benchmark/benchmark.h>

#include "read_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "base/heap.h"
#include "imaging/colour.h"
#include "imaging/search.h"
#include "imaging/search_detail.h"

namespace qm {
namespace {

// A board of 8 x 15 tiles, 40 x 48 pixels each, over a textured gradient, as the game shows.
constexpr int kTileWidth = 40;
constexpr int kTileHeight = 48;
// Pitch is tile plus four: the shadow reaches two pixels past a tile (x + 41 for a tile at x), so
// two background columns and rows remain between neighbours, at x + 42 and x + 43.
constexpr int kPitchX = 44;
constexpr int kPitchY = 52;
constexpr int kRows = 8;
constexpr int kColumns = 15;
// Face colour that BM_FindColorRegionsTiles searches for; kEdge and kShadow frame it so each face
// is a patch of its own.
constexpr COLORREF kFace = Rgb(238, 226, 196);
constexpr COLORREF kEdge = Rgb(180, 168, 138);
constexpr COLORREF kShadow = Rgb(40, 48, 70);
// Symbol colours: kinds 0 to 10 are ordinary, 11 appears once, 12 never.
constexpr COLORREF kKindColours[13] = {
    Rgb(200, 30, 30),  Rgb(30, 140, 40), Rgb(30, 60, 190),  Rgb(220, 150, 20), Rgb(120, 40, 150),
    Rgb(20, 150, 160), Rgb(90, 60, 30),  Rgb(230, 90, 150), Rgb(60, 60, 60),   Rgb(150, 190, 40),
    Rgb(250, 200, 0),  Rgb(0, 90, 110),  Rgb(170, 20, 90),
};

// Draws within the 19 x 19 square around (cx, cy), the shape chosen by kind % 4, then a 3 x 2 mark
// above it whose position and colour also depend on kind, so kinds sharing a shape still differ.
void DrawSymbol(Bitmap& b, int cx, int cy, int kind) {
  const COLORREF c = kKindColours[kind];
  for (int dy = -9; dy <= 9; ++dy) {
    for (int dx = -9; dx <= 9; ++dx) {
      bool on = false;
      switch (kind % 4) {
        case 0:
          // Radius 7: 7 * 7 = 49.
          on = dx * dx + dy * dy <= 49;
          break;  // disc
        case 1:
          on = std::abs(dx) <= 2 || std::abs(dy) <= 2;
          break;  // cross
        case 2:
          on = std::abs(dx) + std::abs(dy) <= 8;
          break;  // diamond
        case 3:
          on = (std::abs(dx) >= 3 && std::abs(dx) <= 6) && std::abs(dy) <= 8;
          break;  // bars
      }
      // Both diagonals across the whole 19 x 19 square.
      if (kind >= 11) on = on || (dx == dy) || (dx == -dy);  // the rare kinds have a star
      if (on) b.SetPixel(cx + dx, cy + dy, c);
    }
  }
  // Rows cy - 12 and cy - 11, columns shifted by kind % 3; for kind 4 that is cx to cx + 2, in
  // colour (4 + 5) % 11 = 9. The index stays below 11, so the mark never uses colours 11 or 12.
  b.FillRect({cx - 1 + kind % 3, cy - 12, cx + 1 + kind % 3, cy - 11},
             kKindColours[(kind + 5) % 11]);
}

// Fills overwrite in order: shadow offset by 2, the 40 x 48 edge, then a face inset by 2, which
// leaves the face 36 x 44 pixels.
void DrawTile(Bitmap& b, int x, int y, int kind) {
  b.FillRect({x + 2, y + 2, x + kTileWidth + 1, y + kTileHeight + 1}, kShadow);
  b.FillRect({x, y, x + kTileWidth - 1, y + kTileHeight - 1}, kEdge);
  b.FillRect({x + 2, y + 2, x + kTileWidth - 3, y + kTileHeight - 3}, kFace);
  DrawSymbol(b, x + kTileWidth / 2, y + kTileHeight / 2, kind);
}

struct Scene {
  Bitmap haystack;       // 728 x 446, cut from the screen
  Bitmap foundTemplate;  // 19 x 19 from the one tile of kind 11, near the end
  Bitmap missingTemplate;
  Bitmap shadedMissingTemplate;  // the same with every pixel shaded a little: many colours
  Point foundCentre;
};

// Deterministic: the generator is seeded and drawn in a fixed order, so changing the order or
// count of rng calls changes the whole picture and can break the answer RunSearch checks.
Scene MakeScene() {
  std::mt19937 rng(1);
  Bitmap screen = Bitmap::Black(800, 520);
  for (int y = 0; y < 520; ++y) {
    for (int x = 0; x < 800; ++x) {
      // Noise from -6 to 6, so the background has many colours rather than a smooth gradient.
      const int noise = static_cast<int>(rng() % 13) - 6;
      // Channels stay within a byte: red runs 24 to 100, green 44 to 162, blue 84 to 156, so the
      // casts never wrap.
      const int r = 30 + y / 8 + noise;
      const int g = 60 + y / 6 + static_cast<int>(10 * std::sin(x / 7.0)) + noise;
      const int bl = 120 + static_cast<int>(30 * std::sin((x + y) / 23.0)) + noise;
      screen.SetPixel(x, y,
                      Rgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                          static_cast<std::uint8_t>(bl)));
    }
  }
  const int boardX = 40;
  const int boardY = 44;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // The kind is drawn for every cell; only cell (7, 13) is forced to 11 and never left empty,
      // while each other cell is skipped when rng() % 9 is 0.
      int kind = static_cast<int>(rng() % 11);
      if (row == 7 && column == 13) {
        kind = 11;
      } else if (rng() % 9 == 0) {
        continue;  // an empty cell
      }
      DrawTile(screen, boardX + column * kPitchX, boardY + row * kPitchY, kind);
    }
  }
  Scene scene;
  // The cut ends at (763, 485) inclusive, giving 728 x 446, with the board starting 4 pixels in
  // from its corner.
  const Point cut{36, 40};
  CopyBitmapRect(screen, {cut.x, cut.y, cut.x + 727, cut.y + 445}, scene.haystack);
  // tileX = 40 - 36 + 13 * 44 = 576 and tileY = 4 + 7 * 52 = 368, so piece is (586, 382) to (604,
  // 400) and the expected centre is (595, 391).
  const int tileX = boardX - cut.x + 13 * kPitchX;
  const int tileY = boardY - cut.y + 7 * kPitchY;
  const Rect piece{tileX + 10, tileY + 14, tileX + 28, tileY + 32};
  CopyBitmapRect(scene.haystack, piece, scene.foundTemplate);
  scene.foundCentre = {piece.left + 9, piece.top + 9};
  // Kind 12 is drawn only here, off the screen; cutting the same offsets gives a template of the
  // same size and layout as the found one that the haystack cannot contain.
  Bitmap other = Bitmap::Black(kTileWidth + 2, kTileHeight + 2);
  DrawTile(other, 0, 0, 12);
  CopyBitmapRect(other, {10, 14, 28, 32}, scene.missingTemplate);
  CopyBitmapRect(other, {10, 14, 28, 32}, scene.shadedMissingTemplate);
  // Each byte moves by -3 to 3, clamped to a byte.
  for (std::size_t i = 0; i < scene.shadedMissingTemplate.SizeBytes(); ++i) {
    std::uint8_t& v = scene.shadedMissingTemplate.Data()[i];
    v = static_cast<std::uint8_t>(std::clamp(v + static_cast<int>(rng() % 7) - 3, 0, 255));
  }
  return scene;
}

// Built once on first use and shared by every benchmark, so the picture and the large-block
// setting are the same for all of them.
const Scene& TheScene() {
  static const Scene scene = [] {
    KeepLargeBlocksForReuse();  // as quillmere-cli does at start
    return MakeScene();
  }();
  return scene;
}

// One read pass over the scene's picture: a search for a byte value the picture does not hold.
// The searches below give their bytes per second over the same picture, so each figure reads
// as a multiple of this pass measured in the same run.
void BM_ReadPassBaseline(benchmark::State& state) {
  const Bitmap& picture = TheScene().haystack;
  // The smallest byte value the picture lacks, so the pass never stops early and reads every byte.
  bool present[256] = {};
  for (std::size_t i = 0; i < picture.SizeBytes(); ++i) present[picture.Data()[i]] = true;
  int absent = 0;
  while (absent < 256 && present[absent]) ++absent;
  if (absent == 256) state.SkipWithError("the picture holds every byte value");
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::ReadPassFind(picture.Data(), picture.SizeBytes(), absent));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(picture.SizeBytes()));
}
BENCHMARK(BM_ReadPassBaseline)->Unit(benchmark::kMicrosecond);

// percent below 0 selects the exact search, otherwise the fuzzy one with that percent; reference
// selects the plain scan from detail. ColorTolerance is global and set before the first search.
void RunSearch(benchmark::State& state, bool found, int tolerance, int percent, bool reference,
               bool shaded = false) {
  const Scene& scene = TheScene();
  const Bitmap& templ = found    ? scene.foundTemplate
                        : shaded ? scene.shadedMissingTemplate
                                 : scene.missingTemplate;
  ColorTolerance = tolerance;
  auto search = [&](Point& p) {
    if (percent < 0) {
      return reference ? detail::FindBitmapReference(scene.haystack, templ, p)
                       : FindBitmap(scene.haystack, templ, p);
    }
    return reference ? detail::FindBitmapFuzzyReference(scene.haystack, templ, p, percent)
                     : FindBitmapFuzzy(scene.haystack, templ, p, percent);
  };
  Point p{-1, -1};
  const bool ok = search(p);
  // Checked once, untimed: a search that misses, or finds the wrong place, would time a different
  // path than the figure is named for.
  if (ok != found || (found && p != scene.foundCentre)) {
    state.SkipWithError("the scene does not give the expected answer");
  }
  for (auto _ : state) {
    Point q;
    benchmark::DoNotOptimize(search(q));
  }
  // Bytes per second over the haystack, so the figure reads as a multiple of BM_ReadPassBaseline
  // on the same picture.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(scene.haystack.SizeBytes()));
  // Called after the timed loop, once the last search has run.
  ResetSearchState();
}

// Arguments: found, tolerance, percent (-1 for exact), reference, shaded.
void BM_FindBitmapFound(benchmark::State& s) {
  RunSearch(s, true, 5, -1, false);
}
void BM_FindBitmapNotFound(benchmark::State& s) {
  RunSearch(s, false, 5, -1, false);
}
void BM_FindBitmapFuzzyFound(benchmark::State& s) {
  RunSearch(s, true, 25, 10, false);
}
void BM_FindBitmapFuzzyNotFound(benchmark::State& s) {
  RunSearch(s, false, 25, 10, false);
}
// A template of many colours, which the search cannot count from per-colour maps.
void BM_FindBitmapFuzzyNotFoundShaded(benchmark::State& s) {
  RunSearch(s, false, 25, 10, false, true);
}
// The plain scan that defines the results, for comparison.
void BM_PlainFindBitmapNotFound(benchmark::State& s) {
  RunSearch(s, false, 5, -1, true);
}
void BM_PlainFindBitmapFuzzyNotFound(benchmark::State& s) {
  RunSearch(s, false, 25, 10, true);
}
BENCHMARK(BM_FindBitmapFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBitmapNotFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBitmapFuzzyFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBitmapFuzzyNotFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBitmapFuzzyNotFoundShaded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFindBitmapNotFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFindBitmapFuzzyNotFound)->Unit(benchmark::kMicrosecond);

// A large allowance: a 100 x 100 noise template at 50 % in a 2000 x 2000 noise picture, where
// every candidate needs 5,001 compared pixels before it can fail.
void BM_FindBitmapFuzzyHalfNoise(benchmark::State& state) {
  std::mt19937 rng(3);
  auto noise = [&](int w, int h) {
    Bitmap b = Bitmap::Black(w, h);
    for (std::size_t i = 0; i < b.SizeBytes(); ++i) b.Data()[i] = static_cast<std::uint8_t>(rng());
    return b;
  };
  const Bitmap haystack = noise(2000, 2000);
  const Bitmap templ = noise(100, 100);
  for (auto _ : state) {
    Point q;
    benchmark::DoNotOptimize(FindBitmapFuzzy(haystack, templ, q, 50));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(haystack.SizeBytes()));
}
BENCHMARK(BM_FindBitmapFuzzyHalfNoise)->Unit(benchmark::kMillisecond);

// Every vectorised scan this processor can run, on the not-found searches.
void RunScan(benchmark::State& state, detail::TemplateScan scan, int tolerance, int percent) {
  const Scene& scene = TheScene();
  const Bitmap& templ = scene.missingTemplate;
  // Computed once outside the loop from the percent and the 19 x 19 = 361 template pixels.
  const int allowance = detail::FuzzyAllowance(percent, templ.Width() * templ.Height());
  for (auto _ : state) {
    Point q;
    benchmark::DoNotOptimize(scan(scene.haystack.View(), templ.View(), tolerance, allowance, q));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(scene.haystack.SizeBytes()));
}

// Runs during static initialisation, before main, registering two benchmarks for each scan
// VectorScans lists; the tolerances and percents match BM_FindBitmapNotFound and
// BM_FindBitmapFuzzyNotFound.
const bool kScansRegistered = [] {
  for (const detail::NamedScan& scan : detail::VectorScans()) {
    const std::string name = scan.name;
    benchmark::RegisterBenchmark(("BM_ScanNotFound/" + name).c_str(), RunScan, scan.scan, 5, 0)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_ScanFuzzyNotFound/" + name).c_str(), RunScan, scan.scan, 25,
                                 10)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

void BM_FindColorRegionsTiles(benchmark::State& state) {
  const Scene& scene = TheScene();
  std::vector<Rect> list;
  // The faces are 36 x 44 with a symbol inside: extents 35 and 43.
  FindColorRegions(scene.haystack, kFace, 33, 41, 37, 45, list, 0, false);
  // The untimed first call checks the faces are found and records their count as the counter.
  if (list.size() < 90) state.SkipWithError("the scene's tiles were not found");
  state.counters["patches"] = static_cast<double>(list.size());
  for (auto _ : state) {
    list.clear();
    FindColorRegions(scene.haystack, kFace, 33, 41, 37, 45, list, 0, false);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_FindColorRegionsTiles)->Unit(benchmark::kMicrosecond);

void BM_ImageFingerprint25(benchmark::State& state) {
  Bitmap tile;
  // Inclusive corners, so the tile is 25 x 25 pixels.
  CopyBitmapRect(TheScene().haystack, {100, 100, 124, 124}, tile);
  for (auto _ : state) {
    std::uint32_t f = 0;
    benchmark::DoNotOptimize(ImageFingerprint(tile, f));
    benchmark::DoNotOptimize(f);
  }
}
BENCHMARK(BM_ImageFingerprint25);

}  // namespace
}  // namespace qm
