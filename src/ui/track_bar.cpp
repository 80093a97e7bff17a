// Track bar geometry, mouse and keyboard, and its classic look.
#include "ui/track_bar.h"

#include <algorithm>

#include "ui/classic_look.h"

namespace qm::ui {

namespace {
// The thumb is 11 pixels wide, so it reaches 5 pixels either side of its centre.
constexpr int kThumbWidth = 11;
constexpr int kChannelTop = 8;
constexpr int kChannelHeight = 4;
constexpr int kThumbTop = 2;
constexpr int kTickLength = 3;
}  // namespace

void TrackBar::SetRange(int minimum, int maximum, bool redraw) {
  minimum_ = minimum;
  // The maximum is never below the minimum: SetRange(10, 5) gives the range 10 to 10.
  maximum_ = std::max(minimum, maximum);
  position_ = std::clamp(position_, minimum_, maximum_);
  if (redraw) Invalidate(true);
}

void TrackBar::SetTicFreq(int frequency) {
  // A frequency of at least 1 keeps the tick loop in OnPaint advancing.
  ticFrequency_ = std::max(frequency, 1);
  Invalidate(true);
}

void TrackBar::SetPos(int position) {
  position = std::clamp(position, minimum_, maximum_);
  if (position == position_) return;
  position_ = position;
  Invalidate(true);
}

int TrackBar::PageSize() const {
  // With no page size set, a range of 0 to 100 pages by 20; a range of 0 to 3 pages by 1.
  return pageSize_ > 0 ? pageSize_ : std::max((maximum_ - minimum_) / 5, 1);
}

WinRect TrackBar::Channel() const {
  const WinRect client = GetClientRect();
  // The margin is 5 + 3 = 8, so a client 100 wide gives a channel from 8 to 92. The max keeps the
  // channel at least 1 pixel wide.
  const int margin = kThumbWidth / 2 + 3;
  return {margin, kChannelTop, std::max(margin + 1, client.right - margin),
          kChannelTop + kChannelHeight};
}

WinPoint TrackBar::ThumbCentre(int position) const {
  const WinRect channel = Channel();
  const int span = maximum_ - minimum_;
  // Positions map linearly onto Width() - 1 pixels, truncated. With range 0 to 100 and channel
  // width 84, position 50 gives 8 + 50 * 83 / 100 = 49.
  const int x = span <= 0 ? channel.left
                          : channel.left + (std::clamp(position, minimum_, maximum_) - minimum_) *
                                               (channel.Width() - 1) / span;
  // The thumb ends above the ticks, but never less than 4 pixels below kThumbTop.
  const int bottom = std::max(GetClientRect().bottom - kTickLength - 3, kThumbTop + 4);
  return {x, (kThumbTop + bottom) / 2};
}

WinRect TrackBar::ThumbRect(int position) const {
  const WinPoint centre = ThumbCentre(position);
  const int bottom = std::max(GetClientRect().bottom - kTickLength - 3, kThumbTop + 4);
  return {centre.x - kThumbWidth / 2, kThumbTop, centre.x + kThumbWidth / 2 + 1, bottom};
}

int TrackBar::PositionAt(int x) const {
  const WinRect channel = Channel();
  const int span = maximum_ - minimum_;
  if (span <= 0 || channel.Width() <= 1) return minimum_;
  // Clicks past either end count as the end. With width 84, span 100 and offset 41: (4100 + 41) /
  // 83 = 49.
  const int offset = std::clamp(x - channel.left, 0, channel.Width() - 1);
  // The nearest position: rounded, not cut.
  return minimum_ + (offset * span + (channel.Width() - 1) / 2) / (channel.Width() - 1);
}

void TrackBar::Notify(int code) {
  if (Parent() == nullptr) return;
  // Only the two thumb codes carry the position in the high word. For example, code 5 at position
  // 30 gives wParam 0x001E0005.
  const bool withPosition = code == kTbThumbPosition || code == kTbThumbTrack;
  const std::uintptr_t wParam = static_cast<std::uintptr_t>(code & 0xFFFF) |
                                (withPosition ? static_cast<std::uintptr_t>(position_ & 0xFFFF) << 16
                                              : 0);
  Parent()->SendMessage(kWmHScroll, wParam, static_cast<std::intptr_t>(Handle()));
}

void TrackBar::MoveBy(int code, int position) {
  // SetPos clamps the position and may change nothing, yet the parent is told anyway, for example
  // on Home when already at the minimum.
  SetPos(position);
  Notify(code);
}

void TrackBar::OnPaint(Dc& dc) {
  const WinRect client = GetClientRect();
  const WinRect channel = Channel();
  DrawSunkenEdge(dc, {channel.left - 2, channel.top, channel.right + 2, channel.bottom});
  const int tickTop = client.bottom - kTickLength - 1;
  const int span = maximum_ - minimum_;
  // A tick is drawn at every ticFrequency_ step starting from the minimum.
  for (int p = minimum_; p <= maximum_; p += ticFrequency_) {
    const int x = ThumbCentre(p).x;
    dc.FillSolidRect({x, tickTop, x + 1, tickTop + kTickLength}, kBlack);
  }
  // When the steps miss the maximum, it gets its own tick: range 0 to 10 with frequency 3 gives
  // ticks at 0, 3, 6, 9 and 10.
  if (span % ticFrequency_ != 0) {
    const int x = ThumbCentre(maximum_).x;
    dc.FillSolidRect({x, tickTop, x + 1, tickTop + kTickLength}, kBlack);
  }
  const WinRect thumb = ThumbRect(position_);
  dc.FillSolidRect(thumb, IsWindowEnabled() ? kFaceColour : kShadowColour);
  DrawRaisedEdge(dc, thumb);
  if (GetFocus() == this) DrawFocusRect(dc, client);
}

void TrackBar::OnLButtonDown(std::uint32_t flags, WinPoint point) {
  SetFocus();
  // A press on the thumb starts a drag with mouse capture; a press elsewhere pages toward the
  // click.
  if (ThumbRect(position_).Contains(point.x, point.y)) {
    dragging_ = true;
    SetCapture();
    return;
  }
  // Beside the thumb: one page toward the click.
  if (point.x < ThumbCentre(position_).x) {
    MoveBy(kTbPageUp, position_ - PageSize());
  } else {
    MoveBy(kTbPageDown, position_ + PageSize());
  }
}

void TrackBar::OnMouseMove(std::uint32_t flags, WinPoint point) {
  if (!dragging_) return;
  const int position = PositionAt(point.x);
  // Only a move that changes the position is reported as kTbThumbTrack.
  if (position != position_) MoveBy(kTbThumbTrack, position);
}

void TrackBar::OnLButtonUp(std::uint32_t flags, WinPoint point) {
  if (dragging_) {
    dragging_ = false;
    // The capture is released only if this bar still holds it.
    if (GetCapture() == this) ReleaseCapture();
    Notify(kTbThumbPosition);
  }
  // kTbEndTrack follows every button-up, page clicks included.
  Notify(kTbEndTrack);
}

void TrackBar::OnCaptureChanged(Window* gaining) {
  // Losing capture to another window ends the drag; the button-up then sends no kTbThumbPosition.
  if (gaining != this) dragging_ = false;
}

void TrackBar::OnKeyDown(int vk) {
  switch (vk) {
    case kVkLeft:
    case kVkUp: MoveBy(kTbLineUp, position_ - 1); break;
    case kVkRight:
    case kVkDown: MoveBy(kTbLineDown, position_ + 1); break;
    case kVkHome: MoveBy(kTbTop, minimum_); break;
    case kVkEnd: MoveBy(kTbBottom, maximum_); break;
    // Unhandled keys return before any notification is sent.
    default: return;
  }
  Notify(kTbEndTrack);
}

}  // namespace qm::ui
