// Tests of the X11 backend against a real X server (Xvfb) of their own, with and without a
// window manager (openbox), and of its pixel conversion.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/x11/x11_pixels.h"
#include "platform/x11/x11_platform.h"

namespace qm {
namespace {

// --- Pixel conversion (no server) ---------------------------------------------------------

TEST(X11Pixels, FastPathEqualsReferenceOnRandomRows) {
  const X11PixelLayout usual;
  // A fixed seed, so a failing round repeats on every run with the same widths and bytes; widths
  // run from 1 to 700 pixels, since `random() % 700` gives 0 to 699.
  std::mt19937 random(20261213);
  for (int round = 0; round < 200; ++round) {
    const int width = 1 + static_cast<int>(random() % 700);
    // Four bytes in per pixel under this layout, three out, in the blue, green, red order that the
    // next test checks.
    std::vector<std::uint8_t> src(4 * static_cast<std::size_t>(width));
    for (auto& byte : src) byte = static_cast<std::uint8_t>(random());
    // The two outputs start with different fill bytes, so a byte that either conversion leaves
    // unwritten makes the vectors differ.
    std::vector<std::uint8_t> fast(3 * static_cast<std::size_t>(width), 0xEE);
    std::vector<std::uint8_t> reference(fast.size(), 0x11);
    X11ConvertRow(src.data(), width, usual, fast.data());
    X11ConvertRowReference(src.data(), width, usual, reference.data());
    // ASSERT stops at the first differing round and reports its width, which is the usual place
    // for a row tail to go wrong.
    ASSERT_EQ(fast, reference) << "width " << width;
  }
}

TEST(X11Pixels, LayoutsOtherThanTheUsualOne) {
  struct Case {
    const char* name;
    X11PixelLayout layout;
    std::vector<std::uint8_t> pixel;  // one pixel as the server stores it
    std::uint8_t blue, green, red;
  };
  // Each case stores one pixel in the stated byte order and checks the channels that the masks
  // pick out. For 5-6-5 the bytes 0x00, 0xFC read least significant first give 0xFC00: red 0xF800
  // is all five bits, so 0xFF; green is 0x0400 >> 5 = 32 of 63, which becomes 0x82; blue is zero.
  // For 30 bits, 0x000003FF fills the ten blue bits, and their top eight give 0xFF.
  const Case cases[] = {
      {"32 bits, least significant first", {32, false, 0xFF0000, 0xFF00, 0xFF},
       {0x30, 0x20, 0x10, 0x00}, 0x30, 0x20, 0x10},
      {"32 bits, most significant first", {32, true, 0xFF0000, 0xFF00, 0xFF},
       {0x00, 0x10, 0x20, 0x30}, 0x30, 0x20, 0x10},
      {"24 bits packed", {24, false, 0xFF0000, 0xFF00, 0xFF}, {0x03, 0x02, 0x01}, 0x03, 0x02,
       0x01},
      {"32 bits, red and blue exchanged", {32, false, 0xFF, 0xFF00, 0xFF0000},
       {0x10, 0x20, 0x30, 0x00}, 0x30, 0x20, 0x10},
      // 5-6-5: full red, half green, no blue.
      {"16 bits 5-6-5", {16, false, 0xF800, 0x07E0, 0x001F}, {0x00, 0xFC}, 0x00, 0x82,
       0xFF},
      // 10 bits per channel: the top 8 bits remain.
      {"30-bit colour", {32, false, 0x3FF00000, 0x000FFC00, 0x000003FF},
       {0xFF, 0x03, 0x00, 0x00}, 0xFF, 0x00, 0x00},
  };
  // ASSERT on support first, so an unsupported layout stops the test before its conversion runs.
  for (const Case& c : cases) {
    ASSERT_TRUE(X11LayoutSupported(c.layout)) << c.name;
    std::uint8_t out[3] = {};
    // Width 1: a single pixel, so only the general per-pixel handling of the layout is exercised,
    // not any multi-pixel path.
    X11ConvertRow(c.pixel.data(), 1, c.layout, out);
    EXPECT_EQ(out[0], c.blue) << c.name;
    EXPECT_EQ(out[1], c.green) << c.name;
    EXPECT_EQ(out[2], c.red) << c.name;
  }
  // An 8-bit pixel with a 3-3-2 mask split is reported as unsupported.
  EXPECT_FALSE(X11LayoutSupported(X11PixelLayout{8, false, 0xE0, 0x1C, 0x03}));
}

// --- A server of the test's own -----------------------------------------------------------

bool OnPath(const char* program) {
  // With PATH unset, the search falls back to /usr/bin and /bin.
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // `<=` lets the text after the last colon be tried as well; an empty entry, as after a trailing
  // colon, gives "/" + program.
  while (start <= dirs.size()) {
    // find returns npos once no colon is left, and min clamps that to the end of the string.
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    // Only the execute permission is checked; the first directory that passes wins.
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A child process, ended (SIGTERM, then waited for) when the object goes.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  // Starts argv; keepFd stays open in the child.
  bool Start(std::vector<std::string> argv, int keepFd = -1) {
    // The pointers point into argv's own strings; argv is a by-value parameter, so they stay valid
    // until execvp.
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      // In the child, standard input, output and error go to /dev/null, so the server's and
      // manager's output stays out of the test log.
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      // Descriptors 3 to 255, except keepFd, are closed. Xvfb therefore inherits only the write
      // end of its display pipe, and without it would hold the read end too.
      for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) close(fd);
      }
      // execvp searches PATH, the same places OnPath checked.
      execvp(args[0], args.data());
      // _exit, not exit: the forked copy must not run the parent's exit handlers or flush its
      // copied stdio buffers.
      _exit(127);
    }
    // True means only that fork worked; a failed exec shows up only as the child ending with
    // status 127.
    return true;
  }
  void Stop() {
    // A pid of zero or less means never started or already stopped, so Stop can run again from the
    // destructor.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child, so no zombie is left, and the process is gone before the caller
    // goes on.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Polls every 10 ms until the condition holds or the time runs out.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last check after the deadline, so a condition that turns true right at the end still
  // counts.
  return condition();
}

// Xvfb on a free display, 800 x 600 at 24 bits, reachable through its local socket only;
// optionally openbox on it.
class TestServer {
 public:
  // On failure, why holds the reason that SetUp turns into a skip message. Anything already
  // started is ended by the destructor.
  bool Start(bool withManager, const std::vector<std::string>& extraArgs, std::string& why) {
    if (!OnPath("Xvfb")) {
      why = "Xvfb is not installed (scripts/deps installs it)";
      return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      why = "no pipe";
      return false;
    }
    // With -displayfd, Xvfb picks a free display number itself and writes it, followed by a
    // newline, to that descriptor; tests running side by side therefore do not collide.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                     "0", "800x600x24", "-nolisten", "tcp"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    const bool started = xvfb_.Start(argv, fds[1]);
    // The parent closes its write end, so if Xvfb dies, the read end reports end of file and the
    // loop ends instead of hanging.
    close(fds[1]);
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    // Up to 10 seconds for each digit; a newline, end of file or a timeout ends the number.
    while (started && poll(&readable, 1, 10000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number.push_back(c);
    }
    close(fds[0]);
    // No digits means that Xvfb failed to start, or failed to report a display in time.
    if (number.empty()) {
      why = "Xvfb did not start";
      return false;
    }
    name_ = ":" + number;
    // The test's own connection, used by the fixture to make windows as another program would.
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) {
      why = "cannot open " + name_;
      return false;
    }
    if (!withManager) return true;
    if (!OnPath("openbox")) {
      why = "openbox is not installed (scripts/deps installs it)";
      return false;
    }
    // openbox inherits this environment through execvp, so DISPLAY must name the new server before
    // it is started.
    setenv("DISPLAY", name_.c_str(), 1);
    // Its start result is not checked; readiness is judged by the property below.
    manager_.Start({"openbox", "--sm-disable"});
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    // The wait ends when the root's _NET_SUPPORTING_WM_CHECK holds a window; until then
    // WindowProperty gives None.
    if (!WaitUntil([&] { return WindowProperty(DefaultRootWindow(display_), check) != None; },
                   10000)) {
      why = "openbox did not start";
      return false;
    }
    // The manager names itself before it is ready, and requests that reach it while it
    // starts can wait in its queue until some later event wakes it: a probe window is mapped
    // and the root poked with a property change until the probe has its frame.
    const Window probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10,
                                             10, 0, 0, 0);
    XMapWindow(display_, probe);
    XSync(display_, False);
    const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    const Atom poke = XInternAtom(display_, "QM_TEST_POKE", False);
    const bool ready = WaitUntil(
        [&] {
          // Each try rewrites a one-byte property on the root. The change produces an event on the
          // root, which can wake the manager so that it handles the queued map request.
          const unsigned char nothing = 0;
          XChangeProperty(display_, DefaultRootWindow(display_), poke, XA_CARDINAL, 8,
                          PropModeReplace, &nothing, 1);
          XSync(display_, False);
          Window root = None;
          Window parent = None;
          Window* children = nullptr;
          unsigned int count = 0;
          // A managed window is reparented into a frame, so its parent stops being the root.
          XQueryTree(display_, probe, &root, &parent, &children, &count);
          if (children != nullptr) XFree(children);
          return parent != root && HasCardinals(probe, extents);
        },
        20000);
    // The probe is destroyed and synced before returning, so no test sees it among the top-level
    // windows.
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    if (!ready) why = "openbox does not manage windows";
    return ready;
  }

  // The manager is stopped first, then this connection is closed, then the server: every client
  // goes before the server it talks to.
  ~TestServer() {
    manager_.Stop();
    if (display_ != nullptr) XCloseDisplay(display_);
    xvfb_.Stop();
  }

  // Reads one 32-bit WINDOW item. Xlib hands format-32 data back as an array of long, hence the
  // unsigned long read; anything else gives None.
  Window WindowProperty(Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window value = None;
    if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        count == 1 && format == 32) {
      value = *reinterpret_cast<unsigned long*>(data);
    }
    // Xlib may allocate data even when the property does not match, so it is freed on every path.
    if (data != nullptr) XFree(data);
    return value;
  }

  // True as soon as the property exists with type CARDINAL; the number of values is not checked.
  bool HasCardinals(Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display_, window, property, 0, 4, False, XA_CARDINAL,
                                          &type, &format, &count, &after, &data) == Success &&
                       type == XA_CARDINAL;
    if (data != nullptr) XFree(data);
    return found;
  }

  const std::string& name() const { return name_; }
  Display* display() { return display_; }

 private:
  Child xvfb_;
  Child manager_;
  std::string name_;
  Display* display_ = nullptr;
};

// An aggregate whose fields follow this order, so WindowSpec{100, 100, 30, 20, 0x0A0B0C} sets x,
// y, width, height and background.
struct WindowSpec {
  int x = 0;
  int y = 0;
  int width = 200;
  int height = 150;
  unsigned long background = 0x000000;  // 0xRRGGBB on a 24-bit TrueColor screen
  std::string resName = "tester";
  std::string resClass = "Tester";
  std::string title = "Test window";
};

// The tests' own connection: it makes windows as another program would.
class X11Fixture : public testing::Test {
 protected:
  // Hooks for the subclasses; they are read in SetUp, before the server starts.
  virtual bool WithManager() const { return false; }
  virtual std::vector<std::string> ServerArgs() const { return {}; }

  void SetUp() override {
    // Without Xvfb, or without openbox when one is wanted, the test is skipped instead of failed.
    if (!server_.Start(WithManager(), ServerArgs(), why_)) GTEST_SKIP() << why_;
    // DISPLAY names the test's server before the platform is created.
    setenv("DISPLAY", server_.name().c_str(), 1);
    platform_ = CreateX11Platform();
    ASSERT_NE(platform_, nullptr);
    // The fixture borrows the server's connection; TestServer closes it.
    d_ = server_.display();
  }

  Window Make(const WindowSpec& spec, long events = 0) {
    XSetWindowAttributes attributes{};
    // The raw pixel value is the 0xRRGGBB colour, which holds on the 24-bit TrueColor screen that
    // Xvfb is given.
    attributes.background_pixel = spec.background;
    // The mask chooses which events this connection receives for the window; NextEvent relies on
    // it.
    attributes.event_mask = events;
    const Window w = XCreateWindow(d_, DefaultRootWindow(d_), spec.x, spec.y,
                                   static_cast<unsigned>(spec.width),
                                   static_cast<unsigned>(spec.height), 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWBackPixel | CWEventMask,
                                   &attributes);
    // XClassHint has non-const char* fields, hence the casts; the strings belong to spec.
    XClassHint hint{const_cast<char*>(spec.resName.c_str()),
                    const_cast<char*>(spec.resClass.c_str())};
    XSetClassHint(d_, w, &hint);
    XStoreName(d_, w, spec.title.c_str());
    // Position and size as asked, also under a manager.
    XSizeHints hints{};
    // User-specified position and size, which a manager is expected to honour instead of placing
    // the window itself.
    hints.flags = USPosition | USSize;
    hints.x = spec.x;
    hints.y = spec.y;
    hints.width = spec.width;
    hints.height = spec.height;
    XSetWMNormalHints(d_, w, &hints);
    XMapWindow(d_, w);
    // The sync ensures that the server has handled creation and mapping before the platform
    // queries it over its own connection.
    XSync(d_, False);
    if (WithManager()) {
      const Atom extents = XInternAtom(d_, "_NET_FRAME_EXTENTS", False);
      // Under a manager, the window counts as ready once it has frame extents and is viewable. The
      // failure is only an EXPECT, so the test goes on, and the message logs what was missing.
      EXPECT_TRUE(WaitUntil([&] { return HasProperty(w, extents) && Viewable(w); }))
          << "window at " << spec.x << "," << spec.y << " extents " << HasProperty(w, extents)
          << " viewable " << Viewable(w) << " manager "
          << server_.WindowProperty(DefaultRootWindow(d_),
                                    XInternAtom(d_, "_NET_SUPPORTING_WM_CHECK", False));
    }
    return w;
  }

  bool HasProperty(Window w, Atom property) {
    int count = 0;
    // Only the property names are listed, so a property of any type or length counts.
    Atom* atoms = XListProperties(d_, w, &count);
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || atoms[i] == property;
    if (atoms != nullptr) XFree(atoms);
    return found;
  }

  bool Viewable(Window w) {
    XWindowAttributes attributes;
    // IsViewable needs the window and all its ancestors mapped. A failed attribute query returns
    // zero, which short-circuits the test.
    return XGetWindowAttributes(d_, w, &attributes) && attributes.map_state == IsViewable;
  }

  // The next event of the type for window w, within a few seconds.
  bool NextEvent(Window w, int type, XEvent& out) {
    // Does not block. It removes only the first matching event, and other events for the window
    // stay queued.
    return WaitUntil([&] { return XCheckTypedWindowEvent(d_, w, type, &out) == True; });
  }

  // dx, dy for an absolute move as the assistant's mouse input computes them.
  static std::int32_t Normalise(int coordinate, int side) {
    // Maps 0 to side-1 onto 0 to 65535, truncating. For example, x = 400 on 800 gives 65535 / 799
    // × 400 ≈ 32808.5, so 32808, and x = 799 gives 65535.
    return static_cast<std::int32_t>(65535.0 / (side - 1) * coordinate);
  }
  void MoveCursor(int x, int y) {
    // 800 and 600 are the screen size that TestServer gives Xvfb.
    const InputRecord move =
        MouseRecord(kMouseEventMove | kMouseEventAbsolute, Normalise(x, 800), Normalise(y, 600));
    ASSERT_EQ(platform_->SendInput(&move, 1), 1u);
  }

  TestServer server_;
  std::string why_;
  std::unique_ptr<Platform> platform_;
  Display* d_ = nullptr;
};

// Xvfb alone: the root's children are the top-level windows, nothing draws frames.
class X11Bare : public X11Fixture {};

// Xvfb with openbox: clients in frames, the manager's lists and requests.
class X11Managed : public X11Fixture {
 protected:
  bool WithManager() const override { return true; }
};

// A server without the shared-memory extension: captures take the plain request.
class X11WithoutShm : public X11Fixture {
 protected:
  // Xvfb's -extension option disables the named extension for this server.
  std::vector<std::string> ServerArgs() const override { return {"-extension", "MIT-SHM"}; }
};

TEST_F(X11WithoutShm, CaptureWithoutSharedMemory) {
  // The window covers screen columns 100 to 129, so frame columns 5 to 9 of a capture from x = 95
  // fall inside it. Columns 0 to 4 show the root and are left unchecked.
  Make(WindowSpec{100, 100, 30, 20, 0x0A0B0C});
  Frame frame;
  ASSERT_TRUE(platform_->CaptureScreen(95, 100, 10, 20, frame));
  for (int y = 0; y < 20; ++y) {
    for (int x = 5; x < 10; ++x) {
      const std::uint8_t* p = &frame.bgr[3 * (static_cast<std::size_t>(y) * 10 + x)];
      // The window's colour 0x0A0B0C appears as the bytes 0C 0B 0A in blue, green, red order.
      ASSERT_TRUE(p[0] == 0x0C && p[1] == 0x0B && p[2] == 0x0A) << x << "," << y;
    }
  }
}

TEST_F(X11Bare, ClassNamesOfBrowsersAreTheOnesTheDiscoveryRulesKnow) {
  struct Case {
    const char* resName;
    const char* resClass;
    const char* expected;
  };
  const Case cases[] = {
      {"chromium", "Chromium", "Chrome_WidgetWin_1"},
      {"google-chrome", "Google-chrome", "Chrome_WidgetWin_1"},
      {"Navigator", "firefox-esr", "MozillaWindowClass"},
      {"Navigator", "Firefox", "MozillaWindowClass"},
      {"xterm", "XTerm", "XTerm"},
  };
  // Each case gets a fresh window at the same default place; earlier ones stay, which does not
  // affect ClassName.
  for (const Case& c : cases) {
    WindowSpec spec;
    spec.resName = c.resName;
    spec.resClass = c.resClass;
    const Window w = Make(spec);
    std::string name;
    // The cases show that the reported name can depend on both the resource name and the class:
    // Navigator with either class gives the same name, while XTerm passes through.
    ASSERT_TRUE(platform_->ClassName(w, name)) << c.resClass;
    EXPECT_EQ(name, c.expected) << c.resName << " / " << c.resClass;
  }
}

TEST_F(X11Bare, TitleFromNetWmNameInUtf8ElseFromWmName) {
  WindowSpec spec;
  spec.title = "Plain title";
  // Every window gets WM_NAME "Plain title" from Make; later lines override or remove it on some
  // of them.
  const Window plain = Make(spec);
  const Window utf8 = Make(spec);
  const std::string game = "Tile game \xE2\x80\x93 Caf\xC3\xA9";  // an en dash and an e-acute
  // _NET_WM_NAME is added on top of WM_NAME, and the expectation below shows that it wins.
  XChangeProperty(d_, utf8, XInternAtom(d_, "_NET_WM_NAME", False),
                  XInternAtom(d_, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(game.data()),
                  static_cast<int>(game.size()));
  // WM_NAME in Latin-1 arrives as UTF-8.
  const Window latin1 = Make(spec);
  const unsigned char cafe[] = {'C', 'a', 'f', 0xE9};
  XChangeProperty(d_, latin1, XA_WM_NAME, XA_STRING, 8, PropModeReplace, cafe, 4);
  const Window untitled = Make(spec);
  XDeleteProperty(d_, untitled, XA_WM_NAME);
  // The sync ensures that the property changes have reached the server before the platform's
  // connection reads them.
  XSync(d_, False);

  std::string title;
  ASSERT_TRUE(platform_->WindowTitle(plain, title));
  EXPECT_EQ(title, "Plain title");
  ASSERT_TRUE(platform_->WindowTitle(utf8, title));
  EXPECT_EQ(title, game);
  ASSERT_TRUE(platform_->WindowTitle(latin1, title));
  EXPECT_EQ(title, "Caf\xC3\xA9");
  ASSERT_TRUE(platform_->WindowTitle(untitled, title));
  // A window with no name still succeeds, with an empty title.
  EXPECT_EQ(title, "");
}

TEST_F(X11Bare, TopLevelWindowsFrontToBackAndWindowFromPoint) {
  const Window a = Make(WindowSpec{0, 0, 200, 200});
  // b is mapped after a, so it starts above a; the two overlap from (100, 100) to (200, 200).
  const Window b = Make(WindowSpec{100, 100, 200, 200});
  // Never mapped, so not visible, and absent from the expected top-level list.
  const Window hidden = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 50, 50, 0, 0, 0);
  XSync(d_, False);
  EXPECT_EQ(platform_->TopLevelWindows(), (std::vector<WindowId>{b, a}));
  EXPECT_FALSE(platform_->IsWindowVisible(hidden));
  EXPECT_TRUE(platform_->IsWindowVisible(a));
  // (150, 150) lies in both windows, so the frontmost one answers; a point in neither gives the
  // desktop.
  EXPECT_EQ(platform_->WindowFromPoint({150, 150}), b);
  EXPECT_EQ(platform_->WindowFromPoint({50, 50}), a);
  EXPECT_EQ(platform_->WindowFromPoint({500, 500}), platform_->DesktopWindow());

  ASSERT_TRUE(platform_->SetForegroundWindow(a));
  EXPECT_EQ(platform_->TopLevelWindows(), (std::vector<WindowId>{a, b}));
  EXPECT_EQ(platform_->WindowFromPoint({150, 150}), a);
  EXPECT_EQ(platform_->GetForegroundWindow(), a);
  // With moving, sizing and activation suppressed, only the stacking changes.
  const std::uint32_t keep = kSwpNoMove | kSwpNoSize | kSwpNoActivate;
  // Inserting a after b puts a directly behind b.
  ASSERT_TRUE(platform_->SetWindowPos(a, b, 0, 0, 0, 0, keep));
  EXPECT_EQ(platform_->TopLevelWindows(), (std::vector<WindowId>{b, a}));
  ASSERT_TRUE(platform_->SetWindowPos(b, kHwndBottom, 0, 0, 0, 0, keep));
  EXPECT_EQ(platform_->TopLevelWindows(), (std::vector<WindowId>{a, b}));
  ASSERT_TRUE(platform_->SetWindowPos(b, kHwndTop, 0, 0, 0, 0, keep));
  EXPECT_EQ(platform_->TopLevelWindows(), (std::vector<WindowId>{b, a}));
  ASSERT_TRUE(platform_->SetForegroundWindow(a));

  WinRect rect;
  ASSERT_TRUE(platform_->GetWindowRect(b, rect));
  // WinRect holds left, top, right and bottom, so b at 100, 100, 200 wide and tall, ends at 300,
  // 300.
  EXPECT_EQ(rect, (WinRect{100, 100, 300, 300}));
  ASSERT_TRUE(platform_->GetWindowRect(platform_->DesktopWindow(), rect));
  EXPECT_EQ(rect, (WinRect{0, 0, 800, 600}));
  EXPECT_EQ(platform_->GetSystemMetrics(kSmCxScreen), 800);
  EXPECT_EQ(platform_->GetSystemMetrics(kSmCyScreen), 600);

  // A child window: its parent, and among the top-level window's descendants.
  const Window child = XCreateSimpleWindow(d_, a, 10, 10, 20, 20, 0, 0, 0);
  XMapWindow(d_, child);
  XSync(d_, False);
  EXPECT_EQ(platform_->GetParent(child), a);
  // A top-level window reports no parent, not the root.
  EXPECT_EQ(platform_->GetParent(a), kNoWindow);
  EXPECT_EQ(platform_->DescendantWindows(a), (std::vector<WindowId>{child}));
  EXPECT_TRUE(platform_->IsWindowVisible(child));
}

TEST_F(X11Bare, MoveAndResizeWithoutAManager) {
  const Window w = Make(WindowSpec{10, 10, 100, 100});
  // 40, 50 with 300 by 200 gives right 340 and bottom 250.
  ASSERT_TRUE(platform_->MoveWindow(w, 40, 50, 300, 200, true));
  WinRect rect;
  ASSERT_TRUE(platform_->GetWindowRect(w, rect));
  EXPECT_EQ(rect, (WinRect{40, 50, 340, 250}));
  // kSwpNoMove keeps the corner at 40, 50, so 120 by 80 gives right 160 and bottom 130.
  ASSERT_TRUE(platform_->SetWindowPos(w, kHwndTop, 0, 0, 120, 80, kSwpNoMove | kSwpNoZOrder));
  ASSERT_TRUE(platform_->GetWindowRect(w, rect));
  EXPECT_EQ(rect, (WinRect{40, 50, 160, 130}));
}

TEST_F(X11Bare, CaptureReturnsThePaintedPixelsAndBlackOffTheScreen) {
  // Window backgrounds are painted by the server itself: known colours without drawing.
  const Window w = Make(WindowSpec{10, 20, 40, 30, 0x123456});
  // A child of w at 5, 6 of size 4 by 3. Because the capture starts at w's own corner, it covers
  // frame columns 5 to 8 and rows 6 to 8.
  const Window spot = XCreateSimpleWindow(d_, w, 5, 6, 4, 3, 0, 0, 0xA0B0C0);
  XMapWindow(d_, spot);
  XSync(d_, False);

  Frame frame;
  ASSERT_TRUE(platform_->CaptureScreen(10, 20, 40, 30, frame));
  ASSERT_EQ(frame.width, 40);
  ASSERT_EQ(frame.height, 30);
  ASSERT_EQ(frame.bgr.size(), 3u * 40 * 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inSpot = x >= 5 && x < 9 && y >= 6 && y < 9;
      const std::uint8_t* p = &frame.bgr[3 * (static_cast<std::size_t>(y) * 40 + x)];
      // Expected bytes are in blue, green, red order, the reverse of how the colours are written.
      const std::uint8_t expected[3] = {static_cast<std::uint8_t>(inSpot ? 0xC0 : 0x56),
                                        static_cast<std::uint8_t>(inSpot ? 0xB0 : 0x34),
                                        static_cast<std::uint8_t>(inSpot ? 0xA0 : 0x12)};
      ASSERT_TRUE(p[0] == expected[0] && p[1] == expected[1] && p[2] == expected[2])
          << "pixel " << x << "," << y;
    }
  }

  // A window at the corner, captured with a margin that lies off the screen.
  const Window corner = Make(WindowSpec{790, 590, 10, 10, 0x00FF00});
  (void)corner;
  // From 785, 585, 20 by 20: frame columns and rows 5 to 14 are the green window, 15 to 19 lie
  // past the 800 by 600 edge, and 0 to 4 show the root, which is left unchecked.
  ASSERT_TRUE(platform_->CaptureScreen(785, 585, 20, 20, frame));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const std::uint8_t* p = &frame.bgr[3 * (static_cast<std::size_t>(y) * 20 + x)];
      const bool off = x >= 15 || y >= 15;
      const bool green = !off && x >= 5 && y >= 5;
      if (off) {
        ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0) << "off-screen " << x << "," << y;
      } else if (green) {
        ASSERT_TRUE(p[0] == 0 && p[1] == 0xFF && p[2] == 0) << "window " << x << "," << y;
      }
    }
  }
  // A bottom-up picture is written in place, row by row, with a negative stride.
  std::vector<std::uint8_t> bottomUp(3 * 20 * 20, 0x77);
  // The first row goes to the start of the buffer's last 60-byte row, and each row after it 60
  // bytes earlier. Each target row must then equal the same row of the frame captured just before.
  const FrameTarget target{bottomUp.data() + 3 * 20 * 19, 20, 20, -3 * 20};
  ASSERT_TRUE(platform_->CaptureScreenInto(785, 585, target));
  for (int y = 0; y < 20; ++y) {
    EXPECT_TRUE(std::equal(target.Row(y), target.Row(y) + 3 * 20, &frame.bgr[3 * 20 * y]))
        << "row " << y;
  }
  // Wholly off the screen: all black; nothing at all: refused.
  ASSERT_TRUE(platform_->CaptureScreen(-50, -50, 10, 10, frame));
  // 10 by 10 pixels at 3 bytes is 300 zero bytes.
  EXPECT_EQ(frame.bgr, std::vector<std::uint8_t>(300, 0));
  // A zero width is refused, not returned as an empty frame.
  EXPECT_FALSE(platform_->CaptureScreen(0, 0, 0, 10, frame));
}

TEST_F(X11Bare, AbsoluteMovesLandOnThePixelTheSenderMeant) {
  WinPoint at;
  for (int x = 0; x < 800; ++x) {
    // y = 599 - x % 600 runs from 599 down to 0 and then restarts, so every column and every row
    // is reached. Each move must land on exactly the pixel asked for, so Normalise's truncation
    // must be undone exactly at every coordinate.
    MoveCursor(x, 599 - x % 600);
    ASSERT_TRUE(platform_->GetCursorPos(at));
    ASSERT_EQ(at, (WinPoint{x, 599 - x % 600}));
  }
  for (int y = 0; y < 600; ++y) {
    // The second pass goes the other way along every row, covering each y once.
    MoveCursor(799 - y, y);
    ASSERT_TRUE(platform_->GetCursorPos(at));
    ASSERT_EQ(at, (WinPoint{799 - y, y}));
  }
}

TEST_F(X11Bare, ClickReachesTheWindowAtTheIntendedPixel) {
  const Window w = Make(WindowSpec{100, 50, 300, 200}, ButtonPressMask | ButtonReleaseMask);
  // The window's corner is 100, 50, so the press should arrive at 37, 121 in the window's own
  // coordinates.
  MoveCursor(100 + 37, 50 + 121);
  const InputRecord down = MouseRecord(kMouseEventLeftDown);
  ASSERT_EQ(platform_->SendInput(&down, 1), 1u);
  // The state reads 0x8000 while the button is held, and 0 once it is released.
  EXPECT_EQ(platform_->GetAsyncKeyState(kVkLButton), 0x8000);
  EXPECT_EQ(platform_->GetAsyncKeyState(kVkRButton), 0);
  const InputRecord up = MouseRecord(kMouseEventLeftUp);
  ASSERT_EQ(platform_->SendInput(&up, 1), 1u);
  EXPECT_EQ(platform_->GetAsyncKeyState(kVkLButton), 0);

  XEvent event;
  // The events queue on the test's connection because of the masks given to Make. The release is
  // taken too, so the second press below is the next one found.
  ASSERT_TRUE(NextEvent(w, ButtonPress, event));
  EXPECT_EQ(event.xbutton.button, 1u);
  EXPECT_EQ(event.xbutton.x, 37);
  EXPECT_EQ(event.xbutton.y, 121);
  ASSERT_TRUE(NextEvent(w, ButtonRelease, event));

  // With the buttons swapped, the physical left button acts as the logical right one, and
  // its state is still asked for by its physical name.
  unsigned char map[256] = {};
  // XGetPointerMapping returns the number of buttons; map[i] is the logical button for physical
  // button i + 1.
  const int buttons = XGetPointerMapping(d_, map, 256);
  ASSERT_GE(buttons, 3);
  // Swapping the first and third entries exchanges logical buttons 1 and 3.
  std::swap(map[0], map[2]);
  ASSERT_EQ(XSetPointerMapping(d_, map, buttons), MappingSuccess);
  XSync(d_, False);
  EXPECT_EQ(platform_->GetSystemMetrics(kSmSwapButton), 1);
  ASSERT_EQ(platform_->SendInput(&down, 1), 1u);
  EXPECT_EQ(platform_->GetAsyncKeyState(kVkLButton), 0x8000);
  ASSERT_EQ(platform_->SendInput(&up, 1), 1u);
  ASSERT_TRUE(NextEvent(w, ButtonPress, event));
  EXPECT_EQ(event.xbutton.button, 3u);
  // The mapping is put back, and the metric confirms that the platform sees the change.
  std::swap(map[0], map[2]);
  XSetPointerMapping(d_, map, buttons);
  XSync(d_, False);
  EXPECT_EQ(platform_->GetSystemMetrics(kSmSwapButton), 0);
}

TEST_F(X11Bare, ZoomResetChordArrivesAsCtrlAndZero) {
  const Window w = Make(WindowSpec{0, 0, 300, 300}, KeyPressMask | KeyReleaseMask);
  // Focus goes to w, so the key events are delivered to it.
  XSetInputFocus(d_, w, RevertToParent, CurrentTime);
  XSync(d_, False);
  const InputRecord chord[] = {KeyRecord(kVkControl), KeyRecord(kVk0),
                               KeyRecord(kVk0, kKeyEventKeyUp),
                               KeyRecord(kVkControl, kKeyEventKeyUp)};
  for (const InputRecord& record : chord) {
    ASSERT_EQ(platform_->SendInput(&record, 1), 1u);
    // After the second record, Control and 0 are both down, so both must read as held.
    if (&record == &chord[1]) {
      EXPECT_EQ(platform_->GetAsyncKeyState(kVkControl), 0x8000);
      EXPECT_EQ(platform_->GetAsyncKeyState(kVk0), 0x8000);
    }
  }
  EXPECT_EQ(platform_->GetAsyncKeyState(kVkControl), 0);

  struct Expected {
    int type;
    KeySym keysym;
  };
  const Expected expected[] = {{KeyPress, XK_Control_L},
                               {KeyPress, XK_0},
                               {KeyRelease, XK_0},
                               {KeyRelease, XK_Control_L}};
  for (const Expected& e : expected) {
    XEvent event;
    // Reading with both masks keeps press and release events in arrival order, so the order itself
    // is checked.
    ASSERT_TRUE(WaitUntil([&] {
      return XCheckWindowEvent(d_, w, KeyPressMask | KeyReleaseMask, &event) == True;
    }));
    EXPECT_EQ(event.type, e.type);
    // Index 0 gives the keysym without modifiers.
    EXPECT_EQ(XLookupKeysym(&event.xkey, 0), e.keysym);
    if (e.keysym == XK_0) {
      // Control must be in the state of both 0 events, showing that it was held around them.
      EXPECT_NE(event.xkey.state & ControlMask, 0u);
    }
  }
  // A record that is neither mouse nor keyboard, and what follows it, is refused.
  InputRecord odd = KeyRecord(kVkReturn);
  odd.type = 7;
  const InputRecord two[] = {KeyRecord(kVkShift), odd};
  // The Shift record is sent, and the bad record stops the batch, so the count is 1.
  EXPECT_EQ(platform_->SendInput(two, 2), 1u);
  // Shift is released, so it does not stay held.
  const InputRecord release = KeyRecord(kVkShift, kKeyEventKeyUp);
  EXPECT_EQ(platform_->SendInput(&release, 1), 1u);
}

TEST_F(X11Bare, PostedMessagesFirstThenDueTimers) {
  const Window w = Make(WindowSpec{});
  const WindowId desktop = platform_->DesktopWindow();
  // Periods long enough that a busy machine does not see a further expiry between checks.
  ASSERT_TRUE(platform_->SetTimer(w, 7, 300));
  ASSERT_TRUE(platform_->PostWindowMessage(desktop, kWmApp + 1, 11, 12));
  ASSERT_TRUE(platform_->PostWindowMessage(kNoWindow, kWmApp + 2, 0, 0));
  const std::uint32_t start = platform_->GetTickCount();
  platform_->Sleep(650);
  EXPECT_GE(platform_->GetTickCount() - start, 650u);

  Message m;
  // kPmNoRemove returns the head without taking it, so the next kPmRemove returns the same
  // message.
  ASSERT_TRUE(platform_->PeekWindowMessage(m, kPmNoRemove));
  EXPECT_EQ(m.message, kWmApp + 1);
  ASSERT_TRUE(platform_->PeekWindowMessage(m, kPmRemove));
  EXPECT_EQ(m.window, desktop);
  EXPECT_EQ(m.wParam, 11u);
  // Posted messages come out in posting order and before any timer, even one that expired during
  // the sleep.
  ASSERT_TRUE(platform_->PeekWindowMessage(m, kPmRemove));
  EXPECT_EQ(m.message, kWmApp + 2);
  EXPECT_EQ(m.window, kNoWindow);
  // Two periods have passed; one timer message stands for both.
  ASSERT_TRUE(platform_->PeekWindowMessage(m, kPmRemove));
  EXPECT_EQ(m.window, w);
  EXPECT_EQ(m.message, kWmTimer);
  EXPECT_EQ(m.wParam, 7u);
  // After the single timer message the queue is empty; the second expiry did not add another.
  EXPECT_FALSE(platform_->PeekWindowMessage(m, kPmRemove));

  int handled = 0;
  ASSERT_TRUE(platform_->SetMessageHandler(w, [&](const Message& message) {
    EXPECT_EQ(message.message, kWmTimer);
    ++handled;
  }));
  // Waits up to 2 s for the next 300 ms expiry, and it must go to the handler.
  ASSERT_TRUE(WaitUntil([&] { return platform_->PeekWindowMessage(m, kPmRemove); }, 2000));
  EXPECT_TRUE(platform_->DispatchWindowMessage(m));
  EXPECT_EQ(handled, 1);
  // The desktop has no handler, so dispatching to it fails.
  EXPECT_FALSE(platform_->DispatchWindowMessage(Message{desktop, kWmApp, 0, 0, 0}));

  ASSERT_TRUE(platform_->KillTimer(w, 7));
  // A timer that is already killed cannot be killed again.
  EXPECT_FALSE(platform_->KillTimer(w, 7));

  // The seam for a window framework on X11: the display, and a pump that runs first in
  // every peek and may post what its windows' events mean.
  EXPECT_NE(X11DisplayOf(*platform_), nullptr);
  // The pump posts one message and then clears itself with an empty function, so it runs in just
  // one peek; the empty queue that follows confirms this.
  ASSERT_TRUE(SetX11EventPump(*platform_, [&] {
    platform_->PostWindowMessage(kNoWindow, kWmApp + 9, 0, 0);
    SetX11EventPump(*platform_, {});
  }));
  ASSERT_TRUE(platform_->PeekWindowMessage(m, kPmRemove));
  EXPECT_EQ(m.message, kWmApp + 9);
  EXPECT_FALSE(platform_->PeekWindowMessage(m, kPmRemove));
  // A 10 ms timer on the desktop, after a 15 ms sleep, is due at the next peek.
  ASSERT_TRUE(platform_->SetTimer(desktop, 1, 10));
  platform_->Sleep(15);
  ASSERT_TRUE(platform_->PeekWindowMessage(m, kPmRemove));
  EXPECT_EQ(m.window, desktop);
  ASSERT_TRUE(platform_->KillTimer(desktop, 1));

  // A window that goes takes its timers and waiting messages with it.
  ASSERT_TRUE(platform_->SetTimer(w, 8, 10));
  ASSERT_TRUE(platform_->PostWindowMessage(w, kWmApp + 3, 0, 0));
  XDestroyWindow(d_, w);
  XSync(d_, False);
  // The sleep passes the timer's 10 ms period, so it would be due if it had survived the window.
  platform_->Sleep(15);
  EXPECT_FALSE(platform_->PeekWindowMessage(m, kPmRemove));
  EXPECT_FALSE(platform_->DispatchWindowMessage(Message{w, kWmTimer, 8, 0, 0}));
}

TEST_F(X11Bare, WindowThatVanishedGivesFalseWithoutEndingTheProcess) {
  const Window gone = Make(WindowSpec{});
  XDestroyWindow(d_, gone);
  XSync(d_, False);
  std::string text;
  WinRect rect;
  struct Operation {
    const char* name;
    std::function<bool()> run;
  };
  const Operation operations[] = {
      {"IsWindow", [&] { return platform_->IsWindow(gone); }},
      {"ClassName", [&] { return platform_->ClassName(gone, text); }},
      {"WindowTitle", [&] { return platform_->WindowTitle(gone, text); }},
      {"GetWindowRect", [&] { return platform_->GetWindowRect(gone, rect); }},
      {"IsWindowVisible", [&] { return platform_->IsWindowVisible(gone); }},
      {"IsIconic", [&] { return platform_->IsIconic(gone); }},
      {"SetForegroundWindow", [&] { return platform_->SetForegroundWindow(gone); }},
      {"MoveWindow", [&] { return platform_->MoveWindow(gone, 0, 0, 10, 10, true); }},
      {"SetWindowPos", [&] { return platform_->SetWindowPos(gone, kHwndTop, 0, 0, 1, 1, 0); }},
      {"ShowWindow", [&] { return platform_->ShowWindow(gone, kSwShow); }},
      {"PostWindowMessage", [&] { return platform_->PostWindowMessage(gone, kWmApp, 0, 0); }},
      {"SetTimer", [&] { return platform_->SetTimer(gone, 1, 100); }},
      {"SetMessageHandler", [&] { return platform_->SetMessageHandler(gone, [](const Message&) {}); }},
  };
  // EXPECT rather than ASSERT, so every operation is tried, each against the vanished window, and
  // a failing one is named.
  for (const Operation& operation : operations) {
    EXPECT_FALSE(operation.run()) << operation.name;
  }
  // Queries without a success flag answer with no window and an empty list instead.
  EXPECT_EQ(platform_->GetParent(gone), kNoWindow);
  EXPECT_TRUE(platform_->DescendantWindows(gone).empty());
  // A window that was never there, and a window placed behind a vanished sibling.
  EXPECT_FALSE(platform_->IsWindow(0x3FFFFFF));
  const Window live = Make(WindowSpec{});
  // A move behind a vanished sibling fails, and the window being moved is left intact.
  EXPECT_FALSE(platform_->SetWindowPos(live, gone, 0, 0, 10, 10, kSwpNoMove | kSwpNoSize));
  EXPECT_TRUE(platform_->IsWindow(live));
}

TEST_F(X11Managed, ClientsFrontToBackAsTheManagerStacksThem) {
  const Window a = Make(WindowSpec{0, 0, 300, 200});
  const Window b = Make(WindowSpec{50, 50, 300, 200});
  const Window c = Make(WindowSpec{100, 100, 300, 200});
  // Each order's first window is activated in turn (a, then b, then c), so the stack ends as c, b,
  // a.
  for (const std::vector<WindowId>& order :
       {std::vector<WindowId>{a, c, b}, std::vector<WindowId>{b, a, c},
        std::vector<WindowId>{c, b, a}}) {
    ASSERT_TRUE(platform_->SetForegroundWindow(order[0]));
    EXPECT_TRUE(WaitUntil([&] {
      const std::vector<WindowId> now = platform_->TopLevelWindows();
      // At least three entries with the requested window first; the manager applies the activation
      // later, hence the wait.
      return now.size() >= 3 && now[0] == order[0];
    })) << "window " << order[0];
    EXPECT_TRUE(WaitUntil([&] { return platform_->GetForegroundWindow() == order[0]; }));
  }
  EXPECT_EQ(platform_->TopLevelWindows(), (std::vector<WindowId>{c, b, a}));

  // Z order through SetWindowPos: behind a sibling, to the bottom, to the top.
  struct Step {
    Window window;
    WindowId insertAfter;
    std::vector<WindowId> expected;
  };
  const std::uint32_t keep = kSwpNoMove | kSwpNoSize | kSwpNoActivate;
  // From c, b, a: c behind a gives b, a, c; b to the bottom gives a, c, b; b to the top gives b,
  // a, c.
  for (const Step& step : {Step{c, a, {b, a, c}}, Step{b, kHwndBottom, {a, c, b}},
                           Step{b, kHwndTop, {b, a, c}}}) {
    ASSERT_TRUE(platform_->SetWindowPos(step.window, step.insertAfter, 0, 0, 0, 0, keep));
    EXPECT_TRUE(WaitUntil([&] { return platform_->TopLevelWindows() == step.expected; }))
        << "window " << step.window << " after " << step.insertAfter;
  }
  ASSERT_TRUE(platform_->SetForegroundWindow(c));
  // Raising c gives c, b, a for the point checks.
  ASSERT_TRUE(WaitUntil([&] { return platform_->TopLevelWindows().front() == c; }));
  // Overlapping windows: the frontmost one that holds the point.
  EXPECT_EQ(platform_->WindowFromPoint({120, 120}), c);
  EXPECT_EQ(platform_->WindowFromPoint({60, 60}), b);
  EXPECT_EQ(platform_->WindowFromPoint({790, 590}), platform_->DesktopWindow());
  EXPECT_EQ(platform_->GetParent(c), kNoWindow);
}

TEST_F(X11Managed, WindowRectangleIncludesTheFrameAndMovesLandWhereAsked) {
  const Window w = Make(WindowSpec{100, 80, 300, 200});
  WinRect rect;
  ASSERT_TRUE(platform_->GetWindowRect(w, rect));
  // The client's own position and size, and the frame around it.
  int x = 0;
  int y = 0;
  Window child = None;
  // The client's own top-left corner in root coordinates, for comparison with the framed
  // rectangle.
  XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
  EXPECT_LT(rect.top, y);  // a title bar above the client
  EXPECT_LE(rect.left, x);
  EXPECT_GT(rect.Width(), 300 - 1);
  EXPECT_GT(rect.Height(), 200);
  // The frame's extra width and height, assumed to stay the same for every size below.
  const int frameWidth = rect.Width() - 300;
  const int frameHeight = rect.Height() - 200;

  struct Target {
    int x, y, width, height;
  };
  for (const Target& t : {Target{40, 30, 500, 400}, Target{200, 150, 320, 240},
                          Target{0, 0, 640, 480}}) {
    // The size given is the outer size, frame included; the client receives the rest. For 40, 30
    // with 500 by 400, the wanted rectangle is 40, 30 to 540, 430.
    ASSERT_TRUE(platform_->MoveWindow(w, t.x, t.y, t.width, t.height, true));
    const WinRect wanted{t.x, t.y, t.x + t.width, t.y + t.height};
    EXPECT_TRUE(WaitUntil([&] { return platform_->GetWindowRect(w, rect) && rect == wanted; }))
        << "wanted " << wanted.left << "," << wanted.top << " " << wanted.Width() << "x"
        << wanted.Height() << ", got " << rect.left << "," << rect.top << " " << rect.Width()
        << "x" << rect.Height();
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(d_, w, &attributes));
    EXPECT_EQ(attributes.width, t.width - frameWidth);
    EXPECT_EQ(attributes.height, t.height - frameHeight);
  }
  // Size only: the frame keeps its corner.
  ASSERT_TRUE(platform_->SetWindowPos(w, kHwndTop, 0, 0, 400, 300, kSwpNoMove | kSwpNoZOrder));
  EXPECT_TRUE(WaitUntil([&] {
    return platform_->GetWindowRect(w, rect) && rect == WinRect{0, 0, 400, 300};
  }));
}

TEST_F(X11Managed, MinimiseAndRestore) {
  // other lies away from (50, 50), so once w is minimised nothing but the desktop holds that
  // point.
  const Window other = Make(WindowSpec{300, 300, 300, 200});
  const Window w = Make(WindowSpec{0, 0, 300, 200});
  ASSERT_TRUE(platform_->SetForegroundWindow(w));
  ASSERT_TRUE(WaitUntil([&] { return platform_->GetForegroundWindow() == w; }));
  EXPECT_FALSE(platform_->IsIconic(w));

  // Each ShowWindow result here matches whether the window was shown before the call: true for the
  // shown windows, false further down for the hidden one.
  EXPECT_TRUE(platform_->ShowWindow(w, kSwMinimize));
  ASSERT_TRUE(WaitUntil([&] { return platform_->IsIconic(w); }));
  EXPECT_TRUE(platform_->IsWindowVisible(w));  // minimised is still shown in this sense
  // A minimised window is still listed and still counts as visible, but it no longer answers at
  // its point.
  EXPECT_EQ(platform_->WindowFromPoint({50, 50}), platform_->DesktopWindow());
  std::vector<WindowId> all = platform_->TopLevelWindows();
  EXPECT_NE(std::find(all.begin(), all.end(), w), all.end());

  EXPECT_TRUE(platform_->ShowWindow(w, kSwRestore));
  ASSERT_TRUE(WaitUntil([&] { return !platform_->IsIconic(w); }));
  // Restoring also makes w the foreground window again.
  EXPECT_TRUE(WaitUntil([&] { return platform_->GetForegroundWindow() == w; }));
  EXPECT_TRUE(WaitUntil([&] { return platform_->WindowFromPoint({50, 50}) == w; }));

  // Activating a minimised window restores it too.
  EXPECT_TRUE(platform_->ShowWindow(w, kSwMinimize));
  ASSERT_TRUE(WaitUntil([&] { return platform_->IsIconic(w); }));
  ASSERT_TRUE(platform_->SetForegroundWindow(w));
  EXPECT_TRUE(WaitUntil([&] { return !platform_->IsIconic(w); }));

  // Hidden: no longer shown, and no longer among the manager's clients.
  EXPECT_TRUE(platform_->ShowWindow(other, kSwHide));
  EXPECT_TRUE(WaitUntil([&] { return !platform_->IsWindowVisible(other); }));
  // Returns false because other was hidden, yet the window becomes visible all the same.
  EXPECT_FALSE(platform_->ShowWindow(other, kSwShowNoActivate));
  EXPECT_TRUE(WaitUntil([&] { return platform_->IsWindowVisible(other); }));
}

}  // namespace
}  // namespace qm
