// Dialogs built from portable templates (ids, kinds, texts, positions in dialog units), with
// the font-based unit conversion, control creation, subclassing of controls by framework
// objects, and modal and modeless life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/window.h"

namespace qm::ui {

// kIcon is a static that shows an icon resource; kComboBox is a drop-down list whose cy is
// the height with the list dropped down, as in the window system's templates.
enum class ControlKind { kPushButton, kDefPushButton, kStatic, kEdit, kCheckBox, kRadioButton,
                         kComboBox, kTrackBar, kGroupBox, kIcon };

// One control of a template; position and size in dialog units.
struct ControlTemplate {
  int id = 0;
  ControlKind kind = ControlKind::kStatic;
  std::string text;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  bool visible = true;
  bool disabled = false;
  std::uint32_t style = 0;          // added to the kind's own style (kSsCenter, kBsIcon, ...)
  int iconId = 0;                   // kIcon: the icon resource
  std::vector<std::string> items = {};  // kComboBox: the list's entries (the template's init data)
};

struct DialogTemplate {
  int id = 0;
  std::string className = "#32770";  // the dialog's window class
  std::string caption;
  std::string fontFace = "MS Sans Serif";
  int fontPoint = 8;
  int cx = 0;  // client size in dialog units
  int cy = 0;
  bool caption_ = true;  // has a caption bar
  bool sysMenu = true;
  bool minimizeBox = false;
  bool modalFrame = true;
  MenuTemplate menu;  // its menu bar; empty: none
  std::vector<ControlTemplate> controls;
};

// Pixels per 4 horizontal and per 8 vertical dialog units of a template's font.
struct DialogUnits {
  int baseX = 6;
  int baseY = 13;
};
// The dialog units of a font of that face and point size at 96 pixels per inch (dialog
// templates are laid out at that density).
DialogUnits DialogUnitsFor(const std::string& face, int pointSize);
// Dialog units to pixels, rounded as the window system's MulDiv rounds (half away from 0).
int DialogXToPixels(int x, const DialogUnits& units);
int DialogYToPixels(int y, const DialogUnits& units);

class Dialog : public Window {
 public:
  explicit Dialog(const DialogTemplate& dialogTemplate) : template_(dialogTemplate) {}
  ~Dialog() override;

  // Creates the dialog and its controls, centred on the screen, runs OnInitDialog and shows
  // it. False when it cannot be created.
  bool CreateModeless();
  // Creates the dialog, runs a message loop until EndDialog, destroys it and returns the
  // result; -1 when it could not be created or the loop was stopped from outside.
  int DoModal();
  void EndDialog(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  // Puts window in the place of the template's control id: same rectangle, text and state.
  // False when the dialog has no such control.
  bool SubclassDlgItem(int id, Window& window);
  const DialogTemplate& Template() const { return template_; }
  const DialogUnits& Units() const { return units_; }
  // The font of the template, which every control starts with.
  FontSpec DialogFont() const;

  // The control with that id as a framework class; nullptr when there is none or it is of
  // another class.
  template <class Control>
  Control* Item(int id) const {
    return dynamic_cast<Control*>(GetDlgItem(id));
  }
  // Check boxes and radio buttons by id; nothing happens for another kind of control.
  void CheckDlgButton(int id, bool checked);
  bool IsDlgButtonChecked(int id) const;
  void SetDlgItemText(int id, const std::string& text);
  std::string GetDlgItemText(int id) const;

 protected:
  // After the controls exist; the default does nothing and returns true.
  virtual bool OnInitDialog() { return true; }
  virtual void OnOK() { EndDialog(kIdOk); }
  virtual void OnCancel() { EndDialog(kIdCancel); }
  // OK and Cancel; the application-exit command closes the application's main window.
  bool OnCommand(int id, int code) override;
  void OnClose() override { OnCancel(); }
  // Escape presses Cancel; Return the focused push button, else OK; Tab and Shift+Tab move
  // the focus through the controls in template order; other keys go to the focused control.
  void OnKeyDown(int vk) override;
  void OnChar(char c) override;

 private:
  // The controls Tab stops at, in template order: visible, enabled, tab stops.
  std::vector<Window*> TabStops() const;
  std::unique_ptr<Window> MakeControl(const ControlTemplate& control);

  DialogTemplate template_;
  DialogUnits units_;
  // The controls the template made that no framework object has taken over.
  std::vector<std::unique_ptr<Window>> ownedControls_;
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace qm::ui
