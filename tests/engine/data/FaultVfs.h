#pragma once
// A SQLite VFS of our own over the default one, for tests: it counts the writes, syncs and
// opens that go through it, can fail the k-th of them (and every later one, as a full or broken
// disk stays so) with a chosen code, and can simulate a power loss: after the s-th sync, the
// writes, truncations and deletions issued before the next sync are only recorded (the next
// sync never finishes: from there on nothing reaches the disk); the test then applies any
// subset of the recorded operations, in any order or torn, and reopens.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::test {

class FaultVfs {
 public:
  enum class Op { Write, Sync, Open };
  struct Recorded {
    enum class Kind { Write, Truncate, Delete } kind;
    std::string file;
    int64_t offset = 0;  // write offset, or truncation size
    std::string bytes;   // written bytes
  };

  // Registers the VFS as SQLite's default for the lifetime of the object.
  FaultVfs();
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // Counting starts from zero.
  void ResetCounts();
  int Count(Op op) const;
  // Fails the k-th operation of `op` (1-based, counted from the last ResetCounts) and every
  // later one with `code` (SQLITE_FULL, SQLITE_IOERR_WRITE, ...). k = 0: no failures.
  void FailFrom(Op op, int k, int code);
  void ClearFailures();

  // Power loss after the s-th sync (1-based, counted from the last ResetCounts).
  void CutPowerAfterSync(int s);
  bool PowerLost() const;
  // What was issued between the cut and the next sync, in order.
  const std::vector<Recorded>& Pending() const;
  // Back to normal: nothing recorded, power on.
  void RestorePower();

  // Applies recorded operations to the real files.
  static void Apply(const Recorded& r, bool torn);

 private:
  struct State;
  sqlite3_vfs vfs_{};
};

}  // namespace engine::test
