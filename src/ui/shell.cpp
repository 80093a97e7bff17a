// The shell's services, passed to the framework's backend.
#include "ui/shell.h"

#include "ui/backend.h"

namespace qm::ui {

// When no backend is installed, each of these calls returns false without reaching the shell,
// because the && stops before CurrentUiBackend() is called.
bool ShellNotifyIcon(std::uint32_t operation, const NotifyIconData& data) {
  return HasUiBackend() && CurrentUiBackend().ShellNotifyIcon(operation, data);
}

bool ShellExecute(const std::string& verb, const std::string& file, int show) {
  return HasUiBackend() && CurrentUiBackend().ShellExecute(verb, file, show);
}

// The path is written only by the backend, so it is left as it was when there is no backend.
bool GetOpenFileName(const OpenFileRequest& request, std::string& path) {
  return HasUiBackend() && CurrentUiBackend().GetOpenFileName(request, path);
}

}  // namespace qm::ui
