// The framework's ordinary controls: the push button (plain or owner-drawn) and the static.
#pragma once

#include <string>

#include "ui/window.h"

namespace qm::ui {

// What an owner-drawn button is asked to draw.
struct DrawItemState {
  bool selected = false;  // pressed
  bool disabled = false;
  bool focus = false;
};

// A push button: pressed while the primary button is held over it (it keeps the capture),
// and a click (release over it) sends kWmCommand with kBnClicked to its parent.
class Button : public Window {
 public:
  // Owner-drawn buttons paint through DrawItem instead of the framework's look.
  void SetOwnerDraw(bool ownerDraw);
  bool IsOwnerDraw() const { return ownerDraw_; }
  bool IsPressed() const { return pressed_; }

 protected:
  virtual void DrawItem(Dc& dc, const DrawItemState& state) {}
  void OnPaint(Dc& dc) override;
  void OnLButtonDown(std::uint32_t flags, WinPoint point) override;
  void OnLButtonUp(std::uint32_t flags, WinPoint point) override;
  void OnMouseMove(std::uint32_t flags, WinPoint point) override;
  void OnCaptureChanged(Window* gaining) override;
  void OnKillFocus(Window* gaining) override;

 private:
  bool ownerDraw_ = false;
  bool tracking_ = false;  // the primary button went down on this button
  bool pressed_ = false;   // drawn pushed in
};

// A static text (or, with no text, an empty panel).
class Static : public Window {
 protected:
  void OnPaint(Dc& dc) override;
};

// The framework's plain look for a button face with a caption.
void DrawPlainButton(Dc& dc, const WinRect& rect, const std::string& text, bool pressed,
                     bool disabled);

}  // namespace qm::ui
