// quillmere-cli shell-shot: the assistant's windows, painted on the headless backend.
#pragma once

#include "cli/commands.h"

namespace qm::cli {

int RunShellShot(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qm::cli
