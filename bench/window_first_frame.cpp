// Start to first presented frame in a real window, per renderer, side by side in one run:
//   MinimalSdlWindow/<renderer>      bench/baseline/minimal_sdl opening a 1280x720 window with
//                                    that renderer, drawing one text line, presenting once
//   StarhiveWindow/<renderer>        `starhive --renderer R --window 1280x720` presenting its
//                                    first frame (the splash) and quitting
// Each iteration starts the program and waits for its end (its shutdown counts too).
// Needs a display (DISPLAY=:N, e.g. Xvfb with Mesa's software OpenGL); skipped without.
// The ratio game/baseline is the figure to watch: print both and divide.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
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
    fs::path d = fs::temp_directory_path() / ("starhive_window_" + std::to_string(getpid()));
    fs::create_directories(d);
    std::ofstream(d / "first_frame.qa") << "frames 1\nquit\n";
    return d;
  }();
  return dir;
}

bool Run(const std::vector<std::string>& args, double& seconds) {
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
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (set DISPLAY, e.g. to an Xvfb server)");
    return;
  }
  for (auto _ : state) {
    double s = 0;
    if (!Run(args, s)) {
      state.SkipWithError(("could not run " + args[0]).c_str());
      return;
    }
    state.SetIterationTime(s);
  }
}

const char* RendererName(int i) { return i == 0 ? "software" : "gpu"; }

void MinimalSdlWindow(benchmark::State& state) {
  state.SetLabel(RendererName(static_cast<int>(state.range(0))));
  Measure(state,
          {(SelfDir() / "baseline_minimal_sdl").string(), std::string(STARHIVE_ASSETS_DIR) + "/fonts/DejaVuSans.ttf",
           RendererName(static_cast<int>(state.range(0)))});
}

void StarhiveWindow(benchmark::State& state) {
  state.SetLabel(RendererName(static_cast<int>(state.range(0))));
  const char* env = std::getenv("STARHIVE_BIN");
  std::string bin = env && *env ? env : (SelfDir().parent_path() / "starhive").string();
  Measure(state, {bin, "--quiet", "--renderer", RendererName(static_cast<int>(state.range(0))), "--window", "1280x720",
                  "--prefs", (WorkDir() / "prefs.db").string(), "--seed", "1", "--script",
                  (WorkDir() / "first_frame.qa").string()});
}

}  // namespace

BENCHMARK(MinimalSdlWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(StarhiveWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
