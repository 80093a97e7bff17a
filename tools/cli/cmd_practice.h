// quillmere-cli practice-shot: a picture of the practice game's window and its truth.
#pragma once

#include "cli/commands.h"

namespace qm::cli {

int RunPracticeShot(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qm::cli
