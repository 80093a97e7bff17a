// The one argument parser of quillmere-cli's subcommands.
#include "cli/options.h"

#include <algorithm>
#include <charconv>

#include "base/quote.h"
#include "cli/game_args.h"

namespace qm::cli {

namespace {

// A lone "-" is not treated as an option, so it goes on as an operand or as an unexpected
// argument.
bool LooksLikeOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-';
}

bool IsHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

}  // namespace

// Reads the arguments left to right. Options are matched by exact name only, so "--games=5" counts
// as unknown.
bool ParseCommandLine(const Args& args, std::span<const Option> options, bool takesOperands,
                      CommandLine& out, std::string& error) {
  CommandLine line;
  // Help is looked for among all the arguments first, even in a value's position: "--seed --help"
  // shows the usage instead of reading the seed.
  if (std::any_of(args.begin(), args.end(), IsHelp)) {
    line.help = true;
    out = std::move(line);
    return true;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto option =
        std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.name == a; });
    if (option == options.end()) {
      if (LooksLikeOption(a)) {
        error = "unknown option " + Quoted(a) + " (see --help)";
        return false;
      }
      // Arguments that are neither options nor option values are refused here, unless the command
      // takes operands.
      if (!takesOperands) {
        error = "unexpected argument " + Quoted(a) + " (see --help)";
        return false;
      }
      line.operands.push_back(a);
      continue;
    }
    const std::size_t count = static_cast<std::size_t>(option->valueCount);
    // This counts the arguments still left after the option, and it cannot underflow because i <
    // size. For "--games" as the last argument, 1 - 0 - 1 = 0 < 1.
    if (args.size() - i - 1 < count) {
      error = a + " needs " + (option->valueNames.empty() ? "a value" : option->valueNames) +
              " (see --help)";
      return false;
    }
    // Values are handed over without the option test, so "--seed -1" passes "-1" to the seed's
    // reader, and that reader then refuses it.
    const std::span<const std::string> values(args.data() + i + 1, count);
    std::string wanted;
    if (!option->read(values, wanted)) {
      // The first value refused is the one echoed: readers check values in order.
      std::string shown;
      for (const std::string& v : values) shown += (shown.empty() ? "" : " ") + Quoted(v);
      error = a + " takes " + wanted + ", not " + shown;
      return false;
    }
    // Skips the values just read, and the loop's ++i moves on to the next option.
    i += count;
  }
  // out is written only on success or for help. A failed parse leaves the caller's CommandLine as
  // it was.
  out = std::move(line);
  return true;
}

Option Flag(std::string name, bool& out) {
  // Holds a reference, so the bool must outlive the parse. A flag can only turn its bool on, never
  // off.
  return {std::move(name), 0, "", [&out](std::span<const std::string>, std::string&) {
            out = true;
            return true;
          }};
}

Option IntOption(std::string name, int low, int high, int& out) {
  return {std::move(name), 1, "",
          [low, high, &out](std::span<const std::string> v, std::string& wanted) {
            int value = 0;
            const std::string& text = v[0];
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // from_chars accepts a leading '-' for int, so "-3" parses and then fails the range
            // check. "--games 0" gives "--games takes a whole number from 1 to 1000000, not '0'".
            if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
              wanted = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
              return false;
            }
            out = value;
            return true;
          }};
}

Option UnsignedOption(std::string name, std::uint32_t& out) {
  return {std::move(name), 1, "", [&out](std::span<const std::string> v, std::string& wanted) {
            // A refused value leaves out as it was, because ParseUnsigned writes only on success.
            if (!ParseUnsigned(v[0], out)) {
              wanted = "a whole number from 0 to 4294967295";
              return false;
            }
            return true;
          }};
}

Option TextOption(std::string name, std::string& out) {
  return {std::move(name), 1, "", [&out](std::span<const std::string> v, std::string&) {
            out = v[0];
            return true;
          }};
}

Option PathOption(std::string name, std::string& out) {
  return {std::move(name), 1, "", [&out](std::span<const std::string> v, std::string& wanted) {
            // Only the empty name is refused. Whether the file exists is not checked here.
            if (v[0].empty()) {
              wanted = "a file name";
              return false;
            }
            out = v[0];
            return true;
          }};
}

Option DealOption(std::string name, practice::DealMode& out) {
  return {std::move(name), 1, "", [&out](std::span<const std::string> v, std::string& wanted) {
            if (!ParseDealMode(v[0], out)) {
              wanted = "solvable or random";
              return false;
            }
            return true;
          }};
}

}  // namespace qm::cli
