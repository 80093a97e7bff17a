// Tests of the INI file store: defaults for whatever is missing, writes that keep the rest of
// the file, and writes that leave the old file whole when the disk fills up or the program
// dies between writing the new file and renaming it.
#include "settings/ini_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "settings_fixture.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

namespace qm {
namespace {

namespace fs = std::filesystem;

using IniStoreTest = testing::SettingsFolderTest;

// The real files, with one step made to fail as a full disk or a crash would make it.
class FailingFiles : public SettingsFiles {
 public:
  enum class Fault {
    kNone,
    kUnreadable,          // the existing file cannot be read
    kFullDisk,            // writing the temporary file fails
    kRenameFails,         // the rename is refused; the store cleans up
    kCrashBeforeRename,   // the program dies after the temporary file is on the disk
  };
  Fault fault = Fault::kNone;

  FileRead Read(const std::string& path, std::string& out) override {
    if (fault == Fault::kUnreadable) return FileRead::kFailed;
    return real_.Read(path, out);
  }
  bool ResolveLinks(const std::string& path, std::string& out) override {
    return real_.ResolveLinks(path, out);
  }
  bool WriteTemporary(const std::string& target, std::string_view bytes,
                      std::string& tempPath) override {
    if (fault == Fault::kFullDisk) return false;
    return real_.WriteTemporary(target, bytes, tempPath);
  }
  bool ReplaceWith(const std::string& tempPath, const std::string& target) override {
    if (fault == Fault::kRenameFails || fault == Fault::kCrashBeforeRename) return false;
    return real_.ReplaceWith(tempPath, target);
  }
  void Remove(const std::string& path) override {
    if (fault != Fault::kCrashBeforeRename) real_.Remove(path);  // a dead program cleans nothing
  }

 private:
  SettingsFiles& real_ = RealSettingsFiles();
};

TEST_F(IniStoreTest, MissingFileSectionOrKeyGivesTheDefault) {
  SettingsFiles& files = RealSettingsFiles();
  EXPECT_EQ(IniGetInt(files, IniPath(), "S", "k", 7), 7);  // no file
  EXPECT_EQ(IniGetString(files, IniPath(), "S", "k", "dflt"), "dflt");
  WriteText(IniPath(), "[S]\r\nk=3\r\nblank=\r\nspaces=  \r\nquoted=' 12'\r\nword=abc\r\n");
  struct Case {
    const char* section;
    const char* key;
    int value;
  };
  const Case cases[] = {
      {"S", "k", 3},       {"s", "K", 3},       {"T", "k", 7},     {"S", "x", 7},
      {"S", "blank", 7},   {"S", "spaces", 7},  {"S", "quoted", 12}, {"S", "word", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniGetInt(files, IniPath(), c.section, c.key, 7), c.value) << c.key;
  }
  EXPECT_EQ(IniGetString(files, IniPath(), "S", "blank", "dflt"), "");  // present, empty
  EXPECT_EQ(IniGetString(files, IniPath(), "S", "x", "dflt  "), "dflt");  // trailing spaces go
  EXPECT_EQ(IniGetString(files, IniPath(), "S", "x", "  dflt\t"), "  dflt\t");
  EXPECT_EQ(IniGetInt(files, "", "S", "k", 7), 7);  // no path at all
}

TEST_F(IniStoreTest, StringsAreCutToTheReadBuffer) {
  const std::string longest(kProfileStringBufferSize - 1, 'x');
  WriteText(IniPath(), "[S]\r\nfits=" + longest + "\r\ncut=" + longest + "yz\r\n");
  SettingsFiles& files = RealSettingsFiles();
  EXPECT_EQ(IniGetString(files, IniPath(), "S", "fits", ""), longest);
  EXPECT_EQ(IniGetString(files, IniPath(), "S", "cut", ""), longest);
  EXPECT_EQ(IniGetString(files, IniPath(), "S", "none", longest + "yz"), longest);
}

TEST_F(IniStoreTest, WriteCreatesTheFileAndKeepsEveryOtherLine) {
  SettingsFiles& files = RealSettingsFiles();
  ASSERT_TRUE(IniWriteString(files, IniPath(), "SPEED", "PlaySpeed:", "3"));
  EXPECT_EQ(ReadText(IniPath()), "[SPEED]\r\nPlaySpeed:=3\r\n");

  const std::string edited =
      "; my notes\r\n[SPEED]\r\nPlaySpeed:=3\r\n\r\n[Unknown]\r\nmine = kept \r\n";
  WriteText(IniPath(), edited);
  ASSERT_TRUE(IniWriteString(files, IniPath(), "speed", "playspeed:", "4"));
  ASSERT_TRUE(IniWriteString(files, IniPath(), "GAME", "fasteranks", "1"));
  EXPECT_EQ(ReadText(IniPath()),
            "; my notes\r\n[SPEED]\r\nPlaySpeed:=4\r\n\r\n[Unknown]\r\nmine = kept \r\n"
            "[GAME]\r\nfasteranks=1\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"Quillmere.ini"});  // no temporary left
}

TEST_F(IniStoreTest, AFailedWriteLeavesTheOldFileWhole) {
  const std::string old = "; notes\r\n[S]\r\nk=1\r\nother=2\r\n";
  struct Case {
    const char* name;
    FailingFiles::Fault fault;
    bool temporaryLeft;
  };
  const Case cases[] = {
      {"unreadable file", FailingFiles::Fault::kUnreadable, false},
      {"full disk", FailingFiles::Fault::kFullDisk, false},
      {"rename refused", FailingFiles::Fault::kRenameFails, false},
      {"crash before the rename", FailingFiles::Fault::kCrashBeforeRename, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteText(IniPath(), old);
    FailingFiles files;
    files.fault = c.fault;
    EXPECT_FALSE(IniWriteString(files, IniPath(), "S", "k", "2")) << c.name;

    EXPECT_EQ(ReadText(IniPath()), old) << c.name;
    EXPECT_EQ(IniGetInt(RealSettingsFiles(), IniPath(), "S", "k", 0), 1) << c.name;
    EXPECT_EQ(Names().size(), c.temporaryLeft ? 2u : 1u) << c.name;

    // The next write works, whatever the failed one left behind.
    files.fault = FailingFiles::Fault::kNone;
    EXPECT_TRUE(IniWriteString(files, IniPath(), "S", "k", "3")) << c.name;
    EXPECT_EQ(ReadText(IniPath()), "; notes\r\n[S]\r\nk=3\r\nother=2\r\n") << c.name;
  }
}

TEST_F(IniStoreTest, CrashBeforeTheRenameLeavesTheNewFileWholeBesideTheOld) {
  WriteText(IniPath(), "[S]\r\nk=1\r\n");
  FailingFiles files;
  files.fault = FailingFiles::Fault::kCrashBeforeRename;
  EXPECT_FALSE(IniWriteString(files, IniPath(), "S", "k", "2"));
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 2u);
  ASSERT_EQ(names[0], "Quillmere.ini");
  EXPECT_EQ(names[1].rfind("Quillmere.ini.", 0), 0u) << names[1];
  EXPECT_EQ(ReadText(Path(names[1])), "[S]\r\nk=2\r\n");
}

TEST_F(IniStoreTest, WritesThatChangeNothingLeaveTheFileAlone) {
  WriteText(IniPath(), "[S]\nk=1\n");
  FailingFiles files;
  files.fault = FailingFiles::Fault::kFullDisk;  // any real write would fail
  EXPECT_TRUE(IniWriteString(files, IniPath(), "s", "K", "1"));
  EXPECT_FALSE(IniWriteString(files, IniPath(), "s", "K", "2"));
}

TEST_F(IniStoreTest, SomethingThatIsNoFileIsNeitherReadNorReplaced) {
  fs::create_directory(IniPath());
  EXPECT_EQ(IniGetInt(RealSettingsFiles(), IniPath(), "S", "k", 5), 5);
  EXPECT_FALSE(IniWriteString(RealSettingsFiles(), IniPath(), "S", "k", "1"));
  EXPECT_TRUE(fs::is_directory(IniPath()));
  EXPECT_EQ(Names(), std::vector<std::string>{"Quillmere.ini"});
}

TEST_F(IniStoreTest, AnInvalidValueIsRefusedWithoutTouchingTheFile) {
  WriteText(IniPath(), "[S]\r\nk=1\r\n");
  EXPECT_FALSE(IniWriteString(RealSettingsFiles(), IniPath(), "S", "k", "1\r\n[T]\r\nx=2"));
  EXPECT_EQ(ReadText(IniPath()), "[S]\r\nk=1\r\n");
}

#ifndef _WIN32
TEST_F(IniStoreTest, ALinkedFileStaysLinkedAndItsTargetIsReplaced) {
  fs::create_directory(Path("real"));
  WriteText(Path("real/settings.ini"), "[S]\nk=1\n");
  fs::create_symlink("settings.ini", Path("real/middle.ini"));
  fs::create_symlink("real/middle.ini", IniPath());
  ASSERT_TRUE(IniWriteString(RealSettingsFiles(), IniPath(), "S", "k", "2"));
  EXPECT_TRUE(fs::is_symlink(IniPath()));
  EXPECT_TRUE(fs::is_symlink(Path("real/middle.ini")));
  EXPECT_EQ(ReadText(Path("real/settings.ini")), "[S]\nk=2\n");

  // A link to a file not there yet creates that file.
  fs::create_symlink("real/new.ini", Path("dangling.ini"));
  ASSERT_TRUE(IniWriteString(RealSettingsFiles(), Path("dangling.ini"), "S", "k", "3"));
  EXPECT_TRUE(fs::is_symlink(Path("dangling.ini")));
  EXPECT_EQ(ReadText(Path("real/new.ini")), "[S]\r\nk=3\r\n");

  // Links in a circle are refused and nothing is created.
  fs::create_symlink("loop-b.ini", Path("loop-a.ini"));
  fs::create_symlink("loop-a.ini", Path("loop-b.ini"));
  EXPECT_FALSE(IniWriteString(RealSettingsFiles(), Path("loop-a.ini"), "S", "k", "4"));
  EXPECT_TRUE(fs::is_symlink(Path("loop-a.ini")));
}

// A rename would replace a file without write permission; the save is refused as on Windows.
TEST_F(IniStoreTest, AFileMadeReadOnlyIsNotReplaced) {
  const std::string old = "[S]\nk=1\n";
  WriteText(IniPath(), old);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(IniPath(), readOnly);
  EXPECT_FALSE(IniWriteString(RealSettingsFiles(), IniPath(), "S", "k", "2"));
  EXPECT_EQ(ReadText(IniPath()), old);
  EXPECT_EQ(fs::status(IniPath()).permissions(), readOnly);
  EXPECT_EQ(Names(), std::vector<std::string>{"Quillmere.ini"});
}

// A save killed before its rename leaves its temporary file; the next save removes those that
// are old enough to belong to no running save, and nothing that is not ours by name.
TEST_F(IniStoreTest, TheNextSaveRemovesTheLeftoversOfKilledSaves) {
  WriteText(IniPath(), "[S]\nk=1\n");
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  const struct {
    const char* name;
    bool old;
    bool removed;
  } cases[] = {
      {"Quillmere.ini.4242-0-0.tmp", true, true},
      {"Quillmere.ini.17-12-3.tmp", true, true},
      {"Quillmere.ini.4243-0-0.tmp", false, false},  // young: a save may still be running
      {"Quillmere.ini.mine-0-0.tmp", true, false},
      {"Quillmere.ini.1-2.tmp", true, false},
      {"Other.ini.1-2-3.tmp", true, false},
      {"Quillmere.ini.bak", true, false},
  };
  for (const auto& c : cases) {
    WriteText(Path(c.name), "x");
    if (c.old) fs::last_write_time(Path(c.name), old);
  }
  ASSERT_TRUE(IniWriteString(RealSettingsFiles(), IniPath(), "S", "k", "2"));
  for (const auto& c : cases) EXPECT_EQ(fs::exists(Path(c.name)), !c.removed) << c.name;
}

TEST_F(IniStoreTest, TheReplacementKeepsThePermissions) {
  WriteText(IniPath(), "[S]\nk=1\n");
  fs::permissions(IniPath(), fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read);
  ASSERT_TRUE(IniWriteString(RealSettingsFiles(), IniPath(), "S", "k", "2"));
  EXPECT_EQ(fs::status(IniPath()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A real full disk: the file-size limit makes write() fail part of the way through, as a full
// disk does, and the real file operations must clean up after themselves.
TEST_F(IniStoreTest, ARealFullDiskLeavesTheOldFileAndNoTemporary) {
  const std::string old = "[S]\nk=1\n";
  WriteText(IniPath(), old);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written =
      IniWriteString(RealSettingsFiles(), IniPath(), "S", "k", std::string(500, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadText(IniPath()), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"Quillmere.ini"});
}
#endif

}  // namespace
}  // namespace qm
