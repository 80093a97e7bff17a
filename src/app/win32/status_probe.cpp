// The status file: panes and settings, rewritten whole every second.
#include "app/win32/status_probe.h"

#include <vector>

#include "app/trelwick_dlg.h"
#include "imaging/file_bytes.h"
#include "state/settings.h"

namespace qm {

namespace {
constexpr std::uintptr_t kProbeTimer = 1;

std::string RectText(const WinRect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}
constexpr std::uint32_t kProbePeriod = 1000;
constexpr char kOption[] = "--status-file";
}  // namespace

bool StatusProbe::Start() {
  ui::CreateParams params;
  params.className = "QuillmereStatusProbe";
  params.rect = {0, 0, 1, 1};
  params.visible = false;
  return Create(params) && SetTimer(kProbeTimer, kProbePeriod);
}

std::string StatusProbe::Describe(const CTrelwickApp& app) {
  std::string text;
  if (const CTrelwickDlg* dialog = app.RunningDialog()) {
    for (int pane = 0; pane < ui::kPaneCount; ++pane) {
      text += "pane" + std::to_string(pane) + "=" + dialog->StatusText(pane) + "\n";
    }
  }
  text += "playSpeed=" + std::to_string(playSpeed) + "\n";
  text += "alwaysHint=" + std::to_string(alwaysHint) + "\n";
  text += "minimizeToTray=" + std::to_string(minimizeToTray) + "\n";
  text += "alwaysOnTop=" + std::to_string(alwaysOnTop) + "\n";
  text += "alwaysPlayAgain=" + std::to_string(alwaysPlayAgain) + "\n";
  text += "playTime=" + std::to_string(playTime) + "\n";
  text += "blueHintMode=" + std::to_string(blueHintMode) + "\n";
  text += "fasterRanks=" + std::to_string(fasterRanks) + "\n";
  // Where a user would click: every shown window of the program and its controls, in screen
  // pixels.
  for (const WindowId handle : CurrentPlatform().TopLevelWindows()) {
    const ui::Window* window = ui::Window::FromHandle(handle);
    if (window == nullptr || !window->IsWindowVisible()) continue;
    const std::string& title = window->GetWindowText();
    const WinRect client = window->GetClientRect();
    const WinPoint origin = window->ClientToScreen({0, 0});
    text += "window|" + title + "|" + RectText(window->GetWindowRect()) + "|" +
            RectText({origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()}) +
            "\n";
    for (const ui::Window* control : window->Children()) {
      text += "control|" + title + "|" + std::to_string(control->ControlId()) + "|" +
              control->GetWindowText() + "|" + RectText(control->GetWindowRect()) + "\n";
    }
  }
  return text;
}

void StatusProbe::OnTimer(std::uintptr_t id) {
  const std::string text = Describe(app_);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  std::string error;
  WriteFileBytes(path_, bytes, error);  // a failed write is tried again at the next tick
}

std::string StatusFileOption(const std::string& commandLine) {
  const std::size_t at = commandLine.find(kOption);
  if (at == std::string::npos) return {};
  std::size_t start = commandLine.find_first_not_of(' ', at + sizeof(kOption) - 1);
  if (start == std::string::npos) return {};
  if (commandLine[start] == '"') {
    const std::size_t end = commandLine.find('"', start + 1);
    return end == std::string::npos ? std::string() : commandLine.substr(start + 1, end - start - 1);
  }
  const std::size_t end = commandLine.find(' ', start);
  return commandLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace qm
