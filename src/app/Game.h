#pragma once
// The starhive program: command line, set-up, the main loop and shutdown.
#include <optional>
#include <string>
#include <vector>

namespace starhive {

struct GameOptions {
  bool headless = false;
  std::string prefsPath;
  std::string dataDir;
  std::optional<unsigned long long> seed;
  std::string scriptPath;
  std::string screenshotDir;
  std::string scene;  // first scene instead of the splash
  bool fullscreen = false;
  int width = 1280, height = 720;
  bool quiet = false;
};

// Parses the command line. Returns an exit code when the program should stop
// at once (--help, --version, a bad option), otherwise nullopt.
std::optional<int> ParseCommandLine(int argc, char** argv, GameOptions& options, std::vector<std::string>& rest);

// Runs the game; returns the process exit code.
int RunGame(const GameOptions& options);

int Main(int argc, char** argv);

// The folder of the bundled assets when --data is not given.
std::string DefaultDataDir();

}  // namespace starhive
