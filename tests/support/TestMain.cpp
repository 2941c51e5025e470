#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/PrefsStore.h"
#include "support/TempAssets.h"

namespace {
namespace fs = std::filesystem;

// Removes the folders a test made with MakeTestTempFolder when it ends, passed or not.
class TempFolderCleanup : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { RemoveTestTempFolders(); }
};

// Every temporary file of this run goes into one folder of its own, removed at
// the end, so a fixture that forgets its files (or a test that crashes an
// assertion before its clean-up) leaves nothing in the system's temp folder.
// STARHIVE_TEST_KEEP_TMP=1 turns this off (the clean-up test checks the
// fixtures' own removal with it).
class RunTempFolder {
 public:
  RunTempFolder() {
    const char* keep = std::getenv("STARHIVE_TEST_KEEP_TMP");
    if (keep && *keep) return;
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec) / ("starhive-tests-" + std::to_string(::getpid()));
    if (ec || !fs::create_directories(dir, ec) || ec) return;
    dir_ = dir;
    setenv("TMPDIR", dir_.c_str(), 1);       // std::filesystem::temp_directory_path, child processes
    setenv("TEST_TMPDIR", dir_.c_str(), 1);  // ::testing::TempDir
    // The raster cache on disk (the per-user cache folder) of this run, not the user's.
    setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
  }
  ~RunTempFolder() {
    if (dir_.empty()) return;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  RunTempFolder(const RunTempFolder&) = delete;
  RunTempFolder& operator=(const RunTempFolder&) = delete;

 private:
  fs::path dir_;
};

// Every test starts from a fresh engine and leaves none of its state behind: the
// engine's reset destroys the scenes and calls every reset that a manager, registry
// or static registered (Engine::AddResetListener). Tests start with the same seed and
// an empty in-memory preference store.
class ResetAroundEveryTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    engine::Engine::Reset();
    engine::Random::Seed(1);
    engine::PrefsStore::Open(":memory:");
  }
  void OnTestEnd(const ::testing::TestInfo&) override { engine::Engine::Reset(); }
};

}  // namespace

int main(int argc, char** argv) {
  RunTempFolder runTemp;
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TempFolderCleanup);
  // Tests read the log through LogCapture; keep the console quiet apart from errors.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAroundEveryTest);
  return RUN_ALL_TESTS();
}
