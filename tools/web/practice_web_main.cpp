// quillmere-practice-web: the practice game as a local web page, so that real browsers show
// it to the assistant. Listens on 127.0.0.1 only and runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "base/quote.h"
#include "cli/commands.h"
#include "cli/game_args.h"
#include "web/practice_server.h"

namespace {

// The program's name, used in every error message and passed to the session as its program name.
constexpr const char* kName = "quillmere-practice-web";
constexpr const char* kUsage =
    "usage: quillmere-practice-web --port P [--seed N] [--deal solvable|random]\n"
    "                              [--truth FILE.json] [--record FILE] [--end-after-pairs K]\n"
    "                              [--events on|off]\n"
    "  Serves the practice game (seeded with N, default 1) as a web page on\n"
    "  http://127.0.0.1:P/ (P 0: any free port) and prints the address it listens on.\n"
    "  --events on shows the dialogs, pauses and lobbies the seed draws (default off).\n"
    "  --truth rewrites FILE.json after every change with what perfect recognition reads,\n"
    "    the origin in page pixels and the page's zoom in per cent (0 until a page reports it).\n"
    "  --record appends one JSON line per finished game: game, score, won, pairs.\n"
    "  --end-after-pairs ends every game as lost once K pairs are removed.\n"
    "  Runs until interrupted (SIGINT or SIGTERM).\n";

// Reads the value after the option at args[i] as an unsigned number in [low, high] and stores it
// in out only when it is in range. The option's text is copied first, so the message names it
// whatever TakeValue does to i. For example, "--port 70000" fails with "--port wants a number from
// 0 to 65535, not" and the quoted text.
bool TakeRange(const qm::cli::Args& args, std::size_t& i, std::uint32_t low, std::uint32_t high,
               int& out, std::string& error) {
  const std::string option = args[i];
  std::string text;
  if (!qm::cli::TakeValue(args, i, text, error)) return false;
  std::uint32_t value = 0;
  if (!qm::cli::ParseUnsigned(text, value) || value < low || value > high) {
    error = option + " wants a number from " + std::to_string(low) + " to " +
            std::to_string(high) + ", not " + qm::Quoted(text);
    return false;
  }
  // Both callers pass a high of at most 65535, so the cast to int cannot overflow.
  out = static_cast<int>(value);
  return true;
}

// Stops at the first bad argument, with error set. An option given twice keeps its last value.
bool ParseArgs(const qm::cli::Args& args, qm::web::PracticeServerOptions& options,
               std::string& error) {
  // Dialogs, pauses and lobbies stay off unless "--events on" is given, whatever GameOptions holds
  // by default.
  options.game.randomEvents = false;
  options.session.programName = kName;
  // Port 0 is a valid value (any free port), so whether --port was given is tracked on its own:
  // "--port 0" is accepted, but leaving --port out is an error.
  bool portGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--port") {
      if (!TakeRange(args, i, 0, 65535, options.port, error)) return false;
      portGiven = true;
    } else if (a == "--seed") {
      if (!qm::cli::TakeUnsigned(args, i, options.game.seed, error)) return false;
    } else if (a == "--deal") {
      if (!qm::cli::TakeDealMode(args, i, options.game.deal, error)) return false;
    } else if (a == "--events") {
      std::string value;
      if (!qm::cli::TakeValue(args, i, value, error)) return false;
      if (value != "on" && value != "off") {
        error = "--events wants on or off, not " + qm::Quoted(value);
        return false;
      }
      options.game.randomEvents = value == "on";
    } else if (a == "--truth") {
      if (!qm::cli::TakeValue(args, i, options.session.truthPath, error)) return false;
    } else if (a == "--record") {
      if (!qm::cli::TakeValue(args, i, options.session.recordPath, error)) return false;
    } else if (a == "--end-after-pairs") {
      // K runs from 1 to 60; 0 is not accepted here.
      if (!TakeRange(args, i, 1, 60, options.session.endAfterPairs, error)) return false;
    } else {
      error = "unknown argument " + qm::Quoted(a);
      return false;
    }
  }
  if (!portGiven) {
    error = "--port is required";
    return false;
  }
  // The check runs only when a truth file is given, so two empty paths (neither file written)
  // pass.
  if (!options.session.truthPath.empty() &&
      options.session.truthPath == options.session.recordPath) {
    error = "--truth and --record name the same file";
    return false;
  }
  return true;
}

}  // namespace

// Exit status 2 for bad arguments, 1 when the server cannot start, 0 after a stop signal. Help is
// shown only when it is the first argument.
int main(int argc, char** argv) {
  const qm::cli::Args args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  qm::web::PracticeServerOptions options;
  std::string error;
  if (!ParseArgs(args, options, error)) {
    std::cerr << kName << ": " << error << " (see --help)\n";
    return 2;
  }
  // The signals are taken by sigwait below; the server's threads inherit the mask and never
  // see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // The server is made only after the mask is in place, so every thread Start creates already has
  // it.
  qm::web::PracticeServer server(options);
  if (!server.Start(error)) {
    std::cerr << kName << ": " << error << "\n";
    return 1;
  }
  // std::endl flushes, so a reader on a pipe sees the address at once, including the port chosen
  // when P was 0.
  std::cout << "listening on http://127.0.0.1:" << server.Port() << "/" << std::endl;
  int signal = 0;
  // Blocks until SIGINT or SIGTERM is pending. Which of the two came is not used; Stop then waits
  // for the server's threads before main returns.
  sigwait(&stopSignals, &signal);
  server.Stop();
  return 0;
}
