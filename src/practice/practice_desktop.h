// The practice game's browser window living on the simulated desktop, as a browser
// would: a top-level window of the browser's class whose content is the rendered game, a page
// child of the page class that follows the window's size, clicks and keys passed to the game.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/capture.h"
#include "platform/sim/sim_platform.h"
#include "practice/browser_window.h"

namespace qm {

class PracticeDesktop {
 public:
  PracticeDesktop(SimPlatform& sim, const practice::GameOptions& options, WinPoint at = {40, 30},
                  int zoom = 100)
      : sim_(sim), browser_(std::make_unique<practice::BrowserWindow>(options, zoom)) {
    SimWindowSpec desc;
    desc.className = browser_->ClassName();
    desc.title = browser_->Title();
    desc.rect = {at.x, at.y, at.x + browser_->Width(), at.y + browser_->Height()};
    desc.provider = [this](WindowId, Frame& frame) { Paint(frame); };
    desc.inputHandler = [this](WindowId, const SimInputEvent& e) { Input(e); };
    window_ = sim.CreateSimWindow(desc);
    // The page area only reports its rectangle; the top-level window paints the whole page, so
    // the child is kept hidden and never covers it.
    SimWindowSpec page;
    page.className = browser_->PageClassName();
    page.parent = window_;
    page.visible = false;
    page_ = sim.CreateSimWindow(page);
    Sync();
  }

  // The browser window leaves the desktop with its host (the desktop must outlive the host).
  ~PracticeDesktop() {
    if (sim_.IsWindow(window_)) sim_.UserClose(window_);
  }
  PracticeDesktop(const PracticeDesktop&) = delete;
  PracticeDesktop& operator=(const PracticeDesktop&) = delete;

  // Brings the page child and the game's layout to the window's current size, as the browser
  // does after a resize.
  void Sync() {
    WinRect r;
    if (!sim_.GetWindowRect(window_, r)) return;
    browser_->SetSize(r.Width(), r.Height());
    sim_.MoveWindow(page_, browser_->PageLeft(), browser_->PageTop(), browser_->PageWidth(),
                    browser_->PageHeight(), true);
  }

  std::uint32_t Now() const { return static_cast<std::uint32_t>(sim_.Now()); }
  WindowId Window() const { return window_; }
  practice::BrowserWindow& Browser() { return *browser_; }
  practice::PracticeGame& Game() { return browser_->Game(); }
  // Window coordinates of a page point.
  Point ToWindow(Point page) const { return browser_->PageToWindow(page); }

 private:
  void Paint(Frame& frame) {
    if (frame.width != browser_->Width() || frame.height != browser_->Height()) {
      browser_->SetSize(frame.width, frame.height);
    }
    browser_->Render(Now(), picture_);
    PaintIntoFrame(picture_, frame);
  }
  void Input(const SimInputEvent& e) {
    switch (e.kind) {
      case SimInputEvent::Kind::kButtonDown:
        if (e.key == kVkLButton) browser_->Click(e.point.x, e.point.y, Now());
        break;
      case SimInputEvent::Kind::kKeyDown:
        browser_->KeyDown(e.key);
        break;
      case SimInputEvent::Kind::kKeyUp:
        browser_->KeyUp(e.key);
        break;
      default:
        break;
    }
  }

  SimPlatform& sim_;
  std::unique_ptr<practice::BrowserWindow> browser_;
  WindowId window_ = kNoWindow;
  WindowId page_ = kNoWindow;
  Bitmap picture_;  // the last render, kept so the next one reuses its memory
};

}  // namespace qm
