// The owner-drawn picture button of the main window: normal, hover, pressed and disabled
// pictures, lit while the cursor is over it, with the help viewer's hand cursor.
#pragma once

#include "ui/controls.h"
#include "ui/gdi.h"

namespace qm::ui {

class CBitmapBtn : public Button {
 public:
  // Replaces the four pictures by the resource bitmaps, clears hovering and releases the
  // mouse capture.
  void LoadBitmaps(int normalId, int hoverId, int pressedId, int disabledId);
  // What the button's area shows beyond its pictures (they are smaller than the button):
  // the part of backdrop at offset, in the backdrop's coordinates. nullptr: black.
  void SetBackdrop(GdiBitmap* backdrop, WinPoint offset);

  // The picture buttons are clicked with the mouse only, outside the tab order.
  bool IsTabStop() const override { return false; }
  bool Hovering() const { return hovering; }
  int HandCursor() const { return handCursor; }
  // The resource ids of the pictures now loaded (normal first), for tests and diagnosis.
  const int* ImageIds() const { return imageIds; }

 protected:
  void OnAttached() override;
  void DrawItem(Dc& dc, const DrawItemState& state) override;
  void OnMouseMove(std::uint32_t flags, WinPoint point) override;
  void OnCaptureChanged(Window* gaining) override;
  void OnKillFocus(Window* gaining) override;
  bool OnSetCursor() override;
  bool OnEraseBkgnd(Dc& dc) override { return true; }

 private:
  GdiBitmap normalImage;
  GdiBitmap hoverImage;
  GdiBitmap pressedImage;
  GdiBitmap disabledImage;
  bool hovering = false;
  int handCursor = kCursorNone;
  int imageIds[4] = {0, 0, 0, 0};
  GdiBitmap* backdrop_ = nullptr;
  WinPoint backdropOffset_;
};

}  // namespace qm::ui
