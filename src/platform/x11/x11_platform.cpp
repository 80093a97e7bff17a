// The platform interface on Xlib, XTest and XShm.
#include "platform/x11/x11_platform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "platform/x11/x11_keys.h"
#include "platform/x11/x11_pixels.h"

namespace qm {

namespace {

// A capture larger than this is refused rather than allocated.

// ICCCM's WM_STATE values and EWMH's client message details.
constexpr long kWithdrawnState = 0;
constexpr long kNormalState = 1;
constexpr long kIconicState = 3;
constexpr long kSourcePager = 2;  // requests from a pager are carried out without questions
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;

// --- Errors -------------------------------------------------------------------------------

// Xlib reports a failed request (a window that vanished between two calls is the usual one)
// to one process-wide handler whose default ends the process. This one counts the error; the
// operation that made the request turns it into a false result.
unsigned long gXErrorCount = 0;

int CountXError(Display*, XErrorEvent*) {
  ++gXErrorCount;
  return 0;
}

// Watches the requests made while it lives; Failed() waits until the server has answered
// them all and tells whether any of them failed.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display), before_(gXErrorCount) {}
  bool Failed() {
    XSync(display_, False);
    return gXErrorCount != before_;
  }

 private:
  Display* display_;
  unsigned long before_;
};

// --- Resources ----------------------------------------------------------------------------

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// Frees what Xlib returned with XFree.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};
template <typename T>
using XFreed = std::unique_ptr<T, XFreeDeleter>;

// An XImage whose pixels belong to someone else (the shared-memory segment): only the
// image's own record is freed.
struct BorrowedImageDeleter {
  void operator()(XImage* image) const {
    image->data = nullptr;
    XDestroyImage(image);
  }
};
using BorrowedImage = std::unique_ptr<XImage, BorrowedImageDeleter>;

// An XImage with its own pixels (what XGetImage returns).
struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using OwnedImage = std::unique_ptr<XImage, ImageDeleter>;

// A shared-memory segment attached to this process and to the server. The segment is
// marked for removal as soon as both are attached, so it never outlives the process.
class ShmSegment {
 public:
  ShmSegment(const ShmSegment&) = delete;
  ShmSegment& operator=(const ShmSegment&) = delete;
  ~ShmSegment() {
    if (attachedToServer_) {
      ErrorTrap trap(display_);
      XShmDetach(display_, &info_);
      trap.Failed();
    }
    if (info_.shmaddr != nullptr && info_.shmaddr != reinterpret_cast<char*>(-1)) {
      shmdt(info_.shmaddr);
    }
  }

  // nullptr when the segment cannot be made or the server cannot attach it (a server on
  // another machine).
  static std::unique_ptr<ShmSegment> Create(Display* display, std::size_t bytes) {
    std::unique_ptr<ShmSegment> segment(new ShmSegment(display, bytes));
    XShmSegmentInfo& info = segment->info_;
    info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (info.shmid < 0) return nullptr;
    info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    if (info.shmaddr == reinterpret_cast<char*>(-1)) {
      shmctl(info.shmid, IPC_RMID, nullptr);
      return nullptr;
    }
    info.readOnly = False;
    ErrorTrap trap(display);
    const Bool attached = XShmAttach(display, &info);
    const bool failed = trap.Failed() || !attached;
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (failed) return nullptr;
    segment->attachedToServer_ = true;
    return segment;
  }

  XShmSegmentInfo* Info() { return &info_; }
  std::size_t Bytes() const { return bytes_; }

 private:
  ShmSegment(Display* display, std::size_t bytes) : display_(display), bytes_(bytes) {
    info_.shmid = -1;
    info_.shmaddr = nullptr;
  }

  Display* display_;
  std::size_t bytes_;
  XShmSegmentInfo info_{};
  bool attachedToServer_ = false;
};

// --- Atoms --------------------------------------------------------------------------------

enum AtomIndex {
  kNetSupported,
  kNetSupportingWmCheck,
  kNetClientListStacking,
  kNetActiveWindow,
  kNetFrameExtents,
  kNetWmName,
  kUtf8String,
  kWmState,
  kNetWmState,
  kNetWmStateHidden,
  kNetWmStateAbove,
  kNetMoveResizeWindow,
  kNetRestackWindow,
  kAtomCount
};

constexpr std::array<const char*, kAtomCount> kAtomNames = {
    "_NET_SUPPORTED",         "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST_STACKING",
    "_NET_ACTIVE_WINDOW",     "_NET_FRAME_EXTENTS",       "_NET_WM_NAME",
    "UTF8_STRING",            "WM_STATE",                 "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",   "_NET_WM_STATE_ABOVE",      "_NET_MOVERESIZE_WINDOW",
    "_NET_RESTACK_WINDOW",
};

// The frame a window manager draws around a client, in pixels on each side.
struct FrameExtents {
  long left = 0;
  long right = 0;
  long top = 0;
  long bottom = 0;
};

struct X11Timer {
  WindowId window = kNoWindow;
  std::uintptr_t id = 0;
  std::uint32_t elapse = 0;
  std::uint64_t due = 0;      // monotonic milliseconds of the next expiry
  bool pending = false;       // expired, its message not yet retrieved
  std::uint64_t firedAt = 0;  // the expiry the pending message stands for
  std::uint64_t sequence = 0;
};

std::uint64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

std::string Latin1ToUtf8(const unsigned char* text, std::size_t length) {
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool ContainsNoCase(const std::string& text, const char* word) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

// Everything the backend keeps between calls.
struct X11State {
  DisplayHandle display;
  int screen = 0;
  Window root = None;
  std::array<Atom, kAtomCount> atoms{};
  XErrorHandler previousErrorHandler = nullptr;
  bool hasXTest = false;

  // Capture: one shared-memory segment kept across captures and re-made only when a capture
  // needs more; the image record over it is kept while the size stays the same.
  bool shmUsable = false;
  std::unique_ptr<ShmSegment> shm;
  BorrowedImage shmImage;

  // The message queue.
  std::deque<Message> posted;
  std::vector<X11Timer> timers;
  std::uint64_t nextTimerSequence = 0;
  std::map<WindowId, MessageHandler> handlers;
  std::function<void()> eventPump;
};

class X11Platform : public Platform {
 public:
  explicit X11Platform(DisplayHandle display);
  ~X11Platform() override;
  X11Platform(const X11Platform&) = delete;
  X11Platform& operator=(const X11Platform&) = delete;

  WindowId DesktopWindow() override;
  std::vector<WindowId> TopLevelWindows() override;
  std::vector<WindowId> DescendantWindows(WindowId parent) override;
  bool ClassName(WindowId window, std::string& out) override;
  bool WindowTitle(WindowId window, std::string& out) override;
  bool GetWindowRect(WindowId window, WinRect& out) override;
  bool IsWindow(WindowId window) override;
  bool IsWindowVisible(WindowId window) override;
  bool IsIconic(WindowId window) override;
  WindowId GetParent(WindowId window) override;
  WindowId GetForegroundWindow() override;
  bool SetForegroundWindow(WindowId window) override;
  WindowId WindowFromPoint(WinPoint point) override;
  bool MoveWindow(WindowId window, int x, int y, int width, int height, bool repaint) override;
  bool SetWindowPos(WindowId window, WindowId insertAfter, int x, int y, int width, int height,
                    std::uint32_t flags) override;
  bool ShowWindow(WindowId window, int command) override;
  bool CaptureScreenInto(int left, int top, const FrameTarget& target) override;
  std::uint32_t SendInput(const InputRecord* records, std::uint32_t count) override;
  bool GetCursorPos(WinPoint& out) override;
  std::uint16_t GetAsyncKeyState(int vk) override;
  int GetSystemMetrics(int index) override;
  std::uint32_t GetTickCount() override;
  void Sleep(std::uint32_t milliseconds) override;
  bool PostWindowMessage(WindowId window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;
  bool SetTimer(WindowId window, std::uintptr_t id, std::uint32_t elapse) override;
  bool KillTimer(WindowId window, std::uintptr_t id) override;
  bool PeekWindowMessage(Message& out, std::uint32_t flags) override;
  bool DispatchWindowMessage(const Message& message) override;
  bool SetMessageHandler(WindowId window, MessageHandler handler) override;

  Display* display() { return state_.display.get(); }
  void SetEventPump(std::function<void()> pump) { state_.eventPump = std::move(pump); }

 private:
  Atom A(AtomIndex index) const { return state_.atoms[index]; }
  int ScreenWidth() { return DisplayWidth(display(), state_.screen); }
  int ScreenHeight() { return DisplayHeight(display(), state_.screen); }

  // Properties.
  std::optional<std::vector<unsigned long>> CardinalList(Window window, Atom property,
                                                         Atom type);
  std::optional<std::string> TextProperty(Window window, Atom property, Atom type);
  long WmState(Window window);  // -1 without WM_STATE
  bool HasNetWmState(Window window, Atom state);

  // The window manager.
  bool ManagerRunning();
  bool ManagerSupports(Atom feature);
  void SendToManager(Window window, Atom type, long l0, long l1 = 0, long l2 = 0, long l3 = 0,
                     long l4 = 0);
  FrameExtents Extents(Window window);

  // The window tree.
  bool Exists(Window window);
  bool Attributes(Window window, XWindowAttributes& out);
  Window ParentOf(Window window);
  std::vector<Window> ChildrenFrontToBack(Window window);
  bool IsTopLevel(Window window);
  Window TopLevelOf(Window window);
  void CollectDescendants(Window window, std::vector<WindowId>& out);

  // Capture.
  bool CaptureInto(int left, int top, int width, int height, std::uint8_t* dst,
                   std::ptrdiff_t dstStride);
  bool ConvertImage(const XImage& image, int width, int height, std::uint8_t* dst,
                    std::ptrdiff_t dstStride);

  // Input.
  void ApplyMouseRecord(const MouseInput& mouse);
  std::array<unsigned char, 3> PointerMapping();
  bool KeyDown(int vk);

  // Queue.
  void UpdateTimers(std::uint64_t now);

  X11State state_;
};

// --- Start and end ------------------------------------------------------------------------

X11Platform::X11Platform(DisplayHandle display) {
  state_.display = std::move(display);
  state_.previousErrorHandler = XSetErrorHandler(CountXError);
  state_.screen = DefaultScreen(this->display());
  state_.root = RootWindow(this->display(), state_.screen);
  XInternAtoms(this->display(), const_cast<char**>(kAtomNames.data()), kAtomCount, False,
               state_.atoms.data());
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  state_.hasXTest = XTestQueryExtension(this->display(), &event, &error, &major, &minor) != 0;
  state_.shmUsable = XShmQueryExtension(this->display()) != 0;
}

X11Platform::~X11Platform() {
  state_.shmImage.reset();
  state_.shm.reset();
  XSync(display(), False);
  state_.display.reset();
  XSetErrorHandler(state_.previousErrorHandler);
}

// --- Properties ---------------------------------------------------------------------------

// A 32-bit property as a list; Xlib hands 32-bit items out as longs.
std::optional<std::vector<unsigned long>> X11Platform::CardinalList(Window window,
                                                                    Atom property, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* raw = nullptr;
  const int status = XGetWindowProperty(display(), window, property, 0, 1 << 16, False, type,
                                        &actualType, &actualFormat, &count, &after, &raw);
  XFreed<unsigned char> data(raw);
  if (status != Success || actualType != type || actualFormat != 32) return std::nullopt;
  const auto* items = reinterpret_cast<const unsigned long*>(data.get());
  return std::vector<unsigned long>(items, items + count);
}

std::optional<std::string> X11Platform::TextProperty(Window window, Atom property, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* raw = nullptr;
  const int status = XGetWindowProperty(display(), window, property, 0, 1 << 16, False, type,
                                        &actualType, &actualFormat, &count, &after, &raw);
  XFreed<unsigned char> data(raw);
  if (status != Success || actualType != type || actualFormat != 8) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data.get()), count);
}

long X11Platform::WmState(Window window) {
  const auto state = CardinalList(window, A(kWmState), A(kWmState));
  if (!state || state->empty()) return -1;
  return static_cast<long>((*state)[0]);
}

bool X11Platform::HasNetWmState(Window window, Atom wanted) {
  const auto states = CardinalList(window, A(kNetWmState), XA_ATOM);
  return states && std::find(states->begin(), states->end(), wanted) != states->end();
}

// --- The window manager -------------------------------------------------------------------

// An EWMH manager names a window of its own on the root, and that window names itself.
bool X11Platform::ManagerRunning() {
  const auto check = CardinalList(state_.root, A(kNetSupportingWmCheck), XA_WINDOW);
  if (!check || check->empty()) return false;
  const Window own = (*check)[0];
  const auto self = CardinalList(own, A(kNetSupportingWmCheck), XA_WINDOW);
  return self && !self->empty() && (*self)[0] == own;
}

bool X11Platform::ManagerSupports(Atom feature) {
  if (!ManagerRunning()) return false;
  const auto supported = CardinalList(state_.root, A(kNetSupported), XA_ATOM);
  return supported && std::find(supported->begin(), supported->end(), feature) !=
                          supported->end();
}

void X11Platform::SendToManager(Window window, Atom type, long l0, long l1, long l2, long l3,
                                long l4) {
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display(), state_.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

FrameExtents X11Platform::Extents(Window window) {
  FrameExtents extents;
  const auto values = CardinalList(window, A(kNetFrameExtents), XA_CARDINAL);
  if (values && values->size() >= 4) {
    extents.left = static_cast<long>((*values)[0]);
    extents.right = static_cast<long>((*values)[1]);
    extents.top = static_cast<long>((*values)[2]);
    extents.bottom = static_cast<long>((*values)[3]);
  }
  return extents;
}

// --- The window tree ----------------------------------------------------------------------

bool X11Platform::Attributes(Window window, XWindowAttributes& out) {
  if (window == None) return false;
  return XGetWindowAttributes(display(), window, &out) != 0;
}

bool X11Platform::Exists(Window window) {
  XWindowAttributes attributes;
  return Attributes(window, attributes);
}

Window X11Platform::ParentOf(Window window) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display(), window, &root, &parent, &children, &count) == 0) return None;
  XFreed<Window> freed(children);
  return parent;
}

std::vector<Window> X11Platform::ChildrenFrontToBack(Window window) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display(), window, &root, &parent, &children, &count) == 0) return {};
  XFreed<Window> freed(children);
  // XQueryTree lists the children bottom first.
  return std::vector<Window>(std::make_reverse_iterator(children + count),
                             std::make_reverse_iterator(children));
}

// A top-level window is a child of the root or a client that a manager has put in a frame
// (ICCCM: the manager gives every client it manages a WM_STATE).
bool X11Platform::IsTopLevel(Window window) {
  if (window == state_.root) return false;
  return ParentOf(window) == state_.root || WmState(window) >= 0;
}

Window X11Platform::TopLevelOf(Window window) {
  Window current = window;
  while (current != None && current != state_.root && !IsTopLevel(current)) {
    current = ParentOf(current);
  }
  return current == state_.root ? window : current;
}

WindowId X11Platform::DesktopWindow() { return state_.root; }

std::vector<WindowId> X11Platform::TopLevelWindows() {
  std::vector<WindowId> windows;
  if (ManagerRunning()) {
    const auto stacking = CardinalList(state_.root, A(kNetClientListStacking), XA_WINDOW);
    if (stacking) {
      // The manager lists its clients bottom first.
      windows.assign(stacking->rbegin(), stacking->rend());
      return windows;
    }
  }
  for (Window child : ChildrenFrontToBack(state_.root)) {
    XWindowAttributes attributes;
    if (Attributes(child, attributes) && attributes.map_state != IsUnmapped) {
      windows.push_back(child);
    }
  }
  return windows;
}

void X11Platform::CollectDescendants(Window window, std::vector<WindowId>& out) {
  for (Window child : ChildrenFrontToBack(window)) {
    out.push_back(child);
    CollectDescendants(child, out);
  }
}

std::vector<WindowId> X11Platform::DescendantWindows(WindowId parent) {
  std::vector<WindowId> out;
  if (parent == state_.root) {
    for (WindowId top : TopLevelWindows()) {
      out.push_back(top);
      CollectDescendants(top, out);
    }
  } else if (Exists(parent)) {
    CollectDescendants(parent, out);
  }
  return out;
}

bool X11Platform::ClassName(WindowId window, std::string& out) {
  if (!Exists(window)) return false;
  XClassHint hint{nullptr, nullptr};
  if (XGetClassHint(display(), window, &hint) == 0) {
    out.clear();
    return true;
  }
  XFreed<char> name(hint.res_name);
  XFreed<char> cls(hint.res_class);
  const std::string resName = name ? name.get() : "";
  const std::string resClass = cls ? cls.get() : "";
  // The discovery rules and the locator's browser adjustments recognise browsers by their
  // Windows class names; translating here keeps those rules the same on every platform.
  const auto either = [&](const char* word) {
    return ContainsNoCase(resClass, word) || ContainsNoCase(resName, word);
  };
  if (either("chromium") || either("chrome")) {
    out = "Chrome_WidgetWin_1";
  } else if (either("firefox") || resName == "Navigator") {
    out = "MozillaWindowClass";
  } else {
    out = resClass;
  }
  return true;
}

bool X11Platform::WindowTitle(WindowId window, std::string& out) {
  if (!Exists(window)) return false;
  if (auto title = TextProperty(window, A(kNetWmName), A(kUtf8String))) {
    out = std::move(*title);
    return true;
  }
  XTextProperty property{};
  if (XGetWMName(display(), window, &property) == 0 || property.value == nullptr) {
    out.clear();
    return true;
  }
  XFreed<unsigned char> value(property.value);
  if (property.format != 8) {
    out.clear();
    return true;
  }
  if (property.encoding == XA_STRING) {
    out = Latin1ToUtf8(property.value, property.nitems);
    return true;
  }
  if (property.encoding == A(kUtf8String)) {
    out.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    return true;
  }
  // COMPOUND_TEXT and other encodings: Xlib converts them.
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display(), &property, &list, &count) >= Success &&
      list != nullptr) {
    out.clear();
    for (int i = 0; i < count; ++i) out += list[i];
    XFreeStringList(list);
  } else {
    out.assign(reinterpret_cast<const char*>(property.value), property.nitems);
  }
  return true;
}

bool X11Platform::GetWindowRect(WindowId window, WinRect& out) {
  if (window == state_.root) {
    out = WinRect{0, 0, ScreenWidth(), ScreenHeight()};
    return true;
  }
  XWindowAttributes attributes;
  if (!Attributes(window, attributes)) return false;
  int x = 0;
  int y = 0;
  Window child = None;
  if (!XTranslateCoordinates(display(), window, state_.root, 0, 0, &x, &y, &child)) {
    return false;
  }
  const int border = attributes.border_width;
  const FrameExtents frame = Extents(window);
  out = WinRect{static_cast<std::int32_t>(x - border - frame.left),
                static_cast<std::int32_t>(y - border - frame.top),
                static_cast<std::int32_t>(x + attributes.width + border + frame.right),
                static_cast<std::int32_t>(y + attributes.height + border + frame.bottom)};
  return true;
}

bool X11Platform::IsWindow(WindowId window) { return Exists(window); }

// Shown in the interface's sense: a client the manager keeps in the normal or the iconic
// state, or a window mapped with all its ancestors.
bool X11Platform::IsWindowVisible(WindowId window) {
  if (window == state_.root) return true;
  const long wmState = WmState(window);
  if (wmState == kNormalState || wmState == kIconicState) return true;
  XWindowAttributes attributes;
  if (!Attributes(window, attributes)) return false;
  switch (attributes.map_state) {
    case IsViewable:
      return true;
    case IsUnviewable: {
      // Mapped under an unmapped ancestor: shown when that ancestor counts as shown, as the
      // children of a minimised client do.
      const Window parent = ParentOf(window);
      return parent != None && parent != state_.root && IsWindowVisible(parent);
    }
    default:
      return false;
  }
}

bool X11Platform::IsIconic(WindowId window) {
  if (window == state_.root || !Exists(window)) return false;
  return WmState(window) == kIconicState || HasNetWmState(window, A(kNetWmStateHidden));
}

WindowId X11Platform::GetParent(WindowId window) {
  if (window == state_.root || !Exists(window) || IsTopLevel(window)) return kNoWindow;
  return ParentOf(window);
}

WindowId X11Platform::GetForegroundWindow() {
  if (ManagerRunning()) {
    const auto active = CardinalList(state_.root, A(kNetActiveWindow), XA_WINDOW);
    return active && !active->empty() ? (*active)[0] : kNoWindow;
  }
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display(), &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == state_.root) return kNoWindow;
  return TopLevelOf(focus);
}

bool X11Platform::SetForegroundWindow(WindowId window) {
  if (window == state_.root || !Exists(window)) return false;
  const Window top = TopLevelOf(window);
  ErrorTrap trap(display());
  if (ManagerRunning()) {
    SendToManager(top, A(kNetActiveWindow), kSourcePager, CurrentTime, 0);
    XRaiseWindow(display(), top);
  } else {
    XRaiseWindow(display(), top);
    XSetInputFocus(display(), top, RevertToParent, CurrentTime);
  }
  return !trap.Failed();
}

WindowId X11Platform::WindowFromPoint(WinPoint point) {
  for (WindowId top : TopLevelWindows()) {
    XWindowAttributes attributes;
    WinRect rect;
    if (Attributes(top, attributes) && attributes.map_state == IsViewable && !IsIconic(top) &&
        GetWindowRect(top, rect) && rect.Contains(point.x, point.y)) {
      return top;
    }
  }
  return state_.root;
}

bool X11Platform::MoveWindow(WindowId window, int x, int y, int width, int height,
                             bool repaint) {
  return SetWindowPos(window, kHwndTop, x, y, width, height, kSwpNoZOrder | kSwpNoActivate);
}

bool X11Platform::SetWindowPos(WindowId window, WindowId insertAfter, int x, int y, int width,
                               int height, std::uint32_t flags) {
  if (window == state_.root) return false;
  XWindowAttributes attributes;
  if (!Attributes(window, attributes)) return false;
  const bool special = insertAfter == kHwndTop || insertAfter == kHwndBottom ||
                       insertAfter == kHwndTopmost || insertAfter == kHwndNoTopmost;
  if ((flags & kSwpNoZOrder) == 0 && !special &&
      (insertAfter == window || !Exists(insertAfter))) {
    return false;
  }
  const bool topLevel = IsTopLevel(window);
  const bool managed = topLevel && ManagerRunning();
  const bool move = (flags & kSwpNoMove) == 0;
  const bool size = (flags & kSwpNoSize) == 0;
  const int border = attributes.border_width;
  ErrorTrap trap(display());

  if (move || size) {
    // The caller speaks of the outer rectangle, frame included; X places the client.
    const FrameExtents frame = topLevel ? Extents(window) : FrameExtents{};
    const int clientX = static_cast<int>(x + frame.left);
    const int clientY = static_cast<int>(y + frame.top);
    const int clientWidth =
        std::max(1, static_cast<int>(width - frame.left - frame.right - 2 * border));
    const int clientHeight =
        std::max(1, static_cast<int>(height - frame.top - frame.bottom - 2 * border));
    if (managed && ManagerSupports(A(kNetMoveResizeWindow))) {
      // Static gravity: the client's own corner goes where asked, whatever the frame.
      constexpr long kStaticGravity = 10;
      long detail = kStaticGravity | (kSourcePager << 12);
      if (move) detail |= (1L << 8) | (1L << 9);
      if (size) detail |= (1L << 10) | (1L << 11);
      SendToManager(window, A(kNetMoveResizeWindow), detail, clientX, clientY, clientWidth,
                    clientHeight);
    } else {
      XWindowChanges changes{};
      unsigned int mask = 0;
      if (move) {
        changes.x = clientX;
        changes.y = clientY;
        mask |= CWX | CWY;
      }
      if (size) {
        changes.width = clientWidth;
        changes.height = clientHeight;
        mask |= CWWidth | CWHeight;
      }
      XConfigureWindow(display(), window, mask, &changes);
    }
  }

  if ((flags & kSwpNoZOrder) == 0) {
    // A managed client lies inside its frame: the manager restacks the frame for it.
    const bool restack = managed && ManagerSupports(A(kNetRestackWindow));
    if (insertAfter == kHwndTop || insertAfter == kHwndBottom) {
      const int mode = insertAfter == kHwndTop ? Above : Below;
      if (restack) {
        SendToManager(window, A(kNetRestackWindow), kSourcePager, None, mode);
      } else if (mode == Above) {
        XRaiseWindow(display(), window);
      } else {
        XLowerWindow(display(), window);
      }
    } else if (insertAfter == kHwndTopmost || insertAfter == kHwndNoTopmost) {
      const bool above = insertAfter == kHwndTopmost;
      if (managed) {
        SendToManager(window, A(kNetWmState), above ? kNetWmStateAdd : kNetWmStateRemove,
                      static_cast<long>(A(kNetWmStateAbove)), 0, kSourcePager);
      }
      if (above) XRaiseWindow(display(), window);
    } else if (restack) {
      SendToManager(window, A(kNetRestackWindow), kSourcePager,
                    static_cast<long>(insertAfter), Below);
    } else {
      XWindowChanges changes{};
      changes.sibling = insertAfter;
      changes.stack_mode = Below;
      XConfigureWindow(display(), window, CWSibling | CWStackMode, &changes);
    }
  }
  if ((flags & kSwpShowWindow) != 0) XMapWindow(display(), window);
  if ((flags & kSwpHideWindow) != 0) {
    if (topLevel) {
      XWithdrawWindow(display(), window, state_.screen);
    } else {
      XUnmapWindow(display(), window);
    }
  }
  return !trap.Failed();
}

bool X11Platform::ShowWindow(WindowId window, int command) {
  if (window == state_.root || !Exists(window)) return false;
  const bool wasVisible = IsWindowVisible(window);
  const bool topLevel = IsTopLevel(window);
  ErrorTrap trap(display());
  switch (command) {
    case kSwHide:
      if (topLevel) {
        XWithdrawWindow(display(), window, state_.screen);
      } else {
        XUnmapWindow(display(), window);
      }
      break;
    case kSwShowNormal:
    case kSwRestore:
    case kSwShow:
      // Mapping an iconic client gives it back its normal state.
      XMapWindow(display(), window);
      if (topLevel) {
        trap.Failed();
        SetForegroundWindow(window);
      }
      break;
    case kSwShowNoActivate:
      XMapWindow(display(), window);
      break;
    case kSwShowMinimized:
    case kSwMinimize:
      if (topLevel) {
        XIconifyWindow(display(), window, state_.screen);
      } else {
        XMapWindow(display(), window);
      }
      break;
    default:
      break;
  }
  trap.Failed();
  return wasVisible;
}

// --- Pixels -------------------------------------------------------------------------------

bool X11Platform::ConvertImage(const XImage& image, int width, int height, std::uint8_t* dst,
                               std::ptrdiff_t dstStride) {
  X11PixelLayout layout;
  layout.bitsPerPixel = image.bits_per_pixel;
  layout.mostSignificantFirst = image.byte_order == MSBFirst;
  layout.redMask = static_cast<std::uint32_t>(image.red_mask);
  layout.greenMask = static_cast<std::uint32_t>(image.green_mask);
  layout.blueMask = static_cast<std::uint32_t>(image.blue_mask);
  if (image.format != ZPixmap || !X11LayoutSupported(layout)) return false;
  const auto* src = reinterpret_cast<const std::uint8_t*>(image.data);
  for (int y = 0; y < height; ++y) {
    X11ConvertRow(src + static_cast<std::size_t>(y) * image.bytes_per_line, width, layout,
                  dst + dstStride * y);
  }
  return true;
}

// Copies the on-screen rectangle (left, top, width, height) to dst, whose rows lie dstStride
// bytes apart (negative for a picture stored bottom-up).
bool X11Platform::CaptureInto(int left, int top, int width, int height, std::uint8_t* dst,
                              std::ptrdiff_t dstStride) {
  Display* d = display();
  Visual* visual = DefaultVisual(d, state_.screen);
  const int depth = DefaultDepth(d, state_.screen);
  if (visual->c_class != TrueColor) return false;

  if (state_.shmUsable) {
    const bool sameSize = state_.shmImage != nullptr && state_.shmImage->width == width &&
                          state_.shmImage->height == height;
    if (!sameSize) {
      state_.shmImage.reset();
      XImage* image = XShmCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap,
                                      nullptr, nullptr, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height));
      if (image != nullptr) {
        const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * height;
        if (state_.shm == nullptr || state_.shm->Bytes() < bytes) {
          state_.shm.reset();
          state_.shm = ShmSegment::Create(d, bytes);
        }
        if (state_.shm != nullptr) {
          image->data = state_.shm->Info()->shmaddr;
          image->obdata = reinterpret_cast<char*>(state_.shm->Info());
          state_.shmImage.reset(image);
        } else {
          image->data = nullptr;
          XDestroyImage(image);
          // The server cannot reach this process's memory (a display on another machine):
          // plain requests from now on.
          state_.shmUsable = false;
        }
      }
    }
    if (state_.shmImage != nullptr) {
      ErrorTrap trap(d);
      const Bool got = XShmGetImage(d, state_.root, state_.shmImage.get(), left, top, AllPlanes);
      if (!trap.Failed() && got) {
        return ConvertImage(*state_.shmImage, width, height, dst, dstStride);
      }
      return false;
    }
  }
  ErrorTrap trap(d);
  OwnedImage image(XGetImage(d, state_.root, left, top, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap));
  if (trap.Failed() || image == nullptr) return false;
  return ConvertImage(*image, width, height, dst, dstStride);
}

bool X11Platform::CaptureScreenInto(int left, int top, const FrameTarget& target) {
  const int width = target.width;
  const int height = target.height;
  if (target.top == nullptr || !CaptureSizeAllowed(width, height)) return false;
  const long long fromX = std::max<long long>(left, 0);
  const long long fromY = std::max<long long>(top, 0);
  const long long toX = std::min<long long>(static_cast<long long>(left) + width, ScreenWidth());
  const long long toY =
      std::min<long long>(static_cast<long long>(top) + height, ScreenHeight());
  const bool whole = fromX == left && fromY == top && toX == left + static_cast<long long>(width) &&
                     toY == top + static_cast<long long>(height);
  // Only what the screen cannot fill is cleared: it reads as black.
  if (!whole) {
    for (int y = 0; y < height; ++y) {
      std::memset(target.Row(y), 0, 3 * static_cast<std::size_t>(width));
    }
  }
  if (fromX >= toX || fromY >= toY) return true;  // wholly off the screen: black
  std::uint8_t* dst = target.Row(static_cast<int>(fromY - top)) + 3 * (fromX - left);
  return CaptureInto(static_cast<int>(fromX), static_cast<int>(fromY),
                     static_cast<int>(toX - fromX), static_cast<int>(toY - fromY), dst,
                     target.stride);
}

// --- Input --------------------------------------------------------------------------------

// Physical buttons 1 (left), 2 (middle) and 3 (right) and the logical buttons they act as.
std::array<unsigned char, 3> X11Platform::PointerMapping() {
  std::array<unsigned char, 3> logical{1, 2, 3};
  unsigned char map[256] = {};
  const int count = XGetPointerMapping(display(), map, 256);
  for (int i = 0; i < 3 && i < count; ++i) logical[i] = map[i];
  return logical;
}

void X11Platform::ApplyMouseRecord(const MouseInput& mouse) {
  if ((mouse.flags & kMouseEventMove) == 0) return;
  const std::int64_t width = ScreenWidth();
  const std::int64_t height = ScreenHeight();
  std::int64_t x = 0;
  std::int64_t y = 0;
  if ((mouse.flags & kMouseEventAbsolute) != 0) {
    // 0..65535 spans the screen. The sender truncates 65535 / (side - 1) * pixel; rounding
    // up here brings that value back to the pixel it was computed from.
    const std::int64_t nx = std::int64_t{mouse.dx} * (width - 1);
    const std::int64_t ny = std::int64_t{mouse.dy} * (height - 1);
    x = nx > 0 ? (nx + kAbsoluteCoordinateMax - 1) / kAbsoluteCoordinateMax
               : nx / kAbsoluteCoordinateMax;
    y = ny > 0 ? (ny + kAbsoluteCoordinateMax - 1) / kAbsoluteCoordinateMax
               : ny / kAbsoluteCoordinateMax;
  } else {
    WinPoint now;
    if (!GetCursorPos(now)) return;
    x = std::int64_t{now.x} + mouse.dx;
    y = std::int64_t{now.y} + mouse.dy;
  }
  XTestFakeMotionEvent(display(), state_.screen,
                       static_cast<int>(std::clamp<std::int64_t>(x, 0, width - 1)),
                       static_cast<int>(std::clamp<std::int64_t>(y, 0, height - 1)),
                       CurrentTime);
}

std::uint32_t X11Platform::SendInput(const InputRecord* records, std::uint32_t count) {
  if (records == nullptr || !state_.hasXTest) return 0;
  std::uint32_t inserted = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const InputRecord& record = records[i];
    if (record.type == kInputMouse) {
      ApplyMouseRecord(record.mouse);
      // Physical buttons: the server applies the button mapping (the swap) itself.
      struct ButtonFlag {
        std::uint32_t flag;
        unsigned int button;
        bool down;
      };
      static constexpr ButtonFlag kButtonFlags[] = {
          {kMouseEventLeftDown, 1, true},   {kMouseEventLeftUp, 1, false},
          {kMouseEventRightDown, 3, true},  {kMouseEventRightUp, 3, false},
          {kMouseEventMiddleDown, 2, true}, {kMouseEventMiddleUp, 2, false},
      };
      for (const ButtonFlag& b : kButtonFlags) {
        if ((record.mouse.flags & b.flag) != 0) {
          XTestFakeButtonEvent(display(), b.button, b.down ? True : False, CurrentTime);
        }
      }
    } else if (record.type == kInputKeyboard) {
      const X11KeySyms keys = X11KeySymsOf(record.keyboard.vk);
      const KeyCode code = keys.count > 0 ? XKeysymToKeycode(display(), keys.keysyms[0]) : 0;
      if (code == 0) break;  // a key this keyboard cannot type: the rest is refused
      const bool down = (record.keyboard.flags & kKeyEventKeyUp) == 0;
      XTestFakeKeyEvent(display(), code, down ? True : False, CurrentTime);
    } else {
      break;  // not a record this backend knows: the rest is refused
    }
    // Each record reaches the server before the next, so records sent one by one with
    // sleeps between them keep that timing.
    XSync(display(), False);
    ++inserted;
  }
  return inserted;
}

bool X11Platform::GetCursorPos(WinPoint& out) {
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display(), state_.root, &root, &child, &rootX, &rootY, &x, &y, &mask)) {
    return false;  // the pointer is on another screen
  }
  out = WinPoint{rootX, rootY};
  return true;
}

bool X11Platform::KeyDown(int vk) {
  const X11KeySyms keys = X11KeySymsOf(vk);
  if (keys.count == 0) return false;
  char keymap[32] = {};
  XQueryKeymap(display(), keymap);
  for (int i = 0; i < keys.count; ++i) {
    const KeyCode code = XKeysymToKeycode(display(), keys.keysyms[i]);
    if (code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0) return true;
  }
  return false;
}

std::uint16_t X11Platform::GetAsyncKeyState(int vk) {
  if (vk < 0 || vk >= kVkKeyCount) return 0;
  int physical = 0;
  if (vk == kVkLButton) physical = 1;
  if (vk == kVkMButton) physical = 2;
  if (vk == kVkRButton) physical = 3;
  if (physical == 0) return KeyDown(vk) ? 0x8000 : 0;
  // The pointer reports logical buttons; the key names a physical one.
  const unsigned char logical = PointerMapping()[physical - 1];
  static constexpr unsigned int kButtonMasks[] = {0,          Button1Mask, Button2Mask,
                                                  Button3Mask, Button4Mask, Button5Mask};
  if (logical < 1 || logical > 5) return 0;
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  XQueryPointer(display(), state_.root, &root, &child, &rootX, &rootY, &x, &y, &mask);
  return (mask & kButtonMasks[logical]) != 0 ? 0x8000 : 0;
}

int X11Platform::GetSystemMetrics(int index) {
  switch (index) {
    case kSmCxScreen:
      return ScreenWidth();
    case kSmCyScreen:
      return ScreenHeight();
    case kSmSwapButton: {
      const auto logical = PointerMapping();
      return logical[0] == 3 && logical[2] == 1 ? 1 : 0;
    }
    default:
      return 0;
  }
}

// --- Clock --------------------------------------------------------------------------------

std::uint32_t X11Platform::GetTickCount() {
  return static_cast<std::uint32_t>(MonotonicMilliseconds());
}

void X11Platform::Sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// --- Message queue ------------------------------------------------------------------------

bool X11Platform::PostWindowMessage(WindowId window, std::uint32_t message,
                                    std::uintptr_t wParam, std::intptr_t lParam) {
  if (window != kNoWindow && !Exists(window)) return false;
  state_.posted.push_back(Message{window, message, wParam, lParam, GetTickCount()});
  return true;
}

bool X11Platform::SetTimer(WindowId window, std::uintptr_t id, std::uint32_t elapse) {
  if (!Exists(window)) return false;
  elapse = std::clamp(elapse, kUserTimerMinimum, kUserTimerMaximum);
  const std::uint64_t now = MonotonicMilliseconds();
  for (X11Timer& timer : state_.timers) {
    if (timer.window == window && timer.id == id) {
      timer.elapse = elapse;
      timer.due = now + elapse;
      timer.pending = false;
      return true;
    }
  }
  X11Timer timer;
  timer.window = window;
  timer.id = id;
  timer.elapse = elapse;
  timer.due = now + elapse;
  timer.sequence = state_.nextTimerSequence++;
  state_.timers.push_back(timer);
  return true;
}

bool X11Platform::KillTimer(WindowId window, std::uintptr_t id) {
  return std::erase_if(state_.timers, [&](const X11Timer& t) {
           return t.window == window && t.id == id;
         }) > 0;
}

// A timer expires every elapse milliseconds on its own schedule; expiries that pass while
// its message waits fold into that one message.
void X11Platform::UpdateTimers(std::uint64_t now) {
  for (X11Timer& timer : state_.timers) {
    if (now < timer.due) continue;
    if (!timer.pending) {
      timer.pending = true;
      timer.firedAt = timer.due;
    }
    timer.due += ((now - timer.due) / timer.elapse + 1) * timer.elapse;
  }
}

bool X11Platform::PeekWindowMessage(Message& out, std::uint32_t flags) {
  if (state_.eventPump) {
    const std::function<void()> pump = state_.eventPump;  // the pump may replace itself
    pump();
  }
  const bool remove = (flags & kPmRemove) != 0;
  // Messages and timers of windows that have gone meanwhile go with them.
  while (!state_.posted.empty()) {
    const Message& front = state_.posted.front();
    if (front.window == kNoWindow || Exists(front.window)) {
      out = front;
      if (remove) state_.posted.pop_front();
      return true;
    }
    state_.posted.pop_front();
  }
  UpdateTimers(MonotonicMilliseconds());
  for (;;) {
    X11Timer* next = nullptr;
    for (X11Timer& timer : state_.timers) {
      if (!timer.pending) continue;
      if (next == nullptr || timer.firedAt < next->firedAt ||
          (timer.firedAt == next->firedAt && timer.sequence < next->sequence)) {
        next = &timer;
      }
    }
    if (next == nullptr) return false;
    if (!Exists(next->window)) {
      const WindowId gone = next->window;
      std::erase_if(state_.timers, [gone](const X11Timer& t) { return t.window == gone; });
      continue;
    }
    out = Message{next->window, kWmTimer, next->id, 0, GetTickCount()};
    if (remove) next->pending = false;
    return true;
  }
}

bool X11Platform::DispatchWindowMessage(const Message& message) {
  const auto handler = state_.handlers.find(message.window);
  if (handler == state_.handlers.end()) return false;
  if (message.window != kNoWindow && !Exists(message.window)) {
    state_.handlers.erase(handler);  // the window is gone; its id may come back reused
    return false;
  }
  const MessageHandler run = handler->second;  // the handler may replace itself
  run(message);
  return true;
}

bool X11Platform::SetMessageHandler(WindowId window, MessageHandler handler) {
  if (window != kNoWindow && !Exists(window)) return false;
  if (handler) {
    state_.handlers[window] = std::move(handler);
  } else {
    state_.handlers.erase(window);
  }
  return true;
}

}  // namespace

std::unique_ptr<Platform> CreateX11Platform() {
  DisplayHandle display(XOpenDisplay(nullptr));
  if (display == nullptr) return nullptr;
  return std::make_unique<X11Platform>(std::move(display));
}

_XDisplay* X11DisplayOf(Platform& platform) {
  auto* x11 = dynamic_cast<X11Platform*>(&platform);
  return x11 != nullptr ? x11->display() : nullptr;
}

bool SetX11EventPump(Platform& platform, std::function<void()> pump) {
  auto* x11 = dynamic_cast<X11Platform*>(&platform);
  if (x11 == nullptr) return false;
  x11->SetEventPump(std::move(pump));
  return true;
}

}  // namespace qm
