// The starhive command line, through the real binary: help and version, the
// tools' own help, one exit code (2, with the usage line) for every bad command
// line, and what reaches the player's console.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempAssets.h"

namespace fs = std::filesystem;

namespace {
struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the binary in `dir` with `args`; `env` goes before the command (e.g. "env -u DISPLAY").
Outcome Starhive(const fs::path& dir, const std::string& args, const std::string& env = "") {
  std::string cmd = "cd '" + dir.string() + "' && " + env + " '" STARHIVE_BINARY "' " + args +
                    " > out.txt 2> err.txt < /dev/null";
  int status = std::system(cmd.c_str());
  Outcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(dir / "out.txt");
  r.err = ReadFile(dir / "err.txt");
  return r;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}
}  // namespace

TEST(CommandLine, HelpVersionAndTheToolsOwnHelp) {
  fs::path dir = MakeTestTempFolder("cmdline");
  struct Case {
    std::string args, env;
    std::string inOut;     // printed on stdout
    std::string notInOut;  // and this is not
  };
  const Case cases[] = {
      // No display at all: --version needs none.
      {"--version", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "starhive ", "Options:"},
      {"--help", "", "validate", ""},
      {"--help", "", "soundgen", ""},
      {"validate --help", "", "usage: starhive validate", "Options:"},
      {"soundgen --help", "", "usage: starhive soundgen", "Options:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Starhive(dir, c.args, c.env);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
    if (!c.notInOut.empty()) {
      EXPECT_EQ(r.out.find(c.notInOut), std::string::npos) << r.out;
    }
  }
}

TEST(CommandLine, EveryBadCommandLineExitsTwoWithItsUsageLine) {
  fs::path dir = MakeTestTempFolder("cmdline");
  std::ofstream(dir / "s.qa") << "frames 1\nquit\n";
  struct Case {
    std::string args;
    std::string problem;  // on stderr
    std::string usage = "usage: starhive [OPTIONS]";
  };
  const Case cases[] = {
      {"--no-such-option", "--no-such-option"},
      {"frob", "frob"},
      {"--seed x", "--seed"},
      {"--window 3x3", "--window expects WIDTHxHEIGHT"},
      {"--renderer vulkan", "--renderer"},
      {"--headless", "--headless needs --script"},
      {"--headless --quiet --verbose --script s.qa", "--quiet and --verbose"},
      {"--headless --data /no/such/folder --script s.qa", "the data folder '/no/such/folder' does not exist"},
      {"validate --no-such-option", "--no-such-option", "usage: starhive validate"},
      {"soundgen --no-such-option", "--no-such-option", "usage: starhive soundgen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Starhive(dir, c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.usage), std::string::npos) << r.err;
  }
}

TEST(CommandLine, DebugLinesStayOffTheConsoleUnlessAskedFor) {
  fs::path dir = MakeTestTempFolder("cmdline");
  std::ofstream(dir / "s.qa") << "frames 2\nquit\n";
  const std::string run = "--headless --prefs prefs.db --seed 1 --script s.qa";
  Outcome plain = Starhive(dir, run);
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_EQ(plain.err.find("==ED=="), std::string::npos) << plain.err;
  EXPECT_EQ(plain.err.find("[debug]"), std::string::npos) << plain.err;
  Outcome verbose = Starhive(dir, "--verbose " + run);
  ASSERT_EQ(verbose.code, 0) << verbose.err;
  EXPECT_NE(verbose.err.find("[debug] ==ED==SC:"), std::string::npos) << verbose.err;
}

TEST(CommandLine, AMissingSoundDeviceIsOneLine) {
  // A window on SDL's dummy video driver and ALSA asked for a device that does not
  // exist: ALSA's own error lines stay off the console.
  fs::path dir = MakeTestTempFolder("cmdline");
  std::ofstream(dir / "s.qa") << "frames 2\nquit\n";
  Outcome r = Starhive(dir, "--prefs prefs.db --seed 1 --script s.qa",
                   "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa AUDIODEV=starhive-no-such-device");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Count(r.err, "no audio device, sound is off"), 1) << r.err;
  EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
}

TEST(CommandLine, GpuAsksForAnAcceleratedRendererAndAutoFallsBackToSoftware) {
  // SDL's dummy video driver has no accelerated renderer.
  fs::path dir = MakeTestTempFolder("cmdline");
  std::ofstream(dir / "s.qa") << "frames 2\nquit\n";
  const char* env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
  Outcome gpu = Starhive(dir, "--renderer gpu --prefs prefs.db --seed 1 --script s.qa", env);
  EXPECT_EQ(gpu.code, 3);
  EXPECT_NE(gpu.err.find("no accelerated renderer"), std::string::npos) << gpu.err;
  for (const char* choice : {"auto", "software"}) {
    Outcome r = Starhive(dir, std::string("--renderer ") + choice + " --prefs prefs.db --seed 1 --script s.qa", env);
    EXPECT_EQ(r.code, 0) << choice << ": " << r.err;
  }
}
