// quillmere-cli solve: the move solver over board states read as JSON lines.
#pragma once

#include <iosfwd>

#include "cli/commands.h"

namespace qm::cli {

int RunSolve(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qm::cli
