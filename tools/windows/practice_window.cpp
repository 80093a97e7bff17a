// The practice game's browser window on the real Windows desktop.
#include "windows/practice_window.h"

#include "platform/win32/windows_api.h"
#include <windowsx.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/truth_json.h"
#include "session/practice_session.h"

namespace qm::windows {

namespace {

// The only timer set on the frame. Its ticks call Update(false), so the game moves on and is
// redrawn without any input.
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kFrameTimerMs = 40;
// How wide the borders are that resize the frameless window.
constexpr int kResizeBorder = 5;

// Owns the browser model, the session that writes the truth and the record, both window handles
// and the last rendered picture. Both window procedures reach it through the pointer kept in each
// window's GWLP_USERDATA.
class PracticeWindow {
 public:
  // start_ is taken here, and Now() counts from it. Unsigned subtraction still gives the elapsed
  // time when GetTickCount wraps.
  explicit PracticeWindow(const PracticeWindowOptions& options)
      : options_(options),
        browser_(options.game, options.zoom),
        session_({options.truthPath, options.recordPath, options.endAfterPairs,
                  "QuillmerePractice"}),
        start_(GetTickCount()) {}
  // The windows point back at this object, so they go with it.
  ~PracticeWindow() {
    // After the user closes the window, frame_ no longer names a window, and IsWindow catches that
    // before DestroyWindow.
    if (frame_ != nullptr && IsWindow(frame_)) DestroyWindow(frame_);
  }
  PracticeWindow(const PracticeWindow&) = delete;
  PracticeWindow& operator=(const PracticeWindow&) = delete;

  bool Create();
  void Loop();

  template <LRESULT (PracticeWindow::*Handler)(HWND, UINT, WPARAM, LPARAM)>
  static LRESULT CALLBACK Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  std::uint32_t Now() const { return GetTickCount() - start_; }
  LRESULT OnFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnPage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Mouse and key input of either window, points in window coordinates; false for any other
  // message.
  bool OnInput(UINT message, WPARAM wParam, int x, int y);
  void Paint(HWND window, int offsetX, int offsetY);
  void FollowSize(int width, int height);
  // Something may have changed: draw the window again when due, write the truth and the
  // record.
  void Update(bool changed);

  PracticeWindowOptions options_;
  practice::BrowserWindow browser_;
  session::PracticeSession session_;
  std::uint32_t start_;
  HWND frame_ = nullptr;
  HWND page_ = nullptr;
  Bitmap picture_;
};

// Null until Route has stored the pointer at WM_NCCREATE.
PracticeWindow* WindowOf(HWND window) {
  return reinterpret_cast<PracticeWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Already being registered counts as success, so a second registration in the same process does
// not fail. With no background brush set, erasing is left to the WM_ERASEBKGND handlers.
bool RegisterWindowClass(const char* name, WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Passes this as the creation parameter of both windows, which Route stores. The requested size is
// applied before the frame is created, so the frame starts at its final size.
bool PracticeWindow::Create() {
  if (!RegisterWindowClass(practice::kBrowserWindowClass, Route<&PracticeWindow::OnFrame>) ||
      !RegisterWindowClass(practice::kPageWindowClass, Route<&PracticeWindow::OnPage>)) {
    std::fprintf(stderr, "QuillmerePractice: cannot register the window classes\n");
    return false;
  }
  if (options_.width > 0 && options_.height > 0) browser_.SetSize(options_.width, options_.height);
  // Like the browser it imitates, the window draws its own frame and title strip: window
  // coordinates and the picture's coordinates are the same.
  frame_ = CreateWindowExA(0, practice::kBrowserWindowClass, browser_.Title().c_str(),
                           WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX |
                               WS_MAXIMIZEBOX,
                           options_.x, options_.y, browser_.Width(), browser_.Height(), nullptr,
                           nullptr, GetModuleHandleA(nullptr), this);
  if (frame_ == nullptr) {
    std::fprintf(stderr, "QuillmerePractice: cannot create the window\n");
    return false;
  }
  // The page child sits at the browser's page rectangle in frame client coordinates, which are
  // window coordinates here.
  page_ = CreateWindowExA(0, practice::kPageWindowClass, "", WS_CHILD | WS_VISIBLE,
                          browser_.PageLeft(), browser_.PageTop(), browser_.PageWidth(),
                          browser_.PageHeight(), frame_, nullptr, GetModuleHandleA(nullptr), this);
  if (page_ == nullptr) {
    std::fprintf(stderr, "QuillmerePractice: cannot create the page window\n");
    return false;
  }
  // Renders the picture before the first paint, so showing the window draws the game rather than
  // nothing.
  Update(true);
  ShowWindow(frame_, SW_SHOWNORMAL);
  SetForegroundWindow(frame_);
  UpdateWindow(frame_);
  SetTimer(frame_, kFrameTimer, kFrameTimerMs, nullptr);
  return true;
}

void PracticeWindow::Loop() {
  MSG msg;
  // GetMessageA returns 0 on WM_QUIT (posted at WM_DESTROY) and -1 on error; both end the loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Both window classes route their messages to the PracticeWindow passed at creation.
template <LRESULT (PracticeWindow::*Handler)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK PracticeWindow::Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_NCCREATE find no pointer and go to DefWindowProcA.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  PracticeWindow* self = WindowOf(window);
  return self != nullptr ? (self->*Handler)(window, message, wParam, lParam)
                         : DefWindowProcA(window, message, wParam, lParam);
}

bool PracticeWindow::OnInput(UINT message, WPARAM wParam, int x, int y) {
  switch (message) {
    case WM_LBUTTONDOWN:
      browser_.Click(x, y, Now());
      Update(true);
      return true;
    // A move does not call Update(true); the next timer tick, within 40 ms, picks up whatever it
    // changed.
    case WM_MOUSEMOVE:
      browser_.MouseMove(x, y, Now());
      return true;
    case WM_KEYDOWN:
      browser_.KeyDown(static_cast<int>(wParam));
      Update(true);
      return true;
    case WM_KEYUP:
      browser_.KeyUp(static_cast<int>(wParam));
      Update(true);
      return true;
    default:
      return false;
  }
}

LRESULT PracticeWindow::OnFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window, 0, 0);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the picture covers everything
    case WM_SIZE:
      // A minimised window reports 0 x 0, which must not become the browser's size.
      if (wParam != SIZE_MINIMIZED) FollowSize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    // Compares screen coordinates with the window rectangle, testing corners before edges. For
    // example, with r.left 40 and r.top 30, the point (43, 32) is within 5 px of both, so it gets
    // HTTOPLEFT. Every point inside the borders gets HTCLIENT, so no part of the window drags it
    // as a caption would.
    case WM_NCHITTEST: {
      // The borders resize the window, as a browser's own frame does.
      RECT r;
      GetWindowRect(window, &r);
      const int x = GET_X_LPARAM(lParam);
      const int y = GET_Y_LPARAM(lParam);
      const bool left = x < r.left + kResizeBorder;
      const bool right = x >= r.right - kResizeBorder;
      const bool top = y < r.top + kResizeBorder;
      const bool bottom = y >= r.bottom - kResizeBorder;
      if (top && left) return HTTOPLEFT;
      if (top && right) return HTTOPRIGHT;
      if (bottom && left) return HTBOTTOMLEFT;
      if (bottom && right) return HTBOTTOMRIGHT;
      if (left) return HTLEFT;
      if (right) return HTRIGHT;
      if (top) return HTTOP;
      if (bottom) return HTBOTTOM;
      return HTCLIENT;
    }
    case WM_TIMER:
      if (wParam == kFrameTimer) Update(false);
      return 0;
    case WM_DESTROY:
      // PostQuitMessage makes GetMessageA return 0, which ends Loop.
      KillTimer(window, kFrameTimer);
      PostQuitMessage(0);
      return 0;
    default:
      // The frame's client area is the whole window: its points are window coordinates.
      if (OnInput(message, wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT PracticeWindow::OnPage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      // The page child shows the part of the same picture that lies under it.
      Paint(window, browser_.PageLeft(), browser_.PageTop());
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      // Page points back to window coordinates, where the browser takes its input.
      if (OnInput(message, wParam, GET_X_LPARAM(lParam) + browser_.PageLeft(),
                  GET_Y_LPARAM(lParam) + browser_.PageTop())) {
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Draws the picture so that the window's client origin shows picture point (offsetX, offsetY).
void PracticeWindow::Paint(HWND window, int offsetX, int offsetY) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (!picture_.Empty()) {
    // The picture's rows are those of a bottom-up 24-bit DIB.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture_.Width();
    info.bmiHeader.biHeight = picture_.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Drawing at minus the offset puts picture point (offsetX, offsetY) at the client origin. For
    // example, a page at (8, 80) draws the picture at (-8, -80), so page point (0, 0) shows
    // picture point (8, 80). With a bottom-up DIB, start scan 0 is the picture's bottom row.
    SetDIBitsToDevice(dc, -offsetX, -offsetY, static_cast<DWORD>(picture_.Width()),
                      static_cast<DWORD>(picture_.Height()), 0, 0, 0,
                      static_cast<UINT>(picture_.Height()), picture_.Data(), &info,
                      DIB_RGB_COLORS);
  }
  EndPaint(window, &paint);
}

void PracticeWindow::FollowSize(int width, int height) {
  // Skips zero sizes, and sizes equal to the browser's own, so an unchanged WM_SIZE neither moves
  // the page nor redraws it.
  if (width <= 0 || height <= 0) return;
  if (width == browser_.Width() && height == browser_.Height()) return;
  browser_.SetSize(width, height);
  if (page_ != nullptr) {
    MoveWindow(page_, browser_.PageLeft(), browser_.PageTop(), browser_.PageWidth(),
               browser_.PageHeight(), TRUE);
  }
  Update(true);
}

void PracticeWindow::Update(bool changed) {
  const std::uint32_t now = Now();
  // Renders and invalidates only when Step returns true. FALSE skips erasing, which both windows
  // ignore anyway.
  if (session_.Step(browser_.Game(), now, changed)) {
    browser_.Render(now, picture_);
    if (frame_ != nullptr) InvalidateRect(frame_, nullptr, FALSE);
    if (page_ != nullptr) InvalidateRect(page_, nullptr, FALSE);
  }
  // The truth is built and handed to the session on every call, timer ticks included, with the
  // browser's current zoom added.
  nlohmann::ordered_json truth = cli::PracticeTruthJson(browser_, false);
  truth["zoom"] = browser_.ZoomPercent();
  session_.Publish(browser_.Game(), std::move(truth));
}

}  // namespace

// Returns 1 when Create fails; the destructor then destroys any frame already created.
int RunPracticeWindow(const PracticeWindowOptions& options) {
  PracticeWindow window(options);
  if (!window.Create()) return 1;
  window.Loop();
  return 0;
}

}  // namespace qm::windows
