// Screen capture through the platform interface, and the window snapshot.
#include "imaging/capture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace qm {

Bitmap WindowSnapshot;

namespace {

// The picture a live capture is written into before it is handed out. Handed out by swapping
// buffers, so a caller that captures into the same picture every step (the window snapshot)
// trades the same two buffers back and forth and never allocates.
Bitmap& CaptureScratch() {
  static Bitmap scratch;
  return scratch;
}

bool CaptureScreenRect(Rect rect, Bitmap& out) {
  const std::int64_t width = std::int64_t{rect.right} - rect.left + 1;
  const std::int64_t height = std::int64_t{rect.bottom} - rect.top + 1;
  if (width <= 0 || height <= 0 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) {
    return false;
  }
  Bitmap& result = CaptureScratch();
  if (!Bitmap::Create(static_cast<int>(width), static_cast<int>(height), result)) return false;
  // The platform writes the picture's rows in place; they are stored bottom-up.
  const PixelView view = result.View();
  const FrameTarget target{view.Row(0), view.width, view.height, -view.stride};
  if (!CurrentPlatform().CaptureScreenInto(rect.left, rect.top, target)) return false;
  std::swap(out, result);
  return true;
}

}  // namespace

bool CaptureRect(WindowId window, Rect rect, Bitmap& out) {
  if (window == CurrentPlatform().DesktopWindow()) return CaptureScreenRect(rect, out);
  return CopyBitmapRect(WindowSnapshot, rect, out);
}

bool InWindowSnapshot(WindowId window, Rect rect) {
  return window != CurrentPlatform().DesktopWindow() && rect.left >= 0 && rect.top >= 0 &&
         rect.left <= rect.right && rect.top <= rect.bottom &&
         rect.right < WindowSnapshot.Width() && rect.bottom < WindowSnapshot.Height();
}

bool CaptureRectView(WindowId window, Rect rect, Bitmap& holder, ConstPixelView& out) {
  if (InWindowSnapshot(window, rect)) {
    const ConstPixelView snapshot = WindowSnapshot.View();
    // Rows are stored bottom-up, so the part starts at the row of its bottom edge.
    out = {snapshot.At(rect.left, rect.bottom), rect.Width(), rect.Height(), snapshot.stride};
    return true;
  }
  if (!CaptureRect(window, rect, holder)) return false;
  out = holder.View();
  return true;
}

void SnapshotWindow(WindowId window, Bitmap& snapshot) {
  WinRect windowRect;
  // The old snapshot's buffer is kept until the new capture replaces it, so the next capture
  // reuses it instead of allocating.
  if (!CurrentPlatform().GetWindowRect(window, windowRect)) {
    snapshot.Reset();
    return;
  }
  const Rect rect{windowRect.left, windowRect.top, windowRect.right, windowRect.bottom};
  if (!CaptureRect(CurrentPlatform().DesktopWindow(), rect, snapshot)) snapshot.Reset();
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
