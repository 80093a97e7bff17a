// Push button and static behaviour and their plain looks.
#include "ui/controls.h"

namespace qm::ui {

namespace {
constexpr COLORREF kFace = 0x00F0F0F0;
constexpr COLORREF kShadow = 0x00A0A0A0;
constexpr COLORREF kDarkShadow = 0x00696969;
constexpr COLORREF kGrayText = 0x006D6D6D;
}  // namespace

void DrawPlainButton(Dc& dc, const WinRect& rect, const std::string& text, bool pressed,
                     bool disabled) {
  dc.FillSolidRect(rect, kFace);
  dc.FrameRect(rect, kDarkShadow);
  if (pressed) {
    dc.FrameRect({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, kShadow);
  } else {
    dc.FillSolidRect({rect.left + 1, rect.bottom - 2, rect.right - 1, rect.bottom - 1}, kShadow);
    dc.FillSolidRect({rect.right - 2, rect.top + 1, rect.right - 1, rect.bottom - 1}, kShadow);
  }
  dc.SetBkMode(BkMode::kTransparent);
  dc.SetTextColor(disabled ? kGrayText : kBlack);
  const int shift = pressed ? 1 : 0;
  dc.DrawText(text, {rect.left + shift, rect.top + shift, rect.right + shift, rect.bottom + shift},
              kDtCenter | kDtVCenter | kDtSingleLine);
}

void Button::SetOwnerDraw(bool ownerDraw) {
  ownerDraw_ = ownerDraw;
  Invalidate(true);
}

void Button::OnPaint(Dc& dc) {
  if (ownerDraw_) {
    DrawItem(dc, DrawItemState{pressed_, !IsWindowEnabled(), GetFocus() == this});
    return;
  }
  dc.SelectFont(FontSpec{});
  DrawPlainButton(dc, GetClientRect(), GetWindowText(), pressed_, !IsWindowEnabled());
}

void Button::OnLButtonDown(std::uint32_t flags, WinPoint point) {
  SetFocus();
  tracking_ = true;
  SetCapture();
  if (!pressed_) {
    pressed_ = true;
    Invalidate(true);
  }
}

void Button::OnMouseMove(std::uint32_t flags, WinPoint point) {
  if (!tracking_ || GetCapture() != this) return;
  const bool inside = GetClientRect().Contains(point.x, point.y);
  if (inside != pressed_) {
    pressed_ = inside;
    Invalidate(true);
  }
}

void Button::OnLButtonUp(std::uint32_t flags, WinPoint point) {
  if (!tracking_) return;
  tracking_ = false;
  const bool click = pressed_ && GetClientRect().Contains(point.x, point.y);
  pressed_ = false;
  Invalidate(true);
  if (GetCapture() == this) ReleaseCapture();
  if (click && Parent() != nullptr && IsWindowEnabled()) {
    Parent()->SendMessage(kWmCommand,
                          static_cast<std::uintptr_t>(ControlId() & 0xFFFF) |
                              (static_cast<std::uintptr_t>(kBnClicked) << 16),
                          static_cast<std::intptr_t>(Handle()));
  }
}

void Button::OnCaptureChanged(Window* gaining) {
  if (tracking_ && gaining != this) {
    tracking_ = false;
    if (pressed_) {
      pressed_ = false;
      Invalidate(true);
    }
  }
}

void Button::OnKillFocus(Window* gaining) {}

void Static::OnPaint(Dc& dc) {
  if (GetWindowText().empty()) return;
  dc.SelectFont(FontSpec{});
  dc.SetBkMode(BkMode::kTransparent);
  dc.SetTextColor(IsWindowEnabled() ? kBlack : kGrayText);
  dc.DrawText(GetWindowText(), GetClientRect(), kDtLeft | kDtTop);
}

}  // namespace qm::ui
