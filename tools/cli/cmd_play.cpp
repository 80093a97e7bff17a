// quillmere-cli play: builds the simulated desktop with the practice game in its browser
// window and the real assistant on the headless backend, presses AutoPlay as a user would,
// and runs in virtual time until enough games were counted or the time is up.
#include "cli/cmd_play.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>

#include "app/statistics.h"
#include "base/quote.h"
#include "cli/game_args.h"
#include "host/assistant_desktop.h"
#include "imaging/png_io.h"
#include "state/app.h"
#include "state/settings.h"

namespace qm::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: quillmere-cli play [--games N] [--speed S] [--seed K] [--faster-ranks]\n"
    "                          [--settings FILE] [--picture FILE.png] [--max-minutes M]\n"
    "                          [--deal solvable|random]\n"
    "  Runs the assistant against the practice game (seeded with K, default 1) on the\n"
    "  simulated desktop: AutoPlay is clicked as a user would, and the run goes on in virtual\n"
    "  time until N games (default 3) are counted or M virtual minutes (default 60) pass.\n"
    "  Prints each new text of the state and statistics panes with its virtual time, a line\n"
    "  per finished game, a summary line and the practice game's own record of finished and\n"
    "  won games. --settings reads that INI file as the program's\n"
    "  settings file; --speed (1 fastest to 10) and --faster-ranks then override it.\n"
    "  --picture writes the desktop (the assistant beside the game) at the end as a PNG.\n"
    "  --deal: the practice game deals boards that can be cleared (solvable, the default) or\n"
    "  places the tiles at random, clearable or not (random).\n";

bool ParseInt(const std::string& text, int low, int high, int& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty() || v < low || v > high) return false;
  out = v;
  return true;
}

std::string Clock(std::uint64_t milliseconds) {
  const std::uint64_t seconds = milliseconds / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>((seconds / 60) % 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

struct PlayRequest {
  int games = 3;
  int speed = 0;  // 0: as the settings say
  int seed = 1;
  bool fasterRanks = false;
  std::string settings;
  std::string picture;
  int maxMinutes = 60;
  practice::DealMode deal = practice::DealMode::kSolvable;
};

bool ParseArgs(const Args& args, PlayRequest& req, std::string& error, bool& help) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      help = true;
      return true;
    }
    if (a == "--faster-ranks") {
      req.fasterRanks = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = Quoted(a) + " needs a value";
      return false;
    }
    const std::string& v = args[++i];
    bool ok = true;
    if (a == "--games") ok = ParseInt(v, 1, 100000, req.games);
    else if (a == "--speed") ok = ParseInt(v, 1, 10, req.speed);
    else if (a == "--seed") ok = ParseInt(v, 0, 1 << 30, req.seed);
    else if (a == "--max-minutes") ok = ParseInt(v, 1, 60 * 24 * 30, req.maxMinutes);
    else if (a == "--settings") req.settings = v;
    else if (a == "--picture") req.picture = v;
    else if (a == "--deal") ok = ParseDealMode(v, req.deal);
    else {
      error = "unknown option " + Quoted(a);
      return false;
    }
    if (!ok) {
      error = "bad value " + Quoted(v) + " for " + a;
      return false;
    }
  }
  return true;
}

// A folder of its own holding the settings file under the program's name for it.
class SettingsFolder {
 public:
  ~SettingsFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  bool Prepare(const std::string& settingsFile, std::string& programPath, std::string& error) {
    std::error_code code;
    if (!fs::is_regular_file(settingsFile, code)) {
      error = "settings file not found";
      return false;
    }
    path_ = fs::temp_directory_path(code) /
            ("quillmere-play-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
             std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    if (!fs::create_directories(path_, code) ||
        !fs::copy_file(settingsFile, path_ / "Quillmere.ini", code)) {
      error = "cannot prepare the settings file";
      return false;
    }
    programPath = (path_ / "Quillmere.exe").string();
    return true;
  }

 private:
  fs::path path_;
};

}  // namespace

int RunPlay(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  constexpr const char* kName = "play";
  PlayRequest req;
  std::string error;
  bool help = false;
  if (!ParseArgs(args, req, error, help)) return Fail(err, kName, error + " (see --help)");
  if (help) {
    out << kUsage;
    return 0;
  }
  AssistantDesktopOptions options;
  SettingsFolder folder;
  if (!req.settings.empty() && !folder.Prepare(req.settings, options.programPath, error)) {
    return Fail(err, kName, error);
  }
  AssistantDesktop host(options);
  if (!host.Ready()) {
    return Fail(err, kName, "the fonts for the window framework are missing (fonts-liberation)");
  }
  practice::GameOptions game;
  game.seed = static_cast<std::uint32_t>(req.seed);
  game.deal = req.deal;
  PracticeDesktop& practice = host.AddPracticeGame(game);
  CTrelwickDlg& dialog = host.StartAssistant();
  if (req.speed != 0) playSpeed = req.speed;
  if (req.fasterRanks) fasterRanks = true;

  SimPlatform& sim = host.Sim();
  const std::uint64_t start = sim.Now();
  const std::uint64_t deadline = start + static_cast<std::uint64_t>(req.maxMinutes) * 60000;
  std::array<std::string, kScorePane + 2> shown;
  auto report = [&] {
    for (int pane : {kStatePane, kGamesPane, kScorePane, kWinsPane}) {
      if (dialog.StatusText(pane) == shown[pane]) continue;
      shown[pane] = dialog.StatusText(pane);
      out << Clock(sim.Now() - start) << "  pane " << pane << ": " << shown[pane] << "\n";
    }
  };
  const std::clock_t cpuStart = std::clock();
  // Let the monitor find the game, then press AutoPlay as the user would.
  host.PumpFor(1600);
  report();
  host.UserClickControl(ui::kIdAutoPlay);
  if (!autoPlayActive) {
    err << "play: the assistant did not start auto-play (the game was not located)\n";
    return 1;
  }
  int finished = 0;
  int won = 0;
  while (gamesPlayed < req.games && sim.Now() < deadline) {
    host.PumpFor(100);
    report();
    const practice::PracticeGame& g = practice.Game();
    if (finished < g.GamesFinished()) {
      const bool wonNow = g.GamesWon() > won;
      finished = g.GamesFinished();
      won = g.GamesWon();
      out << Clock(sim.Now() - start) << "  game " << finished << " finished: "
          << (wonNow ? "won" : "lost") << ", score " << g.LastFinalScore() << " (" << won << " of "
          << finished << " won)\n";
    }
    if (!autoPlayActive) {
      out << Clock(sim.Now() - start) << "  auto-play stopped\n";
      break;
    }
  }
  const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  int pairs = 0;
  for (const practice::MoveRecord& move : practice.Game().Moves()) {
    if (move.type == practice::MoveType::kPair) ++pairs;
  }
  if (!req.picture.empty()) {
    Bitmap picture;
    if (!host.Capture({0, 0, options.screenWidth, options.screenHeight}, picture) ||
        !WritePngFile(req.picture, picture, error)) {
      return Fail(err, kName, error.empty() ? "cannot capture the screen" : error);
    }
  }
  char perStep[32];
  std::snprintf(perStep, sizeof perStep, "%.2f",
                dialog.playStepCount > 0 ? cpuMs / dialog.playStepCount : 0.0);
  out << "Games: " << gamesPlayed << " Wins: " << gamesWon << " HiScore: " << highScore
      << " Pairs: " << pairs << " Virtual: " << Clock(sim.Now() - start)
      << " CPU per step: " << perStep << " ms\n";
  // The practice game's own record, to hold the assistant's counts against.
  out << "Practice game: " << practice.Game().GamesFinished() << " finished, "
      << practice.Game().GamesWon() << " won\n";
  return 0;
}

}  // namespace qm::cli
