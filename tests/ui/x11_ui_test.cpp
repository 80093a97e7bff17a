// Tests of the X11 window framework against an X server of their own (Xvfb, no window
// manager): what the screen shows is the framework's picture, input reaches the handlers in
// client coordinates, the density comes from Xft.dpi, and the documents folder follows
// xdg-user-dir.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "ui/window.h"
#include "ui/x11/x11_ui.h"

namespace qm::ui {
namespace {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string list = path;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    if (access((list.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Xvfb on a free display, 640 x 480 at 24 bits, local socket only; stopped with the test.
class Xvfb {
 public:
  bool Start(std::string& why) {
    if (!OnPath("Xvfb")) {
      why = "Xvfb is not installed (scripts/deps installs it)";
      return false;
    }
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      for (int fd = 3; fd < 256; ++fd) {
        if (fd != fds[1]) close(fd);
      }
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    while (pid_ > 0 && poll(&readable, 1, 10000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
      why = "Xvfb did not start";
      return false;
    }
    name_ = ":" + number;
    return true;
  }
  ~Xvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A window that paints a known pattern and records its mouse input.
class PatternWindow : public Window {
 public:
  COLORREF colour = 0x000000FF;  // red
  std::vector<std::pair<std::uint32_t, WinPoint>> presses;

 protected:
  void OnPaint(Dc& dc) override {
    const WinRect client = GetClientRect();
    dc.FillSolidRect(client, 0x00FFFFFF);
    dc.FillSolidRect({10, 10, client.Width() / 2, client.Height() / 2}, colour);
    dc.FillSolidRect({client.Width() / 2, client.Height() / 2, client.Width() - 5,
                      client.Height() - 5}, 0x00FF8000);
  }
  void OnLButtonDown(std::uint32_t flags, WinPoint point) override {
    presses.emplace_back(kWmLButtonDown, point);
  }
  void OnLButtonUp(std::uint32_t flags, WinPoint point) override {
    presses.emplace_back(kWmLButtonUp, point);
  }
};

class X11UiTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server_.Start(why)) GTEST_SKIP() << why;
    setenv("DISPLAY", server_.Name().c_str(), 1);
  }
  void TearDown() override {
    if (ui_) ui_->Stop();
    ui_.reset();
    TerminatePlatform();
  }

  // Starts the platform and the framework on the test's server.
  void StartUi() {
    ASSERT_TRUE(InitPlatform("x11"));
    ui_ = std::make_unique<X11Ui>(CurrentPlatform());
    ASSERT_TRUE(ui_->Start());
  }

  // Runs the message loop for a while, as the program's loop does.
  void PumpFor(int milliseconds) {
    Platform& platform = CurrentPlatform();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      Message message;
      if (platform.PeekWindowMessage(message, kPmRemove)) {
        platform.DispatchWindowMessage(message);
      } else {
        ui_->WaitForMessages();
      }
    }
  }

  // True when the screen under the window's client area shows its client picture.
  static bool ScreenShowsPicture(const Window& window) {
    const WinPoint origin = window.ClientToScreen({0, 0});
    const Bitmap& picture = window.ClientPicture().Pixels();
    Frame frame;
    if (!CurrentPlatform().CaptureScreen(origin.x, origin.y, picture.Width(), picture.Height(),
                                         frame)) {
      return false;
    }
    for (int y = 0; y < picture.Height(); ++y) {
      const std::uint8_t* row = picture.View().Row(y);
      for (int x = 0; x < picture.Width(); ++x) {
        const std::uint8_t* shown = frame.bgr.data() + 3 * (static_cast<std::size_t>(y) * frame.width + x);
        if (shown[0] != row[3 * x] || shown[1] != row[3 * x + 1] || shown[2] != row[3 * x + 2]) {
          return false;
        }
      }
    }
    return true;
  }

  Xvfb server_;
  std::unique_ptr<X11Ui> ui_;
};

TEST_F(X11UiTest, TheScreenShowsWhatTheFrameworkPaintedAndFollowsItsChanges) {
  StartUi();
  PatternWindow top;
  CreateParams params;
  params.text = "Pattern";
  params.rect = {40, 30, 280, 230};
  params.caption = true;
  params.minimizeBox = true;
  ASSERT_TRUE(top.Create(params));
  PatternWindow child;
  CreateParams childParams;
  childParams.parent = &top;
  childParams.rect = {20, 20, 120, 90};
  childParams.controlId = 7;
  ASSERT_TRUE(child.Create(childParams));
  PumpFor(400);
  EXPECT_EQ(top.GetWindowRect(), (WinRect{40, 30, 280, 230}));
  EXPECT_EQ(child.ClientToScreen({0, 0}), top.ClientToScreen({20, 20}));
  EXPECT_TRUE(ScreenShowsPicture(child));

  // A change of one part is shown once painted.
  child.colour = 0x0000FF00;
  child.InvalidateRect({10, 10, 50, 45});
  PumpFor(300);
  EXPECT_TRUE(ScreenShowsPicture(child));
  // The caption bar of the drawn frame shows above the client area.
  Frame caption;
  ASSERT_TRUE(CurrentPlatform().CaptureScreen(40 + 10, 30 + 5, 4, 4, caption));
  // The caption colour, blue channel: active or inactive (without a manager nothing has focus).
  EXPECT_TRUE(caption.bgr[0] == 0xA5 || caption.bgr[0] == 0xB0) << int(caption.bgr[0]);
}

TEST_F(X11UiTest, ClicksReachTheHandlersInClientCoordinates) {
  StartUi();
  PatternWindow top;
  CreateParams params;
  params.text = "Clicks";
  params.rect = {100, 100, 300, 260};
  params.caption = true;
  ASSERT_TRUE(top.Create(params));
  PumpFor(300);
  const WinPoint target = top.ClientToScreen({33, 44});
  // The user's click, from a connection of the test's own.
  Display* user = XOpenDisplay(server_.Name().c_str());
  ASSERT_NE(user, nullptr);
  XTestFakeMotionEvent(user, 0, target.x, target.y, CurrentTime);
  XTestFakeButtonEvent(user, 1, True, CurrentTime);
  XTestFakeButtonEvent(user, 1, False, CurrentTime);
  XSync(user, False);
  XCloseDisplay(user);
  PumpFor(400);
  ASSERT_EQ(top.presses.size(), 2u);
  EXPECT_EQ(top.presses[0].first, kWmLButtonDown);
  EXPECT_EQ(top.presses[0].second, (WinPoint{33, 44}));
  EXPECT_EQ(top.presses[1].first, kWmLButtonUp);
}

TEST_F(X11UiTest, DensityComesFromXftDpi) {
  // The resource is read when the connection opens: set it first through a connection of the
  // test's own.
  Display* display = XOpenDisplay(server_.Name().c_str());
  ASSERT_NE(display, nullptr);
  const std::string resources = "Xft.antialias:\t1\nXft.dpi:\t144\n";
  XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(display, False);
  StartUi();
  EXPECT_EQ(ui_->LogicalDpiX(), 144);
  EXPECT_EQ(ui_->LogicalDpiY(), 144);
  ui_->Stop();
  ui_.reset();
  TerminatePlatform();

  XDeleteProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER);
  XSync(display, False);
  XCloseDisplay(display);
  StartUi();
  EXPECT_EQ(ui_->LogicalDpiX(), 96);
}

TEST_F(X11UiTest, WithoutATrayTheIconIsRefused) {
  StartUi();
  EXPECT_FALSE(ui_->TrayAvailable());
  PatternWindow top;
  CreateParams params;
  params.text = "Tray";
  params.rect = {10, 10, 110, 110};
  params.caption = true;
  ASSERT_TRUE(top.Create(params));
  NotifyIconData icon;
  icon.owner = top.Handle();
  icon.id = 1;
  icon.flags = kNifMessage | kNifIcon | kNifTip;
  icon.iconId = 128;
  EXPECT_FALSE(ui_->ShellNotifyIcon(kNimAdd, icon));
  EXPECT_FALSE(ui_->ShellNotifyIcon(kNimDelete, icon));
}

TEST(X11UiDocuments, FollowXdgUserDirsOrFallBackToDocuments) {
  if (access("/usr/bin/xdg-user-dir", X_OK) != 0) GTEST_SKIP() << "xdg-user-dir is not installed";
  const std::filesystem::path home = std::filesystem::path(testing::TempDir()) / "qm_x11_home";
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home / ".config");
  const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  struct Case {
    const char* userDirs;  // user-dirs.dirs, or nullptr for none
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, (home / "Documents").string()},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", (home / "Papers").string()},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", (home / "Documents").string()},  // the home itself
  };
  for (const Case& c : cases) {
    std::filesystem::remove(home / ".config" / "user-dirs.dirs");
    if (c.userDirs != nullptr) std::ofstream(home / ".config" / "user-dirs.dirs") << c.userDirs;
    EXPECT_EQ(XdgDocumentsDirectory(), c.expected) << (c.userDirs ? c.userDirs : "(none)");
  }
  setenv("HOME", savedHome.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace qm::ui
