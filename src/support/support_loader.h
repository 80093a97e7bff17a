// Finding the support library at run time. On Windows it is a library file beside the
// program, loaded by name when a command first needs it; elsewhere it is linked in. When it
// is missing the commands that use it do nothing and the program runs on.
#pragma once

#include <cstdint>

namespace qm {

constexpr const char* kSupportLibraryFile = "QuillmereSupport.dll";

// The library's four entry points (see support/support_library.h).
struct SupportFunctions {
  void (*bugReport)(const char* context, std::uintptr_t gameWindow) = nullptr;
  void (*forum)() = nullptr;
  void (*helpFile)() = nullptr;
  void (*requestAFeature)() = nullptr;
};

// The entry points; false, out untouched, when the library or any entry point is missing.
bool LoadSupportLibrary(SupportFunctions& out);

// Makes LoadSupportLibrary behave as if the library file were missing, or puts it back.
void SimulateMissingSupportLibrary(bool missing);

}  // namespace qm
