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
  bool windowGiven = false;       // --window was on the command line
  std::string renderer = "auto";  // --renderer auto|gpu|software
  bool quiet = false;
  bool verbose = false;  // print the debug lines too
};

// Parses the command line. Returns an exit code when the program should stop
// at once (--help and --version: 0; a bad command line: 2, after the problem
// and the usage line on stderr), otherwise nullopt. A tool's name and its own
// arguments ("validate", "--data", "DIR") come back in `rest`.
std::optional<int> ParseCommandLine(int argc, char** argv, GameOptions& options, std::vector<std::string>& rest);

// Runs the game; returns the process exit code.
int RunGame(const GameOptions& options);

int Main(int argc, char** argv);

// Prints "starhive: PROBLEM", the usage line and a pointer to --help on stderr; returns 2.
int BadCommandLine(const std::string& problem);

// The folder of the bundled assets when --data is not given.
std::string DefaultDataDir();

}  // namespace starhive
