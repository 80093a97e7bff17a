// Painting the main window in each of its looks.
#include "host/shell_shot.h"

#include "app/about_dlg.h"
#include "app/templates.h"
#include "state/settings.h"
#include "support/bug_report_dlg.h"
#include "ui/program_options.h"

namespace qm {

bool ParseShellState(const std::string& text, ShellState& out) {
  if (text == "expanded") out = ShellState::kExpanded;
  else if (text == "collapsed") out = ShellState::kCollapsed;
  else if (text == "autoplay") out = ShellState::kAutoPlay;
  else if (text == "options") out = ShellState::kOptions;
  else if (text == "about") out = ShellState::kAbout;
  else if (text == "bug-report") out = ShellState::kBugReport;
  else return false;
  return true;
}

bool PaintShellState(AssistantDesktop& host, ShellState state, std::uint32_t seed,
                     int blueHints, bool wholeScreen, Bitmap& out) {
  if (!host.Ready()) return false;
  practice::GameOptions game;
  game.seed = seed;
  game.randomEvents = false;
  host.AddPracticeGame(game);
  CTrelwickDlg& dialog = host.StartAssistant();
  blueHintMode = blueHints;
  // A few monitor ticks: the game is found, located, read and its best move framed.
  host.PumpFor(1600);
  if (state == ShellState::kCollapsed) {
    host.UserClickControl(ui::kIdCollapse);
  } else if (state == ShellState::kAutoPlay) {
    host.UserClickControl(ui::kIdAutoPlay);
    host.PumpFor(200);
  }
  ui::CProgramOptions options(ProgramOptionsTemplate());
  CAboutDlg about;
  support::CBugReportDlg bugReport(support::GatherCircumstances("shell-shot", kNoWindow));
  ui::Window* shown = &dialog;
  if (state == ShellState::kOptions && options.CreateModeless()) shown = &options;
  if (state == ShellState::kAbout && about.CreateModeless()) shown = &about;
  if (state == ShellState::kBugReport && bugReport.CreateModeless()) shown = &bugReport;
  host.PumpPending();
  if (wholeScreen) {
    const int width = host.Sim().GetSystemMetrics(kSmCxScreen);
    const int height = host.Sim().GetSystemMetrics(kSmCyScreen);
    return host.Capture({0, 0, width, height}, out);
  }
  return host.CaptureWindow(shown->Handle(), out);
}

}  // namespace qm
