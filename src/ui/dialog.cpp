// Dialog creation from templates, unit conversion and the modal loop.
#include "ui/dialog.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/combo_box.h"
#include "ui/edit.h"
#include "ui/track_bar.h"

namespace qm::ui {

namespace {

// Multiplies in 64 bits so the product cannot overflow int, then divides with rounding half away
// from zero: half the denominator is added to a positive product and subtracted from a negative
// one, because C++ division truncates toward zero. For example, MulDiv(5, 6, 4) gives (30 + 2) / 4
// = 8 and MulDiv(-5, 6, 4) gives (-30 - 2) / 4 = -8. The denominator must not be zero; the callers
// here pass 4, 8 and 72.
int MulDiv(int number, int numerator, int denominator) {
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

// The window class each child is created with. Every button-like kind shares "Button" and kIcon
// shares "Static", so those kinds are told apart only by the style bits StyleOf adds. The return
// after the switch covers a value outside the enumerators.
const char* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton:
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton:
    case ControlKind::kGroupBox: return "Button";
    case ControlKind::kStatic:
    case ControlKind::kIcon: return "Static";
    case ControlKind::kEdit: return "Edit";
    case ControlKind::kComboBox: return "ComboBox";
    case ControlKind::kTrackBar: return "msctls_trackbar32";
  }
  return "Static";
}

// The style a control of that kind has in the window system, with the template's additions.
std::uint32_t StyleOf(const ControlTemplate& control) {
  // The template's style is ORed onto the kind's base style, so a template can add bits but cannot
  // remove the base. A plain kStatic has no base, so its style is exactly what the template gives.
  switch (control.kind) {
    case ControlKind::kPushButton: return kBsPushButton | control.style;
    case ControlKind::kDefPushButton: return kBsDefPushButton | control.style;
    case ControlKind::kCheckBox: return kBsAutoCheckBox | control.style;
    case ControlKind::kRadioButton: return kBsAutoRadioButton | control.style;
    case ControlKind::kGroupBox: return kBsGroupBox | control.style;
    case ControlKind::kIcon: return kSsIcon | control.style;
    case ControlKind::kEdit: return kEsAutoHScroll | control.style;
    case ControlKind::kComboBox: return kCbsDropDownList | control.style;
    case ControlKind::kTrackBar: return kTbsAutoTicks | control.style;
    case ControlKind::kStatic: return control.style;
  }
  return control.style;
}

// Converts points to pixels at 96 per inch and stores the result negated. For example, 8 points
// gives (768 + 36) / 72 = 11 pixels, so the height is -11.
FontSpec FontFor(const std::string& face, int pointSize) {
  return FontSpec{face, -MulDiv(pointSize, 96, 72)};
}

}  // namespace

// With no text renderer installed, the DialogUnits defaults (6 and 13) are used; otherwise the
// font's average character width and height become baseX and baseY.
DialogUnits DialogUnitsFor(const std::string& face, int pointSize) {
  TextRenderer* renderer = CurrentTextRenderer();
  if (renderer == nullptr) return {};
  const TextMetrics metrics = renderer->Metrics(FontFor(face, pointSize));
  return {metrics.aveCharWidth, metrics.height};
}

// A horizontal unit is a quarter of baseX and a vertical unit an eighth of baseY. For example, 50
// units at baseX 6 gives 300 / 4 = 75 pixels, and 14 units at baseY 13 gives 182 / 8 = 22.75,
// rounded to 23.
int DialogXToPixels(int x, const DialogUnits& units) { return MulDiv(x, units.baseX, 4); }
int DialogYToPixels(int y, const DialogUnits& units) { return MulDiv(y, units.baseY, 8); }

// Runs in the destructor body, so the window goes before the members, ownedControls_ among them,
// are destroyed.
Dialog::~Dialog() { DestroyWindow(); }

// Rebuilt from the template on each call, so it always matches the font that units_ was measured
// from.
FontSpec Dialog::DialogFont() const { return FontFor(template_.fontFace, template_.fontPoint); }

// Picks the framework object that will own each child's window. kStatic and kIcon both become
// Static; the icon comes later, from the style and from SetIcon in CreateModeless.
std::unique_ptr<Window> Dialog::MakeControl(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton: return std::make_unique<Button>();
    case ControlKind::kCheckBox: return std::make_unique<CheckBox>();
    case ControlKind::kRadioButton: return std::make_unique<RadioButton>();
    case ControlKind::kGroupBox: return std::make_unique<GroupBox>();
    case ControlKind::kEdit: return std::make_unique<Edit>();
    case ControlKind::kComboBox: return std::make_unique<ComboBox>();
    case ControlKind::kTrackBar: return std::make_unique<TrackBar>();
    case ControlKind::kStatic:
    case ControlKind::kIcon: return std::make_unique<Static>();
  }
  return std::make_unique<Static>();
}

// Refuses a second creation and any creation without a UI backend. Resetting ended_ and result_
// lets a Dialog object that already ran be shown again from a fresh state.
bool Dialog::CreateModeless() {
  if (Exists() || !HasUiBackend()) return false;
  ended_ = false;
  result_ = 0;
  // Measured before any sizing, because the dialog and every control are converted with these same
  // units.
  units_ = DialogUnitsFor(template_.fontFace, template_.fontPoint);
  CreateParams params;
  params.className = template_.className;
  params.text = template_.caption;
  params.caption = template_.caption_;
  params.sysMenu = template_.sysMenu;
  params.minimizeBox = template_.minimizeBox;
  params.modalFrame = template_.modalFrame;
  params.menu = template_.menu;
  params.visible = true;
  // The template's cx and cy give the client size, so the frame's insets (borders, caption, menu
  // bar) are added to get the outer window size.
  const Insets insets = CurrentUiBackend().FrameInsets(params);
  const int width = DialogXToPixels(template_.cx, units_) + insets.left + insets.right;
  const int height = DialogYToPixels(template_.cy, units_) + insets.top + insets.bottom;
  Platform& platform = CurrentPlatform();
  // Centres the window on the screen. For example, a 1024-pixel screen and a 300-pixel window give
  // x = 362; a window wider than the screen gets a negative x.
  const int x = (platform.GetSystemMetrics(kSmCxScreen) - width) / 2;
  const int y = (platform.GetSystemMetrics(kSmCyScreen) - height) / 2;
  params.rect = {x, y, x + width, y + height};
  // On failure nothing else has been made. The dialog's font is set before any child exists.
  if (!Create(params)) return false;
  SetFont(DialogFont(), false);
  for (const ControlTemplate& control : template_.controls) {
    std::unique_ptr<Window> window = MakeControl(control);
    CreateParams child;
    child.className = ClassOf(control.kind);
    child.text = control.text;
    child.parent = this;
    child.controlId = control.id;
    child.style = StyleOf(control);
    child.visible = control.visible;
    child.disabled = control.disabled;
    // The origin and the size are converted separately, so the right edge is left plus the
    // converted cx rather than the converted x + cx; each part is rounded on its own.
    const int left = DialogXToPixels(control.x, units_);
    const int top = DialogYToPixels(control.y, units_);
    child.rect = {left, top, left + DialogXToPixels(control.cx, units_),
                  top + DialogYToPixels(control.cy, units_)};
    Icon icon;
    if (control.kind == ControlKind::kIcon) {
      // An icon static takes the icon's size, as the window system's does.
      icon = LoadResourceIcon(control.iconId, 32);
      // The loaded icon's pixel size replaces the template's cx and cy.
      child.rect.right = left + icon.image.Width();
      child.rect.bottom = top + icon.image.Height();
    }
    if (control.kind == ControlKind::kComboBox) {
      // The template's height is the dropped-down list's; the closed box is one line high.
      child.rect.bottom = top + ComboBox::ClosedHeight(DialogFont());
    }
    // A child whose window cannot be created is skipped. Its object is destroyed at the end of
    // this pass, and the remaining controls are still made.
    if (!window->Create(child)) continue;
    window->SetFont(DialogFont(), false);
    // Only a Static that actually received a non-empty icon gets one; for every other kind, icon
    // stays empty.
    if (auto* iconStatic = dynamic_cast<Static*>(window.get()); iconStatic && !icon.Empty()) {
      iconStatic->SetIcon(std::move(icon));
    }
    // The dropped-down height is the template's full cy. Entries are added in template order.
    if (auto* list = dynamic_cast<ComboBox*>(window.get())) {
      list->SetDroppedHeight(DialogYToPixels(control.cy, units_));
      for (const std::string& item : control.items) list->AddString(item);
    }
    // From here on the dialog keeps the object alive, until SubclassDlgItem replaces it or DoModal
    // clears the list.
    ownedControls_.push_back(std::move(window));
  }
  // True from the initialisation: the first control in the tab order takes the focus.
  if (OnInitDialog()) {
    // The tab stops are read after OnInitDialog, so controls it hid, disabled or subclassed are
    // judged as they are now. When OnInitDialog returns false, the focus is left alone.
    const std::vector<Window*> stops = TabStops();
    if (!stops.empty()) stops.front()->SetFocus();
  }
  return true;
}

// Looks each template id up through GetDlgItem, so a framework object that subclassed a control is
// found in its place. An id that repeats in the template adds its window only once.
std::vector<Window*> Dialog::TabStops() const {
  std::vector<Window*> stops;
  for (const ControlTemplate& control : template_.controls) {
    Window* item = GetDlgItem(control.id);
    if (item == nullptr || !item->IsTabStop() || !item->IsWindowVisible() ||
        !item->IsWindowEnabled()) {
      continue;
    }
    if (std::find(stops.begin(), stops.end(), item) == stops.end()) stops.push_back(item);
  }
  return stops;
}

// Class, text, style and id come from the params the control was created with, but the rectangle
// and visibility are read as they are now. The params are copied before erase, which invalidates
// it, and the function returns at once. An id that is no longer owned, because it was already
// subclassed or failed to create, gives false.
bool Dialog::SubclassDlgItem(int id, Window& window) {
  for (auto it = ownedControls_.begin(); it != ownedControls_.end(); ++it) {
    if ((*it)->ControlId() != id) continue;
    CreateParams params = (*it)->Params();
    params.rect = (*it)->RectInParent();
    params.visible = (*it)->IsWindowVisible();
    ownedControls_.erase(it);  // destroys the template's own control
    return window.Create(params);
  }
  return false;
}

int Dialog::DoModal() {
  // The owner (the application's main window, else the window that was active) takes no
  // input while the dialog runs, as a modal dialog's owner on Windows: no clicks, no second
  // dialog from its menu.
  Application* application = Application::Current();
  // A modal dialog is owned by the application's main window, else by the active window; either is
  // then walked up to its top-level ancestor.
  Window* owner = application != nullptr ? application->mainWindow : nullptr;
  if (owner == nullptr) owner = Window::FromHandle(CurrentUiBackend().ActiveWindow());
  while (owner != nullptr && owner->Parent() != nullptr) owner = owner->Parent();
  // An owner that is already disabled is left out, so this dialog never re-enables a window it did
  // not disable itself, such as one disabled by an outer modal dialog.
  if (owner == this || owner == nullptr || !owner->Exists() || !owner->IsWindowEnabled()) {
    owner = nullptr;
  }
  // Created before the owner is disabled, so a failure returns -1 with nothing changed.
  if (!CreateModeless()) return -1;
  if (owner != nullptr) owner->EnableWindow(false);
  Platform& platform = CurrentPlatform();
  // Pending messages are drained before waiting. The loop ends when EndDialog sets ended_ or when
  // the window is destroyed some other way.
  while (!ended_ && Exists()) {
    Message message;
    if (platform.PeekWindowMessage(message, kPmRemove)) {
      platform.DispatchWindowMessage(message);
      continue;
    }
    if (!CurrentUiBackend().WaitForMessages()) {
      result_ = -1;
      break;
    }
  }
  // Without EndDialog (window destroyed elsewhere, or the wait failed) the result is -1.
  const int result = ended_ ? result_ : -1;
  // Enabled again before this window goes, so the system activates the owner next.
  if (owner != nullptr && owner->Exists()) owner->EnableWindow(true);
  // The control objects go first, then the dialog's own window.
  ownedControls_.clear();
  DestroyWindow();
  return result;
}

// Only records the result. A modal loop notices it on its next pass; a modeless dialog is not
// destroyed here.
void Dialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

// Returns false for any id it does not handle; code is not looked at.
bool Dialog::OnCommand(int id, int code) {
  if (id == kIdOk) {
    OnOK();
    return true;
  }
  if (id == kIdCancel) {
    OnCancel();
    return true;
  }
  if (id == kIdAppExit) {
    // As the application object's exit does: the main window is asked to close. A dialog
    // shown without an application object stands for the main window itself.
    Application* application = Application::Current();
    Window* main = application != nullptr && application->mainWindow != nullptr
                       ? application->mainWindow
                       : this;
    main->SendMessage(kWmClose);
    return true;
  }
  return false;
}

void Dialog::OnKeyDown(int vk) {
  Window* focus = GetFocus();
  // A focused window that is not a direct child of this dialog counts as no focus.
  if (focus != nullptr && focus->Parent() != this) focus = nullptr;
  if (vk == kVkEscape) {
    OnCommand(kIdCancel, 0);
    return;
  }
  if (vk == kVkReturn) {
    // The focused push button, else the default button (OK).
    auto* button = dynamic_cast<Button*>(focus);
    // CheckBox and RadioButton derive from Button, so they are excluded explicitly; Return on them
    // presses OK instead.
    if (button != nullptr && dynamic_cast<CheckBox*>(focus) == nullptr) {
      button->PressFromKeyboard();
    } else {
      OnCommand(kIdOk, 0);
    }
    return;
  }
  if (vk == kVkTab) {
    // Forward through the controls in template order, backward with Shift, round the ends.
    const std::vector<Window*> stops = TabStops();
    if (stops.empty()) return;
    // Shift counts as held when bit 0x8000 of the key state is set.
    const bool back = (CurrentPlatform().GetAsyncKeyState(kVkShift) & 0x8000) != 0;
    const auto at = std::find(stops.begin(), stops.end(), focus);
    const int count = static_cast<int>(stops.size());
    // With no focused stop, Tab goes to the first stop and Shift+Tab to the last. Otherwise the
    // index wraps: with 4 stops, forward from index 3 gives 4 % 4 = 0, and back from 0 gives (0 +
    // 3) % 4 = 3.
    int next = back ? count - 1 : 0;
    if (at != stops.end()) {
      const int index = static_cast<int>(at - stops.begin());
      next = (index + (back ? count - 1 : 1)) % count;
    }
    stops[next]->SetFocus();
    return;
  }
  if (focus != nullptr && focus->Parent() == this) {
    // Keys the dialog does not use are passed on with the virtual key in the first message
    // parameter.
    focus->SendMessage(kWmKeyDown, static_cast<std::uintptr_t>(vk));
  }
}

void Dialog::OnChar(char c) {
  Window* focus = GetFocus();
  if (focus != nullptr && focus->Parent() == this) {
    // The cast to unsigned char keeps characters above 0x7F from sign-extending into a huge
    // parameter value.
    focus->SendMessage(kWmChar, static_cast<unsigned char>(c));
  }
}

void Dialog::CheckDlgButton(int id, bool checked) {
  // Item<CheckBox> also matches radio buttons, which derive from CheckBox.
  if (auto* box = Item<CheckBox>(id)) box->SetCheck(checked);
}

bool Dialog::IsDlgButtonChecked(int id) const {
  const auto* box = Item<CheckBox>(id);
  return box != nullptr && box->GetCheck();
}

void Dialog::SetDlgItemText(int id, const std::string& text) {
  // An unknown id does nothing.
  if (Window* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::string Dialog::GetDlgItemText(int id) const {
  const Window* item = GetDlgItem(id);
  // An unknown id gives an empty string.
  return item != nullptr ? item->GetWindowText() : std::string();
}

}  // namespace qm::ui
