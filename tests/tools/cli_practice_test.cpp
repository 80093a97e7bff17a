// quillmere-cli practice-shot: the picture, the truth file and clear errors on bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/commands.h"

namespace qm::cli {
namespace {

int RunCli(const Args& args, std::string& out, std::string& err) {
  std::istringstream in;
  std::ostringstream o, e;
  const int status = Main(args, in, o, e);
  out = o.str();
  err = e.str();
  return status;
}

TEST(PracticeShot, WritesTheWindowPictureAndItsTruth) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string bmp = (dir / "qm_shot_test.bmp").string();
  const std::string json = (dir / "qm_shot_test.json").string();
  struct Case {
    const char* screen;
    const char* kind;
    int screenKind;
    int element;
  };
  const Case cases[] = {{"board", "board", 3, 128},
                        {"lobby", "lobby", 1, 121},
                        {"pause", "pause", 8, -1},
                        {"end", "end", 3, 121},
                        {"dialog-124", "dialog-123", 3, 124},
                        {"dialog-139", "dialog-139", 3, 139}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    std::string out, err;
    ASSERT_EQ(RunCli({"practice-shot", "--seed", "5", "--screen", c.screen, "--faster-ranks",
                      "--out", bmp, "--truth", json},
                     out, err),
              0)
        << err;
    std::ifstream picture(bmp, std::ios::binary);
    char magic[2] = {};
    picture.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
    const nlohmann::json truth = nlohmann::json::parse(std::ifstream(json));
    EXPECT_EQ(truth["windowClass"], "Chrome_WidgetWin_1");
    EXPECT_EQ(truth["screen"], c.kind);
    EXPECT_EQ(truth["screenKind"], c.screenKind);
    const std::string state = truth["state"];
    ASSERT_EQ(state.size(), 150u);
    if (c.element >= 0) {
      EXPECT_EQ(state[c.element], 'X');
    }
    EXPECT_TRUE(truth["origin"]["x"].is_number());
  }
  std::filesystem::remove(bmp);
  std::filesystem::remove(json);
}

TEST(PracticeShot, DealOptionPicksHowTheTilesAreDealt) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string bmp = (dir / "qm_shot_deal.bmp").string();
  const std::string json = (dir / "qm_shot_deal.json").string();
  // The board state of seed 9's board screen, with the given --deal (none: the default).
  auto state = [&](const std::string& deal) {
    Args args = {"practice-shot", "--seed", "9", "--screen", "board", "--out", bmp, "--truth",
                 json};
    if (!deal.empty()) args.insert(args.end(), {"--deal", deal});
    std::string out, err;
    EXPECT_EQ(RunCli(args, out, err), 0) << err;
    return nlohmann::json::parse(std::ifstream(json))["state"].get<std::string>();
  };
  const std::string solvable = state("");
  EXPECT_EQ(state("solvable"), solvable);
  EXPECT_NE(state("random"), solvable);
  std::filesystem::remove(bmp);
  std::filesystem::remove(json);
}

TEST(PracticeShot, BadInputGetsOneLineAndStatus2) {
  const char* const cases[][9] = {
      {"practice-shot", "--seed", "x", "--screen", "board", "--out", "a.bmp", "--truth", "a.json"},
      {"practice-shot", "--seed", "1", "--screen", "kitchen", "--out", "a.bmp", "--truth",
       "a.json"},
      {"practice-shot", "--seed", "1", "--screen", "board", "--out", "a.bmp", "--bogus", "a.json"},
      {"practice-shot", "--screen", "board", "--out", "a.bmp", "--truth", "a.json", "", ""},
      {"practice-shot", "--seed", "1", "--screen", "board", "--out", "/nonexistent-dir/a.bmp",
       "--truth", "a.json"},
      {"practice-shot", "--seed", "1", "--screen", "board", "--deal", "easy", "--out", "a.bmp"},
  };
  for (const auto& c : cases) {
    Args args;
    for (const char* a : c)
      if (*a) args.emplace_back(a);
    std::string out, err;
    EXPECT_EQ(RunCli(args, out, err), 2) << args[1];
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  std::string out, err;
  EXPECT_EQ(RunCli({"practice-shot", "--help"}, out, err), 0);
  EXPECT_NE(out.find("--screen"), std::string::npos);
}

}  // namespace
}  // namespace qm::cli
