// The platform interface on the Windows API.
#include "platform/win32/win32_platform.h"

#include "platform/win32/windows_api.h"
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace qm {

namespace {

HWND ToHwnd(WindowId window) { return reinterpret_cast<HWND>(window); }
WindowId ToId(HWND window) { return reinterpret_cast<WindowId>(window); }

BOOL CALLBACK AppendWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<WindowId>*>(list)->push_back(ToId(window));
  return TRUE;
}

INPUT ToInput(const InputRecord& record) {
  INPUT input;
  std::memset(&input, 0, sizeof input);
  input.type = record.type;
  if (record.type == kInputKeyboard) {
    input.ki.wVk = record.keyboard.vk;
    input.ki.wScan = record.keyboard.scan;
    input.ki.dwFlags = record.keyboard.flags;
    input.ki.time = record.keyboard.time;
    input.ki.dwExtraInfo = record.keyboard.extraInfo;
  } else {
    input.mi.dx = record.mouse.dx;
    input.mi.dy = record.mouse.dy;
    input.mi.mouseData = record.mouse.mouseData;
    input.mi.dwFlags = record.mouse.flags;
    input.mi.time = record.mouse.time;
    input.mi.dwExtraInfo = record.mouse.extraInfo;
  }
  return input;
}

// The interface places a child relative to its parent's window rectangle, the system relative
// to the parent's client area: the frame and caption between the two are added here.
POINT ToSystemPosition(HWND window, int x, int y) {
  POINT point{x, y};
  const HWND parent = ::GetAncestor(window, GA_PARENT);
  if ((::GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) == 0 || parent == nullptr ||
      parent == ::GetDesktopWindow()) {
    return point;
  }
  RECT parentRect;
  if (!::GetWindowRect(parent, &parentRect)) return point;
  point = POINT{parentRect.left + x, parentRect.top + y};
  ::MapWindowPoints(HWND_DESKTOP, parent, &point, 1);
  return point;
}

}  // namespace

// --- Windows -------------------------------------------------------------------------------

WindowId Win32Platform::DesktopWindow() {
  if (state_.desktop == kNoWindow) state_.desktop = ToId(::GetDesktopWindow());
  return state_.desktop;
}

std::vector<WindowId> Win32Platform::TopLevelWindows() {
  std::vector<WindowId> windows;
  ::EnumWindows(AppendWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::vector<WindowId> Win32Platform::DescendantWindows(WindowId parent) {
  std::vector<WindowId> windows;
  // EnumChildWindows of no window would list the top-level windows instead.
  if (parent == kNoWindow || !::IsWindow(ToHwnd(parent))) return windows;
  ::EnumChildWindows(ToHwnd(parent), AppendWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

bool Win32Platform::ClassName(WindowId window, std::string& out) {
  if (!::IsWindow(ToHwnd(window))) return false;
  char name[257] = {};  // class names are at most 256 characters
  const int length = ::GetClassNameA(ToHwnd(window), name, static_cast<int>(sizeof name));
  if (length <= 0) return false;
  out.assign(name, static_cast<std::size_t>(length));
  return true;
}

bool Win32Platform::WindowTitle(WindowId window, std::string& out) {
  if (!::IsWindow(ToHwnd(window))) return false;
  const int length = ::GetWindowTextLengthA(ToHwnd(window));
  std::string title(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  const int copied = ::GetWindowTextA(ToHwnd(window), title.data(), static_cast<int>(title.size()));
  title.resize(static_cast<std::size_t>(std::max(copied, 0)));
  out = std::move(title);
  return true;
}

bool Win32Platform::GetWindowRect(WindowId window, WinRect& out) {
  RECT rect;
  if (window == kNoWindow || !::GetWindowRect(ToHwnd(window), &rect)) return false;
  out = WinRect{rect.left, rect.top, rect.right, rect.bottom};
  return true;
}

bool Win32Platform::IsWindow(WindowId window) {
  return window != kNoWindow && ::IsWindow(ToHwnd(window)) != FALSE;
}

bool Win32Platform::IsWindowVisible(WindowId window) {
  return window != kNoWindow && ::IsWindowVisible(ToHwnd(window)) != FALSE;
}

bool Win32Platform::IsIconic(WindowId window) {
  return window != kNoWindow && ::IsIconic(ToHwnd(window)) != FALSE;
}

WindowId Win32Platform::GetParent(WindowId window) {
  if (!IsWindow(window)) return kNoWindow;
  // GetParent would name a popup's owner; the interface means the window it lies in.
  const HWND parent = ::GetAncestor(ToHwnd(window), GA_PARENT);
  if (parent == nullptr || parent == ::GetDesktopWindow()) return kNoWindow;
  return ToId(parent);
}

WindowId Win32Platform::GetForegroundWindow() { return ToId(::GetForegroundWindow()); }

bool Win32Platform::SetForegroundWindow(WindowId window) {
  if (!IsWindow(window)) return false;
  const HWND top = ::GetAncestor(ToHwnd(window), GA_ROOT);
  return ::SetForegroundWindow(top != nullptr ? top : ToHwnd(window)) != FALSE;
}

WindowId Win32Platform::WindowFromPoint(WinPoint point) {
  const HWND window = ::WindowFromPoint(POINT{point.x, point.y});
  return window != nullptr ? ToId(window) : DesktopWindow();
}

bool Win32Platform::MoveWindow(WindowId window, int x, int y, int width, int height,
                               bool repaint) {
  if (!IsWindow(window)) return false;
  const POINT at = ToSystemPosition(ToHwnd(window), x, y);
  return ::MoveWindow(ToHwnd(window), at.x, at.y, width, height, repaint ? TRUE : FALSE) != FALSE;
}

bool Win32Platform::SetWindowPos(WindowId window, WindowId insertAfter, int x, int y, int width,
                                 int height, std::uint32_t flags) {
  if (!IsWindow(window)) return false;
  const POINT at = (flags & kSwpNoMove) != 0 ? POINT{x, y} : ToSystemPosition(ToHwnd(window), x, y);
  // kHwndTop, kHwndBottom, kHwndTopmost and kHwndNoTopmost carry the system's own values.
  return ::SetWindowPos(ToHwnd(window), ToHwnd(insertAfter), at.x, at.y, width, height, flags) !=
         FALSE;
}

bool Win32Platform::ShowWindow(WindowId window, int command) {
  if (!IsWindow(window)) return false;
  return ::ShowWindow(ToHwnd(window), command) != FALSE;
}

// --- Pixels --------------------------------------------------------------------------------

// The screen's device context, a memory context and a top-down 24-bit DIB section of one size
// selected into it (rows in picture order, blue-green-red, padded to 4 bytes).
struct Win32CaptureResources {
  HDC screen = nullptr;
  HDC memory = nullptr;
  HBITMAP section = nullptr;
  HGDIOBJ oldObject = nullptr;  // what the memory context held before the section
  std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;

  Win32CaptureResources() = default;
  Win32CaptureResources(const Win32CaptureResources&) = delete;
  Win32CaptureResources& operator=(const Win32CaptureResources&) = delete;
  ~Win32CaptureResources() {
    if (oldObject != nullptr && oldObject != HGDI_ERROR) ::SelectObject(memory, oldObject);
    if (section != nullptr) ::DeleteObject(section);
    if (memory != nullptr) ::DeleteDC(memory);
    if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  }

  // Null when the system refused any of them.
  static std::unique_ptr<Win32CaptureResources> Make(int width, int height) {
    auto made = std::make_unique<Win32CaptureResources>();
    made->screen = ::GetDC(nullptr);
    if (made->screen == nullptr) return nullptr;
    made->memory = ::CreateCompatibleDC(made->screen);
    if (made->memory == nullptr) return nullptr;
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    made->section = ::CreateDIBSection(made->memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (made->section == nullptr || bits == nullptr) return nullptr;
    made->oldObject = ::SelectObject(made->memory, made->section);
    if (made->oldObject == nullptr || made->oldObject == HGDI_ERROR) return nullptr;
    made->bits = static_cast<std::uint8_t*>(bits);
    made->width = width;
    made->height = height;
    made->stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    return made;
  }
};

void Win32CaptureResourcesDeleter::operator()(Win32CaptureResources* resources) const {
  delete resources;
}

bool Win32Platform::CaptureScreenInto(int left, int top, const FrameTarget& target) {
  const int width = target.width;
  const int height = target.height;
  if (target.top == nullptr || !CaptureSizeAllowed(width, height)) return false;
  Win32CaptureResources* kept = state_.capture.get();
  if (kept == nullptr || kept->width != width || kept->height != height) {
    state_.capture.reset();  // the old size's resources go before the new ones are made
    state_.capture.reset(Win32CaptureResources::Make(width, height).release());
    kept = state_.capture.get();
    if (kept == nullptr) return false;
  }

  // What lies off every screen is not defined by the screen's device context: copy only the
  // part on the virtual screen and leave the rest black. The section is cleared only when the
  // blit does not cover it.
  const int screenLeft = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int screenTop = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const long long screenRight = static_cast<long long>(screenLeft) +
                                ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const long long screenBottom = static_cast<long long>(screenTop) +
                                 ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const long long fromX = std::max<long long>(left, screenLeft);
  const long long fromY = std::max<long long>(top, screenTop);
  const long long toX = std::min<long long>(static_cast<long long>(left) + width, screenRight);
  const long long toY = std::min<long long>(static_cast<long long>(top) + height, screenBottom);
  const bool whole = fromX == left && fromY == top && toX == static_cast<long long>(left) + width &&
                     toY == static_cast<long long>(top) + height;
  if (!whole) std::memset(kept->bits, 0, kept->stride * static_cast<std::size_t>(height));
  if (fromX < toX && fromY < toY &&
      !::BitBlt(kept->memory, static_cast<int>(fromX - left), static_cast<int>(fromY - top),
                static_cast<int>(toX - fromX), static_cast<int>(toY - fromY), kept->screen,
                static_cast<int>(fromX), static_cast<int>(fromY), SRCCOPY | CAPTUREBLT)) {
    state_.capture.reset();  // a display change may have spoilt the contexts: start afresh
    return false;
  }
  ::GdiFlush();  // the section's bits are read directly below

  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y) {
    std::memcpy(target.Row(y), kept->bits + kept->stride * static_cast<std::size_t>(y), rowBytes);
  }
  return true;
}

// --- Input ---------------------------------------------------------------------------------

std::uint32_t Win32Platform::SendInput(const InputRecord* records, std::uint32_t count) {
  if (records == nullptr || count == 0) return 0;
  std::vector<INPUT> inputs;
  inputs.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) inputs.push_back(ToInput(records[i]));
  return ::SendInput(count, inputs.data(), static_cast<int>(sizeof(INPUT)));
}

bool Win32Platform::GetCursorPos(WinPoint& out) {
  POINT point;
  if (!::GetCursorPos(&point)) return false;
  out = WinPoint{point.x, point.y};
  return true;
}

std::uint16_t Win32Platform::GetAsyncKeyState(int vk) {
  if (vk < 0 || vk >= kVkKeyCount) return 0;
  return static_cast<std::uint16_t>(::GetAsyncKeyState(vk));
}

int Win32Platform::GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

// --- Clock ---------------------------------------------------------------------------------

std::uint32_t Win32Platform::GetTickCount() { return ::GetTickCount(); }

void Win32Platform::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

// --- The thread's message queue ------------------------------------------------------------

bool Win32Platform::PostWindowMessage(WindowId window, std::uint32_t message,
                                      std::uintptr_t wParam, std::intptr_t lParam) {
  if (window == kNoWindow) {
    return ::PostThreadMessageA(::GetCurrentThreadId(), message, wParam, lParam) != FALSE;
  }
  if (!IsWindow(window)) return false;
  return ::PostMessageA(ToHwnd(window), message, wParam, lParam) != FALSE;
}

bool Win32Platform::SetTimer(WindowId window, std::uintptr_t id, std::uint32_t elapse) {
  // Without a window the system would make up its own id instead of taking this one.
  if (!IsWindow(window)) return false;
  elapse = std::clamp(elapse, kUserTimerMinimum, kUserTimerMaximum);
  return ::SetTimer(ToHwnd(window), id, elapse, nullptr) != 0;
}

bool Win32Platform::KillTimer(WindowId window, std::uintptr_t id) {
  if (!IsWindow(window)) return false;
  return ::KillTimer(ToHwnd(window), id) != FALSE;
}

bool Win32Platform::PeekWindowMessage(Message& out, std::uint32_t flags) {
  MSG msg;
  const UINT remove = (flags & kPmRemove) != 0 ? PM_REMOVE : PM_NOREMOVE;
  if (!::PeekMessageA(&msg, nullptr, 0, 0, remove)) return false;
  out.window = ToId(msg.hwnd);
  out.message = msg.message;
  out.wParam = msg.wParam;
  out.lParam = msg.lParam;
  out.time = msg.time;
  return true;
}

bool Win32Platform::DispatchWindowMessage(const Message& message) {
  const auto handler = state_.handlers.find(message.window);
  if (handler != state_.handlers.end()) {
    if (message.window != kNoWindow && !IsWindow(message.window)) {
      state_.handlers.erase(handler);  // the window is gone; its handle may come back reused
      return false;
    }
    const MessageHandler run = handler->second;  // the handler may replace itself
    run(message);
    return true;
  }
  if (message.window == kNoWindow) return false;  // a thread message has no procedure
  MSG msg;
  std::memset(&msg, 0, sizeof msg);
  msg.hwnd = ToHwnd(message.window);
  msg.message = message.message;
  msg.wParam = message.wParam;
  msg.lParam = message.lParam;
  msg.time = message.time;
  const DWORD position = ::GetMessagePos();
  msg.pt = POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  ::TranslateMessage(&msg);
  ::DispatchMessageA(&msg);
  return true;
}

bool Win32Platform::SetMessageHandler(WindowId window, MessageHandler handler) {
  if (window != kNoWindow && !IsWindow(window)) return false;
  if (handler) {
    state_.handlers[window] = std::move(handler);
  } else {
    state_.handlers.erase(window);
  }
  return true;
}

std::unique_ptr<Platform> CreateWin32Platform() { return std::make_unique<Win32Platform>(); }

// --- Shell services ------------------------------------------------------------------------

bool Win32ShellOpen(const std::string& verb, const std::string& file, int show) {
  const HINSTANCE result = ::ShellExecuteA(nullptr, verb.empty() ? nullptr : verb.c_str(),
                                           file.c_str(), nullptr, nullptr, show);
  // Values above 32 mean success; the rest are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32PlayWaveFile(const std::string& path) {
  // Played without waiting, the call reports success before the file is even opened: a file
  // that is not there is answered here.
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  return ::sndPlaySoundA(path.c_str(), SND_ASYNC | SND_NODEFAULT) != FALSE;
}

}  // namespace qm
