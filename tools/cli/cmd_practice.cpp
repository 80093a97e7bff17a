// quillmere-cli practice-shot: renders the practice game's browser window on a chosen screen
// and writes the picture and the truth that perfect recognition would read from it.
#include "cli/cmd_practice.h"

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/quote.h"
#include "cli/game_args.h"
#include "cli/truth_json.h"
#include "imaging/bmp_io.h"
#include "imaging/file_bytes.h"
#include "practice/browser_window.h"
#include "practice/truth.h"

namespace qm::cli {

namespace {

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

bool ParseArgs(const Args& args, ShotRequest& req, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "--seed") {
      if (!TakeUnsigned(args, i, req.seed, error)) return false;
      req.haveSeed = true;
    } else if (a == "--screen") {
      if (!TakeValue(args, i, req.screen, error)) return false;
    } else if (a == "--faster-ranks") {
      req.fasterRanks = true;
    } else if (a == "--variant") {
      if (!TakeValue(args, i, v, error)) return false;
      std::uint32_t k = 0;
      if (!ParseUnsigned(v, k) || k > 9) {
        error = "--variant wants a small whole number, not " + Quoted(v);
        return false;
      }
      req.variant = static_cast<int>(k);
    } else if (a == "--deal") {
      if (!TakeDealMode(args, i, req.deal, error)) return false;
    } else if (a == "--out") {
      if (!TakeValue(args, i, req.out, error)) return false;
    } else if (a == "--truth") {
      if (!TakeValue(args, i, req.truth, error)) return false;
    } else {
      error = "unknown argument " + Quoted(a);
      return false;
    }
  }
  if (!req.haveSeed)
    error = "--seed is required";
  else if (req.screen.empty())
    error = "--screen is required";
  else if (req.out.empty())
    error = "--out is required";
  else if (req.truth.empty())
    error = "--truth is required";
  return error.empty();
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
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  ShotRequest req;
  std::string error;
  if (!ParseArgs(args, req, error)) return Fail(err, kName, error + " (see --help)");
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
