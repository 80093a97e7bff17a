// The practice game's session: time, the pair limit, the truth and the record.
#include "session/practice_session.h"

#include <cstdio>
#include <fstream>
#include <span>

#include "imaging/file_bytes.h"

namespace qm::session {

namespace {

// A removed pair is animated for a while after the move.
bool Animating(const practice::PracticeGame& game, std::uint32_t nowMs) {
  for (const practice::RemovalEffect& e : game.Effects()) {
    if (nowMs - e.startMs < practice::kRemoveAnimationMs) return true;
  }
  return false;
}

}  // namespace

bool PracticeSession::Step(practice::PracticeGame& game, std::uint32_t nowMs, bool changed) {
  game.AdvanceTo(nowMs);
  EndGameWhenDue(game, nowMs);
  const bool moving = Animating(game, nowMs) || game.EndPending() || endDue_;
  // The step after the motion ends draws once more, so the still picture is the last one.
  const bool due = changed || moving || wasMoving_ || nowMs - drawnAt_ >= kRedrawEveryMs;
  wasMoving_ = moving;
  if (due) drawnAt_ = nowMs;
  return due;
}

void PracticeSession::EndGameWhenDue(practice::PracticeGame& game, std::uint32_t nowMs) {
  if (options_.endAfterPairs <= 0) return;
  const bool onBoard = game.GetScreen() == practice::Screen::kBoard;
  if (!endDue_ && onBoard && !game.EndPending() && endedGame_ != game.GameNumber() &&
      game.PairsRemoved() >= options_.endAfterPairs) {
    // The end screen follows after the game's usual delay, so the clicks of the last pair
    // still land on the board.
    endDue_ = true;
    endAt_ = nowMs + practice::kEndScreenDelayMs;
  }
  if (endDue_ && nowMs - endAt_ < 0x80000000u) {
    endDue_ = false;
    endedGame_ = game.GameNumber();
    if (onBoard && !game.EndPending()) game.EndGameNow(false, nowMs);
  }
}

void PracticeSession::Publish(const practice::PracticeGame& game,
                              nlohmann::ordered_json frameTruth) {
  if (!options_.truthPath.empty()) {
    frameTruth["gameNumber"] = game.GameNumber();
    frameTruth["pairsRemoved"] = game.PairsRemoved();
    frameTruth["score"] = game.Score();
    frameTruth["gamesFinished"] = game.GamesFinished();
    WriteTruth(frameTruth);
  }
  RecordFinishedGames(game);
}

void PracticeSession::WriteTruth(const nlohmann::ordered_json& truth) {
  const std::string text = truth.dump();
  if (text == writtenTruth_) return;
  nlohmann::ordered_json numbered = truth;
  numbered["sequence"] = truthSequence_ + 1;
  const std::string out = numbered.dump(2) + "\n";
  std::string error;
  // A reader holding the file open can make the replacement fail; the next step tries again.
  if (!WriteFileBytes(options_.truthPath,
                      std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()),
                      error)) {
    if (!truthFailureShown_) {
      std::fprintf(stderr, "%s: %s\n", options_.programName.c_str(), error.c_str());
    }
    truthFailureShown_ = true;
    return;
  }
  truthFailureShown_ = false;
  ++truthSequence_;
  writtenTruth_ = text;
}

void PracticeSession::RecordFinishedGames(const practice::PracticeGame& game) {
  if (game.GamesFinished() <= gamesRecorded_) return;
  gamesRecorded_ = game.GamesFinished();
  if (options_.recordPath.empty()) return;
  nlohmann::ordered_json line;
  line["game"] = game.GameNumber();
  line["score"] = game.LastFinalScore();
  line["won"] = game.Won();
  line["pairs"] = game.PairsRemoved();
  std::ofstream out(options_.recordPath, std::ios::app | std::ios::binary);
  out << line.dump() << "\n";
  out.flush();
  if (!out) {
    std::fprintf(stderr, "%s: cannot append to the record file\n", options_.programName.c_str());
  }
}

}  // namespace qm::session
