// The window framework on the real window system (run under Wine on a virtual display): the
// native windows match the framework's layout, the system's messages reach the framework's
// handlers, the native window shows the framework's picture, menus come from their
// templates, the capture follows the system, and GDI text stays inside its clip.
#include <windows.h>
// The framework's methods of these names are meant below, not the system's macros.
#undef GetWindowText
#undef SetWindowText

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/dialog.h"
#include "ui/gdi.h"
#include "ui/win32/win32_ui.h"

namespace qm::ui {
namespace {

HWND H(WindowId id) { return reinterpret_cast<HWND>(id); }

class Recorder : public Dialog {
 public:
  using Dialog::Dialog;
  std::vector<int> commands;
  std::vector<std::uintptr_t> timers;
  std::vector<std::uint32_t> ownMessages;

 protected:
  bool OnCommand(int id, int code) override {
    commands.push_back(id);
    return Dialog::OnCommand(id, code);
  }
  void OnTimer(std::uintptr_t id) override { timers.push_back(id); }
  bool OnMessage(const Message& message) override {
    if (message.message >= kWmUser) ownMessages.push_back(message.message);
    return true;
  }
  // A picture no default would paint: a colour gradient under the controls.
  void OnPaint(Dc& dc) override {
    const WinRect client = GetClientRect();
    for (int y = 0; y < client.bottom; y += 4) {
      dc.FillSolidRect({0, y, client.right, y + 4}, Rgb(static_cast<std::uint8_t>(y), 90, 200));
    }
  }
};

constexpr int kButton = 7;
constexpr int kGroup = 9;
constexpr int kCheck = 10;
constexpr int kMenuCommand = 32771;

DialogTemplate TestTemplate() {
  DialogTemplate t;
  t.caption = "Win32 backend test";
  t.cx = 160;
  t.cy = 120;
  t.minimizeBox = true;
  t.menu = {129,
            {{"Options", {{kMenuCommand, "Program options"}, MenuSeparator(), {32772, "Request"}}},
             {"Help", {{32774, "About", false, true}}}}};
  t.controls = {{kButton, ControlKind::kPushButton, "Press", 10, 10, 60, 20},
                {8, ControlKind::kStatic, "Label", 10, 40, 60, 10},
                // The group box comes first and frames the check box made after it.
                {kGroup, ControlKind::kGroupBox, "Group", 80, 10, 70, 50},
                {kCheck, ControlKind::kCheckBox, "Check", 88, 26, 50, 12}};
  return t;
}

// Runs what the message queue holds now, as the program's loop does.
void Pump() {
  Platform& platform = CurrentPlatform();
  Message message;
  for (int i = 0; i < 1000 && platform.PeekWindowMessage(message, kPmRemove); ++i) {
    platform.DispatchWindowMessage(message);
  }
}

// Pumps until the condition holds or about two seconds have passed.
template <class Condition>
bool PumpUntil(Condition condition) {
  for (int i = 0; i < 200 && !condition(); ++i) {
    Pump();
    Sleep(10);
  }
  return condition();
}

// One dialog for the whole suite: under Wine each native window shown and destroyed costs
// seconds of waiting for the display.
class Win32UiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(InitPlatform(nullptr));
    ui = new Win32Ui(GetModuleHandleA(nullptr));
    ASSERT_TRUE(ui->Start());
    shared = new Recorder(TestTemplate());
    ASSERT_TRUE(shared->CreateModeless());
    Pump();
  }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
    delete ui;
    ui = nullptr;
    TerminatePlatform();
  }
  void SetUp() override {
    ASSERT_NE(shared, nullptr);
    Pump();
    shared->commands.clear();
    shared->timers.clear();
    shared->ownMessages.clear();
  }
  HWND Item(int id) { return H(dialog.GetDlgItem(id)->Handle()); }

  static inline Win32Ui* ui = nullptr;
  static inline Recorder* shared = nullptr;
  Recorder& dialog = *shared;
};

TEST_F(Win32UiTest, TheDialogManagerMakesTheDialogWhereTheFrameworkLaidItOut) {
  const HWND hwnd = H(dialog.Handle());
  char text[64] = {};
  GetClassNameA(hwnd, text, sizeof(text));
  EXPECT_STREQ(text, "#32770");
  GetWindowTextA(hwnd, text, sizeof(text));
  EXPECT_STREQ(text, "Win32 backend test");

  RECT client{};
  GetClientRect(hwnd, &client);
  const WinRect frameworkClient = dialog.GetClientRect();
  EXPECT_EQ(client.right, frameworkClient.Width());
  EXPECT_EQ(client.bottom, frameworkClient.Height());
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const WinPoint frameworkOrigin = dialog.ClientToScreen({0, 0});
  EXPECT_EQ(origin.x, frameworkOrigin.x);
  EXPECT_EQ(origin.y, frameworkOrigin.y);

  // Every control sits at its template position, in the client's pixels.
  for (const ControlTemplate& control : TestTemplate().controls) {
    SCOPED_TRACE(control.text);
    RECT rect{};
    GetWindowRect(Item(control.id), &rect);
    MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, DialogXToPixels(control.x, dialog.Units()));
    EXPECT_EQ(rect.top, DialogYToPixels(control.y, dialog.Units()));
    EXPECT_EQ(GetDlgCtrlID(Item(control.id)), control.id);
  }
}

TEST_F(Win32UiTest, AControlMovedByTheFrameworkLandsAtItsClientPosition) {
  // What the main dialog does to its buttons when it places them and when it folds: client
  // pixels, whatever the frame (caption, menu bar) above the client area.
  Window* button = dialog.GetDlgItem(kButton);
  const WinRect before = button->RectInParent();
  ASSERT_TRUE(button->MoveWindow(16, 37, 50, 20, true));
  RECT rect{};
  GetWindowRect(Item(kButton), &rect);
  MapWindowPoints(HWND_DESKTOP, H(dialog.Handle()), reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 16);
  EXPECT_EQ(rect.top, 37);
  EXPECT_EQ(rect.right - rect.left, 50);
  EXPECT_EQ(rect.bottom - rect.top, 20);
  EXPECT_EQ(button->RectInParent(), (WinRect{16, 37, 66, 57}));
  button->MoveWindow(before.left, before.top, before.Width(), before.Height(), true);
}

TEST_F(Win32UiTest, AGroupBoxStaysBehindTheControlsItFrames) {
  // The check box was made after the group box that frames it; the point at its centre
  // belongs to the check box, not to the group box over it.
  RECT check{};
  GetWindowRect(Item(kCheck), &check);
  POINT centre{(check.left + check.right) / 2, (check.top + check.bottom) / 2};
  ScreenToClient(H(dialog.Handle()), &centre);
  EXPECT_EQ(ChildWindowFromPointEx(H(dialog.Handle()), centre, CWP_SKIPINVISIBLE), Item(kCheck));
}

TEST_F(Win32UiTest, MouseMessagesOfTheSystemClickTheFrameworksButton) {
  const HWND button = Item(kButton);
  PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(PumpUntil([&] { return !dialog.commands.empty(); }));
  EXPECT_EQ(dialog.commands, std::vector<int>{kButton});

  // A release away from the button is no click.
  dialog.commands.clear();
  PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
  Pump();
  EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(Win32UiTest, TimersMenuCommandsAndOwnMessagesReachTheHandlers) {
  ASSERT_TRUE(dialog.SetTimer(104, 10));
  ASSERT_TRUE(PumpUntil([&] { return !dialog.timers.empty(); }));
  EXPECT_EQ(dialog.timers.front(), 104u);
  dialog.KillTimer(104);

  // A menu choice arrives as WM_COMMAND with the item's id; the notification icon's callback
  // is one of the program's own messages.
  PostMessageA(H(dialog.Handle()), WM_COMMAND, kMenuCommand, 0);
  PostMessageA(H(dialog.Handle()), WM_USER + 25, 1, WM_RBUTTONDOWN);
  ASSERT_TRUE(PumpUntil([&] { return !dialog.ownMessages.empty(); }));
  EXPECT_EQ(dialog.commands, std::vector<int>{kMenuCommand});
  EXPECT_EQ(dialog.ownMessages, std::vector<std::uint32_t>{kWmUser + 25});
}

TEST_F(Win32UiTest, TheMenuBarIsBuiltFromItsTemplate) {
  const HMENU bar = GetMenu(H(dialog.Handle()));
  ASSERT_NE(bar, nullptr);
  const MenuTemplate menu = TestTemplate().menu;
  ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(menu.popups.size()));
  for (std::size_t p = 0; p < menu.popups.size(); ++p) {
    char text[64] = {};
    GetMenuStringA(bar, static_cast<UINT>(p), text, sizeof(text), MF_BYPOSITION);
    EXPECT_EQ(text, menu.popups[p].text);
    const HMENU popup = GetSubMenu(bar, static_cast<int>(p));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(menu.popups[p].items.size()));
    for (std::size_t i = 0; i < menu.popups[p].items.size(); ++i) {
      const MenuItemTemplate& item = menu.popups[p].items[i];
      SCOPED_TRACE(item.text);
      const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
      EXPECT_EQ((state & MF_SEPARATOR) != 0, item.separator);
      if (item.separator) continue;
      EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(i)), static_cast<UINT>(item.id));
      EXPECT_EQ((state & MF_GRAYED) != 0, item.grayed);
    }
  }
}

TEST_F(Win32UiTest, TheNativeWindowShowsTheFrameworksPicture) {
  dialog.Invalidate(true);
  dialog.UpdateWindow();
  const Bitmap& picture = dialog.ClientPicture().Pixels();
  ASSERT_FALSE(picture.Empty());
  const HWND hwnd = H(dialog.Handle());
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.Width();
  info.bmiHeader.biHeight = picture.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, section);
  SendMessageA(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  GdiFlush();
  const std::size_t bytes = static_cast<std::size_t>(picture.Stride()) * picture.Height();
  EXPECT_EQ(std::memcmp(bits, picture.Data(), bytes), 0);
  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST_F(Win32UiTest, TheCaptureFollowsTheSystem) {
  Window* button = dialog.GetDlgItem(kButton);
  button->SetCapture();
  EXPECT_EQ(GetCapture(), Item(kButton));
  // The system takes the capture away (a menu, another program): the framework lets go.
  ReleaseCapture();
  Pump();
  EXPECT_EQ(Window::GetCapture(), nullptr);
  // The framework's own release releases the system's capture.
  button->SetCapture();
  Window::ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Win32UiTest, ATitleChangeReachesTheCaptionBar) {
  dialog.SetWindowText("Renamed");
  char text[64] = {};
  GetWindowTextA(H(dialog.Handle()), text, sizeof(text));
  EXPECT_STREQ(text, "Renamed");
  dialog.SetWindowText(TestTemplate().caption);
}

TEST_F(Win32UiTest, TextIsDrawnOnlyInsideItsClip) {
  TextRenderer* text = CurrentTextRenderer();
  ASSERT_NE(text, nullptr);
  const FontSpec font{"Arial", -13};
  const TextMetrics metrics = text->Metrics(font);
  EXPECT_GT(metrics.height, 0);
  EXPECT_GT(metrics.aveCharWidth, 0);
  EXPECT_GT(text->TextWidth(font, "Games: 12"), text->TextWidth(font, "Games"));

  struct Case {
    const char* name;
    WinRect clip;
    int x, y;
  };
  const Case cases[] = {{"whole picture", {0, 0, 80, 30}, 2, 2},
                        {"left half", {0, 0, 30, 30}, 2, 2},
                        {"lower strip", {0, 12, 80, 30}, 2, 2},
                        {"text partly left of the picture", {0, 0, 80, 30}, -10, 5},
                        {"clip beyond the picture", {-20, -20, 200, 200}, 40, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap picture;
    ASSERT_TRUE(Bitmap::Create(80, 30, picture));
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 80; ++x) std::memset(picture.View().At(x, y), 0xFF, 3);
    }
    text->DrawLine(picture, font, "Wins: 88", c.x, c.y, kBlack, c.clip);
    int inside = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 80; ++x) {
        const std::uint8_t* p = picture.View().At(x, y);
        const bool touched = p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF;
        if (!c.clip.Contains(x, y)) {
          EXPECT_FALSE(touched) << x << "," << y;
        } else if (touched) {
          ++inside;
        }
      }
    }
    EXPECT_GT(inside, 0);
  }
}

}  // namespace
}  // namespace qm::ui
