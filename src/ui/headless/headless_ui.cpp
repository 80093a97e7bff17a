// Framework windows as simulated-desktop windows: frames, painting, input and waiting.
#include "ui/headless/headless_ui.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace qm::ui {

namespace {
constexpr COLORREF kFrameColour = 0x00F0F0F0;
constexpr COLORREF kFrameEdge = 0x00646464;
constexpr COLORREF kActiveCaption = 0x00A56E3A;    // RGB(58, 110, 165)
constexpr COLORREF kInactiveCaption = 0x00B0A090;
constexpr COLORREF kMenuColour = 0x00F0F0F0;
// The resource id LoadCursorFromFile accepts; any other id is refused.
constexpr int kHandCursorResource = 106;

// The character a key makes, as the window system's translation of key messages does for
// the keys the framework types with; 0 for none.
char CharacterOf(int vk, bool shift) {
  // Letters map to a to z, or to upper case with shift. A digit key is returned as its own key
  // code, and only without shift, so shifted digits make no character.
  if (vk >= kVkA && vk <= kVkA + 25) return static_cast<char>((shift ? 'A' : 'a') + (vk - kVkA));
  if (vk >= kVk0 && vk <= kVk0 + 9 && !shift) return static_cast<char>(vk);
  if (vk == kVkSpace) return ' ';
  if (vk == kVkBack) return '\b';
  return 0;
}

// Copies a picture into a platform frame at (x, y), clipped to the frame.
void CopyInto(const Bitmap& picture, int x, int y, Frame& frame) {
  // frame.bgr is packed three bytes per pixel, row-major from the top, without padding. Rows and
  // columns are skipped one at a time, so offsets may be negative or run past the frame.
  for (int row = 0; row < picture.Height(); ++row) {
    const int fy = y + row;
    if (fy < 0 || fy >= frame.height) continue;
    const std::uint8_t* source = picture.View().Row(row);
    for (int column = 0; column < picture.Width(); ++column) {
      const int fx = x + column;
      if (fx < 0 || fx >= frame.width) continue;
      std::copy_n(source + 3 * column, 3, frame.bgr.begin() + 3 * (static_cast<std::ptrdiff_t>(fy) * frame.width + fx));
    }
  }
}
}  // namespace

HeadlessUi::HeadlessUi(SimPlatform& sim) : sim_(sim) {}

// Stop clears the global backend and renderer only if they still point here.
HeadlessUi::~HeadlessUi() { Stop(); }

bool HeadlessUi::Start(const std::string& fontDirectory) {
  // Fonts are opened only on the first start; a failed open installs nothing. Stop leaves started_
  // set, so a later Start reinstalls without reopening.
  if (!started_ && !text_.Open(fontDirectory)) return false;
  started_ = true;
  SetUiBackend(this);
  SetTextRenderer(&text_);
  return true;
}

void HeadlessUi::Stop() {
  if (!started_) return;
  // Leaves alone any backend or renderer installed since.
  if (HasUiBackend() && &CurrentUiBackend() == this) SetUiBackend(nullptr);
  if (CurrentTextRenderer() == &text_) SetTextRenderer(nullptr);
}

Insets HeadlessUi::FrameInsets(const CreateParams& params) {
  // Child windows have no frame. A caption or modal frame adds a border on all four sides, and the
  // caption and menu add to the top. A menu alone gives a top inset with no side borders.
  if (params.parent != nullptr) return {};
  Insets insets;
  if (params.modalFrame || params.caption) insets = {kFrame, kFrame, kFrame, kFrame};
  if (params.caption) insets.top += kCaptionHeight;
  if (!params.menu.Empty()) insets.top += kMenuHeight;
  return insets;
}

WindowId HeadlessUi::CreateNativeWindow(Window& window, const CreateParams& params,
                                        const WinRect& rect) {
  SimWindowSpec spec;
  spec.className = params.className;
  // Only top-level windows get a simulated title and are activated on creation, and only when
  // visible.
  spec.title = params.parent == nullptr ? params.text : std::string();
  spec.rect = rect;
  spec.parent = params.parent != nullptr ? params.parent->Handle() : kNoWindow;
  spec.visible = params.visible;
  spec.topmost = params.topmost;
  spec.activate = params.parent == nullptr && params.visible;
  spec.trackMouseMoves = true;
  Window* target = &window;
  // The provider holds the Window pointer, so the simulated window has to be destroyed before the
  // Window.
  spec.provider = [this, target](WindowId, Frame& frame) { PaintFrame(*target, frame); };
  spec.inputHandler = [this](WindowId handle, const SimInputEvent& event) {
    DeliverInput(handle, event);
  };
  const WindowId handle = sim_.CreateSimWindow(spec);
  if (handle == kNoWindow) return kNoWindow;
  // The Window is looked up again at dispatch time, so messages for a window that no longer exists
  // are dropped.
  sim_.SetMessageHandler(handle, [](const Message& message) {
    if (Window* w = Window::FromHandle(message.window)) w->HandleMessage(message);
  });
  // A new group box goes to the bottom of the z-order. After any child is created, the parent's
  // other group boxes are pushed to the bottom again, keeping them below the controls created
  // after them.
  if (params.parent != nullptr) {
    if (IsGroupBox(params)) {
      sim_.SetWindowPos(handle, kHwndBottom, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
    }
    SendGroupBoxesBack(*params.parent, handle);
  }
  return handle;
}

void HeadlessUi::SendGroupBoxesBack(Window& parent, WindowId created) {
  for (Window* child : parent.Children()) {
    if (child->Handle() != created && IsGroupBox(child->Params())) {
      sim_.SetWindowPos(child->Handle(), kHwndBottom, 0, 0, 0, 0,
                        kSwpNoMove | kSwpNoSize | kSwpNoActivate);
    }
  }
}

void HeadlessUi::DestroyNativeWindow(WindowId handle) { sim_.DestroySimWindow(handle); }

void HeadlessUi::RequestPaint(Window& window) {
  // Repainting happens only when the posted WM_PAINT is dispatched.
  sim_.PostWindowMessage(window.Handle(), kWmPaint, 0, 0);
}

void HeadlessUi::CaptureChanged(WindowId capture) { sim_.SetCaptureWindow(capture); }

WindowId HeadlessUi::ActiveWindow() {
  const WindowId foreground = sim_.GetForegroundWindow();
  // The foreground window counts only if it belongs to this framework.
  return Window::FromHandle(foreground) != nullptr ? foreground : kNoWindow;
}

bool HeadlessUi::WaitForMessages() {
  // Nothing external can arrive, so waiting means jumping to the next timer. Without a timer no
  // message would ever come, so it returns false. Advancing at least 1 ms moves time even for a
  // timer already due, for example at now = due = 1000.
  if (keepRunning_ && !keepRunning_()) return false;
  std::uint64_t due = 0;
  if (!sim_.NextTimerDue(due)) return false;
  sim_.AdvanceTime(static_cast<std::uint32_t>(std::max<std::uint64_t>(due - sim_.Now(), 1)));
  return true;
}

void HeadlessUi::PumpPending() {
  Message message;
  while (sim_.PeekWindowMessage(message, kPmRemove)) sim_.DispatchWindowMessage(message);
}

void HeadlessUi::PumpFor(std::uint32_t milliseconds) {
  const std::uint64_t end = sim_.Now() + milliseconds;
  PumpPending();
  // Time advances to each timer deadline inside the span and pumps after every step. Example: now
  // 0, 100 ms, a timer due at 30: advance 30, pump, then continue to the next deadline or 100.
  // Clamping to at least now + 1 keeps an overdue timer from stalling the loop.
  while (sim_.Now() < end) {
    std::uint64_t due = end;
    if (sim_.NextTimerDue(due)) due = std::min<std::uint64_t>(std::max(due, sim_.Now() + 1), end);
    else due = end;
    sim_.AdvanceTime(static_cast<std::uint32_t>(due - sim_.Now()));
    PumpPending();
  }
}

bool HeadlessUi::LoadCursorFromFile(const std::string& path, int id, int& cursor) {
  // The help viewer's hand is the only cursor read from a program file.
  // Program paths are written the Windows way; the simulated desktop keeps its files here.
  std::string local = path;
  // Backslashes become slashes so the Windows-style path resolves on the host. The error_code
  // overload turns unreadable paths into false instead of an exception. The file's contents are
  // never read; the built-in hand cursor is returned.
  std::replace(local.begin(), local.end(), '\\', '/');
  std::error_code error;
  if (id != kHandCursorResource || !std::filesystem::is_regular_file(local, error)) return false;
  cursor = kCursorHand;
  return true;
}

bool HeadlessUi::PlayWaveFile(const std::string& path) {
  std::error_code error;
  // The sound is only recorded, and only for an existing file; this path gets no backslash
  // conversion.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  playedSounds_.push_back(path);
  return true;
}

void HeadlessUi::ShowMessage(WindowId owner, const std::string& text, const std::string& caption) {
  // Recorded only; returns at once.
  messages_.push_back({owner, text, caption});
}

int HeadlessUi::TrackPopupMenu(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y,
                               WindowId owner) {
  PopupRecord record{popup, flags, {x, y}, owner, 0};
  // Scripted choices are consumed one per opened popup, in order. A choice the popup cannot choose
  // is still consumed and yields 0, as if cancelled. Every popup is recorded.
  if (!popupChoices_.empty()) {
    const int choice = popupChoices_.front();
    popupChoices_.pop_front();
    if (CanChooseCommand(popup, choice)) record.chosen = choice;
  }
  popups_.push_back(record);
  return record.chosen;
}

bool HeadlessUi::ShellNotifyIcon(std::uint32_t operation, const NotifyIconData& data) {
  // Icons are identified by the owner and id pair. Add refuses a hidden notification area, a
  // duplicate, or a missing owner, and cuts the tip to kMaxNotifyTip characters.
  auto found = std::find_if(notifyIcons_.begin(), notifyIcons_.end(), [&](const NotifyIconData& icon) {
    return icon.owner == data.owner && icon.id == data.id;
  });
  switch (operation) {
    case kNimAdd:
      if (!notificationAreaShown_ || found != notifyIcons_.end() || data.owner == kNoWindow) {
        return false;
      }
      notifyIcons_.push_back(data);
      notifyIcons_.back().tip = data.tip.substr(0, kMaxNotifyTip);
      return true;
    case kNimModify:
      if (found == notifyIcons_.end()) return false;
      // Modify changes only the fields whose flags are set. Flags accumulate, so kNifMessage stays
      // on once given.
      if ((data.flags & kNifMessage) != 0) found->callbackMessage = data.callbackMessage;
      if ((data.flags & kNifIcon) != 0) found->iconId = data.iconId;
      if ((data.flags & kNifTip) != 0) found->tip = data.tip.substr(0, kMaxNotifyTip);
      found->flags |= data.flags;
      return true;
    case kNimDelete:
      if (found == notifyIcons_.end()) return false;
      notifyIcons_.erase(found);
      return true;
    default:
      return false;
  }
}

// Points into notifyIcons_, so any later add or delete can invalidate it.
const NotifyIconData* HeadlessUi::FindNotifyIcon(WindowId owner, std::uint32_t id) const {
  for (const NotifyIconData& icon : notifyIcons_) {
    if (icon.owner == owner && icon.id == id) return &icon;
  }
  return nullptr;
}

bool HeadlessUi::NotifyIconEvent(WindowId owner, std::uint32_t id, std::uint32_t mouseMessage) {
  const NotifyIconData* icon = FindNotifyIcon(owner, id);
  // Posts the icon's callback message with the id in wParam and the mouse message in lParam, as
  // the window system does for tray clicks. This happens only for icons registered with
  // kNifMessage.
  if (icon == nullptr || (icon->flags & kNifMessage) == 0) return false;
  return sim_.PostWindowMessage(owner, icon->callbackMessage, id, mouseMessage);
}

bool HeadlessUi::ShellExecute(const std::string& verb, const std::string& file, int show) {
  std::error_code error;
  // Web addresses are accepted unchecked, while other files must exist. Nothing is opened; the
  // call is only recorded.
  if (file.empty() || (!IsWebAddress(file) && !std::filesystem::exists(file, error))) return false;
  openedFiles_.push_back({verb, file, show});
  return true;
}

bool HeadlessUi::GetOpenFileName(const OpenFileRequest& request, std::string& path) {
  openFileRequests_.push_back(request);
  // Without a scripted answer this behaves as a cancelled dialog. A set answer is reused for every
  // request.
  if (!openFileAnswer_) return false;
  path = *openFileAnswer_;
  return true;
}

std::string HeadlessUi::DocumentsDirectory() {
  // An override comes first, then $HOME/Documents. The result is empty when HOME is unset or
  // empty.
  if (documentsDirectory_) return *documentsDirectory_;
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) + "/Documents" : std::string();
}

void HeadlessUi::PaintFrame(Window& window, Frame& frame) {
  const Insets& insets = window.FrameInsets();
  const CreateParams& params = window.Params();
  // Only top-level windows with a left or top inset get a drawn frame. The frame is drawn in an
  // off-screen bitmap through Dc, then the client picture is copied over it at the insets. The
  // caption begins below the top border, whose thickness equals the left inset.
  if (params.parent == nullptr && (insets.top > 0 || insets.left > 0)) {
    GdiBitmap picture = GdiBitmap::Colour(frame.width, frame.height);
    Dc dc(&picture);
    const WinRect all{0, 0, frame.width, frame.height};
    dc.FillSolidRect(all, kFrameColour);
    dc.FrameRect(all, kFrameEdge);
    int top = insets.left;
    if (params.caption) {
      const bool active = sim_.GetForegroundWindow() == window.Handle();
      // The bar ends one pixel short of the caption height. The title's rectangle stops 40 pixels
      // early so it stays clear of the boxes.
      const WinRect bar{kFrame, top, frame.width - kFrame, top + kCaptionHeight - 1};
      dc.FillSolidRect(bar, active ? kActiveCaption : kInactiveCaption);
      dc.SelectFont(FontSpec{"MS Sans Serif", -11, 700});
      dc.SetBkMode(BkMode::kTransparent);
      dc.SetTextColor(kWhite);
      dc.DrawText(params.text, {bar.left + 4, bar.top, bar.right - 40, bar.bottom},
                  kDtLeft | kDtVCenter | kDtSingleLine);
      // Minimise and close boxes.
      for (int i = 0; i < (params.minimizeBox ? 2 : 1); ++i) {
        const WinRect r = CaptionBox(frame.width, i);
        dc.FillSolidRect(r, kFrameColour);
        dc.FrameRect(r, kFrameEdge);
        if (i == 0) {
          dc.SetTextColor(kBlack);
          dc.DrawText("x", r, kDtCenter | kDtVCenter | kDtSingleLine);
        } else {
          dc.FillSolidRect({r.left + 3, r.bottom - 4, r.right - 3, r.bottom - 3}, kBlack);
        }
      }
      top += kCaptionHeight;
    }
    if (!params.menu.Empty()) {
      const WinRect bar{kFrame, top, frame.width - kFrame, top + kMenuHeight};
      dc.FillSolidRect(bar, kMenuColour);
      dc.SelectFont(FontSpec{});
      dc.SetTextColor(kBlack);
      // One rectangle per popup, indexed like params.menu.popups. PressOnFrame uses the same call,
      // so clicks hit what is drawn here.
      const std::vector<WinRect> titles = MenuBarTitles(params, frame.width);
      for (std::size_t i = 0; i < titles.size(); ++i) {
        dc.DrawText(params.menu.popups[i].text, titles[i], kDtLeft | kDtVCenter | kDtSingleLine);
      }
    }
    CopyInto(picture.Pixels(), 0, 0, frame);
  }
  CopyInto(window.ClientPicture().Pixels(), insets.left, insets.top, frame);
}

bool HeadlessUi::PressOnFrame(Window& window, WinPoint point) {
  const Insets& insets = window.FrameInsets();
  const WinRect rect = window.GetWindowRect();
  // point is relative to the window's outer rectangle. Child windows and client-area points return
  // false and are delivered as client clicks. Any other press on a top-level frame is consumed,
  // even when it hits nothing.
  const WinRect client{insets.left, insets.top, rect.Width() - insets.right,
                       rect.Height() - insets.bottom};
  if (window.Parent() != nullptr || client.Contains(point.x, point.y)) return false;
  const CreateParams& params = window.Params();
  if (params.caption) {
    // The window system turns a click on a caption box into the system command.
    if (CaptionBox(rect.Width(), 0).Contains(point.x, point.y)) {
      sim_.PostWindowMessage(window.Handle(), kWmSysCommand, kScClose, 0);
    } else if (params.minimizeBox && CaptionBox(rect.Width(), 1).Contains(point.x, point.y)) {
      sim_.PostWindowMessage(window.Handle(), kWmSysCommand, kScMinimize, 0);
    }
  }
  const std::vector<WinRect> titles = MenuBarTitles(params, rect.Width());
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (!titles[i].Contains(point.x, point.y)) continue;
    // The popup opens in screen coordinates below the title. A 0 result means cancelled, and
    // nothing is posted.
    const int command = TrackPopupMenu(params.menu.popups[i], kTpmLeftAlign,
                                       rect.left + titles[i].left, rect.top + titles[i].bottom,
                                       window.Handle());
    if (command != 0) {
      sim_.PostWindowMessage(window.Handle(), kWmCommand, static_cast<std::uintptr_t>(command), 0);
    }
  }
  return true;
}

void HeadlessUi::DeliverInput(WindowId target, const SimInputEvent& event) {
  Window* window = Window::FromHandle(target);
  if (window == nullptr) return;
  // A disabled window's frame (menu bar, caption boxes) takes no clicks either.
  if (!window->TakesInput() && event.kind == SimInputEvent::Kind::kButtonDown) return;
  // The frame is hit-tested only for a left press with no capture, so a captured drag receives its
  // presses as client messages.
  if (event.kind == SimInputEvent::Kind::kButtonDown && event.key == kVkLButton &&
      sim_.CaptureWindow() == kNoWindow && PressOnFrame(*window, event.point)) {
    return;
  }
  const Insets& insets = window->FrameInsets();
  // The point is converted to client coordinates by subtracting the insets, and is negative on the
  // frame.
  const std::intptr_t point = PackPoint(event.point.x - insets.left, event.point.y - insets.top);
  std::uint32_t keys = 0;
  const bool swapped = sim_.GetSystemMetrics(kSmSwapButton) != 0;
  // With swapped buttons, kVkRButton's state sets kMkLButton and kVkLButton's sets kMkRButton.
  // 0x8000 is the down bit.
  if ((sim_.GetAsyncKeyState(swapped ? kVkRButton : kVkLButton) & 0x8000) != 0) keys |= kMkLButton;
  if ((sim_.GetAsyncKeyState(swapped ? kVkLButton : kVkRButton) & 0x8000) != 0) keys |= kMkRButton;
  switch (event.kind) {
    case SimInputEvent::Kind::kMouseMove:
      sim_.PostWindowMessage(target, kWmMouseMove, keys, point);
      break;
    case SimInputEvent::Kind::kButtonDown:
      if (event.key == kVkLButton) sim_.PostWindowMessage(target, kWmLButtonDown, keys, point);
      if (event.key == kVkRButton) sim_.PostWindowMessage(target, kWmRButtonDown, keys, point);
      break;
    case SimInputEvent::Kind::kButtonUp:
      if (event.key == kVkLButton) sim_.PostWindowMessage(target, kWmLButtonUp, keys, point);
      if (event.key == kVkRButton) sim_.PostWindowMessage(target, kWmRButtonUp, keys, point);
      break;
    case SimInputEvent::Kind::kKeyDown: {
      // WM_KEYDOWN is posted before any WM_CHAR, the order the window system's translation
      // produces. Shift is read when the key goes down.
      sim_.PostWindowMessage(target, kWmKeyDown, static_cast<std::uintptr_t>(event.key), 0);
      const bool shift = (sim_.GetAsyncKeyState(kVkShift) & 0x8000) != 0;
      if (const char c = CharacterOf(event.key, shift)) {
        sim_.PostWindowMessage(target, kWmChar, static_cast<unsigned char>(c), 0);
      }
      break;
    }
    case SimInputEvent::Kind::kKeyUp:
      sim_.PostWindowMessage(target, kWmKeyUp, static_cast<std::uintptr_t>(event.key), 0);
      break;
  }
}

}  // namespace qm::ui
