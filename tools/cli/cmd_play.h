// quillmere-cli play: the whole assistant plays the practice game on the simulated desktop.
#pragma once

#include "cli/commands.h"

namespace qm::cli {

int RunPlay(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qm::cli
