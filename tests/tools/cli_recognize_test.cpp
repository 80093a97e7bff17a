// Tests of quillmere-cli recognize: one JSON line for a game picture, usage, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board_painter.h"
#include "cli_test_support.h"
#include "imaging/bmp_io.h"
#include "imaging/resources.h"

namespace qm::cli {
namespace {

using CliRecognize = CliFilesTest;

// Each argument list here is refused with status 2, nothing on standard output, and exactly one
// newline in the error text, so every error is a single line.
TEST_F(CliRecognize, BadInputIsOneLineAndStatusTwo) {
  const std::string notAPicture = (dir_ / "notes.bmp").string();
  {
    // The stream is a temporary, so "hello" is written and the file closed before any run reads
    // it. The file exists but is not a picture.
    std::ofstream(notAPicture) << "hello";
  }
  const std::vector<Args> cases = {
      {"recognize"},
      {"recognize", (dir_ / "missing.bmp").string()},
      {"recognize", notAPicture},
      {"recognize", notAPicture, "--class"},
      {"recognize", notAPicture, "--sharper"},
      {"recognize", "a.bmp", "b.bmp"},
  };
  for (const Args& args : cases) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  const CliResult help = RunCli({"recognize", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: quillmere-cli recognize"), std::string::npos);
}

// A flat magenta picture gives the recognizer nothing to locate. Its reply falls back to origin
// [0, 0], screen kind 0, 150 '.' cells and score 0.
TEST_F(CliRecognize, PictureWithoutTheGameIsNotLocated) {
  Bitmap picture = Bitmap::Black(900, 700);
  picture.FillRect({0, 0, 899, 699}, Rgb(200, 30, 200));
  const CliResult r = RunCli({"recognize", Write("plain.bmp", picture)});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_FALSE(j["located"].get<bool>());
  EXPECT_EQ(j["origin"], nlohmann::json::array({0, 0}));
  EXPECT_EQ(j["screenKind"], 0);
  EXPECT_EQ(j["state"], std::string(150, '.'));
  EXPECT_EQ(j["score"], 0);
}

TEST_F(CliRecognize, BoardPictureGivesItsCells) {
  const Bitmap anchor = LoadResourceBitmap(157);
  if (anchor.Empty()) GTEST_SKIP() << "the reference picture 157 is not in resources/bitmaps";
  constexpr int kX = 600;
  constexpr int kY = 100;
  // Only cells 0, 14, 60 and 119 get tiles, in two kinds, so a misplaced or swapped reading shows
  // up in the state string.
  std::vector<TestCell> cells(kCellCount);
  cells[0] = Ordinary(1);
  cells[14] = Ordinary(2);
  cells[60] = Ordinary(1);
  cells[119] = Ordinary(2);
  Bitmap picture = Bitmap::Black(900, 700);
  picture.FillRect({0, 0, 899, 699}, Rgb(200, 30, 200));
  PaintBoard(picture, kX, kY, cells);
  // The anchor picture is pasted centred on (kX, kY). For example, a 40-pixel-wide anchor would
  // start at column 600 - 20 = 580. That centre is the origin expected back.
  for (int y = 0; y < anchor.Height(); ++y)
    for (int x = 0; x < anchor.Width(); ++x)
      picture.SetPixel(kX - anchor.Width() / 2 + x, kY - anchor.Height() / 2 + y,
                       anchor.GetPixel(x, y));
  const CliResult r = RunCli({"recognize", Write("board.bmp", picture), "--class", "IEFrame"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["located"].get<bool>());
  EXPECT_EQ(j["origin"], nlohmann::json::array({kX, kY}));
  EXPECT_EQ(j["screenKind"], 3);
  // The expected state is the painted cells' names, followed by 30 '.' characters for the rest of
  // the state string.
  EXPECT_EQ(j["state"], ExpectedNames(cells) + std::string(30, '.'));
}

// The practice game's own pictures read back as their truth, pictures given in turn to one
// window: the pause screen hides the home icon, so it is located only after a screen that
// showed it.
TEST_F(CliRecognize, PracticeShotsReadBackAsTheirTruth) {
  struct Case {
    int seed;
    std::vector<std::string> screens;  // shown in turn; the last one is checked
    bool fasterRanks;
  };
  const std::vector<Case> cases = {
      {3, {"board"}, false},          {11, {"board"}, true},       {4, {"end"}, false},
      {7, {"end"}, true},             {5, {"dialog-123"}, false},  {6, {"lobby"}, false},
      {8, {"board", "pause"}, false}, {9, {"pause"}, false},
  };
  // Each screen of a case is made by practice-shot and then read back. Only the last truth is
  // kept, because only the last reply is compared.
  for (const Case& c : cases) {
    Args recognize = {"recognize"};
    nlohmann::json truth;
    for (const std::string& screen : c.screens) {
      // Files are named from screen and seed, so seed 8 gives board8.bmp and board8.json, then
      // pause8.bmp and pause8.json.
      const std::string base = (dir_ / (screen + std::to_string(c.seed))).string();
      Args shot = {"practice-shot", "--seed", std::to_string(c.seed), "--screen", screen,
                   "--out",         base + ".bmp", "--truth", base + ".json"};
      if (c.fasterRanks) shot.push_back("--faster-ranks");
      const CliResult made = RunCli(shot);
      ASSERT_EQ(made.status, 0) << made.err;
      std::ifstream file(base + ".json");
      truth = nlohmann::json::parse(file);
      // All pictures go to one recognize call in the order shown. A later picture can therefore
      // rely on where an earlier one found the game.
      recognize.push_back(base + ".bmp");
    }
    // The same --faster-ranks setting goes to recognize as to practice-shot, so both sides use it
    // alike.
    if (c.fasterRanks) recognize.push_back("--faster-ranks");
    const CliResult r = RunCli(recognize);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    std::string last;
    // The reply has one JSON line per picture. The loop counts them and keeps the last line for
    // checking.
    while (std::getline(lines, line)) {
      ++count;
      last = line;
    }
    EXPECT_EQ(count, static_cast<int>(c.screens.size()));
    const nlohmann::json j = nlohmann::json::parse(last);
    const std::string what = std::to_string(c.seed) + " " + c.screens.back();
    if (c.screens.size() == 1 && c.screens.back() == "pause") {
      // Alone, nothing shows where the game is.
      EXPECT_FALSE(j["located"].get<bool>()) << what;
      continue;
    }
    EXPECT_TRUE(j["located"].get<bool>()) << what;
    EXPECT_EQ(j["origin"], nlohmann::json::array({truth["origin"]["x"], truth["origin"]["y"]}))
        << what;
    EXPECT_EQ(j["screenKind"], truth["screenKind"]) << what;
    EXPECT_EQ(j["state"], truth["state"]) << what;
    // Score is checked only when the truth file has one. It must also be above 0, so a match
    // cannot come from the not-located fallback of 0.
    if (truth.contains("score")) {
      EXPECT_EQ(j["score"], truth["score"]) << what;
      EXPECT_GT(truth["score"].get<int>(), 0) << what;
    }
  }
}

}  // namespace
}  // namespace qm::cli
