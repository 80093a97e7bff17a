// The framework's ordinary controls: the push button (plain, default, with an icon or
// owner-drawn), the check box, the radio button, the group box and the static (text or icon).
#pragma once

#include <string>
#include <vector>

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
  // The icon shown on the face in place of the caption (kBsIcon); an empty icon shows none.
  void SetIcon(Icon icon);
  const Icon& GetIcon() const { return icon_; }
  bool IsTabStop() const override { return true; }
  // Space or Return on the focused button: a click, when the button is enabled.
  void PressFromKeyboard() {
    if (IsWindowEnabled()) OnClicked();
  }

 protected:
  virtual void DrawItem(Dc& dc, const DrawItemState& state) {}
  // A completed click: the default tells the parent.
  virtual void OnClicked();
  void NotifyParent(int code);
  void OnPaint(Dc& dc) override;
  void OnLButtonDown(std::uint32_t flags, WinPoint point) override;
  void OnLButtonUp(std::uint32_t flags, WinPoint point) override;
  void OnMouseMove(std::uint32_t flags, WinPoint point) override;
  void OnCaptureChanged(Window* gaining) override;
  // The focus rectangle comes and goes with the focus.
  void OnSetFocus() override;
  void OnKillFocus(Window* gaining) override;
  void OnKeyDown(int vk) override;

 private:
  bool ownerDraw_ = false;
  bool tracking_ = false;  // the primary button went down on this button
  bool pressed_ = false;   // drawn pushed in
  Icon icon_;
};

// A check box that ticks and unticks itself on every click before telling its parent.
class CheckBox : public Button {
 public:
  void SetCheck(bool checked);
  bool GetCheck() const { return checked_; }

 protected:
  void OnClicked() override;
  void OnPaint(Dc& dc) override;
  void OnKeyDown(int vk) override;

 private:
  bool checked_ = false;
};

// A radio button that, clicked, ticks itself and unticks the radio buttons of its group: the
// unbroken run of radio buttons around it among its parent's children.
class RadioButton : public CheckBox {
 public:
  // Tab stops at the group's ticked button (at the first when none is ticked).
  bool IsTabStop() const override;

 protected:
  void OnClicked() override;
  void OnPaint(Dc& dc) override;
  // The arrow keys move the tick and the focus to the previous or next button of the group.
  void OnKeyDown(int vk) override;

 private:
  std::vector<RadioButton*> Group() const;
};

// A frame with a caption along its top edge; it takes no input.
class GroupBox : public Window {
 protected:
  void OnPaint(Dc& dc) override;
};

// A static text (left or centred, wrapped at words), an icon (kSsIcon), or, with neither, an
// empty panel.
class Static : public Window {
 public:
  void SetIcon(Icon icon);
  const Icon& GetIcon() const { return icon_; }

 protected:
  void OnPaint(Dc& dc) override;

 private:
  Icon icon_;
};

// The framework's plain look for a button face with a caption.
void DrawPlainButton(Dc& dc, const WinRect& rect, const std::string& text, bool pressed,
                     bool disabled);

}  // namespace qm::ui
