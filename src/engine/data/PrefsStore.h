#pragma once
// The preference store: typed key/value pairs in one SQLite file, WAL
// mode with synchronous=FULL. Main thread only.
//
// - Values are int (int32), float (32-bit) or string. Reading a key as another type than it
//   holds gives the default (GetFloat of an int key is the default, as is GetInt of a float).
// - Every value is cached in memory at open. Set/Delete change memory and mark the key
//   pending; Save() writes only the pending changes, all in ONE transaction, and returns true
//   once it is committed (durable: synchronous=FULL). A failed Save is logged as an error
//   (once per streak of failures), returns false and keeps the changes pending, so the next
//   Save retries them. Without coalescing or a SaveGroup (below) each Save commits before it
//   returns. Nothing is written without Save: closing (or a crash) drops unsaved changes.
// - DeleteAll clears memory at once and removes every stored row at the next Save (in the same
//   transaction as whatever was set after it: "reset progress" = DeleteAll, a few sets, Save).
// - SetFloat(NaN) stores 0 (with a warning): SQLite cannot keep a NaN (it becomes NULL).
// - Keys come from game data: every statement is prepared with bound parameters.
// - Opening never crashes and the game always gets a store. A damaged file (not a database,
//   truncated, random bytes, failing SQLite's quick_check, or a database that is not ours /
//   has another table shape) is moved aside to "<path>.damaged-YYYYMMDD-HHMMSS" (with its
//   -wal/-shm files, never deleted), an error naming both paths is logged, and an empty store
//   is created at <path>.
// - A store that exists but cannot be used is never silently replaced. Status() tells what the
//   game got, Problem() why, in words that name the path:
//     Writable     the file is open for reading and writing (the normal case);
//     ReadOnly     the file was read (the real profile is in memory) but cannot be written:
//                  a read-only file or folder, a full disk at start, or opened on purpose by
//                  OpenReadOnly; Save() returns false and nothing on disk changes;
//     Unavailable  nothing could be read (missing folder, no permission, a folder at the path,
//                  another running game holds the store): empty and in memory, Save() false;
//     Memory       "" or ":memory:", an in-memory store asked for (tests): Save() succeeds.
// - One running game per store: a writable open takes an exclusive lock on "<path>.lock"
//   (released by the system when the process dies, also by SIGKILL). A second open while
//   another process holds it is Unavailable with the problem InUse; OpenReadOnly still reads.
// - Saves may be coalesced per frame (SetCoalesceSaves): Save() then only asks for a commit and
//   every change asked for during a frame is committed in one transaction at the end of that
//   frame (engine::FramePhase::EndOfFrame), so one player action is durable together or not at
//   all. Flush() commits at once. A commit that fails at the end of a frame is logged once and
//   reported to the failure handler (the program asks the player what to do). A SaveGroup
//   does the same for one scope, without frames.
// - Backups: after the commit that holds a completed flight, three rotating generations
//   "<path>.backup-1..3" (see RequestBackup). PRAGMA user_version is our format number.
// - SQLite's own log is routed into the game's log ("SQLite (code N): ...").
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class PrefType { Int, Float, String };
const char* PrefTypeName(PrefType type);

struct PrefValue {
  PrefType type = PrefType::Int;
  int32_t i = 0;
  float f = 0.0f;
  std::string s;

  static PrefValue Int(int32_t v) { return PrefValue{PrefType::Int, v, 0.0f, {}}; }
  static PrefValue Float(float v) { return PrefValue{PrefType::Float, 0, v, {}}; }
  static PrefValue String(std::string v) { return PrefValue{PrefType::String, 0, 0.0f, std::move(v)}; }
  bool operator==(const PrefValue& o) const;
};

enum class StoreStatus { Memory, Writable, ReadOnly, Unavailable };
const char* StoreStatusName(StoreStatus status);

// Why a store cannot be written, for the player: `message` is one or two sentences naming the path.
struct StoreProblem {
  enum class Kind { None, CannotOpen, ReadOnly, InUse, WriteFailed };
  Kind kind = Kind::None;
  std::string path;
  std::string message;
};

struct PrefEntry {
  std::string key;
  PrefValue value;
};

class PrefsStore {
 public:
  PrefsStore();  // not opened yet: behaves as an in-memory store
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // ---- the process-wide store ----
  // Opens (or creates) the process-wide store at `path`, replacing the previous one.
  // Returns true when the store was opened as asked: backed by the file for reading and writing
  // (also after a damaged file was moved aside and replaced), or in memory for "" / ":memory:";
  // false when it is ReadOnly or Unavailable (logged; Current().Problem() says why).
  static bool Open(const std::string& path);
  // Opens the process-wide store at `path` for reading only (no lock, nothing is ever written).
  // True when the file was read.
  static bool OpenReadOnly(const std::string& path);
  // The process-wide store. Without Open it is an in-memory store (a warning is logged once,
  // and once again after each CloseCurrent).
  static PrefsStore& Current();
  // Closes the process-wide store (unsaved changes are dropped).
  static void CloseCurrent();

  // ---- one store ----
  // Opens this store at `path` (see the rules above); same result as Open.
  bool OpenFile(const std::string& path);
  // Reads the file without writing or locking it: ReadOnly when read, Unavailable otherwise.
  bool OpenFileReadOnly(const std::string& path);
  // Closes the file. A commit asked for by Save() is made first; changes never saved are dropped
  // and the store is empty and in memory again.
  void Close();
  // True when backed by a file (also a read-only one).
  bool IsPersistent() const;
  StoreStatus Status() const;
  // True when Save() can make changes durable: Writable, or Memory as asked.
  bool CanSave() const;
  // Why the store is not writable, or why the last commit failed; kind None when all is well.
  const StoreProblem& Problem() const;
  const std::string& Path() const;

  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
  // The stored value of any type, or nothing.
  std::optional<PrefValue> Find(const std::string& key) const;
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Makes every pending change durable in one transaction: at once, or at the end of the frame
  // when saves are coalesced. True when committed (or nothing was pending) or, coalesced, when
  // the commit is asked for and the store is writable; false when the store cannot be written
  // (ReadOnly, Unavailable, or the last commit failed). Failures are logged once per streak;
  // the changes stay pending, so a later Save retries them.
  bool Save();
  // Commits now, whatever the coalescing. Same result as an immediate Save.
  bool Flush();
  // Number of transactions this store has committed since it was opened.
  uint64_t CommitCount() const;

  // ---- backups ----
  // Asks for a backup after the next commit that succeeds (the end of a completed flight):
  // a consistent copy (VACUUM INTO) written beside the store as "<path>.backup-1", made durable
  // (file and folder synced), the older ones moving to -2 and -3; three generations are kept.
  // Nothing happens for a store that cannot save or lives in memory.
  void RequestBackup();
  // Writes the backup now (after committing what is pending). True when written.
  bool WriteBackup();
  // The backups of the store at `path`, newest first, those that exist.
  static std::vector<std::string> BackupPaths(const std::string& path);
  static constexpr int kBackupGenerations = 3;
  // Replaces the file at `path` by the backup `backupPath`; the replaced file (and its -wal)
  // is kept as "<path>.replaced-YYYYMMDD-HHMMSS". The store must not be open. True when done.
  static bool RestoreBackup(const std::string& path, const std::string& backupPath);
  bool HasPendingChanges() const;
  size_t PendingCount() const;

  // Every key with its type and value, sorted by key.
  std::vector<PrefEntry> Keys() const;
  size_t Count() const;
  // Every key as one compact JSON object, sorted by key: ints and floats as JSON numbers
  // (floats in the shortest form, see FormatFloat in Json.h), strings as JSON strings.
  // This is the "prefs" member of the QA dump.
  std::string ToJsonObject() const;

  // How long a locked database is waited for (default 2000 ms). Mostly for tests.
  void SetBusyTimeoutMs(int ms);
  // The connection's settings as SQLite reports them ("wal", 2 = FULL); "" / -1 in memory.
  std::string JournalMode() const;
  int Synchronous() const;

  // Coalescing of the process-wide store's saves per frame (see above). Off by default; the
  // program turns it on. Turning it off commits what was asked for.
  static void SetCoalesceSaves(bool on);
  static bool CoalesceSaves();
  // Commits the process-wide store's requested save now (the end-of-frame step); calls the
  // failure handler when the commit fails. Returns false on failure.
  static bool CommitFrame();
  // Groups the process-wide store's saves of one player action: while a group is open, Save()
  // only asks for a commit, and the outermost group's end commits them all in one transaction
  // (or leaves it to the end of the frame when saves are coalesced). Nests.
  class SaveGroup {
   public:
    SaveGroup();
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;
  };

  // Called with the problem when a commit at the end of a frame fails (not for Flush/Save calls
  // made directly, whose result the caller has). Empty: only logged.
  static void SetFailureHandler(std::function<void(const StoreProblem&)> handler);

  // The one place of the table shape, shared with the benchmark's bare-SQLite baseline.
  static const char* SchemaSql();  // CREATE TABLE ...
  static const char* UpsertSql();  // INSERT ... ON CONFLICT DO UPDATE, parameters (key, value)
  static constexpr int kApplicationId = 0x53484956;  // "SHIV", stamped into our files
  // Our own format number (PRAGMA user_version) in the store and in its backups, so a later
  // version can migrate them. A file of a newer format is opened read-only: never written over.
  static constexpr int kSchemaVersion = 1;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The game's facade over the process-wide store: engine::Prefs::GetInt("PlayerLevel", 1).
class Prefs {
 public:
  static int32_t GetInt(const std::string& key, int32_t d = 0) { return PrefsStore::Current().GetInt(key, d); }
  static float GetFloat(const std::string& key, float d = 0.0f) { return PrefsStore::Current().GetFloat(key, d); }
  static std::string GetString(const std::string& key, const std::string& d = {}) {
    return PrefsStore::Current().GetString(key, d);
  }
  static void SetInt(const std::string& key, int32_t v) { PrefsStore::Current().SetInt(key, v); }
  static void SetFloat(const std::string& key, float v) { PrefsStore::Current().SetFloat(key, v); }
  static void SetString(const std::string& key, const std::string& v) { PrefsStore::Current().SetString(key, v); }
  static bool HasKey(const std::string& key) { return PrefsStore::Current().HasKey(key); }
  static void DeleteKey(const std::string& key) { PrefsStore::Current().DeleteKey(key); }
  static void DeleteAll() { PrefsStore::Current().DeleteAll(); }
  static bool Save() { return PrefsStore::Current().Save(); }
};

}  // namespace engine
