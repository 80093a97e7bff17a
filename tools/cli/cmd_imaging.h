// The picture subcommands of quillmere-cli: fingerprint, find, regions.
#pragma once

#include <iosfwd>

#include "cli/commands.h"

namespace qm::cli {

int RunFingerprint(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunFind(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunRegions(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qm::cli
