// quillmere-cli practice-shot: the picture, the truth file and clear errors on bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli_test_support.h"

namespace qm::cli {
namespace {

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
    const CliResult r = RunCli({"practice-shot", "--seed", "5", "--screen", c.screen,
                                "--faster-ranks", "--out", bmp, "--truth", json});
    ASSERT_EQ(r.status, 0) << r.err;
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
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.status, 0) << result.err;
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
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  const CliResult help = RunCli({"practice-shot", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--screen"), std::string::npos);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Args Shot(const std::string& out, const std::string& truth) {
  return {"practice-shot", "--seed", "3", "--screen", "board", "--out", out, "--truth", truth};
}

// A device named as a destination is written in place: a full one is an error, and the
// device node stays what it was.
TEST_F(CliFilesTest, AFullDeviceIsAnErrorAndStaysADevice) {
  if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const Args cases[] = {Shot("/dev/full", Path("t.json")), Shot(Path("p.bmp"), "/dev/full")};
  for (const Args& args : cases) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillmere-cli practice-shot: cannot write '/dev/full': No space left on "
                     "device\n");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    // The other destination is a regular file, renamed into place only after the device
    // took its bytes: it was never written.
    EXPECT_FALSE(std::filesystem::exists(Path("t.json")));
    EXPECT_FALSE(std::filesystem::exists(Path("p.bmp")));
  }
  EXPECT_EQ(RunCli(Shot("/dev/null", Path("t.json"))).status, 0);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// Both names for one file would leave only the truth in it: refused before anything is written.
TEST_F(CliFilesTest, OutAndTruthNamingOneFileAreRefused) {
  WriteBytes("old.bmp", "old");
  std::vector<Args> cases = {Shot(Path("new.bmp"), Path("new.bmp")),
                             Shot(Path("old.bmp"), Path("old.bmp")),
                             Shot(Path("old.bmp"), Path("./old.bmp"))};
#ifndef _WIN32
  std::filesystem::create_symlink("old.bmp", Path("link.bmp"));
  std::filesystem::create_hard_link(Path("old.bmp"), Path("hard.bmp"));
  std::filesystem::create_symlink("new.bmp", Path("dangling.bmp"));
  cases.push_back(Shot(Path("old.bmp"), Path("link.bmp")));
  cases.push_back(Shot(Path("hard.bmp"), Path("old.bmp")));
  cases.push_back(Shot(Path("dangling.bmp"), Path("new.bmp")));
#endif
  for (const Args& args : cases) {
    SCOPED_TRACE(args[6] + " " + args[8]);
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--out and --truth name the same file"), std::string::npos) << r.err;
    EXPECT_EQ(Contents(Path("old.bmp")), "old");
    EXPECT_FALSE(std::filesystem::exists(Path("new.bmp")));
  }
}

// A link named as a destination stays a link; the file it points at gets the new content.
// Symbolic links need a privilege on Windows that test runs do not have.
#ifndef _WIN32
TEST_F(CliFilesTest, ALinkedDestinationWritesItsTarget) {
  WriteBytes("old.bmp", "old");
  std::filesystem::create_symlink("old.bmp", Path("link.bmp"));
  const CliResult r = RunCli(Shot(Path("link.bmp"), Path("t.json")));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(Path("link.bmp"))));
  EXPECT_EQ(Contents(Path("old.bmp")).substr(0, 2), "BM");
}
#endif  // _WIN32

// When one destination cannot be written, neither file is: no picture without its truth, and
// an earlier picture of the same name is kept as it was.
TEST_F(CliFilesTest, ABadDestinationLeavesNothingBehind) {
  const std::string missingDir = Path("no/such/dir");
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "replacing files" : "new files");
    if (existing) {
      WriteBytes("ok.bmp", "old picture");
      WriteBytes("ok.json", "old truth");
    }
    const Args cases[] = {Shot(Path("ok.bmp"), missingDir + "/t.json"),
                          Shot(missingDir + "/p.bmp", Path("ok.json")),
                          Shot(Path("ok.bmp"), dir_.string())};
    for (const Args& args : cases) {
      const CliResult r = RunCli(args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(std::filesystem::exists(Path("ok.bmp")), existing);
      EXPECT_EQ(std::filesystem::exists(Path("ok.json")), existing);
      if (existing) {
        EXPECT_EQ(Contents(Path("ok.bmp")), "old picture");
        EXPECT_EQ(Contents(Path("ok.json")), "old truth");
      }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), existing ? 2 : 0);
  }
}

}  // namespace
}  // namespace qm::cli
