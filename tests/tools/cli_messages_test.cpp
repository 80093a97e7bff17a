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
  // odd mixes a newline, a carriage return, single quotes and a terminal escape sequence. shown is
  // the quoted and escaped form the message must carry instead.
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
  // The trace shows the command and its first argument, since odd itself can stand in either
  // place.
  for (const Args& args : cases) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    // Builds without the simulated assistant (Windows) have no play and shell-shot.
    const bool known = std::any_of(Commands().begin(), Commands().end(),
                                   [&](const Command& c) { return args[0] == c.name; });
    // Cases for commands this build lacks are skipped, except the case where odd itself is the
    // command, which must always fail as unknown.
    if (!known && args[0] != odd) continue;
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The single newline must be the last character, not one inside the echoed text.
    EXPECT_EQ(r.err.back(), '\n');
    // Only the escaped body is searched, without shown's outer quotes, so the check holds wherever
    // the text sits in the message.
    EXPECT_NE(r.err.find(shown.substr(1, shown.size() - 2)), std::string::npos) << r.err;
  }
}

// True when this build registers a command by that name; cases for other commands are skipped.
bool HasCommand(const std::string& name) {
  return std::any_of(Commands().begin(), Commands().end(),
                     [&](const Command& c) { return name == c.name; });
}

// Every subcommand reads its command line with the one parser: the same words for the same
// mistake, whatever the command and wherever the mistake stands.
TEST_F(CliFilesTest, EveryCommandWordsTheSameMistakeTheSameWay) {
  const std::string good = Write("good.bmp", Bitmap::Black(4, 4));
  struct Case {
    Args args;
    std::string err;  // the whole line
  };
  // Messages are compared whole, so the "quillmere-cli <command>:" prefix and the "(see --help)"
  // tail are checked too. A bad value instead ends with the refused text quoted. The --seed ranges
  // differ between play and practice-shot.
  const Case cases[] = {
      {{"strength", "--games", "0", "--seed", "1"},
       "quillmere-cli strength: --games takes a whole number from 1 to 1000000, not '0'"},
      {{"strength", "--seed", "1"}, "quillmere-cli strength: --games is required (see --help)"},
      // An unknown option given last is unknown, not short of a value.
      {{"play", "--bogus"}, "quillmere-cli play: unknown option '--bogus' (see --help)"},
      {{"shell-shot", "--state", "expanded", "--bogus"},
       "quillmere-cli shell-shot: unknown option '--bogus' (see --help)"},
      {{"practice-shot", "--seed", "1", "--bogus"},
       "quillmere-cli practice-shot: unknown option '--bogus' (see --help)"},
      {{"play", "--games"}, "quillmere-cli play: --games needs a value (see --help)"},
      {{"find", good, good, "--tolerance"},
       "quillmere-cli find: --tolerance needs a value (see --help)"},
      // A value out of range is a bad value, not a bad option.
      {{"shell-shot", "--dpi", "0"},
       "quillmere-cli shell-shot: --dpi takes a whole number from 48 to 480, not '0'"},
      {{"shell-shot", "--blue-hints", "3"},
       "quillmere-cli shell-shot: --blue-hints takes a whole number from 0 to 2, not '3'"},
      {{"play", "--seed", "-1"},
       "quillmere-cli play: --seed takes a whole number from 0 to 1073741824, not '-1'"},
      {{"practice-shot", "--seed", "-1"},
       "quillmere-cli practice-shot: --seed takes a whole number from 0 to 4294967295, not '-1'"},
      // An empty file name is refused by every command.
      {{"play", "--picture", ""}, "quillmere-cli play: --picture takes a file name, not ''"},
      {{"play", "--settings", ""}, "quillmere-cli play: --settings takes a file name, not ''"},
      {{"shell-shot", "--state", "expanded", "--out", ""},
       "quillmere-cli shell-shot: --out takes a file name, not ''"},
      {{"practice-shot", "--seed", "1", "--screen", "board", "--out", "", "--truth", "t.json"},
       "quillmere-cli practice-shot: --out takes a file name, not ''"},
      {{"recognize", good, "--class", ""},
       "quillmere-cli recognize: --class takes a class name, not ''"},
      {{"strength", "extra"}, "quillmere-cli strength: unexpected argument 'extra' (see --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Cases for commands not built here are skipped, not failed.
    if (!HasCommand(c.args[0])) continue;
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Standard error must hold exactly the expected line and nothing more.
    EXPECT_EQ(r.err, c.err + "\n");
  }
}

// --help anywhere on the line shows the usage, whatever stands before it.
TEST(CliMessages, HelpWorksAnywhereForEveryCommand) {
  // Each registered command gets three tails: --help alone, --help after an unknown option, and -h
  // after a stray word. Help must win in every one, with status 0 and nothing on standard error.
  for (const Command& c : Commands()) {
    for (const Args& tail : {Args{"--help"}, Args{"--bogus", "--help"}, Args{"x", "-h"}}) {
      Args args = {c.name};
      args.insert(args.end(), tail.begin(), tail.end());
      SCOPED_TRACE(::testing::PrintToString(args));
      const CliResult r = RunCli(args);
      EXPECT_EQ(r.status, 0);
      // rfind from position 0 checks that the output starts with the usage line.
      EXPECT_EQ(r.out.rfind("usage: quillmere-cli " + std::string(c.name), 0), 0u) << r.out;
      EXPECT_EQ(r.err, "");
    }
  }
}

// With no arguments at all, the tool fails with status 2 and points to the top-level --help.
TEST(CliMessages, NoCommandIsOneLineOnStderr) {
  const CliResult r = RunCli({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quillmere-cli: no command given ('quillmere-cli --help' lists the commands)\n");
}

}  // namespace
}  // namespace qm::cli
