// quillmere-x11check: the end-to-end check of the engine in a real browser on an X server.
// With quillmere-practice-web serving the practice game and a browser showing it, it finds the
// browser window through the X11 backend, lets the locator reset the page zoom, reads the
// screen and compares every read taken at rest with the game's truth, plays moves one by one
// (each pair checked in the truth), then whole games with the real solver until the record
// shows the wanted number of finished games, reading the score on every end screen.
//
// With --faults it only plays, as the assistant would while the user moves, covers, minimises
// and restores the browser; when the browser window is closed it stops with a clear message
// and exit status 3.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "base/quote.h"
#include "base/random.h"
#include "check/engine_check.h"
#include "cli/game_args.h"
#include "desktop/locator_state.h"
#include "imaging/png_io.h"
#include "platform/platform.h"
#include "practice/game.h"
#include "state/app.h"
#include "state/settings.h"

namespace qm::x11check {
namespace {

constexpr const char* kName = "quillmere-x11check";
constexpr const char* kUsage =
    "usage: quillmere-x11check --truth FILE.json --record FILE [--moves N] [--games N]\n"
    "                          [--screenshot FILE.png] [--faults] [--seconds S]\n"
    "  Runs against quillmere-practice-web (started with --truth and --record) shown in a\n"
    "  browser on the X display named by DISPLAY. Plays N checked moves (default 10), then\n"
    "  whole games until N more games are recorded (default 2). --faults plays without the\n"
    "  checks of each read, for a browser that is moved, covered, minimised and closed; a\n"
    "  closed browser ends the run with status 3. --seconds bounds the run (default 900).\n";

constexpr int kExitClosed = 3;
// How long the truth must stay unchanged, the page's own word that it painted the state
// included, before the screen is taken to be at rest: the browser hands its painted picture
// to the X server a little after it ran the page's next animation frame.
constexpr std::uint32_t kSettleMs = 300;
// The control loop keeps the game in front while it plays; the check does the same this often.
constexpr std::uint32_t kBringToFrontMs = 2000;

struct Options {
  check::EngineCheckOptions check;
  std::string screenshotPath;
  std::uint32_t games = 2;
  std::uint32_t seconds = 900;
  bool faults = false;
};

class BrowserCheck {
 public:
  explicit BrowserCheck(const Options& options) : options_(options), check_(options.check) {}
  int Run();

 private:
  std::uint32_t Now() const { return CurrentPlatform().GetTickCount(); }
  bool OutOfTime() const { return Now() - start_ > options_.seconds * 1000u; }
  bool AdjustBrowser();
  // Waits until the truth says the page shows its state and has not changed for kSettleMs;
  // false when that did not happen within ten seconds.
  bool WaitForRest();
  // Plays until the record holds `games` more finished games. Returns the exit status.
  int PlayGames();
  // One step of play on a read: the solver's answer played as the assistant plays it.
  void PlayStep(const BoardState& state);
  void ReadScoreOnce(const check::PracticeTruth& truth);
  void SaveScreenshot();
  void PrintGames() const;

  Options options_;
  check::EngineCheck check_;
  std::uint32_t start_ = 0;
  std::size_t recordedAtStart_ = 0;
  std::vector<check::FinishedGame> record_;
  std::set<int> scoresRead_;  // games whose end screen score was read
  int scoreMismatches_ = 0;
  int gameMoves_ = 0;  // answers played in whole games, each a pair or a button
  int restTimeouts_ = 0;
  std::uint32_t broughtToFrontAt_ = 0;
  bool screenshotTaken_ = false;
};

bool BrowserCheck::AdjustBrowser() {
  using check::EngineCheck;
  GameScreen& screen = check_.Screen();
  const EngineCheck::Clock::time_point start = EngineCheck::Clock::now();
  // The zoom reset goes to the window in front, as the user would have it.
  if (CurrentPlatform().GetForegroundWindow() != screen.gameWindow) screen.BringGameToFront();
  int startZoom = 0;
  double zoomResetAt = -1;
  check::PracticeTruth truth;
  for (int i = 0; i < 400; ++i) {
    const BoardState state = check_.TimedRead();
    if (check::ReadPracticeTruth(options_.check.truthPath, truth)) {
      if (startZoom == 0) startZoom = truth.zoom;
      // A page that does not report its zoom is taken to be at 100 %.
      if (zoomResetAt < 0 && (truth.zoom == 100 || truth.zoom == 0) && !zoomResetPending) {
        zoomResetAt = check::MillisecondsSince(start);
      }
      if (zoomResetAt >= 0 && screen.IsLocated() && areaLocked &&
          screenKind == truth.screenKind && state == truth.state) {
        std::cout << "zoom: the page started at " << startZoom << " %, at 100 % after "
                  << static_cast<int>(zoomResetAt) << " ms; game located after "
                  << static_cast<int>(check::MillisecondsSince(start)) << " ms" << std::endl;
        return true;
      }
    }
    check_.Wait(EngineCheck::kStepMs);
  }
  return check_.Fail("the game was not located: zoom " + std::to_string(truth.zoom) +
                     " %, located " + (screen.IsLocated() ? "yes" : "no") + ", screen kind " +
                     std::to_string(screenKind) + " (truth " +
                     std::to_string(truth.screenKind) + ")");
}

bool BrowserCheck::WaitForRest() {
  check::PracticeTruth truth;
  int sequence = -1;
  std::uint32_t changedAt = Now();
  for (int i = 0; i < 100; ++i) {
    if (check::ReadPracticeTruth(options_.check.truthPath, truth) &&
        truth.sequence != sequence) {
      sequence = truth.sequence;
      changedAt = Now();
    }
    if (sequence >= 0 && truth.shown && Now() - changedAt >= kSettleMs) return true;
    check_.Wait(check::EngineCheck::kStepMs);
  }
  ++restTimeouts_;
  return false;
}

void BrowserCheck::PlayStep(const BoardState& state) {
  GameScreen& screen = check_.Screen();
  if (!screen.IsLocated()) return;
  if (!screen.IsGameInFront() && Now() - broughtToFrontAt_ >= kBringToFrontMs) {
    screen.BringGameToFront();
    broughtToFrontAt_ = Now();
  }
  const MoveList moves = check_.SolverEngine().FindMove(state);
  if (moves.empty()) return;
  autoPlayActive = true;
  screen.ExecuteMove(moves);
  autoPlayActive = false;
  ++gameMoves_;
}

void BrowserCheck::ReadScoreOnce(const check::PracticeTruth& truth) {
  if (truth.screen != "end" || scoresRead_.count(truth.gameNumber) != 0) return;
  scoresRead_.insert(truth.gameNumber);
  const int score = check_.Screen().ReadScore();
  std::cout << "end of game " << truth.gameNumber << ": score read " << score
            << ", the game shows " << truth.score << std::endl;
  check_.figures.scoreRead = score;
  check_.figures.scoreTruth = truth.score;
  if (score != truth.score) ++scoreMismatches_;
}

int BrowserCheck::PlayGames() {
  GameScreen& screen = check_.Screen();
  WindowId lastWindow = screen.gameWindow;
  bool waitingShown = false;
  while (true) {
    if (!check::ReadPracticeRecord(options_.check.recordPath, record_)) {
      check_.Fail("cannot read the record file " + Quoted(options_.check.recordPath));
      return 1;
    }
    if (record_.size() >= recordedAtStart_ + options_.games) return 0;
    if (OutOfTime()) {
      check_.Fail("out of time after " + std::to_string(record_.size() - recordedAtStart_) +
                  " finished games");
      return 1;
    }
    // Strict runs compare reads at rest; runs with faults read as the assistant does.
    BoardState state;
    check::PracticeTruth truth;
    if (!options_.faults && WaitForRest() && check_.StableRead(state, truth)) {
      if (check_.Compare(state, truth, "during game " + std::to_string(truth.gameNumber))) {
        ReadScoreOnce(truth);
      }
    } else {
      state = check_.TimedRead();
    }
    if (!screen.IsGameFound()) {
      if (lastWindow != kNoWindow && !CurrentPlatform().IsWindow(lastWindow)) {
        std::cout << "the game window was closed: the check stops" << std::endl;
        return kExitClosed;
      }
      if (!waitingShown) std::cout << "the game window is hidden or minimised: waiting" << std::endl;
      waitingShown = true;
      check_.Wait(300);
      continue;
    }
    if (waitingShown) std::cout << "the game window is back" << std::endl;
    waitingShown = false;
    lastWindow = screen.gameWindow;
    PlayStep(state);
    if (!screenshotTaken_ && !options_.screenshotPath.empty() &&
        gameMoves_ >= 6) {
      SaveScreenshot();
    }
    check_.Wait(options_.faults ? 300 : check::EngineCheck::kStepMs);
  }
}

void BrowserCheck::SaveScreenshot() {
  screenshotTaken_ = true;
  Bitmap shot;
  std::string error;
  if (!check_.CaptureDesktop(shot) || !WritePngFile(options_.screenshotPath, shot, error)) {
    check_.Fail("cannot save the screenshot " + Quoted(options_.screenshotPath) + " " + error);
    return;
  }
  std::cout << "screenshot: " << options_.screenshotPath << " (" << shot.Width() << " x "
            << shot.Height() << ")" << std::endl;
}

void BrowserCheck::PrintGames() const {
  int won = 0;
  for (std::size_t i = recordedAtStart_; i < record_.size(); ++i) won += record_[i].won ? 1 : 0;
  std::printf("moves in whole games: %d answers of the solver played\n", gameMoves_);
  std::printf("games: %d finished, %d won\n", static_cast<int>(record_.size() - recordedAtStart_),
              won);
  if (restTimeouts_ > 0) {
    std::printf("rest: %d times the game did not come to rest; those reads were not compared\n",
                restTimeouts_);
  }
  if (!scoresRead_.empty()) {
    std::printf("scores: %d end screens read, %d differed from the game\n",
                static_cast<int>(scoresRead_.size()), scoreMismatches_);
  }
  std::fflush(stdout);
}

int BrowserCheck::Run() {
  if (!InitPlatform("x11")) {
    check_.Fail("cannot open the X display " +
                Quoted(std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : ""));
    return 1;
  }
  start_ = Now();
  SeedRandom(start_);
  if (!options_.screenshotPath.empty()) {
    check_.mismatchPicturePath = options_.screenshotPath + ".mismatch.bmp";
  }
  // The fastest speed: the waits between the two clicks of a pair are 200 ms.
  playSpeed = 1;
  if (!check::ReadPracticeRecord(options_.check.recordPath, record_)) {
    check_.Fail("cannot read the record file " + Quoted(options_.check.recordPath));
    return 1;
  }
  recordedAtStart_ = record_.size();
  int status = 1;
  if (check_.FindWindow()) {
    if (options_.faults) {
      status = PlayGames();
    } else if (AdjustBrowser()) {
      check_.MeasureCapture();
      const bool movesOk = check_.PlayMoves(options_.check.moves);
      status = movesOk ? PlayGames() : 1;
      const bool allMatched = check_.figures.readsMatched == check_.figures.readsCompared;
      if (status == 0 && (!allMatched || scoreMismatches_ > 0 || scoresRead_.empty())) {
        check_.Fail(scoresRead_.empty() ? "no end screen was read"
                                        : "reads or scores differed from the game");
        status = 1;
      }
    }
  }
  check_.PrintFigures();
  PrintGames();
  TerminatePlatform();
  return status;
}

bool ParseArgs(const cli::Args& args, Options& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--truth") {
      if (!cli::TakeValue(args, i, options.check.truthPath, error)) return false;
    } else if (a == "--record") {
      if (!cli::TakeValue(args, i, options.check.recordPath, error)) return false;
    } else if (a == "--screenshot") {
      if (!cli::TakeValue(args, i, options.screenshotPath, error)) return false;
    } else if (a == "--moves") {
      if (!cli::TakeUnsigned(args, i, options.check.moves, error)) return false;
    } else if (a == "--games") {
      if (!cli::TakeUnsigned(args, i, options.games, error)) return false;
    } else if (a == "--seconds") {
      if (!cli::TakeUnsigned(args, i, options.seconds, error)) return false;
    } else if (a == "--faults") {
      options.faults = true;
    } else {
      error = "unknown argument " + Quoted(a);
      return false;
    }
  }
  if (options.check.truthPath.empty() || options.check.recordPath.empty()) {
    error = "--truth and --record are required";
  }
  return error.empty();
}

}  // namespace
}  // namespace qm::x11check

int main(int argc, char** argv) {
  const qm::cli::Args args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << qm::x11check::kUsage;
    return 0;
  }
  qm::x11check::Options options;
  options.check.name = qm::x11check::kName;
  options.check.originInPage = true;
  std::string error;
  if (!qm::x11check::ParseArgs(args, options, error)) {
    std::cerr << qm::x11check::kName << ": " << error << " (see --help)\n";
    return 2;
  }
  qm::x11check::BrowserCheck check(options);
  return check.Run();
}
