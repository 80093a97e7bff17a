// The practice game shown in a browser-like window: class "Chrome_WidgetWin_1" with a title
// naming the game, a page child of class "Chrome_RenderWidgetHostHWND", browser chrome above the
// page, and page zoom on Ctrl+plus, Ctrl+minus and Ctrl+0. Independent of any desktop: it
// renders the whole window into a picture and takes clicks in window coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/bitmap.h"
#include "practice/game.h"

namespace qm::practice {

inline constexpr const char* kBrowserWindowClass = "Chrome_WidgetWin_1";
inline constexpr const char* kPageWindowClass = "Chrome_RenderWidgetHostHWND";
inline constexpr const char* kBrowserWindowTitle = "Quillmere Mahjong - Practice";

// Virtual-key codes the window answers.
constexpr int kVkControl = 0x11;
constexpr int kVkLeftControl = 0xA2;
constexpr int kVkRightControl = 0xA3;
constexpr int kVkZero = 0x30;
constexpr int kVkNumpadZero = 0x60;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkOemPlus = 0xBB;
constexpr int kVkOemMinus = 0xBD;

// The browser's zoom steps in per cent.
constexpr int kZoomLevels[] = {25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

class BrowserWindow {
 public:
  // The window starts at the size that gives the standard page area, at startZoom per cent
  // (the nearest step is taken).
  explicit BrowserWindow(const GameOptions& options, int startZoom = 100);

  PracticeGame& Game() { return game_; }
  const PracticeGame& Game() const { return game_; }

  const char* ClassName() const { return kBrowserWindowClass; }
  const char* PageClassName() const { return kPageWindowClass; }
  std::string Title() const { return kBrowserWindowTitle; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizes the window (the page area follows; at least 1 x 1).
  void SetSize(int width, int height);
  // The page child's rectangle in window coordinates, right and bottom exclusive.
  int PageLeft() const { return kPageLeft; }
  int PageTop() const { return kPageTop; }
  int PageWidth() const;
  int PageHeight() const;

  int ZoomPercent() const { return zoom_; }
  // Ctrl+key as one call: Ctrl+plus and Ctrl+minus step the zoom, Ctrl+0 resets it to 100%.
  // True when the key changed or reset the zoom.
  bool ZoomKey(int virtualKey);
  // Key events as a desktop delivers them; Ctrl is tracked between them.
  void KeyDown(int virtualKey);
  void KeyUp(int virtualKey);

  // Whole window, chrome and page, at time nowMs (time passes for the game up to nowMs).
  void Render(std::uint32_t nowMs, Bitmap& out);
  // Mouse input in window coordinates; outside the page it does nothing.
  void Click(int x, int y, std::uint32_t nowMs);
  void MouseMove(int x, int y, std::uint32_t nowMs);
  // Window coordinates of a page point at the current zoom.
  Point PageToWindow(Point page) const;
  bool WindowToPage(Point window, Point& page) const;

 private:
  void UpdateViewport();
  void DrawChrome(Bitmap& out) const;

  PracticeGame game_;
  int width_ = kWindowWidth;
  int height_ = kWindowHeight;
  int zoom_ = 100;
  bool controlDown_ = false;
  // The page's last render, kept so the next one reuses its memory. It is no part of the
  // window's state: a copy of the window starts without it.
  struct RenderScratch {
    RenderScratch() = default;
    RenderScratch(const RenderScratch&) {}
    RenderScratch& operator=(const RenderScratch&) { return *this; }
    Bitmap picture;
  };
  RenderScratch page_;
};

}  // namespace qm::practice
