// A store that cannot be used is reported and never written over: Save() is false, the problem
// names the path, a read-only store still shows what is on disk, a second game on the same
// store is refused, a disk that fills during play keeps the changes pending until it can write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/data/DataTestUtil.h"
#include "engine/data/PrefsStore.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;
using engine::StoreProblem;
using engine::StoreStatus;
using engine::test::ReadFile;
using engine::test::TempDir;

namespace {

// Runs `body` in a child process without root's rights (as "nobody" when the tests run as root,
// since root reads and writes through any permission). The child's gtest failures are printed
// there; the parent fails when the child does.
void RunUnprivileged(const std::function<void()>& body) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    engine::Log::SetConsoleEnabled(false);
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "child died by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (see its output above)";
}

// A checkpointed store with a played profile; returns its bytes.
std::string MakeProfile(const std::string& path) {
  {
    PrefsStore s;
    EXPECT_TRUE(s.OpenFile(path));
    s.SetString("BaseSector", "Vega");
    s.SetInt("PlayerLevel", 31);
    s.SetInt("ExpeditionsDone", 342);
    EXPECT_TRUE(s.Save());
  }
  return ReadFile(path);
}

void ExpectUnsaveable(PrefsStore& s, const std::string& path, StoreStatus status, StoreProblem::Kind kind,
                      const std::string& words) {
  EXPECT_EQ(s.Status(), status);
  EXPECT_FALSE(s.CanSave());
  EXPECT_EQ(s.Problem().kind, kind);
  EXPECT_EQ(s.Problem().path, path);
  EXPECT_NE(s.Problem().message.find(path), std::string::npos) << s.Problem().message;
  EXPECT_NE(s.Problem().message.find(words), std::string::npos) << s.Problem().message;
  // The game goes on in memory, but nothing claims to be saved.
  s.SetInt("PlayerLevel", 1);
  EXPECT_EQ(s.GetInt("PlayerLevel"), 1);
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(s.Flush());
  EXPECT_TRUE(s.HasPendingChanges());
}

}  // namespace

TEST(PrefsStoreUnusable, CannotOpenIsReportedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<std::string(TempDir&)> make;  // returns the store path
    const char* words;
  };
  const Case cases[] = {
      {"missing folder", [](TempDir& d) { return d.File("no/such/folder/p.db"); }, "does not exist"},
      {"a folder at the path",
       [](TempDir& d) {
         fs::create_directories(d.File("p.db"));
         return d.File("p.db");
       },
       "it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = c.make(dir);
    LogCapture log;
    PrefsStore s;
    EXPECT_FALSE(s.OpenFile(path));
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
    ExpectUnsaveable(s, path, StoreStatus::Unavailable, StoreProblem::Kind::CannotOpen, c.words);
    s.Close();
    EXPECT_FALSE(fs::exists(dir.File("no"))) << "a folder was created";
    if (fs::is_directory(path)) {
      EXPECT_TRUE(fs::is_empty(path)) << "something was written into the folder";
    }
  }
}

TEST(PrefsStoreUnusable, NoPermissionToReadIsReported) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  const std::string bytes = MakeProfile(path);
  fs::permissions(path, fs::perms::none);
  RunUnprivileged([&] {
    PrefsStore s;
    EXPECT_FALSE(s.OpenFile(path));
    ExpectUnsaveable(s, path, StoreStatus::Unavailable, StoreProblem::Kind::CannotOpen, "no permission");
  });
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(ReadFile(path) == bytes);
}

// A read-only folder, and a read-only file in a writable folder: the real profile is loaded and
// shown, saving is refused, and the bytes on disk stay as they were.
TEST(PrefsStoreUnusable, ReadOnlyStoreLoadsTheRealProfileAndNeverWrites) {
  for (bool readOnlyFolder : {true, false}) {
    SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "read-only file");
    TempDir dir;
    const std::string path = dir.File("p.db");
    const std::string bytes = MakeProfile(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.Path(), readOnlyFolder ? fs::perms(0555) : fs::perms(0777));
    RunUnprivileged([&] {
      PrefsStore s;
      EXPECT_FALSE(s.OpenFile(path));
      EXPECT_EQ(s.GetString("BaseSector"), "Vega");
      EXPECT_EQ(s.GetInt("PlayerLevel"), 31);
      EXPECT_EQ(s.GetInt("ExpeditionsDone"), 342);
      ExpectUnsaveable(s, path, StoreStatus::ReadOnly, StoreProblem::Kind::ReadOnly,
                       readOnlyFolder ? "no permission to write in the folder" : "the file is read-only");
      s.DeleteAll();  // a blank profile in memory ...
      EXPECT_FALSE(s.Save());
    });
    fs::permissions(dir.Path(), fs::perms(0755));
    EXPECT_TRUE(ReadFile(path) == bytes) << "the profile on disk was changed";  // ... never reaches the disk
  }
}

// A second game on the same store is refused with its own problem; reading it is still possible.
TEST(PrefsStoreUnusable, SecondGameOnTheSameStoreIsRefused) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  MakeProfile(path);
  PrefsStore first;
  ASSERT_TRUE(first.OpenFile(path));
  first.SetInt("PlayerLevel", 32);
  ASSERT_TRUE(first.Save());

  PrefsStore second;
  EXPECT_FALSE(second.OpenFile(path));
  EXPECT_EQ(second.Count(), 0u);
  ExpectUnsaveable(second, path, StoreStatus::Unavailable, StoreProblem::Kind::InUse, "already running");

  PrefsStore reader;
  EXPECT_TRUE(reader.OpenFileReadOnly(path));
  EXPECT_EQ(reader.Status(), StoreStatus::ReadOnly);
  EXPECT_EQ(reader.GetInt("PlayerLevel"), 32);
  EXPECT_FALSE(reader.Save());

  first.Close();  // the lock goes with the first game
  EXPECT_TRUE(second.OpenFile(path));
  EXPECT_EQ(second.GetInt("PlayerLevel"), 32);
}

// The disk fills during play (here: the file size limit): every save fails, is logged once,
// keeps its changes pending, and all of them land once the disk has room again.
TEST(PrefsStoreUnusable, FullDiskDuringPlayKeepsChangesPendingAndLogsOnce) {
  TempDir dir;
  const std::string path = dir.File("p.db");
  MakeProfile(path);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    engine::Log::SetConsoleEnabled(false);
    signal(SIGXFSZ, SIG_IGN);
    {
      PrefsStore s;
      EXPECT_TRUE(s.OpenFile(path));
      rlimit full{static_cast<rlim_t>(fs::file_size(path)), RLIM_INFINITY};
      struct stat st {};
      stat((path + "-wal").c_str(), &st);
      full.rlim_cur = std::max<rlim_t>(full.rlim_cur, static_cast<rlim_t>(st.st_size));
      EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
      LogCapture log;
      for (int i = 0; i < 5; ++i) {
        s.SetString("Statistics", std::string(200000, static_cast<char>('a' + i)));
        EXPECT_FALSE(s.Save());
      }
      EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << "one error for the whole streak";
      EXPECT_EQ(s.Problem().kind, StoreProblem::Kind::WriteFailed);
      EXPECT_NE(s.Problem().message.find(path), std::string::npos);
      EXPECT_TRUE(s.HasPendingChanges());
      rlimit room{RLIM_INFINITY, RLIM_INFINITY};
      EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &room), 0);
      EXPECT_TRUE(s.Save());
      EXPECT_EQ(s.Problem().kind, StoreProblem::Kind::None);
      EXPECT_TRUE(log.Contains("works again"));
    }
    PrefsStore r;
    EXPECT_TRUE(r.OpenFile(path));
    EXPECT_EQ(r.GetString("Statistics"), std::string(200000, 'e'));
    EXPECT_EQ(r.GetInt("PlayerLevel"), 31);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// An in-memory store asked for stays a working store (tests use it).
TEST(PrefsStoreUnusable, MemoryStoreAsAskedSaves) {
  for (const char* path : {"", ":memory:"}) {
    PrefsStore s;
    EXPECT_TRUE(s.OpenFile(path));
    EXPECT_EQ(s.Status(), StoreStatus::Memory);
    EXPECT_TRUE(s.CanSave());
    s.SetInt("a", 1);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.Problem().kind, StoreProblem::Kind::None);
  }
}
