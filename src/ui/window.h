// The window of the framework: a base class with virtual message handlers over a native
// window of the current backend, with its client picture, invalidation, timers, mouse capture,
// focus and cursor. Windows are found again from their handles (FromHandle), as the window
// system hands messages to handles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/gdi.h"
#include "ui/menu.h"

namespace qm::ui {

// The navigation keys the controls and dialogs answer (virtual-key codes).
constexpr int kVkEnd = 0x23;
constexpr int kVkHome = 0x24;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;

// Window messages the framework dispatches, numbered as the window system numbers them.
constexpr std::uint32_t kWmSize = 0x0005;
constexpr std::uint32_t kWmSetFocus = 0x0007;
constexpr std::uint32_t kWmKillFocus = 0x0008;
constexpr std::uint32_t kWmPaint = 0x000F;
constexpr std::uint32_t kWmClose = 0x0010;
constexpr std::uint32_t kWmEraseBkgnd = 0x0014;
constexpr std::uint32_t kWmSetCursor = 0x0020;
constexpr std::uint32_t kWmIconEraseBkgnd = 0x0027;
constexpr std::uint32_t kWmQueryDragIcon = 0x0037;
constexpr std::uint32_t kWmContextMenu = 0x007B;
constexpr std::uint32_t kWmKeyDown = 0x0100;
constexpr std::uint32_t kWmKeyUp = 0x0101;
constexpr std::uint32_t kWmChar = 0x0102;
constexpr std::uint32_t kWmInitDialog = 0x0110;
constexpr std::uint32_t kWmCommand = 0x0111;
constexpr std::uint32_t kWmSysCommand = 0x0112;
constexpr std::uint32_t kWmTimer = 0x0113;
constexpr std::uint32_t kWmHScroll = 0x0114;
constexpr std::uint32_t kWmMouseMove = 0x0200;
constexpr std::uint32_t kWmLButtonDown = 0x0201;
constexpr std::uint32_t kWmLButtonUp = 0x0202;
constexpr std::uint32_t kWmLButtonDblClk = 0x0203;
constexpr std::uint32_t kWmRButtonDown = 0x0204;
constexpr std::uint32_t kWmRButtonUp = 0x0205;
constexpr std::uint32_t kWmCaptureChanged = 0x0215;

// Mouse-message key flags.
constexpr std::uint32_t kMkLButton = 0x0001;
constexpr std::uint32_t kMkRButton = 0x0002;

// Command ids and notification codes of dialogs, buttons and lists.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAppExit = 0xE141;  // the framework's "exit the application" command
constexpr int kBnClicked = 0;
constexpr int kCbnSelChange = 1;

// Control styles, with the window system's values; the kind of a "Button" or "Static" window
// is in its style.
constexpr std::uint32_t kBsPushButton = 0x0000;
constexpr std::uint32_t kBsDefPushButton = 0x0001;
constexpr std::uint32_t kBsAutoCheckBox = 0x0003;
constexpr std::uint32_t kBsGroupBox = 0x0007;
constexpr std::uint32_t kBsAutoRadioButton = 0x0009;
constexpr std::uint32_t kBsTypeMask = 0x000F;
constexpr std::uint32_t kBsIcon = 0x0040;
constexpr std::uint32_t kSsLeft = 0x0000;
constexpr std::uint32_t kSsCenter = 0x0001;
constexpr std::uint32_t kSsIcon = 0x0003;
constexpr std::uint32_t kSsTypeMask = 0x001F;
constexpr std::uint32_t kEsMultiline = 0x0004;
constexpr std::uint32_t kEsAutoHScroll = 0x0080;
constexpr std::uint32_t kCbsDropDownList = 0x0003;
constexpr std::uint32_t kTbsAutoTicks = 0x0001;

// System commands.
constexpr std::uint32_t kScMinimize = 0xF020;
constexpr std::uint32_t kScClose = 0xF060;
constexpr std::uint32_t kScRestore = 0xF120;

// Cursors by the window system's ids; 0 is none.
constexpr int kCursorNone = 0;
constexpr int kCursorArrow = 32512;
constexpr int kCursorHand = 32649;

// A point packed into a message's lParam (x in the low word, y in the high word, signed).
inline std::intptr_t PackPoint(int x, int y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                    static_cast<std::uint32_t>(x & 0xFFFF));
}
inline WinPoint UnpackPoint(std::intptr_t lParam) {
  return {static_cast<std::int16_t>(lParam & 0xFFFF),
          static_cast<std::int16_t>((lParam >> 16) & 0xFFFF)};
}

// Thickness of the frame around the client area.
struct Insets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// How a window is made.
struct CreateParams {
  std::string className;
  std::string text;  // title of a top-level window, caption of a control
  // Top-level: the window rectangle in screen coordinates. Child: the rectangle in the
  // parent's client coordinates.
  WinRect rect;
  class Window* parent = nullptr;  // a child window when set
  int controlId = 0;
  std::uint32_t style = 0;  // a control's kBs*, kSs*, kEs*, kCbs* or kTbs* style
  bool visible = true;
  bool disabled = false;
  // Frame of a top-level window: caption bar, system menu, minimise box, dialog frame, and
  // its menu bar (none: no menu bar).
  bool caption = false;
  bool sysMenu = false;
  bool minimizeBox = false;
  bool modalFrame = false;
  MenuTemplate menu;
  bool topmost = false;
};

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The framework window of a native handle; nullptr when the handle is none of ours.
  static Window* FromHandle(WindowId handle);

  // Creates the native window; false when the backend refuses.
  bool Create(const CreateParams& params);
  // Destroys the native window and, first, its children's.
  void DestroyWindow();

  WindowId Handle() const { return handle_; }
  bool Exists() const { return handle_ != kNoWindow; }
  int ControlId() const { return params_.controlId; }
  Window* Parent() const { return params_.parent; }
  const std::vector<Window*>& Children() const { return children_; }
  // The child with that control id; nullptr when there is none.
  Window* GetDlgItem(int id) const;
  const CreateParams& Params() const { return params_; }
  const Insets& FrameInsets() const { return insets_; }

  // --- Geometry --------------------------------------------------------------------------
  // Window rectangle in screen coordinates.
  WinRect GetWindowRect() const;
  // Client rectangle: (0, 0) to the client size.
  WinRect GetClientRect() const;
  WinPoint ClientToScreen(WinPoint point) const;
  WinPoint ScreenToClient(WinPoint point) const;
  // A child's rectangle in its parent's client coordinates (the window rectangle for a
  // top-level window).
  WinRect RectInParent() const;
  // Top-level: screen coordinates. Child: the parent's client coordinates.
  bool MoveWindow(int x, int y, int width, int height, bool repaint = true);
  bool SetWindowPos(WindowId insertAfter, int x, int y, int width, int height,
                    std::uint32_t flags);
  bool ShowWindow(int command);
  bool IsWindowVisible() const;
  bool IsIconic() const;

  // --- State -----------------------------------------------------------------------------
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const { return !params_.disabled; }
  // Enabled, and so is every window it sits in: a control of a disabled window (a main
  // window under a modal dialog) takes no mouse or keyboard input either.
  bool TakesInput() const;
  void SetWindowText(const std::string& text);
  const std::string& GetWindowText() const { return params_.text; }
  // The font the window draws its text in (what WM_SETFONT sets); the dialog font unless
  // changed.
  void SetFont(const FontSpec& font, bool redraw = true);
  const FontSpec& GetFont() const { return font_; }

  // --- Painting --------------------------------------------------------------------------
  // Marks the whole client area (or a part) for repainting; the paint comes through the
  // message queue, or at once with UpdateWindow.
  void Invalidate(bool erase = true);
  void InvalidateRect(const WinRect& rect, bool erase = true);
  void UpdateWindow();
  bool NeedsPaint() const { return invalid_; }
  // The client area's picture as last painted.
  const GdiBitmap& ClientPicture() const { return surface_; }
  // How many paints ran (for tests of what repaints).
  int PaintCount() const { return paintCount_; }

  // --- Timers, messages, capture, focus, cursor -------------------------------------------
  bool SetTimer(std::uintptr_t id, std::uint32_t elapse);
  bool KillTimer(std::uintptr_t id);
  bool PostMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // Handles a message at once (what SendMessage does).
  void SendMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  void SetCapture();
  static void ReleaseCapture();
  static Window* GetCapture();
  void SetFocus();
  static Window* GetFocus();
  // A control that Tab stops at in its dialog (when visible and enabled); the default: none.
  virtual bool IsTabStop() const { return false; }
  static void SetCursor(int cursor);

  // Dispatches a message to the handlers below. Backends call it for every native message.
  void HandleMessage(const Message& message);

 protected:
  // Handlers, with the framework's default behaviour.
  virtual void OnPaint(Dc& dc) {}
  // True when the background was erased; the default fills it with the face colour.
  virtual bool OnEraseBkgnd(Dc& dc);
  virtual void OnTimer(std::uintptr_t id) {}
  // True when the command was handled.
  virtual bool OnCommand(int id, int code) { return false; }
  virtual void OnMouseMove(std::uint32_t flags, WinPoint point) {}
  virtual void OnLButtonDown(std::uint32_t flags, WinPoint point) {}
  virtual void OnLButtonUp(std::uint32_t flags, WinPoint point) {}
  virtual void OnRButtonDown(std::uint32_t flags, WinPoint point) {}
  virtual void OnRButtonUp(std::uint32_t flags, WinPoint point) {}
  virtual void OnCaptureChanged(Window* gaining) {}
  virtual void OnSetFocus() {}
  virtual void OnKillFocus(Window* gaining) {}
  // True when the cursor was set; the default sets the arrow.
  virtual bool OnSetCursor();
  virtual void OnSize(int width, int height) {}
  virtual void OnClose() { DestroyWindow(); }
  // The default carries out minimise, restore and close (close as kWmClose).
  virtual void OnSysCommand(std::uint32_t command);
  virtual void OnKeyDown(int vk) {}
  virtual void OnChar(char c) {}
  // Any other message; true when handled.
  virtual bool OnMessage(const Message& message) { return false; }

  // Called after a native window has been attached (MFC's pre-subclass moment).
  virtual void OnAttached() {}

  // Children may be created with this window as parent; the framework keeps the list.
  friend class Dialog;

 private:
  void Paint();
  void ResizeSurface();
  void NotifySize();

  WindowId handle_ = kNoWindow;
  CreateParams params_;
  Insets insets_;
  std::vector<Window*> children_;
  GdiBitmap surface_;
  FontSpec font_;
  bool invalid_ = false;
  bool eraseRequested_ = false;
  WinRect invalidRect_;
  int paintCount_ = 0;
};

}  // namespace qm::ui
