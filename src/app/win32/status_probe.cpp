// The status file: panes and settings, rewritten whole every second.
#include "app/win32/status_probe.h"

#include <vector>

#include "app/trelwick_dlg.h"
#include "imaging/file_bytes.h"
#include "state/settings.h"

namespace qm {

namespace {
// Id of the one timer the probe sets on its own window; OnTimer does not look at the id, so each
// tick of this timer rewrites the file.
constexpr std::uintptr_t kProbeTimer = 1;

// Writes the four edges as "left,top,right,bottom", so {10,20,110,220} gives "10,20,110,220"; the
// same form is used for window, client and control rectangles.
std::string RectText(const WinRect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}
constexpr std::uint32_t kProbePeriod = 1000;
constexpr char kOption[] = "--status-file";
}  // namespace

// The 1x1 hidden window exists only to receive timer ticks. The result is false if either the
// window or its timer cannot be made, and then no file is ever written; both mains ignore the
// result.
bool StatusProbe::Start() {
  ui::CreateParams params;
  params.className = "QuillmereStatusProbe";
  params.rect = {0, 0, 1, 1};
  params.visible = false;
  return Create(params) && SetTimer(kProbeTimer, kProbePeriod);
}

std::string StatusProbe::Describe(const CTrelwickApp& app) {
  std::string text;
  // Before the main dialog runs there are no pane lines, so the file can start directly with
  // "playSpeed=".
  if (const CTrelwickDlg* dialog = app.RunningDialog()) {
    for (int pane = 0; pane < ui::kPaneCount; ++pane) {
      text += "pane" + std::to_string(pane) + "=" + dialog->StatusText(pane) + "\n";
    }
  }
  // Each setting is written through std::to_string, so a reader gets its numeric value, never a
  // word.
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
    // The client origin is turned into screen pixels, so the client rectangle is in the same space
    // as the window rectangle. For example, an origin of (100,50) with a 300x200 client gives
    // "100,50,400,250".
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
  // The whole file is replaced each second, and the error text is dropped.
  WriteFileBytes(path_, bytes, error);  // a failed write is tried again at the next tick
}

// Worked example: for --status-file "C:\a b\s.txt" the quotes keep the space inside one argument,
// so args becomes ["--status-file", "C:\a b\s.txt"] and the path comes back without quotes. A pair
// of quotes with nothing between them still makes an empty argument, because it sets inArgument.
// Only spaces separate arguments; tabs do not.
std::string StatusFileOption(const std::string& commandLine) {
  // The command line split into arguments at spaces outside double quotes, quotes removed.
  std::vector<std::string> args;
  std::string current;
  bool quoted = false;
  bool inArgument = false;
  for (const char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (c == ' ' && !quoted) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  // An argument whose quote never closes is not a path.
  if (inArgument && !quoted) args.push_back(current);
  // The first occurrence wins. An option given as the last argument has no value after it and is
  // ignored.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == kOption) return args[i + 1];
  }
  return {};
}

}  // namespace qm
