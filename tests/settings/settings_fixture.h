// What the settings tests share: a fresh folder per test that the program "runs from", so the
// settings file lands there, and small helpers to put text in files and read it back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/program_path.h"
#include "settings/settings_files.h"
#include "settings/settings_location.h"
#include "state/settings.h"

namespace qm::testing {

class SettingsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("qm_settings_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ResetSettingsVariables();
    OverrideProgramPath(Path("Quillmere.exe"));
    OverrideUserSettingsFolder(Path("user"));
  }
  void TearDown() override {
    ClearProgramPathOverride();
    ClearUserSettingsFolderOverride();
    SetCurrentSettingsFiles(nullptr);
    ResetSettingsVariables();
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string IniPath() const { return Path("Quillmere.ini"); }

  void WriteText(const std::string& path, const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The names in the folder, sorted: shows a temporary file that was left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

}  // namespace qm::testing
