// The support library as a file beside the program, loaded by name on first use and kept
// loaded for the life of the process.
#include <windows.h>

#include <string>

#include "settings/program_path.h"
#include "support/support_loader.h"

namespace qm {

namespace {

bool simulatedMissing = false;

template <class Function>
bool Find(HMODULE library, const char* name, Function& out) {
  const FARPROC address = GetProcAddress(library, name);
  if (address == nullptr) return false;
  out = reinterpret_cast<Function>(reinterpret_cast<void*>(address));
  return true;
}

}  // namespace

bool LoadSupportLibrary(SupportFunctions& out) {
  if (simulatedMissing) return false;
  // The full path beside the program, never the search path: a library of that name in the
  // current directory or elsewhere on the path is not ours.
  const std::string path = ResolveProgramPath(kSupportLibraryFile);
  HMODULE library = GetModuleHandleA(path.c_str());
  if (library == nullptr) library = LoadLibraryA(path.c_str());
  if (library == nullptr) return false;
  SupportFunctions functions;
  if (!Find(library, "BugReport", functions.bugReport) || !Find(library, "Forum", functions.forum) ||
      !Find(library, "HelpFile", functions.helpFile) ||
      !Find(library, "RequestAFeature", functions.requestAFeature)) {
    return false;
  }
  out = functions;
  return true;
}

void SimulateMissingSupportLibrary(bool missing) { simulatedMissing = missing; }

}  // namespace qm
