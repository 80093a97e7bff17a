// The simulated desktop: windows, virtual clock, injected input and the message queue in
// memory.
#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace qm {

namespace {

constexpr std::uint32_t kTrayColour = 0x00302020;

int ClampSide(int side) { return std::clamp(side, 0, kSimMaxWindowSide); }

WinRect Intersect(const WinRect& a, const WinRect& b) {
  WinRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return WinRect{};
  return r;
}

bool IsEmpty(const WinRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Fills pixels pixels from dst with one colour (blue, green, red): the first pixel is written,
// then the filled part is copied after itself, doubling each time.
void FillPixels(std::uint8_t* dst, std::size_t pixels, const std::uint8_t (&bgr)[3]) {
  if (pixels == 0) return;
  const std::size_t total = 3 * pixels;
  std::memcpy(dst, bgr, 3);
  for (std::size_t filled = 3; filled < total;) {
    const std::size_t n = std::min(filled, total - filled);
    std::memcpy(dst + filled, dst, n);
    filled += n;
  }
}

void FillFrame(Frame& frame, std::uint32_t colour) {
  const std::uint8_t bgr[3] = {static_cast<std::uint8_t>((colour >> 16) & 0xFF),
                               static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                               static_cast<std::uint8_t>(colour & 0xFF)};
  FillPixels(frame.bgr.data(), frame.bgr.size() / 3, bgr);
}

// Makes frame a window's picture before its provider paints: sized to the window, in
// kSimWindowColour, in the memory frame already holds.
void BlankWindowFrame(int width, int height, Frame& frame) {
  frame.width = width;
  frame.height = height;
  frame.bgr.resize(3 * static_cast<std::size_t>(width) * height);
  FillFrame(frame, kSimWindowColour);
}

// Fills the part of out that shows the screen rectangle area; out shows region.
void FillArea(const FrameTarget& out, const WinRect& region, const WinRect& area,
              std::uint32_t colour) {
  const std::uint8_t bgr[3] = {static_cast<std::uint8_t>((colour >> 16) & 0xFF),
                               static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                               static_cast<std::uint8_t>(colour & 0xFF)};
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = out.Row(y - region.top) + 3 * static_cast<std::ptrdiff_t>(area.left - region.left);
    FillPixels(row, static_cast<std::size_t>(area.right - area.left), bgr);
  }
}

ContentProvider SolidColour(std::uint32_t colour) {
  return [colour](WindowId, Frame& frame) { FillFrame(frame, colour); };
}

}  // namespace

// --- Lookup -------------------------------------------------------------------------------

SimWindow* SimPlatform::Find(WindowId window) {
  auto it = state_.windows.find(window);
  return it == state_.windows.end() ? nullptr : &it->second;
}

const SimWindow* SimPlatform::Find(WindowId window) const {
  auto it = state_.windows.find(window);
  return it == state_.windows.end() ? nullptr : &it->second;
}

WindowId SimPlatform::TopLevelOf(WindowId window) const {
  const SimWindow* w = Find(window);
  while (w != nullptr && w->parent != kNoWindow) {
    window = w->parent;
    w = Find(window);
  }
  return window;
}

std::vector<WindowId>& SimPlatform::SiblingsOf(const SimWindow& window) {
  if (window.parent == kNoWindow) return state_.topLevel;
  return Find(window.parent)->children;
}

// --- Windows ------------------------------------------------------------------------------

WindowId SimPlatform::DesktopWindow() { return kSimDesktopWindow; }

std::vector<WindowId> SimPlatform::TopLevelWindows() { return state_.topLevel; }

void SimPlatform::CollectDescendants(WindowId parent, std::vector<WindowId>& out) const {
  const SimWindow* w = Find(parent);
  if (w == nullptr) return;
  for (WindowId child : w->children) {
    out.push_back(child);
    CollectDescendants(child, out);
  }
}

std::vector<WindowId> SimPlatform::DescendantWindows(WindowId parent) {
  std::vector<WindowId> out;
  if (parent == kSimDesktopWindow) {
    for (WindowId top : state_.topLevel) {
      out.push_back(top);
      CollectDescendants(top, out);
    }
  } else {
    CollectDescendants(parent, out);
  }
  return out;
}

bool SimPlatform::ClassName(WindowId window, std::string& out) {
  if (window == kSimDesktopWindow) {
    out = "#32769";
    return true;
  }
  const SimWindow* w = Find(window);
  if (w == nullptr) return false;
  out = w->className;
  return true;
}

bool SimPlatform::WindowTitle(WindowId window, std::string& out) {
  if (window == kSimDesktopWindow) {
    out.clear();
    return true;
  }
  const SimWindow* w = Find(window);
  if (w == nullptr) return false;
  out = w->title;
  return true;
}

bool SimPlatform::GetWindowRect(WindowId window, WinRect& out) {
  if (window == kSimDesktopWindow) {
    out = WinRect{0, 0, state_.screenWidth, state_.screenHeight};
    return true;
  }
  const SimWindow* w = Find(window);
  if (w == nullptr) return false;
  WinRect rect = w->rect;
  if (w->parent == kNoWindow) {
    if (w->minimized) {
      rect = WinRect{kSimIconicPosition, kSimIconicPosition, kSimIconicPosition + kSimIconicWidth,
                     kSimIconicPosition + kSimIconicHeight};
    }
  } else {
    WinRect parentRect;
    GetWindowRect(w->parent, parentRect);
    rect.left += parentRect.left;
    rect.right += parentRect.left;
    rect.top += parentRect.top;
    rect.bottom += parentRect.top;
  }
  out = rect;
  return true;
}

bool SimPlatform::IsWindow(WindowId window) {
  return window == kSimDesktopWindow || Find(window) != nullptr;
}

bool SimPlatform::IsWindowVisible(WindowId window) {
  if (window == kSimDesktopWindow) return true;
  const SimWindow* w = Find(window);
  if (w == nullptr) return false;
  while (w != nullptr) {
    if (!w->visible) return false;
    w = Find(w->parent);
  }
  return true;
}

bool SimPlatform::IsIconic(WindowId window) {
  const SimWindow* w = Find(window);
  return w != nullptr && w->minimized;
}

WindowId SimPlatform::GetParent(WindowId window) {
  const SimWindow* w = Find(window);
  return w == nullptr ? kNoWindow : w->parent;
}

WindowId SimPlatform::GetForegroundWindow() { return state_.foreground; }

void SimPlatform::MakeForeground(WindowId window) {
  const WindowId top = TopLevelOf(window);
  state_.foreground = top;
  PlaceInZOrder(top, kHwndTop);
}

bool SimPlatform::SetForegroundWindow(WindowId window) {
  if (Find(window) == nullptr) return false;
  MakeForeground(window);
  return true;
}

// A window that leaves the foreground leaves it empty until something is activated.
void SimPlatform::LeaveForeground(WindowId window) {
  if (state_.foreground == window) state_.foreground = kNoWindow;
}

WindowId SimPlatform::DeepestAt(WindowId window, WinPoint point) {
  const SimWindow* w = Find(window);
  for (WindowId child : w->children) {
    const SimWindow* c = Find(child);
    WinRect rect;
    if (c->visible && GetWindowRect(child, rect) && rect.Contains(point.x, point.y)) {
      return DeepestAt(child, point);
    }
  }
  return window;
}

WindowId SimPlatform::WindowFromPoint(WinPoint point) {
  for (WindowId top : state_.topLevel) {
    const SimWindow* w = Find(top);
    WinRect rect;
    if (w->visible && !w->minimized && GetWindowRect(top, rect) &&
        rect.Contains(point.x, point.y)) {
      return DeepestAt(top, point);
    }
  }
  return kSimDesktopWindow;
}

// Puts the window at its place among its siblings. For top-level windows the topmost band
// stays in front of the others; kHwndTopmost and kHwndNoTopmost move a window between the
// bands, and a window placed behind a sibling joins that sibling's band.
void SimPlatform::PlaceInZOrder(WindowId window, WindowId insertAfter) {
  SimWindow* w = Find(window);
  std::vector<WindowId>& list = SiblingsOf(*w);
  std::erase(list, window);
  const bool topLevel = w->parent == kNoWindow;
  if (insertAfter == kHwndTopmost) {
    w->topmost = topLevel;
  } else if (insertAfter == kHwndNoTopmost || insertAfter == kHwndBottom) {
    w->topmost = false;
  }
  if (insertAfter == kHwndBottom) {
    list.push_back(window);
    return;
  }
  auto sibling = std::find(list.begin(), list.end(), insertAfter);
  if (insertAfter != kHwndTop && insertAfter != kHwndTopmost && insertAfter != kHwndNoTopmost &&
      sibling != list.end()) {
    w->topmost = topLevel && Find(insertAfter)->topmost;
    list.insert(sibling + 1, window);
    return;
  }
  // The front of the window's band.
  auto front = list.begin();
  if (!w->topmost) {
    front = std::find_if(list.begin(), list.end(), [this](WindowId id) {
      return !Find(id)->topmost;
    });
  }
  list.insert(front, window);
}

bool SimPlatform::SetWindowPos(WindowId window, WindowId insertAfter, int x, int y, int width,
                               int height, std::uint32_t flags) {
  SimWindow* w = Find(window);
  if (w == nullptr) return false;
  const bool special = insertAfter == kHwndTop || insertAfter == kHwndBottom ||
                       insertAfter == kHwndTopmost || insertAfter == kHwndNoTopmost;
  if ((flags & kSwpNoZOrder) == 0 && !special) {
    const SimWindow* sibling = Find(insertAfter);
    if (sibling == nullptr || sibling->parent != w->parent || insertAfter == window) return false;
  }
  if ((flags & kSwpNoMove) == 0) {
    w->rect = WinRect{x, y, x + w->rect.Width(), y + w->rect.Height()};
  }
  if ((flags & kSwpNoSize) == 0) {
    w->rect.right = w->rect.left + ClampSide(width);
    w->rect.bottom = w->rect.top + ClampSide(height);
  }
  if ((flags & kSwpNoZOrder) == 0) PlaceInZOrder(window, insertAfter);
  if ((flags & kSwpShowWindow) != 0) w->visible = true;
  if ((flags & kSwpHideWindow) != 0) {
    w->visible = false;
    LeaveForeground(window);
  }
  return true;
}

bool SimPlatform::MoveWindow(WindowId window, int x, int y, int width, int height,
                             bool repaint) {
  return SetWindowPos(window, kHwndTop, x, y, width, height, kSwpNoZOrder | kSwpNoActivate);
}

bool SimPlatform::ShowWindow(WindowId window, int command) {
  SimWindow* w = Find(window);
  if (w == nullptr) return false;
  const bool wasVisible = w->visible;
  const bool topLevel = w->parent == kNoWindow;
  switch (command) {
    case kSwHide:
      w->visible = false;
      LeaveForeground(window);
      break;
    case kSwShowNormal:
    case kSwRestore:
      w->visible = true;
      w->minimized = false;
      if (topLevel) MakeForeground(window);
      break;
    case kSwShowNoActivate:
      w->visible = true;
      w->minimized = false;
      break;
    case kSwShow:
      w->visible = true;
      if (topLevel && !w->minimized) MakeForeground(window);
      break;
    case kSwShowMinimized:
    case kSwMinimize:
      w->visible = true;
      if (topLevel) {
        w->minimized = true;
        LeaveForeground(window);
      }
      break;
    default:
      break;
  }
  return wasVisible;
}

// --- Pixels -------------------------------------------------------------------------------

// Paints the window over out (which shows the screen rectangle region), keeping inside clip,
// then its children back to front inside the window's own rectangle.
void SimPlatform::PaintWindow(WindowId window, const WinRect& clip, const WinRect& region,
                              const FrameTarget& out) {
  const SimWindow* w = Find(window);
  WinRect rect;
  if (w == nullptr || !w->visible || !GetWindowRect(window, rect)) return;
  const WinRect area = Intersect(clip, rect);
  if (IsEmpty(area)) return;

  if (w->solidColour) {
    FillArea(out, region, area, *w->solidColour);
    PaintChildren(window, area, region, out);
    return;
  }
  // The window's picture is painted into memory kept for it (its node stays put while the
  // provider runs), so a capture every step allocates nothing.
  Frame& frame = state_.paintFrames[window];
  BlankWindowFrame(rect.Width(), rect.Height(), frame);
  if (ContentProvider provider = w->provider) {
    provider(window, frame);
    // A provider that changed the picture's shape painted nothing usable.
    if (frame.width != rect.Width() || frame.height != rect.Height() ||
        frame.bgr.size() != 3 * static_cast<std::size_t>(frame.width) * frame.height) {
      BlankWindowFrame(rect.Width(), rect.Height(), frame);
    }
  }
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(area.Width());
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* src =
        frame.bgr.data() +
        3 * (static_cast<std::size_t>(y - rect.top) * frame.width + (area.left - rect.left));
    std::uint8_t* dst =
        out.Row(y - region.top) + 3 * static_cast<std::ptrdiff_t>(area.left - region.left);
    std::memcpy(dst, src, rowBytes);
  }
  PaintChildren(window, area, region, out);
}

void SimPlatform::PaintChildren(WindowId window, const WinRect& area, const WinRect& region,
                                const FrameTarget& out) {
  const SimWindow* w = Find(window);  // the provider may have changed the desktop
  if (w == nullptr) return;
  const std::vector<WindowId> children = w->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    PaintWindow(*it, area, region, out);
  }
}

bool SimPlatform::CaptureScreenInto(int left, int top, const FrameTarget& target) {
  const int width = target.width;
  const int height = target.height;
  if (target.top == nullptr || !CaptureSizeAllowed(width, height) ||
      static_cast<long long>(left) + width > INT32_MAX ||
      static_cast<long long>(top) + height > INT32_MAX) {
    return false;
  }
  // Pictures of windows that are gone are dropped here, never while a paint may use them.
  std::erase_if(state_.paintFrames,
                [this](const auto& entry) { return Find(entry.first) == nullptr; });
  for (int y = 0; y < height; ++y) {
    std::memset(target.Row(y), 0, 3 * static_cast<std::size_t>(width));
  }
  const WinRect region{left, top, left + width, top + height};
  const WinRect screen = Intersect(region, WinRect{0, 0, state_.screenWidth, state_.screenHeight});
  if (!IsEmpty(screen)) {
    FillArea(target, region, screen, kSimDesktopColour);
    const std::vector<WindowId> order = state_.topLevel;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const SimWindow* w = Find(*it);
      if (w != nullptr && !w->minimized) PaintWindow(*it, screen, region, target);
    }
  }
  return true;
}

// --- Input --------------------------------------------------------------------------------

void SimPlatform::PressButton(int physicalButton, bool down) {
  state_.keyDown[physicalButton] = down ? 1 : 0;
  int logical = physicalButton;
  if (state_.buttonsSwapped && physicalButton == kVkLButton) logical = kVkRButton;
  if (state_.buttonsSwapped && physicalButton == kVkRButton) logical = kVkLButton;

  const WindowId target = MouseTarget();
  const SimWindow* w = Find(target);
  if (w == nullptr || !w->inputHandler) return;
  WinRect rect;
  GetWindowRect(target, rect);
  SimInputEvent event;
  event.kind = down ? SimInputEvent::Kind::kButtonDown : SimInputEvent::Kind::kButtonUp;
  event.key = logical;
  event.point = WinPoint{state_.cursor.x - rect.left, state_.cursor.y - rect.top};
  const InputHandler handler = w->inputHandler;
  handler(target, event);
}

void SimPlatform::DeliverKey(int vk, bool down) {
  state_.keyDown[vk & 0xFF] = down ? 1 : 0;
  const WindowId target = state_.foreground;
  const SimWindow* w = Find(target);
  if (w == nullptr || !w->inputHandler) return;
  WinRect rect;
  GetWindowRect(target, rect);
  SimInputEvent event;
  event.kind = down ? SimInputEvent::Kind::kKeyDown : SimInputEvent::Kind::kKeyUp;
  event.key = vk & 0xFF;
  event.point = WinPoint{state_.cursor.x - rect.left, state_.cursor.y - rect.top};
  const InputHandler handler = w->inputHandler;
  handler(target, event);
}

// Moves first, then the buttons in flag order, as the operating system does with one record.
void SimPlatform::ApplyMouseRecord(const MouseInput& mouse) {
  if ((mouse.flags & kMouseEventMove) == 0) return;
  std::int64_t x = 0;
  std::int64_t y = 0;
  if ((mouse.flags & kMouseEventAbsolute) != 0) {
    // 0..65535 spans the primary screen. Rounding up makes the sender's truncated value land
    // on the pixel it was computed from.
    const std::int64_t nx = std::int64_t{mouse.dx} * (state_.screenWidth - 1);
    const std::int64_t ny = std::int64_t{mouse.dy} * (state_.screenHeight - 1);
    x = nx > 0 ? (nx + kAbsoluteCoordinateMax - 1) / kAbsoluteCoordinateMax
               : nx / kAbsoluteCoordinateMax;
    y = ny > 0 ? (ny + kAbsoluteCoordinateMax - 1) / kAbsoluteCoordinateMax
               : ny / kAbsoluteCoordinateMax;
  } else {
    x = std::int64_t{state_.cursor.x} + mouse.dx;
    y = std::int64_t{state_.cursor.y} + mouse.dy;
  }
  UserMoveCursor(static_cast<int>(std::clamp<std::int64_t>(x, 0, state_.screenWidth - 1)),
                 static_cast<int>(std::clamp<std::int64_t>(y, 0, state_.screenHeight - 1)));
}

std::uint32_t SimPlatform::SendInput(const InputRecord* records, std::uint32_t count) {
  std::uint32_t inserted = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const InputRecord& record = records[i];
    SimInputLogEntry entry;
    entry.record = record;
    if (record.type == kInputMouse) {
      ApplyMouseRecord(record.mouse);
      entry.tick = GetTickCount();
      entry.target = WindowFromPoint(state_.cursor);
      entry.cursor = state_.cursor;
      state_.inputLog.push_back(entry);
      struct ButtonFlag {
        std::uint32_t flag;
        int button;
        bool down;
      };
      static constexpr ButtonFlag kButtonFlags[] = {
          {kMouseEventLeftDown, kVkLButton, true},    {kMouseEventLeftUp, kVkLButton, false},
          {kMouseEventRightDown, kVkRButton, true},   {kMouseEventRightUp, kVkRButton, false},
          {kMouseEventMiddleDown, kVkMButton, true},  {kMouseEventMiddleUp, kVkMButton, false},
      };
      for (const ButtonFlag& b : kButtonFlags) {
        if ((record.mouse.flags & b.flag) != 0) PressButton(b.button, b.down);
      }
    } else if (record.type == kInputKeyboard) {
      entry.tick = GetTickCount();
      entry.target = state_.foreground;
      entry.cursor = state_.cursor;
      state_.inputLog.push_back(entry);
      DeliverKey(record.keyboard.vk, (record.keyboard.flags & kKeyEventKeyUp) == 0);
    } else {
      break;  // not a record this desktop knows: the rest is refused
    }
    ++inserted;
  }
  return inserted;
}

bool SimPlatform::GetCursorPos(WinPoint& out) {
  out = state_.cursor;
  return true;
}

std::uint16_t SimPlatform::GetAsyncKeyState(int vk) {
  if (vk < 0 || vk >= kVkKeyCount) return 0;
  return state_.keyDown[vk] != 0 ? 0x8000 : 0;
}

int SimPlatform::GetSystemMetrics(int index) {
  switch (index) {
    case kSmCxScreen:
      return state_.screenWidth;
    case kSmCyScreen:
      return state_.screenHeight;
    case kSmSwapButton:
      return state_.buttonsSwapped ? 1 : 0;
    default:
      return 0;
  }
}

// --- Clock --------------------------------------------------------------------------------

std::uint32_t SimPlatform::GetTickCount() {
  return static_cast<std::uint32_t>(state_.tickBase + state_.now);
}

void SimPlatform::Sleep(std::uint32_t milliseconds) { state_.now += milliseconds; }

// --- Message queue ------------------------------------------------------------------------

bool SimPlatform::PostWindowMessage(WindowId window, std::uint32_t message,
                                    std::uintptr_t wParam, std::intptr_t lParam) {
  if (window != kNoWindow && Find(window) == nullptr) return false;
  state_.posted.push_back(Message{window, message, wParam, lParam, GetTickCount()});
  return true;
}

bool SimPlatform::SetTimer(WindowId window, std::uintptr_t id, std::uint32_t elapse) {
  if (Find(window) == nullptr) return false;
  elapse = std::clamp(elapse, kUserTimerMinimum, kUserTimerMaximum);
  for (SimTimer& timer : state_.timers) {
    if (timer.window == window && timer.id == id) {
      timer.elapse = elapse;
      timer.due = state_.now + elapse;
      timer.pending = false;
      return true;
    }
  }
  SimTimer timer;
  timer.window = window;
  timer.id = id;
  timer.elapse = elapse;
  timer.due = state_.now + elapse;
  timer.sequence = state_.nextTimerSequence++;
  state_.timers.push_back(timer);
  return true;
}

bool SimPlatform::KillTimer(WindowId window, std::uintptr_t id) {
  return std::erase_if(state_.timers, [&](const SimTimer& t) {
           return t.window == window && t.id == id;
         }) > 0;
}

// A timer expires every elapse milliseconds on its own schedule; expiries that pass while
// its message waits fold into that one message.
void SimPlatform::UpdateTimers() {
  for (SimTimer& timer : state_.timers) {
    if (state_.now < timer.due) continue;
    if (!timer.pending) {
      timer.pending = true;
      timer.firedAt = timer.due;
    }
    timer.due += (static_cast<std::uint64_t>(state_.now - timer.due) / timer.elapse + 1) *
                 timer.elapse;
  }
}

bool SimPlatform::PeekWindowMessage(Message& out, std::uint32_t flags) {
  const bool remove = (flags & kPmRemove) != 0;
  if (!state_.posted.empty()) {
    out = state_.posted.front();
    if (remove) state_.posted.pop_front();
    return true;
  }
  UpdateTimers();
  SimTimer* next = nullptr;
  for (SimTimer& timer : state_.timers) {
    if (!timer.pending) continue;
    if (next == nullptr || timer.firedAt < next->firedAt ||
        (timer.firedAt == next->firedAt && timer.sequence < next->sequence)) {
      next = &timer;
    }
  }
  if (next == nullptr) return false;
  out = Message{next->window, kWmTimer, next->id, 0, GetTickCount()};
  if (remove) next->pending = false;
  return true;
}

bool SimPlatform::DispatchWindowMessage(const Message& message) {
  const SimWindow* w = Find(message.window);
  if (w == nullptr || !w->messageHandler) return false;
  // A copy: the handler may replace itself or close its window while it runs.
  const MessageHandler handler = w->messageHandler;
  handler(message);
  return true;
}

bool SimPlatform::SetMessageHandler(WindowId window, MessageHandler handler) {
  SimWindow* w = Find(window);
  if (w == nullptr) return false;
  w->messageHandler = std::move(handler);
  return true;
}

// --- Building the desktop -----------------------------------------------------------------

WindowId SimPlatform::CreateSimWindow(const SimWindowSpec& desc) {
  WindowId parent = desc.parent == kSimDesktopWindow ? kNoWindow : desc.parent;
  if (parent != kNoWindow && Find(parent) == nullptr) return kNoWindow;
  const WindowId id = state_.nextWindowId++;
  SimWindow w;
  w.className = desc.className;
  w.title = desc.title;
  w.rect = WinRect{desc.rect.left, desc.rect.top,
                   desc.rect.left + ClampSide(desc.rect.Width()),
                   desc.rect.top + ClampSide(desc.rect.Height())};
  w.parent = parent;
  w.provider = desc.provider;
  w.inputHandler = desc.inputHandler;
  w.trackMouseMoves = desc.trackMouseMoves;
  w.visible = desc.visible;
  w.minimized = parent == kNoWindow && desc.minimized;
  w.topmost = parent == kNoWindow && desc.topmost;
  state_.windows.emplace(id, std::move(w));
  if (parent == kNoWindow) {
    PlaceInZOrder(id, desc.topmost ? kHwndTopmost : kHwndTop);
    if (desc.activate && desc.visible && !desc.minimized) state_.foreground = id;
  } else {
    Find(parent)->children.push_back(id);
  }
  return id;
}

void SimPlatform::AddShellWindows() {
  const int width = state_.screenWidth;
  const int height = state_.screenHeight;
  SimWindowSpec desk;
  desk.className = "Progman";
  desk.title = "Program Manager";
  desk.rect = WinRect{0, 0, width, height};
  desk.provider = SolidColour(kSimDesktopColour);
  desk.activate = false;
  const WindowId progman = CreateSimWindow(desk);
  Find(progman)->solidColour = kSimDesktopColour;
  PlaceInZOrder(progman, kHwndBottom);
  desk.parent = progman;
  desk.title.clear();
  desk.className = "SHELLDLL_DefView";
  const WindowId view = CreateSimWindow(desk);
  Find(view)->solidColour = kSimDesktopColour;
  desk.parent = view;
  desk.className = "SysListView32";
  desk.title = "FolderView";
  Find(CreateSimWindow(desk))->solidColour = kSimDesktopColour;

  SimWindowSpec tray;
  tray.className = "Shell_TrayWnd";
  tray.rect = WinRect{0, height - 40, width, height};
  tray.provider = SolidColour(kTrayColour);
  tray.topmost = true;
  tray.activate = false;
  Find(CreateSimWindow(tray))->solidColour = kTrayColour;
}

bool SimPlatform::DestroySimWindow(WindowId window) {
  if (Find(window) == nullptr) return false;
  Destroy(window);
  return true;
}

bool SimPlatform::SetWindowTitle(WindowId window, const std::string& title) {
  SimWindow* w = Find(window);
  if (w == nullptr) return false;
  w->title = title;
  return true;
}

bool SimPlatform::SetContentProvider(WindowId window, ContentProvider provider) {
  SimWindow* w = Find(window);
  if (w == nullptr) return false;
  w->provider = std::move(provider);
  w->solidColour.reset();
  return true;
}

bool SimPlatform::SetInputHandler(WindowId window, InputHandler handler) {
  SimWindow* w = Find(window);
  if (w == nullptr) return false;
  w->inputHandler = std::move(handler);
  return true;
}

void SimPlatform::SetScreenSize(int width, int height) {
  state_.screenWidth = std::max(width, 1);
  state_.screenHeight = std::max(height, 1);
  UserMoveCursor(state_.cursor.x, state_.cursor.y);
}

void SimPlatform::SetButtonSwap(bool swapped) { state_.buttonsSwapped = swapped; }

void SimPlatform::SetTickCount(std::uint32_t tick) {
  state_.tickBase = tick - static_cast<std::uint32_t>(state_.now);
}

void SimPlatform::AdvanceTime(std::uint32_t milliseconds) { Sleep(milliseconds); }

bool SimPlatform::TimerPeriod(WindowId window, std::uintptr_t id, std::uint32_t& out) const {
  for (const SimTimer& timer : state_.timers) {
    if (timer.window == window && timer.id == id) {
      out = timer.elapse;
      return true;
    }
  }
  return false;
}

// --- The simulated user -------------------------------------------------------------------

void SimPlatform::UserMoveCursor(int x, int y) {
  state_.cursor.x = std::clamp(x, 0, state_.screenWidth - 1);
  state_.cursor.y = std::clamp(y, 0, state_.screenHeight - 1);
  const WindowId target = MouseTarget();
  const SimWindow* w = Find(target);
  if (w == nullptr || !w->inputHandler || !w->trackMouseMoves) return;
  WinRect rect;
  GetWindowRect(target, rect);
  SimInputEvent event;
  event.kind = SimInputEvent::Kind::kMouseMove;
  event.point = WinPoint{state_.cursor.x - rect.left, state_.cursor.y - rect.top};
  const InputHandler handler = w->inputHandler;
  handler(target, event);
}

WindowId SimPlatform::MouseTarget() {
  if (state_.capture != kNoWindow && Find(state_.capture) != nullptr) return state_.capture;
  return WindowFromPoint(state_.cursor);
}

void SimPlatform::SetCaptureWindow(WindowId window) {
  state_.capture = Find(window) != nullptr ? window : kNoWindow;
}

bool SimPlatform::NextTimerDue(std::uint64_t& out) const {
  bool any = false;
  for (const SimTimer& timer : state_.timers) {
    const std::uint64_t due = timer.pending ? state_.now : timer.due;
    if (!any || due < out) out = due;
    any = true;
  }
  return any;
}

void SimPlatform::UserPressButton(int physicalButton) {
  if (physicalButton == kVkLButton || physicalButton == kVkRButton ||
      physicalButton == kVkMButton) {
    PressButton(physicalButton, true);
  }
}

void SimPlatform::UserReleaseButton(int physicalButton) {
  if (physicalButton == kVkLButton || physicalButton == kVkRButton ||
      physicalButton == kVkMButton) {
    PressButton(physicalButton, false);
  }
}

bool SimPlatform::UserBringToFront(WindowId window) {
  const WindowId top = TopLevelOf(window);
  SimWindow* w = Find(top);
  if (w == nullptr) return false;
  w->visible = true;
  w->minimized = false;
  MakeForeground(top);
  return true;
}

bool SimPlatform::UserMinimize(WindowId window) {
  const WindowId top = TopLevelOf(window);
  if (Find(top) == nullptr) return false;
  ShowWindow(top, kSwMinimize);
  return true;
}

void SimPlatform::Destroy(WindowId window) {
  SimWindow* w = Find(window);
  if (w == nullptr) return;
  const std::vector<WindowId> children = w->children;
  for (WindowId child : children) Destroy(child);
  w = Find(window);
  std::erase(SiblingsOf(*w), window);
  std::erase_if(state_.timers, [window](const SimTimer& t) { return t.window == window; });
  std::erase_if(state_.posted, [window](const Message& m) { return m.window == window; });
  LeaveForeground(window);
  if (state_.capture == window) state_.capture = kNoWindow;
  state_.windows.erase(window);
}

bool SimPlatform::UserClose(WindowId window) {
  if (Find(window) == nullptr) return false;
  Destroy(window);
  return true;
}

bool SimPlatform::UserResize(WindowId window, int width, int height) {
  return SetWindowPos(window, kHwndTop, 0, 0, width, height, kSwpNoMove | kSwpNoZOrder);
}

bool SimPlatform::UserMoveWindow(WindowId window, int x, int y) {
  return SetWindowPos(window, kHwndTop, x, y, 0, 0, kSwpNoSize | kSwpNoZOrder);
}

}  // namespace qm
