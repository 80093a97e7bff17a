// The support library's entry points as QuillmereSupport.dll exports them, by plain name.
// The library file carries its own copy of the platform layer and of the window framework on
// its own module, started on first use.
#include <windows.h>

#include <cstdint>

#include "platform/platform.h"
#include "support/support_library.h"
#include "ui/backend.h"
#include "ui/win32/win32_ui.h"

namespace {

HINSTANCE libraryModule = nullptr;

void Start() {
  if (!qm::HasCurrentPlatform()) qm::InitPlatform(nullptr);
  // Lives until the library is unloaded; its windows are made on this module.
  static qm::ui::Win32Ui ui(libraryModule);
  if (!qm::ui::HasUiBackend()) ui.Start();
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) libraryModule = module;
  return TRUE;
}

extern "C" {

__declspec(dllexport) void BugReport(const char* context, std::uintptr_t gameWindow) {
  Start();
  qm::support::BugReport(context, static_cast<qm::WindowId>(gameWindow));
}
__declspec(dllexport) void Forum() {
  Start();
  qm::support::Forum();
}
__declspec(dllexport) void HelpFile() {
  Start();
  qm::support::HelpFile();
}
__declspec(dllexport) void RequestAFeature() {
  Start();
  qm::support::RequestAFeature();
}

}  // extern "C"
