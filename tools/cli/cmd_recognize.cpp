// quillmere-cli recognize: one recognition step on a picture shown as a browser window of the
// simulated desktop, printed as one JSON line.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

#include "cli/cmd_recognize.h"
#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "imaging/bmp_io.h"
#include "platform/sim/sim_platform.h"
#include "settings/variables.h"

namespace qm::cli {

namespace {

constexpr const char* kUsage =
    "usage: quillmere-cli recognize FILE.bmp [--class NAME] [--faster-ranks]\n"
    "Shows the picture as the only window of a simulated desktop (window class NAME, default\n"
    "Chrome_WidgetWin_1), locates the game in it and prints one JSON line:\n"
    "  {\"located\": bool, \"origin\": [x, y], \"screenKind\": k, \"state\": \"<150 "
    "characters>\", \"score\": n}\n";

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
  std::string file;
  std::string className = "Chrome_WidgetWin_1";
  bool faster = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    }
    if (a == "--class") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        err << "quillmere-cli recognize: --class needs a class name\n";
        return 2;
      }
      className = args[++i];
    } else if (a == "--faster-ranks") {
      faster = true;
    } else if (!a.empty() && a[0] == '-') {
      err << "quillmere-cli recognize: unknown option '" << a << "' (see --help)\n";
      return 2;
    } else if (file.empty()) {
      file = a;
    } else {
      err << "quillmere-cli recognize: only one picture, got '" << file << "' and '" << a
          << "'\n";
      return 2;
    }
  }
  if (file.empty()) {
    err << "quillmere-cli recognize: no picture given (see --help)\n";
    return 2;
  }
  Bitmap picture;
  std::string error;
  if (!ReadBmpFile(file, picture, error)) {
    err << "quillmere-cli recognize: cannot read '" << file << "': " << error << "\n";
    return 2;
  }

  SimPlatform sim;
  SetCurrentPlatform(&sim);
  ResetSettingsVariables();
  fasterRanks = faster;
  ResetLocatorState();
  sim.SetScreenSize(std::max(1920, picture.Width()), std::max(1080, picture.Height()));
  SimWindowSpec spec;
  spec.className = className;
  spec.title = "Practice game";
  spec.rect = {0, 0, picture.Width(), picture.Height()};
  spec.provider = [&picture](WindowId, Frame& frame) {
    const ConstPixelView view = picture.View();
    const int w = std::min(frame.width, picture.Width());
    for (int y = 0; y < std::min(frame.height, picture.Height()); ++y) {
      std::copy(view.Row(y), view.Row(y) + 3 * w,
                frame.bgr.begin() + 3 * static_cast<std::ptrdiff_t>(y) * frame.width);
    }
  };
  sim.CreateSimWindow(spec);

  BoardState state = FreshBoardState();
  std::int32_t score = 0;
  bool located = false;
  {
    GameScreen screen;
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
  SetCurrentPlatform(nullptr);
  return 0;
}

}  // namespace qm::cli
