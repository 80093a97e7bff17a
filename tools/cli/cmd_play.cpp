// quillmere-cli play: builds the simulated desktop with the practice game in its browser
// window and the real assistant on the headless backend, presses AutoPlay as a user would,
// and runs in virtual time until enough games were counted or the time is up.
#include "cli/cmd_play.h"

#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "app/statistics.h"
#include "base/quote.h"
#include "cli/game_args.h"
#include "cli/options.h"
#include "host/assistant_desktop.h"
#include "imaging/png_io.h"
#include "settings/config.h"
#include "settings/settings_files.h"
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
  const Option options[] = {
      IntOption("--games", 1, 100000, req.games),
      IntOption("--speed", 1, 10, req.speed),
      IntOption("--seed", 0, 1 << 30, req.seed),
      IntOption("--max-minutes", 1, 60 * 24 * 30, req.maxMinutes),
      PathOption("--settings", req.settings),
      PathOption("--picture", req.picture),
      DealOption("--deal", req.deal),
      Flag("--faster-ranks", req.fasterRanks),
  };
  CommandLine line;
  if (!ParseCommandLine(args, options, /*takesOperands=*/false, line, error)) return false;
  help = line.help;
  return true;
}

// Whether a picture can be written at path, checked before the games are played rather than
// found out after: not a folder, and in a folder that exists and is writable.
bool CheckPicturePath(const std::string& path, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = "cannot write " + Quoted(path) + ": it is a directory";
    return false;
  }
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) {
    error = "cannot write " + Quoted(path) + ": no folder " + Quoted(folder.string());
    return false;
  }
  if (access(folder.c_str(), W_OK) != 0) {
    error = "cannot write " + Quoted(path) + ": the folder is not writable";
    return false;
  }
  return true;
}

// The folder a run's copy of the settings file lives in, for the signal handler: removing it
// must not need anything a handler cannot do.
char gCopyPath[4096];
char gFolderPath[4096];

void RemoveCopyAndDie(int signal) {
  unlink(gCopyPath);
  rmdir(gFolderPath);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// A folder of its own, made unique by the system, holding a copy of the settings file under
// the program's name for it. The folder and everything in it are this run's; they are removed
// when the run ends, also when it is interrupted (SIGINT, SIGTERM).
class SettingsFolder {
 public:
  SettingsFolder() = default;
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;
  ~SettingsFolder() {
    if (path_.empty()) return;
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

  bool Prepare(const std::string& settingsFile, std::string& programPath, std::string& error) {
    std::error_code code;
    const fs::file_status status = fs::status(settingsFile, code);
    if (!fs::exists(status)) {
      error = "settings file " + Quoted(settingsFile) + " not found";
      return false;
    }
    if (!fs::is_regular_file(status)) {
      error = "settings file " + Quoted(settingsFile) + " is not a regular file";
      return false;
    }
    const std::uintmax_t size = fs::file_size(settingsFile, code);
    if (code || size > kMaxSettingsFileBytes) {
      // The program would not read it; copying it first would cost its whole size for nothing.
      error = "settings file " + Quoted(settingsFile) + " is larger than " +
              std::to_string(kMaxSettingsFileBytes >> 20) + " MiB";
      return false;
    }
    std::string pattern = (fs::temp_directory_path(code) / "quillmere-play-XXXXXX").string();
    if (code || pattern.size() + 32 >= sizeof gFolderPath || mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a folder for the settings file";
      return false;
    }
    path_ = pattern;
    const fs::path copy = path_ / kSettingsFileName;
    std::snprintf(gFolderPath, sizeof gFolderPath, "%s", path_.c_str());
    std::snprintf(gCopyPath, sizeof gCopyPath, "%s", copy.c_str());
    previousInt_ = std::signal(SIGINT, RemoveCopyAndDie);
    previousTerm_ = std::signal(SIGTERM, RemoveCopyAndDie);
    if (!fs::copy_file(settingsFile, copy, code)) {
      error = "cannot copy the settings file " + Quoted(settingsFile) + ": " + code.message();
      return false;
    }
    programPath = (path_ / "Quillmere.exe").string();
    return true;
  }

 private:
  fs::path path_;
  void (*previousInt_)(int) = SIG_DFL;
  void (*previousTerm_)(int) = SIG_DFL;
};

}  // namespace

int RunPlay(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  constexpr const char* kName = "play";
  PlayRequest req;
  std::string error;
  bool help = false;
  if (!ParseArgs(args, req, error, help)) return Fail(err, kName, error);
  if (help) {
    out << kUsage;
    return 0;
  }
  if (!req.picture.empty() && !CheckPicturePath(req.picture, error)) {
    return Fail(err, kName, error);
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
    err << "quillmere-cli play: the assistant did not start auto-play (the game was not "
           "located)\n";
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
  char perStep[32];
  std::snprintf(perStep, sizeof perStep, "%.2f",
                dialog.playStepCount > 0 ? cpuMs / dialog.playStepCount : 0.0);
  // The summary comes first: a picture that cannot be written must not hide the games played.
  out << "Games: " << gamesPlayed << " Wins: " << gamesWon << " HiScore: " << highScore
      << " Pairs: " << pairs << " Virtual: " << Clock(sim.Now() - start)
      << " CPU per step: " << perStep << " ms\n";
  // The practice game's own record, to hold the assistant's counts against.
  out << "Practice game: " << practice.Game().GamesFinished() << " finished, "
      << practice.Game().GamesWon() << " won\n";
  if (!req.picture.empty()) {
    Bitmap picture;
    if (!host.Capture({0, 0, options.screenWidth, options.screenHeight}, picture) ||
        !WritePngFile(req.picture, picture, error)) {
      return Fail(err, kName, error.empty() ? "cannot capture the screen" : error);
    }
  }
  return 0;
}

}  // namespace qm::cli
