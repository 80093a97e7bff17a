// Holds the current platform backend and the table the backend is chosen from.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/sim/sim_platform.h"

namespace qm {

#if defined(QM_PLATFORM_WIN32)
std::unique_ptr<Platform> CreateWin32Platform();
#endif
#if defined(QM_PLATFORM_X11)
std::unique_ptr<Platform> CreateX11Platform();
#endif

namespace {

struct BackendEntry {
  const char* name;
  // Returns nullptr when the backend cannot run here.
  std::unique_ptr<Platform> (*create)();
  // Taken only when asked for by name, never as the default.
  bool onlyByName;
};

std::unique_ptr<Platform> CreateSim() { return std::make_unique<SimPlatform>(); }

// In the order the default choice tries them.
const BackendEntry kBackends[] = {
#if defined(QM_PLATFORM_WIN32)
    {"win32", CreateWin32Platform, false},
#endif
#if defined(QM_PLATFORM_X11)
    {"x11", CreateX11Platform, false},  // nullptr where no X display opens
#endif
    {"sim", CreateSim, true},
};

Platform* gCurrent = nullptr;
std::unique_ptr<Platform> gOwned;  // the backend InitPlatform started

}  // namespace

bool CaptureSizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxCaptureSide && height <= kMaxCaptureSide &&
         3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <=
             kMaxCaptureBytes;
}

bool Platform::CaptureScreen(int left, int top, int width, int height, Frame& out) {
  if (!CaptureSizeAllowed(width, height)) return false;
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.bgr.resize(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const FrameTarget target{frame.bgr.data(), width, height, 3 * static_cast<std::ptrdiff_t>(width)};
  if (!CaptureScreenInto(left, top, target)) return false;
  out = std::move(frame);
  return true;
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

bool InitPlatform(const char* name) {
  const bool any = name == nullptr || name[0] == '\0';
  for (const BackendEntry& entry : kBackends) {
    if (any ? entry.onlyByName : std::strcmp(entry.name, name) != 0) continue;
    std::unique_ptr<Platform> backend = entry.create();
    if (backend == nullptr) {
      if (any) continue;
      return false;
    }
    TerminatePlatform();
    gOwned = std::move(backend);
    gCurrent = gOwned.get();
    return true;
  }
  return false;
}

void TerminatePlatform() {
  if (gOwned == nullptr) return;
  if (gCurrent == gOwned.get()) gCurrent = nullptr;
  gOwned.reset();
}

void ResetPlatformState() {
  TerminatePlatform();
  gCurrent = nullptr;
}

std::vector<std::string> PlatformBackendNames() {
  std::vector<std::string> names;
  for (const BackendEntry& entry : kBackends) names.push_back(entry.name);
  return names;
}

}  // namespace qm
