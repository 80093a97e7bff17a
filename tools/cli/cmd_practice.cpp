// quillmere-cli practice-shot: renders the practice game's browser window on a chosen screen
// and writes the picture and the truth that perfect recognition would read from it.
#include "cli/cmd_practice.h"

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/quote.h"
#include "cli/game_args.h"
#include "cli/options.h"
#include "cli/truth_json.h"
#include "imaging/bmp_io.h"
#include "imaging/file_bytes.h"
#include "practice/browser_window.h"
#include "practice/truth.h"

namespace qm::cli {

namespace {

namespace fs = std::filesystem;
using practice::EventKind;

constexpr const char* kUsage =
    "usage: quillmere-cli practice-shot --seed N --screen SCREEN [--faster-ranks]\n"
    "                                   [--variant K] [--deal solvable|random]\n"
    "                                   --out FILE.bmp --truth FILE.json\n"
    "  SCREEN: board, lobby, pause, end, dialog-120, dialog-123, dialog-124, dialog-126,\n"
    "          dialog-127, dialog-139\n"
    "  Writes the whole browser window of the practice game (seeded with N) as the desktop\n"
    "  shows it, and a JSON file with the window class, the game-area origin in window\n"
    "  coordinates, the screen kind and the 150-character board state.\n"
    "  Both files are written or neither; an existing file is replaced whole.\n"
    "  --variant K picks the dialog, lobby or pause variant (default: drawn from the seed).\n"
    "  --deal picks how the tiles are dealt: so that the board can be cleared (solvable, the\n"
    "  default) or on random cells, clearable or not (random).\n";

struct ShotRequest {
  std::uint32_t seed = 0;
  bool haveSeed = false;
  std::string screen;
  bool fasterRanks = false;
  int variant = -1;
  practice::DealMode deal = practice::DealMode::kSolvable;
  std::string out;
  std::string truth;
};

bool ParseArgs(const Args& args, ShotRequest& req, bool& help, std::string& error) {
  const Option options[] = {
      {"--seed", 1, "",
       [&](std::span<const std::string> v, std::string& wanted) {
         wanted = "a whole number from 0 to 4294967295";
         return req.haveSeed = ParseUnsigned(v[0], req.seed);
       }},
      TextOption("--screen", req.screen),
      Flag("--faster-ranks", req.fasterRanks),
      {"--variant", 1, "",
       [&](std::span<const std::string> v, std::string& wanted) {
         std::uint32_t k = 0;
         wanted = "a whole number from 0 to 9";
         if (!ParseUnsigned(v[0], k) || k > 9) return false;
         req.variant = static_cast<int>(k);
         return true;
       }},
      DealOption("--deal", req.deal),
      PathOption("--out", req.out),
      PathOption("--truth", req.truth),
  };
  CommandLine line;
  if (!ParseCommandLine(args, options, /*takesOperands=*/false, line, error)) return false;
  help = line.help;
  if (help) return true;
  if (!req.haveSeed)
    error = "--seed is required (see --help)";
  else if (req.screen.empty())
    error = "--screen is required (see --help)";
  else if (req.out.empty())
    error = "--out is required (see --help)";
  else if (req.truth.empty())
    error = "--truth is required (see --help)";
  return error.empty();
}

// Whether the two paths name one file: the same name, links that lead to one file, or hard
// links to it. Writing both would leave only the second.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  // A file not there yet: where each name's links end, as the writer follows them.
  auto finalTarget = [](fs::path path) {
    std::error_code code;
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, code)); ++hop) {
      const fs::path target = fs::read_symlink(path, code);
      if (code) break;
      path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return fs::weakly_canonical(fs::absolute(path, code), code);
  };
  return finalTarget(a) == finalTarget(b);
}

// Brings the game to the requested screen; false for an unknown screen name.
bool ReachScreen(practice::PracticeGame& game, const std::string& screen, int variant,
                 std::uint32_t seed) {
  const int drawn = static_cast<int>(seed % 6);
  auto pick = [&](int count) { return variant >= 0 ? variant % count : drawn % count; };
  // Boards and ends of game come from a game under way, so holes and a score show.
  if (screen == "board") {
    practice::PlayFirstPairs(game, static_cast<int>(seed % 25));
    return true;
  }
  if (screen == "lobby") {
    game.TriggerEvent(EventKind::kLobby, pick(practice::kLobbyVariants), 0);
  } else if (screen == "pause") {
    game.TriggerEvent(EventKind::kPause, pick(practice::kPauseVariants), 0);
  } else if (screen == "end") {
    practice::PlayFirstPairs(game, 3 + static_cast<int>(seed % 25));
    game.EndGameNow(seed % 2 == 0, 60000);
  } else if (screen == "dialog-120") {
    game.TriggerEvent(EventKind::kOkDialog, pick(practice::kOkVariants), 0);
  } else if (screen == "dialog-123" || screen == "dialog-124") {
    game.TriggerEvent(EventKind::kTwoButtonDialog, 0, 0);
  } else if (screen == "dialog-126") {
    game.TriggerEvent(EventKind::kCollectDialog, 0, 0);
  } else if (screen == "dialog-127" || screen == "dialog-140") {
    game.TriggerEvent(EventKind::kCancelDialog, 0, 0);
  } else if (screen == "dialog-139") {
    game.TriggerEvent(EventKind::kStripedDialog, 0, 0);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int RunPracticeShot(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  constexpr const char* kName = "practice-shot";
  ShotRequest req;
  std::string error;
  bool help = false;
  if (!ParseArgs(args, req, help, error)) return Fail(err, kName, error);
  if (help) {
    out << kUsage;
    return 0;
  }
  if (SameFile(req.out, req.truth)) {
    return Fail(err, kName,
                "--out and --truth name the same file " + Quoted(req.out) + " (see --help)");
  }
  practice::GameOptions options;
  options.seed = req.seed;
  options.randomEvents = false;
  options.deal = req.deal;
  practice::BrowserWindow window(options);
  if (!ReachScreen(window.Game(), req.screen, req.variant, req.seed)) {
    return Fail(err, kName, "unknown screen " + Quoted(req.screen) + " (see --help)");
  }
  Bitmap picture;
  window.Render(0, picture);
  std::vector<std::uint8_t> pictureBytes;
  if (!EncodeBmp(picture, pictureBytes, error)) return Fail(err, kName, error);
  nlohmann::ordered_json j = PracticeTruthJson(window, req.fasterRanks);
  // The final score as the end-of-game screen shows it.
  if (req.screen == "end") j["score"] = window.Game().Score();
  const std::string text = j.dump(2) + "\n";
  const std::vector<std::uint8_t> truthBytes(text.begin(), text.end());
  // Both files or neither: a bad --truth must not leave a picture behind without its truth.
  const FileContent files[] = {{req.out, pictureBytes}, {req.truth, truthBytes}};
  if (!WriteFiles(files, error)) return Fail(err, kName, error);
  return 0;
}

}  // namespace qm::cli
