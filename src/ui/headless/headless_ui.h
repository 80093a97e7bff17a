// The window framework on the simulated desktop: every framework window is a window of the
// simulated desktop (so it has a rectangle, Z order, topmost band, visibility and minimised
// state there, shows in screen captures beside the other programs and takes their input),
// painted from its client picture; mouse input becomes queued mouse messages; modal loops
// wait in virtual time. Shell services (sounds, cursors from program files) are recorded for
// tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "ui/backend.h"
#include "ui/headless/freetype_text.h"

namespace qm::ui {

class HeadlessUi : public UiBackend {
 public:
  // Frame thickness of a dialog frame, and the heights of a caption bar and a menu bar.
  static constexpr int kFrame = 3;
  static constexpr int kCaptionHeight = 19;
  static constexpr int kMenuHeight = 19;

  explicit HeadlessUi(SimPlatform& sim);
  ~HeadlessUi() override;

  // Opens the fonts and makes this the framework's backend and text renderer. False (and
  // nothing changed) when the fonts cannot be opened.
  bool Start(const std::string& fontDirectory = FreeTypeText::kDefaultFontDirectory);
  void Stop();

  // --- The backend -------------------------------------------------------------------------
  WindowId CreateNativeWindow(Window& window, const CreateParams& params,
                              const WinRect& rect) override;
  void DestroyNativeWindow(WindowId handle) override;
  Insets FrameInsets(const CreateParams& params) override;
  void RequestPaint(Window& window) override;
  void CaptureChanged(WindowId capture) override;
  void SetCursor(int cursor) override { cursor_ = cursor; }
  int CurrentCursor() override { return cursor_; }
  WindowId ActiveWindow() override;
  int LogicalDpiX() override { return dpiX_; }
  int LogicalDpiY() override { return dpiY_; }
  bool WaitForMessages() override;
  std::string WindowsDirectory() override { return windowsDirectory_; }
  bool LoadCursorFromFile(const std::string& path, int id, int& cursor) override;
  bool PlayWaveFile(const std::string& path) override;

  // --- Settings and records for tests and the command line ----------------------------------
  void SetLogicalDpi(int x, int y) { dpiX_ = x; dpiY_ = y; }
  void SetWindowsDirectory(const std::string& directory) { windowsDirectory_ = directory; }
  // Asked before every wait of a modal loop; returning false stops the loop.
  void SetKeepRunning(std::function<bool()> keepRunning) { keepRunning_ = std::move(keepRunning); }
  // Wave files played, in order.
  const std::vector<std::string>& PlayedSounds() const { return playedSounds_; }
  // Runs every due message and timer for the given virtual time, as the program's message
  // loop would while it waits.
  void PumpFor(std::uint32_t milliseconds);
  // Dispatches what is in the queue now without letting time pass.
  void PumpPending();
  SimPlatform& Sim() { return sim_; }

 private:
  void PaintFrame(Window& window, Frame& frame);
  void DeliverInput(WindowId target, const SimInputEvent& event);

  SimPlatform& sim_;
  FreeTypeText text_;
  bool started_ = false;
  int cursor_ = kCursorArrow;
  int dpiX_ = 96;
  int dpiY_ = 96;
  std::string windowsDirectory_;
  std::function<bool()> keepRunning_;
  std::vector<std::string> playedSounds_;
};

}  // namespace qm::ui
