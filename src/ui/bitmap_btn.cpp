// Picture button: image choice, hover tracking with the mouse capture, and the hand cursor.
#include "ui/bitmap_btn.h"

#include "platform/platform.h"
#include "ui/backend.h"

namespace qm::ui {

namespace {
// Resource id of the hand cursor inside the help viewer program, passed to LoadCursorFromFile in
// OnAttached.
constexpr int kHelpViewerHandCursor = 106;
}  // namespace

void CBitmapBtn::LoadBitmaps(int normalId, int hoverId, int pressedId, int disabledId) {
  normalImage = GdiBitmap::FromResource(normalId);
  hoverImage = GdiBitmap::FromResource(hoverId);
  pressedImage = GdiBitmap::FromResource(pressedId);
  disabledImage = GdiBitmap::FromResource(disabledId);
  // imageIds stays in step with the four pictures, from index 0 (normal) to 3 (disabled), so
  // ImageIds() reports the set loaded last.
  imageIds[0] = normalId;
  imageIds[1] = hoverId;
  imageIds[2] = pressedId;
  imageIds[3] = disabledId;
  // Hover tracking starts again from nothing: the next mouse move over the button takes the
  // capture again.
  hovering = false;
  ReleaseCapture();
}

void CBitmapBtn::SetBackdrop(GdiBitmap* backdrop, WinPoint offset) {
  backdrop_ = backdrop;
  backdropOffset_ = offset;
  Invalidate(true);
}

void CBitmapBtn::OnAttached() {
  SetOwnerDraw(true);
  // The hand cursor is looked up only once; a button that already has one keeps it when attached
  // again.
  if (handCursor != kCursorNone) return;
  // The help viewer in the Windows directory carries the hand cursor; without it the
  // buttons keep the arrow.
  const std::string directory = CurrentUiBackend().WindowsDirectory();
  if (directory.empty()) return;
  int cursor = kCursorNone;
  if (CurrentUiBackend().LoadCursorFromFile(directory + "\\winhlp32.exe", kHelpViewerHandCursor,
                                            cursor)) {
    handCursor = cursor;
  }
}

void CBitmapBtn::DrawItem(Dc& dc, const DrawItemState& state) {
  // The pressed picture comes first, then the hover picture (only while enabled), then the
  // disabled picture, else the normal one.
  GdiBitmap* image = &normalImage;
  if (state.selected) {
    image = &pressedImage;
  } else if (hovering && !state.disabled) {
    // A button disabled while the cursor rested on it shows that it takes no clicks.
    image = &hoverImage;
  } else if (state.disabled) {
    image = &disabledImage;
  }
  const WinRect client = GetClientRect();
  // With a backdrop, the backdrop fills the whole client area and the picture is copied at its own
  // size over the top-left corner. Without one, the picture is copied at the client's size.
  if (backdrop_ != nullptr) {
    Dc from(backdrop_);
    dc.BitBlt(0, 0, client.Width(), client.Height(), from, backdropOffset_.x, backdropOffset_.y,
              RasterOp::kSrcCopy);
  }
  Dc from(image);
  dc.BitBlt(0, 0, backdrop_ != nullptr ? image->Width() : client.Width(),
            backdrop_ != nullptr ? image->Height() : client.Height(), from, 0, 0,
            RasterOp::kSrcCopy);
}

void CBitmapBtn::OnMouseMove(std::uint32_t flags, WinPoint point) {
  Button::OnMouseMove(flags, point);
  const bool leftDown = (flags & kMkLButton) != 0;
  // While the left button is held and the button is not lit (a drag begun elsewhere), the move
  // changes no hover state.
  if (leftDown && !hovering) return;
  // The first move over the button, while one of this program's windows is active, takes the
  // capture. Later moves outside the button then still arrive here and can turn the light off.
  if (GetCapture() != this && CurrentUiBackend().ActiveWindow() != kNoWindow &&
      Parent() != nullptr) {
    hovering = true;
    SetCapture();
    Invalidate(true);
    return;
  }
  // Under the capture, point may lie outside the button, so the window under the screen point
  // decides whether the cursor has left.
  const WindowId under = CurrentPlatform().WindowFromPoint(ClientToScreen(point));
  if (under != kNoWindow && under != Handle()) {
    if (hovering) {
      hovering = false;
      Invalidate(true);
    }
    // While the left button is down the capture is kept, so Button's press tracking still receives
    // the button-up.
    if (!leftDown) ReleaseCapture();
  }
}

void CBitmapBtn::OnCaptureChanged(Window* gaining) {
  Button::OnCaptureChanged(gaining);
  // Only a lit button gives up the capture here and repaints.
  if (hovering) {
    ReleaseCapture();
    Invalidate(true);
  }
}

void CBitmapBtn::OnKillFocus(Window* gaining) {
  Button::OnKillFocus(gaining);
  hovering = false;
  Invalidate(true);
}

bool CBitmapBtn::OnSetCursor() {
  // Without a loaded hand cursor the base class chooses the cursor. Returning true reports that
  // the cursor has been set.
  if (handCursor == kCursorNone) return Button::OnSetCursor();
  SetCursor(handCursor);
  return true;
}

}  // namespace qm::ui
