// Start-up, painting and the control loop of the main dialog.
#include "app/trelwick_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/clock.h"
#include "app/statistics.h"
#include "app/templates.h"
#include "base/random.h"
#include "desktop/locator_state.h"
#include "desktop/mouse_input.h"
#include "recognition/indicators.h"
#include "settings/config.h"
#include "settings/program_path.h"
#include "state/app.h"
#include "state/settings.h"
#include "support/support_loader.h"
#include "ui/backend.h"
#include "ui/program_options.h"

namespace qm {

// This memory is shared by AutoPlayTick (the mouse-hold check) and KeepInFrontTick (the wait
// before bringing the game forward). Resetting it restores the default-constructed values, which
// makes the next AutoPlayTick take a fresh movement tick.
ControlLoopMemory controlLoopMemory;
void ResetControlLoopMemory() { controlLoopMemory = ControlLoopMemory{}; }

namespace {
constexpr int kSkinBitmap = 156;
constexpr int kAppIcon = 128;
constexpr int kPlayIcon = 133;
constexpr int kBrowseIcon = 134;
constexpr int kCursorNudge = 25;
// Holding the left button for kHoldTime milliseconds, while the cursor never strays more than
// kHoldDistance pixels from its last recorded point, stops auto play.
constexpr float kHoldDistance = 15.0f;
constexpr std::uint32_t kHoldTime = 3000;
constexpr const char* kBugReportClass = "libBRDlg";
constexpr const char* kBugReportTitle = "Send Bug Report";

// A window counts only when both its class name and its title match. While one is open,
// MonitorTick neither locates nor reads the game.
bool BugReportWindowOpen() {
  Platform& platform = CurrentPlatform();
  for (WindowId window : platform.TopLevelWindows()) {
    std::string className, title;
    if (platform.ClassName(window, className) && className == kBugReportClass &&
        platform.WindowTitle(window, title) && title == kBugReportTitle) {
      return true;
    }
  }
  return false;
}
}  // namespace

// Only playTime 0 to 5 has a limit. For example, playTime 3 is 8 hours, which is 28,800,000 ms.
// Any other value gives 0, and StartPlayTimeLimit then sets no timer.
std::uint32_t PlayTimeLimitPeriod(int playTime) {
  static constexpr std::uint32_t kHours[] = {1, 2, 4, 8, 16, 24};
  if (playTime < 0 || playTime > 5) return 0;
  return kHours[playTime] * 3600000u;
}

std::string FormatElapsed(double days) {
  // Total hours: a run of a day and an hour shows 25:00:00, not 01:00:00.
  const long long seconds = std::max(0LL, static_cast<long long>(std::llround(days * 86400.0)));
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60,
                seconds % 60);
  return text;
}

namespace {

bool SupportLibraryPresent() {
  SupportFunctions support;
  return LoadSupportLibrary(support);
}

}  // namespace

// The support library is probed before the base dialog is built, so the menu starts out greyed
// when the library is missing.
CTrelwickDlg::CTrelwickDlg()
    : ui::CSkinDialog(MainDialogTemplateFor(SupportLibraryPresent()), kSkinBitmap),
      icon(ui::LoadResourceIcon(kAppIcon, 32)) {}

CTrelwickDlg::~CTrelwickDlg() {
  // The global handle is cleared only while it still names this window.
  if (mainWindowHandle == Handle()) mainWindowHandle = kNoWindow;
}

bool CTrelwickDlg::OnInitDialog() {
  ui::CSkinDialog::OnInitDialog();
  SubclassDlgItem(ui::kIdBoardDisplay, display);
  ui::optionsBrowseIcon = ui::LoadResourceIcon(kBrowseIcon, 16);
  ui::optionsPlayIcon = ui::LoadResourceIcon(kPlayIcon, 16);
  emptyBoardTemplate.assign(kBoardStateLength, kEmptyCell);
  // The random generator is seeded before the settings load. LoadSettings has to run before the
  // alwaysOnTop and sound settings below are read.
  SeedRandom(CalendarSeconds());
  LoadSettings();
  if (alwaysOnTop) {
    CurrentPlatform().SetForegroundWindow(Handle());
    SetWindowPos(kHwndTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
  } else {
    SetWindowPos(kHwndNoTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
  }
  if (playSoundOnStart && !soundFile.empty()) {
    ui::CurrentUiBackend().PlayWaveFile(ResolveProgramPath(soundFile));
  }
  // Both flags start true; otherwise the first PlayStep, Show Hint or Play Hint would be refused.
  lastMoveDone = true;
  stepIdle = true;
  // The elapsed pane stays unused until the one-shot kTimerElapsedOn fires, which is set at the
  // end of this method.
  elapsedTimeEnabled = false;
  SetStatusText(kGamesPane, "Games: 0", true);
  SetStatusText(kWinsPane, "Wins: 0", true);
  mainWindowHandle = Handle();
  // Here the icon record is only filled in. The icon itself is added when kTimerTray fires after a
  // minimise.
  notifyIconRecord = ui::NotifyIconData{Handle(), kTrayIconId,
                                        ui::kNifMessage | ui::kNifIcon | ui::kNifTip, kWmTrayIcon,
                                        kTrayIconResource, kTrayTip};
  showHintButton.MoveWindow(16, 237, 104, 32, true);
  playHintButton.MoveWindow(16, 271, 104, 32, true);
  autoPlayButton.MoveWindow(120, 237, 104, 32, true);
  collapseButton.MoveWindow(120, 271, 104, 32, true);
  UpdateButtonBackdrops();

  // The dialog template grows with the screen's density, the skin does not. The skin is
  // painted from the client's top edge and the panes are laid out from its bottom edge, so the
  // client area is made exactly the skin's size at every density, and the display keeps its
  // place in the skin's frame.
  ui::UiBackend& backend = ui::CurrentUiBackend();
  // On screens where the two logical DPI values sum to kDenseDpiSum or more, the board display is
  // given a fixed pixel rectangle.
  if (backend.LogicalDpiX() + backend.LogicalDpiY() >= kDenseDpiSum) {
    display.MoveWindow(8, 11, 220, 180, true);
  }
  FitClientToSkin();
  SetTimer(kTimerMonitor, kMonitorPeriod);
  SetTimer(kTimerElapsedOn, kElapsedDelay);
  return true;
}

void CTrelwickDlg::FitClientToSkin() {
  // Measured rather than computed from the frame: a menu bar that wraps or a caption that
  // grows with the density changes the frame, and one more pass takes that in.
  for (int pass = 0; pass < 2; ++pass) {
    const WinRect client = GetClientRect();
    const int dw = Skin().Width() - client.Width();
    const int dh = Skin().Height() - client.Height();
    if (dw == 0 && dh == 0) return;
    const WinRect rect = GetWindowRect();
    MoveWindow(rect.left, rect.top, rect.Width() + dw, rect.Height() + dh, true);
  }
}

void CTrelwickDlg::OnPaint(ui::Dc& dc) {
  if (IsIconic()) {
    const WinRect client = GetClientRect();
    // Centres the icon in the client area; the +1 makes an odd leftover round up.
    const int x = (client.Width() - icon.image.Width() + 1) / 2;
    const int y = (client.Height() - icon.image.Height() + 1) / 2;
    dc.DrawIcon(x, y, icon);
    return;
  }
  ui::CSkinDialog::OnPaint(dc);
}

bool CTrelwickDlg::OnCommand(int id, int code) {
  switch (id) {
    case ui::kIdAutoPlay: OnAutoPlay(); return true;
    case ui::kIdShowHint: OnShowHint(); return true;
    case ui::kIdPlayHint: OnPlayHint(); return true;
    case ui::kIdCollapse: OnCollapse(); return true;
    // Menu commands are tried before the base dialog, which receives only the ids OnMenuCommand
    // does not claim, such as the tray menu's Exit.
    default: return OnMenuCommand(id) || ui::CSkinDialog::OnCommand(id, code);
  }
}

void CTrelwickDlg::OnClose() {
  // Removing an icon that was never added is harmless.
  ui::ShellNotifyIcon(ui::kNimDelete, notifyIconRecord);
  ui::CSkinDialog::OnClose();
}

void CTrelwickDlg::OnSysCommand(std::uint32_t command) {
  // The timer lets the normal minimise finish first; the window is hidden in the tray only after
  // kTrayDelay.
  if (command == ui::kScMinimize && minimizeToTray) SetTimer(kTimerTray, kTrayDelay);
  ui::CSkinDialog::OnSysCommand(command);
}

bool CTrelwickDlg::OnMessage(const Message& message) {
  if (message.message != kWmTrayIcon) return false;
  OnTrayIcon(message.wParam, message.lParam);
  return true;
}

void CTrelwickDlg::OnTimer(std::uintptr_t id) {
  switch (id) {
    case kTimerMonitor: MonitorTick(); break;
    case kTimerAutoPlay: AutoPlayTick(); break;
    // The play-time limit stops nothing by itself. It clears alwaysPlayAgain, so PlayStep turns
    // auto play off at the next end screen.
    case kTimerPlayLimit:
      KillTimer(kTimerPlayLimit);
      alwaysPlayAgain = false;
      break;
    case kTimerElapsed:
      if (elapsedTimeEnabled) {
        SetStatusText(kElapsedPane, FormatElapsed(LocalDateTime() - autoPlayStartTime), true);
      }
      break;
    case kTimerElapsedOn:
      KillTimer(kTimerElapsedOn);
      elapsedTimeEnabled = true;
      break;
    case kTimerKeepFront: KeepInFrontTick(); break;
    case kTimerTray:
      KillTimer(kTimerTray);
      // Hidden only once the icon is there to bring it back: a refused icon (no notification
      // area, the shell restarting) leaves the window minimised on the task bar.
      if (ui::ShellNotifyIcon(ui::kNimAdd, notifyIconRecord)) ShowWindow(kSwHide);
      break;
    default: break;
  }
}

void CTrelwickDlg::ShowSearchingState() {
  SetStatusText(kStatePane, zoomResetPending ? kSearchingZoomText : kSearchingText, true);
}

void CTrelwickDlg::MonitorTick() {
  // The timer is stopped and set again at the end, so the next tick is timed from the end of this
  // tick's work.
  KillTimer(kTimerMonitor);
  if (!BugReportWindowOpen()) {
    // LocateGameArea is tried only while the area is not already located.
    if (screen.IsLocated() || screen.LocateGameArea()) {
      SetStatusText(kStatePane, kMonitoringText, true);
      MonitorStep();
    } else if (!screen.IsGameFound()) {
      SetStatusText(kStatePane, kNotFoundText, true);
    } else if (!screen.IsLocated()) {
      ShowSearchingState();
    }
  }
  SetTimer(kTimerMonitor, kMonitorPeriod);
}

void CTrelwickDlg::MonitorStep() {
  if (alwaysHint) {
    // With alwaysHint, stepIdle keeps a second step from starting while one runs. The hint is
    // shown on every tick, not only on Show Hint.
    if (!stepIdle) return;
    stepIdle = false;
    const BoardState board = screen.ReadScreenState();
    const MoveList moves = engine.FindMove(board);
    display.SetBoard(board, moves);
    display.SetHint(moves);
    UpdateStatistics(board);
    stepIdle = true;
    return;
  }
  const BoardState board = screen.ReadScreenState();
  const MoveList moves = engine.FindMove(board);
  display.SetBoard(board, moves);
  UpdateStatistics(board);
}

void CTrelwickDlg::AutoPlayTick() {
  KillTimer(kTimerAutoPlay);
  // A new step starts only when the previous move has finished and no read is running.
  if (lastMoveDone && stepIdle) PlayStep();
  // If the game is lost while auto play is on, OnAutoPlay toggles it off.
  if (!screen.IsGameFound() && autoPlayActive) OnAutoPlay();
  Platform& platform = CurrentPlatform();
  ControlLoopMemory& memory = controlLoopMemory;
  if (!memory.lastMovementTickSet) {
    memory.lastMovementTick = platform.GetTickCount();
    memory.lastMovementTickSet = true;
  }
  if (IsMouseButtonDown(0) && autoPlayActive) {
    WinPoint cursor;
    platform.GetCursorPos(cursor);
    const float dx = static_cast<float>(cursor.x - memory.lastCursorPoint.x);
    const float dy = static_cast<float>(cursor.y - memory.lastCursorPoint.y);
    // Moves of no more than kHoldDistance pixels do not reset the hold, so a slightly shaky hand
    // still counts as holding.
    if (std::sqrt(dx * dx + dy * dy) > kHoldDistance) {
      memory.lastCursorPoint = cursor;
      memory.lastMovementTick = platform.GetTickCount();
    }
    if (platform.GetTickCount() - memory.lastMovementTick >= kHoldTime) {
      platform.GetCursorPos(cursor);
      // A hold over the AutoPlay button itself does not toggle here.
      if (platform.WindowFromPoint(cursor) != autoPlayButton.Handle()) OnAutoPlay();
    }
  } else {
    memory.lastMovementTick = platform.GetTickCount();
  }
  if (autoPlayActive) {
    // The interval is playSpeed times kPlayTickPerSpeed, so a higher speed setting plays more
    // slowly. The timer is not set again once auto play is off.
    SetTimer(kTimerAutoPlay, static_cast<std::uint32_t>(playSpeed) * kPlayTickPerSpeed);
  }
}

void CTrelwickDlg::PlayStep() {
  ++playStepCount;
  stepIdle = false;
  const BoardState board = screen.ReadScreenState();
  const MoveList moves = engine.FindMove(board);
  display.SetBoard(board, moves);
  UpdateStatistics(board);
  if (screen.IsLocated()) {
    SetStatusText(kStatePane, kPlayingText, true);
  } else {
    ShowSearchingState();
  }
  // lastMoveDone stays false while ExecuteMove runs, which blocks Show Hint, Play Hint and new
  // steps until the move finishes.
  lastMoveDone = false;
  lastMoveDone = screen.ExecuteMove(moves);
  stepIdle = true;
  // Position 121 present marks an end screen. Unless play-again is allowed, auto play stops there.
  if (!alwaysPlayAgain && PositionAt(board, 121) == kElementPresent && autoPlayActive) {
    OnAutoPlay();
  }
}

void CTrelwickDlg::NudgeCursorUp() {
  WinPoint cursor;
  if (CurrentPlatform().GetCursorPos(cursor)) MoveCursorTo(cursor.x, cursor.y - kCursorNudge);
}

void CTrelwickDlg::OnAutoPlay() {
  // Turning on requires the game area to be located; turning off is always allowed.
  if (!autoPlayActive && !screen.LocateGameArea()) return;
  autoPlayActive = !autoPlayActive;
  const bool on = autoPlayActive;
  // The cursor is nudged up kCursorNudge pixels when auto play turns on, but not during a Play
  // Hint move.
  if (on && !singleMoveActive) NudgeCursorUp();
  if (on) KillTimer(kTimerMonitor); else SetTimer(kTimerMonitor, kMonitorPeriod);
  if (on) SetTimer(kTimerAutoPlay, kFirstPlayTick); else KillTimer(kTimerAutoPlay);
  if (on) StartPlayTimeLimit(); else KillTimer(kTimerPlayLimit);
  if (on) autoPlayStartTime = LocalDateTime(); else KillTimer(kTimerElapsed);
  if (on) SetTimer(kTimerElapsed, kElapsedPeriod); else KillTimer(kTimerElapsed);
  // Every toggle with a limited play time sets alwaysPlayAgain again, undoing an earlier expiry of
  // the limit timer.
  if (playTime < 6) alwaysPlayAgain = true;
  if (on && !screen.IsGameInFront()) screen.BringGameToFront();
  if (on) SetTimer(kTimerKeepFront, kKeepFrontPeriod); else KillTimer(kTimerKeepFront);
  SetAutoPlayLook(on);
}

void CTrelwickDlg::StartPlayTimeLimit() {
  // playTime 6 is Never Stop, so any running limit timer is cancelled.
  if (playTime == 6) {
    KillTimer(kTimerPlayLimit);
    return;
  }
  const std::uint32_t period = PlayTimeLimitPeriod(playTime);
  if (period != 0) SetTimer(kTimerPlayLimit, period);
}

void CTrelwickDlg::OnShowHint() {
  // A hint is refused while the game is not located, while auto play runs, or while a read or a
  // move is unfinished.
  if (!screen.IsLocated() || autoPlayActive || !stepIdle || !lastMoveDone) return;
  KillTimer(kTimerMonitor);
  stepIdle = false;
  hintRequested = true;
  const BoardState board = screen.ReadScreenState();
  const MoveList moves = engine.FindMove(board);
  display.SetBoard(board, moves);
  UpdateStatistics(board);
  display.SetHint(moves);
  stepIdle = true;
  hintRequested = false;
  // The monitor restarts after kHintPause rather than its usual period, so the shown hint stays up
  // for that pause.
  SetTimer(kTimerMonitor, kHintPause);
}

void CTrelwickDlg::OnPlayHint() {
  if (!screen.IsLocated() || autoPlayActive || !lastMoveDone || !stepIdle) return;
  KillTimer(kTimerMonitor);
  lastMoveDone = false;
  // autoPlayActive is raised for this one move so that clicks in the game are allowed.
  // singleMoveActive marks it as a hint move, and both are cleared once it finishes.
  autoPlayActive = true;
  singleMoveActive = true;
  if (!screen.IsGameInFront()) screen.BringGameToFront();
  const BoardState board = screen.ReadScreenState();
  const MoveList moves = engine.FindMove(board);
  display.SetBoard(board, moves);
  UpdateStatistics(board);
  lastMoveDone = screen.ExecuteMove(moves);
  autoPlayActive = false;
  singleMoveActive = false;
  SetTimer(kTimerMonitor, kMonitorPeriod);
}

void CTrelwickDlg::KeepInFrontTick() {
  KillTimer(kTimerKeepFront);
  ControlLoopMemory& memory = controlLoopMemory;
  // While the game is in front, or the left button is held, this only rechecks after
  // kKeepFrontPeriod.
  if (screen.IsGameInFront() || IsMouseButtonDown(0)) {
    SetTimer(kTimerKeepFront, kKeepFrontPeriod);
    return;
  }
  // The first time the game is seen behind, this only waits kKeepFrontWait. The game is brought
  // forward only if it is still behind on the next tick.
  if (!memory.foregroundWaitPending) {
    memory.foregroundWaitPending = true;
    SetTimer(kTimerKeepFront, kKeepFrontWait);
    return;
  }
  screen.BringGameToFront();
  memory.foregroundWaitPending = false;
  SetTimer(kTimerKeepFront, kKeepFrontPeriod);
}

void CTrelwickDlg::SetHighScore(int score) {
  highScore = score;
  char text[32];
  std::snprintf(text, sizeof text, "HiScore: %d", highScore);
  SetStatusText(kScorePane, text, true);
}

namespace {

// A game is under way only on a board with tiles and nothing over it: a lobby, a pause screen,
// a dialog or an end screen read while its animation runs shows no game being played.
bool IsPlayingBoard(const BoardState& board) {
  // A primary-anchor screen never counts as play. Any of these positions being present means
  // something lies over the board.
  if (screenKind == kScreenPrimaryAnchor || CountTiles(board) == 0) return false;
  for (const int p : {120, 121, 122, 123, 124, 126, 127, 131, 132}) {
    if (PositionAt(board, p) == kElementPresent) return false;
  }
  return true;
}

}  // namespace

// gameInProgress pairs each start with one end. For example: playing board seen, so a game is in
// progress; end screen seen, so games goes up by 1 and the flag clears. Further reads of the same
// end screen then return early, counting nothing.
void CTrelwickDlg::UpdateStatistics(const BoardState& board) {
  // The lobby's green play-again bar sets position 121 too, but a lobby is no end of game.
  const bool endShowing =
      PositionAt(board, 121) == kElementPresent && screenKind != kScreenPrimaryAnchor;
  if (endShowing) {
    if (!gameInProgress) return;
    gameInProgress = false;
    ++gamesPlayed;
    // The win indicator counts for this end only: later reads of the same end screen set it
    // again, so it is cleared here whatever it said and again when the next game starts.
    if (winFlag) ++gamesWon;
    winFlag = false;
    const int score = screen.ReadScore();
    // The score must beat the current high score and be positive, so a failed or zero read never
    // replaces it.
    if (score > highScore && score > 0) SetHighScore(score);
    char text[32];
    std::snprintf(text, sizeof text, "Games: %d", gamesPlayed);
    SetStatusText(kGamesPane, text, true);
    std::snprintf(text, sizeof text, "Wins: %d", gamesWon);
    SetStatusText(kWinsPane, text, true);
    return;
  }
  // A game starts only while the game window is in front. The win flag is cleared then, so a win
  // seen before this game cannot count for it.
  if (!gameInProgress && IsPlayingBoard(board) && screen.IsGameInFront()) {
    gameInProgress = true;
    winFlag = false;
  }
}

}  // namespace qm
