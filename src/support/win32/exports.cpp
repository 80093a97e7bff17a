// The support library's entry points as QuillmereSupport.dll exports them, by plain name.
// The library file carries its own copy of the platform layer, started on first use.
#include <cstdint>

#include "platform/platform.h"
#include "support/support_library.h"

namespace {
void StartPlatform() {
  if (!qm::HasCurrentPlatform()) qm::InitPlatform(nullptr);
}
}  // namespace

extern "C" {

__declspec(dllexport) void BugReport(const char* context, std::uintptr_t gameWindow) {
  StartPlatform();
  qm::support::BugReport(context, static_cast<qm::WindowId>(gameWindow));
}
__declspec(dllexport) void Forum() { qm::support::Forum(); }
__declspec(dllexport) void HelpFile() { qm::support::HelpFile(); }
__declspec(dllexport) void RequestAFeature() { qm::support::RequestAFeature(); }

}  // extern "C"
