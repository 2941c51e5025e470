#pragma once
// A fresh, empty assets folder for one test, made the asset root. The folder is
// removed when the test ends (TestMain's listener calls RemoveTestTempFolders),
// so fixtures need not remember to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/data/AssetDatabase.h"

// Folders made for the running test; removed at its end.
inline std::vector<std::filesystem::path>& TestTempFolders() {
  static std::vector<std::filesystem::path> folders;
  return folders;
}

inline void RemoveTestTempFolders() {
  std::error_code ec;
  for (const auto& dir : TestTempFolders()) std::filesystem::remove_all(dir, ec);
  TestTempFolders().clear();
}

// A new empty folder in the temp folder, removed when the test ends.
inline std::filesystem::path MakeTestTempFolder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              (prefix + "-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "setup"));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  TestTempFolders().push_back(dir);
  return dir;
}

inline std::filesystem::path MakeTestAssetRoot(const std::string& prefix) {
  std::filesystem::path dir = MakeTestTempFolder(prefix);
  engine::AssetDatabase::SetRoot(dir.string());
  return dir;
}
