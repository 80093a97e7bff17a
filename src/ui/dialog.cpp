// Dialog creation from templates, unit conversion and the modal loop.
#include "ui/dialog.h"

#include <cstdlib>

#include "ui/backend.h"

namespace qm::ui {

namespace {

int MulDiv(int number, int numerator, int denominator) {
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

const char* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton:
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton:
    case ControlKind::kGroupBox: return "Button";
    case ControlKind::kStatic: return "Static";
    case ControlKind::kEdit: return "Edit";
    case ControlKind::kComboBox: return "ComboBox";
    case ControlKind::kTrackBar: return "msctls_trackbar32";
  }
  return "Static";
}

}  // namespace

DialogUnits DialogUnitsFor(const std::string& face, int pointSize) {
  TextRenderer* renderer = CurrentTextRenderer();
  if (renderer == nullptr) return {};
  const TextMetrics metrics = renderer->Metrics(FontSpec{face, -MulDiv(pointSize, 96, 72)});
  return {metrics.aveCharWidth, metrics.height};
}

int DialogXToPixels(int x, const DialogUnits& units) { return MulDiv(x, units.baseX, 4); }
int DialogYToPixels(int y, const DialogUnits& units) { return MulDiv(y, units.baseY, 8); }

Dialog::~Dialog() { DestroyWindow(); }

std::unique_ptr<Window> Dialog::MakeControl(const ControlTemplate& control) {
  if (control.kind == ControlKind::kStatic) return std::make_unique<Static>();
  if (control.kind == ControlKind::kPushButton || control.kind == ControlKind::kDefPushButton) {
    return std::make_unique<Button>();
  }
  return std::make_unique<Static>();
}

bool Dialog::CreateModeless() {
  if (Exists() || !HasUiBackend()) return false;
  ended_ = false;
  result_ = 0;
  units_ = DialogUnitsFor(template_.fontFace, template_.fontPoint);
  CreateParams params;
  params.className = "#32770";
  params.text = template_.caption;
  params.caption = template_.caption_;
  params.sysMenu = template_.sysMenu;
  params.minimizeBox = template_.minimizeBox;
  params.modalFrame = template_.modalFrame;
  params.menuBar = template_.menuBar;
  params.visible = true;
  const Insets insets = CurrentUiBackend().FrameInsets(params);
  const int width = DialogXToPixels(template_.cx, units_) + insets.left + insets.right;
  const int height = DialogYToPixels(template_.cy, units_) + insets.top + insets.bottom;
  Platform& platform = CurrentPlatform();
  const int x = (platform.GetSystemMetrics(kSmCxScreen) - width) / 2;
  const int y = (platform.GetSystemMetrics(kSmCyScreen) - height) / 2;
  params.rect = {x, y, x + width, y + height};
  if (!Create(params)) return false;
  for (const ControlTemplate& control : template_.controls) {
    std::unique_ptr<Window> window = MakeControl(control);
    CreateParams child;
    child.className = ClassOf(control.kind);
    child.text = control.text;
    child.parent = this;
    child.controlId = control.id;
    child.visible = control.visible;
    child.disabled = control.disabled;
    const int left = DialogXToPixels(control.x, units_);
    const int top = DialogYToPixels(control.y, units_);
    child.rect = {left, top, left + DialogXToPixels(control.cx, units_),
                  top + DialogYToPixels(control.cy, units_)};
    if (window->Create(child)) ownedControls_.push_back(std::move(window));
  }
  OnInitDialog();
  return true;
}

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
  if (!CreateModeless()) return -1;
  Platform& platform = CurrentPlatform();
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
  const int result = ended_ ? result_ : -1;
  ownedControls_.clear();
  DestroyWindow();
  return result;
}

void Dialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

bool Dialog::OnCommand(int id, int code) {
  if (id == kIdOk) {
    OnOK();
    return true;
  }
  if (id == kIdCancel) {
    OnCancel();
    return true;
  }
  return false;
}

void Dialog::OnKeyDown(int vk) {
  if (vk == kVkEscape) OnCommand(kIdCancel, 0);
  if (vk == kVkReturn) OnCommand(kIdOk, 0);
}

}  // namespace qm::ui
