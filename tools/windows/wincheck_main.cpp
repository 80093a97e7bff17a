// quillmere-wincheck.exe: the end-to-end check of the engine on the real Windows desktop. With
// QuillmerePractice.exe running (and writing its truth), it finds the game window, lets the
// locator reset the zoom and resize the page area, reads the screen and compares every read
// with the game's truth, plays moves with real input and checks in the truth that each pair
// went, and reads the final score at the end screen. Prints the figures; exit status 0 only
// when every check held.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/quote.h"
#include "base/random.h"
#include "cli/commands.h"
#include "cli/game_args.h"
#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "imaging/bmp_io.h"
#include "imaging/capture.h"
#include "imaging/file_bytes.h"
#include "platform/platform.h"
#include "practice/game.h"
#include "solver/engine.h"
#include "state/app.h"

namespace qm::windows {
namespace {

constexpr const char* kUsage =
    "usage: quillmere-wincheck --truth FILE.json [--record FILE] [--moves N] [--screenshot "
    "FILE.bmp]\n"
    "  Runs against a QuillmerePractice window started with --truth FILE.json (and, for the\n"
    "  end screen, --end-after-pairs N and --record FILE). Plays N moves (default 10).\n";

constexpr int kPageWidth = 848;
constexpr int kPageHeight = 600;
constexpr std::uint32_t kStepMs = 100;  // between two reads while waiting
// Reads before a move, so that one drawn while the window changed is read again.
constexpr int kReadAttempts = 8;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Options {
  std::string truthPath;
  std::string recordPath;
  std::string screenshotPath;
  std::uint32_t moves = 10;
};

// What the practice program last wrote.
struct Truth {
  int sequence = -1;
  std::string screen;
  int screenKind = 0;
  Point origin;
  std::string state;
  int zoom = 0;
  int pageWidth = 0;
  int pageHeight = 0;
  int score = 0;
  int pairsRemoved = 0;
};

bool ReadTruth(const std::string& path, Truth& out) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, 1 << 20, bytes, error)) return false;
  const nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  Truth t;
  t.sequence = j.value("sequence", -1);
  t.screen = j.value("screen", "");
  t.screenKind = j.value("screenKind", 0);
  if (j.contains("origin")) t.origin = {j["origin"].value("x", 0), j["origin"].value("y", 0)};
  t.state = j.value("state", "");
  t.zoom = j.value("zoom", 0);
  if (j.contains("pageRect")) {
    const auto& r = j["pageRect"];
    t.pageWidth = r.value("right", 0) - r.value("left", 0);
    t.pageHeight = r.value("bottom", 0) - r.value("top", 0);
  }
  t.score = j.value("score", 0);
  t.pairsRemoved = j.value("pairsRemoved", 0);
  if (t.sequence < 0 || t.state.size() != static_cast<std::size_t>(kBoardStateLength)) {
    return false;
  }
  out = t;
  return true;
}

class Check {
 public:
  explicit Check(const Options& options) : options_(options) {}
  int Run();

 private:
  bool Fail(const std::string& message) {
    std::cerr << "quillmere-wincheck: " << message << "\n";
    return false;
  }
  void Wait(std::uint32_t ms) { CurrentPlatform().Sleep(ms); }
  BoardState TimedRead();
  // One read whose truth did not change while the screen was read. False on a timeout.
  bool StableRead(BoardState& state, Truth& truth);
  // Compares a read with the truth; counts and reports the result.
  bool Compare(const BoardState& state, const Truth& truth, const std::string& what);
  bool FindWindow();
  bool AdjustBrowser();
  bool PlayMoves();
  bool ReadEndScreen();
  // The record file's last line is the game that just ended, with the score shown.
  bool CheckRecord();
  void MeasureCapture();
  void SaveScreenshot();
  void PrintFigures() const;

  Options options_;
  GameScreen screen_;
  Engine engine_;
  int readsCompared_ = 0;
  int readsMatched_ = 0;
  int movesPlayed_ = 0;
  int movesSeen_ = 0;
  double recognitionMs_ = 0;
  int recognitions_ = 0;
  double captureMs_ = 0;
  int captures_ = 0;
  WinRect captureRect_;
  int scoreRead_ = -1;
  int scoreTruth_ = -1;
};

BoardState Check::TimedRead() {
  const Clock::time_point start = Clock::now();
  BoardState state = screen_.ReadScreenState();
  recognitionMs_ += MillisecondsSince(start);
  ++recognitions_;
  return state;
}

bool Check::StableRead(BoardState& state, Truth& truth) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    Truth before;
    Truth after;
    if (!ReadTruth(options_.truthPath, before)) {
      Wait(kStepMs);
      continue;
    }
    BoardState read = TimedRead();
    if (ReadTruth(options_.truthPath, after) && after.sequence == before.sequence) {
      state = read;
      truth = after;
      return true;
    }
    Wait(kStepMs);
  }
  return Fail("the game's truth kept changing while the screen was read");
}

bool Check::Compare(const BoardState& state, const Truth& truth, const std::string& what) {
  ++readsCompared_;
  const Point origin = screen_.GetOrigin();
  if (state == truth.state && origin == truth.origin && screenKind == truth.screenKind) {
    ++readsMatched_;
    return true;
  }
  std::cerr << "quillmere-wincheck: " << what << ": the read differs from the truth\n"
            << "  read  " << state << " kind " << screenKind << " origin " << origin.x << ","
            << origin.y << "\n"
            << "  truth " << truth.state << " kind " << truth.screenKind << " origin "
            << truth.origin.x << "," << truth.origin.y << "\n";
  // The window as it was read, to see what recognition saw.
  std::string error;
  if (!options_.screenshotPath.empty() && readsCompared_ - readsMatched_ == 1 &&
      WriteBmpFile(options_.screenshotPath + ".mismatch.bmp", WindowSnapshot, error)) {
    std::cerr << "  the window as read: " << options_.screenshotPath << ".mismatch.bmp\n";
  }
  return false;
}

bool Check::FindWindow() {
  for (int i = 0; i < 200; ++i) {
    if (screen_.FindGameWindow()) {
      std::string className;
      std::string title;
      CurrentPlatform().ClassName(screen_.gameWindow, className);
      CurrentPlatform().WindowTitle(screen_.gameWindow, title);
      std::cout << "game window: class " << Quoted(className) << ", title " << Quoted(title)
                << "\n";
      return true;
    }
    Wait(kStepMs);
  }
  return Fail("no game window appeared");
}

// Reads until the locator has reset the zoom and brought the page area to 848 x 600, and the
// board is located as the truth says.
bool Check::AdjustBrowser() {
  const Clock::time_point start = Clock::now();
  double zoomResetAt = -1;
  for (int i = 0; i < 300; ++i) {
    const BoardState state = TimedRead();
    Truth truth;
    if (ReadTruth(options_.truthPath, truth)) {
      if (zoomResetAt < 0 && truth.zoom == 100 && !zoomResetPending) {
        zoomResetAt = MillisecondsSince(start);
      }
      // Located by the anchor in a window that kept its size, reading what the game shows.
      if (zoomResetAt >= 0 && truth.pageWidth == kPageWidth && truth.pageHeight == kPageHeight &&
          screen_.IsLocated() && areaLocked && screenKind == truth.screenKind &&
          screen_.GetOrigin() == truth.origin && state == truth.state) {
        std::cout << "zoom reset after " << static_cast<int>(zoomResetAt) << " ms; page area "
                  << truth.pageWidth << " x " << truth.pageHeight << " and game located after "
                  << static_cast<int>(MillisecondsSince(start)) << " ms\n";
        return true;
      }
    }
    Wait(kStepMs);
  }
  Truth truth;
  ReadTruth(options_.truthPath, truth);
  return Fail("the browser was not adjusted: zoom " + std::to_string(truth.zoom) +
              ", page area " + std::to_string(truth.pageWidth) + " x " +
              std::to_string(truth.pageHeight) + ", located " +
              (screen_.IsLocated() ? "yes" : "no"));
}

bool Check::PlayMoves() {
  bool ok = true;
  for (std::uint32_t n = 0; n < options_.moves; ++n) {
    // A read may come while the window is being drawn anew; the assistant reads again at its
    // next step, and so does the check, but it never plays on a read that differs.
    BoardState state;
    Truth truth;
    bool matched = false;
    for (int attempt = 0; attempt < kReadAttempts && !matched; ++attempt) {
      if (!StableRead(state, truth)) return false;
      matched = Compare(state, truth, "before move " + std::to_string(n + 1));
      if (!matched) Wait(kStepMs);
    }
    if (!matched) return Fail("no read matched the truth before move " + std::to_string(n + 1));
    const MoveList moves = engine_.FindMove(state);
    if (moves.size() < 2 || moves[0] >= kCellCount || moves[1] >= kCellCount) {
      return Fail("the solver chose no pair on the board before move " + std::to_string(n + 1));
    }
    const int a = moves[0];
    const int b = moves[1];
    autoPlayActive = true;
    screen_.ExecuteMove(moves);
    autoPlayActive = false;
    ++movesPlayed_;
    bool gone = false;
    for (int i = 0; i < 50 && !gone; ++i) {
      Truth after;
      gone = ReadTruth(options_.truthPath, after) && after.state[a] == kEmptyCell &&
             after.state[b] == kEmptyCell;
      if (!gone) Wait(kStepMs);
    }
    if (!gone) {
      ok = false;
      Fail("move " + std::to_string(n + 1) + ": cells " + std::to_string(a) + " and " +
           std::to_string(b) + " are still on the board");
      continue;
    }
    ++movesSeen_;
    if (!options_.screenshotPath.empty() && n + 1 == options_.moves / 2) SaveScreenshot();
    // The removed pair's animation ends before the next read.
    Wait(practice::kRemoveAnimationMs + 100);
  }
  return ok;
}

bool Check::ReadEndScreen() {
  for (int i = 0; i < 100; ++i) {
    Truth truth;
    BoardState state;
    if (ReadTruth(options_.truthPath, truth) && truth.screen == "end" &&
        StableRead(state, truth) && truth.screen == "end") {
      const bool same = Compare(state, truth, "end screen");
      scoreRead_ = screen_.ReadScore();
      scoreTruth_ = truth.score;
      if (scoreRead_ != scoreTruth_) {
        return Fail("the score read is " + std::to_string(scoreRead_) + ", the game shows " +
                    std::to_string(scoreTruth_));
      }
      return same && CheckRecord();
    }
    Wait(kStepMs);
  }
  return Fail("the game never showed its end screen");
}

bool Check::CheckRecord() {
  if (options_.recordPath.empty()) return true;
  for (int i = 0; i < 50; ++i) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (ReadFileBytes(options_.recordPath, 1 << 20, bytes, error)) {
      std::string text(bytes.begin(), bytes.end());
      while (!text.empty() && text.back() == '\n') text.pop_back();
      const std::string last = text.substr(text.rfind('\n') == std::string::npos
                                               ? 0
                                               : text.rfind('\n') + 1);
      const nlohmann::json j = nlohmann::json::parse(last, nullptr, false);
      if (!j.is_discarded() && j.is_object()) {
        std::cout << "record: " << last << "\n";
        if (j.value("score", -1) != scoreTruth_ || j.value("won", true) ||
            j.value("pairs", 0) < movesSeen_) {
          return Fail("the record of the finished game is wrong: " + Quoted(last));
        }
        return true;
      }
    }
    Wait(kStepMs);
  }
  return Fail("no finished game in the record file " + Quoted(options_.recordPath));
}

void Check::MeasureCapture() {
  if (!CurrentPlatform().GetWindowRect(screen_.gameWindow, captureRect_)) return;
  Bitmap probe;
  for (int i = 0; i < 20; ++i) {
    const Clock::time_point start = Clock::now();
    SnapshotWindow(screen_.gameWindow, probe);
    captureMs_ += MillisecondsSince(start);
    ++captures_;
  }
}

void Check::SaveScreenshot() {
  Platform& platform = CurrentPlatform();
  const int width = platform.GetSystemMetrics(kSmCxScreen);
  const int height = platform.GetSystemMetrics(kSmCyScreen);
  Bitmap shot;
  std::string error;
  if (!CaptureRect(platform.DesktopWindow(), Rect{0, 0, width - 1, height - 1}, shot) ||
      !WriteBmpFile(options_.screenshotPath, shot, error)) {
    Fail("cannot save the screenshot " + Quoted(options_.screenshotPath) + " " + error);
    return;
  }
  std::cout << "screenshot: " << options_.screenshotPath << " (" << width << " x " << height
            << ")\n";
}

void Check::PrintFigures() const {
  std::printf("moves: %d played, %d seen removed in the truth\n", movesPlayed_, movesSeen_);
  std::printf("reads: %d of %d matched the truth\n", readsMatched_, readsCompared_);
  if (captures_ > 0) {
    std::printf("capture: %.1f ms per window snapshot (%d x %d, mean of %d)\n",
                captureMs_ / captures_, captureRect_.Width(), captureRect_.Height(), captures_);
  }
  if (recognitions_ > 0) {
    std::printf("recognition: %.1f ms per ReadScreenState, snapshot included (mean of %d)\n",
                recognitionMs_ / recognitions_, recognitions_);
  }
  if (scoreRead_ >= 0) std::printf("score: read %d, the game shows %d\n", scoreRead_, scoreTruth_);
}

int Check::Run() {
  if (!InitPlatform(nullptr)) {
    Fail("no platform backend starts here");
    return 1;
  }
  SeedRandom(static_cast<std::uint32_t>(CurrentPlatform().GetTickCount()));
  bool ok = FindWindow() && AdjustBrowser();
  if (ok) {
    MeasureCapture();
    ok = PlayMoves();
    ok = ReadEndScreen() && ok;
  }
  PrintFigures();
  if (screen_.gameWindow != kNoWindow) {
    CurrentPlatform().PostWindowMessage(screen_.gameWindow, kWmClose, 0, 0);
  }
  TerminatePlatform();
  return ok ? 0 : 1;
}

bool ParseArgs(const cli::Args& args, Options& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--truth") {
      if (!cli::TakeValue(args, i, options.truthPath, error)) return false;
    } else if (a == "--record") {
      if (!cli::TakeValue(args, i, options.recordPath, error)) return false;
    } else if (a == "--screenshot") {
      if (!cli::TakeValue(args, i, options.screenshotPath, error)) return false;
    } else if (a == "--moves") {
      if (!cli::TakeUnsigned(args, i, options.moves, error)) return false;
    } else {
      error = "unknown argument " + Quoted(a);
      return false;
    }
  }
  if (options.truthPath.empty()) error = "--truth is required";
  return error.empty();
}

}  // namespace
}  // namespace qm::windows

int main(int argc, char** argv) {
  const qm::cli::Args args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << qm::windows::kUsage;
    return 0;
  }
  qm::windows::Options options;
  std::string error;
  if (!qm::windows::ParseArgs(args, options, error)) {
    std::cerr << "quillmere-wincheck: " << error << " (see --help)\n";
    return 2;
  }
  qm::windows::Check check(options);
  return check.Run();
}
