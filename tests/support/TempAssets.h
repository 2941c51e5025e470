#pragma once
// A fresh, empty assets folder for one test, made the asset root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/data/AssetDatabase.h"

inline std::filesystem::path MakeTestAssetRoot(const std::string& prefix) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              (prefix + "-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::AssetDatabase::SetRoot(dir.string());
  return dir;
}
