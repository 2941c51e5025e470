/*
 * Puts a layer between SQLite and its default VFS that counts, fails or withholds disk operations.
 * SQLite calls the free functions here, which consult one global state and then forward to the
 * real VFS, record the operation or drop it. FaultVfs installs the layer, and its methods only
 * change that state. A power-loss test sets the cut, runs its statements, reads Pending, and
 * replays a chosen part on the real files with Apply.
 */
#include "engine/data/FaultVfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace engine::test {

namespace {

// On forwards changes to the disk, Cut records them, and Dead drops them. In the last two SQLite
// is still told that they succeeded.
enum class Power { On, Cut, Dead };

// Global because SQLite's callbacks are plain functions. It holds one set of counts and one real
// VFS, so only one FaultVfs may exist at a time.
struct Global {
  sqlite3_vfs* real = nullptr;
  int counts[3] = {0, 0, 0};
  // The value -1 matches no Op, so nothing fails until FailFrom is called.
  int failOp = -1, failAt = 0, failCode = SQLITE_OK;
  int cutAfterSync = 0;
  Power power = Power::On;
  std::vector<FaultVfs::Recorded> pending;
};

Global& G() {
  static Global g;
  return g;
}

// Counts the operation; true when it must fail.
bool Fails(FaultVfs::Op op) {
  Global& g = G();
  int i = static_cast<int>(op);
  ++g.counts[i];
  // The comparison is >=, so a failure lasts: with failAt 3, operations 1 and 2 pass and the third
  // and later ones fail. Failed operations are counted too.
  return g.failOp == i && g.failAt > 0 && g.counts[i] >= g.failAt;
}

// Lives in raw memory that SQLite allocates. The base must stay the first member, because SQLite's
// sqlite3_file pointer is cast to File; the real VFS's own file object follows directly behind.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
  std::string name;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
const std::string& Name(sqlite3_file* f) { return reinterpret_cast<File*>(f)->name; }

int xClose(sqlite3_file* f) {
  int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
  // SQLite frees the memory without running destructors, so the string is destroyed by hand.
  reinterpret_cast<File*>(f)->name.~basic_string();
  return rc;
}
// Reads go to the real file in every power state, so after a cut they don't show writes that were
// only recorded.
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), buf, n, off); }
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  // Tested before the power state, so writes go on being counted, and can still fail, after a cut.
  if (Fails(FaultVfs::Op::Write)) return G().failCode;
  switch (G().power) {
    case Power::On: return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
    case Power::Cut:
      // Copies the bytes, since the buffer belongs to SQLite and is valid only during the call.
      G().pending.push_back({FaultVfs::Recorded::Kind::Write, Name(f), off,
                             std::string(static_cast<const char*>(buf), static_cast<size_t>(n))});
      return SQLITE_OK;
    case Power::Dead: return SQLITE_OK;
  }
  return SQLITE_OK;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  switch (G().power) {
    case Power::On: return Real(f)->pMethods->xTruncate(Real(f), size);
    // The new size travels in the offset field, and Apply reads it from there.
    case Power::Cut: G().pending.push_back({FaultVfs::Recorded::Kind::Truncate, Name(f), size, {}}); return SQLITE_OK;
    case Power::Dead: return SQLITE_OK;
  }
  return SQLITE_OK;
}
int xSync(sqlite3_file* f, int flags) {
  if (Fails(FaultVfs::Op::Sync)) return G().failCode;
  Global& g = G();
  switch (g.power) {
    case Power::On: {
      int rc = Real(f)->pMethods->xSync(Real(f), flags);
      // Fails has already counted this sync. With cutAfterSync 2, the second sync completes and
      // then switches to Cut; the third moves on to Dead without touching the disk.
      if (g.cutAfterSync > 0 && g.counts[static_cast<int>(FaultVfs::Op::Sync)] == g.cutAfterSync) g.power = Power::Cut;
      return rc;
    }
    case Power::Cut: g.power = Power::Dead; return SQLITE_OK;  // this sync never finishes
    case Power::Dead: return SQLITE_OK;
  }
  return SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int xLock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
  return Real(f)->pMethods->xShmMap(Real(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int off, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), off, n, flags); }
void xShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }

// Version 2 includes the shared-memory calls that write-ahead logging needs. The two null entries
// are the memory-mapping calls of version 3, so file content passes through xRead and xWrite.
const sqlite3_io_methods kMethods = {
    2,           xClose,      xRead,        xWrite,     xTruncate,          xSync,  xFileSize,
    xLock,       xUnlock,     xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
    xShmMap,     xShmLock,    xShmBarrier,  xShmUnmap,  nullptr,            nullptr};

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the wrapper
  // is complete.
  file->base.pMethods = nullptr;
  if (Fails(FaultVfs::Op::Open)) return G().failCode;
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  // The memory is raw, so the string is constructed in place. SQLite passes a null name for
  // temporary files, which becomes an empty string.
  new (&file->name) std::string(name ? name : "");
  int rc = G().real->xOpen(G().real, name, file->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    // The real VFS may have set its methods even though it failed. SQLite won't close this
    // wrapper, so the inner file is closed here.
    if (file->real->pMethods) file->real->pMethods->xClose(file->real);
    file->name.~basic_string();
    return rc;
  }
  file->base.pMethods = &kMethods;
  return SQLITE_OK;
}
int vDelete(sqlite3_vfs*, const char* name, int syncDir) {
  switch (G().power) {
    case Power::On: return G().real->xDelete(G().real, name, syncDir);
    case Power::Cut: G().pending.push_back({FaultVfs::Recorded::Kind::Delete, name, 0, {}}); return SQLITE_OK;
    case Power::Dead: return SQLITE_OK;
  }
  return SQLITE_OK;
}
// Asks the real disk, so a file whose deletion was only recorded still exists here.
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return G().real->xAccess(G().real, name, flags, out); }
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return G().real->xFullPathname(G().real, name, n, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name) { return G().real->xDlOpen(G().real, name); }
void vDlError(sqlite3_vfs*, int n, char* msg) { G().real->xDlError(G().real, n, msg); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return G().real->xDlSym(G().real, h, sym); }
void vDlClose(sqlite3_vfs*, void* h) { G().real->xDlClose(G().real, h); }
int vRandomness(sqlite3_vfs*, int n, char* out) { return G().real->xRandomness(G().real, n, out); }
int vSleep(sqlite3_vfs*, int us) { return G().real->xSleep(G().real, us); }
int vCurrentTime(sqlite3_vfs*, double* t) { return G().real->xCurrentTime(G().real, t); }
int vGetLastError(sqlite3_vfs*, int n, char* s) { return G().real->xGetLastError(G().real, n, s); }
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return G().real->xCurrentTimeInt64(G().real, t); }

}  // namespace

FaultVfs::FaultVfs() {
  G() = Global{};
  // Must run before the registration below, while the default is still the real VFS.
  G().real = sqlite3_vfs_find(nullptr);
  vfs_.iVersion = 2;
  // Makes SQLite allocate room for the wrapper and for the real file object behind it.
  vfs_.szOsFile = static_cast<int>(sizeof(File)) + G().real->szOsFile;
  vfs_.mxPathname = G().real->mxPathname;
  vfs_.zName = "starhive-fault";
  vfs_.xOpen = vOpen;
  vfs_.xDelete = vDelete;
  vfs_.xAccess = vAccess;
  vfs_.xFullPathname = vFullPathname;
  vfs_.xDlOpen = vDlOpen;
  vfs_.xDlError = vDlError;
  vfs_.xDlSym = vDlSym;
  vfs_.xDlClose = vDlClose;
  vfs_.xRandomness = vRandomness;
  vfs_.xSleep = vSleep;
  vfs_.xCurrentTime = vCurrentTime;
  vfs_.xGetLastError = vGetLastError;
  vfs_.xCurrentTimeInt64 = vCurrentTimeInt64;
  sqlite3_vfs_register(&vfs_, 1);
}

// Makes the real VFS the default again. Connections opened through this one must be closed first,
// as they keep a pointer to vfs_.
FaultVfs::~FaultVfs() {
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(G().real, 1);
}

void FaultVfs::ResetCounts() {
  for (int& c : G().counts) c = 0;
}
int FaultVfs::Count(Op op) const { return G().counts[static_cast<int>(op)]; }
// Replaces the earlier setting, so one kind of operation can fail at a time. Counts are kept: if k
// has already been reached, the very next such operation fails.
void FaultVfs::FailFrom(Op op, int k, int code) {
  G().failOp = static_cast<int>(op);
  G().failAt = k;
  G().failCode = code;
}
void FaultVfs::ClearFailures() {
  G().failOp = -1;
  G().failAt = 0;
}
void FaultVfs::CutPowerAfterSync(int s) { G().cutAfterSync = s; }
// True in both Cut and Dead, so it doesn't tell whether recording is still going on.
bool FaultVfs::PowerLost() const { return G().power != Power::On; }
const std::vector<FaultVfs::Recorded>& FaultVfs::Pending() const { return G().pending; }
void FaultVfs::RestorePower() {
  G().power = Power::On;
  G().cutAfterSync = 0;
  // Empties the vector that Pending refers to, so a test copies the operations it wants to replay
  // before this call.
  G().pending.clear();
}

// Uses system calls directly, not the VFS, so it changes the disk in any power state and counts
// nothing. The torn flag affects writes alone.
void FaultVfs::Apply(const Recorded& r, bool torn) {
  switch (r.kind) {
    case Recorded::Kind::Write: {
      // Opened without O_CREAT, so a write to a file that no longer exists is skipped.
      int fd = ::open(r.file.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      // A torn write keeps the first half: 2048 bytes of a 4096-byte page.
      size_t n = torn ? r.bytes.size() / 2 : r.bytes.size();
      if (::pwrite(fd, r.bytes.data(), n, static_cast<off_t>(r.offset)) < 0) {
      }
      ::close(fd);
      break;
    }
    case Recorded::Kind::Truncate:
      if (::truncate(r.file.c_str(), static_cast<off_t>(r.offset)) != 0) {
      }
      break;
    case Recorded::Kind::Delete: ::unlink(r.file.c_str()); break;
  }
}

}  // namespace engine::test
