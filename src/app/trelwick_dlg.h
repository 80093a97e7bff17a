// The main dialog: owns the solver, the game screen and the board display, starts up the
// window, and runs the control loop on its timers and buttons.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/game_screen.h"
#include "solver/engine.h"
#include "ui/shell.h"
#include "ui/skin_dialog.h"
#include "ui/velko_display.h"

namespace qm {

// Timers of the main dialog.
constexpr std::uintptr_t kTimerTray = 103;        // one shot: hide into the notification area
constexpr std::uintptr_t kTimerMonitor = 104;     // monitor tick
constexpr std::uintptr_t kTimerAutoPlay = 105;    // auto-play tick
constexpr std::uintptr_t kTimerPlayLimit = 106;   // play-time limit reached
constexpr std::uintptr_t kTimerElapsed = 107;     // elapsed play time, every second
constexpr std::uintptr_t kTimerElapsedOn = 108;   // one shot, 60 s after start-up
constexpr std::uintptr_t kTimerKeepFront = 109;   // keep the game in front

constexpr std::uint32_t kMonitorPeriod = 500;
constexpr std::uint32_t kHintPause = 2000;
constexpr std::uint32_t kFirstPlayTick = 500;
constexpr std::uint32_t kPlayTickPerSpeed = 301;
constexpr std::uint32_t kElapsedPeriod = 1000;
constexpr std::uint32_t kElapsedDelay = 60000;
constexpr std::uint32_t kKeepFrontPeriod = 500;
constexpr std::uint32_t kKeepFrontWait = 3000;
constexpr std::uint32_t kTrayDelay = 100;

// Pane texts of the state pane.
constexpr const char* kMonitoringText = "Monitoring game";
constexpr const char* kNotFoundText = "Game Not Found";
constexpr const char* kSearchingText = "Searching for game area";
constexpr const char* kSearchingZoomText = "searching for game area";
constexpr const char* kPlayingText = "Playing...";

// The status panes by use.
constexpr int kStatePane = 0;
constexpr int kElapsedPane = 1;
constexpr int kGamesPane = 2;
constexpr int kScorePane = 3;
constexpr int kWinsPane = 4;

// The notification-area icon: its id, callback message (WM_USER + 25), icon and tip.
constexpr std::uint32_t kTrayIconId = 1;
constexpr std::uint32_t kWmTrayIcon = kWmUser + 25;
constexpr int kTrayIconResource = 128;
constexpr const char* kTrayTip = "Kestrin Velko";
// What the bug-report command tells the support library it was asked from.
constexpr const char* kBugReportContext = "hlpmenu";

// The notification-area record, filled once by the main dialog's initialisation; the icon is
// added from it when the window hides into the notification area.
extern ui::NotifyIconData notifyIconRecord;

// Period of timer 106 for a play time (0 to 5); 0 when the value selects no limit.
std::uint32_t PlayTimeLimitPeriod(int playTime);
// "hh:mm:ss" of a span of days, with the total hours (25:00:00 after a day and an hour).
std::string FormatElapsed(double days);
// From this sum of the horizontal and vertical pixels per inch on, the dialog template has
// grown the board display, which is put back into the skin's display frame.
constexpr int kDenseDpiSum = 194;

class CTrelwickDlg : public ui::CSkinDialog {
 public:
  CTrelwickDlg();
  ~CTrelwickDlg() override;

  // The control loop's commands and steps.
  void OnAutoPlay();
  void OnShowHint();
  void OnPlayHint();
  void MonitorStep();
  void PlayStep();
  void StartPlayTimeLimit();
  // Counts an end of game and a win from the state just recognised.
  void UpdateStatistics(const BoardState& board);

  // The commands of the menus 129 and 137; false for any other command.
  bool OnMenuCommand(int id);
  void OnProgramOptions();
  void OnBugReport();
  void OnAbout();
  // Restore from the notification area: the window comes back and the icon goes.
  void OnRestore();
  // A mouse event over the notification-area icon (message kWmTrayIcon).
  void OnTrayIcon(std::uintptr_t iconId, std::intptr_t event);

  Engine engine;
  GameScreen screen;
  ui::VelkoDisplay display;
  ui::Icon icon;
  bool elapsedTimeEnabled = false;
  bool lastMoveDone = false;
  bool stepIdle = false;
  double autoPlayStartTime = 0.0;
  // Play steps run so far (for the practice run's figures).
  int playStepCount = 0;

 protected:
  bool OnInitDialog() override;
  void OnPaint(ui::Dc& dc) override;
  bool OnCommand(int id, int code) override;
  void OnTimer(std::uintptr_t id) override;
  void OnClose() override;
  void OnSysCommand(std::uint32_t command) override;
  bool OnMessage(const Message& message) override;

 private:
  void MonitorTick();
  void AutoPlayTick();
  void KeepInFrontTick();
  void ShowSearchingState();
  void SetHighScore(int score);
  // Resizes the window so that its client area is the skin's size.
  void FitClientToSkin();
  // Moves the cursor 25 pixels up from where it is.
  void NudgeCursorUp();
};

// The last cursor point and movement tick of the user-interference check, and the wait flag
// of the keep-in-front timer; kept between ticks for the process.
struct ControlLoopMemory {
  WinPoint lastCursorPoint;
  std::uint32_t lastMovementTick = 0;
  bool lastMovementTickSet = false;
  bool foregroundWaitPending = false;
};
extern ControlLoopMemory controlLoopMemory;
void ResetControlLoopMemory();

}  // namespace qm
