// Preloaded into a program by bench_startup_first_frame (LD_PRELOAD): when the
// program presents its first frame (SDL_RenderPresent returns for the first time)
// the CLOCK_MONOTONIC time in nanoseconds is written to the file named by
// STARHIVE_PRESENT_MARK. The same library is preloaded into the baseline and
// into the game, so both sides are timed to the same event and neither pays for
// its exit in the figure.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Fn = void (*)(SDL_Renderer*);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  static bool marked = false;
  if (real) real(renderer);
  if (marked) return;
  marked = true;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const char* path = std::getenv("STARHIVE_PRESENT_MARK");
  if (!path || !*path) return;
  char line[32];
  int n = std::snprintf(line, sizeof line, "%lld\n",
                        static_cast<long long>(ts.tv_sec) * 1000000000LL + static_cast<long long>(ts.tv_nsec));
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  if (write(fd, line, static_cast<size_t>(n)) != n) std::fputs("present_mark: short write\n", stderr);
  close(fd);
}
