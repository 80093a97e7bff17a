// Holds the current platform backend.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace qm {

namespace {
Platform* gCurrent = nullptr;
}

Platform& CurrentPlatform() {
  if (gCurrent == nullptr) {
    // A programming error: every entry point chooses a backend before anything else.
    std::fputs("quillmere: no platform backend was chosen\n", stderr);
    std::abort();
  }
  return *gCurrent;
}

void SetCurrentPlatform(Platform* platform) { gCurrent = platform; }

bool HasCurrentPlatform() { return gCurrent != nullptr; }

}  // namespace qm
