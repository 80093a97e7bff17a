// Dispatch of quillmere-cli's subcommands.
#include "cli/commands.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <string>

#include "base/quote.h"
#include "cli/cmd_imaging.h"
#if defined(QM_CLI_HAS_HOST)
#include "cli/cmd_play.h"
#endif
#include "cli/cmd_practice.h"
#include "cli/cmd_recognize.h"
#if defined(QM_CLI_HAS_HOST)
#include "cli/cmd_shell.h"
#endif
#include "cli/cmd_solve.h"
#include "cli/cmd_strength.h"

namespace qm::cli {

// Built once on the first call. This order is both the --help listing and the lookup order in
// Main, where the first name that matches wins.
const std::vector<Command>& Commands() {
  static const std::vector<Command> table = {
      {"fingerprint", "print the fingerprint of a BMP picture", RunFingerprint},
      {"find", "find a template picture inside a haystack picture", RunFind},
      {"regions", "list the patches of one colour within size limits", RunRegions},
      {"solve", "solve board states given as JSON lines on standard input", RunSolve},
      {"practice-shot", "picture and truth of the practice game's window on a chosen screen",
       RunPracticeShot},
      {"recognize", "recognise a game picture shown in a simulated browser window", RunRecognize},
#if defined(QM_CLI_HAS_HOST)
      {"play", "the assistant plays the practice game on the simulated desktop", RunPlay},
      {"shell-shot", "paint the assistant's main window beside the practice game", RunShellShot},
#endif
      {"strength", "play many practice games with perfect recognition and measure the solver",
       RunStrength},
  };
  return table;
}

namespace {

void PrintUsage(std::ostream& out) {
  out << "usage: quillmere-cli <command> [arguments]\n\ncommands:\n";
  std::size_t width = 0;
  // The width of the longest name pads every name. With "practice-shot" at 13 characters, all the
  // summaries start in the same column.
  for (const Command& c : Commands()) width = std::max(width, std::string(c.name).size());
  for (const Command& c : Commands()) {
    out << "  " << std::left << std::setw(static_cast<int>(width)) << c.name << "  " << c.summary
        << "\n";
  }
  out << "\n'quillmere-cli <command> --help' describes one command.\n";
}

}  // namespace

// The returned value is the process exit status: 0 after the top-level help, 2 for a missing or
// unknown command, otherwise whatever the subcommand returns.
int Main(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
  // No command is bad input like any other: one line, not the whole usage on stderr.
  if (args.empty()) {
    err << "quillmere-cli: no command given ('quillmere-cli --help' lists the commands)\n";
    return 2;
  }
  // Help words are recognised only in the first position. "strength --help" goes to the subcommand
  // instead, which describes itself.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(out);
    return 0;
  }
  for (const Command& c : Commands()) {
    // The subcommand gets a copy of the arguments without its own name.
    if (args[0] == c.name) return c.run(Args(args.begin() + 1, args.end()), in, out, err);
  }
  // Quoted keeps an odd argument, such as one holding a newline, from breaking the one-line
  // message.
  err << "quillmere-cli: unknown command " << Quoted(args[0]) << " (see --help)\n";
  return 2;
}

}  // namespace qm::cli
