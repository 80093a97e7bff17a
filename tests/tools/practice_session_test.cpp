// The practice session every frame shares: when pictures are due, the pair limit, the
// numbered truth and the record of finished games.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_test_support.h"
#include "practice/game.h"
#include "session/practice_session.h"

namespace qm::session {
namespace {

practice::GameOptions QuietGame() {
  practice::GameOptions options;
  options.seed = 11;
  options.randomEvents = false;
  return options;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The first step with input is due; a step 40 ms later without input is not. With no input, a
// picture is due once kRedrawEveryMs have passed since the one drawn at 0, and not a millisecond
// sooner.
TEST(PracticeSession, PicturesAreDueOnInputWhileMovingAndForTheClock) {
  practice::PracticeGame game(QuietGame());
  PracticeSession session({});
  EXPECT_TRUE(session.Step(game, 0, true));
  EXPECT_FALSE(session.Step(game, 40, false));
  EXPECT_FALSE(session.Step(game, kRedrawEveryMs - 1, false));
  EXPECT_TRUE(session.Step(game, kRedrawEveryMs, false));

  // A removed pair animates: every step draws, and the first still step draws once more.
  practice::PlayFirstPairs(game, 1, 1000);
  ASSERT_EQ(game.PairsRemoved(), 1);
  // The animation window is counted from the start time of the newest effect, which is the one the
  // removal just added.
  const std::uint32_t removedAt = game.Effects().back().startMs;
  EXPECT_TRUE(session.Step(game, removedAt, true));
  EXPECT_TRUE(session.Step(game, removedAt + 40, false));
  EXPECT_TRUE(session.Step(game, removedAt + practice::kRemoveAnimationMs - 1, false));
  EXPECT_TRUE(session.Step(game, removedAt + practice::kRemoveAnimationMs, false));
  // Once the extra still step has drawn, a later still step without input is no longer due.
  EXPECT_FALSE(session.Step(game, removedAt + practice::kRemoveAnimationMs + 40, false));
}

class PracticeSessionFiles : public cli::CliFilesTest {};

// Publish rewrites the truth only when the values passed in or the game's own state differ from
// what it last wrote. Each rewrite adds one to the sequence.
TEST_F(PracticeSessionFiles, TruthIsNumberedAndRewrittenOnlyWhenItChanged) {
  practice::PracticeGame game(QuietGame());
  // No record path is given here, so only the truth file is checked.
  PracticeSession session({Path("truth.json"), "", 0, "test"});
  session.Publish(game, {{"zoom", 100}});
  // This repeats identical values, so nothing is rewritten and the sequence stays at 1.
  session.Publish(game, {{"zoom", 100}});
  nlohmann::json truth = ReadJson(Path("truth.json"));
  EXPECT_EQ(truth["sequence"], 1);
  EXPECT_EQ(truth["zoom"], 100);
  EXPECT_EQ(truth["pairsRemoved"], 0);
  EXPECT_EQ(truth["gameNumber"], 1);

  // A change in the page values alone counts as a change: the sequence goes from 1 to 2.
  session.Publish(game, {{"zoom", 125}});
  EXPECT_EQ(ReadJson(Path("truth.json"))["sequence"], 2);
  practice::PlayFirstPairs(game, 1, 1000);
  // A change in the game alone also counts: the zoom is the same, but a pair has gone, so the
  // sequence goes from 2 to 3.
  session.Publish(game, {{"zoom", 125}});
  truth = ReadJson(Path("truth.json"));
  EXPECT_EQ(truth["sequence"], 3);
  EXPECT_EQ(truth["pairsRemoved"], 1);
  EXPECT_EQ(truth["score"], game.Score());
  // The session's own counter matches the number written to the file.
  EXPECT_EQ(session.TruthSequence(), 3);
}

TEST_F(PracticeSessionFiles, PairLimitEndsTheGameAfterTheEndDelayAndRecordsItOnce) {
  practice::PracticeGame game(QuietGame());
  // With a pair limit of 2, the game is over after the second pair, but the end screen waits for
  // the end delay.
  PracticeSession session({Path("truth.json"), Path("record.jsonl"), 2, "test"});
  practice::PlayFirstPairs(game, 2, 1000);
  ASSERT_EQ(game.PairsRemoved(), 2);
  const std::uint32_t last = 1000 + 900 + 400;
  // This input step at `last` is the step from which the end delay is counted in the steps below.
  session.Step(game, last, true);
  session.Publish(game, {});
  // One millisecond short of the delay, the board is still shown and no record line exists yet.
  session.Step(game, last + practice::kEndScreenDelayMs - 1, false);
  EXPECT_EQ(game.GetScreen(), practice::Screen::kBoard);
  EXPECT_TRUE(Lines(Path("record.jsonl")).empty());

  // At exactly `last` plus the delay, the game switches to its end screen.
  session.Step(game, last + practice::kEndScreenDelayMs, false);
  EXPECT_EQ(game.GetScreen(), practice::Screen::kEnd);
  // Publishing three times after the end still leaves a single line, so a finished game is
  // recorded once and not once per publish.
  for (int i = 0; i < 3; ++i) session.Publish(game, {});
  const std::vector<std::string> lines = Lines(Path("record.jsonl"));
  ASSERT_EQ(lines.size(), 1u);
  const nlohmann::json record = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(record["game"], 1);
  EXPECT_EQ(record["won"], false);
  EXPECT_EQ(record["pairs"], 2);
  // The recorded score is the game's final score, not a value read from the truth.
  EXPECT_EQ(record["score"], game.LastFinalScore());
  EXPECT_EQ(ReadJson(Path("truth.json"))["gamesFinished"], 1);
}

}  // namespace
}  // namespace qm::session
