// Tests leave nothing in the temp folder: fixtures that make folders there
// (assets roots, screenshots) remove them when their test ends. Runs a few of
// them in a child process over a fresh temp folder, with the test program's own
// run-folder safety net turned off, and looks at what is left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

TEST(TempFolders, FixturesRemoveWhatTheyMade) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  ASSERT_FALSE(ec) << ec.message();
  fs::path tmp = fs::temp_directory_path() / ("starhive-cleanup-check-" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  ASSERT_TRUE(fs::create_directories(tmp));
  const std::string filter =
      "DrawShortcuts.AWrongTargetFallsBackToSdl:OpaqueImages.*:UiTestScene.*";
  std::string cmd = "STARHIVE_TEST_KEEP_TMP=1 TMPDIR='" + tmp.string() + "' TEST_TMPDIR='" + tmp.string() +
                    "/' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + self.string() +
                    "' --gtest_filter='" + filter + "' > '" + tmp.string() + ".out' 2>&1";
  int status = std::system(cmd.c_str());
  std::ifstream outFile(tmp.string() + ".out");
  std::string output((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
  fs::remove(tmp.string() + ".out");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 3 tests"), std::string::npos) << output;
  std::string left;
  for (const auto& e : fs::directory_iterator(tmp)) left += e.path().filename().string() + " ";
  EXPECT_EQ(left, "") << "left in the temp folder";
  fs::remove_all(tmp);
}
