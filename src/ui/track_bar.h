// The horizontal track bar: a thumb that slides along a channel over a range of whole
// positions, with a tick under every position step. Each change the user makes reaches the
// parent as kWmHScroll (wParam: the scroll code, with the position in the high word for the
// thumb codes; lParam: the track bar's handle).
#pragma once

#include "ui/window.h"

namespace qm::ui {

// Scroll codes of a track bar, with the window system's values.
constexpr int kTbLineUp = 0;
constexpr int kTbLineDown = 1;
constexpr int kTbPageUp = 2;
constexpr int kTbPageDown = 3;
constexpr int kTbThumbPosition = 4;
constexpr int kTbThumbTrack = 5;
constexpr int kTbTop = 6;
constexpr int kTbBottom = 7;
constexpr int kTbEndTrack = 8;

class TrackBar : public Window {
 public:
  void SetRange(int minimum, int maximum, bool redraw = true);
  int GetRangeMin() const { return minimum_; }
  int GetRangeMax() const { return maximum_; }
  void SetTicFreq(int frequency);
  // Positions moved by a click beside the thumb; unset: a fifth of the range, at least 1.
  void SetPageSize(int size) { pageSize_ = size; }
  // Sets the position, kept within the range, without telling the parent.
  void SetPos(int position);
  int GetPos() const { return position_; }

  // Where the thumb's centre lies, in client coordinates, at a position.
  WinPoint ThumbCentre(int position) const;
  bool IsTabStop() const override { return true; }

 protected:
  void OnPaint(Dc& dc) override;
  void OnLButtonDown(std::uint32_t flags, WinPoint point) override;
  void OnMouseMove(std::uint32_t flags, WinPoint point) override;
  void OnLButtonUp(std::uint32_t flags, WinPoint point) override;
  void OnCaptureChanged(Window* gaining) override;
  void OnSetFocus() override { Invalidate(true); }
  void OnKillFocus(Window* gaining) override { Invalidate(true); }
  // Left and up step back, right and down forward, Home and End go to the ends.
  void OnKeyDown(int vk) override;

 private:
  WinRect Channel() const;
  WinRect ThumbRect(int position) const;
  int PositionAt(int x) const;
  int PageSize() const;
  // Moves to position (kept in range) and tells the parent with code.
  void MoveBy(int code, int position);
  void Notify(int code);

  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
  int ticFrequency_ = 1;
  int pageSize_ = 0;
  bool dragging_ = false;
};

}  // namespace qm::ui
