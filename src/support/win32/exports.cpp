// The support library's entry points as QuillmereSupport.dll exports them, by plain name.
#include <cstdint>

#include "support/support_library.h"

extern "C" {

__declspec(dllexport) void BugReport(const char* context, std::uintptr_t gameWindow) {
  qm::support::BugReport(context, static_cast<qm::WindowId>(gameWindow));
}
__declspec(dllexport) void Forum() { qm::support::Forum(); }
__declspec(dllexport) void HelpFile() { qm::support::HelpFile(); }
__declspec(dllexport) void RequestAFeature() { qm::support::RequestAFeature(); }

}  // extern "C"
