// Quillmere.exe: starts the Windows platform layer and the window framework on it, and runs
// the application object, whose main dialog lives as long as the program.
#include <windows.h>

#include <memory>
#include <string>

#include "app/trelwick_app.h"
#include "app/win32/status_probe.h"
#include "platform/platform.h"
#include "ui/win32/win32_ui.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  if (!qm::InitPlatform(nullptr)) return 1;
  int code = 1;
  {
    qm::ui::Win32Ui ui(instance);
    if (ui.Start()) {
      qm::CTrelwickApp app;
      std::unique_ptr<qm::StatusProbe> probe;
      const std::string statusFile = qm::StatusFileOption(commandLine != nullptr ? commandLine : "");
      if (!statusFile.empty()) {
        probe = std::make_unique<qm::StatusProbe>(app, statusFile);
        probe->Start();
      }
      code = app.Run();
      probe.reset();
      ui.Stop();
    }
  }
  qm::TerminatePlatform();
  return code;
}
