// What every frame around the practice game does besides drawing it: lets the game's time
// pass, ends a game as lost once a set number of pairs is gone, says when a fresh picture is
// due, rewrites the numbered truth file when the truth changed and appends one record line per
// finished game. The Windows program and the web server both drive the game through it, so
// their truth and record files are the same.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "practice/game.h"

namespace qm::session {

// The frame draws the game afresh at least this often, so its clock moves on.
inline constexpr std::uint32_t kRedrawEveryMs = 500;

struct SessionOptions {
  std::string truthPath;   // rewritten whenever the truth changes; empty: none
  std::string recordPath;  // one JSON line appended per finished game; empty: none
  int endAfterPairs = 0;   // > 0: a game ends as lost once this many pairs are gone
  std::string programName = "practice";  // names the program in messages on stderr
};

class PracticeSession {
 public:
  explicit PracticeSession(SessionOptions options) : options_(std::move(options)) {}

  const SessionOptions& Options() const { return options_; }

  // One step of the frame at time nowMs: time passes for the game and a game over its pair
  // limit is ended. True when the frame should draw the game now: changed says input may
  // have changed it; running animations, a coming end screen and the clock call for
  // pictures too. A true answer counts as drawn.
  bool Step(practice::PracticeGame& game, std::uint32_t nowMs, bool changed);

  // Writes what the frame shows: frameTruth carries the frame's own fields (window or page,
  // origin, zoom); the game's counters are added here. The file is rewritten, with the next
  // sequence number, only when something in it changed. Then every newly finished game gets
  // its record line.
  void Publish(const practice::PracticeGame& game, nlohmann::ordered_json frameTruth);

  // The sequence number of the truth last written (0: none yet).
  int TruthSequence() const { return truthSequence_; }

 private:
  void EndGameWhenDue(practice::PracticeGame& game, std::uint32_t nowMs);
  void WriteTruth(const nlohmann::ordered_json& truth);
  void RecordFinishedGames(const practice::PracticeGame& game);

  SessionOptions options_;
  std::uint32_t drawnAt_ = 0;
  bool wasMoving_ = false;    // the last step saw something move: its last picture is due
  std::string writtenTruth_;  // the truth last written, without its sequence number
  int truthSequence_ = 0;
  bool truthFailureShown_ = false;  // one message per run of failures, not one per step
  int gamesRecorded_ = 0;
  int endedGame_ = 0;  // the game the pair limit ended last
  bool endDue_ = false;
  std::uint32_t endAt_ = 0;
};

}  // namespace qm::session
