// quillmere-cli shell-shot: starts the real main window on the headless backend beside the
// practice game, brings it to the asked state and writes its picture.
#include "cli/cmd_shell.h"

#include <ostream>
#include <string>

#include "base/quote.h"
#include "cli/options.h"
#include "host/shell_shot.h"
#include "imaging/png_io.h"

namespace qm::cli {

namespace {

// Printed for --help; its defaults (seed 1, blue hints 2) match the initial values in
// RunShellShot.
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

}  // namespace

// Parses the options, checks --state before --out, builds the headless desktop at the asked DPI,
// paints the state and writes the PNG; any failure goes through Fail and nothing is written.
int RunShellShot(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  constexpr const char* kName = "shell-shot";
  std::string state;
  std::string path;
  // IntOption keeps the seed within 0..1<<30, so the later conversion to std::uint32_t keeps its
  // value.
  int seed = 1;
  int blueHints = 2;
  int dpi = 96;
  bool desktop = false;
  const Option table[] = {
      TextOption("--state", state),
      PathOption("--out", path),
      IntOption("--seed", 0, 1 << 30, seed),
      IntOption("--blue-hints", 0, 2, blueHints),
      IntOption("--dpi", 48, 480, dpi),
      Flag("--desktop", desktop),
  };
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, table, /*takesOperands=*/false, line, error)) {
    return Fail(err, kName, error);
  }
  if (line.help) {
    out << kUsage;
    return 0;
  }
  ShellState shellState = ShellState::kExpanded;
  // A missing --state reaches ParseShellState as the empty string, and the message quotes whatever
  // was given.
  if (!ParseShellState(state, shellState)) {
    return Fail(err, kName,
                "--state must be expanded, collapsed, autoplay, options, about or bug-report, "
                "not " + Quoted(state) + " (see --help)");
  }
  if (path.empty()) {
    return Fail(err, kName, "--out FILE.png is required (see --help)");
  }

  AssistantDesktopOptions options;
  options.dpi = dpi;
  AssistantDesktop host(options);
  // Checked before painting, so a host without its fonts never starts the game or captures
  // anything.
  if (!host.Ready()) {
    return Fail(err, kName, "the fonts for the window framework are missing (fonts-liberation)");
  }
  Bitmap picture;
  // With desktop set, the picture is the whole screen rather than the main window alone.
  if (!PaintShellState(host, shellState, static_cast<std::uint32_t>(seed), blueHints, desktop,
                       picture)) {
    return Fail(err, kName, "the window could not be captured");
  }
  // Reached only after a successful capture, so a failed paint never leaves a file behind.
  if (!WritePngFile(path, picture, error)) {
    return Fail(err, kName, error);
  }
  // Reports the written size, for example "wrote "a.png" (800 x 600)".
  out << "wrote " << Quoted(path) << " (" << picture.Width() << " x " << picture.Height() << ")\n";
  return 0;
}

}  // namespace qm::cli
