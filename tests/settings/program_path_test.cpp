// Tests of the program's path, its directory and the sound file's path rule.
#include "settings/program_path.h"

#include <gtest/gtest.h>

#include "settings_fixture.h"

namespace qm {
namespace {

// Each base and file name pair must give the path the product's rule gives. If the file name
// starts with a drive letter and colon, or with two separators, it comes back as it is. Otherwise
// it is joined to the base with a backslash, and the file name keeps its own slashes. Only the
// base is tidied: forward slashes become backslashes, doubled separators collapse and a trailing
// one is dropped. For example, "C:\\\\Games\\\\\\Q\\\\" plus "ding.wav" gives
// "C:\Games\Q\ding.wav". An empty file name still gets the joining backslash, and an empty base
// leaves just "\ding.wav".
TEST(ResolveProgramPathIn, FollowsTheProductsRule) {
  struct Case {
    const char* base;
    const char* file;
    const char* resolved;
  };
  const Case cases[] = {
      {"C:\\Games\\Q", "Quillmere.wav", "C:\\Games\\Q\\Quillmere.wav"},
      {"C:\\Games\\Q", "D:\\Sounds\\ding.wav", "D:\\Sounds\\ding.wav"},  // drive: unchanged
      {"C:\\Games\\Q", "d:ding.wav", "d:ding.wav"},
      {"C:\\Games\\Q", "D:/x/y.wav", "D:/x/y.wav"},
      // No drive: appended to the base; the doubled separator is harmless to the file system.
      {"C:\\Games\\Q", "\\Sounds\\ding.wav", "C:\\Games\\Q\\\\Sounds\\ding.wav"},
      {"C:\\Games\\Q", "sub\\ding.wav", "C:\\Games\\Q\\sub\\ding.wav"},
      {"C:\\Games\\Q", "sub/deeper/ding.wav", "C:\\Games\\Q\\sub/deeper/ding.wav"},
      {"C:/Games/Q", "ding.wav", "C:\\Games\\Q\\ding.wav"},  // forward slashes in the base
      {"C:\\\\Games\\\\\\Q\\\\", "ding.wav", "C:\\Games\\Q\\ding.wav"},  // doubled collapse
      {"C:\\Games\\Q\\", "ding.wav", "C:\\Games\\Q\\ding.wav"},
      {"C:\\Games.v2\\Q", "ding", "C:\\Games.v2\\Q\\ding"},      // no extension
      {"C:\\Games\\Q", "a.b.wav", "C:\\Games\\Q\\a.b.wav"},
      {"C:\\Games\\Q", "", "C:\\Games\\Q\\"},
      // A network path keeps its two leading separators; other doubled ones still collapse.
      {"\\\\server\\share", "ding.wav", "\\\\server\\share\\ding.wav"},
      {"//server/share//Q", "ding.wav", "\\\\server\\share\\Q\\ding.wav"},
      {"\\\\server\\share", "sub\\ding.wav", "\\\\server\\share\\sub\\ding.wav"},
      {"C:\\Games\\Q", "\\\\server\\s\\ding.wav", "\\\\server\\s\\ding.wav"},  // unchanged
      {"", "ding.wav", "\\ding.wav"},
      {"/opt/quillmere", "ding.wav", "\\opt\\quillmere\\ding.wav"},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ carries on after a mismatch, so the streamed pair tells which case failed.
    EXPECT_EQ(ResolveProgramPathIn(c.base, c.file), c.resolved) << c.base << " + " << c.file;
  }
}

// The directory is everything before the last backslash or slash, whichever comes later, and the
// separators in it are left as they are. With no separator, or only one at the very start as in
// "\x.exe", the result is empty, not "\".
TEST(DirectoryOf, CutsAtTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* path;
    const char* directory;
  };
  const Case cases[] = {
      {"C:\\Games\\Q\\Quillmere.exe", "C:\\Games\\Q"},
      {"/opt/quillmere/quillmere", "/opt/quillmere"},
      {"C:\\Games/Q\\x.exe", "C:\\Games/Q"},
      {"\\x.exe", ""},
      {"x.exe", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
}

// This plain TEST has no fixture TearDown, so it clears the override itself. Once cleared,
// ProgramPath reports the real test executable again. While the override is set, ProgramDirectory
// is cut from the overriding path.
TEST(ProgramPath, IsTheRunningTestProgramUnlessOverridden) {
  std::string path;
  ASSERT_TRUE(ProgramPath(path));
  EXPECT_NE(path.find("settings_tests"), std::string::npos) << path;

  OverrideProgramPath("C:\\Games\\Q\\Quillmere.exe");
  EXPECT_TRUE(ProgramPath(path));
  EXPECT_EQ(path, "C:\\Games\\Q\\Quillmere.exe");
  EXPECT_EQ(ProgramDirectory(), "C:\\Games\\Q");
  ClearProgramPathOverride();
  EXPECT_TRUE(ProgramPath(path));
  EXPECT_NE(path.find("settings_tests"), std::string::npos) << path;
}

#ifndef _WIN32
using ResolveProgramPathTest = testing::SettingsFolderTest;

// On other platforms the resolved path uses native separators, so the file name's backslashes
// become slashes. A leading "/" counts as absolute, as a drive does, and "C:\ding.wav" keeps its
// drive but gets a slash. The fixture's SetUp has already overridden the program path; this sets
// it again to a fixed folder, and TearDown clears it.
TEST_F(ResolveProgramPathTest, GivesNativePathsBesideTheProgram) {
  OverrideProgramPath("/opt/quillmere/quillmere");
  struct Case {
    const char* file;
    const char* resolved;
  };
  const Case cases[] = {
      {"Quillmere.wav", "/opt/quillmere/Quillmere.wav"},
      {"sounds\\ding.wav", "/opt/quillmere/sounds/ding.wav"},
      {"\\sounds\\ding.wav", "/opt/quillmere//sounds/ding.wav"},
      {"/home/me/ding.wav", "/home/me/ding.wav"},  // an absolute path stands for a drive
      {"C:\\ding.wav", "C:/ding.wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveProgramPath(c.file), c.resolved) << c.file;
}
#endif

}  // namespace
}  // namespace qm
