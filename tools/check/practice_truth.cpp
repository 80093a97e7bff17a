// Reading the practice game's truth and record files.
#include "check/practice_truth.h"

#include <cerrno>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "imaging/file_bytes.h"
#include "solver/board_state.h"

namespace qm::check {

namespace {
// Bounds on the bytes read: 1 MiB for the truth file, 16 MiB for the record, which grows by a line
// per finished game.
constexpr std::size_t kMaxTruthBytes = 1 << 20;
constexpr std::size_t kMaxRecordBytes = 16 << 20;
}  // namespace

bool ReadPracticeTruth(const std::string& path, PracticeTruth& out) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, kMaxTruthBytes, bytes, error)) return false;
  // Parsed without exceptions: malformed or half-written JSON comes back discarded and the read
  // fails, leaving out as it was.
  const nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  PracticeTruth t;
  // Missing fields take the defaults given here; a missing sequence stays -1, which is refused
  // below.
  t.sequence = j.value("sequence", -1);
  t.screen = j.value("screen", "");
  t.screenKind = j.value("screenKind", 0);
  if (j.contains("origin") && j["origin"].is_object()) {
    t.origin = {j["origin"].value("x", 0), j["origin"].value("y", 0)};
  }
  t.state = j.value("state", "");
  t.zoom = j.value("zoom", 0);
  if (j.contains("pageRect") && j["pageRect"].is_object()) {
    const auto& r = j["pageRect"];
    // The page size is right minus left and bottom minus top: left 0 and right 800 give a width of
    // 800.
    t.pageWidth = r.value("right", 0) - r.value("left", 0);
    t.pageHeight = r.value("bottom", 0) - r.value("top", 0);
  }
  t.score = j.value("score", 0);
  t.pairsRemoved = j.value("pairsRemoved", 0);
  t.gameNumber = j.value("gameNumber", 0);
  t.gamesFinished = j.value("gamesFinished", 0);
  t.shown = j.value("shown", true);
  // A state of any length other than kBoardStateLength is refused as well.
  if (t.sequence < 0 || t.state.size() != static_cast<std::size_t>(kBoardStateLength)) {
    return false;
  }
  out = t;
  return true;
}

bool ReadPracticeRecord(const std::string& path, std::vector<FinishedGame>& out) {
  struct stat info;
  // Only a file that does not exist (ENOENT) is an empty record; any other stat failure falls
  // through to the read, which then fails.
  if (stat(path.c_str(), &info) != 0 && errno == ENOENT) {
    out.clear();
    return true;
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, kMaxRecordBytes, bytes, error)) return false;
  std::vector<FinishedGame> games;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    // A line still being appended has no newline yet and waits for the next read.
    const nlohmann::json j =
        nlohmann::json::parse(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                              bytes.begin() + static_cast<std::ptrdiff_t>(i), nullptr, false);
    start = i + 1;
    // A line that is not a JSON object is skipped, not an error; the lines after it are still
    // read.
    if (j.is_discarded() || !j.is_object()) continue;
    FinishedGame game;
    game.game = j.value("game", 0);
    game.score = j.value("score", 0);
    game.won = j.value("won", false);
    game.pairs = j.value("pairs", 0);
    games.push_back(game);
  }
  out = std::move(games);
  return true;
}

}  // namespace qm::check
