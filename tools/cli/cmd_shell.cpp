// quillmere-cli shell-shot: starts the real main window on the headless backend beside the
// practice game, brings it to the asked state and writes its picture.
#include "cli/cmd_shell.h"

#include <charconv>
#include <ostream>
#include <string>

#include "base/quote.h"
#include "host/shell_shot.h"
#include "imaging/png_io.h"

namespace qm::cli {

namespace {

constexpr const char* kUsage =
    "usage: quillmere-cli shell-shot\n"
    "           --state expanded|collapsed|autoplay|options|about|bug-report --out FILE.png\n"
    "           [--seed N] [--blue-hints 0|1|2] [--dpi N] [--desktop]\n"
    "  Starts the assistant's main window on the simulated desktop beside the practice game\n"
    "  (seeded with N, default 1), lets it find and read the game, brings it to the state\n"
    "  and writes the window's picture (with --desktop: the whole screen) as a PNG.\n"
    "  options, about and bug-report open the options dialog, the About box or the bug-report\n"
    "  window beside it and picture that.\n"
    "  --blue-hints sets the blue-frame mode (0 all moves, 1 my matches, 2 none; default 2).\n";

bool ParseInt(const std::string& text, int low, int high, int& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty() || v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace

int RunShellShot(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  constexpr const char* kName = "shell-shot";
  std::string state;
  std::string path;
  int seed = 1;
  int blueHints = 2;
  int dpi = 96;
  bool desktop = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    }
    if (a == "--desktop") {
      desktop = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      return Fail(err, kName, Quoted(a) + " needs a value (see --help)");
    }
    const std::string& v = args[++i];
    if (a == "--state") {
      state = v;
    } else if (a == "--out") {
      path = v;
    } else if (a == "--seed" && ParseInt(v, 0, 1 << 30, seed)) {
    } else if (a == "--blue-hints" && ParseInt(v, 0, 2, blueHints)) {
    } else if (a == "--dpi" && ParseInt(v, 48, 480, dpi)) {
    } else {
      return Fail(err, kName, "bad option " + Quoted(a) + " (see --help)");
    }
  }
  ShellState shellState = ShellState::kExpanded;
  if (!ParseShellState(state, shellState)) {
    return Fail(err, kName,
                "--state must be expanded, collapsed, autoplay, options, about or bug-report");
  }
  if (path.empty()) {
    return Fail(err, kName, "--out FILE.png is required");
  }

  AssistantDesktopOptions options;
  options.dpi = dpi;
  AssistantDesktop host(options);
  if (!host.Ready()) {
    return Fail(err, kName, "the fonts for the window framework are missing (fonts-liberation)");
  }
  Bitmap picture;
  if (!PaintShellState(host, shellState, static_cast<std::uint32_t>(seed), blueHints, desktop,
                       picture)) {
    return Fail(err, kName, "the window could not be captured");
  }
  std::string error;
  if (!WritePngFile(path, picture, error)) {
    return Fail(err, kName, error);
  }
  out << "wrote " << path << " (" << picture.Width() << " x " << picture.Height() << ")\n";
  return 0;
}

}  // namespace qm::cli
