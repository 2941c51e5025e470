// Crash safety, measured: a forked writer streams Save() calls and is killed with SIGKILL at
// random moments. After every kill the store must hold exactly one completed Save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/DataTestUtil.h"
#include "engine/data/PrefsStore.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;

namespace {

constexpr int kIntKeys = 4;
constexpr int kStringKeys = 4;
constexpr size_t kStringSize = 1500;  // several pages change in every Save

std::string StringFor(int n, int key) {
  std::string s = "save " + std::to_string(n) + " key " + std::to_string(key) + " ";
  s.resize(kStringSize, static_cast<char>('a' + (n + key) % 26));
  return s;
}

// Every key of Save number n holds a value derived from n.
void WriteSave(PrefsStore& s, int n) {
  s.SetInt("counter", n);
  for (int k = 0; k < kIntKeys; ++k) s.SetInt("int" + std::to_string(k), n * 7 + k);
  s.SetFloat("float", static_cast<float>(n) * 0.5f);
  for (int k = 0; k < kStringKeys; ++k) s.SetString("str" + std::to_string(k), StringFor(n, k));
}

// The n that every key agrees on, or -1 when the keys disagree (a torn commit).
int ConsistentSave(const PrefsStore& s, std::string* why) {
  int n = s.GetInt("counter", 0);
  if (n == 0) {
    if (s.Count() != 0) *why = "counter missing but other keys present";
    return s.Count() == 0 ? 0 : -1;
  }
  if (s.Count() != static_cast<size_t>(1 + kIntKeys + 1 + kStringKeys)) {
    *why = "key count " + std::to_string(s.Count());
    return -1;
  }
  for (int k = 0; k < kIntKeys; ++k)
    if (s.GetInt("int" + std::to_string(k), -1) != n * 7 + k) {
      *why = "int" + std::to_string(k) + " belongs to another save";
      return -1;
    }
  if (s.GetFloat("float", -1) != static_cast<float>(n) * 0.5f) {
    *why = "float belongs to another save";
    return -1;
  }
  for (int k = 0; k < kStringKeys; ++k)
    if (s.GetString("str" + std::to_string(k)) != StringFor(n, k)) {
      *why = "str" + std::to_string(k) + " belongs to another save";
      return -1;
    }
  return n;
}

[[noreturn]] void WriterProcess(const std::string& path, int reportFd) {
  engine::Log::SetConsoleEnabled(false);
  PrefsStore s;
  if (!s.OpenFile(path)) _exit(3);
  int n = s.GetInt("counter", 0);
  for (;;) {
    ++n;
    WriteSave(s, n);
    if (!s.Save()) _exit(4);
    // Reported only after Save() returned: every reported n must survive the kill.
    if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
  }
}

// The game's way: saves coalesced per frame. Each "action" saves in three parts (as the end of
// a flight saves statistics, achievements and the profile one after the other); it is
// acknowledged only after the frame that asked has ended.
[[noreturn]] void FrameWriterProcess(const std::string& path, int reportFd) {
  engine::Log::SetConsoleEnabled(false);
  if (!PrefsStore::Open(path)) _exit(3);
  PrefsStore::SetCoalesceSaves(true);
  PrefsStore& s = PrefsStore::Current();
  int n = s.GetInt("counter", 0);
  for (;;) {
    ++n;
    s.SetInt("counter", n);
    for (int k = 0; k < kIntKeys; ++k) s.SetInt("int" + std::to_string(k), n * 7 + k);
    if (!s.Save()) _exit(4);
    s.SetFloat("float", static_cast<float>(n) * 0.5f);
    if (!s.Save()) _exit(4);
    for (int k = 0; k < kStringKeys; ++k) s.SetString("str" + std::to_string(k), StringFor(n, k));
    if (!s.Save()) _exit(4);
    engine::Engine::Step(engine::Time::kFixedStep);
    if (s.HasPendingChanges()) _exit(6);
    if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
  }
}

void RunKills(bool coalesced, int kills);

}  // namespace

TEST(PrefsStoreCrash, SigkillDuringSavesLeavesOneCompletedSave) { RunKills(false, 200); }

// Coalesced per frame: no acknowledged frame is lost, and no frame is half on disk.
TEST(PrefsStoreCrash, SigkillDuringCoalescedFramesLeavesWholeFrames) { RunKills(true, 100); }

namespace {
void RunKills(bool coalesced, int kills) {
  if (const char* env = std::getenv("STARHIVE_CRASH_KILLS")) kills = std::max(1, std::atoi(env));
  engine::test::TempDir dir;
  const std::string path = dir.File("crash.db");
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 20000);

  int last = 0;  // the last Save number reported by a writer (or read back after a kill)
  int landedOnLast = 0, landedOnNext = 0, roundsWithSaves = 0;
  long totalSaves = 0;
  const auto t0 = std::chrono::steady_clock::now();

  for (int round = 0; round < kills; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      if (coalesced) FrameWriterProcess(path, fds[1]);
      WriterProcess(path, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A writer that exited by itself (not killed) failed to open or to save.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with code " << WEXITSTATUS(status);

    int reported = -1, n = 0, count = 0;
    while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
      reported = n;
      ++count;
    }
    close(fds[0]);
    if (reported >= 0) {
      last = reported;
      ++roundsWithSaves;
      totalSaves += count;
    }

    LogCapture log;
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 0) << "round " << round << ": the store was damaged";
    std::string why;
    int k = ConsistentSave(s, &why);
    ASSERT_GE(k, 0) << "round " << round << ": torn state: " << why;
    ASSERT_TRUE(k == last || k == last + 1) << "round " << round << ": store holds save " << k
                                            << ", last reported " << last;
    if (k == last) ++landedOnLast;
    else ++landedOnNext;
    last = k;
  }

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf(
      "[crash-safety%s] kills=%d consistent=%d landed_on_last_reported=%d landed_on_last_plus_1=%d "
      "rounds_with_completed_saves=%d completed_saves=%ld final_save=%d seed=%u total_time=%.2fs\n",
      coalesced ? " per frame" : "", kills, landedOnLast + landedOnNext, landedOnLast, landedOnNext, roundsWithSaves, totalSaves, last, seed,
      seconds);
  std::fflush(stdout);
  EXPECT_EQ(landedOnLast + landedOnNext, kills);
  EXPECT_GT(totalSaves, 0);
}
}  // namespace
