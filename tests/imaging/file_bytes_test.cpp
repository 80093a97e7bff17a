// Tests of the file writer: atomic replacement of regular files, links followed, devices and
// pipes written in place, failures reported, and several files written all or nothing.
#include "imaging/file_bytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/quote.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("qm_write_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Every name in the folder, so a test sees leftover temporary files.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Permission bits, symbolic links, device files and named pipes are POSIX file-system
// features; Windows has none of them in this form.
#ifndef _WIN32
TEST_F(FileWriteTest, ReplacesARegularFileWholeKeepingItsPermissions) {
  Put("a.txt", "old content, longer than the new");
  fs::permissions(Path("a.txt"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
  std::string error;
  ASSERT_TRUE(WriteFileBytes(Path("a.txt"), Bytes("new"), error)) << error;
  EXPECT_EQ(Contents(Path("a.txt")), "new");
  EXPECT_EQ(fs::status(Path("a.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
  ASSERT_TRUE(WriteFileBytes(Path("b.txt"), Bytes(""), error)) << error;  // a new, empty file
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FileWriteTest, ALinkIsFollowedAndStaysALink) {
  Put("target.txt", "old");
  fs::create_directory(dir_ / "sub");
  struct Case {
    const char* link;
    fs::path pointsAt;  // as written into the link
    const char* lands;  // the file that must receive the bytes
  };
  const Case cases[] = {
      {"direct", "target.txt", "target.txt"},     {"absolute", dir_ / "target.txt", "target.txt"},
      {"chain", "direct", "target.txt"},          {"sub/up", "../target.txt", "target.txt"},
      {"dangling", "created.txt", "created.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    fs::create_symlink(c.pointsAt, dir_ / c.link);
    std::string error;
    const std::string text = std::string("through ") + c.link;
    ASSERT_TRUE(WriteFileBytes(Path(c.link), Bytes(text), error)) << error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / c.link)));
    EXPECT_EQ(fs::read_symlink(dir_ / c.link), c.pointsAt);
    EXPECT_EQ(Contents(dir_ / c.lands), text);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"absolute", "chain", "created.txt", "dangling",
                                               "direct", "sub", "target.txt"}));
}

TEST_F(FileWriteTest, ALoopOfLinksIsAnError) {
  fs::create_symlink("b", dir_ / "a");
  fs::create_symlink("a", dir_ / "b");
  std::string error;
  EXPECT_FALSE(WriteFileBytes(Path("a"), Bytes("x"), error));
  EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "a")));
}

TEST_F(FileWriteTest, AFullDeviceIsAnErrorAndTheDeviceStays) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Straight, and through a link, as a user's --out would name it.
  fs::create_symlink("/dev/full", dir_ / "full");
  for (const std::string& path : {std::string("/dev/full"), Path("full")}) {
    std::string error;
    EXPECT_FALSE(WriteFileBytes(path, Bytes("some bytes"), error)) << path;
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "full")));
  // A device that takes the bytes is written in place and stays a device.
  std::string error;
  EXPECT_TRUE(WriteFileBytes("/dev/null", Bytes("gone"), error)) << error;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(FileWriteTest, ANamedPipeIsWrittenInPlace) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = Contents(Path("pipe")); });
  std::string error;
  const bool ok = WriteFileBytes(Path("pipe"), Bytes("through the pipe"), error);
  reader.join();
  EXPECT_TRUE(ok) << error;
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"pipe"}));
}

#endif  // _WIN32

TEST_F(FileWriteTest, BadDestinationsAreErrorsThatNameThePath) {
  fs::create_directory(dir_ / "folder");
  const std::string cases[] = {Path("folder"), Path("no/such/dir/f.txt"), ""};
  for (const std::string& path : cases) {
    std::string error;
    EXPECT_FALSE(WriteFileBytes(path, Bytes("x"), error)) << path;
    // Quoted: a Windows path's backslashes come escaped.
    EXPECT_NE(error.find(Quoted(path)), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder"}));
}

TEST_F(FileWriteTest, SeveralFilesAreWrittenAllOrNothing) {
  Put("picture.bmp", "old picture");
  std::vector<std::string> failing = {Path("no/such/dir/truth.json"), Path(".")};
  if (fs::is_character_file("/dev/full")) failing.push_back("/dev/full");
  const std::vector<std::uint8_t> picture = Bytes("new picture");
  const std::vector<std::uint8_t> truth = Bytes("new truth");
  for (const std::string& bad : failing) {
    SCOPED_TRACE(bad);
    for (const bool badFirst : {false, true}) {
      std::vector<FileContent> files = {{Path("picture.bmp"), picture}, {bad, truth}};
      if (badFirst) std::swap(files[0], files[1]);
      std::string error;
      EXPECT_FALSE(WriteFiles(files, error));
      EXPECT_NE(error.find(Quoted(bad)), std::string::npos) << error;
      EXPECT_EQ(Contents(Path("picture.bmp")), "old picture");
      EXPECT_EQ(Names(), (std::vector<std::string>{"picture.bmp"}));
    }
  }
  const std::vector<FileContent> good = {{Path("picture.bmp"), picture},
                                         {Path("truth.json"), truth}};
  std::string error;
  ASSERT_TRUE(WriteFiles(good, error)) << error;
  EXPECT_EQ(Contents(Path("picture.bmp")), "new picture");
  EXPECT_EQ(Contents(Path("truth.json")), "new truth");
}

// Names of 255 bytes in a folder pass the 260-character path limit of Windows programs.
#ifndef _WIN32
// The temporary name adds ".", ".PID.N.part" to the name; for the longest names it must be cut
// short, not refused by the file system.
TEST_F(FileWriteTest, NamesUpToTheLongestAreWritten) {
  const std::string accented = "\xC3\xA9";  // two bytes of one character
  std::vector<std::string> names;
  for (const std::size_t length : {230u, 242u, 248u, 254u, 255u}) {
    names.push_back(std::string(length - 4, 'n') + ".bmp");
  }
  names.push_back(std::string(241, 'n') + accented + accented + accented + accented + ".bmp");
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    std::string error;
    ASSERT_TRUE(WriteFileBytes(Path(name), Bytes("first"), error)) << error;
    ASSERT_TRUE(WriteFileBytes(Path(name), Bytes("second"), error)) << error;
    EXPECT_EQ(Contents(Path(name)), "second");
    EXPECT_EQ(Names(), std::vector<std::string>{name});
    fs::remove(Path(name));
  }
}

// A killed write leaves its temporary file; the next write to that name removes those old
// enough to belong to no running write, and nothing that is not ours by name.
TEST_F(FileWriteTest, TheNextWriteRemovesTheLeftoversOfKilledWrites) {
  const std::string longName = std::string(251, 'n') + ".bmp";
  const std::string cutLeftover = "." + std::string(241, 'n') + ".12345.6.part";  // 255 bytes
  ASSERT_EQ(cutLeftover.size(), 255u);
  const struct {
    std::string name;
    bool old;
    bool removed;
  } cases[] = {
      {".a.bmp.4242.0.part", true, true},
      {".a.bmp.4243.17.part", false, false},  // young: a write may still be running
      {".a.bmp.x.0.part", true, false},
      {".b.bmp.4242.0.part", true, false},
      {"a.bmp.4242.0.part", true, false},
      {".a.bmp.4242.0", true, false},
      {cutLeftover, true, true},
      {"." + std::string(200, 'n') + ".1.2.part", true, false},  // not cut: another name
  };
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const auto& c : cases) {
    Put(c.name, "x");
    if (c.old) fs::last_write_time(Path(c.name), old);
  }
  std::string error;
  ASSERT_TRUE(WriteFileBytes(Path("a.bmp"), Bytes("new"), error)) << error;
  ASSERT_TRUE(WriteFileBytes(Path(longName), Bytes("new"), error)) << error;
  for (const auto& c : cases) EXPECT_EQ(fs::exists(Path(c.name)), !c.removed) << c.name;
}

#endif

}  // namespace
}  // namespace qm
