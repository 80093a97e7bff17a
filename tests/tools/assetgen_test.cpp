// The asset generator reproduces the committed reference pictures and glyph table byte for
// byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "assetgen/generate.h"

namespace qm::tools {
namespace {

// Reads in binary mode so line endings are not translated. A file that cannot be opened reads as
// empty, which the test below treats as missing from resources/.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AssetGenerator, RegeneratesTheCommittedFilesByteForByte) {
  // The folder name carries the gtest random seed, so runs with different seeds use different
  // folders; it is removed first in case an earlier run left it behind.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("qm_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  // The bitmaps and glyphs subfolders exist before GenerateAssets is called.
  std::filesystem::create_directories(dir / "bitmaps");
  std::filesystem::create_directories(dir / "glyphs");
  std::string error;
  ASSERT_TRUE(GenerateAssets(dir.string(), error)) << error;
  const std::vector<std::string> files = GeneratedFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // resources/ is found relative to the working directory, so the test has to run from the
    // folder that holds it.
    const std::string committed = ReadAll(std::filesystem::path("resources") / file);
    ASSERT_FALSE(committed.empty()) << "missing in resources/: run quillmere-assets";
    EXPECT_TRUE(committed == ReadAll(dir / file)) << "differs: run quillmere-assets";
  }
  std::filesystem::remove_all(dir);
}

TEST(AssetGenerator, ReportsAFolderItCannotWrite) {
  std::string error;
  // The failure message must name the folder it could not write.
  EXPECT_FALSE(GenerateAssets("/nonexistent-folder-for-qm-test", error));
  EXPECT_NE(error.find("/nonexistent-folder-for-qm-test"), std::string::npos);
}

}  // namespace
}  // namespace qm::tools
