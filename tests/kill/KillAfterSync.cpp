// Preloaded into the game by the kill test (LD_PRELOAD): counts the process's fsync and
// fdatasync calls and kills the process with SIGKILL right after the k-th one returns
// (STARHIVE_KILL_AFTER_SYNC=k), as a power cut or a crash would stop it just after the data
// reached the disk. STARHIVE_SYNC_COUNT=FILE writes the number of syncs so far into FILE
// after each one, so a first run tells how many sync points a whole flight has.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<long> g_syncs{0};

void AfterSync() {
  const long n = ++g_syncs;
  if (const char* file = getenv("STARHIVE_SYNC_COUNT")) {
    if (FILE* f = fopen(file, "w")) {
      fprintf(f, "%ld\n", n);
      fclose(f);
    }
  }
  if (const char* at = getenv("STARHIVE_KILL_AFTER_SYNC"); at && atol(at) == n) kill(getpid(), SIGKILL);
}

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  int rc = real(fd);
  AfterSync();
  return rc;
}

extern "C" int fdatasync(int fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  int rc = real(fd);
  AfterSync();
  return rc;
}
