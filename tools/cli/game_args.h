// Arguments shared by the subcommands that run the practice game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/commands.h"
#include "practice/game.h"

namespace qm::cli {

// A whole number from 0 to 4294967295, digits only.
bool ParseUnsigned(const std::string& text, std::uint32_t& out);
// "solvable" or "random".
bool ParseDealMode(const std::string& text, practice::DealMode& out);

// Each reads the value after the option at args[i] and moves i on to it; false with a message
// in error when the value is missing or malformed.
bool TakeValue(const Args& args, std::size_t& i, std::string& out, std::string& error);
// A whole number from 0 to 4294967295 (a seed).
bool TakeUnsigned(const Args& args, std::size_t& i, std::uint32_t& out, std::string& error);
// "solvable" or "random".
bool TakeDealMode(const Args& args, std::size_t& i, practice::DealMode& out, std::string& error);

}  // namespace qm::cli
