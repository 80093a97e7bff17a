// The framework window: native window life, geometry, painting and message dispatch.
#include "ui/window.h"

#include <algorithm>
#include <map>

#include "ui/backend.h"

namespace qm::ui {

namespace {

// The backend that every Window call goes through, set by SetUiBackend. CurrentUiBackend
// dereferences it, so code that may run without a backend checks HasUiBackend first, as
// DestroyWindow, EnableWindow and ReleaseCapture do.
UiBackend* currentBackend = nullptr;
// A function-local static, built on first use, maps native handles to their framework windows.
// Create adds the entry once a handle exists, DestroyWindow erases it, and FromHandle uses it so
// that messages addressed to a handle find their window.
std::map<WindowId, Window*>& Registry() {
  static std::map<WindowId, Window*> windows;
  return windows;
}
// Capture and focus are each held by one window for the whole process; DestroyWindow clears
// whichever of them names the window being destroyed.
Window* captureWindow = nullptr;
Window* focusWindow = nullptr;

constexpr COLORREF kFaceColour = 0x00F0F0F0;

// Smallest rectangle that covers both, e.g. {0,0,10,10} and {5,5,20,8} give {0,0,20,10}.
WinRect Union(const WinRect& a, const WinRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

void SetUiBackend(UiBackend* backend) { currentBackend = backend; }
UiBackend& CurrentUiBackend() { return *currentBackend; }
bool HasUiBackend() { return currentBackend != nullptr; }

Window::~Window() { DestroyWindow(); }

Window* Window::FromHandle(WindowId handle) {
  const auto found = Registry().find(handle);
  return found != Registry().end() ? found->second : nullptr;
}

// Fails for a window that already exists or when no backend is set. The frame insets are fetched
// first because a child's native rectangle is offset by its parent's insets: with parent insets
// {4,30,4,4}, a child rect {10,10,50,30} is created at {14,40,54,60}.
bool Window::Create(const CreateParams& params) {
  if (Exists() || !HasUiBackend()) return false;
  UiBackend& backend = CurrentUiBackend();
  params_ = params;
  insets_ = backend.FrameInsets(params);
  WinRect rect = params.rect;
  if (params.parent != nullptr) {
    // Children are placed in the parent's client area, natively relative to its frame.
    const Insets& p = params.parent->insets_;
    rect = {rect.left + p.left, rect.top + p.top, rect.right + p.left, rect.bottom + p.top};
  }
  // Registry and parent links are made only after the backend returns a handle, so a refused
  // create leaves no trace in either.
  handle_ = backend.CreateNativeWindow(*this, params, rect);
  if (handle_ == kNoWindow) return false;
  Registry()[handle_] = this;
  if (params.parent != nullptr) params.parent->children_.push_back(this);
  // The client picture is sized before OnAttached runs, and then the whole client area is
  // invalidated with erase so that the first paint fills the background.
  ResizeSurface();
  OnAttached();
  Invalidate(true);
  return true;
}

void Window::DestroyWindow() {
  if (!Exists()) return;
  // Iterates over a copy because each child's DestroyWindow erases itself from this vector.
  const std::vector<Window*> children = children_;
  for (Window* child : children) child->DestroyWindow();
  if (captureWindow == this) ReleaseCapture();
  if (focusWindow == this) focusWindow = nullptr;
  if (params_.parent != nullptr) std::erase(params_.parent->children_, this);
  // handle_ is cleared before the backend destroys the native window, so anything reached from
  // that call already sees Exists() as false.
  const WindowId handle = handle_;
  handle_ = kNoWindow;
  Registry().erase(handle);
  if (HasUiBackend()) CurrentUiBackend().DestroyNativeWindow(handle);
  // With invalid_ false, the next InvalidateRect (Create makes one) replaces invalidRect_ instead
  // of joining it, and it posts a fresh paint request.
  invalid_ = false;
}

Window* Window::GetDlgItem(int id) const {
  for (Window* child : children_) {
    if (child->ControlId() == id) return child;
  }
  return nullptr;
}

WinRect Window::GetWindowRect() const {
  WinRect rect;
  if (Exists()) CurrentPlatform().GetWindowRect(handle_, rect);
  return rect;
}

// The window size less the insets, floored at zero: a 200x150 window with insets {4,30,4,4} gives
// {0,0,192,116}.
WinRect Window::GetClientRect() const {
  const WinRect rect = GetWindowRect();
  return {0, 0, std::max(0, rect.Width() - insets_.left - insets_.right),
          std::max(0, rect.Height() - insets_.top - insets_.bottom)};
}

WinPoint Window::ClientToScreen(WinPoint point) const {
  const WinRect rect = GetWindowRect();
  return {point.x + rect.left + insets_.left, point.y + rect.top + insets_.top};
}

WinPoint Window::ScreenToClient(WinPoint point) const {
  const WinRect rect = GetWindowRect();
  return {point.x - rect.left - insets_.left, point.y - rect.top - insets_.top};
}

WinRect Window::RectInParent() const {
  WinRect rect = GetWindowRect();
  if (params_.parent == nullptr) return rect;
  const WinPoint origin = params_.parent->ClientToScreen({0, 0});
  return {rect.left - origin.x, rect.top - origin.y, rect.right - origin.x,
          rect.bottom - origin.y};
}

// Callers give a child's position in its parent's client coordinates, but the native window sits
// relative to the parent's frame, so the parent's left and top insets are added. The sizes before
// and after are compared so that NotifySize runs only when the size changed, not on a pure move.
bool Window::MoveWindow(int x, int y, int width, int height, bool repaint) {
  if (!Exists()) return false;
  const WinRect before = GetWindowRect();
  if (params_.parent != nullptr) {
    x += params_.parent->insets_.left;
    y += params_.parent->insets_.top;
  }
  if (!CurrentPlatform().MoveWindow(handle_, x, y, width, height, repaint)) return false;
  const WinRect after = GetWindowRect();
  if (after.Width() != before.Width() || after.Height() != before.Height()) NotifySize();
  if (repaint) Invalidate(true);
  return true;
}

bool Window::SetWindowPos(WindowId insertAfter, int x, int y, int width, int height,
                          std::uint32_t flags) {
  if (!Exists()) return false;
  const WinRect before = GetWindowRect();
  if (params_.parent != nullptr) {
    x += params_.parent->insets_.left;
    y += params_.parent->insets_.top;
  }
  if (!CurrentPlatform().SetWindowPos(handle_, insertAfter, x, y, width, height, flags)) {
    return false;
  }
  // The topmost flag is recorded only when kSwpNoZOrder is absent, that is, when the z-order was
  // actually set.
  if (insertAfter == kHwndTopmost && (flags & kSwpNoZOrder) == 0) params_.topmost = true;
  if (insertAfter == kHwndNoTopmost && (flags & kSwpNoZOrder) == 0) params_.topmost = false;
  const WinRect after = GetWindowRect();
  if (after.Width() != before.Width() || after.Height() != before.Height()) NotifySize();
  return true;
}

// Returns whatever the platform's ShowWindow returns. Any command other than kSwHide, minimise
// included, records the window as visible.
bool Window::ShowWindow(int command) {
  if (!Exists()) return false;
  const bool wasVisible = CurrentPlatform().ShowWindow(handle_, command);
  params_.visible = command != kSwHide;
  if (params_.visible) Invalidate(true);
  return wasVisible;
}

bool Window::IsWindowVisible() const {
  return Exists() && CurrentPlatform().IsWindowVisible(handle_);
}

bool Window::IsIconic() const { return Exists() && CurrentPlatform().IsIconic(handle_); }

void Window::EnableWindow(bool enable) {
  // A call that changes nothing returns at once, without a repaint. Only a top-level window tells
  // the backend; a child's disabled state lives in params_ alone and takes effect through
  // TakesInput's walk up the parents.
  if (params_.disabled == !enable) return;
  params_.disabled = !enable;
  if (!enable && captureWindow == this) ReleaseCapture();
  if (params_.parent == nullptr && Exists() && HasUiBackend()) {
    CurrentUiBackend().EnableNativeWindow(*this, enable);
  }
  Invalidate(true);
}

bool Window::TakesInput() const {
  // E.g. an enabled button in a disabled dialog returns false, because the walk reaches the
  // dialog's flag.
  for (const Window* w = this; w != nullptr; w = w->params_.parent) {
    if (w->params_.disabled) return false;
  }
  return true;
}

void Window::SetWindowText(const std::string& text) {
  params_.text = text;
  if (params_.parent == nullptr && Exists()) {
    CurrentUiBackend().RequestPaint(*this);  // the caption bar shows it
  }
  Invalidate(true);
}

void Window::SetFont(const FontSpec& font, bool redraw) {
  font_ = font;
  if (redraw) Invalidate(true);
}

void Window::OnSysCommand(std::uint32_t command) {
  if (command == kScMinimize) ShowWindow(kSwMinimize);
  if (command == kScRestore) ShowWindow(kSwRestore);
  // Close goes through SendMessage so that it reaches HandleMessage and any overriding OnClose,
  // instead of calling DestroyWindow directly.
  if (command == kScClose) SendMessage(kWmClose);
}

void Window::Invalidate(bool erase) { InvalidateRect(GetClientRect(), erase); }

// Invalidations accumulate until the next Paint: the first sets the rectangle, later ones widen
// it, and an erase once asked for stays asked for. Only the first of a run calls RequestPaint, so
// {0,0,10,10} and then {20,0,30,5} give one paint, clipped to {0,0,30,10}.
void Window::InvalidateRect(const WinRect& rect, bool erase) {
  if (!Exists()) return;
  invalidRect_ = invalid_ ? Union(invalidRect_, rect) : rect;
  eraseRequested_ = eraseRequested_ || erase;
  const bool wasInvalid = invalid_;
  invalid_ = true;
  if (!wasInvalid) CurrentUiBackend().RequestPaint(*this);
}

// Paints at once instead of waiting for the queued message. It then descends into the children
// over a copy of the list, in case a handler changes the list.
void Window::UpdateWindow() {
  if (invalid_) Paint();
  for (Window* child : std::vector<Window*>(children_)) child->UpdateWindow();
}

// A new bitmap is made only when the client size changed. The old picture is copied to its
// top-left corner, so a shrink crops it and a grow keeps what was painted.
void Window::ResizeSurface() {
  const WinRect client = GetClientRect();
  if (client.Width() == surface_.Width() && client.Height() == surface_.Height()) return;
  GdiBitmap resized = GdiBitmap::Colour(client.Width(), client.Height());
  if (!surface_.Empty() && !resized.Empty()) {
    Dc to(&resized);
    Dc from(&surface_);
    to.BitBlt(0, 0, surface_.Width(), surface_.Height(), from, 0, 0, RasterOp::kSrcCopy);
  }
  surface_ = std::move(resized);
}

void Window::NotifySize() {
  ResizeSurface();
  const WinRect client = GetClientRect();
  OnSize(client.Width(), client.Height());
}

void Window::Paint() {
  if (!Exists()) return;
  // invalid_ is cleared before the handlers run, so an Invalidate from OnEraseBkgnd or OnPaint
  // posts a new paint request instead of being lost in this one.
  invalid_ = false;
  ResizeSurface();
  Dc dc(&surface_);
  dc.SetClipRect(invalidRect_);
  if (eraseRequested_) {
    eraseRequested_ = false;
    OnEraseBkgnd(dc);
  }
  OnPaint(dc);
  ++paintCount_;
}

bool Window::OnEraseBkgnd(Dc& dc) {
  dc.FillSolidRect(GetClientRect(), kFaceColour);
  return true;
}

bool Window::OnSetCursor() {
  SetCursor(kCursorArrow);
  return true;
}

bool Window::SetTimer(std::uintptr_t id, std::uint32_t elapse) {
  return Exists() && CurrentPlatform().SetTimer(handle_, id, elapse);
}

bool Window::KillTimer(std::uintptr_t id) {
  return Exists() && CurrentPlatform().KillTimer(handle_, id);
}

bool Window::PostMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return Exists() && CurrentPlatform().PostWindowMessage(handle_, message, wParam, lParam);
}

void Window::SendMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  HandleMessage(Message{handle_, message, wParam, lParam, 0});
}

// The global holder changes first, then the backend is told, then the previous holder learns which
// window took the capture.
void Window::SetCapture() {
  if (captureWindow == this) return;
  Window* previous = captureWindow;
  captureWindow = this;
  CurrentUiBackend().CaptureChanged(handle_);
  if (previous != nullptr) previous->OnCaptureChanged(this);
}

void Window::ReleaseCapture() {
  // Does nothing when no window has the capture. The backend is told only when one is set, so this
  // also runs during teardown.
  Window* previous = captureWindow;
  if (previous == nullptr) return;
  captureWindow = nullptr;
  if (HasUiBackend()) CurrentUiBackend().CaptureChanged(kNoWindow);
  previous->OnCaptureChanged(nullptr);
}

Window* Window::GetCapture() { return captureWindow; }

// Focus is tracked by the framework only, with no backend call. The old holder gets OnKillFocus
// with the new one before OnSetFocus runs here.
void Window::SetFocus() {
  if (focusWindow == this) return;
  Window* previous = focusWindow;
  focusWindow = this;
  if (previous != nullptr) previous->OnKillFocus(this);
  OnSetFocus();
}

Window* Window::GetFocus() { return focusWindow; }

void Window::SetCursor(int cursor) {
  if (HasUiBackend()) CurrentUiBackend().SetCursor(cursor);
}

void Window::HandleMessage(const Message& message) {
  // Point and flags are unpacked for every message, though only the mouse cases use them. The
  // point's words are signed, so a position left of the client arrives as a negative value.
  const WinPoint point = UnpackPoint(message.lParam);
  const auto flags = static_cast<std::uint32_t>(message.wParam);
  switch (message.message) {
    case kWmPaint:
      if (invalid_) Paint();
      return;
    case kWmTimer:
      OnTimer(message.wParam);
      return;
    case kWmCommand:
      // The low word is the command id and the high word the notification code: wParam 0x00010005
      // gives id 5 and code 1 (kCbnSelChange).
      OnCommand(static_cast<int>(message.wParam & 0xFFFF),
                static_cast<int>((message.wParam >> 16) & 0xFFFF));
      return;
    case kWmSysCommand:
      // The low four bits are masked off, so e.g. 0xF061 is handled as kScClose.
      OnSysCommand(flags & 0xFFF0);
      return;
    case kWmClose:
      OnClose();
      return;
    case kWmMouseMove:
      // A disabled window takes no mouse input: no hover look, no cursor of its own.
      if (!TakesInput()) return;
      // The cursor is chosen by the window under it, unless a window holds the capture.
      if (captureWindow == nullptr) OnSetCursor();
      OnMouseMove(flags, point);
      return;
    case kWmLButtonDown:
    case kWmLButtonDblClk:
      if (!TakesInput()) return;
      OnLButtonDown(flags, point);
      return;
    case kWmLButtonUp:
      // Button releases are not gated by TakesInput, so a window disabled between press and
      // release still sees the release.
      OnLButtonUp(flags, point);
      return;
    case kWmRButtonDown:
      if (TakesInput()) OnRButtonDown(flags, point);
      return;
    case kWmRButtonUp:
      OnRButtonUp(flags, point);
      return;
    case kWmKeyDown:
      if (TakesInput()) OnKeyDown(static_cast<int>(message.wParam));
      return;
    case kWmChar:
      if (TakesInput()) OnChar(static_cast<char>(message.wParam & 0xFF));
      return;
    case kWmSetCursor:
      OnSetCursor();
      return;
    default:
      OnMessage(message);
      return;
  }
}

}  // namespace qm::ui
