// quillmere-cli's error messages: whatever the arguments hold, bad input is one line on stderr
// with the echoed text quoted, and status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli_test_support.h"

namespace qm::cli {
namespace {

TEST_F(CliFilesTest, EchoedArgumentsCannotBreakTheLine) {
  const std::string good = Write("good.bmp", Bitmap::Black(4, 4));
  const std::string odd = "two\nlines\r'quoted'\x1b[0m";
  const std::string shown = "'two\\nlines\\r\\'quoted\\'\\x1b[0m'";
  const Args cases[] = {
      {odd},
      {"fingerprint", "--" + odd},
      {"fingerprint", Path(odd)},
      {"find", good, good, "--tolerance", odd},
      {"find", good, good, "--percent", odd},
      {"regions", good, "--colour", odd},
      {"regions", good, "--colour", "123456", "--extent", "1", odd, "3", "4"},
      {"regions", good, "--colour", "123456", "--extent", "1", "2", "3", "4", "--max-count", odd},
      {"solve", odd},
      {"practice-shot", "--seed", odd},
      {"practice-shot", "--seed", "1", "--variant", odd},
      {"practice-shot", "--seed", "1", "--screen", odd, "--out", Path("a.bmp"), "--truth",
       Path("a.json")},
      {"practice-shot", odd},
      {"practice-shot", "--seed", "1", "--screen", "board", "--out", Path(odd + "/a.bmp"),
       "--truth", Path("a.json")},
      {"play", "--" + odd, "value"},
      {"play", "--games", odd},
      {"play", "--" + odd},
      {"shell-shot", "--" + odd, "value"},
      {"shell-shot", "--state", "expanded", "--" + odd},
      {"recognize", "--" + odd},
      {"recognize", Path(odd)},
      {"strength", "--games", odd},
      {"strength", "--player", odd},
      {"strength", "--deal", odd},
      {"strength", odd},
  };
  for (const Args& args : cases) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    // Builds without the simulated assistant (Windows) have no play and shell-shot.
    const bool known = std::any_of(Commands().begin(), Commands().end(),
                                   [&](const Command& c) { return args[0] == c.name; });
    if (!known && args[0] != odd) continue;
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_NE(r.err.find(shown.substr(1, shown.size() - 2)), std::string::npos) << r.err;
  }
}

TEST(CliMessages, NoCommandIsOneLineOnStderr) {
  const CliResult r = RunCli({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quillmere-cli: no command given ('quillmere-cli --help' lists the commands)\n");
}

}  // namespace
}  // namespace qm::cli
