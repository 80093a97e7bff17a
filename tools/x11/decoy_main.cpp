// quillmere-x11decoy: a small always-on-top window that never takes the focus and counts every
// mouse button press it receives. The browser check puts it over the game while the assistant
// plays (it must receive no click) and where the game was before the browser closes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "usage: quillmere-x11decoy --at X Y --size WIDTH HEIGHT --clicks FILE [--below]\n"
    "  Shows a window at X, Y that stays above the others (with --below: under them) without\n"
    "  taking the focus, and writes the number of mouse button presses it received to FILE\n"
    "  after each one and at exit (SIGTERM or SIGINT).\n";

// Set only by OnSignal and read between batches of events, so a signal ends the loop within one 20
// ms sleep and the final count is still written.
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

// Accepts only a whole base-10 number with nothing after it, within low..high. For example, "12px"
// fails because end stops at 'p', and an empty string fails because end equals text.
bool ParseInt(const char* text, int low, int high, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

// Replaces the file with the count, so a reader never sees a partial number.
void WriteCount(const std::string& path, long count) {
  // If the temporary file cannot be opened or closed, the previous count file is left as it was
  // and no error is reported.
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "w");
  if (file == nullptr) return;
  std::fprintf(file, "%ld\n", count);
  if (std::fclose(file) == 0) std::rename(temporary.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int x = -1, y = -1, width = 0, height = 0;
  std::string clicksPath;
  bool below = false;
  // Each option that takes values checks that enough arguments follow it. A missing value then
  // falls through to the unknown-or-incomplete error instead of reading past argv.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--at" && i + 2 < argc) {
      if (!ParseInt(argv[i + 1], -10000, 10000, x) || !ParseInt(argv[i + 2], -10000, 10000, y)) {
        std::fputs("quillmere-x11decoy: --at wants two whole numbers\n", stderr);
        return 2;
      }
      i += 2;
    } else if (a == "--size" && i + 2 < argc) {
      if (!ParseInt(argv[i + 1], 1, 4000, width) || !ParseInt(argv[i + 2], 1, 4000, height)) {
        std::fputs("quillmere-x11decoy: --size wants two numbers from 1 to 4000\n", stderr);
        return 2;
      }
      i += 2;
    } else if (a == "--below") {
      below = true;
    } else if (a == "--clicks" && i + 1 < argc) {
      clicksPath = argv[++i];
    } else {
      std::fprintf(stderr, "quillmere-x11decoy: unknown or incomplete argument \"%s\" (see --help)\n",
                   a.c_str());
      return 2;
    }
  }
  // width stays 0 only when --size was not given, because ParseInt admits widths from 1 to 4000
  // only.
  if (width == 0 || clicksPath.empty()) {
    std::fputs("quillmere-x11decoy: --at, --size and --clicks are required (see --help)\n", stderr);
    return 2;
  }

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("quillmere-x11decoy: cannot open the display\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes = {};
  attributes.background_pixel = 0x404040;  // a dark grey no tile or button of the game shows
  // Button presses are the events counted. The structure events are read by the loop and dropped.
  attributes.event_mask = ButtonPressMask | StructureNotifyMask;
  const Window window = XCreateWindow(
      display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixel | CWEventMask, &attributes);

  XStoreName(display, window, "Quillmere decoy");
  XClassHint classHint = {const_cast<char*>("quillmere-x11decoy"),
                          const_cast<char*>("QuillmereDecoy")};
  XSetClassHint(display, window, &classHint);
  // Placed where asked, never given the focus.
  XSizeHints sizeHints = {};
  // The user-specified flags ask the window manager to keep the given position and size rather
  // than choose its own.
  sizeHints.flags = USPosition | USSize | PPosition | PSize;
  sizeHints.x = x;
  sizeHints.y = y;
  sizeHints.width = width;
  sizeHints.height = height;
  XSetWMNormalHints(display, window, &sizeHints);
  XWMHints wmHints = {};
  // With InputHint set and input False, the window manager is told not to give this window the
  // keyboard focus.
  wmHints.flags = InputHint;
  wmHints.input = False;
  XSetWMHints(display, window, &wmHints);
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom layer =
      XInternAtom(display, below ? "_NET_WM_STATE_BELOW" : "_NET_WM_STATE_ABOVE", False);
  // Sets _NET_WM_STATE to a single 32-bit atom before mapping, so the window manager applies the
  // above or below layer when it takes the window.
  XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&layer), 1);
  // XMapRaised also puts the window on top of the stack, which the --below mode must not do.
  if (below) {
    XMapWindow(display, window);
  } else {
    XMapRaised(display, window);
  }
  // Repeats the position after mapping, in case the window manager placed the window elsewhere.
  XMoveWindow(display, window, x, y);
  XFlush(display);

  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  long clicks = 0;
  // Writes 0 at once, so the count file exists before the first press.
  WriteCount(clicksPath, clicks);
  std::printf("decoy: window 0x%lx at %d,%d, %d x %d\n", static_cast<unsigned long>(window), x, y,
              width, height);
  std::fflush(stdout);
  // Polling with XPending and a short sleep, rather than blocking in XNextEvent, brings the loop
  // back to the gStop check at least every 20 ms even when no events arrive.
  while (gStop == 0) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ButtonPress) {
        ++clicks;
        // Written after every press, so a reader sees the count even if the process never reaches
        // its exit path.
        WriteCount(clicksPath, clicks);
      }
    }
    usleep(20000);
  }
  // Written again at exit, so the file holds the final count.
  WriteCount(clicksPath, clicks);
  std::printf("decoy: %ld clicks received\n", clicks);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
