// Where the program lives: its executable's full path (replaceable by tests), its directory,
// and the rule that resolves the start-up sound's file name against that directory.
//
// Both '\' and '/' separate path components everywhere here: the product's paths use '\', the
// Linux build's use '/', and Windows accepts either. A backslash inside a Linux file name is
// the one case this reads differently, and no executable path of ours holds one.
#pragma once

#include <string>

namespace qm {

// The executable's full path: the override when a test set one, otherwise what the operating
// system reports (/proc/self/exe on Linux, GetModuleFileNameA on Windows). False, out
// untouched, when it cannot be found out.
bool ProgramPath(std::string& out);

// Makes ProgramPath report path until the override is cleared.
void OverrideProgramPath(const std::string& path);
void ClearProgramPathOverride();

// The path without its last separator and what follows it; empty when it holds none.
std::string DirectoryOf(const std::string& path);

// DirectoryOf(ProgramPath); empty when the program path is unknown.
std::string ProgramDirectory();

// The file name resolved against baseDirectory by the product's rule, on backslash paths:
// 1. in the base, '/' becomes '\', a '\' is appended, and "\\" collapses to "\" until none is
//    left, except the two that start a network path (\\server\share);
// 2. the file name splits into drive ("X:"), directory (up to its last '\' or '/'), name and
//    extension (from the name's last '.');
// 3. a file name with a drive, or a network path (two leading separators), is used unchanged;
// 4. otherwise the result is the base's drive, the base's directory followed by the file name's
//    directory, then the file name's name and extension.
// So "Quillmere.wav" lands in the base directory, "sub\a.wav" in a subdirectory of it, and
// "\a.wav" (no drive) in the base directory too, as "base\\a.wav": both file systems read the
// doubled separator as one.
std::string ResolveProgramPathIn(const std::string& baseDirectory, const std::string& fileName);

// The file name resolved against ProgramDirectory: ResolveProgramPathIn on Windows. Elsewhere
// a file name starting with '/' counts as one with a drive (used unchanged), and the result's
// backslashes become '/'.
std::string ResolveProgramPath(const std::string& fileName);

}  // namespace qm
