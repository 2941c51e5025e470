// Start to the first presented frame of the whole process, game and floor side by side,
// interleaved in every iteration, at the same window size:
//   floor  baseline_minimal_sdl: a window with the software renderer (dummy video and audio
//          drivers), one text line from a TTF font, one present
//   game   starhive in a window of the same size with the same drivers, starting as a player
//          starts it (its first scene), presenting its first drawn frame
// Both are timed from spawn to the moment their first SDL_RenderPresent returns (a preloaded
// library, libbench_present_mark.so, writes that moment), so neither pays for its exit.
// "cold" runs start with an empty per-user cache folder (XDG_CACHE_HOME) every time; "warm"
// runs share one that an earlier start filled.
// MenuPeakMemory starts at the main menu, draws two frames and quits: its peak resident memory
// (with an empty and with a warm raster cache) against the floor's.
// Budgets (counters ratio_* and budget_met): first present at most 3x the floor warm, 6x cold;
// peak memory at the menu at most 2x the floor at the same size.
//
// Run: bench_startup_first_frame   (STARHIVE_BIN overrides the game's path)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
    std::ofstream(d / "one_frame_quit.qa") << "frames 1\nquit\n";
    std::ofstream(d / "two_frames_quit.qa") << "frames 2\nquit\n";
    return d;
  }();
  return dir;
}

std::string GameBinary() {
  const char* env = std::getenv("STARHIVE_BIN");
  return env && *env ? env : (SelfDir().parent_path() / "starhive").string();
}

std::string Floor() { return (SelfDir() / "baseline_minimal_sdl").string(); }
std::string Font() { return std::string(STARHIVE_ASSETS_DIR) + "/fonts/DejaVuSans.ttf"; }

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct RunResult {
  bool ok = false;
  double firstPresentMs = 0;  // spawn to the first present
  double totalMs = 0;         // spawn to exit
  double peakMb = 0;
};

// The environment of a child: dummy drivers, the mark file, the cache folder.
std::vector<std::string> ChildEnv(const fs::path& mark, const fs::path& cache) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string v(*e);
    for (const char* drop : {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "LD_PRELOAD=", "XDG_CACHE_HOME="})
      if (v.rfind(drop, 0) == 0) v.clear();
    if (!v.empty()) vars.push_back(v);
  }
  vars.push_back("SDL_VIDEODRIVER=dummy");
  vars.push_back("SDL_AUDIODRIVER=dummy");
  vars.push_back("LD_PRELOAD=" + (SelfDir() / "libbench_present_mark.so").string());
  vars.push_back("STARHIVE_PRESENT_MARK=" + mark.string());
  vars.push_back("XDG_CACHE_HOME=" + cache.string());
  return vars;
}

RunResult Run(const std::vector<std::string>& args, const fs::path& cache) {
  RunResult r;
  const fs::path mark = WorkDir() / "present.mark";
  fs::remove(mark);
  auto vars = ChildEnv(mark, cache);
  std::vector<char*> env;
  for (auto& v : vars) env.push_back(v.data());
  env.push_back(nullptr);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::string cwd = WorkDir().string();
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  const long long start = NowNs();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return r;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return r;
  r.totalMs = static_cast<double>(NowNs() - start) / 1e6;
  r.peakMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
  long long presented = 0;
  std::ifstream(mark) >> presented;
  if (presented <= start) return r;  // never presented
  r.firstPresentMs = static_cast<double>(presented - start) / 1e6;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<std::string> GameArgs(const std::string& size, const char* script, const char* scene) {
  std::vector<std::string> a{GameBinary(), "--quiet", "--prefs",  (WorkDir() / "prefs.db").string(), "--seed", "1",
                             "--window",   size,      "--script", (WorkDir() / script).string()};
  if (scene) {
    a.push_back("--scene");
    a.push_back(scene);
  }
  return a;
}

// One iteration: the floor, the game with an empty cache, the game with the warm cache.
void FirstPresent(benchmark::State& state, const std::string& size) {
  const fs::path warm = WorkDir() / ("cache-warm-" + size);
  Run(GameArgs(size, "one_frame_quit.qa", nullptr), warm);  // fills the warm cache
  std::vector<double> floorMs, coldMs, warmMs, floorTotal, warmTotal;
  int n = 0;
  for (auto _ : state) {
    const fs::path cold = WorkDir() / ("cache-cold-" + std::to_string(n++));
    RunResult f = Run({Floor(), Font(), size}, cold);
    RunResult c = Run(GameArgs(size, "one_frame_quit.qa", nullptr), cold);
    RunResult w = Run(GameArgs(size, "one_frame_quit.qa", nullptr), warm);
    fs::remove_all(cold);
    if (!f.ok || !c.ok || !w.ok) {
      state.SkipWithError(!f.ok ? "the floor program failed" : "the game failed or presented nothing");
      return;
    }
    floorMs.push_back(f.firstPresentMs);
    coldMs.push_back(c.firstPresentMs);
    warmMs.push_back(w.firstPresentMs);
    floorTotal.push_back(f.totalMs);
    warmTotal.push_back(w.totalMs);
    state.SetIterationTime(w.firstPresentMs / 1000.0);
  }
  const double fl = Median(floorMs), co = Median(coldMs), wa = Median(warmMs);
  state.counters["floor_ms"] = fl;
  state.counters["cold_ms"] = co;
  state.counters["warm_ms"] = wa;
  state.counters["floor_exit_ms"] = Median(floorTotal);
  state.counters["warm_exit_ms"] = Median(warmTotal);
  state.counters["ratio_cold"] = co / fl;
  state.counters["ratio_warm"] = wa / fl;
  state.counters["budget_met"] = (wa <= 3 * fl && co <= 6 * fl) ? 1 : 0;
}

// One iteration: the floor, the menu with an empty cache, the menu with the warm cache.
void MenuPeakMemory(benchmark::State& state, const std::string& size) {
  const fs::path warm = WorkDir() / ("cache-menu-" + size);
  Run(GameArgs(size, "two_frames_quit.qa", "LaunchExpedition"), warm);  // fills the warm cache
  double floorMb = 0, coldMb = 0, warmMb = 0;
  int n = 0;
  for (auto _ : state) {
    const fs::path cold = WorkDir() / ("cache-menu-cold-" + std::to_string(n++));
    RunResult f = Run({Floor(), Font(), size}, cold);
    RunResult c = Run(GameArgs(size, "two_frames_quit.qa", "LaunchExpedition"), cold);
    RunResult w = Run(GameArgs(size, "two_frames_quit.qa", "LaunchExpedition"), warm);
    fs::remove_all(cold);
    if (!f.ok || !c.ok || !w.ok) {
      state.SkipWithError("a program failed");
      return;
    }
    floorMb = std::max(floorMb, f.peakMb);
    coldMb = std::max(coldMb, c.peakMb);
    warmMb = std::max(warmMb, w.peakMb);
    state.SetIterationTime(w.totalMs / 1000.0);
  }
  state.counters["floor_peak_mb"] = floorMb;
  state.counters["menu_cold_peak_mb"] = coldMb;
  state.counters["menu_warm_peak_mb"] = warmMb;
  state.counters["ratio_cold"] = coldMb / floorMb;
  state.counters["ratio_warm"] = warmMb / floorMb;
  state.counters["budget_met"] = (warmMb <= 2 * floorMb && coldMb <= 2 * floorMb) ? 1 : 0;
}

}  // namespace

BENCHMARK_CAPTURE(FirstPresent, 1280x720, std::string("1280x720"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(FirstPresent, 1920x1080, std::string("1920x1080"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(MenuPeakMemory, 1280x720, std::string("1280x720"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(MenuPeakMemory, 1920x1080, std::string("1920x1080"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_MAIN();
