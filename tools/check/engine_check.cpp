// The end-to-end check's shared steps.
#include "check/engine_check.h"

#include <cstdio>
#include <iostream>

#include "base/quote.h"
#include "desktop/locator_state.h"
#include "imaging/bmp_io.h"
#include "imaging/capture.h"
#include "platform/platform.h"
#include "practice/game.h"
#include "state/app.h"

namespace qm::check {

// Fractional milliseconds on the steady clock, so reads shorter than a millisecond still add up in
// the totals.
double MillisecondsSince(EngineCheck::Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(EngineCheck::Clock::now() - start).count();
}

bool EngineCheck::Fail(const std::string& message) const {
  std::cerr << options_.name << ": " << message << "\n";
  return false;
}

void EngineCheck::Wait(std::uint32_t ms) const { CurrentPlatform().Sleep(ms); }

// Polls up to 300 times with kStepMs between tries, about thirty seconds plus lookup time, before
// giving up.
bool EngineCheck::FindWindow() {
  for (int i = 0; i < 300; ++i) {
    if (screen_.FindGameWindow()) {
      std::string className;
      std::string title;
      // Class name and title are only printed; their results are not checked.
      CurrentPlatform().ClassName(screen_.gameWindow, className);
      CurrentPlatform().WindowTitle(screen_.gameWindow, title);
      std::cout << "game window: class " << Quoted(className) << ", title " << Quoted(title)
                << std::endl;
      return true;
    }
    Wait(kStepMs);
  }
  return Fail("no game window appeared");
}

// Adds the read's time to recognitionMs and counts it, so PrintFigures can give a mean per read.
BoardState EngineCheck::TimedRead() {
  const Clock::time_point start = Clock::now();
  BoardState state = screen_.ReadScreenState();
  figures.recognitionMs += MillisecondsSince(start);
  ++figures.recognitions;
  return state;
}

// Brackets the screen read between two reads of the truth file: an equal sequence before and after
// means the game wrote no change meanwhile, so read and truth describe one state.
bool EngineCheck::StableRead(BoardState& state, PracticeTruth& truth) {
  // Every failed attempt waits kStepMs, so at least five seconds pass before the failure is
  // reported.
  for (int attempt = 0; attempt < 50; ++attempt) {
    PracticeTruth before;
    PracticeTruth after;
    // A state the screen does not show yet is not read.
    if (!ReadPracticeTruth(options_.truthPath, before) || !before.shown) {
      Wait(kStepMs);
      continue;
    }
    BoardState read = TimedRead();
    // The later truth is the one kept; a failed read of the file counts as a change and the
    // attempt is repeated.
    if (ReadPracticeTruth(options_.truthPath, after) && after.sequence == before.sequence) {
      state = read;
      truth = after;
      return true;
    }
    Wait(kStepMs);
  }
  return Fail("the game's truth kept changing while the screen was read");
}

bool EngineCheck::Compare(const BoardState& state, const PracticeTruth& truth,
                          const std::string& what) {
  ++figures.readsCompared;
  const Point origin = screen_.GetOrigin();
  // State and screen kind must both equal the truth's before the origin is looked at.
  bool same = state == truth.state && screenKind == truth.screenKind;
  if (same && options_.originInPage) {
    // The page keeps its place in the window while the window keeps its size; a new size
    // may lay the browser out anew, so the offset is learnt again.
    const Point offset{origin.x - truth.origin.x, origin.y - truth.origin.y};
    WinRect rect;
    CurrentPlatform().GetWindowRect(screen_.gameWindow, rect);
    // The offset is learnt only from a read whose state and kind already match, and learnt again
    // whenever the window's width or height differs from the one recorded.
    if (!offsetKnown_ || rect.Width() != offsetWindow_.Width() ||
        rect.Height() != offsetWindow_.Height()) {
      pageOffset_ = offset;
      offsetWindow_ = rect;
      offsetKnown_ = true;
    }
    same = offset == pageOffset_;
  } else if (same) {
    same = origin == truth.origin;
  }
  if (same) {
    ++figures.readsMatched;
    return true;
  }
  std::cerr << options_.name << ": " << what << ": the read differs from the truth\n"
            << "  read  " << state << " kind " << screenKind << " origin " << origin.x << ","
            << origin.y << "\n"
            << "  truth " << truth.state << " kind " << truth.screenKind << " origin "
            << truth.origin.x << "," << truth.origin.y
            << (options_.originInPage ? " (page)" : "") << "\n";
  std::string error;
  // The snapshot is written only at the first mismatch of the run, so later ones do not overwrite
  // it; a failed write is passed over.
  if (!mismatchPicturePath.empty() && figures.readsCompared - figures.readsMatched == 1 &&
      WriteBmpFile(mismatchPicturePath, WindowSnapshot, error)) {
    std::cerr << "  the window as read: " << mismatchPicturePath << "\n";
  }
  return false;
}

bool EngineCheck::PlayMoves(std::uint32_t count) {
  // A read may come while the window is being drawn anew; the check reads again, but it never
  // plays on a read that differs.
  constexpr int kReadAttempts = 8;
  bool ok = true;
  for (std::uint32_t i = 0; i < count; ++i) {
    const int n = figures.movesPlayed;
    BoardState state;
    PracticeTruth truth;
    bool matched = false;
    // Each attempt takes a fresh stable read; a failed StableRead ends the whole run at once.
    for (int attempt = 0; attempt < kReadAttempts && !matched; ++attempt) {
      if (!StableRead(state, truth)) return false;
      matched = Compare(state, truth, "before move " + std::to_string(n + 1));
      if (!matched) Wait(kStepMs);
    }
    if (!matched) return Fail("no read matched the truth before move " + std::to_string(n + 1));
    const MoveList moves = engine_.FindMove(state);
    // The first two entries are the pair; fewer entries or an index off the board stops the run
    // before anything is clicked.
    if (moves.size() < 2 || moves[0] >= kCellCount || moves[1] >= kCellCount) {
      return Fail("the solver chose no pair on the board before move " + std::to_string(n + 1));
    }
    const int a = moves[0];
    const int b = moves[1];
    // autoPlayActive is true only for the span of ExecuteMove.
    autoPlayActive = true;
    screen_.ExecuteMove(moves);
    autoPlayActive = false;
    ++figures.movesPlayed;
    bool gone = false;
    // Polls the truth up to 50 times, about five seconds, until both cells read as kEmptyCell.
    for (int i = 0; i < 50 && !gone; ++i) {
      PracticeTruth after;
      gone = ReadPracticeTruth(options_.truthPath, after) && after.state[a] == kEmptyCell &&
             after.state[b] == kEmptyCell;
      if (!gone) Wait(kStepMs);
    }
    // A pair that stays makes the result false, but play goes on with the next move and movesSeen
    // is not counted.
    if (!gone) {
      ok = false;
      Fail("move " + std::to_string(n + 1) + ": cells " + std::to_string(a) + " and " +
           std::to_string(b) + " are still on the board");
      continue;
    }
    ++figures.movesSeen;
    // The removed pair's animation ends before the next read.
    Wait(practice::kRemoveAnimationMs + 100);
  }
  return ok;
}

bool EngineCheck::ReadEndScreen() {
  // The truth must say "end" both before StableRead and in the truth it returns, since StableRead
  // overwrites truth.
  for (int i = 0; i < 100; ++i) {
    PracticeTruth truth;
    BoardState state;
    if (ReadPracticeTruth(options_.truthPath, truth) && truth.screen == "end" &&
        StableRead(state, truth) && truth.screen == "end") {
      // The result is kept, not returned, so the score is still read and checked.
      const bool same = Compare(state, truth, "end screen");
      figures.scoreRead = screen_.ReadScore();
      figures.scoreTruth = truth.score;
      if (figures.scoreRead != figures.scoreTruth) {
        return Fail("the score read is " + std::to_string(figures.scoreRead) +
                    ", the game shows " + std::to_string(figures.scoreTruth));
      }
      // CheckRecord runs only when the read matched.
      return same && CheckRecord();
    }
    Wait(kStepMs);
  }
  return Fail("the game never showed its end screen");
}

bool EngineCheck::CheckRecord() {
  if (options_.recordPath.empty()) return true;
  for (int i = 0; i < 50; ++i) {
    std::vector<FinishedGame> games;
    // A record with no game yet is polled again like an unreadable one, up to 50 times.
    if (ReadPracticeRecord(options_.recordPath, games) && !games.empty()) {
      const FinishedGame& last = games.back();
      std::cout << "record: game " << last.game << ", score " << last.score << ", "
                << (last.won ? "won" : "lost") << ", " << last.pairs << " pairs" << std::endl;
      // Only the last game counts: it must have the truth's final score, not be marked won, and
      // hold at least as many pairs as moves seen removed.
      if (last.score != figures.scoreTruth || last.won || last.pairs < figures.movesSeen) {
        return Fail("the record of the finished game is wrong: game " +
                    std::to_string(last.game));
      }
      return true;
    }
    Wait(kStepMs);
  }
  return Fail("no finished game in the record file " + Quoted(options_.recordPath));
}

void EngineCheck::MeasureCapture() {
  // Without the window's rectangle nothing is timed and captures stays 0, so no capture line is
  // printed.
  if (!CurrentPlatform().GetWindowRect(screen_.gameWindow, figures.captureRect)) return;
  Bitmap probe;
  for (int i = 0; i < 20; ++i) {
    const Clock::time_point start = Clock::now();
    SnapshotWindow(screen_.gameWindow, probe);
    figures.captureMs += MillisecondsSince(start);
    ++figures.captures;
  }
}

bool EngineCheck::CaptureDesktop(Bitmap& out) const {
  Platform& platform = CurrentPlatform();
  const int width = platform.GetSystemMetrics(kSmCxScreen);
  const int height = platform.GetSystemMetrics(kSmCyScreen);
  // Right and bottom are the last column and row: 1919 and 1079 on a 1920 by 1080 screen.
  return CaptureRect(platform.DesktopWindow(), Rect{0, 0, width - 1, height - 1}, out);
}

void EngineCheck::PrintFigures() const {
  std::printf("moves: %d played, %d seen removed in the truth\n", figures.movesPlayed,
              figures.movesSeen);
  std::printf("reads: %d of %d matched the truth\n", figures.readsMatched,
              figures.readsCompared);
  // Means are printed only when something was counted, so no division by zero.
  if (figures.captures > 0) {
    std::printf("capture: %.1f ms per window snapshot (%d x %d, mean of %d)\n",
                figures.captureMs / figures.captures, figures.captureRect.Width(),
                figures.captureRect.Height(), figures.captures);
  }
  if (figures.recognitions > 0) {
    std::printf("recognition: %.1f ms per ReadScreenState, snapshot included (mean of %d)\n",
                figures.recognitionMs / figures.recognitions, figures.recognitions);
  }
  // scoreRead stays -1 until ReadEndScreen reaches the score; runs that never got there print no
  // score line.
  if (figures.scoreRead >= 0) {
    std::printf("score: read %d, the game shows %d\n", figures.scoreRead, figures.scoreTruth);
  }
  std::fflush(stdout);
}

}  // namespace qm::check
