// Fuzz target: colour patches and the other colour operations on small pictures with any
// parameters. Every patch must lie in the picture within the asked extents, the count limit
// must hold, and found pixels and bounds must lie in the picture; the fast patch search, colour
// bounds and fingerprint must give what their plain references give. A slow input is a finding
// too (the run's -timeout).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "imaging/colour.h"
#include "imaging/colour_detail.h"
#include "imaging/search.h"

namespace {

constexpr int kMaxSide = 64;
constexpr int kMaxExtent = 70;  // a little beyond the largest picture

bool Inside(const qm::Rect& r, const qm::Bitmap& picture) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
         r.right < picture.Width() && r.bottom < picture.Height();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qm;
  fuzz::FuzzInput in(data, size);
  const Bitmap picture = in.Picture(kMaxSide);
  // Mostly a colour the picture holds, since that is where patches are.
  const int px = in.Byte() % picture.Width();
  const int py = in.Byte() % picture.Height();
  const COLORREF colour = in.Flag() ? in.Colour() : picture.GetPixel(px, py);
  const int minW = in.Byte() % kMaxExtent;
  const int minH = in.Byte() % kMaxExtent;
  const int maxW = in.Byte() % kMaxExtent;
  const int maxH = in.Byte() % kMaxExtent;
  const int maxCount = in.Byte() % 16;
  const bool eight = in.Flag();
  std::vector<Rect> list;
  const int given = in.Byte() % 4;  // rectangles already in the list
  for (int i = 0; i < given; ++i) {
    const int l = in.Int(-4, kMaxSide);
    const int t = in.Int(-4, kMaxSide);
    list.push_back({l, t, l + in.Byte() % kMaxSide, t + in.Byte() % kMaxSide});
  }

  const std::vector<Rect> givenList = list;
  FindColorRegions(picture, colour, minW, minH, maxW, maxH, list, maxCount, eight);
  std::vector<Rect> reference = givenList;
  detail::FindColorRegionsReference(picture, colour, minW, minH, maxW, maxH, reference, maxCount,
                                    eight);
  if (list != reference) std::abort();
  if (list.size() < static_cast<std::size_t>(given)) std::abort();
  for (std::size_t i = given; i < list.size(); ++i) {
    const Rect& r = list[i];
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (!Inside(r, picture) || w < minW || w > maxW || h < minH || h > maxH) std::abort();
  }
  if (maxCount > 0 && list.size() > static_cast<std::size_t>(std::max(given, maxCount)) + 1) {
    std::abort();
  }

  const int tolerance = in.Byte();
  const int maxDistance = in.Int(0, kMaxSide);
  if (CountColorPixels(picture, colour, tolerance) > picture.Width() * picture.Height()) {
    std::abort();
  }
  Rect bounds;
  const bool foundBounds = FindColorBounds(picture, colour, tolerance, bounds, maxDistance);
  if (foundBounds && !Inside(bounds, picture)) std::abort();
  Rect referenceBounds;
  if (detail::FindColorBoundsReference(picture, colour, tolerance, referenceBounds, maxDistance) !=
          foundBounds ||
      (foundBounds && bounds != referenceBounds)) {
    std::abort();
  }
  std::vector<Rect> nearList = givenList;
  FindNearColorRegions(picture, colour, tolerance, minW, minH, maxW, maxH, nearList, maxCount,
                       eight);
  Bitmap filtered;
  FilterColor(picture, colour, 0, filtered, tolerance);
  std::vector<Rect> nearReference = givenList;
  detail::FindColorRegionsReference(filtered, colour, minW, minH, maxW, maxH, nearReference,
                                    maxCount, eight);
  if (nearList != nearReference) std::abort();
  std::uint32_t fingerprint = 0;
  std::uint32_t referenceFingerprint = 1;
  if (ImageFingerprint(picture, fingerprint) !=
          detail::ImageFingerprintReference(picture, referenceFingerprint) ||
      fingerprint != referenceFingerprint) {
    std::abort();
  }
  const int l = in.Int(-8, kMaxSide + 8);
  const int t = in.Int(-8, kMaxSide + 8);
  const Rect area{l, t, l + in.Int(-8, kMaxSide + 8), t + in.Int(-8, kMaxSide + 8)};
  const int mode = in.Byte() % 2;
  const int direction = in.Byte() % 2;
  const bool inclusive = in.Flag();
  ColorTolerance = tolerance;
  Point pixel;
  const bool foundPixel = FindColorPixel(picture, colour, pixel, area, mode, direction, inclusive);
  ColorTolerance = kDefaultColorTolerance;
  if (foundPixel &&
      (pixel.x < 0 || pixel.y < 0 || pixel.x >= picture.Width() || pixel.y >= picture.Height())) {
    std::abort();
  }
  Bitmap twoColour;
  if (FilterColor(picture, colour, 0xFFFFFF, twoColour, tolerance) &&
      twoColour.GetSize() != picture.GetSize()) {
    std::abort();
  }
  return 0;
}
