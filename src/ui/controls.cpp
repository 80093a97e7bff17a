// Button, check box, radio button, group box and static behaviour and their plain looks.
#include "ui/controls.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/classic_look.h"

namespace qm::ui {

namespace {

constexpr int kCheckSize = 13;  // the check box's square
constexpr int kRadioSize = 12;  // the radio button's circle
constexpr int kBoxTextGap = 4;  // between the square or circle and the caption

// The classic tick, seven by seven pixels, drawn inside the check box's square.
constexpr const char* kTick[] = {"......#", ".....##", "#...###", "##.###.", "#####..",
                                 ".###...", "..#...."};

// The caption beside a check box or radio button, vertically centred.
void DrawBoxCaption(Dc& dc, const Window& window, int left) {
  // The text starts at left, beside the square or circle. Its colour follows the enabled state.
  const WinRect client = window.GetClientRect();
  dc.SelectFont(window.GetFont());
  dc.SetBkMode(BkMode::kTransparent);
  dc.SetTextColor(window.IsWindowEnabled() ? kBlack : kGrayTextColour);
  dc.DrawText(window.GetWindowText(), {left, client.top, client.right, client.bottom},
              kDtLeft | kDtVCenter | kDtSingleLine);
  if (Window::GetFocus() == &window && !window.GetWindowText().empty()) {
    const Size text = dc.TextExtent(window.GetWindowText());
    // For example, client height 20 and text height 13 give top = 2 and a focus rectangle from row
    // 2 to 17, clipped to the client area.
    const int top = std::max(0, (client.Height() - text.height) / 2 - 1);
    DrawFocusRect(dc, {left - 1, top, std::min(client.right, left + text.width + 1),
                       std::min(client.bottom, top + text.height + 2)});
  }
}

// A disabled button's icon: its shape in a light gray, as the window system greys it out.
void DrawGrayedIcon(Dc& dc, int x, int y, const Icon& icon) {
  // Every non-white pixel of the icon is painted in the shadow colour; white pixels leave the
  // background showing.
  for (int row = 0; row < icon.image.Height(); ++row) {
    for (int column = 0; column < icon.image.Width(); ++column) {
      if (icon.image.GetPixel(column, row) == kWhite) continue;
      dc.FillSolidRect({x + column, y + row, x + column + 1, y + row + 1}, kShadowColour);
    }
  }
}

}  // namespace

void DrawPlainButton(Dc& dc, const WinRect& rect, const std::string& text, bool pressed,
                     bool disabled) {
  // Face fill and dark outer frame. Then either a shadow frame inside (pressed), or shadow lines
  // along the bottom and right inside it (at rest).
  dc.FillSolidRect(rect, kFaceColour);
  dc.FrameRect(rect, kDarkShadowColour);
  if (pressed) {
    dc.FrameRect({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, kShadowColour);
  } else {
    dc.FillSolidRect({rect.left + 1, rect.bottom - 2, rect.right - 1, rect.bottom - 1},
                     kShadowColour);
    dc.FillSolidRect({rect.right - 2, rect.top + 1, rect.right - 1, rect.bottom - 1},
                     kShadowColour);
  }
  dc.SetBkMode(BkMode::kTransparent);
  dc.SetTextColor(disabled ? kGrayTextColour : kBlack);
  // Pressed text moves one pixel right and down, so the caption seems to sink with the button.
  const int shift = pressed ? 1 : 0;
  dc.DrawText(text, {rect.left + shift, rect.top + shift, rect.right + shift, rect.bottom + shift},
              kDtCenter | kDtVCenter | kDtSingleLine);
}

void Button::SetOwnerDraw(bool ownerDraw) {
  ownerDraw_ = ownerDraw;
  Invalidate(true);
}

void Button::SetIcon(Icon icon) {
  icon_ = std::move(icon);
  Invalidate(true);
}

void Button::OnPaint(Dc& dc) {
  if (ownerDraw_) {
    // Owner-drawn buttons leave all drawing to DrawItem, passing the pressed, disabled and focus
    // state.
    DrawItem(dc, DrawItemState{pressed_, !IsWindowEnabled(), GetFocus() == this});
    return;
  }
  dc.SelectFont(GetFont());
  const WinRect client = GetClientRect();
  // A button with the kBsIcon style or a set icon shows no caption text.
  const bool showsIcon = (Params().style & kBsIcon) != 0 || !icon_.Empty();
  DrawPlainButton(dc, client, showsIcon ? std::string() : GetWindowText(), pressed_,
                  !IsWindowEnabled());
  // The default push button gets a black outer frame over the dark one.
  if ((Params().style & kBsTypeMask) == kBsDefPushButton) dc.FrameRect(client, kBlack);
  // The focus rectangle is drawn 3 pixels in, and only when the client is more than 8 pixels each
  // way.
  if (GetFocus() == this && client.Width() > 8 && client.Height() > 8) {
    DrawFocusRect(dc, {client.left + 3, client.top + 3, client.right - 3, client.bottom - 3});
  }
  if (!icon_.Empty()) {
    const int shift = pressed_ ? 1 : 0;
    // The icon is centred and follows the one-pixel press shift.
    const int x = (client.Width() - icon_.image.Width()) / 2 + shift;
    const int y = (client.Height() - icon_.image.Height()) / 2 + shift;
    if (IsWindowEnabled()) {
      dc.DrawIcon(x, y, icon_);
    } else {
      DrawGrayedIcon(dc, x, y, icon_);
    }
  }
}

void Button::OnLButtonDown(std::uint32_t flags, WinPoint point) {
  SetFocus();
  // tracking_ marks a press that began on this button. The capture keeps moves and the release
  // coming here even outside the button.
  tracking_ = true;
  SetCapture();
  if (!pressed_) {
    pressed_ = true;
    Invalidate(true);
  }
}

void Button::OnMouseMove(std::uint32_t flags, WinPoint point) {
  // Moves count only for a press this button tracks and while it still holds the capture.
  if (!tracking_ || GetCapture() != this) return;
  const bool inside = GetClientRect().Contains(point.x, point.y);
  // The pressed look follows whether the cursor is inside; it repaints only when that changes.
  if (inside != pressed_) {
    pressed_ = inside;
    Invalidate(true);
  }
}

void Button::OnLButtonUp(std::uint32_t flags, WinPoint point) {
  if (!tracking_) return;
  tracking_ = false;
  // A click needs the release inside while still pressed. tracking_ is already false when the
  // capture is released below, so a capture change that follows cancels nothing.
  const bool click = pressed_ && GetClientRect().Contains(point.x, point.y);
  pressed_ = false;
  Invalidate(true);
  if (GetCapture() == this) ReleaseCapture();
  // A disabled button never reports a click.
  if (click && IsWindowEnabled()) OnClicked();
}

void Button::OnClicked() { NotifyParent(kBnClicked); }

void Button::NotifyParent(int code) {
  if (Parent() == nullptr) return;
  // Same packing as the combo box: id low, code (masked to 16 bits) high, handle last.
  Parent()->SendMessage(kWmCommand,
                        static_cast<std::uintptr_t>(ControlId() & 0xFFFF) |
                            (static_cast<std::uintptr_t>(code & 0xFFFF) << 16),
                        static_cast<std::intptr_t>(Handle()));
}

void Button::OnCaptureChanged(Window* gaining) {
  // Another window taking the capture cancels the press without a click.
  if (tracking_ && gaining != this) {
    tracking_ = false;
    if (pressed_) {
      pressed_ = false;
      Invalidate(true);
    }
  }
}

void Button::OnSetFocus() { Invalidate(true); }

void Button::OnKillFocus(Window* gaining) { Invalidate(true); }

void Button::OnKeyDown(int vk) {
  if (vk == kVkSpace) PressFromKeyboard();
}

void CheckBox::SetCheck(bool checked) {
  // No change, no repaint.
  if (checked_ == checked) return;
  checked_ = checked;
  Invalidate(true);
}

void CheckBox::OnClicked() {
  // The check toggles first, so the parent reading it on kBnClicked sees the new state.
  SetCheck(!checked_);
  Button::OnClicked();
}

void CheckBox::OnKeyDown(int vk) {
  // Space toggles the check box directly, only while it is enabled.
  if (vk == kVkSpace && IsWindowEnabled()) OnClicked();
}

void CheckBox::OnPaint(Dc& dc) {
  const WinRect client = GetClientRect();
  // The square is vertically centred. For example, client height 17 gives top = 2.
  const int top = (client.Height() - kCheckSize) / 2;
  const WinRect box{0, top, kCheckSize, top + kCheckSize};
  const bool enabled = IsWindowEnabled();
  // The inside is white only while enabled and not pressed; otherwise it has the face colour.
  dc.FillSolidRect(box, enabled && !IsPressed() ? kWindowColour : kFaceColour);
  DrawSunkenEdge(dc, box);
  if (GetCheck()) {
    const COLORREF tick = enabled ? kBlack : kGrayTextColour;
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 7; ++column) {
        if (kTick[row][column] != '#') continue;
        // The tick's 7-by-7 grid starts 3 pixels into the square, inside its two-pixel sunken
        // edge.
        dc.FillSolidRect({3 + column, top + 3 + row, 4 + column, top + 4 + row}, tick);
      }
    }
  }
  DrawBoxCaption(dc, *this, kCheckSize + kBoxTextGap);
}

void RadioButton::OnClicked() {
  // The group: the radio buttons next to this one in the parent's child order.
  if (Parent() != nullptr) {
    const std::vector<Window*>& siblings = Parent()->Children();
    std::size_t at = 0;
    while (at < siblings.size() && siblings[at] != this) ++at;
    std::size_t first = at;
    while (first > 0 && dynamic_cast<RadioButton*>(siblings[first - 1]) != nullptr) --first;
    for (std::size_t i = first; i < siblings.size(); ++i) {
      auto* radio = dynamic_cast<RadioButton*>(siblings[i]);
      if (radio == nullptr) break;
      // Every other button in the run is cleared and this one is set, so one stays checked.
      if (radio != this) radio->SetCheck(false);
    }
  }
  SetCheck(true);
  // Notifies directly instead of calling CheckBox::OnClicked, which would toggle the check off
  // again.
  NotifyParent(kBnClicked);
}

std::vector<RadioButton*> RadioButton::Group() const {
  std::vector<RadioButton*> group;
  if (Parent() == nullptr) return group;
  const std::vector<Window*>& siblings = Parent()->Children();
  std::size_t at = 0;
  while (at < siblings.size() && siblings[at] != this) ++at;
  std::size_t first = at;
  while (first > 0 && dynamic_cast<RadioButton*>(siblings[first - 1]) != nullptr) --first;
  for (std::size_t i = first; i < siblings.size(); ++i) {
    auto* radio = dynamic_cast<RadioButton*>(siblings[i]);
    if (radio == nullptr) break;
    group.push_back(radio);
  }
  return group;
}

bool RadioButton::IsTabStop() const {
  const std::vector<RadioButton*> group = Group();
  for (const RadioButton* radio : group) {
    // The tab stop is the group's checked button. With none checked, it is the first one.
    if (radio->GetCheck()) return radio == this;
  }
  return !group.empty() && group.front() == this;
}

void RadioButton::OnKeyDown(int vk) {
  int step = 0;
  if (vk == kVkLeft || vk == kVkUp) step = -1;
  if (vk == kVkRight || vk == kVkDown) step = 1;
  if (step == 0) {
    // Keys other than the arrows, such as Space, take the check box path.
    CheckBox::OnKeyDown(vk);
    return;
  }
  const std::vector<RadioButton*> group = Group();
  const int count = static_cast<int>(group.size());
  int at = 0;
  while (at < count && group[at] != this) ++at;
  // The next enabled button round the group, as the dialog manager moves through it.
  for (int i = 1; i < count; ++i) {
    // Adding count*i keeps the value non-negative before %. For example, count 3, at 0, step -1:
    // i=1 gives (0-1+3)%3 = 2, the last button; i=2 gives 1.
    RadioButton* next = group[(at + step * i + count * i) % count];
    // Disabled or hidden buttons are skipped. When every other one is, the key does nothing.
    if (!next->IsWindowEnabled() || !next->IsWindowVisible()) continue;
    next->SetFocus();
    next->PressFromKeyboard();
    return;
  }
}

void RadioButton::OnPaint(Dc& dc) {
  const WinRect client = GetClientRect();
  const int top = (client.Height() - kRadioSize) / 2;
  const bool enabled = IsWindowEnabled();
  // For the 12-pixel circle, centre = 5.5 and pixels run from 0 to 11.
  const double centre = (kRadioSize - 1) / 2.0;
  for (int y = 0; y < kRadioSize; ++y) {
    for (int x = 0; x < kRadioSize; ++x) {
      const double d = std::hypot(x - centre, y - centre);
      // Pixels more than half a pixel beyond the rim keep the background.
      if (d > centre + 0.5) continue;
      // The anti-diagonal x+y = 11 splits the circle into a shaded upper-left half and a lit
      // lower-right half.
      const bool upperLeft = x + y < kRadioSize - 1;
      COLORREF colour = enabled && !IsPressed() ? kWindowColour : kFaceColour;
      // Outer ring shadow or light, next ring dark shadow or face, then a dot of radius 2 when
      // checked.
      if (d > centre - 0.5) {
        colour = upperLeft ? kShadowColour : kLightColour;
      } else if (d > centre - 1.5) {
        colour = upperLeft ? kDarkShadowColour : kFaceColour;
      } else if (GetCheck() && d < 2.0) {
        colour = enabled ? kBlack : kGrayTextColour;
      }
      dc.FillSolidRect({x, top + y, x + 1, top + y + 1}, colour);
    }
  }
  DrawBoxCaption(dc, *this, kRadioSize + kBoxTextGap);
}

void GroupBox::OnPaint(Dc& dc) {
  const WinRect client = GetClientRect();
  dc.SelectFont(GetFont());
  const Size caption = dc.TextExtent(GetWindowText());
  // The frame's top edge drops half the caption height, so it runs through the middle of the
  // caption.
  const int line = caption.height / 2;
  DrawEtchedFrame(dc, {client.left, client.top + line, client.right, client.bottom});
  if (GetWindowText().empty()) return;
  // The caption interrupts the top edge.
  const WinRect text{8, 0, 8 + caption.width + 4, caption.height};
  dc.FillSolidRect(text, kFaceColour);
  dc.SetBkMode(BkMode::kTransparent);
  dc.SetTextColor(IsWindowEnabled() ? kBlack : kGrayTextColour);
  dc.DrawText(GetWindowText(), {text.left + 2, text.top, text.right, text.bottom},
              kDtLeft | kDtTop | kDtSingleLine);
}

void Static::SetIcon(Icon icon) {
  icon_ = std::move(icon);
  Invalidate(true);
}

void Static::OnPaint(Dc& dc) {
  if (!icon_.Empty()) {
    // An icon takes the place of the text and is drawn at the top-left corner.
    dc.DrawIcon(0, 0, icon_);
    return;
  }
  if (GetWindowText().empty()) return;
  dc.SelectFont(GetFont());
  dc.SetBkMode(BkMode::kTransparent);
  dc.SetTextColor(IsWindowEnabled() ? kBlack : kGrayTextColour);
  // Only the kSsCenter type centres the text; the others are left-aligned. Long text wraps at word
  // breaks.
  const bool centred = (Params().style & kSsTypeMask) == kSsCenter;
  dc.DrawText(GetWindowText(), GetClientRect(),
              (centred ? kDtCenter : kDtLeft) | kDtTop | kDtWordBreak);
}

}  // namespace qm::ui
