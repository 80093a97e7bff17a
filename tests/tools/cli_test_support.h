// What the command-line tests share: running quillmere-cli in-process, and a fixture with a
// fresh folder of its own for the files a test writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/commands.h"
#include "imaging/bitmap.h"
#include "imaging/bmp_io.h"

namespace qm::cli {

// Holds Main's return status and everything it wrote to out and err during one run.
struct CliResult {
  int status;
  std::string out;
  std::string err;
};

// Runs Main in-process on string streams: input becomes its standard input, and output is captured
// rather than printed.
inline CliResult RunCli(const Args& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = Main(args, in, out, err);
  return {status, out.str(), err.str()};
}

class CliFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name joins suite and test name, e.g.
    // qm_cli_CliRecognize_BoardPictureGivesItsCells under the test temp folder.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("qm_cli_" + std::string(info->test_suite_name()) + "_" + info->name());
    // Clearing first removes leftovers from an earlier run, so tests that count entries start from
    // an empty folder.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const Bitmap& picture) {
    const std::string path = Path(name);
    std::string error;
    EXPECT_TRUE(WriteBmpFile(path, picture, error)) << error;
    return path;
  }
  std::string WriteBytes(const std::string& name, const std::string& bytes) {
    const std::string path = Path(name);
    // Binary mode keeps "\r\n" as written, and the temporary stream closes before the path is
    // returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_;
};

}  // namespace qm::cli
