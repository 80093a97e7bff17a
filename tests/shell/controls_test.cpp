// The framework's controls, menu bar and caption boxes on the headless backend, driven by
// the simulated user's mouse and keyboard.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "shell_fixture.h"
#include "ui/combo_box.h"
#include "ui/edit.h"
#include "ui/track_bar.h"

namespace qm {
namespace {

// Ids of the template's controls. The last two are menu commands, which reach OnCommand just as
// button clicks do.
constexpr int kCheck = 10;
constexpr int kRadioA = 11;
constexpr int kRadioB = 12;
constexpr int kRadioC = 13;
constexpr int kList = 14;
constexpr int kSlider = 15;
constexpr int kText = 16;
constexpr int kCmdOpen = 2001;
constexpr int kCmdGone = 2002;

ui::DialogTemplate ControlsTemplate() {
  using ui::ControlKind;
  ui::DialogTemplate t;
  t.caption = "Controls";
  t.cx = 200;
  t.cy = 120;
  t.minimizeBox = true;
  // Builds one File popup with Open, a separator and Gone. Gone is built with two extra flags, and
  // the menu test expects it to be grayed.
  t.menu = {1, {{"File", {{kCmdOpen, "Open"}, ui::MenuSeparator(), {kCmdGone, "Gone", false, true}}}}};
  t.controls = {
      {kCheck, ControlKind::kCheckBox, "Check", 7, 7, 60, 10},
      {kRadioA, ControlKind::kRadioButton, "A", 7, 20, 30, 10},
      {kRadioB, ControlKind::kRadioButton, "B", 40, 20, 30, 10},
      {kRadioC, ControlKind::kRadioButton, "C", 73, 20, 30, 10},
      {kList, ControlKind::kComboBox, "", 7, 35, 60, 60, true, false, 0, 0, {"a", "b", "c", "d"}},
      {kSlider, ControlKind::kTrackBar, "", 7, 60, 140, 14},
      {kText, ControlKind::kEdit, "", 7, 80, 100, 12},
  };
  return t;
}

// Records the commands and scroll codes its controls send.
class RecordingDialog : public ui::Dialog {
 public:
  RecordingDialog() : ui::Dialog(ControlsTemplate()) {}
  std::vector<std::pair<int, int>> commands;  // id, notification code
  std::vector<int> scrollCodes;

 protected:
  // Records the command, then hands it on, so the base class's handling still runs, such as ending
  // the dialog.
  bool OnCommand(int id, int code) override {
    commands.emplace_back(id, code);
    return ui::Dialog::OnCommand(id, code);
  }
  bool OnMessage(const Message& message) override {
    // The low 16 bits of a horizontal scroll message's wParam hold the scroll code; other messages
    // are not recorded.
    if (message.message == ui::kWmHScroll) scrollCodes.push_back(static_cast<int>(message.wParam & 0xFFFF));
    return true;
  }
};

class ControlsTest : public testing::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dialog.CreateModeless());
    Host().PumpPending();
  }
  void TearDown() override {
    dialog.DestroyWindow();
    ShellTest::TearDown();
  }
  void Type(const std::vector<InputRecord>& records) {
    // Pumps after sending, so every record has been handled before the caller checks anything.
    Host().Sim().SendInput(records.data(), static_cast<std::uint32_t>(records.size()));
    Host().PumpPending();
  }

  RecordingDialog dialog;
};

// The check box flips on each click and reports kBnClicked. In the radio group exactly one button
// is ticked after each click, and clicking the ticked one again leaves it ticked.
TEST_F(ControlsTest, CheckBoxAndRadioGroupFollowClicks) {
  Click(*dialog.GetDlgItem(kCheck));
  EXPECT_TRUE(dialog.IsDlgButtonChecked(kCheck));
  ASSERT_FALSE(dialog.commands.empty());
  EXPECT_EQ(dialog.commands.back(), std::make_pair(kCheck, ui::kBnClicked));
  Click(*dialog.GetDlgItem(kCheck));
  EXPECT_FALSE(dialog.IsDlgButtonChecked(kCheck));

  struct Step {
    int clicked;
    bool a, b, c;
  };
  for (const Step& step : {Step{kRadioB, false, true, false}, Step{kRadioA, true, false, false},
                           Step{kRadioA, true, false, false}, Step{kRadioC, false, false, true}}) {
    Click(*dialog.GetDlgItem(step.clicked));
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioA), step.a) << step.clicked;
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioB), step.b) << step.clicked;
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioC), step.c) << step.clicked;
  }

  // A disabled box neither changes nor tells its parent.
  dialog.GetDlgItem(kCheck)->EnableWindow(false);
  const std::size_t before = dialog.commands.size();
  Click(*dialog.GetDlgItem(kCheck));
  EXPECT_FALSE(dialog.IsDlgButtonChecked(kCheck));
  EXPECT_EQ(dialog.commands.size(), before);
}

TEST_F(ControlsTest, DropDownListOpensAndTakesTheChosenEntry) {
  auto* list = dialog.Item<ui::ComboBox>(kList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_LT(list->GetWindowRect().Height(), ui::DialogYToPixels(60, dialog.Units()));

  // The open list is its own top-level window of class "ComboLBox", and its top edge sits on the
  // box's bottom edge.
  Click(*list);
  ASSERT_TRUE(list->GetDroppedState());
  WindowId dropped = kNoWindow;
  for (WindowId window : Host().Sim().TopLevelWindows()) {
    std::string name;
    if (Host().Sim().ClassName(window, name) && name == "ComboLBox") dropped = window;
  }
  ASSERT_NE(dropped, kNoWindow);
  WinRect rect;
  ASSERT_TRUE(Host().Sim().GetWindowRect(dropped, rect));
  EXPECT_EQ(rect.top, list->GetWindowRect().bottom);
  // Takes off 2 pixels of border and splits the rest among the four rows. If the list is 66 pixels
  // high, a row is 16, and the click lands at top + 1 + 32 + 8, in the middle of row 2, which
  // holds "c".
  const int line = (rect.Height() - 2) / list->GetCount();
  Host().UserClick(rect.left + 10, rect.top + 1 + 2 * line + line / 2);
  EXPECT_FALSE(list->GetDroppedState());
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(list->GetLBText(2), "c");
  EXPECT_EQ(dialog.commands.back(), std::make_pair(kList, ui::kCbnSelChange));

  // A click elsewhere closes the list and changes nothing.
  Click(*list);
  ASSERT_TRUE(list->GetDroppedState());
  const std::size_t before = dialog.commands.size();
  ClickAt(dialog, {2, 2});
  EXPECT_FALSE(list->GetDroppedState());
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(dialog.commands.size(), before);

  // An index outside the list clears the selection.
  EXPECT_FALSE(list->SetCurSel(9));
  EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(ControlsTest, TrackBarFollowsDragsClicksAndKeys) {
  auto* slider = dialog.Item<ui::TrackBar>(kSlider);
  ASSERT_NE(slider, nullptr);
  slider->SetRange(1, 10);
  slider->SetPos(2);
  // Dragging the thumb from position 2 to position 7 sends the track, position and end-track
  // codes, in that order.
  Drag(slider->ClientToScreen(slider->ThumbCentre(2)),
       slider->ClientToScreen(slider->ThumbCentre(7)));
  EXPECT_EQ(slider->GetPos(), 7);
  EXPECT_EQ(dialog.scrollCodes,
            (std::vector<int>{ui::kTbThumbTrack, ui::kTbThumbPosition, ui::kTbEndTrack}));

  // Beside the thumb: one page (a fifth of the range, at least 1) toward the click.
  dialog.scrollCodes.clear();
  // Clicking beside the thumb moves one page toward the click. With a range of 1 to 10 the page is
  // 1, so the thumb goes from 7 to 8, not to 10.
  ClickAt(*slider, slider->ThumbCentre(10));
  EXPECT_EQ(slider->GetPos(), 8);
  EXPECT_EQ(dialog.scrollCodes, (std::vector<int>{ui::kTbPageDown, ui::kTbEndTrack}));

  Type({KeyRecord(0x25), KeyRecord(0x25, kKeyEventKeyUp), KeyRecord(0x24),
        KeyRecord(0x24, kKeyEventKeyUp)});  // left, home
  EXPECT_EQ(slider->GetPos(), 1);
}

TEST_F(ControlsTest, TheKeyboardWorksAsInAnyDialog) {
  // Shift is held while the key's messages are handled, as a user holds it.
  auto key = [&](int vk, bool shift = false) {
    if (shift) Type({KeyRecord(kVkShift)});
    Type({KeyRecord(vk), KeyRecord(vk, kKeyEventKeyUp)});
    if (shift) Type({KeyRecord(kVkShift, kKeyEventKeyUp)});
  };
  auto focused = [&] { return ui::Window::GetFocus(); };
  ui::Window& check = *dialog.GetDlgItem(kCheck);
  auto picture = [&](const ui::Window& w) {
    Bitmap shot;
    const WinRect r = w.GetWindowRect();
    // Captures the control's screen rectangle, so a change in the focus drawing shows up as
    // different pixels.
    EXPECT_TRUE(Host().Capture({r.left, r.top, r.right, r.bottom}, shot));
    return shot;
  };

  // The first control has the focus, and shows it.
  EXPECT_EQ(focused(), &check);
  const Bitmap withFocus = picture(check);
  // Tab goes through the controls in template order (the radio group stops once, at its
  // first button while none is ticked) and round; Shift+Tab goes back.
  const int order[] = {kRadioA, kList, kSlider, kText, kCheck};
  for (const int id : order) {
    key(kVkTab);
    EXPECT_EQ(focused(), dialog.GetDlgItem(id)) << id;
  }
  // Tab to the radio button and Shift+Tab back to the check box. Shift+Tab again wraps backwards
  // to the edit box, so the check box is captured without the focus.
  key(kVkTab);
  key(kVkTab, true);
  EXPECT_EQ(focused(), &check);
  key(kVkTab, true);
  EXPECT_EQ(focused(), dialog.GetDlgItem(kText));
  EXPECT_FALSE(picture(check).SamePixels(withFocus));  // the focus rectangle went with it

  // Space ticks the check box; the arrow keys move the radio selection with the focus.
  key(kVkTab);
  key(kVkSpace);
  EXPECT_TRUE(dialog.IsDlgButtonChecked(kCheck));
  key(kVkTab);
  key(ui::kVkRight);
  EXPECT_TRUE(dialog.IsDlgButtonChecked(kRadioB));
  EXPECT_EQ(focused(), dialog.GetDlgItem(kRadioB));
  key(ui::kVkLeft);
  key(ui::kVkLeft);
  EXPECT_TRUE(dialog.IsDlgButtonChecked(kRadioC));
  EXPECT_FALSE(dialog.IsDlgButtonChecked(kRadioB));
  // The tick is now the group's tab stop.
  key(kVkTab, true);
  key(kVkTab);
  EXPECT_EQ(focused(), dialog.GetDlgItem(kRadioC));

  // The track bar follows the arrows once it has the focus.
  auto* slider = dialog.Item<ui::TrackBar>(kSlider);
  slider->SetRange(1, 10);
  slider->SetPos(5);
  // From C, two Tabs pass the list and reach the slider, so Right moves it from 5 to 6.
  key(kVkTab);
  key(kVkTab);
  key(ui::kVkRight);
  EXPECT_EQ(slider->GetPos(), 6);

  // Return presses the default button, Escape cancels.
  key(kVkReturn);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Result(), ui::kIdOk);
}

TEST_F(ControlsTest, EscapeCancelsAndReturnPressesTheFocusedButton) {
  ui::DialogTemplate t;
  t.caption = "Buttons";
  t.cx = 120;
  t.cy = 40;
  t.controls = {{ui::kIdOk, ui::ControlKind::kDefPushButton, "OK", 7, 7, 50, 14},
                {ui::kIdCancel, ui::ControlKind::kPushButton, "Cancel", 63, 7, 50, 14}};
  // Each key ends the dialog, so each key gets a fresh one. Escape is pressed with the focus on
  // OK. Return and Space are pressed after Tab has moved the focus to Cancel. All three must end
  // with kIdCancel, so Return presses the focused button, not the default OK.
  for (const int vk : {kVkEscape, kVkReturn, kVkSpace}) {
    ui::Dialog buttons(t);
    ASSERT_TRUE(buttons.CreateModeless());
    Host().PumpPending();
    EXPECT_EQ(ui::Window::GetFocus(), buttons.GetDlgItem(ui::kIdOk));
    if (vk != kVkEscape) {
      Type({KeyRecord(kVkTab), KeyRecord(kVkTab, kKeyEventKeyUp)});  // on to Cancel
    }
    Type({KeyRecord(vk), KeyRecord(vk, kKeyEventKeyUp)});
    EXPECT_TRUE(buttons.Ended()) << vk;
    EXPECT_EQ(buttons.Result(), ui::kIdCancel) << vk;
    buttons.DestroyWindow();
  }
}

TEST_F(ControlsTest, EditBoxTakesTypedText) {
  Click(*dialog.GetDlgItem(kText));
  // Shift+A types "A", the next key unshifted types "b", then come a space and "7". Backspace then
  // removes the "7", leaving "Ab ".
  Type({KeyRecord(kVkShift), KeyRecord(kVkA), KeyRecord(kVkA, kKeyEventKeyUp),
        KeyRecord(kVkShift, kKeyEventKeyUp), KeyRecord(kVkA + 1), KeyRecord(kVkSpace),
        KeyRecord(kVk0 + 7), KeyRecord(kVkBack)});
  EXPECT_EQ(dialog.GetDlgItemText(kText), "Ab ");
}

TEST_F(ControlsTest, MenuBarPopupSendsTheChosenCommand) {
  const WinRect window = dialog.GetWindowRect();
  // Aims just below the frame and caption, into the menu bar. The x position 14 pixels in falls on
  // "File".
  const int titleY = window.top + ui::HeadlessUi::kFrame + ui::HeadlessUi::kCaptionHeight + 8;
  // The headless popup takes its choice from this queue, and the chosen command then reaches the
  // dialog's OnCommand.
  Ui().QueuePopupChoice(kCmdOpen);
  Host().UserClick(window.left + 14, titleY);
  EXPECT_EQ(dialog.commands.back().first, kCmdOpen);
  ASSERT_EQ(Ui().Popups().size(), 1u);
  EXPECT_EQ(Ui().Popups()[0].popup.text, "File");
  EXPECT_EQ(Ui().Popups()[0].owner, dialog.Handle());
  EXPECT_EQ(Ui().Popups()[0].chosen, kCmdOpen);

  // A grayed item cannot be chosen: the popup closes with nothing.
  const std::size_t before = dialog.commands.size();
  // Gone is queued but cannot be taken. The popup is recorded with choice 0, and no command is
  // sent.
  Ui().QueuePopupChoice(kCmdGone);
  Host().UserClick(window.left + 14, titleY);
  EXPECT_EQ(Ui().Popups().back().chosen, 0);
  EXPECT_EQ(dialog.commands.size(), before);
}

TEST_F(ControlsTest, CaptionBoxesMinimiseAndClose) {
  const WinRect window = dialog.GetWindowRect();
  // The boxes' row is 8 pixels below the frame. Close is 9 pixels in from the right frame, and
  // minimise is one caption height further left, less 3.
  const int boxY = window.top + ui::HeadlessUi::kFrame + 8;
  const int closeX = window.right - ui::HeadlessUi::kFrame - 9;
  const int minimiseX = closeX - ui::HeadlessUi::kCaptionHeight + 3;
  Host().UserClick(minimiseX, boxY);
  EXPECT_TRUE(dialog.IsIconic());
  // The dialog is restored first, so the close box is clicked in the normal layout.
  dialog.ShowWindow(kSwRestore);
  Host().UserClick(closeX, boxY);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Result(), ui::kIdCancel);
}

// DrawText returns the height it drew, so each case's line count times the font's line height is
// the expected value. At exactly the width of "one two", those two words share a line. One pixel
// less puts each word on its own line. A 5-pixel box also gives three lines, since a word is never
// split. Without kDtWordBreak the width is ignored, newlines break lines even without flags, and
// kDtSingleLine ignores them.
TEST(DrawText, BreaksLinesAtNewlinesAndWords) {
  ui::GdiBitmap bitmap = ui::GdiBitmap::Colour(200, 200);
  ui::Dc dc(&bitmap);
  const int line = dc.GetTextMetrics().height;
  const int twoWords = dc.TextExtent("one two").width;
  struct Case {
    const char* text;
    int width;
    std::uint32_t format;
    int lines;
  };
  const Case cases[] = {
      {"one two three", 200, ui::kDtWordBreak, 1},
      {"one two three", twoWords, ui::kDtWordBreak, 2},
      {"one two three", twoWords - 1, ui::kDtWordBreak, 3},
      {"one two three", 5, ui::kDtWordBreak, 3},  // a word wider than the box stands alone
      {"one two three", twoWords, 0, 1},          // no wrapping without the flag
      {"one\ntwo", 200, 0, 2},
      {"one\ntwo", 200, ui::kDtSingleLine, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dc.DrawText(c.text, {0, 0, c.width, 200}, c.format), c.lines * line)
        << c.text << " in " << c.width;
  }
}

}  // namespace
}  // namespace qm
