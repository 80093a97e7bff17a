// Arguments shared by the subcommands that run the practice game.
#include "cli/game_args.h"

#include <charconv>

#include "base/quote.h"

namespace qm::cli {

// from_chars for an unsigned type accepts no sign, space or '+'. "12x" fails the ptr != end test,
// and 4294967296 fails with an out-of-range error. On failure out is left untouched.
bool ParseUnsigned(const std::string& text, std::uint32_t& out) {
  std::uint32_t v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return false;
  out = v;
  return true;
}

bool ParseDealMode(const std::string& text, practice::DealMode& out) {
  if (text == "solvable") {
    out = practice::DealMode::kSolvable;
  } else if (text == "random") {
    out = practice::DealMode::kRandom;
  } else {
    return false;
  }
  return true;
}

bool TakeValue(const Args& args, std::size_t& i, std::string& out, std::string& error) {
  // This means the option is the last argument. On success i points at the value, and the caller's
  // ++i moves past it.
  if (i + 1 >= args.size()) {
    error = args[i] + " needs a value";
    return false;
  }
  out = args[++i];
  return true;
}

bool TakeUnsigned(const Args& args, std::size_t& i, std::uint32_t& out, std::string& error) {
  // Taken before TakeValue moves i, so that the message names the option and not its value.
  const std::string& option = args[i];
  std::string text;
  if (!TakeValue(args, i, text, error)) return false;
  if (!ParseUnsigned(text, out)) {
    error = option + " wants a whole number from 0 to 4294967295, not " + Quoted(text);
    return false;
  }
  return true;
}

bool TakeDealMode(const Args& args, std::size_t& i, practice::DealMode& out, std::string& error) {
  const std::string& option = args[i];
  std::string text;
  if (!TakeValue(args, i, text, error)) return false;
  if (!ParseDealMode(text, out)) {
    error = option + " wants solvable or random, not " + Quoted(text);
    return false;
  }
  return true;
}

}  // namespace qm::cli
