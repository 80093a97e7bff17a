// quillmere-cli recognize: one recognition step on a picture shown as a browser window of the
// simulated desktop, printed as one JSON line.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "base/quote.h"
#include "cli/cmd_recognize.h"
#include "cli/options.h"
#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "imaging/bmp_io.h"
#include "imaging/capture.h"
#include "platform/sim/sim_platform.h"
#include "practice/browser_window.h"
#include "practice/geometry.h"
#include "state/settings.h"

namespace qm::cli {

namespace {

constexpr const char* kUsage =
    "usage: quillmere-cli recognize FILE.bmp [MORE.bmp ...] [--class NAME] [--faster-ranks]\n"
    "                                [--no-page]\n"
    "Shows the picture as the only window of a simulated desktop (window class NAME, default\n"
    "Chrome_WidgetWin_1), locates the game in it and prints one JSON line:\n"
    "  {\"located\": bool, \"origin\": [x, y], \"screenKind\": k, \"state\": \"<150 "
    "characters>\", \"score\": n}\n"
    "With several pictures, the same window shows them one after another, as the game would\n"
    "change its screen, and one line is printed for each: a screen that is located only\n"
    "through what an earlier screen showed (the pause screen hides the home icon) needs the\n"
    "earlier picture first.\n"
    "A browser window of class Chrome_WidgetWin_1 gets a page child of class\n"
    "Chrome_RenderWidgetHostHWND where the practice browser shows its page (below its tab strip\n"
    "and toolbar, inside its one-pixel border), as a real browser has; --no-page leaves it out.\n";

// The state as a JSON string: every byte outside printable ASCII, and the quote and the
// backslash, escaped, so the line stays valid whatever characters recognition handed out.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace

int RunRecognize(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  constexpr const char* kName = "recognize";
  std::string className = "Chrome_WidgetWin_1";
  bool faster = false;
  bool noPage = false;
  const Option options[] = {
      {"--class", 1, "a class name",
       [&](std::span<const std::string> v, std::string& wanted) {
         wanted = "a class name";
         if (v[0].empty()) return false;
         className = v[0];
         return true;
       }},
      Flag("--faster-ranks", faster),
      Flag("--no-page", noPage),
  };
  CommandLine line;
  std::string parseError;
  if (!ParseCommandLine(args, options, /*takesOperands=*/true, line, parseError)) {
    return Fail(err, kName, parseError);
  }
  if (line.help) {
    out << kUsage;
    return 0;
  }
  const bool pageChild = !noPage;
  const std::vector<std::string>& files = line.operands;
  if (files.empty()) {
    return Fail(err, kName, "no picture given (see --help)");
  }
  // Every picture is read before anything is printed, so bad input gives one line and no
  // partial output; only its size is kept, and each is read again when its turn comes, so
  // memory holds one picture at a time however many are given.
  int screenWidth = 1920;
  int screenHeight = 1080;
  Bitmap current;  // the picture the window shows
  for (std::size_t i = 0; i < files.size(); ++i) {
    Bitmap picture;
    std::string error;
    if (!ReadBmpFile(files[i], picture, error)) {
      return Fail(err, kName, "cannot read " + Quoted(files[i]) + ": " + error);
    }
    screenWidth = std::max(screenWidth, picture.Width());
    screenHeight = std::max(screenHeight, picture.Height());
    if (i == 0) current = std::move(picture);
  }

  SimPlatform sim;
  SetCurrentPlatform(&sim);
  ResetSettingsVariables();
  fasterRanks = faster;
  ResetLocatorState();
  sim.SetScreenSize(screenWidth, screenHeight);
  SimWindowSpec desc;
  desc.className = className;
  desc.title = "Practice game";
  desc.rect = {0, 0, current.Width(), current.Height()};
  desc.provider = [&current](WindowId, Frame& frame) { PaintIntoFrame(current, frame); };
  const WindowId window = sim.CreateSimWindow(desc);
  WindowId pageWindow = kNoWindow;
  if (pageChild && className.find(practice::kBrowserWindowClass) != std::string::npos) {
    // The page child only reports its rectangle (the window paints the whole picture), so it
    // stays hidden; it is laid out for every picture below.
    SimWindowSpec page;
    page.className = practice::kPageWindowClass;
    page.parent = window;
    page.visible = false;
    pageWindow = sim.CreateSimWindow(page);
  }

  {
    GameScreen screen;
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::string error;
      if (i > 0 && !ReadBmpFile(files[i], current, error)) {
        // The file changed since it was first read.
        SetCurrentPlatform(nullptr);
        return Fail(err, kName, "cannot read " + Quoted(files[i]) + ": " + error);
      }
      const Bitmap& picture = current;
      WinRect rect;
      if (sim.GetWindowRect(window, rect) &&
          (rect.Width() != picture.Width() || rect.Height() != picture.Height())) {
        sim.MoveWindow(window, 0, 0, picture.Width(), picture.Height(), true);
      }
      if (pageWindow != kNoWindow) {
        // Where the practice browser puts its page: below the chrome, inside the border.
        sim.MoveWindow(pageWindow, practice::kPageLeft, practice::kPageTop,
                       picture.Width() - 2 * practice::kPageLeft,
                       picture.Height() - practice::kPageTop - practice::kWindowBorder, true);
      }
      BoardState state = FreshBoardState();
      std::int32_t score = 0;
      bool located = false;
      // Unlocked, the anchors are searched only at one step of the locator's cycle.
      for (int call = 0; call < 6 && !located; ++call) located = screen.LocateGameArea();
      if (located) {
        state = screen.ReadScreenState();
        located = screen.IsLocated();
        score = located ? screen.ReadScore() : 0;
      }
      out << "{\"located\": " << (located ? "true" : "false") << ", \"origin\": ["
          << screen.originX << ", " << screen.originY << "], \"screenKind\": " << screenKind
          << ", \"state\": " << JsonString(std::string(state.begin(), state.end()))
          << ", \"score\": " << score << "}\n";
    }
  }
  SetCurrentPlatform(nullptr);
  return 0;
}

}  // namespace qm::cli
