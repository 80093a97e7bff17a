// quillmere-cli play: the run's copy of the settings file lives in a folder of its own, gone
// when the run ends or is stopped, and bad paths are refused before any game is played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

#include "base/quote.h"
#include "cli_test_support.h"

namespace qm::cli {
namespace {

// Signals, named pipes and /dev/full are POSIX; play is built only beside the simulated
// assistant, which the Windows builds leave out.
#ifndef _WIN32
namespace fs = std::filesystem;

bool HasPlay() {
  return std::any_of(Commands().begin(), Commands().end(),
                     [](const Command& c) { return std::string(c.name) == "play"; });
}

// Points the temporary folder at a folder of the test's own while it lives.
class TemporaryFolderScope {
 public:
  explicit TemporaryFolderScope(const std::string& path) {
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    hadOld_ = std::getenv("TMPDIR") != nullptr;
    setenv("TMPDIR", path.c_str(), 1);
  }
  ~TemporaryFolderScope() {
    if (hadOld_) {
      setenv("TMPDIR", saved_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  std::string saved_;
  bool hadOld_ = false;
};

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever the settings path names, only a regular file of a size the program reads is copied;
// a bad picture path is found before the games, not after.
TEST_F(CliFilesTest, PlayRefusesBadPathsBeforePlaying) {
  if (!HasPlay()) GTEST_SKIP() << "no play in this build";
  fs::create_directory(Path("folder"));
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  WriteBytes("huge.ini", "");
  fs::resize_file(Path("huge.ini"), std::uintmax_t{17} << 20);  // sparse: costs no disk
  const struct {
    Args args;
    std::string err;
  } cases[] = {
      {{"play", "--settings", Path("none.ini")},
       "settings file " + Quoted(Path("none.ini")) + " not found"},
      {{"play", "--settings", Path("folder")},
       "settings file " + Quoted(Path("folder")) + " is not a regular file"},
      {{"play", "--settings", Path("fifo")},
       "settings file " + Quoted(Path("fifo")) + " is not a regular file"},
      {{"play", "--settings", Path("huge.ini")},
       "settings file " + Quoted(Path("huge.ini")) + " is larger than 16 MiB"},
      {{"play", "--picture", Path("folder")},
       "cannot write " + Quoted(Path("folder")) + ": it is a directory"},
      {{"play", "--picture", Path("no/such/p.png")},
       "cannot write " + Quoted(Path("no/such/p.png")) + ": no folder " + Quoted(Path("no/such"))},
  };
  const TemporaryFolderScope temporary(Path("folder"));
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");  // nothing was played
    EXPECT_EQ(r.err, "quillmere-cli play: " + c.err + "\n");
  }
  EXPECT_EQ(NamesIn(Path("folder")), std::vector<std::string>{});
}

// One game: the settings copy's folder is the run's own and goes when the run ends; another
// folder of the same naming stays. A picture that fails late comes after the summary.
TEST_F(CliFilesTest, PlayRemovesOnlyItsOwnSettingsFolderAndSummarisesFirst) {
  if (!HasPlay()) GTEST_SKIP() << "no play in this build";
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_directories(Path("tmp/quillmere-play-other"));
  WriteBytes("tmp/quillmere-play-other/Quillmere.ini", "theirs");
  WriteBytes("mine.ini", "[SPEED]\r\nPlaySpeed:=1\r\n");
  const TemporaryFolderScope temporary(Path("tmp"));
  const CliResult r = RunCli({"play", "--games", "1", "--max-minutes", "1", "--settings",
                              Path("mine.ini"), "--picture", "/dev/full"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("Games: "), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "quillmere-cli play: cannot write '/dev/full': No space left on device\n");
  EXPECT_EQ(NamesIn(Path("tmp")), std::vector<std::string>{"quillmere-play-other"});
  EXPECT_EQ(NamesIn(Path("tmp/quillmere-play-other")), std::vector<std::string>{"Quillmere.ini"});
}

// A run stopped by SIGTERM or SIGINT removes its settings folder on the way out.
TEST_F(CliFilesTest, PlayStoppedBySignalRemovesItsSettingsFolder) {
  if (!HasPlay()) GTEST_SKIP() << "no play in this build";
  WriteBytes("mine.ini", "[SPEED]\r\nPlaySpeed:=1\r\n");
  fs::create_directory(Path("tmp"));
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const TemporaryFolderScope temporary(Path("tmp"));
      RunCli({"play", "--games", "100000", "--max-minutes", "43200", "--settings",
              Path("mine.ini")});
      _exit(0);
    }
    // Wait for the copy to appear, then stop the run.
    bool copied = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!copied && std::chrono::steady_clock::now() < deadline) {
      for (const auto& entry : fs::directory_iterator(Path("tmp"))) {
        copied = copied || fs::exists(entry.path() / "Quillmere.ini");
      }
      if (!copied) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(copied);
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(NamesIn(Path("tmp")), std::vector<std::string>{});
  }
}
#endif

}  // namespace
}  // namespace qm::cli
