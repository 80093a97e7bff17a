// Painting the main window in each of its looks.
#include "host/shell_shot.h"

#include "state/settings.h"

namespace qm {

bool ParseShellState(const std::string& text, ShellState& out) {
  if (text == "expanded") out = ShellState::kExpanded;
  else if (text == "collapsed") out = ShellState::kCollapsed;
  else if (text == "autoplay") out = ShellState::kAutoPlay;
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
  host.PumpPending();
  if (wholeScreen) {
    const int width = host.Sim().GetSystemMetrics(kSmCxScreen);
    const int height = host.Sim().GetSystemMetrics(kSmCyScreen);
    return host.Capture({0, 0, width, height}, out);
  }
  return host.CaptureWindow(dialog.Handle(), out);
}

}  // namespace qm
