// quillmere-wincheck.exe: the end-to-end check of the engine on the real Windows desktop. With
// QuillmerePractice.exe running (and writing its truth), it finds the game window, lets the
// locator reset the zoom and resize the page area, reads the screen and compares every read
// with the game's truth, plays moves with real input and checks in the truth that each pair
// went, and reads the final score at the end screen. Prints the figures; exit status 0 only
// when every check held.
#include <iostream>
#include <string>

#include "base/quote.h"
#include "base/random.h"
#include "check/engine_check.h"
#include "cli/commands.h"
#include "cli/game_args.h"
#include "desktop/locator_state.h"
#include "imaging/bmp_io.h"
#include "platform/platform.h"
#include "state/app.h"

namespace qm::windows {
namespace {

constexpr const char* kName = "quillmere-wincheck";
constexpr const char* kUsage =
    "usage: quillmere-wincheck --truth FILE.json [--record FILE] [--moves N] [--screenshot "
    "FILE.bmp]\n"
    "  Runs against a QuillmerePractice window started with --truth FILE.json (and, for the\n"
    "  end screen, --end-after-pairs N and --record FILE). Plays N moves (default 10).\n";

constexpr int kPageWidth = 848;
constexpr int kPageHeight = 600;

struct Options {
  check::EngineCheckOptions check;
  std::string screenshotPath;
};

// Reads until the locator has reset the zoom and brought the page area to 848 x 600, and the
// board is located as the truth says.
bool AdjustBrowser(check::EngineCheck& c) {
  using check::MillisecondsSince;
  const check::EngineCheck::Clock::time_point start = check::EngineCheck::Clock::now();
  GameScreen& screen = c.Screen();
  double zoomResetAt = -1;
  check::PracticeTruth truth;
  for (int i = 0; i < 300; ++i) {
    const BoardState state = c.TimedRead();
    if (check::ReadPracticeTruth(c.Options().truthPath, truth)) {
      if (zoomResetAt < 0 && truth.zoom == 100 && !zoomResetPending) {
        zoomResetAt = MillisecondsSince(start);
      }
      // Located by the anchor in a window that kept its size, reading what the game shows.
      if (zoomResetAt >= 0 && truth.pageWidth == kPageWidth && truth.pageHeight == kPageHeight &&
          screen.IsLocated() && areaLocked && screenKind == truth.screenKind &&
          screen.GetOrigin() == truth.origin && state == truth.state) {
        std::cout << "zoom reset after " << static_cast<int>(zoomResetAt) << " ms; page area "
                  << truth.pageWidth << " x " << truth.pageHeight << " and game located after "
                  << static_cast<int>(MillisecondsSince(start)) << " ms\n";
        return true;
      }
    }
    c.Wait(check::EngineCheck::kStepMs);
  }
  return c.Fail("the browser was not adjusted: zoom " + std::to_string(truth.zoom) +
                ", page area " + std::to_string(truth.pageWidth) + " x " +
                std::to_string(truth.pageHeight) + ", located " +
                (screen.IsLocated() ? "yes" : "no"));
}

void SaveScreenshot(check::EngineCheck& c, const std::string& path) {
  Bitmap shot;
  std::string error;
  if (!c.CaptureDesktop(shot) || !WriteBmpFile(path, shot, error)) {
    c.Fail("cannot save the screenshot " + Quoted(path) + " " + error);
    return;
  }
  std::cout << "screenshot: " << path << " (" << shot.Width() << " x " << shot.Height() << ")\n";
}

int Run(const Options& options) {
  check::EngineCheck c(options.check);
  if (!InitPlatform(nullptr)) {
    c.Fail("no platform backend starts here");
    return 1;
  }
  if (!options.screenshotPath.empty()) {
    c.mismatchPicturePath = options.screenshotPath + ".mismatch.bmp";
  }
  SeedRandom(static_cast<std::uint32_t>(CurrentPlatform().GetTickCount()));
  bool ok = c.FindWindow() && AdjustBrowser(c);
  if (ok) {
    c.MeasureCapture();
    // The screenshot shows the game half way through the moves.
    const std::uint32_t half = options.check.moves / 2;
    ok = c.PlayMoves(half);
    if (!options.screenshotPath.empty()) SaveScreenshot(c, options.screenshotPath);
    if (ok) ok = c.PlayMoves(options.check.moves - half);
    ok = c.ReadEndScreen() && ok;
  }
  c.PrintFigures();
  if (c.Screen().gameWindow != kNoWindow) {
    CurrentPlatform().PostWindowMessage(c.Screen().gameWindow, kWmClose, 0, 0);
  }
  TerminatePlatform();
  return ok ? 0 : 1;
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
    } else {
      error = "unknown argument " + Quoted(a);
      return false;
    }
  }
  if (options.check.truthPath.empty()) error = "--truth is required";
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
  options.check.name = qm::windows::kName;
  std::string error;
  if (!qm::windows::ParseArgs(args, options, error)) {
    std::cerr << qm::windows::kName << ": " << error << " (see --help)\n";
    return 2;
  }
  return qm::windows::Run(options);
}
