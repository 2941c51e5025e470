// Fault injection under the store, as SQLite tests itself: every write, sync and open of a
// profile save and of a flight's completion is failed in turn (ENOSPC / EIO), and the power is
// cut after every sync of a completion with the unsynced writes dropped, torn or applied in
// part and out of order. Every reopened state is the old one or the new one, never a mix; a
// failed save reports the problem and lands once the disk works again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/core/Log.h"
#include "engine/data/DataTestUtil.h"
#include "engine/data/FaultVfs.h"
#include "engine/data/PrefsStore.h"

using engine::LogCapture;
using engine::PrefsStore;
using engine::StoreProblem;
using engine::test::FaultVfs;
using engine::test::TempDir;

namespace {

// One state of the store: every key carries the state's number. `keys` keys, strings of
// `size` bytes (a completion writes about ten records, some of them large).
struct Shape {
  const char* name;
  int keys;
  size_t size;
};

void WriteState(PrefsStore& s, const Shape& shape, int n) {
  for (int k = 0; k < shape.keys; ++k) {
    std::string v = "state " + std::to_string(n) + " key " + std::to_string(k) + " ";
    v.resize(shape.size + static_cast<size_t>(k) * 97, static_cast<char>('a' + (n + k) % 26));
    s.SetString("k" + std::to_string(k), v);
  }
  s.SetInt("state", n);
}

// The state number every key agrees on, or -1 for a mix.
int StateOf(const PrefsStore& s, const Shape& shape) {
  int n = s.GetInt("state", -1);
  for (int k = 0; k < shape.keys; ++k) {
    std::string v = s.GetString("k" + std::to_string(k));
    if (v.rfind("state " + std::to_string(n) + " key " + std::to_string(k) + " ", 0) != 0) return -1;
  }
  return n;
}

const Shape kShapes[] = {
    {"profile save", 12, 40},          // the profile's keys: small values
    {"flight completion", 10, 6000},   // statistics, sectors, inventory, achievements: pages of them
};

// Prepares state 1 on disk and returns the number of each operation the save of state 2 uses.
void Prepare(const std::string& path, const Shape& shape) {
  std::remove(path.c_str());
  std::remove((path + "-wal").c_str());
  std::remove((path + "-shm").c_str());
  PrefsStore s;
  ASSERT_TRUE(s.OpenFile(path));
  WriteState(s, shape, 1);
  ASSERT_TRUE(s.Save());
}

}  // namespace

TEST(PrefsFault, EveryFailedWriteSyncOrOpenKeepsOldOrNewAndReportsIt) {
  FaultVfs vfs;
  TempDir dir;
  const std::string path = dir.File("p.db");
  int cases = 0;
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    // Count the operations of one save, opening included.
    Prepare(path, shape);
    vfs.ResetCounts();
    {
      PrefsStore s;
      ASSERT_TRUE(s.OpenFile(path));
      WriteState(s, shape, 2);
      ASSERT_TRUE(s.Save());
    }
    const int total[] = {vfs.Count(FaultVfs::Op::Write), vfs.Count(FaultVfs::Op::Sync), vfs.Count(FaultVfs::Op::Open)};
    ASSERT_GT(total[0], 0);
    ASSERT_GT(total[1], 0);
    for (FaultVfs::Op op : {FaultVfs::Op::Write, FaultVfs::Op::Sync, FaultVfs::Op::Open}) {
      for (int code : {SQLITE_FULL, SQLITE_IOERR}) {
        for (int k = 1; k <= total[static_cast<int>(op)]; ++k) {
          SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + " k " + std::to_string(k) + " code " +
                       std::to_string(code));
          Prepare(path, shape);
          vfs.ResetCounts();
          vfs.FailFrom(op, k, code);
          bool saved = false;
          {
            LogCapture quiet;
            PrefsStore s;
            const bool opened = s.OpenFile(path);
            WriteState(s, shape, 2);
            saved = s.Save();
            if (!saved) {
              EXPECT_NE(s.Problem().kind, StoreProblem::Kind::None) << "a failed save without a reason";
              EXPECT_NE(s.Problem().message.find(path), std::string::npos) << s.Problem().message;
            }
            if (opened) {
              // The disk works again: the pending changes land.
              vfs.ClearFailures();
              if (!saved) {
                EXPECT_TRUE(s.Save()) << s.Problem().message;
              }
              saved = true;
            }
            vfs.ClearFailures();
          }
          PrefsStore r;
          ASSERT_TRUE(r.OpenFileReadOnly(path));
          int state = StateOf(r, shape);
          EXPECT_TRUE(state == 1 || state == 2) << "a mix of two states";
          if (saved) {
            EXPECT_EQ(state, 2) << "an acknowledged save was lost";
          }
          ++cases;
        }
      }
    }
  }
  std::printf("[fault-injection] injected I/O errors: %d cases, 0 mixed states\n", cases);
}

TEST(PrefsFault, PowerLossAfterEverySyncLeavesOldOrNew) {
  FaultVfs vfs;
  TempDir dir;
  const std::string path = dir.File("p.db");
  const Shape& shape = kShapes[1];  // a flight's completion
  // The syncs of the completion's save, and of closing the store after it (the checkpoint).
  Prepare(path, shape);
  int saveSyncs = 0, allSyncs = 0;
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(path));
    WriteState(s, shape, 2);
    vfs.ResetCounts();
    ASSERT_TRUE(s.Save());
    saveSyncs = vfs.Count(FaultVfs::Op::Sync);
  }
  allSyncs = vfs.Count(FaultVfs::Op::Sync);
  ASSERT_GT(saveSyncs, 0);
  std::mt19937 rng(12345);
  int cases = 0, landedNew = 0;
  for (int cut = 1; cut <= allSyncs; ++cut) {
    for (int variant = 0; variant < 4; ++variant) {  // dropped, torn, a random part, reordered
      SCOPED_TRACE("cut after sync " + std::to_string(cut) + " variant " + std::to_string(variant));
      Prepare(path, shape);
      {
        LogCapture quiet;
        PrefsStore s;
        ASSERT_TRUE(s.OpenFile(path));
        WriteState(s, shape, 2);
        vfs.ResetCounts();
        vfs.CutPowerAfterSync(cut);
        s.Save();
        s.Close();  // the checkpoint runs into the power loss as well
      }
      std::vector<FaultVfs::Recorded> ops = vfs.Pending();
      vfs.RestorePower();
      if (variant == 2 || variant == 3) {
        std::vector<FaultVfs::Recorded> part;
        for (auto& op : ops)
          if (rng() % 2) part.push_back(op);
        ops = part;
        if (variant == 3) std::shuffle(ops.begin(), ops.end(), rng);
      }
      if (variant != 0)
        for (const auto& op : ops) FaultVfs::Apply(op, variant == 1);
      LogCapture quiet;
      PrefsStore r;
      ASSERT_TRUE(r.OpenFile(path)) << "the store did not reopen";
      int state = StateOf(r, shape);
      EXPECT_TRUE(state == 1 || state == 2) << "a mix of two states";
      if (cut >= saveSyncs) {
        EXPECT_EQ(state, 2) << "the commit was durable, then lost";
      }
      if (state == 2) ++landedNew;
      ++cases;
    }
  }
  std::printf("[power-loss] syncs in a completion=%d (+%d at close), cases=%d, new=%d, old=%d, mixed=0\n", saveSyncs,
              allSyncs - saveSyncs, cases, landedNew, cases - landedNew);
}
