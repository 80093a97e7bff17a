// Fuzz target: template search on small pictures with any tolerance and percent. A piece cut
// from the haystack must be found at its place or earlier; allowing mismatches must never lose
// a match or find it later. A slow input is a finding too (the run's -timeout).
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "imaging/search.h"

namespace {

constexpr int kMaxHaystackSide = 64;
constexpr int kMaxTemplateSide = 24;

// The top-left corner of a match from its reported centre.
qm::Point TopLeft(qm::Point centre, const qm::Bitmap& templ) {
  return {centre.x - templ.Width() / 2, centre.y - templ.Height() / 2};
}

// True when a comes after b in the search's order (rows from the top, each from the left).
bool After(qm::Point a, qm::Point b) {
  return a.y > b.y || (a.y == b.y && a.x > b.x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qm;
  fuzz::FuzzInput in(data, size);
  const int tolerance = in.Byte();
  const int percent = in.Byte() % 101;
  const bool cut = in.Flag();
  const Bitmap haystack = in.Picture(kMaxHaystackSide);
  Bitmap templ;
  Point cutAt;
  if (cut) {
    const int w = 1 + in.Byte() % haystack.Width();
    const int h = 1 + in.Byte() % haystack.Height();
    cutAt = {in.Byte() % (haystack.Width() - w + 1), in.Byte() % (haystack.Height() - h + 1)};
    CopyBitmapRect(haystack, {cutAt.x, cutAt.y, cutAt.x + w - 1, cutAt.y + h - 1}, templ);
  } else {
    templ = in.Picture(kMaxTemplateSide);
  }

  ColorTolerance = tolerance;
  Point exact;
  Point fuzzy;
  const bool foundExact = FindBitmap(haystack, templ, exact);
  const bool foundFuzzy = FindBitmapFuzzy(haystack, templ, fuzzy, percent);
  ColorTolerance = kDefaultColorTolerance;

  for (const auto& [found, centre] : {std::pair{foundExact, exact}, std::pair{foundFuzzy, fuzzy}}) {
    if (!found) continue;
    const Point corner = TopLeft(centre, templ);
    if (corner.x < 0 || corner.y < 0 || corner.x + templ.Width() > haystack.Width() ||
        corner.y + templ.Height() > haystack.Height()) {
      std::abort();
    }
  }
  if (cut && (!foundExact || After(TopLeft(exact, templ), cutAt))) std::abort();
  if (foundExact && (!foundFuzzy || After(fuzzy, exact))) std::abort();
  return 0;
}
