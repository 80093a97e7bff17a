// quillmere-cli strength: the solver's play strength over many practice games.
#pragma once

#include "cli/commands.h"

namespace qm::cli {

int RunStrength(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qm::cli
