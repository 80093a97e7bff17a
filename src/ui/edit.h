// The edit box: one line of text (or, with kEsMultiline, text wrapped at words) that the user
// types into while it has the focus.
#pragma once

#include <cstddef>
#include <string>

#include "ui/window.h"

namespace qm::ui {

class Edit : public Window {
 public:
  // Longest text the box takes; typing beyond it is ignored (the window system's default).
  static constexpr std::size_t kDefaultLimit = 30000;
  bool IsTabStop() const override { return true; }

 protected:
  void OnPaint(Dc& dc) override;
  bool OnEraseBkgnd(Dc& dc) override { return true; }
  void OnLButtonDown(std::uint32_t flags, WinPoint point) override;
  bool OnSetCursor() override;
  void OnSetFocus() override { Invalidate(true); }
  void OnKillFocus(Window* gaining) override { Invalidate(true); }
  // Printable characters are appended, backspace removes the last one.
  void OnChar(char c) override;
};

}  // namespace qm::ui
