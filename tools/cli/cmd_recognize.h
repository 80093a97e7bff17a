// quillmere-cli recognize: one recognition step on a picture.
#pragma once

#include "cli/commands.h"

namespace qm::cli {

int RunRecognize(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qm::cli
