// The platform interface on the Windows API.
#include "platform/win32/win32_platform.h"

#include "platform/win32/windows_api.h"
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace qm {

namespace {

// A capture larger than this is refused rather than allocated.
constexpr int kMaxCaptureSide = 16384;
constexpr std::size_t kMaxCaptureBytes = std::size_t{256} << 20;

HWND ToHwnd(WindowId window) { return reinterpret_cast<HWND>(window); }
WindowId ToId(HWND window) { return reinterpret_cast<WindowId>(window); }

BOOL CALLBACK AppendWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<WindowId>*>(list)->push_back(ToId(window));
  return TRUE;
}

// Releases a GDI object, device context or screen DC when the scope ends.
struct ScreenDc {
  HDC dc = ::GetDC(nullptr);
  ~ScreenDc() {
    if (dc != nullptr) ::ReleaseDC(nullptr, dc);
  }
};
struct MemoryDc {
  HDC dc;
  explicit MemoryDc(HDC like) : dc(::CreateCompatibleDC(like)) {}
  ~MemoryDc() {
    if (dc != nullptr) ::DeleteDC(dc);
  }
};
struct GdiBitmap {
  HBITMAP bitmap = nullptr;
  ~GdiBitmap() {
    if (bitmap != nullptr) ::DeleteObject(bitmap);
  }
};
struct Selection {
  HDC dc;
  HGDIOBJ old;
  Selection(HDC dc, HGDIOBJ object) : dc(dc), old(::SelectObject(dc, object)) {}
  ~Selection() {
    if (old != nullptr && old != HGDI_ERROR) ::SelectObject(dc, old);
  }
};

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

}  // namespace

// --- Windows -------------------------------------------------------------------------------

WindowId Win32Platform::DesktopWindow() { return ToId(::GetDesktopWindow()); }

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
  return ::MoveWindow(ToHwnd(window), x, y, width, height, repaint ? TRUE : FALSE) != FALSE;
}

bool Win32Platform::SetWindowPos(WindowId window, WindowId insertAfter, int x, int y, int width,
                                 int height, std::uint32_t flags) {
  if (!IsWindow(window)) return false;
  // kHwndTop, kHwndBottom, kHwndTopmost and kHwndNoTopmost carry the system's own values.
  return ::SetWindowPos(ToHwnd(window), ToHwnd(insertAfter), x, y, width, height, flags) != FALSE;
}

bool Win32Platform::ShowWindow(WindowId window, int command) {
  if (!IsWindow(window)) return false;
  return ::ShowWindow(ToHwnd(window), command) != FALSE;
}

// --- Pixels --------------------------------------------------------------------------------

bool Win32Platform::CaptureScreen(int left, int top, int width, int height, Frame& out) {
  if (width <= 0 || height <= 0 || width > kMaxCaptureSide || height > kMaxCaptureSide ||
      3 * static_cast<std::size_t>(width) * height > kMaxCaptureBytes) {
    return false;
  }
  ScreenDc screen;
  if (screen.dc == nullptr) return false;
  MemoryDc memory(screen.dc);
  if (memory.dc == nullptr) return false;

  // A top-down 24-bit DIB section: rows in picture order, blue-green-red, padded to 4 bytes.
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiBitmap section;
  section.bitmap = ::CreateDIBSection(memory.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section.bitmap == nullptr || bits == nullptr) return false;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  // What lies off every screen is not defined by the screen's device context: copy only the
  // part on the virtual screen and leave the rest black.
  std::memset(bits, 0, stride * static_cast<std::size_t>(height));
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
  {
    Selection selected(memory.dc, section.bitmap);
    if (selected.old == nullptr || selected.old == HGDI_ERROR) return false;
    if (fromX < toX && fromY < toY &&
        !::BitBlt(memory.dc, static_cast<int>(fromX - left), static_cast<int>(fromY - top),
                  static_cast<int>(toX - fromX), static_cast<int>(toY - fromY), screen.dc,
                  static_cast<int>(fromX), static_cast<int>(fromY), SRCCOPY | CAPTUREBLT)) {
      return false;
    }
  }
  ::GdiFlush();  // the section's bits are read directly below

  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.bgr.resize(3 * static_cast<std::size_t>(width) * height);
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  const auto* source = static_cast<const std::uint8_t*>(bits);
  for (int y = 0; y < height; ++y) {
    std::memcpy(frame.bgr.data() + rowBytes * y, source + stride * y, rowBytes);
  }
  out = std::move(frame);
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
