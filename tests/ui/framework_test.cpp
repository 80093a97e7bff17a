// The window framework on the headless backend: dialog units, buttons clicked through the
// simulated desktop, the mouse capture, timers on the platform queue and paints.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/sim_platform.h"
#include "ui/dialog.h"
#include "ui/headless/headless_ui.h"

namespace qm::ui {
namespace {

// This dialog records the id of every command and timer it receives. Commands are also passed on
// to Dialog, so its own handling still runs.
class Recorder : public Dialog {
 public:
  using Dialog::Dialog;
  std::vector<int> commands;
  std::vector<std::uintptr_t> timers;

 protected:
  bool OnCommand(int id, int code) override {
    commands.push_back(id);
    return Dialog::OnCommand(id, code);
  }
  void OnTimer(std::uintptr_t id) override { timers.push_back(id); }
};

DialogTemplate TestTemplate() {
  DialogTemplate t;
  t.caption = "Test";
  t.cx = 151;
  t.cy = 202;
  // Control 7 is a push button and control 8 is a static label. Their positions are in dialog
  // units.
  t.controls = {{7, ControlKind::kPushButton, "Press", 10, 10, 60, 20},
                {8, ControlKind::kStatic, "Label", 10, 40, 60, 10}};
  return t;
}

class FrameworkTest : public ::testing::Test {
 protected:
  // The platform is set before the UI starts. Pumping once delivers the messages that creating the
  // dialog queued. TearDown undoes these steps in reverse order.
  void SetUp() override {
    SetCurrentPlatform(&sim);
    ASSERT_TRUE(ui.Start());
    ASSERT_TRUE(dialog.CreateModeless());
    ui.PumpPending();
  }
  void TearDown() override {
    dialog.DestroyWindow();
    ui.Stop();
    SetCurrentPlatform(nullptr);
  }
  WinPoint CentreOf(int id) {
    const WinRect r = dialog.GetDlgItem(id)->GetWindowRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // Members are built in declaration order, so sim exists before ui takes it and before the dialog
  // is created. They are destroyed in reverse order.
  SimPlatform sim;
  HeadlessUi ui{sim};
  Recorder dialog{TestTemplate()};
};

TEST_F(FrameworkTest, DialogUnitsFollowTheTemplateFont) {
  const DialogUnits units = dialog.Units();
  EXPECT_EQ(units.baseX, 6);
  EXPECT_EQ(units.baseY, 13);
  // 151 x 202 units at 6 x 13 pixels per 4 x 8 units, rounded half away from zero.
  EXPECT_EQ(dialog.GetClientRect(), (WinRect{0, 0, 227, 328}));
  // The button converts the same way. For example, 10 units becomes 15 by 16 pixels (10 x 6 / 4,
  // and 16.25 rounded down), and its far corner at 70 by 30 units becomes 105 by 49 (48.75 rounded
  // up).
  EXPECT_EQ(dialog.GetDlgItem(7)->RectInParent(), (WinRect{15, 16, 105, 49}));
}

TEST_F(FrameworkTest, AClickOnAButtonCommandsItsParent) {
  // The press lands on the button's centre. Until the button is released, it holds the capture and
  // no command is sent.
  const WinPoint centre = CentreOf(7);
  sim.UserMoveCursor(centre.x, centre.y);
  sim.UserPressButton(kVkLButton);
  ui.PumpPending();
  auto* button = static_cast<Button*>(dialog.GetDlgItem(7));
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(Window::GetCapture(), button);
  EXPECT_TRUE(dialog.commands.empty());
  // Releasing over the button both clicks it and releases the capture.
  sim.UserReleaseButton(kVkLButton);
  ui.PumpPending();
  EXPECT_EQ(dialog.commands, std::vector<int>{7});
  EXPECT_EQ(Window::GetCapture(), nullptr);
}

TEST_F(FrameworkTest, ReleasingAwayFromThePressedButtonIsNoClick) {
  const WinPoint centre = CentreOf(7);
  sim.UserMoveCursor(centre.x, centre.y);
  sim.UserPressButton(kVkLButton);
  ui.PumpPending();
  // The capture keeps the button hearing the mouse while it is held elsewhere.
  sim.UserMoveCursor(centre.x + 300, centre.y + 300);
  ui.PumpPending();
  auto* button = static_cast<Button*>(dialog.GetDlgItem(7));
  // Moving off the button shows it unpressed, but the capture stays with it.
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(Window::GetCapture(), button);
  sim.UserReleaseButton(kVkLButton);
  ui.PumpPending();
  // Releasing away from the button sends no command.
  EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(FrameworkTest, TimersArriveThroughThePlatformQueue) {
  dialog.SetTimer(42, 300);
  ui.PumpFor(1000);
  // A 300 ms timer fires at 300, 600 and 900 within 1000 ms, which gives three calls.
  EXPECT_EQ(dialog.timers, (std::vector<std::uintptr_t>{42, 42, 42}));
  dialog.KillTimer(42);
  ui.PumpFor(1000);
  // After KillTimer, no more timer calls arrive.
  EXPECT_EQ(dialog.timers.size(), 3u);
}

TEST_F(FrameworkTest, InvalidatingQueuesOnePaint) {
  Window* label = dialog.GetDlgItem(8);
  const int before = label->PaintCount();
  // Two invalidations before a pump still lead to only one paint.
  label->Invalidate();
  label->Invalidate();
  EXPECT_TRUE(label->NeedsPaint());
  ui.PumpPending();
  EXPECT_EQ(label->PaintCount(), before + 1);
  EXPECT_FALSE(label->NeedsPaint());
}

TEST_F(FrameworkTest, EscapeEndsTheDialog) {
  sim.SetForegroundWindow(dialog.Handle());
  // Escape is sent as a key down and then a key up to the foreground dialog. The dialog ends with
  // kIdCancel as its result.
  const InputRecord keys[] = {KeyRecord(kVkEscape), KeyRecord(kVkEscape, kKeyEventKeyUp)};
  sim.SendInput(keys, 2);
  ui.PumpPending();
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Result(), kIdCancel);
}

}  // namespace
}  // namespace qm::ui
