// Screen capture through the platform interface, and the window snapshot.
#include "imaging/capture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace qm {

Bitmap WindowSnapshot;

namespace {

bool CaptureScreenRect(Rect rect, Bitmap& out) {
  const std::int64_t width = std::int64_t{rect.right} - rect.left + 1;
  const std::int64_t height = std::int64_t{rect.bottom} - rect.top + 1;
  if (width <= 0 || height <= 0 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) {
    return false;
  }
  Bitmap result;
  if (!Bitmap::Create(static_cast<int>(width), static_cast<int>(height), result)) return false;
  Frame frame;
  if (!CurrentPlatform().CaptureScreen(rect.left, rect.top, result.Width(), result.Height(),
                                       frame)) {
    return false;
  }
  if (frame.width != result.Width() || frame.height != result.Height() ||
      frame.bgr.size() < 3 * static_cast<std::size_t>(frame.width) * frame.height) {
    return false;
  }
  const PixelView dst = result.View();
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(frame.width);
  for (int y = 0; y < frame.height; ++y) {
    std::memcpy(dst.Row(y), frame.bgr.data() + rowBytes * y, rowBytes);
  }
  out = std::move(result);
  return true;
}

}  // namespace

bool CaptureRect(WindowId window, Rect rect, Bitmap& out) {
  if (window == CurrentPlatform().DesktopWindow()) return CaptureScreenRect(rect, out);
  return CopyBitmapRect(WindowSnapshot, rect, out);
}

void SnapshotWindow(WindowId window, Bitmap& snapshot) {
  WinRect windowRect;
  const bool known = CurrentPlatform().GetWindowRect(window, windowRect);
  snapshot.Reset();
  if (!known) return;
  const Rect rect{windowRect.left, windowRect.top, windowRect.right, windowRect.bottom};
  CaptureRect(CurrentPlatform().DesktopWindow(), rect, snapshot);
}

void PaintIntoFrame(const Bitmap& picture, Frame& frame) {
  const int w = std::min(picture.Width(), frame.width);
  const int h = std::min(picture.Height(), frame.height);
  if (w <= 0 || h <= 0 || frame.bgr.size() < 3 * static_cast<std::size_t>(frame.width) * h) return;
  const ConstPixelView view = picture.View();
  for (int y = 0; y < h; ++y) {
    std::memcpy(frame.bgr.data() + 3 * static_cast<std::size_t>(frame.width) * y, view.Row(y),
                3 * static_cast<std::size_t>(w));
  }
}

void ResetCaptureState() { WindowSnapshot.Reset(); }

}  // namespace qm
