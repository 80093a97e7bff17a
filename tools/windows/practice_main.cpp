// QuillmerePractice.exe: the practice game as a Windows program, for playing it by hand and for
// the end-to-end check of the assistant on the real desktop.
#include <iostream>
#include <string>
#include <vector>

#include "base/quote.h"
#include "cli/commands.h"
#include "cli/game_args.h"
#include "windows/practice_window.h"

namespace {

// The program's name, used in error messages.
constexpr const char* kName = "QuillmerePractice";
constexpr const char* kUsage =
    "usage: QuillmerePractice [--seed N] [--deal solvable|random] [--events] [--zoom PERCENT]\n"
    "                         [--at X Y] [--size WIDTH HEIGHT] [--truth FILE.json]\n"
    "                         [--record FILE] [--end-after-pairs K]\n"
    "  Shows the practice game (seeded with N, default 1) in a browser-like window.\n"
    "  --events shows the dialogs, pauses and lobbies the seed draws (default: none).\n"
    "  --zoom starts the page at that zoom; Ctrl+0 resets it to 100%.\n"
    "  --truth rewrites FILE.json after every change with what perfect recognition reads.\n"
    "  --record appends one JSON line per finished game: game, score, won, pairs.\n"
    "  --end-after-pairs ends every game as lost once K pairs are removed.\n";

// A whole number within [low, high] from the value after the option at args[i].
bool TakeInt(const qm::cli::Args& args, std::size_t& i, int low, int high, int& out,
             std::string& error) {
  // Accepts an optional leading minus by parsing the rest as unsigned. The magnitude is capped at
  // 100000 before the cast, so neither the cast nor the negation can overflow int. For example,
  // "--at -50 20" reads the text "-50" and gets magnitude 50 and value -50, which lies in [-4000,
  // 4000]. "--zoom 400" passes the cap but fails the range and gets the from-to message.
  const std::string option = args[i];
  std::string text;
  if (!qm::cli::TakeValue(args, i, text, error)) return false;
  const bool negative = !text.empty() && text[0] == '-';
  std::uint32_t magnitude = 0;
  if (!qm::cli::ParseUnsigned(negative ? text.substr(1) : text, magnitude) ||
      magnitude > 100000) {
    error = option + " wants a whole number, not " + qm::Quoted(text);
    return false;
  }
  const int value = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
  if (value < low || value > high) {
    error = option + " wants a number from " + std::to_string(low) + " to " +
            std::to_string(high) + ", not " + qm::Quoted(text);
    return false;
  }
  out = value;
  return true;
}

// No option is required here, and --events takes no value, unlike the web tool. --at and --size
// each read two values: the second TakeInt goes on from the i the first one left.
bool ParseArgs(const qm::cli::Args& args, qm::windows::PracticeWindowOptions& options,
               std::string& error) {
  options.game.randomEvents = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--seed") {
      if (!qm::cli::TakeUnsigned(args, i, options.game.seed, error)) return false;
    } else if (a == "--deal") {
      if (!qm::cli::TakeDealMode(args, i, options.game.deal, error)) return false;
    } else if (a == "--events") {
      options.game.randomEvents = true;
    } else if (a == "--zoom") {
      // The zoom runs from 25 to 300 per cent.
      if (!TakeInt(args, i, 25, 300, options.zoom, error)) return false;
    } else if (a == "--at") {
      if (!TakeInt(args, i, -4000, 4000, options.x, error) ||
          !TakeInt(args, i, -4000, 4000, options.y, error)) {
        return false;
      }
    } else if (a == "--size") {
      // The size runs from 200 to 4000 each way. Without --size both stay 0, and the window keeps
      // the browser's own size.
      if (!TakeInt(args, i, 200, 4000, options.width, error) ||
          !TakeInt(args, i, 200, 4000, options.height, error)) {
        return false;
      }
    } else if (a == "--truth") {
      if (!qm::cli::TakeValue(args, i, options.truthPath, error)) return false;
    } else if (a == "--record") {
      if (!qm::cli::TakeValue(args, i, options.recordPath, error)) return false;
    } else if (a == "--end-after-pairs") {
      if (!TakeInt(args, i, 1, 60, options.endAfterPairs, error)) return false;
    } else {
      error = "unknown argument " + qm::Quoted(a);
      return false;
    }
  }
  return true;
}

}  // namespace

// The exit status is RunPracticeWindow's, or 2 for bad arguments.
int main(int argc, char** argv) {
  const qm::cli::Args args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  qm::windows::PracticeWindowOptions options;
  std::string error;
  if (!ParseArgs(args, options, error)) {
    std::cerr << kName << ": " << error << " (see --help)\n";
    return 2;
  }
  return qm::windows::RunPracticeWindow(options);
}
