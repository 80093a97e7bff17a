// The end-to-end check of the engine against a running practice game on a real desktop: the
// pieces every host shares (the Windows program under Wine, the web page in a real browser).
// It reads the screen through the current platform backend, compares every read with the
// truth the game writes, plays moves with real input and checks in the truth that each pair
// went, reads the final score at the end screen, and keeps the figures it prints.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "check/practice_truth.h"
#include "desktop/game_screen.h"
#include "solver/engine.h"

namespace qm::check {

struct EngineCheckOptions {
  std::string name;  // the program's name, at the start of every message
  std::string truthPath;
  std::string recordPath;  // empty: the record is not checked
  std::uint32_t moves = 10;  // moves played one by one, each checked
  // The truth gives the origin in page coordinates (a web page does not know where the browser
  // shows it): a read origin must then keep one offset from it, learnt at the first match.
  bool originInPage = false;
};

// What a check counted and timed, for its closing figures.
struct CheckFigures {
  int readsCompared = 0;
  int readsMatched = 0;
  int movesPlayed = 0;
  int movesSeen = 0;  // moves whose pair the truth showed gone
  double recognitionMs = 0;
  int recognitions = 0;
  double captureMs = 0;
  int captures = 0;
  WinRect captureRect;
  int scoreRead = -1;
  int scoreTruth = -1;
};

class EngineCheck {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::uint32_t kStepMs = 100;  // between two reads while waiting

  explicit EngineCheck(const EngineCheckOptions& options) : options_(options) {}

  GameScreen& Screen() { return screen_; }
  Engine& SolverEngine() { return engine_; }
  const EngineCheckOptions& Options() const { return options_; }

  // Reports a failed check on stderr; always false.
  bool Fail(const std::string& message) const;
  void Wait(std::uint32_t ms) const;

  // Waits for the game window and names it.
  bool FindWindow();
  // ReadScreenState, timed.
  BoardState TimedRead();
  // One read whose truth did not change while the screen was read, of a state the host says
  // the screen shows. False on a timeout.
  bool StableRead(BoardState& state, PracticeTruth& truth);
  // True when the read is what the truth says; counts the comparison and reports a
  // difference.
  bool Compare(const BoardState& state, const PracticeTruth& truth, const std::string& what);
  // Plays count moves, each read checked first and each pair seen to go.
  bool PlayMoves(std::uint32_t count);
  // Waits for the end screen, checks the read and the score against the truth and, with a
  // record, the record's last game.
  bool ReadEndScreen();
  // Times window snapshots of the game window.
  void MeasureCapture();
  // The whole screen; false when it cannot be captured.
  bool CaptureDesktop(Bitmap& out) const;
  void PrintFigures() const;

  // Wanted when a read differs: the window as it was read goes there, once (BMP).
  std::string mismatchPicturePath;
  CheckFigures figures;

 private:
  bool CheckRecord();

  EngineCheckOptions options_;
  GameScreen screen_;
  Engine engine_;
  bool offsetKnown_ = false;
  Point pageOffset_;      // read origin minus page origin, once known
  WinRect offsetWindow_;  // the game window when the offset was learnt

};

double MillisecondsSince(EngineCheck::Clock::time_point start);

}  // namespace qm::check
