// Framework windows as native windows: creation, frames, message routing, painting and the
// shell's services.
#include "ui/win32/win32_ui.h"

#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>
// The framework's methods share these names; the A functions are called by their own names.
#undef GetWindowText
#undef LoadCursorFromFile
#undef ShellExecute
#undef GetOpenFileName

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "ui/dialog.h"
#include "ui/win32/dialog_bytes.h"
#include "ui/win32/gdi_handles.h"
#include "ui/win32/gdi_text.h"
#include "ui/win32/native_menu.h"

namespace qm::ui {

namespace {

// The class of every control and child window: painted from the framework's picture, with no
// cursor of its own (the framework chooses it).
constexpr char kChildClass[] = "QuillmereControl";
// Cursors loaded from program files get ids from here up, clear of the system's ids.
constexpr int kFirstLoadedCursor = 0x10000;
constexpr COLORREF kFaceColour = 0x00F0F0F0;
// The program's icon in the resource script.
constexpr int kProgramIcon = 128;

HWND AsHwnd(WindowId id) { return reinterpret_cast<HWND>(id); }
WindowId AsId(HWND hwnd) { return reinterpret_cast<WindowId>(hwnd); }

std::u16string Widen(const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return std::u16string(wide.begin(), wide.end());
}

// The frame styles of a top-level window made with these parameters.
DWORD TopLevelStyle(const CreateParams& params) {
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  if (params.caption) style |= WS_CAPTION;
  if (params.sysMenu) style |= WS_SYSMENU;
  if (params.minimizeBox) style |= WS_MINIMIZEBOX;
  if (params.modalFrame) style |= DS_MODALFRAME;
  return style;
}

DWORD TopLevelExStyle(const CreateParams& params) {
  DWORD exStyle = 0;
  if (params.modalFrame) exStyle |= WS_EX_DLGMODALFRAME;
  if (params.topmost) exStyle |= WS_EX_TOPMOST;
  // A window without a frame is a drop-down part of another window: no task-bar button, and
  // it does not take the activation.
  if (!params.caption && !params.modalFrame) exStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  return exStyle;
}

bool IsGroupBox(const CreateParams& params) {
  return params.className == "Button" && (params.style & kBsTypeMask) == kBsGroupBox;
}

Window* TopLevelOf(Window& window) {
  Window* top = &window;
  while (top->Parent() != nullptr) top = top->Parent();
  return top;
}

void Forward(Window& window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  window.HandleMessage(Message{AsId(hwnd), message, static_cast<std::uintptr_t>(wParam),
                               static_cast<std::intptr_t>(lParam),
                               static_cast<std::uint32_t>(GetMessageTime())});
}

// Copies the framework's client picture to the native client area; what the picture does not
// cover gets the dialog face.
void ShowPicture(HWND hwnd, HDC dc, const Window& window) {
  const Bitmap& picture = window.ClientPicture().Pixels();
  RECT client{};
  GetClientRect(hwnd, &client);
  if (!picture.Empty()) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.Width();
    info.bmiHeader.biHeight = picture.Height();  // bottom-up, as the picture is stored
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture.Width()),
                      static_cast<DWORD>(picture.Height()), 0, 0, 0,
                      static_cast<UINT>(picture.Height()), picture.Data(), &info, DIB_RGB_COLORS);
  }
  if (client.right > picture.Width() || client.bottom > picture.Height()) {
    win32::ScopedBrush face(CreateSolidBrush(kFaceColour));
    const RECT right{picture.Width(), 0, client.right, client.bottom};
    const RECT below{0, picture.Height(), picture.Width(), client.bottom};
    if (right.right > right.left) FillRect(dc, &right, face.Get());
    if (below.bottom > below.top) FillRect(dc, &below, face.Get());
  }
}

// The framework lays its windows out in physical pixels and owns their sizes: a dialog that
// moves to a screen of another density keeps its size and fonts instead of being rescaled by
// the dialog manager. (The call exists from Windows 10 1703 on; before, nothing rescales.)
void KeepDialogSize(HWND dialog) {
  using Function = BOOL(WINAPI*)(HWND, int, int);
  constexpr int kDisableAll = 0x0001;  // DDC_DISABLE_ALL
  HMODULE user = GetModuleHandleA("user32.dll");
  if (user == nullptr) return;
  const FARPROC address = GetProcAddress(user, "SetDialogDpiChangeBehavior");
  if (address == nullptr) return;
  reinterpret_cast<Function>(reinterpret_cast<void*>(address))(dialog, kDisableAll, kDisableAll);
}

}  // namespace

struct Win32Ui::State {
  HINSTANCE module = nullptr;
  UINT taskbarCreated = 0;
  win32::GdiText text;
  std::set<std::string> registeredClasses;
  int cursor = kCursorArrow;
  std::map<int, HCURSOR> loadedCursors;
  // Framework capture changes already carried out natively (see WM_CAPTURECHANGED).
  bool followingNativeCapture = false;
  struct ShownIcon {
    NotifyIconData data;
    HICON icon = nullptr;
  };
  std::vector<ShownIcon> icons;

  bool RegisterClassNamed(const std::string& name, bool dialog);
  // Hands the icon's record to the shell (NIM_ADD, NIM_MODIFY or NIM_DELETE).
  static bool Tell(DWORD operation, const ShownIcon& shown);
  HICON LoadSmallIcon(int id) const;
  void RestoreIcons(HWND owner);
  bool Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void Paint(HWND hwnd, Window& window);
};

namespace {

// One backend per module runs the module's windows.
Win32Ui::State* running = nullptr;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (running != nullptr && running->Route(hwnd, message, wParam, lParam, result)) return result;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return FALSE;  // the framework chooses the focus
  LRESULT result = 0;
  if (running == nullptr || !running->Route(hwnd, message, wParam, lParam, result)) return FALSE;
  SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

// A dialog class of the program's own: the dialog manager runs it as it runs the system's.
LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(hwnd, message, wParam, lParam);
}

}  // namespace

bool Win32Ui::State::RegisterClassNamed(const std::string& name, bool dialog) {
  if (registeredClasses.count(name) != 0) return true;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = dialog ? DialogClassProc : WindowProc;
  wc.cbWndExtra = dialog ? DLGWINDOWEXTRA : 0;
  wc.hInstance = module;
  wc.hIcon = LoadIconA(module, MAKEINTRESOURCEA(kProgramIcon));
  wc.lpszClassName = name.c_str();
  if (RegisterClassExA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  registeredClasses.insert(name);
  return true;
}

bool Win32Ui::State::Tell(DWORD operation, const ShownIcon& shown) {
  NOTIFYICONDATAA record{};
  record.cbSize = sizeof(record);
  record.hWnd = AsHwnd(shown.data.owner);
  record.uID = shown.data.id;
  if (operation != NIM_DELETE) {
    record.uFlags = shown.data.flags & (NIF_MESSAGE | NIF_ICON | NIF_TIP);
    record.uCallbackMessage = shown.data.callbackMessage;
    record.hIcon = shown.icon;
    lstrcpynA(record.szTip, shown.data.tip.c_str(), static_cast<int>(sizeof(record.szTip)));
  }
  return Shell_NotifyIconA(operation, &record) != FALSE;
}

HICON Win32Ui::State::LoadSmallIcon(int id) const {
  return static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON,
                                       GetSystemMetrics(SM_CXSMICON),
                                       GetSystemMetrics(SM_CYSMICON), 0));
}

void Win32Ui::State::RestoreIcons(HWND owner) {
  for (ShownIcon& shown : icons) {
    if (AsHwnd(shown.data.owner) == owner) Tell(NIM_ADD, shown);
  }
}

void Win32Ui::State::Paint(HWND hwnd, Window& window) {
  // A minimised window has no client area to paint; the framework paints once it is back.
  if (!IsIconic(hwnd)) Forward(window, hwnd, WM_PAINT, 0, 0);
  win32::ScopedPaint paint(hwnd);
  if (Window::FromHandle(AsId(hwnd)) == &window) ShowPicture(hwnd, paint.Get(), window);
}

bool Win32Ui::State::Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           LRESULT& result) {
  if (message == taskbarCreated && taskbarCreated != 0) {
    RestoreIcons(hwnd);
    return false;
  }
  // Messages that arrive while the window is being made or after it left the framework take
  // the system's default.
  Window* window = Window::FromHandle(AsId(hwnd));
  if (window == nullptr) return false;
  result = 0;
  switch (message) {
    case WM_PAINT:
      Paint(hwnd, *window);
      return true;
    case WM_PRINTCLIENT:
      ShowPicture(hwnd, reinterpret_cast<HDC>(wParam), *window);
      return true;
    case WM_ERASEBKGND:
      result = 1;  // the picture covers the client area
      return true;
    case WM_TIMER:
    case WM_COMMAND:
    case WM_CLOSE:
      Forward(*window, hwnd, message, wParam, lParam);
      return true;
    case WM_SYSCOMMAND: {
      // Minimise, restore and close are the framework's; moving, the menu bar and the rest
      // stay the system's.
      const UINT command = static_cast<UINT>(wParam & 0xFFF0);
      if (command != SC_MINIMIZE && command != SC_RESTORE && command != SC_CLOSE) return false;
      Forward(*window, hwnd, message, wParam, lParam);
      return true;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      Forward(*window, hwnd, message, wParam, lParam);
      return true;
    case WM_RBUTTONDBLCLK:
      Forward(*window, hwnd, WM_RBUTTONDOWN, wParam, lParam);
      return true;
    case WM_SETCURSOR:
      if (LOWORD(lParam) != HTCLIENT) return false;
      Forward(*window, hwnd, message, wParam, lParam);
      result = TRUE;
      return true;
    case WM_CAPTURECHANGED:
      // The system took the capture away (another window, a menu, a switch of program): the
      // framework lets go too, without releasing it again natively.
      if (Window::GetCapture() == window && reinterpret_cast<HWND>(lParam) != hwnd &&
          !followingNativeCapture) {
        followingNativeCapture = true;
        Window::ReleaseCapture();
        followingNativeCapture = false;
      }
      return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      // The dialog hands keys to the control with the framework's focus.
      Forward(*TopLevelOf(*window), AsHwnd(TopLevelOf(*window)->Handle()), message, wParam, lParam);
      return true;
    case WM_MOUSEACTIVATE:
      if (window->Parent() != nullptr || window->Params().caption || window->Params().modalFrame) {
        return false;
      }
      result = MA_NOACTIVATE;
      return true;
    default:
      break;
  }
  // The program's own messages (the notification icon's callback among them).
  if (message >= WM_USER && message < 0xC000) {
    Forward(*window, hwnd, message, wParam, lParam);
    return true;
  }
  return false;
}

Win32Ui::Win32Ui(void* module) : state_(std::make_unique<State>()) {
  state_->module = static_cast<HINSTANCE>(module);
}

Win32Ui::~Win32Ui() { Stop(); }

bool Win32Ui::Start() {
  if (running == state_.get()) return true;
  if (running != nullptr) return false;
  if (!state_->RegisterClassNamed(kChildClass, false)) return false;
  state_->taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  running = state_.get();
  SetUiBackend(this);
  SetTextRenderer(&state_->text);
  return true;
}

void Win32Ui::Stop() {
  if (running != state_.get()) return;
  for (State::ShownIcon& shown : state_->icons) {
    State::Tell(NIM_DELETE, shown);
    if (shown.icon != nullptr) DestroyIcon(shown.icon);
  }
  state_->icons.clear();
  for (auto& [id, cursor] : state_->loadedCursors) DestroyCursor(cursor);
  state_->loadedCursors.clear();
  if (HasUiBackend() && &CurrentUiBackend() == this) SetUiBackend(nullptr);
  if (CurrentTextRenderer() == &state_->text) SetTextRenderer(nullptr);
  running = nullptr;
}

Insets Win32Ui::FrameInsets(const CreateParams& params) {
  if (params.parent != nullptr) return {};
  RECT rect{0, 0, 0, 0};
  if (!AdjustWindowRectEx(&rect, TopLevelStyle(params), params.menu.Empty() ? FALSE : TRUE,
                          TopLevelExStyle(params))) {
    return {};
  }
  return {-rect.left, -rect.top, rect.right, rect.bottom};
}

WindowId Win32Ui::CreateNativeWindow(Window& window, const CreateParams& params,
                                     const WinRect& rect) {
  State& s = *state_;
  if (params.parent != nullptr) {
    // The framework places a child relative to its parent's frame; the system relative to
    // the parent's client area.
    const Insets& frame = params.parent->FrameInsets();
    const HWND hwnd = CreateWindowExA(
        0, kChildClass, params.text.c_str(),
        WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (params.visible ? WS_VISIBLE : 0),
        rect.left - frame.left, rect.top - frame.top, rect.Width(), rect.Height(),
        AsHwnd(params.parent->Handle()),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(params.controlId)), s.module, nullptr);
    if (hwnd == nullptr) return kNoWindow;
    // A group box frames its sibling controls: group boxes stay behind every other control,
    // whichever was made first.
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (IsGroupBox(params)) SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, keep);
    for (Window* sibling : params.parent->Children()) {
      if (IsGroupBox(sibling->Params())) {
        SetWindowPos(AsHwnd(sibling->Handle()), HWND_BOTTOM, 0, 0, 0, 0, keep);
      }
    }
    return AsId(hwnd);
  }

  HWND hwnd = nullptr;
  const DWORD style = TopLevelStyle(params);
  const DWORD exStyle = TopLevelExStyle(params);
  if (const auto* dialog = dynamic_cast<const Dialog*>(&window)) {
    // The dialog manager makes the window from the template, with the template's font; it is
    // then placed where the framework laid it out, in pixels.
    const DialogTemplate& source = dialog->Template();
    const bool systemClass = params.className.empty() || params.className == "#32770";
    if (!systemClass && !s.RegisterClassNamed(params.className, true)) return kNoWindow;
    DialogHeader header;
    header.style = style;
    header.exStyle = exStyle;
    header.cx = static_cast<std::int16_t>(source.cx);
    header.cy = static_cast<std::int16_t>(source.cy);
    header.className = systemClass ? std::u16string() : Widen(params.className);
    header.caption = Widen(params.text);
    header.fontFace = Widen(source.fontFace);
    header.fontPoint = static_cast<std::uint16_t>(source.fontPoint);
    const std::vector<std::uint8_t> bytes = DialogTemplateBytes(header);
    // The template must be DWORD-aligned: copy it into aligned storage.
    std::vector<DWORD> aligned((bytes.size() + 3) / 4);
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<std::uint8_t*>(aligned.data()));
    hwnd = CreateDialogIndirectParamA(s.module, reinterpret_cast<LPCDLGTEMPLATEA>(aligned.data()),
                                      nullptr, DialogProc, 0);
    if (hwnd != nullptr) KeepDialogSize(hwnd);
  } else {
    const std::string className = params.className.empty() ? std::string(kChildClass) : params.className;
    if (!s.RegisterClassNamed(className, false)) return kNoWindow;
    hwnd = CreateWindowExA(exStyle, className.c_str(), params.text.c_str(), style, rect.left,
                           rect.top, rect.Width(), rect.Height(), nullptr, nullptr, s.module,
                           nullptr);
  }
  if (hwnd == nullptr) return kNoWindow;
  if (HMENU bar = win32::BuildMenuBar(params.menu)) SetMenu(hwnd, bar);
  if (params.caption) {
    // The program's icon on the caption and the task bar (shared: the system keeps it).
    for (const WPARAM size : {WPARAM{ICON_BIG}, WPARAM{ICON_SMALL}}) {
      const int pixels = GetSystemMetrics(size == ICON_BIG ? SM_CXICON : SM_CXSMICON);
      if (HANDLE icon = LoadImageA(s.module, MAKEINTRESOURCEA(kProgramIcon), IMAGE_ICON, pixels,
                                   pixels, LR_SHARED)) {
        SendMessageA(hwnd, WM_SETICON, size, reinterpret_cast<LPARAM>(icon));
      }
    }
  }
  SetWindowPos(hwnd, params.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, rect.left, rect.top,
               rect.Width(), rect.Height(), SWP_NOACTIVATE);
  if (params.visible) {
    ShowWindow(hwnd, (exStyle & WS_EX_NOACTIVATE) != 0 ? SW_SHOWNOACTIVATE : SW_SHOW);
  }
  return AsId(hwnd);
}

void Win32Ui::DestroyNativeWindow(WindowId handle) { DestroyWindow(AsHwnd(handle)); }

void Win32Ui::RequestPaint(Window& window) {
  const HWND hwnd = AsHwnd(window.Handle());
  if (window.Parent() == nullptr) {
    // A top-level window's title is on the system's caption bar.
    char title[512] = {};
    GetWindowTextA(hwnd, title, sizeof(title));
    if (window.GetWindowText() != title) SetWindowTextA(hwnd, window.GetWindowText().c_str());
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Win32Ui::CaptureChanged(WindowId capture) {
  if (capture != kNoWindow) {
    SetCapture(AsHwnd(capture));
  } else if (!state_->followingNativeCapture) {
    ReleaseCapture();
  }
}

void Win32Ui::SetCursor(int cursor) {
  state_->cursor = cursor;
  HCURSOR handle = nullptr;
  if (cursor >= kFirstLoadedCursor) {
    const auto found = state_->loadedCursors.find(cursor);
    if (found != state_->loadedCursors.end()) handle = found->second;
  } else if (cursor != kCursorNone) {
    handle = LoadCursorA(nullptr, MAKEINTRESOURCEA(cursor));
  }
  ::SetCursor(handle);
}

int Win32Ui::CurrentCursor() { return state_->cursor; }

WindowId Win32Ui::ActiveWindow() {
  const WindowId foreground = AsId(GetForegroundWindow());
  return Window::FromHandle(foreground) != nullptr ? foreground : kNoWindow;
}

int Win32Ui::LogicalDpiX() {
  win32::ScopedGetDc screen(nullptr);
  return screen.Get() != nullptr ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 96;
}

int Win32Ui::LogicalDpiY() {
  win32::ScopedGetDc screen(nullptr);
  return screen.Get() != nullptr ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
}

bool Win32Ui::WaitForMessages() {
  WaitMessage();
  return true;
}

std::string Win32Ui::WindowsDirectory() {
  char path[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryA(path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

bool Win32Ui::LoadCursorFromFile(const std::string& path, int id, int& cursor) {
  HMODULE file = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (file == nullptr) return false;
  // The copy outlives the file, which is unloaded at once.
  HCURSOR loaded = LoadCursorA(file, MAKEINTRESOURCEA(id));
  HCURSOR copy = loaded != nullptr ? CopyCursor(loaded) : nullptr;
  FreeLibrary(file);
  if (copy == nullptr) return false;
  const int key = kFirstLoadedCursor + static_cast<int>(state_->loadedCursors.size());
  state_->loadedCursors[key] = copy;
  cursor = key;
  return true;
}

bool Win32Ui::PlayWaveFile(const std::string& path) { return Win32PlayWaveFile(path); }

void Win32Ui::EnableNativeWindow(Window& window, bool enabled) {
  // The system then keeps the menu bar, the caption's boxes and every control from input.
  ::EnableWindow(AsHwnd(window.Handle()), enabled ? TRUE : FALSE);
}

void Win32Ui::ShowMessage(WindowId owner, const std::string& text, const std::string& caption) {
  ::MessageBoxA(AsHwnd(owner), text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

int Win32Ui::TrackPopupMenu(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y,
                            WindowId owner) {
  win32::ScopedMenu menu(win32::BuildPopupMenu(popup));
  if (menu.Get() == nullptr) return 0;
  // The choice comes back here; the framework posts it as a command when it should.
  return static_cast<int>(::TrackPopupMenu(menu.Get(), flags | TPM_RETURNCMD | TPM_NONOTIFY, x,
                                           y, 0, AsHwnd(owner), nullptr));
}

bool Win32Ui::ShellNotifyIcon(std::uint32_t operation, const NotifyIconData& data) {
  auto& icons = state_->icons;
  auto found = std::find_if(icons.begin(), icons.end(), [&](const State::ShownIcon& shown) {
    return shown.data.owner == data.owner && shown.data.id == data.id;
  });
  switch (operation) {
    case kNimAdd: {
      if (found != icons.end() || data.owner == kNoWindow) return false;
      State::ShownIcon shown;
      shown.data = data;
      shown.data.tip = data.tip.substr(0, kMaxNotifyTip);
      if ((data.flags & kNifIcon) != 0) shown.icon = state_->LoadSmallIcon(data.iconId);
      if (!State::Tell(NIM_ADD, shown)) {
        if (shown.icon != nullptr) DestroyIcon(shown.icon);
        return false;
      }
      icons.push_back(shown);
      return true;
    }
    case kNimModify: {
      if (found == icons.end()) return false;
      if ((data.flags & kNifMessage) != 0) found->data.callbackMessage = data.callbackMessage;
      if ((data.flags & kNifTip) != 0) found->data.tip = data.tip.substr(0, kMaxNotifyTip);
      if ((data.flags & kNifIcon) != 0 && data.iconId != found->data.iconId) {
        HICON icon = state_->LoadSmallIcon(data.iconId);
        if (found->icon != nullptr) DestroyIcon(found->icon);
        found->icon = icon;
        found->data.iconId = data.iconId;
      }
      found->data.flags |= data.flags;
      return State::Tell(NIM_MODIFY, *found);
    }
    case kNimDelete: {
      if (found == icons.end()) return false;
      State::Tell(NIM_DELETE, *found);
      if (found->icon != nullptr) DestroyIcon(found->icon);
      icons.erase(found);
      return true;
    }
    default:
      return false;
  }
}

bool Win32Ui::ShellExecute(const std::string& verb, const std::string& file, int show) {
  if (file.empty()) return false;
  return Win32ShellOpen(verb, file, show);
}

bool Win32Ui::GetOpenFileName(const OpenFileRequest& request, std::string& path) {
  // The filter's entries are separated by '|', the common dialog's by zero bytes.
  std::string filter = request.filter;
  std::replace(filter.begin(), filter.end(), '|', '\0');
  filter.append(2, '\0');
  char name[MAX_PATH] = {};
  lstrcpynA(name, request.initialFileName.c_str(), MAX_PATH);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = AsHwnd(request.owner);
  dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
  dialog.lpstrFile = name;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
  dialog.Flags = request.flags | OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameA(&dialog)) return false;
  path = name;
  return true;
}

std::string Win32Ui::DocumentsDirectory() {
  char path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

}  // namespace qm::ui
