// quillmere: the assistant as a Linux desktop program. Starts the X11 platform backend and the
// window framework on it, keeps the settings in the user's configuration folder, and runs the
// application object, whose main dialog lives as long as the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/trelwick_app.h"
#include "app/win32/status_probe.h"
#include "platform/platform.h"
#include "settings/config.h"
#include "ui/x11/x11_ui.h"

namespace {

constexpr const char* kUsage =
    "usage: quillmere [--status-file PATH]\n"
    "The Kestrin Velko assistant for the Quillmere practice game, on an X display.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += std::string("\"") + argv[i] + "\"";
  }
  if (!qm::InitPlatform("x11")) {
    std::fputs("quillmere: cannot open the X display (is DISPLAY set?)\n", stderr);
    return 2;
  }
  const std::string settingsPath =
      qm::UserSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!settingsPath.empty()) qm::SetSettingsFileLocation(settingsPath);
  int code = 1;
  {
    qm::ui::X11Ui ui(qm::CurrentPlatform());
    if (!ui.Start()) {
      std::fputs("quillmere: cannot open the fonts (fonts-liberation)\n", stderr);
    } else {
      qm::CTrelwickApp app;
      std::unique_ptr<qm::StatusProbe> probe;
      const std::string statusFile = qm::StatusFileOption(commandLine);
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
