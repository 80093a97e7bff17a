// The one argument parser of quillmere-cli's subcommands: each lists its options in a table,
// and every command line is read, and every mistake worded, the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "practice/game.h"

namespace qm::cli {

// One option a subcommand takes: its name, the values that follow it, and what reads them.
struct Option {
  std::string name;        // "--games"
  int valueCount = 0;      // 0: a flag
  std::string valueNames;  // what the values are called in "needs" messages: "MINW MINH ..."
  // Reads the values; false with what they should have been ("a whole number from 1 to 10")
  // in wanted.
  std::function<bool(std::span<const std::string> values, std::string& wanted)> read;
};

// What a command line holds besides its options.
struct CommandLine {
  bool help = false;                  // --help or -h given anywhere
  std::vector<std::string> operands;  // the arguments that are no option nor option value
};

// Reads args against options. "--help" or "-h" anywhere asks for the usage, and nothing else is
// checked. Otherwise the first mistake is reported in error (the message that follows
// "quillmere-cli COMMAND: "), with everything echoed from args quoted:
//   unknown option '--x' (see --help)           an argument starting with '-' that is no option
//   --games needs a value (see --help)          an option without all its values
//   --games takes a whole number from 1 to 10, not 'x'       a value its reader refuses
//   unexpected argument 'x' (see --help)        an operand where the command takes none
bool ParseCommandLine(const Args& args, std::span<const Option> options, bool takesOperands,
                      CommandLine& out, std::string& error);

// The table entries the subcommands share.
Option Flag(std::string name, bool& out);
// A whole number within [low, high], digits only with an optional '-'.
Option IntOption(std::string name, int low, int high, int& out);
// A whole number from 0 to 4294967295 (a seed).
Option UnsignedOption(std::string name, std::uint32_t& out);
// Any text, the empty one too.
Option TextOption(std::string name, std::string& out);
// A file name: any text but the empty one.
Option PathOption(std::string name, std::string& out);
// solvable or random.
Option DealOption(std::string name, practice::DealMode& out);

}  // namespace qm::cli
