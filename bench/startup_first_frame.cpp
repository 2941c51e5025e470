// Start to first frame of the whole process, side by side in one run:
//   MinimalSdl      the baseline program (window, software renderer, one text line)
//   StarhiveFirstFrame  `starhive --headless` running one frame of its first scene
//   StarhiveUiTestWindow  `starhive --scene UiTest` in a 1920x1080 window (dummy video and
//                       audio drivers, software renderer) presenting one drawn frame
// Each iteration starts the program and waits for it to end (so its own shutdown
// is counted too); the peak resident memory of the child is reported as
// peak_rss_mb. Budgets: the game's start at most 3x the baseline, its peak
// memory at most 2x the baseline plus the assets it loaded.
//
// The programs are found beside this benchmark (baseline_minimal_sdl) and one
// folder up (starhive); STARHIVE_BIN overrides the game's path.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

fs::path SelfDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

fs::path WorkDir() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("starhive_startup_" + std::to_string(getpid()));
    fs::create_directories(d);
    std::ofstream(d / "one_frame.qa") << "frames 1\n";
    std::ofstream(d / "one_frame_quit.qa") << "frames 1\nquit\n";
    return d;
  }();
  return dir;
}

std::string GameBinary() {
  const char* env = std::getenv("STARHIVE_BIN");
  return env && *env ? env : (SelfDir().parent_path() / "starhive").string();
}

// Runs the program to its end; returns false when it could not start or failed.
bool Run(const std::vector<std::string>& args, double& seconds, long& peakKb, char** env) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::string cwd = WorkDir().string();
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return false;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  peakKb = ru.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The environment with the dummy video and audio drivers: no display is needed.
char** DummyDriverEnv() {
  static std::vector<std::string> vars;
  static std::vector<char*> env;
  if (env.empty()) {
    for (char** e = environ; *e; ++e) {
      std::string v(*e);
      if (v.rfind("SDL_VIDEODRIVER=", 0) != 0 && v.rfind("SDL_AUDIODRIVER=", 0) != 0) vars.push_back(v);
    }
    vars.push_back("SDL_VIDEODRIVER=dummy");
    vars.push_back("SDL_AUDIODRIVER=dummy");
    for (auto& v : vars) env.push_back(v.data());
    env.push_back(nullptr);
  }
  return env.data();
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  long peak = 0;
  for (auto _ : state) {
    double s = 0;
    long kb = 0;
    if (!Run(args, s, kb, DummyDriverEnv())) {
      state.SkipWithError(("could not run " + args[0]).c_str());
      return;
    }
    state.SetIterationTime(s);
    peak = std::max(peak, kb);
  }
  state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024.0;
}

void MinimalSdl(benchmark::State& state) {
  Measure(state, {(SelfDir() / "baseline_minimal_sdl").string(), std::string(STARHIVE_ASSETS_DIR) + "/fonts/DejaVuSans.ttf"});
}

void StarhiveFirstFrame(benchmark::State& state) {
  Measure(state, {GameBinary(), "--headless", "--quiet", "--prefs", (WorkDir() / "prefs.db").string(), "--seed", "1",
                  "--script", (WorkDir() / "one_frame.qa").string()});
}

void StarhiveUiTestWindow(benchmark::State& state) {
  Measure(state, {GameBinary(), "--quiet", "--prefs", (WorkDir() / "prefs.db").string(), "--seed", "1", "--scene",
                  "UiTest", "--window", "1920x1080", "--script", (WorkDir() / "one_frame_quit.qa").string()});
}

}  // namespace

BENCHMARK(MinimalSdl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(StarhiveFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(StarhiveUiTestWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_MAIN();
