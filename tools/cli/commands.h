// The subcommands of quillmere-cli, each a function over its arguments and streams.
#pragma once

#include <iosfwd>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qm::cli {

using Args = std::vector<std::string>;

// Every subcommand gets the arguments after its name and returns the exit status:
// 0 success, 2 bad input (one clear line on err).
struct Command {
  const char* name;
  const char* summary;
  int (*run)(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
};

// The table of subcommands, in the order --help lists them.
const std::vector<Command>& Commands();

// Writes "quillmere-cli COMMAND: MESSAGE" as one line on err and returns 2, the status of bad
// input. Whatever the message echoes from the command line goes through Quoted (base/quote.h)
// so that it cannot break the line.
inline int Fail(std::ostream& err, std::string_view command, const std::string& message) {
  err << "quillmere-cli " << command << ": " << message << "\n";
  return 2;
}

// Runs argv[1..] as a whole command line.
int Main(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qm::cli
