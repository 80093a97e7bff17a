// The desktop interface that stands in for the operating system: windows, pixels, input,
// clock, messages and timers. Backends: sim/ (always built) and win32/ (Windows).
#pragma once

#include <cstdint>
#include <vector>

namespace qm {

// Opaque window identity; 0 means "no window".
using WindowId = std::uintptr_t;
constexpr WindowId kNoWindow = 0;

// A rectangle of the operating system: right and bottom are exclusive (one past the last
// pixel), unlike the inclusive imaging rectangles.
struct WinRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
};

// Pixels as the platform hands them out: top-down rows, three bytes per pixel in the order
// blue, green, red, no row padding (stride = 3 * width).
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgr;
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual WindowId DesktopWindow() = 0;
  // The window's rectangle in screen coordinates; false for an unknown window.
  virtual bool GetWindowRect(WindowId window, WinRect& out) = 0;
  // Copies the screen rectangle (screen coordinates) into out, sized width x height. Pixels
  // that lie outside the screen read as black. False when nothing could be captured.
  virtual bool CaptureScreen(int left, int top, int width, int height, Frame& out) = 0;
};

// The backend every caller uses. Must be set before use (see the backend table).
Platform& CurrentPlatform();
// Makes platform the current backend; nullptr clears it. The caller keeps ownership.
void SetCurrentPlatform(Platform* platform);
bool HasCurrentPlatform();

}  // namespace qm
