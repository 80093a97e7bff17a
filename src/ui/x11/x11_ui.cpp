// Framework windows as X windows: creation, the drawn frame, events, painting, popup menus,
// the tray icon and the desktop's services.
#include "ui/x11/x11_ui.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/x11/x11_keys.h"
#include "platform/x11/x11_platform.h"
#include "ui/dialog.h"
#include "ui/gdi.h"
#include "ui/resource_icons.h"

// Declared for posix_spawnp in Spawn, so the programs started there inherit this process's
// environment.
extern char** environ;

namespace qm::ui {

namespace {

using XWindow = ::Window;

constexpr COLORREF kFaceColour = 0x00F0F0F0;
constexpr COLORREF kFrameEdge = 0x00646464;
constexpr COLORREF kActiveCaption = 0x00A56E3A;  // RGB(58, 110, 165)
constexpr COLORREF kInactiveCaption = 0x00B0A090;
constexpr COLORREF kMenuHighlight = 0x00A56E3A;
constexpr COLORREF kGrayText = 0x00808080;
constexpr int kPopupItemHeight = 20;
constexpr int kPopupSeparatorHeight = 9;
constexpr int kHelpViewerHandCursor = 106;
constexpr int kTrayIconSize = 22;
// Two primary presses on the same tray icon within this many milliseconds of X server time make a
// double click.
constexpr unsigned int kDoubleClickMs = 500;

// Indexes into State::atoms. Start interns the names of kAtomNames in this same order, so an entry
// added here needs its name at the same position there; kAtomCount sizes both.
enum AtomIndex {
  kWmProtocols,
  kWmDeleteWindow,
  kNetWmName,
  kUtf8String,
  kMotifWmHints,
  kNetWmState,
  kNetWmStateAbove,
  kNetWmWindowType,
  kNetWmWindowTypeDialog,
  kNetWmWindowTypeNormal,
  kNetWmMoveResize,
  kNetWmPid,
  kNetSystemTrayOpcode,
  kXembedInfo,
  kTraySelection,
  kAtomCount
};

// A top-level window without any frame is a drop-down part of another window: the manager
// leaves it alone.
bool IsDropDown(const CreateParams& params) {
  return params.parent == nullptr && !params.caption && !params.modalFrame;
}

Window* TopLevelOf(Window& window) {
  Window* top = &window;
  while (top->Parent() != nullptr) top = top->Parent();
  return top;
}

// The first of the programs that is on the PATH; empty when none is.
std::string FindOnPath(std::initializer_list<const char*> programs) {
  // Programs are tried in the order given, each against every PATH entry, so an earlier program
  // wins over a later one found in an earlier directory. Empty entries (as in "a::b") are skipped.
  // The loop runs while start <= size, so the entry after the last colon is also tried; start =
  // end + 1 then passes the size and ends the loop.
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  for (const char* program : programs) {
    std::string list = path;
    std::size_t start = 0;
    while (start <= list.size()) {
      const std::size_t end = std::min(list.find(':', start), list.size());
      const std::string candidate = list.substr(start, end - start) + "/" + program;
      if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  return {};
}

// Starts a program without waiting, its output thrown away; 0 when it could not start.
pid_t Spawn(const std::vector<std::string>& arguments) {
  // The argv pointers borrow from the strings in arguments, which outlive the call. Standard
  // output and error go to /dev/null while standard input is inherited. The child is not waited
  // for here, so callers keep the pid for ReapChildren or waitpid. A started child's pid is
  // positive, which leaves 0 free to mean failure.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : 0;
}

// The first line a command prints; empty when it fails.
std::string FirstLineOf(const std::string& command) {
  // The command runs through the shell and only its first line is read, at most 4095 bytes. A
  // non-zero exit status gives an empty string even when a line was printed. Trailing CR and LF
  // are removed.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::array<char, 4096> buffer{};
  std::string line;
  if (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) line = buffer.data();
  const int status = pclose(pipe);
  if (status != 0) return {};
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// Mouse-message key flags from an X event's modifier state.
std::uint32_t KeyFlags(unsigned int state) {
  // Only the primary and secondary buttons have flags; other buttons and the keyboard modifiers
  // are dropped.
  std::uint32_t flags = 0;
  if ((state & Button1Mask) != 0) flags |= kMkLButton;
  if ((state & Button3Mask) != 0) flags |= kMkRButton;
  return flags;
}

}  // namespace

// All of the backend's X state: the display and its default screen, visual and depth, the interned
// atoms, the text renderer, and one Shown record per framework window. Start fills it, Stop
// releases what Start allocated, and Pump reads it on every turn.
struct X11Ui::State {
  Display* display = nullptr;
  int screen = 0;
  XWindow root = None;
  Visual* visual = nullptr;
  int depth = 0;
  std::array<Atom, kAtomCount> atoms{};
  FreeTypeText text;
  bool started = false;
  int dpi = 96;

  // What each framework window shows now.
  struct Shown {
    GC gc = nullptr;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> shownBgr;  // the picture on the screen, width x height
    // -1 matches no PaintCount, which starts at 0, and both flags below start true, so a new
    // window is presented on its first Pump.
    int shownPaints = -1;
    // frameDirty is set by ConfigureNotify, by focus changes and by RequestPaint. exposed is set
    // by Expose events, including those that arrive while a popup loop runs.
    bool frameDirty = true;
    bool exposed = true;
    // Set from FocusIn and FocusOut; PaintFrame uses it to choose the caption colour.
    bool active = false;
  };
  // Keyed by X window id. CreateNativeWindow makes an entry with its GC for every framework
  // window, children included, and DestroyNativeWindow erases it. HandleEvent ignores windows that
  // have no entry.
  std::map<WindowId, Shown> shown;
  // Top-level windows with a frame, oldest first: only the newest takes input, as a modal
  // dialog's owner is disabled while it runs.
  std::vector<WindowId> modalStack;

  int cursor = kCursorArrow;
  Cursor arrowCursor = None;
  Cursor handCursor = None;
  Cursor blankCursor = None;
  // The window the last motion event arrived in. SetCursor defines the cursor there when no window
  // holds the capture.
  XWindow pointerWindow = None;

  // Last primary press, for double clicks.
  XWindow lastPressWindow = None;
  // lastPressWindow is reset after a double click, so a third quick press starts a new pair
  // instead of making another double click.
  Time lastPressTime = 0;

  struct TrayIcon {
    NotifyIconData data;
    XWindow window = None;
    Bitmap picture;
  };
  std::vector<TrayIcon> trayIcons;
  // Pids of players and openers started without waiting; ReapChildren removes those that have
  // ended.
  std::vector<pid_t> children;

  // Filled in Start from each virtual key's keysyms. emplace keeps the first key for a keysym that
  // several keys share, which is the one with the lowest vk number.
  std::map<unsigned long, int> keysymToVk;

  Atom A(AtomIndex index) const { return atoms[index]; }
  void HandleEvent(XEvent& event);
  void HandleTrayEvent(TrayIcon& icon, const XEvent& event);
  bool TakesInput(Window& window) const;
  bool PressOnFrame(Window& window, WinPoint point, const XButtonEvent& event);
  void Present(Window& window, Shown& s);
  void PaintFrame(Window& window, int width, int height, Bitmap& out) const;
  void PutPicture(XWindow window, GC gc, const std::uint8_t* bgr, int width, int x, int y,
                  int w, int h);
  void PaintTrayIcon(const TrayIcon& icon);
  void ReapChildren();
  int PopupLoop(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y);
};

// Input needs the window and every ancestor to be enabled. Its top-level window must also be the
// newest framed one, unless that top-level is a drop-down or no framed window exists. E.g. with
// main window M and then dialog D created, a click in M fails here, and HandleEvent raises D
// instead.
bool X11Ui::State::TakesInput(Window& window) const {
  for (Window* w = &window; w != nullptr; w = w->Parent()) {
    if (!w->IsWindowEnabled()) return false;
  }
  const Window* top = TopLevelOf(window);
  if (IsDropDown(top->Params()) || modalStack.empty()) return true;
  return modalStack.back() == top->Handle();
}

// Composes the whole native window. The face colour goes everywhere; a framed top-level then gets
// the edge, the caption bar with its title and boxes, and the menu bar titles; the client picture
// goes last, at the insets. The caption's top is insets.left, the frame thickness, since
// FrameInsets gives framed windows kFrame on every side.
void X11Ui::State::PaintFrame(Window& window, int width, int height, Bitmap& out) const {
  const Insets& insets = window.FrameInsets();
  const CreateParams& params = window.Params();
  GdiBitmap picture = GdiBitmap::Colour(width, height);
  Dc dc(&picture);
  const WinRect all{0, 0, width, height};
  dc.FillSolidRect(all, kFaceColour);
  if (params.parent == nullptr && (insets.top > 0 || insets.left > 0)) {
    dc.FrameRect(all, kFrameEdge);
    int top = insets.left;
    if (params.caption) {
      const auto found = shown.find(window.Handle());
      const bool active = found != shown.end() && found->second.active;
      const WinRect bar{kFrame, top, width - kFrame, top + kCaptionHeight - 1};
      dc.FillSolidRect(bar, active ? kActiveCaption : kInactiveCaption);
      dc.SelectFont(FontSpec{"MS Sans Serif", -11, 700});
      dc.SetBkMode(BkMode::kTransparent);
      dc.SetTextColor(kWhite);
      dc.DrawText(window.GetWindowText(), {bar.left + 4, bar.top, bar.right - 40, bar.bottom},
                  kDtLeft | kDtVCenter | kDtSingleLine);
      // Box 0 is close, drawn as "x". Box 1, present only with a minimise box, gets a short bar
      // along its bottom.
      for (int i = 0; i < (params.minimizeBox ? 2 : 1); ++i) {
        const WinRect r = CaptionBox(width, i);
        dc.FillSolidRect(r, kFaceColour);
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
      dc.SelectFont(FontSpec{});
      dc.SetBkMode(BkMode::kTransparent);
      dc.SetTextColor(kBlack);
      const std::vector<WinRect> titles = MenuBarTitles(params, width);
      for (std::size_t i = 0; i < titles.size(); ++i) {
        dc.DrawText(params.menu.popups[i].text, titles[i], kDtLeft | kDtVCenter | kDtSingleLine);
      }
    }
  }
  // The client picture over its area; what it does not cover keeps the face colour.
  const Bitmap& client = window.ClientPicture().Pixels();
  Dc to(&picture);
  // The client picture is reached here only as a const Bitmap, so a clone wrapped in a GdiBitmap
  // serves as the source Dc.
  GdiBitmap clientCopy(client.Clone());
  Dc from(&clientCopy);
  to.BitBlt(insets.left, insets.top, client.Width(), client.Height(), from, 0, 0,
            RasterOp::kSrcCopy);
  out = std::move(picture.Pixels());
}

// Puts the w x h block at (x, y) of a packed BGR buffer that is width pixels wide at the same
// place in the X window. E.g. x=10, y=2, width=100 starts reading at byte 3*(2*100+10) = 630. The
// image's pixels live in a local vector rather than an allocation of Xlib's.
void X11Ui::State::PutPicture(XWindow window, GC gc, const std::uint8_t* bgr, int width, int x,
                              int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  XImage* image = XCreateImage(display, visual, static_cast<unsigned int>(depth), ZPixmap, 0,
                               nullptr, static_cast<unsigned int>(w),
                               static_cast<unsigned int>(h), 32, 0);
  if (image == nullptr) return;
  std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * h);
  image->data = data.data();
  // When the server takes 32-bit little-endian pixels with red, green and blue masks of 0xFF0000,
  // 0xFF00 and 0xFF, the bytes are written directly as B, G, R, 0. Any other format goes pixel by
  // pixel through XPutPixel with a 0xRRGGBB value.
  const bool fast = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                    image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                    image->blue_mask == 0xFF;
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* source = bgr + 3 * (static_cast<std::ptrdiff_t>(y + row) * width + x);
    char* target = data.data() + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line;
    for (int column = 0; column < w; ++column) {
      const std::uint8_t b = source[3 * column];
      const std::uint8_t g = source[3 * column + 1];
      const std::uint8_t r = source[3 * column + 2];
      if (fast) {
        target[4 * column] = static_cast<char>(b);
        target[4 * column + 1] = static_cast<char>(g);
        target[4 * column + 2] = static_cast<char>(r);
        target[4 * column + 3] = 0;
      } else {
        XPutPixel(image, column, row,
                  (static_cast<unsigned long>(r) << 16) | (static_cast<unsigned long>(g) << 8) | b);
      }
    }
  }
  XPutImage(display, window, gc, image, 0, 0, x, y, static_cast<unsigned int>(w),
            static_cast<unsigned int>(h));
  image->data = nullptr;  // owned by the vector
  XDestroyImage(image);
}

// Shows the window's picture: only the band of rows and columns that differ from what is on
// the screen, or all of it after an exposure.
void X11Ui::State::Present(Window& window, Shown& s) {
  const WinRect rect = window.GetWindowRect();
  const int width = rect.Width();
  const int height = rect.Height();
  if (width <= 0 || height <= 0) return;
  Bitmap composed;
  PaintFrame(window, width, height, composed);
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * height * 3);
  for (int row = 0; row < height; ++row) {
    std::memcpy(bgr.data() + static_cast<std::size_t>(row) * width * 3, composed.View().Row(row),
                static_cast<std::size_t>(width) * 3);
  }
  int top = 0;
  int bottom = height;
  int left = 0;
  int right = width;
  // The whole window is put after an exposure or a size change, since then the stored copy does
  // not match the screen or the size. Otherwise the code finds the band: the first and last
  // changed rows, then the narrowest column span over those rows. E.g. in a 100x50 window where
  // only pixel (5,7) changed, top is 7, bottom 8, left 5 and right 6, and one pixel is sent.
  const bool whole = s.exposed || s.width != width || s.height != height;
  if (!whole) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    auto rowSame = [&](int row) {
      return std::memcmp(bgr.data() + row * rowBytes, s.shownBgr.data() + row * rowBytes,
                         rowBytes) == 0;
    };
    while (top < height && rowSame(top)) ++top;
    while (bottom > top && rowSame(bottom - 1)) --bottom;
    // No changed row leaves a zero-width band, and PutPicture returns without drawing; the stored
    // state below is still updated.
    if (top == bottom) {
      right = left;
    } else {
      left = width;
      right = 0;
      for (int row = top; row < bottom; ++row) {
        const std::uint8_t* a = bgr.data() + row * rowBytes;
        const std::uint8_t* b = s.shownBgr.data() + row * rowBytes;
        // Each row's scan stops at the band found so far, since columns already inside it need no
        // test.
        int l = 0;
        while (l < left && std::memcmp(a + 3 * l, b + 3 * l, 3) == 0) ++l;
        int r = width;
        while (r > std::max(l, right) && std::memcmp(a + 3 * (r - 1), b + 3 * (r - 1), 3) == 0) --r;
        left = std::min(left, l);
        right = std::max(right, r);
      }
    }
  }
  PutPicture(window.Handle(), s.gc, bgr.data(), width, left, top, right - left, bottom - top);
  s.shownBgr = std::move(bgr);
  s.width = width;
  s.height = height;
  s.exposed = false;
  s.frameDirty = false;
  // With the paint count recorded and both flags cleared, Pump presents again only after a new
  // paint, exposure or frame change.
  s.shownPaints = window.PaintCount();
}

// A primary press on a top-level window outside its client rectangle belongs to the frame. The
// close and minimise boxes post system commands through the queue, and the caption starts a move
// by the window manager. A menu-bar title runs its popup right here and posts the chosen id as
// kWmCommand. Any other frame press is still reported as handled, so it never reaches the client
// as a click.
bool X11Ui::State::PressOnFrame(Window& window, WinPoint point, const XButtonEvent& event) {
  const Insets& insets = window.FrameInsets();
  const WinRect rect = window.GetWindowRect();
  const WinRect client{insets.left, insets.top, rect.Width() - insets.right,
                       rect.Height() - insets.bottom};
  if (window.Parent() != nullptr || client.Contains(point.x, point.y)) return false;
  const CreateParams& params = window.Params();
  Platform& platform = CurrentPlatform();
  if (params.caption) {
    if (CaptionBox(rect.Width(), 0).Contains(point.x, point.y)) {
      platform.PostWindowMessage(window.Handle(), kWmSysCommand, kScClose, 0);
      return true;
    }
    if (params.minimizeBox && CaptionBox(rect.Width(), 1).Contains(point.x, point.y)) {
      platform.PostWindowMessage(window.Handle(), kWmSysCommand, kScMinimize, 0);
      return true;
    }
    // Below the boxes, a press in the caption band releases its own implicit pointer grab, so the
    // window manager can take the pointer for the move.
    if (point.y >= kFrame && point.y < kFrame + kCaptionHeight) {
      // Dragging the caption moves the window: the manager carries the move out.
      XUngrabPointer(display, CurrentTime);
      XEvent move{};
      move.xclient.type = ClientMessage;
      move.xclient.window = window.Handle();
      move.xclient.message_type = A(kNetWmMoveResize);
      move.xclient.format = 32;
      move.xclient.data.l[0] = event.x_root;
      move.xclient.data.l[1] = event.y_root;
      move.xclient.data.l[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
      move.xclient.data.l[3] = 1;  // the primary button
      move.xclient.data.l[4] = 1;  // from an ordinary program
      XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &move);
      return true;
    }
  }
  const std::vector<WinRect> titles = MenuBarTitles(params, rect.Width());
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (!titles[i].Contains(point.x, point.y)) continue;
    const int command = PopupLoop(params.menu.popups[i], kTpmLeftAlign,
                                  rect.left + titles[i].left, rect.top + titles[i].bottom);
    if (command != 0) {
      platform.PostWindowMessage(window.Handle(), kWmCommand, static_cast<std::uintptr_t>(command), 0);
    }
  }
  return true;
}

// Tray icon windows are served first. Other events count only for framework windows that have a
// Shown record. Expose, ConfigureNotify and focus changes only set flags, and Pump presents once
// after the queue is drained, so a burst of exposures costs one present. Input becomes framework
// messages posted through the platform queue, with coordinates made client-relative by subtracting
// the insets, which are zero for children.
void X11Ui::State::HandleEvent(XEvent& event) {
  for (TrayIcon& icon : trayIcons) {
    if (event.xany.window == icon.window) {
      HandleTrayEvent(icon, event);
      return;
    }
  }
  Window* window = Window::FromHandle(event.xany.window);
  if (window == nullptr) return;
  const auto found = shown.find(window->Handle());
  if (found == shown.end()) return;
  Shown& s = found->second;
  Platform& platform = CurrentPlatform();
  const WindowId handle = window->Handle();
  switch (event.type) {
    case Expose:
      s.exposed = true;
      return;
    case ConfigureNotify:
      s.frameDirty = true;
      return;
    case FocusIn:
    case FocusOut:
      s.active = event.type == FocusIn;
      s.frameDirty = true;
      return;
    case ClientMessage:
      if (event.xclient.message_type == A(kWmProtocols) &&
          static_cast<Atom>(event.xclient.data.l[0]) == A(kWmDeleteWindow)) {
        // The window manager's close request is honoured only when the window takes input, so
        // closing an owner that sits under a modal dialog does nothing.
        if (TakesInput(*window)) platform.PostWindowMessage(handle, kWmSysCommand, kScClose, 0);
      }
      return;
    case MotionNotify: {
      // Motion is not checked against TakesInput here; Window::HandleMessage drops it for disabled
      // windows.
      pointerWindow = event.xmotion.window;
      const Insets& insets = window->FrameInsets();
      platform.PostWindowMessage(
          handle, kWmMouseMove, KeyFlags(event.xmotion.state),
          PackPoint(event.xmotion.x - insets.left, event.xmotion.y - insets.top));
      return;
    }
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& button = event.xbutton;
      if (button.button != Button1 && button.button != Button3) return;
      // A press that a modal dialog blocks brings the newest framed window forward instead.
      if (!TakesInput(*window)) {
        if (event.type == ButtonPress && !modalStack.empty()) {
          platform.SetForegroundWindow(modalStack.back());
        }
        return;
      }
      const bool primary = button.button == Button1;
      const WinPoint point{button.x, button.y};
      // With no capture held, a primary press is first offered to the frame; only presses that
      // PressOnFrame declines reach the client.
      if (event.type == ButtonPress && primary && Window::GetCapture() == nullptr &&
          PressOnFrame(*window, point, button)) {
        return;
      }
      const Insets& insets = window->FrameInsets();
      const std::intptr_t packed = PackPoint(point.x - insets.left, point.y - insets.top);
      std::uint32_t flags = KeyFlags(button.state);
      const std::uint32_t bit = primary ? kMkLButton : kMkRButton;
      // The X state describes the buttons before this event, so the button's own bit is added on a
      // press and removed on a release. A primary press with nothing else held gives kMkLButton.
      flags = event.type == ButtonPress ? flags | bit : flags & ~bit;
      std::uint32_t message = 0;
      if (event.type == ButtonPress) {
        message = primary ? kWmLButtonDown : kWmRButtonDown;
      } else {
        message = primary ? kWmLButtonUp : kWmRButtonUp;
      }
      platform.PostWindowMessage(handle, message, flags, packed);
      return;
    }
    case KeyPress:
    case KeyRelease: {
      // Key messages go to the top-level window, the only kind that selects key events, and they
      // are dropped while a modal dialog blocks it.
      Window* top = TopLevelOf(*window);
      if (!TakesInput(*top)) return;
      char characters[8] = {};
      KeySym keysym = NoSymbol;
      const int count = XLookupString(&event.xkey, characters, sizeof(characters), &keysym, nullptr);
      const auto vk = keysymToVk.find(keysym);
      // A keysym with no virtual key, even after the upper-case retry, drops the whole event,
      // character included.
      if (vk == keysymToVk.end()) {
        // Letters arrive as their lower-case keysyms; the key is the upper-case letter.
        const KeySym upper = (keysym >= XK_a && keysym <= XK_z) ? keysym - XK_a + XK_A : keysym;
        const auto again = keysymToVk.find(upper);
        if (again == keysymToVk.end()) return;
        platform.PostWindowMessage(top->Handle(), event.type == KeyPress ? kWmKeyDown : kWmKeyUp,
                                   static_cast<std::uintptr_t>(again->second), 0);
      } else {
        platform.PostWindowMessage(top->Handle(), event.type == KeyPress ? kWmKeyDown : kWmKeyUp,
                                   static_cast<std::uintptr_t>(vk->second), 0);
      }
      // A character follows only a press that produced exactly one byte. Return becomes '\0' and
      // is dropped, so Enter arrives only as a key. Backspace and bytes from 0x20 up pass, while
      // other control characters such as Tab do not.
      if (event.type == KeyPress && count == 1) {
        const char c = characters[0] == '\r' ? '\0' : characters[0];
        if (c != '\0' && (c == '\b' || static_cast<unsigned char>(c) >= 0x20)) {
          platform.PostWindowMessage(top->Handle(), kWmChar, static_cast<unsigned char>(c), 0);
        }
      }
      return;
    }
    default:
      return;
  }
}

// The owner's callback message is posted with the icon id as wParam and the mouse message as
// lParam. This happens only when kNifMessage is among the icon's accumulated flags.
void X11Ui::State::HandleTrayEvent(TrayIcon& icon, const XEvent& event) {
  Platform& platform = CurrentPlatform();
  auto notify = [&](std::uint32_t mouseMessage) {
    if ((icon.data.flags & kNifMessage) == 0) return;
    platform.PostWindowMessage(icon.data.owner, icon.data.callbackMessage, icon.data.id,
                               mouseMessage);
  };
  switch (event.type) {
    case Expose:
      // Expose events come in series; painting on the last one (count 0) draws once per series.
      if (event.xexpose.count == 0) PaintTrayIcon(icon);
      return;
    case ButtonPress:
      if (event.xbutton.button == Button1) {
        // Event times are X server milliseconds. E.g. presses at 1000 and 1400 on the same icon
        // make a double click, and the window is then forgotten, so a third press at 1700 is a
        // plain press.
        const bool twice = lastPressWindow == icon.window &&
                           event.xbutton.time - lastPressTime <= kDoubleClickMs;
        lastPressWindow = twice ? None : icon.window;
        lastPressTime = event.xbutton.time;
        notify(twice ? kWmLButtonDblClk : kWmLButtonDown);
      } else if (event.xbutton.button == Button3) {
        notify(kWmRButtonDown);
      }
      return;
    case ButtonRelease:
      if (event.xbutton.button == Button1) notify(kWmLButtonUp);
      if (event.xbutton.button == Button3) notify(kWmRButtonUp);
      return;
    default:
      return;
  }
}

// Clears to the background first, then centres the picture: a 16x16 picture in a 22x22 window
// starts at (3, 3). Pixels are drawn one by one through a GC that is made and freed here.
void X11Ui::State::PaintTrayIcon(const TrayIcon& icon) {
  XClearWindow(display, icon.window);
  if (icon.picture.Empty()) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, icon.window, &attributes)) return;
  const int x0 = (attributes.width - icon.picture.Width()) / 2;
  const int y0 = (attributes.height - icon.picture.Height()) / 2;
  GC gc = XCreateGC(display, icon.window, 0, nullptr);
  // Pure white is transparent: only the other pixels are drawn over the tray's background.
  for (int y = 0; y < icon.picture.Height(); ++y) {
    const std::uint8_t* row = icon.picture.View().Row(y);
    for (int x = 0; x < icon.picture.Width(); ++x) {
      const std::uint8_t* p = row + 3 * x;
      if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) continue;
      XSetForeground(display, gc, (static_cast<unsigned long>(p[2]) << 16) |
                                      (static_cast<unsigned long>(p[1]) << 8) | p[0]);
      XDrawPoint(display, icon.window, gc, x0 + x, y0 + y);
    }
  }
  XFreeGC(display, gc);
}

// waitpid with WNOHANG returns 0 while the child runs. It returns the pid once the child has ended
// and is reaped, or -1 on error, and both of these remove the pid from the list.
void X11Ui::State::ReapChildren() {
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

// The popup's own loop: an override-redirect window with the pointer and keyboard grabbed
// until an item is chosen (press and release on it, or a release after dragging onto it) or
// the popup is dismissed (a press outside, Escape).
int X11Ui::State::PopupLoop(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y) {
  // Rows are laid out from y 4, with 20 pixels per item, 9 per separator and 2 pixels below. The
  // width is at least 60, or the widest text plus 44. E.g. one item 30 pixels wide and one
  // separator give a 74x35 popup. The position is then shifted by the alignment flags and clamped
  // to the screen, so x 1900 on a 1920-wide screen becomes 1846.
  Dc measure;
  measure.SelectFont(FontSpec{});
  int width = 60;
  int height = 4;
  std::vector<WinRect> rows;
  for (const MenuItemTemplate& item : popup.items) {
    const int h = item.separator ? kPopupSeparatorHeight : kPopupItemHeight;
    rows.push_back({2, height, 0, height + h});
    height += h;
    if (!item.separator) width = std::max(width, measure.TextExtent(item.text).width + 44);
  }
  height += 2;
  for (WinRect& row : rows) row.right = width - 2;
  if ((flags & kTpmRightAlign) != 0) x -= width;
  if ((flags & kTpmBottomAlign) != 0) y -= height;
  const int screenWidth = DisplayWidth(display, screen);
  const int screenHeight = DisplayHeight(display, screen);
  x = std::clamp(x, 0, std::max(0, screenWidth - width));
  y = std::clamp(y, 0, std::max(0, screenHeight - height));

  XSetWindowAttributes attributes{};
  // Override-redirect keeps the window manager from placing or decorating the popup.
  attributes.override_redirect = True;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          KeyPressMask;
  const XWindow menu = XCreateWindow(display, root, x, y, static_cast<unsigned int>(width),
                                     static_cast<unsigned int>(height), 0, CopyFromParent,
                                     InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWEventMask, &attributes);
  XStoreName(display, menu, "Quillmere menu");
  XMapRaised(display, menu);
  GC gc = XCreateGC(display, menu, 0, nullptr);

  int highlighted = -1;
  auto draw = [&]() {
    GdiBitmap picture = GdiBitmap::Colour(width, height);
    Dc dc(&picture);
    dc.FillSolidRect({0, 0, width, height}, kFaceColour);
    dc.FrameRect({0, 0, width, height}, kFrameEdge);
    dc.SelectFont(FontSpec{});
    dc.SetBkMode(BkMode::kTransparent);
    for (std::size_t i = 0; i < popup.items.size(); ++i) {
      const MenuItemTemplate& item = popup.items[i];
      const WinRect& row = rows[i];
      if (item.separator) {
        const int middle = (row.top + row.bottom) / 2;
        dc.FillSolidRect({row.left + 2, middle, row.right - 2, middle + 1}, kGrayText);
        continue;
      }
      // A grayed item is never lit, even when the keys highlight it, and its text is drawn gray.
      const bool lit = static_cast<int>(i) == highlighted && !item.grayed;
      if (lit) dc.FillSolidRect(row, kMenuHighlight);
      dc.SetTextColor(item.grayed ? kGrayText : (lit ? kWhite : kBlack));
      dc.DrawText(item.text, {row.left + 20, row.top, row.right, row.bottom},
                  kDtLeft | kDtVCenter | kDtSingleLine);
    }
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * height * 3);
    for (int r = 0; r < height; ++r) {
      std::memcpy(bgr.data() + static_cast<std::size_t>(r) * width * 3,
                  picture.Pixels().View().Row(r), static_cast<std::size_t>(width) * 3);
    }
    PutPicture(menu, gc, bgr.data(), width, 0, 0, width, height);
  };
  auto itemAt = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= width || py >= height) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].Contains(px, py) && !popup.items[i].separator) return static_cast<int>(i);
    }
    return -1;
  };
  auto choosable = [&](int index) {
    return index >= 0 && !popup.items[static_cast<std::size_t>(index)].grayed;
  };

  // The grab may fail while the button that opened the popup still belongs to another
  // client's grab: try for a moment.
  bool grabbed = false;
  // 50 tries 10 milliseconds apart wait up to half a second. Without the grab the loop never
  // starts and 0 is returned.
  for (int attempt = 0; attempt < 50 && !grabbed; ++attempt) {
    grabbed = XGrabPointer(display, menu, False,
                           ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                           GrabModeAsync, GrabModeAsync, None, arrowCursor, CurrentTime) ==
              GrabSuccess;
    if (!grabbed) usleep(10000);
  }
  XGrabKeyboard(display, menu, False, GrabModeAsync, GrabModeAsync, CurrentTime);

  int chosen = 0;
  // pressedOn stays -2 until a press lands on an item. A press outside ends the loop, so -1 is
  // never stored.
  int pressedOn = -2;  // -2: no press inside the popup yet
  bool done = !grabbed;
  while (!done) {
    if (XPending(display) == 0) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    // While the popup runs, events of other windows are taken off the queue here. Only their
    // exposures are kept, as flags, so Pump repaints those windows afterwards.
    if (event.xany.window != menu) {
      if (event.type == Expose) {
        if (Window* w = Window::FromHandle(event.xany.window)) {
          const auto found = shown.find(w->Handle());
          if (found != shown.end()) found->second.exposed = true;
        }
      }
      continue;
    }
    switch (event.type) {
      case Expose:
        if (event.xexpose.count == 0) draw();
        break;
      case MotionNotify: {
        const int index = itemAt(event.xmotion.x, event.xmotion.y);
        if (index != highlighted) {
          highlighted = index;
          draw();
        }
        break;
      }
      case ButtonPress: {
        const int index = itemAt(event.xbutton.x, event.xbutton.y);
        if (index < 0) {
          done = true;  // a press outside dismisses the popup
        } else {
          pressedOn = index;
        }
        break;
      }
      case ButtonRelease: {
        const int index = itemAt(event.xbutton.x, event.xbutton.y);
        // The release of the press that opened the popup chooses only after a drag onto an
        // item.
        if (choosable(index) && (pressedOn == index || (pressedOn == -2 && highlighted == index))) {
          chosen = popup.items[static_cast<std::size_t>(index)].id;
          done = true;
        }
        break;
      }
      case KeyPress: {
        const KeySym keysym = XLookupKeysym(&event.xkey, 0);
        if (keysym == XK_Escape) done = true;
        if ((keysym == XK_Return || keysym == XK_KP_Enter) && choosable(highlighted)) {
          chosen = popup.items[static_cast<std::size_t>(highlighted)].id;
          done = true;
        }
        if (keysym == XK_Down || keysym == XK_Up) {
          const int step = keysym == XK_Down ? 1 : -1;
          const int count = static_cast<int>(popup.items.size());
          int next = highlighted;
          for (int tries = 0; tries < count; ++tries) {
            // Moves cyclically and skips separators. With no highlight, Down starts at the first
            // item and Up at the last: with 3 items, -1 goes to (-1+1+3)%3 = 0 for Down and to
            // (3-1+3)%3 = 2 for Up. Grayed items can be highlighted, but Enter does not choose
            // them.
            next = ((next < 0 ? (step > 0 ? -1 : count) : next) + step + count) % count;
            if (!popup.items[static_cast<std::size_t>(next)].separator) break;
          }
          highlighted = next;
          draw();
        }
        break;
      }
      default:
        break;
    }
  }
  XUngrabKeyboard(display, CurrentTime);
  XUngrabPointer(display, CurrentTime);
  XFreeGC(display, gc);
  XDestroyWindow(display, menu);
  XFlush(display);
  // The chosen item's id, or 0 when the popup was dismissed or never grabbed.
  return chosen;
}

X11Ui::X11Ui(Platform& platform) : platform_(platform), state_(std::make_unique<State>()) {}

X11Ui::~X11Ui() { Stop(); }

// Repeated calls return true at once. Fails without a display or fonts, before any field is set.
// The order at the end matters: started is set before the event pump is installed, since Pump does
// nothing until it is set, and the backend and the renderer are registered last.
bool X11Ui::Start(const std::string& fontDirectory) {
  State& s = *state_;
  if (s.started) return true;
  Display* display = X11DisplayOf(platform_);
  if (display == nullptr) return false;
  if (!s.text.Open(fontDirectory)) return false;
  s.display = display;
  s.screen = DefaultScreen(display);
  s.root = RootWindow(display, s.screen);
  s.visual = DefaultVisual(display, s.screen);
  s.depth = DefaultDepth(display, s.screen);
  static const char* const kAtomNames[kAtomCount] = {
      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "_MOTIF_WM_HINTS",
      "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_WINDOW_TYPE",
      "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_MOVERESIZE",
      "_NET_WM_PID", "_NET_SYSTEM_TRAY_OPCODE", "_XEMBED_INFO", "_NET_SYSTEM_TRAY_S0"};
  std::array<char*, kAtomCount> names{};
  for (int i = 0; i < kAtomCount; ++i) names[i] = const_cast<char*>(kAtomNames[i]);
  // The tray selection is per screen, so its name gets the screen number. The string lives to the
  // end of Start, past the XInternAtoms call that reads it.
  const std::string traySelection = "_NET_SYSTEM_TRAY_S" + std::to_string(s.screen);
  names[kTraySelection] = const_cast<char*>(traySelection.c_str());
  XInternAtoms(display, names.data(), kAtomCount, False, s.atoms.data());

  // The screen's density from the Xft.dpi resource, as desktop programs read it.
  XrmInitialize();
  if (const char* resources = XResourceManagerString(display)) {
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    if (database != nullptr && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) &&
        value.addr != nullptr) {
      const double dpi = std::atof(value.addr);
      // Values outside 24 to 960 are ignored and the default 96 stays; e.g. 96.4 rounds to 96.
      if (dpi >= 24 && dpi <= 960) s.dpi = static_cast<int>(std::lround(dpi));
    }
    if (database != nullptr) XrmDestroyDatabase(database);
  }

  s.arrowCursor = XCreateFontCursor(display, XC_left_ptr);
  s.handCursor = XCreateFontCursor(display, XC_hand2);
  {
    // A one-pixel bitmap of zero bits, used as both source and mask, gives a cursor with nothing
    // visible; it serves kCursorNone.
    const char none[1] = {0};
    Pixmap empty = XCreateBitmapFromData(display, s.root, none, 1, 1);
    XColor black{};
    s.blankCursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
  }
  for (int vk = 1; vk < kVkKeyCount; ++vk) {
    const X11KeySyms keysyms = X11KeySymsOf(vk);
    for (int i = 0; i < keysyms.count; ++i) s.keysymToVk.emplace(keysyms.keysyms[i], vk);
  }
  s.started = true;
  SetX11EventPump(platform_, [this] { Pump(); });
  SetUiBackend(this);
  SetTextRenderer(&s.text);
  return true;
}

// Frees the tray icon windows, the GCs and the cursors, and unhooks the pump. The framework
// windows' X windows are left for their own DestroyWindow. The backend and the text renderer are
// cleared only if they still belong to this object.
void X11Ui::Stop() {
  State& s = *state_;
  if (!s.started) return;
  for (State::TrayIcon& icon : s.trayIcons) XDestroyWindow(s.display, icon.window);
  s.trayIcons.clear();
  for (auto& [handle, shown] : s.shown) {
    if (shown.gc != nullptr) XFreeGC(s.display, shown.gc);
    shown.gc = nullptr;
  }
  XFreeCursor(s.display, s.arrowCursor);
  XFreeCursor(s.display, s.handCursor);
  XFreeCursor(s.display, s.blankCursor);
  XFlush(s.display);
  SetX11EventPump(platform_, {});
  if (HasUiBackend() && &CurrentUiBackend() == this) SetUiBackend(nullptr);
  if (CurrentTextRenderer() == &s.text) SetTextRenderer(nullptr);
  s.started = false;
}

// Children have no frame. A framed top-level gets kFrame on each side, a caption adds
// kCaptionHeight to the top, and a menu bar adds kMenuHeight. A drop-down without a menu gets
// none.
Insets X11Ui::FrameInsets(const CreateParams& params) {
  if (params.parent != nullptr) return {};
  Insets insets;
  if (params.modalFrame || params.caption) insets = {kFrame, kFrame, kFrame, kFrame};
  if (params.caption) insets.top += kCaptionHeight;
  if (!params.menu.Empty()) insets.top += kMenuHeight;
  return insets;
}

// Every framework window becomes an X window at rect, which Window::Create has already offset for
// children. It gets a Shown record, a GC, and a platform message handler that finds the framework
// window again by handle, so messages posted after it is gone are dropped. Framed top-levels also
// get titles, a class, the close protocol, a fixed size, the process id and a window type, and
// they go onto modalStack.
WindowId X11Ui::CreateNativeWindow(Window& window, const CreateParams& params,
                                   const WinRect& rect) {
  State& s = *state_;
  Display* display = s.display;
  const bool topLevel = params.parent == nullptr;
  const bool dropDown = IsDropDown(params);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0xF0F0F0;
  // North-west bit gravity keeps the existing contents in place when the window changes size.
  attributes.bit_gravity = NorthWestGravity;
  attributes.override_redirect = dropDown ? True : False;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          StructureNotifyMask;
  if (topLevel) attributes.event_mask |= KeyPressMask | KeyReleaseMask | FocusChangeMask;
  const XWindow parent = topLevel ? s.root : static_cast<XWindow>(params.parent->Handle());
  const XWindow xw = XCreateWindow(
      display, parent, rect.left, rect.top, static_cast<unsigned int>(std::max(1, rect.Width())),
      static_cast<unsigned int>(std::max(1, rect.Height())), 0, CopyFromParent, InputOutput,
      CopyFromParent, CWBackPixel | CWBitGravity | CWOverrideRedirect | CWEventMask, &attributes);
  if (xw == None) return kNoWindow;

  if (topLevel && !dropDown) {
    const std::string title = params.text;
    XStoreName(display, xw, title.c_str());
    XChangeProperty(display, xw, s.A(kNetWmName), s.A(kUtf8String), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    // The class is what window discovery matches, as the window class is on Windows.
    const bool dialog = dynamic_cast<const Dialog*>(&window) != nullptr;
    std::string className = params.className;
    if (className.empty()) className = dialog ? "#32770" : "QuillmereWindow";
    XClassHint classHint{};
    classHint.res_name = const_cast<char*>("quillmere");
    classHint.res_class = className.data();
    XSetClassHint(display, xw, &classHint);
    Atom protocols[] = {s.A(kWmDeleteWindow)};
    // With WM_DELETE_WINDOW set, the window manager's close arrives as a ClientMessage, which
    // HandleEvent handles.
    XSetWMProtocols(display, xw, protocols, 1);
    // The framework draws the frame: no decorations from the manager.
    const long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(display, xw, s.A(kMotifWmHints), s.A(kMotifWmHints), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    XSizeHints* size = XAllocSizeHints();
    // Equal minimum and maximum sizes keep the window manager from resizing the window.
    size->flags = USPosition | USSize | PMinSize | PMaxSize;
    size->x = rect.left;
    size->y = rect.top;
    size->width = size->min_width = size->max_width = std::max(1, rect.Width());
    size->height = size->min_height = size->max_height = std::max(1, rect.Height());
    XSetWMNormalHints(display, xw, size);
    XFree(size);
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(display, xw, hints);
    XFree(hints);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, xw, s.A(kNetWmPid), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    if (!s.modalStack.empty()) {
      // A dialog over the window it was opened from: the manager keeps it above its owner.
      XSetTransientForHint(display, xw, s.modalStack.back());
      const Atom type = s.A(kNetWmWindowTypeDialog);
      XChangeProperty(display, xw, s.A(kNetWmWindowType), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&type), 1);
    } else {
      const Atom type = s.A(kNetWmWindowTypeNormal);
      XChangeProperty(display, xw, s.A(kNetWmWindowType), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&type), 1);
    }
    if (params.topmost) {
      const Atom above = s.A(kNetWmStateAbove);
      XChangeProperty(display, xw, s.A(kNetWmState), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&above), 1);
    }
    // Every framed top-level is pushed, the main window too, so TakesInput lets only the newest
    // one take input until it is destroyed.
    s.modalStack.push_back(xw);
  }

  State::Shown shown;
  shown.gc = XCreateGC(display, xw, 0, nullptr);
  s.shown[xw] = std::move(shown);
  platform_.SetMessageHandler(xw, [](const Message& message) {
    if (Window* w = Window::FromHandle(message.window)) w->HandleMessage(message);
  });

  if (!topLevel) {
    // A group box frames its sibling controls: group boxes stay behind every other control.
    if (IsGroupBox(params)) XLowerWindow(display, xw);
    for (Window* sibling : params.parent->Children()) {
      if (IsGroupBox(sibling->Params())) XLowerWindow(display, sibling->Handle());
    }
  }
  if (params.visible) {
    if (topLevel && !dropDown) {
      XMapRaised(display, xw);
      // The manager maps the window when it gets to it; until then the window and the
      // controls made in it would count as hidden, and a control made again from a hidden one
      // stays hidden. Wait (a moment at most) until it is shown.
      XFlush(display);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      XEvent mapped;
      // The wait polls the connection in 10 millisecond slices for at most 3 seconds, and the
      // MapNotify it finds is taken off the queue.
      while (!XCheckTypedWindowEvent(display, xw, MapNotify, &mapped) &&
             std::chrono::steady_clock::now() < end) {
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 10);
      }
    } else {
      XMapWindow(display, xw);
    }
  }
  XFlush(display);
  return xw;
}

// The Shown record and the GC go first. The window then leaves modalStack and the pointer record
// before its X window is destroyed.
void X11Ui::DestroyNativeWindow(WindowId handle) {
  State& s = *state_;
  const auto found = s.shown.find(handle);
  if (found != s.shown.end()) {
    if (found->second.gc != nullptr) XFreeGC(s.display, found->second.gc);
    s.shown.erase(found);
  }
  std::erase(s.modalStack, handle);
  if (s.pointerWindow == handle) s.pointerWindow = None;
  XDestroyWindow(s.display, handle);
  XFlush(s.display);
  // The window below takes the activation back, as the owner of a closed dialog does.
  if (!s.modalStack.empty()) platform_.SetForegroundWindow(s.modalStack.back());
}

// A top-level's frame is marked dirty so Pump redraws the caption, and the window manager's title
// is rewritten only when it differs from the text. The queued kWmPaint makes Window::HandleMessage
// paint if anything is invalid, and the new paint count then makes Pump present.
void X11Ui::RequestPaint(Window& window) {
  State& s = *state_;
  if (window.Parent() == nullptr) {
    const auto found = s.shown.find(window.Handle());
    if (found != s.shown.end()) found->second.frameDirty = true;
    // The title the manager shows follows the caption.
    char* name = nullptr;
    if (XFetchName(s.display, window.Handle(), &name) != 0 && name != nullptr) {
      if (window.GetWindowText() != name) {
        const std::string& title = window.GetWindowText();
        XStoreName(s.display, window.Handle(), title.c_str());
        XChangeProperty(s.display, window.Handle(), s.A(kNetWmName), s.A(kUtf8String), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
      }
      XFree(name);
    }
  }
  platform_.PostWindowMessage(window.Handle(), kWmPaint, 0, 0);
}

// The capture becomes an active X pointer grab on the holder, so presses and motion outside the
// window still reach it. The cursor argument None leaves the window's own cursor.
void X11Ui::CaptureChanged(WindowId capture) {
  State& s = *state_;
  if (capture != kNoWindow) {
    XGrabPointer(s.display, capture, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  } else {
    XUngrabPointer(s.display, CurrentTime);
  }
  XFlush(s.display);
}

// The id is cached, so a repeat does nothing, and ids other than hand and none show the arrow. The
// cursor is defined on the capture holder, or else on the window last under the pointer, and only
// if that is a framework window.
void X11Ui::SetCursor(int cursor) {
  State& s = *state_;
  if (s.cursor == cursor) return;
  s.cursor = cursor;
  Cursor shape = s.arrowCursor;
  if (cursor == kCursorHand) shape = s.handCursor;
  if (cursor == kCursorNone) shape = s.blankCursor;
  Window* capture = Window::GetCapture();
  const XWindow target = capture != nullptr ? capture->Handle() : s.pointerWindow;
  if (target != None && s.shown.count(target) != 0) {
    XDefineCursor(s.display, target, shape);
    XFlush(s.display);
  }
}

int X11Ui::CurrentCursor() { return state_->cursor; }

// The platform's foreground window, or kNoWindow when that is not a framework window.
WindowId X11Ui::ActiveWindow() {
  const WindowId foreground = platform_.GetForegroundWindow();
  return Window::FromHandle(foreground) != nullptr ? foreground : kNoWindow;
}

int X11Ui::LogicalDpiX() { return state_->dpi; }
int X11Ui::LogicalDpiY() { return state_->dpi; }

// Returns false only before Start. Otherwise it waits at most 10 milliseconds for X input, so the
// caller's loop also wakes for the platform's timers.
bool X11Ui::WaitForMessages() {
  State& s = *state_;
  if (!s.started) return false;
  XFlush(s.display);
  if (XPending(s.display) > 0) return true;
  // Timers are the platform's: look again soon enough for the shortest of them.
  pollfd fd{ConnectionNumber(s.display), POLLIN, 0};
  poll(&fd, 1, 10);
  return true;
}

std::string X11Ui::WindowsDirectory() { return "/usr/share/icons"; }

bool X11Ui::LoadCursorFromFile(const std::string& path, int id, int& cursor) {
  // The help viewer's hand is the one cursor read from a program file; the cursor theme has it.
  if (id != kHelpViewerHandCursor || path.find("winhlp32.exe") == std::string::npos) return false;
  cursor = kCursorHand;
  return true;
}

// The file must exist. The first player found on the PATH plays it without being waited for, and
// its pid is kept for ReapChildren.
bool X11Ui::PlayWaveFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::string player = FindOnPath({"paplay", "pw-play", "aplay"});
  if (player.empty()) return false;
  std::vector<std::string> arguments{player};
  if (player.ends_with("aplay")) arguments.push_back("-q");
  arguments.push_back(path);
  const pid_t pid = Spawn(arguments);
  if (pid == 0) return false;
  state_->children.push_back(pid);
  return true;
}

int X11Ui::TrackPopupMenu(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y,
                          WindowId owner) {
  // Blocks in the popup's own loop until an item is chosen or the popup is dismissed. Returns 0
  // when the backend is not started or the popup has no items.
  if (!state_->started || popup.items.empty()) return 0;
  return state_->PopupLoop(popup, flags, x, y);
}

bool X11Ui::TrayAvailable() {
  State& s = *state_;
  // A tray exists when the screen's tray selection has an owner.
  return s.started && XGetSelectionOwner(s.display, s.A(kTraySelection)) != None;
}

// Icons are told apart by owner and id. Adding refuses a duplicate or a missing owner; with no
// tray, the owner is iconified and false is returned. Otherwise a 22x22 icon window is made on the
// root and the tray is asked to dock it. Modify changes only what the flags name and ORs them into
// the stored flags, so a field once given stays in effect. Delete destroys the window.
bool X11Ui::ShellNotifyIcon(std::uint32_t operation, const NotifyIconData& data) {
  State& s = *state_;
  if (!s.started) return false;
  auto found = std::find_if(s.trayIcons.begin(), s.trayIcons.end(), [&](const State::TrayIcon& icon) {
    return icon.data.owner == data.owner && icon.data.id == data.id;
  });
  switch (operation) {
    case kNimAdd: {
      if (found != s.trayIcons.end() || data.owner == kNoWindow) return false;
      const XWindow tray = XGetSelectionOwner(s.display, s.A(kTraySelection));
      if (tray == None) {
        // No tray to go to: the window is minimised instead, so the user can still bring it
        // back from the task bar.
        XWMHints* hints = XAllocWMHints();
        hints->flags = StateHint;
        hints->initial_state = IconicState;
        XSetWMHints(s.display, data.owner, hints);
        XFree(hints);
        XMapWindow(s.display, data.owner);
        XIconifyWindow(s.display, data.owner, s.screen);
        XFlush(s.display);
        return false;
      }
      State::TrayIcon icon;
      icon.data = data;
      icon.data.tip = data.tip.substr(0, kMaxNotifyTip);
      if ((data.flags & kNifIcon) != 0) icon.picture = LoadEmbeddedIcon(data.iconId, 16);
      XSetWindowAttributes attributes{};
      // A parent-relative background lets the tray's own background show where PaintTrayIcon skips
      // white pixels.
      attributes.background_pixmap = ParentRelative;
      attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
      icon.window = XCreateWindow(s.display, s.root, 0, 0, kTrayIconSize, kTrayIconSize, 0,
                                  CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixmap | CWEventMask, &attributes);
      XStoreName(s.display, icon.window, icon.data.tip.c_str());
      XClassHint classHint{};
      classHint.res_name = const_cast<char*>("quillmere");
      classHint.res_class = const_cast<char*>("QuillmereTrayIcon");
      XSetClassHint(s.display, icon.window, &classHint);
      // Trays size their icons from the icon window's size hints.
      XSizeHints* size = XAllocSizeHints();
      size->flags = PSize | PMinSize | PBaseSize;
      size->width = size->min_width = size->base_width = kTrayIconSize;
      size->height = size->min_height = size->base_height = kTrayIconSize;
      XSetWMNormalHints(s.display, icon.window, size);
      XFree(size);
      const long info[2] = {0, 1};  // XEmbed version 0, mapped
      XChangeProperty(s.display, icon.window, s.A(kXembedInfo), s.A(kXembedInfo), 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(info), 2);
      XEvent dock{};
      // The dock request goes to the selection owner as a system-tray opcode message that carries
      // the icon window.
      dock.xclient.type = ClientMessage;
      dock.xclient.window = tray;
      dock.xclient.message_type = s.A(kNetSystemTrayOpcode);
      dock.xclient.format = 32;
      dock.xclient.data.l[0] = CurrentTime;
      dock.xclient.data.l[1] = 0;  // SYSTEM_TRAY_REQUEST_DOCK
      dock.xclient.data.l[2] = static_cast<long>(icon.window);
      XSendEvent(s.display, tray, False, NoEventMask, &dock);
      XFlush(s.display);
      s.trayIcons.push_back(std::move(icon));
      return true;
    }
    case kNimModify: {
      if (found == s.trayIcons.end()) return false;
      if ((data.flags & kNifMessage) != 0) found->data.callbackMessage = data.callbackMessage;
      if ((data.flags & kNifTip) != 0) {
        found->data.tip = data.tip.substr(0, kMaxNotifyTip);
        XStoreName(s.display, found->window, found->data.tip.c_str());
      }
      if ((data.flags & kNifIcon) != 0) {
        found->data.iconId = data.iconId;
        found->picture = LoadEmbeddedIcon(data.iconId, 16);
        s.PaintTrayIcon(*found);
      }
      found->data.flags |= data.flags;
      XFlush(s.display);
      return true;
    }
    case kNimDelete: {
      if (found == s.trayIcons.end()) return false;
      XDestroyWindow(s.display, found->window);
      XFlush(s.display);
      s.trayIcons.erase(found);
      return true;
    }
    default:
      return false;
  }
}

bool X11Ui::ShellExecute(const std::string& verb, const std::string& file, int show) {
  std::error_code error;
  // Web addresses pass as they are, and anything else must exist as a path. The opener is not
  // waited for, and its pid is kept for ReapChildren.
  if (file.empty() || (!IsWebAddress(file) && !std::filesystem::exists(file, error))) return false;
  const std::string opener = FindOnPath({"xdg-open"});
  if (opener.empty()) return false;
  const pid_t pid = Spawn({opener, file});
  if (pid == 0) return false;
  state_->children.push_back(pid);
  return true;
}

bool X11Ui::GetOpenFileName(const OpenFileRequest& request, std::string& path) {
  const std::string chooser = FindOnPath({"zenity"});
  if (chooser.empty()) return false;
  // The chooser is a program of its own; the dialog's answer is its output.
  std::string command = "'" + chooser + "' --file-selection 2>/dev/null";
  // Single quotes around the program's path keep the shell from splitting it at spaces. The first
  // output line is the path, and an empty line or a non-zero exit gives false.
  const std::string chosen = FirstLineOf(command);
  if (chosen.empty()) return false;
  path = chosen;
  return true;
}

std::string X11Ui::DocumentsDirectory() { return XdgDocumentsDirectory(); }

// Shown by the desktop's own message program, waited for as a modal message is. The text also
// goes to the standard error, where a terminal or a log keeps it, and where it is all the user
// gets on a desktop without such a program.
void X11Ui::ShowMessage(WindowId owner, const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "quillmere: %s: %s\n", caption.c_str(), text.c_str());
  const std::string viewer = FindOnPath({"zenity", "xmessage"});
  if (viewer.empty()) return;
  // Arguments go to the program directly, not through a shell, so the text needs no quoting. "--"
  // keeps a text that starts with "-" from being read as an option. The call blocks until the
  // viewer exits.
  std::vector<std::string> arguments{viewer};
  if (viewer.ends_with("zenity")) {
    arguments.insert(arguments.end(),
                     {"--warning", "--no-markup", "--title", caption, "--text", text});
  } else {
    arguments.insert(arguments.end(), {"-center", "-title", caption, "--", text});
  }
  const pid_t pid = Spawn(arguments);
  if (pid != 0) waitpid(pid, nullptr, 0);
}

// Asks xdg-user-dir for the documents folder when it is on the PATH. Trailing slashes are trimmed,
// but a lone "/" is kept. E.g. HOME=/home/u/ and an answer of /home/u compare equal, so
// /home/u/Documents is returned. With no HOME and no answer, the result is empty.
std::string XdgDocumentsDirectory() {
  const char* home = std::getenv("HOME");
  const std::string homeDirectory = home != nullptr ? home : "";
  std::string documents;
  if (!FindOnPath({"xdg-user-dir"}).empty()) documents = FirstLineOf("xdg-user-dir DOCUMENTS 2>/dev/null");
  // xdg-user-dir answers with the home folder itself when no documents folder is set.
  std::string trimmed = documents;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  std::string homeTrimmed = homeDirectory;
  while (homeTrimmed.size() > 1 && homeTrimmed.back() == '/') homeTrimmed.pop_back();
  if (!trimmed.empty() && trimmed != homeTrimmed) return trimmed;
  return homeTrimmed.empty() ? std::string() : homeTrimmed + "/Documents";
}

// Start installs this as the platform's event pump. It drains every queued X event first, then
// presents each window whose exposure, frame or paint count changed, so several changes in one
// turn give one present per window. Last, it reaps finished children and flushes.
void X11Ui::Pump() {
  State& s = *state_;
  if (!s.started) return;
  while (XPending(s.display) > 0) {
    XEvent event;
    XNextEvent(s.display, &event);
    s.HandleEvent(event);
  }
  for (auto& [handle, shown] : s.shown) {
    Window* window = Window::FromHandle(handle);
    if (window == nullptr) continue;
    if (shown.exposed || shown.frameDirty || shown.shownPaints != window->PaintCount()) {
      s.Present(*window, shown);
    }
  }
  s.ReapChildren();
  XFlush(s.display);
}

}  // namespace qm::ui
