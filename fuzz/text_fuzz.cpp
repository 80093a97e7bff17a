// Fuzz target: the text and digit reader on arbitrary small pictures, with any region, colours,
// tolerance, gap and font. It must read at most one character per column of the region and
// never touch memory outside the picture. A slow input is a finding too (the run's -timeout).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "imaging/capture.h"
#include "imaging/text_recog.h"
#include "platform/sim/sim_platform.h"

namespace {

constexpr int kMaxSide = 128;
// Any window but the desktop: the reader then cuts its region from the window snapshot.
constexpr qm::WindowId kGameWindow = 7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qm;
  static SimPlatform platform;
  SetCurrentPlatform(&platform);
  fuzz::FuzzInput in(data, size);
  WindowSnapshot = in.Picture(kMaxSide);
  const Bitmap& picture = WindowSnapshot;
  // Colours mostly taken from the picture, so that text and background are there.
  auto colour = [&] {
    if (in.Flag()) return in.Colour();
    return picture.GetPixel(in.Byte() % picture.Width(), in.Byte() % picture.Height());
  };
  const COLORREF text = colour();
  const COLORREF back = colour();
  const int tolerance = in.Byte();
  const int gap = in.Int(-2, 8);
  const bool trim = in.Flag();
  const int fontId = 2000 + in.Byte() % 5;
  const int left = in.Int(-8, kMaxSide + 8);
  const int top = in.Int(-8, kMaxSide + 8);
  const Rect region{left, top, left + in.Int(-2, kMaxSide + 8), top + in.Int(-2, kMaxSide + 8)};

  TextRecog reader;
  reader.SetTarget(kGameWindow, fontId);
  const std::string read = reader.ReadText(region, text, back, tolerance, gap, trim);
  if (read.size() > static_cast<std::size_t>(std::max(region.Width(), 0))) std::abort();
  TextRecog::ParseNumber(read);
  reader.RecognizeGlyph(picture, back);
  SetCurrentPlatform(nullptr);
  return 0;
}
