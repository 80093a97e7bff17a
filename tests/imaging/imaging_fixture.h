// A small desktop for the imaging tests: one screen picture, windows with rectangles, and a
// fixture that installs it and starts every test from the imaging modules' start values.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "imaging/bitmap.h"
#include "imaging/capture.h"
#include "imaging/search.h"
#include "platform/platform.h"
#include "platform/sim/sim_platform.h"

namespace qm::testing {

// The simulated desktop with its screen, window rectangles and capture replaced by a plain
// picture, so the imaging tests control every pixel.
class FakePlatform : public SimPlatform {
 public:
  static constexpr WindowId kDesktop = 1;

  Bitmap screen;  // what a capture reads, live
  std::map<WindowId, WinRect> windows;

  WindowId DesktopWindow() override { return kDesktop; }

  bool GetWindowRect(WindowId window, WinRect& out) override {
    const auto it = windows.find(window);
    if (it == windows.end()) return false;
    out = it->second;
    return true;
  }

  bool CaptureScreenInto(int left, int top, const FrameTarget& target) override {
    ++captures;
    for (int y = 0; y < target.height; ++y) {
      std::uint8_t* p = target.Row(y);
      for (int x = 0; x < target.width; ++x, p += 3) {
        const COLORREF c = screen.GetPixel(left + x, top + y);  // black outside the screen
        p[0] = BlueOf(c);
        p[1] = GreenOf(c);
        p[2] = RedOf(c);
      }
    }
    return true;
  }

  int captures = 0;
};

class ImagingTest : public ::testing::Test {
 protected:
  static constexpr WindowId kGameWindow = 42;

  void SetUp() override {
    ResetSearchState();
    ResetCaptureState();
    SetCurrentPlatform(&platform);
  }
  void TearDown() override {
    SetCurrentPlatform(nullptr);
    ResetSearchState();
    ResetCaptureState();
  }

  FakePlatform platform;
};

// A picture whose every pixel differs from its neighbours: pixel (x, y) is
// (red x, green y, blue x * 7 + y * 13), all modulo 256.
inline Bitmap Numbered(int width, int height) {
  Bitmap b = Bitmap::Black(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.SetPixel(x, y,
                 Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                     static_cast<std::uint8_t>(x * 7 + y * 13)));
    }
  }
  return b;
}

}  // namespace qm::testing
