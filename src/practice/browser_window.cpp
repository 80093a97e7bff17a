// The browser-like window around the practice game.
#include "practice/browser_window.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "practice/caption_font.h"
#include "practice/draw.h"
#include "practice/renderer.h"

namespace qm::practice {

namespace {

// Returns the entry of kZoomLevels nearest to percent, starting from 100. The comparison is
// strict, so a level only as close as the current best does not replace it.
int NearestZoom(int percent) {
  int best = 100;
  for (int z : kZoomLevels)
    if (std::abs(z - percent) < std::abs(best - percent)) best = z;
  return best;
}

constexpr COLORREF kFrame = Rgb(0x5A, 0x5A, 0x5A);
constexpr COLORREF kTabStrip = Rgb(0x20, 0x22, 0x26);
constexpr COLORREF kToolbar = Rgb(0x35, 0x38, 0x3E);
constexpr COLORREF kChromeText = Rgb(0xE8, 0xEA, 0xED);
constexpr COLORREF kChromeIcon = Rgb(0xBD, 0xC1, 0xC6);

}  // namespace

// The zoom is snapped to a listed level first, and the viewport is set at once, so the game has a
// page size before any event or render.
BrowserWindow::BrowserWindow(const GameOptions& options, int startZoom)
    : game_(options), zoom_(NearestZoom(startZoom)) {
  UpdateViewport();
}

// Clamped to at least 1 so the viewport divisions and the render loops always have a positive page
// area.
int BrowserWindow::PageWidth() const {
  return std::max(1, width_ - 2 * kWindowBorder);
}
int BrowserWindow::PageHeight() const {
  return std::max(1, height_ - kPageTop - kWindowBorder);
}

// The minimums keep one page pixel inside the border, tab strip and toolbar however small the
// requested size.
void BrowserWindow::SetSize(int width, int height) {
  width_ = std::max(2 * kWindowBorder + 1, width);
  height_ = std::max(kPageTop + kWindowBorder + 1, height);
  UpdateViewport();
}

void BrowserWindow::UpdateViewport() {
  // The page lays out in page pixels: at 125% a 848-pixel area shows 678 page pixels.
  const int w = (PageWidth() * 100 + zoom_ - 1) / zoom_;
  // Rounding up covers the last, partly shown page pixel. For example, 500 window pixels at 150%
  // give (50000 + 149) / 150 = 334 page pixels, not 333.
  const int h = (PageHeight() * 100 + zoom_ - 1) / zoom_;
  game_.SetViewport(w, h);
}

// Zero resets to 100. Plus takes the first listed level above the current zoom, and minus takes
// the last one below it. At an end of the list nothing changes and false comes back, though zero
// always reports true.
bool BrowserWindow::ZoomKey(int virtualKey) {
  const int old = zoom_;
  if (virtualKey == kVkZero || virtualKey == kVkNumpadZero) {
    zoom_ = 100;
  } else if (virtualKey == kVkOemPlus || virtualKey == kVkAdd) {
    for (int z : kZoomLevels) {
      if (z > zoom_) {
        zoom_ = z;
        break;
      }
    }
  } else if (virtualKey == kVkOemMinus || virtualKey == kVkSubtract) {
    for (int i = static_cast<int>(std::size(kZoomLevels)) - 1; i >= 0; --i) {
      if (kZoomLevels[i] < zoom_) {
        zoom_ = kZoomLevels[i];
        break;
      }
    }
  } else {
    return false;
  }
  UpdateViewport();
  return zoom_ != old || virtualKey == kVkZero || virtualKey == kVkNumpadZero;
}

// Any of the three control keys arms zooming until KeyUp. ZoomKey's result is not used here.
void BrowserWindow::KeyDown(int virtualKey) {
  if (virtualKey == kVkControl || virtualKey == kVkLeftControl || virtualKey == kVkRightControl) {
    controlDown_ = true;
    return;
  }
  if (controlDown_) ZoomKey(virtualKey);
}

void BrowserWindow::KeyUp(int virtualKey) {
  if (virtualKey == kVkControl || virtualKey == kVkLeftControl || virtualKey == kVkRightControl)
    controlDown_ = false;
}

Point BrowserWindow::PageToWindow(Point page) const {
  return {kPageLeft + page.x * zoom_ / 100, kPageTop + page.y * zoom_ / 100};
}

// False outside the page area, so clicks on the chrome never reach the game. Division truncates:
// at 150%, offset 301 maps to page pixel 200.
bool BrowserWindow::WindowToPage(Point window, Point& page) const {
  const int px = window.x - kPageLeft;
  const int py = window.y - kPageTop;
  if (px < 0 || py < 0 || px >= PageWidth() || py >= PageHeight()) return false;
  page = {px * 100 / zoom_, py * 100 / zoom_};
  return true;
}

// Coordinates are in window pixels and are converted to page pixels before the game sees them.
void BrowserWindow::Click(int x, int y, std::uint32_t nowMs) {
  Point p;
  if (WindowToPage({x, y}, p)) game_.Click(p.x, p.y, nowMs);
}

void BrowserWindow::MouseMove(int x, int y, std::uint32_t nowMs) {
  Point p;
  if (WindowToPage({x, y}, p)) game_.MouseMove(p.x, p.y, nowMs);
}

void BrowserWindow::DrawChrome(Bitmap& out) const {
  // The whole window is filled with the frame colour first, and the strip and toolbar are painted
  // inside kWindowBorder, so the edges stay frame-coloured.
  FillRect(out, {0, 0, width_ - 1, height_ - 1}, kFrame);
  const int right = width_ - 1 - kWindowBorder;
  FillRect(out, {kWindowBorder, kWindowBorder, right, kWindowBorder + kTabStripHeight - 1},
           kTabStrip);
  // One tab with the game's title.
  const int tabTop = kWindowBorder + 6;
  const int tabBottom = kWindowBorder + kTabStripHeight - 1;
  // The tab's right edge is capped at right - 120, which keeps it clear of the window buttons
  // drawn from right - 95.
  FillRoundRect(out, {10, tabTop, std::min(260, right - 120), tabBottom + 4}, 6, kToolbar);
  FillCircle(out, 24, tabTop + 14, 6, Rgb(0xE8, 0xB8, 0x3C));
  FillCircle(out, 24, tabTop + 14, 4, Rgb(0x2C, 0x4C, 0xA0));
  DrawText(out, 36, tabTop + 11, "QUILLMERE MAHJONG - PRACTICE",
           TextStyle{kChromeText, 1, 1, false, 1});
  // Window buttons: minimise, maximise, close.
  const int by = kWindowBorder + 16;
  FillRect(out, {right - 95, by, right - 86, by}, kChromeIcon);
  FrameRect(out, {right - 60, by - 5, right - 51, by + 4}, 1, kChromeIcon);
  ThickLine(out, {right - 25, by - 5}, {right - 16, by + 4}, 1, kChromeIcon);
  ThickLine(out, {right - 25, by + 4}, {right - 16, by - 5}, 1, kChromeIcon);
  // Toolbar: back, forward, reload, address bar.
  const int tTop = kWindowBorder + kTabStripHeight;
  FillRect(out, {kWindowBorder, tTop, right, kPageTop - 1}, kToolbar);
  const int ty = tTop + 20;
  ThickLine(out, {14, ty}, {24, ty}, 2, kChromeIcon);
  FillTriangle(out, {12, ty}, {18, ty - 5}, {18, ty + 5}, kChromeIcon);
  ThickLine(out, {40, ty}, {50, ty}, 2, Rgb(0x6E, 0x72, 0x78));
  FillTriangle(out, {52, ty}, {46, ty - 5}, {46, ty + 5}, Rgb(0x6E, 0x72, 0x78));
  FillRing(out, 76, ty, 4, 6, kChromeIcon);
  FillRoundRect(out, {96, tTop + 7, std::max(97, right - 50), kPageTop - 8}, 12, kTabStrip);
  DrawText(out, 114, ty - 3, "QUILLMERE.EXAMPLE/PLAY/PRACTICE",
           TextStyle{kChromeText, 1, 1, false, 1});
  // The zoom label appears only away from 100%.
  if (zoom_ != 100) {
    const std::string z = std::to_string(zoom_) + "%";
    DrawText(out, std::max(100, right - 100), ty - 3, z, TextStyle{kChromeText, 1, 1, false, 1});
  }
}

void BrowserWindow::Render(std::uint32_t nowMs, Bitmap& out) {
  // The window shows the game as it is at nowMs (an end screen that has become due).
  game_.AdvanceTo(nowMs);
  Bitmap::Create(width_, height_, out);
  DrawChrome(out);
  Bitmap& page = page_.picture;
  RenderPage(game_, nowMs, page);
  const int pw = PageWidth();
  const int ph = PageHeight();
  if (zoom_ == 100) {
    Blit(out, page, kPageLeft, kPageTop);
    return;
  }
  // Other zooms: nearest page pixel for every window pixel of the page area.
  for (int y = 0; y < ph; ++y) {
    const int sy = y * 100 / zoom_;
    for (int x = 0; x < pw; ++x) {
      const int sx = x * 100 / zoom_;
      out.SetPixel(kPageLeft + x, kPageTop + y, page.GetPixel(sx, sy));
    }
  }
}

}  // namespace qm::practice
