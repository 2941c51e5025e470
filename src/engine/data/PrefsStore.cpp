/*
 * Keeps typed key/value preferences in a memory map and mirrors them to one SQLite file. Opening
 * loads the rows into the map; after that, getters and setters touch only memory, and changed keys
 * collect in a dirty set that Commit writes as one transaction. Opening also settles a status
 * (memory, writable, read-only, unavailable) that Save and Commit consult before writing. A static
 * layer holds one process-wide store, whose saves can wait for the end of the frame or of a
 * SaveGroup. A damaged file is renamed aside, not overwritten, and a failed commit leaves its
 * changes pending for the next attempt.
 */
#include "engine/data/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"

namespace fs = std::filesystem;

namespace engine {

// ---- the table shape, in one place ----
// `value` has no declared type, so SQLite keeps each value's own storage class:
// INTEGER = int, REAL = float, TEXT = string.
static const char kSchemaSql[] = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
// Parameter 1 is the key and parameter 2 the value, here and in the delete below, so Bind can
// serve both statements.
static const char kUpsertSql[] = "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
static const char kDeleteSql[] = "DELETE FROM prefs WHERE key = ?1";
static const char kDeleteAllSql[] = "DELETE FROM prefs";
static const char kSelectAllSql[] = "SELECT key, value FROM prefs";

const char* PrefsStore::SchemaSql() { return kSchemaSql; }
const char* PrefsStore::UpsertSql() { return kUpsertSql; }

const char* StoreStatusName(StoreStatus status) {
  switch (status) {
    case StoreStatus::Memory: return "memory";
    case StoreStatus::Writable: return "writable";
    case StoreStatus::ReadOnly: return "read-only";
    case StoreStatus::Unavailable: return "unavailable";
  }
  return "?";
}

const char* PrefTypeName(PrefType type) {
  switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::String: return "string";
  }
  return "?";
}

// Floats are compared by their bits: 0.0f and -0.0f differ, so Set stores a change of sign that a
// plain == would skip.
bool PrefValue::operator==(const PrefValue& o) const {
  if (type != o.type) return false;
  switch (type) {
    case PrefType::Int: return i == o.i;
    case PrefType::Float: return std::memcmp(&f, &o.f, sizeof f) == 0;
    case PrefType::String: return s == o.s;
  }
  return false;
}

namespace {

std::string Q(const std::string& s) { return "\"" + Log::Neutralize(s) + "\""; }

// Owns one prepared statement. Copying is disabled because two owners would finalize the same
// handle twice.
class Statement {
 public:
  Statement() = default;
  ~Statement() { Reset(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // The persistent flag tells SQLite that the statement will be kept and reused many times. When
  // preparing fails, SQLite sets the handle to null, so a later Reset does nothing.
  int Prepare(sqlite3* db, const char* sql) {
    Reset();
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  void Reset() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement that returns no rows (or whose rows are ignored).
int StepDone(sqlite3_stmt* s) {
  // The result is the code of the last step, so success is SQLITE_DONE, not SQLITE_OK.
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
  }
  // Makes the statement ready for the next key, and drops the bindings, which point into strings
  // that SQLite did not copy.
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc;
}

// Extended codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT. Other failures, such as a busy file, must not count as damage, because damage
// gets the file moved aside.
bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Damaged makes OpenFile move the file aside and start a new one; Failed leaves the file in place
// and leads to a read-only attempt.
enum class OpenResult { Ok, Damaged, Failed };

// Local time to the second. Two calls within one second give the same text, which is why MoveAside
// adds a counter when the name is taken.
std::string Timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Why `file` cannot be opened, in words, from what the file system says (SQLite only reports
// "unable to open database file"). Empty when nothing obvious is wrong.
std::string FileSystemReason(const std::string& file) {
  std::error_code ec;
  fs::path p(file);
  fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  if (!fs::exists(dir, ec)) return "the folder " + dir.string() + " does not exist";
  if (!fs::is_directory(dir, ec)) return dir.string() + " is not a folder";
  if (fs::is_directory(p, ec)) return "it is a folder, not a file";
  bool exists = fs::exists(p, ec);
  if (exists && ::access(file.c_str(), R_OK) != 0) return "no permission to read it";
  // The folder matters even when the file itself is writable: SQLite creates the -wal and -shm
  // files next to it.
  if (::access(dir.c_str(), W_OK) != 0) return "no permission to write in the folder " + dir.string();
  if (exists && ::access(file.c_str(), W_OK) != 0) return "the file is read-only";
  return {};
}

// The exclusive lock of one running game on a store: flock on "<path>.lock".
class StoreLock {
 public:
  // OpenFile stops at InUse but goes on after NoLockFile, leaving it to the open itself to find
  // out whether the store can be written.
  enum class Result { Locked, InUse, NoLockFile };
  ~StoreLock() { Release(); }
  Result Acquire(const std::string& file) {
    Release();
    std::string lockPath = file + ".lock";
    // Close-on-exec keeps a child process from inheriting the descriptor, which would hold the
    // lock after the game has closed its own.
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock also works on a descriptor opened for reading, so an existing lock file that cannot be
    // written still serves.
    if (fd_ < 0) fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return Result::NoLockFile;  // a folder we cannot write: the store cannot be written either
    // Does not wait for the other holder. The lock belongs to this open descriptor, so a second
    // store in the same process is refused for the same path too.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      Release();
      return Result::InUse;
    }
    return Result::Locked;
  }
  void Release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace

// `values` is the current state and `dirty` holds only names: Commit looks up each key's value
// when it writes. `db` is null for an in-memory or unavailable store.
struct PrefsStore::Impl {
  std::string path;
  sqlite3* db = nullptr;
  // Applied at each open and kept across Close, so a timeout set before opening takes effect.
  int busyMs = 2000;
  Statement begin, commit, rollback, upsert, del, delAll;
  std::unordered_map<std::string, PrefValue> values;
  std::unordered_set<std::string> dirty;  // keys changed since the last Save (absent = delete)
  bool clearAll = false;                  // DeleteAll since the last Save
  StoreStatus status = StoreStatus::Memory;
  StoreProblem problem;
  StoreLock lock;
  bool saveRequested = false;  // a coalesced Save waits for the end of the frame
  bool failing = false;        // the last commit failed (logged once until one succeeds)
  bool warnedCannotSave = false;
  // Used up by the next commit that writes something, or by WriteBackup.
  bool backupRequested = false;
  uint64_t commits = 0;

  ~Impl() { CloseDb(); }

  // The path as the player should read it: absolute.
  std::string Shown() const {
    std::error_code ec;
    fs::path a = fs::absolute(path, ec);
    return ec ? path : a.lexically_normal().string();
  }

  // Records the problem only; setting the matching status is up to the caller.
  void SetProblem(StoreProblem::Kind kind, std::string message) {
    problem.kind = kind;
    problem.path = Shown();
    problem.message = std::move(message);
  }

  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones. Resetting an empty statement does nothing, so this also cleans up after an open that
  // stopped halfway.
  void CloseDb() {
    begin.Reset();
    commit.Reset();
    rollback.Reset();
    upsert.Reset();
    del.Reset();
    delAll.Reset();
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  // Describes the connection's latest error, so read it before CloseDb or a further SQLite call
  // replaces it. The handle is null when SQLite could not allocate one.
  std::string Err() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Runs one SQL text (no parameters) and reports the code.
  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // One-row, one-column query helpers for pragmas.
  int QueryText(const char* sql, std::string* out) {
    // A query without rows gives an empty string and SQLITE_OK; on an error `out` is left
    // untouched.
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      *out = t ? reinterpret_cast<const char*>(t) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out->clear();
      rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
  }
  int QueryInt(const char* sql, int64_t* out) {
    std::string t;
    int rc = QueryText(sql, &t);
    // An empty answer reads as 0. On failure `out` keeps the caller's value, which Synchronous
    // uses to return -1.
    if (rc == SQLITE_OK) *out = std::strtoll(t.c_str(), nullptr, 10);
    return rc;
  }

  // Opens, inspects, prepares and loads, in that order. On Ok the connection stays open and
  // `values` is filled; on the other results the connection is closed and `reason` says why.
  // `immutable` has an effect only together with `readOnly`.
  OpenResult TryOpen(const std::string& file, std::string* reason, bool readOnly = false, bool immutable = false) {
    // Builds the text before CloseDb, since the error message lives in the connection, and sorts
    // the code into Damaged or Failed.
    auto fail = [&](int rc, const std::string& what) {
      *reason = what + ": " + Err() + " (code " + std::to_string(rc) + ")";
      bool damaged = IsDamageCode(rc);
      CloseDb();
      return damaged ? OpenResult::Damaged : OpenResult::Failed;
    };
    // For content that SQLite read without an error but that is not an acceptable preference file.
    auto damaged = [&](const std::string& what) {
      *reason = what;
      CloseDb();
      return OpenResult::Damaged;
    };
    int rc;
    if (readOnly) {
      // immutable=1 reads a file whose folder is read-only and that has no -shm file to share.
      std::string uri = "file:";
      // These three characters have a meaning in a URI, so "a#b" is passed as "a%23b"; unescaped,
      // the name would end at the '#'.
      for (char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
          char buf[4];
          std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
          uri += buf;
        } else {
          uri += c;
        }
      }
      if (immutable) uri += "?immutable=1";
      rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    } else {
      // NOMUTEX leaves out the connection's own lock, so a store must not be used from two threads
      // at once.
      rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
    }
    // SQLite usually hands out a connection even when opening fails, and `fail` closes it.
    if (rc != SQLITE_OK) return fail(rc, "open");
    // From here on result codes carry extra detail in the higher bits, so compare them with
    // primary codes only after masking with 0xff.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyMs);
    // A file we may not write is opened read-only by SQLite without an error: not good enough
    // for a writable open (it would fail at the first save).
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
      *reason = "the file is read-only";
      CloseDb();
      // Failed and not Damaged: the content may be fine, so OpenFile goes on to read it without
      // moving it.
      return OpenResult::Failed;
    }

    // Inspect before changing anything, so a file that is moved aside keeps its exact bytes
    // (switching to WAL rewrites the header).
    std::string check;
    // Opening does not read the file yet, so one that is not a database is first noticed here, by
    // an error code. Otherwise the answer is "ok" or the first fault found.
    rc = QueryText("PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return fail(rc, "quick_check");
    if (check != "ok") return damaged("quick_check: " + check);

    int64_t tables = 0, appId = 0;
    // Zero means a new or empty file, which gets its table below. As soon as there is anything in
    // the schema, the application id must match.
    rc = QueryInt("SELECT count(*) FROM sqlite_schema", &tables);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    if (tables != 0) {
      rc = QueryInt("PRAGMA application_id", &appId);
      if (rc != SQLITE_OK) return fail(rc, "application_id");
      // A SQLite file of another program counts as damaged too: OpenFile moves it aside whole
      // instead of adding a table to it.
      if (appId != kApplicationId) return damaged("not a preference file of this game (wrong schema)");
      // The table shape must be exactly (key, value).
      sqlite3_stmt* s = nullptr;
      // A missing prefs table gives no rows rather than an error; the empty column list then fails
      // the comparison below.
      rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &s, nullptr);
      if (rc != SQLITE_OK) return fail(rc, "table_info");
      std::vector<std::string> cols;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        cols.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      sqlite3_finalize(s);
      if (rc != SQLITE_DONE) return fail(rc, "table_info");
      if (cols != std::vector<std::string>{"key", "value"}) return damaged("wrong schema (table prefs)");
      int64_t format = 0;
      rc = QueryInt("PRAGMA user_version", &format);
      if (rc != SQLITE_OK) return fail(rc, "user_version");
      // Only writing is refused. OpenFile's read-only attempt skips this check, so a newer profile
      // can still be shown without being changed.
      if (format > kSchemaVersion && !readOnly) {
        *reason = "it was written by a newer version of the game (format " + std::to_string(format) + ", this one reads " +
                  std::to_string(kSchemaVersion) + ")";
        CloseDb();
        return OpenResult::Failed;
      }
    }

    // Everything below writes to the file or prepares statements that do.
    if (readOnly) return LoadValues(reason, fail);

    std::string mode;
    // When SQLite cannot switch, it answers with the mode still in force instead of an error, so
    // the text has to be compared. Another mode works as well and only earns a warning.
    rc = QueryText("PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc, "journal_mode");
    if (mode != "wal") Log::Warningf("PrefsStore: {} runs in journal mode \"{}\", not WAL", Q(file), mode);
    // With WAL, FULL syncs the log at each commit, so a finished commit survives a power cut;
    // NORMAL could lose the latest ones.
    rc = Exec("PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(rc, "synchronous");

    if (tables == 0) {
      // Table, application id and format number appear in one transaction. Interrupted, the file
      // still has no table and is set up again next time; a table without its id would be rejected
      // as a wrong schema.
      std::string create = std::string("BEGIN IMMEDIATE; ") + kSchemaSql + "; PRAGMA application_id=" +
                           std::to_string(kApplicationId) + "; PRAGMA user_version=" +
                           std::to_string(kSchemaVersion) + "; COMMIT;";
      rc = Exec(create.c_str());
      if (rc != SQLITE_OK) {
        // sqlite3_exec stops at the failing statement and can leave the transaction open.
        Exec("ROLLBACK");
        return fail(rc, "create table");
      }
    }

    // Prepared once per open and reused by each commit. This has to follow the table's creation,
    // because SQLite resolves the table name while preparing. BEGIN IMMEDIATE takes the write lock
    // at the start, so a busy file shows up there and not halfway through the changes.
    struct {
      Statement* st;
      const char* sql;
    } stmts[] = {{&begin, "BEGIN IMMEDIATE"}, {&commit, "COMMIT"},  {&rollback, "ROLLBACK"},
                 {&upsert, kUpsertSql},       {&del, kDeleteSql}, {&delAll, kDeleteAllSql}};
    for (auto& x : stmts) {
      rc = x.st->Prepare(db, x.sql);
      if (rc != SQLITE_OK) return fail(rc, std::string("prepare ") + x.sql);
    }

    return LoadValues(reason, fail);
  }

  // Takes TryOpen's `fail`, so an error while loading closes the connection and is classified in
  // the same way.
  template <class Fail>
  OpenResult LoadValues(std::string* reason, Fail& fail) {
    (void)reason;
    int64_t tables = 0;
    int rc = QueryInt("SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", &tables);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    values.clear();
    if (tables == 0) return OpenResult::Ok;  // an empty file read read-only
    // Load every row into memory.
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, kSelectAllSql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "select");
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      // The length comes from SQLite and not from the terminator, so a key with a NUL inside stays
      // whole. The byte count is asked for after the text, when it refers to the UTF-8 form.
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER: {
          sqlite3_int64 v = sqlite3_column_int64(s, 1);
          // 2147483648, one above INT32_MAX, is skipped here instead of wrapping to a negative
          // number. The row stays in the file until the key is set again or everything is deleted.
          if (v < INT32_MIN || v > INT32_MAX) {
            Log::Warningf("PrefsStore: key {}: integer {} out of range, ignored", Q(key), v);
            break;
          }
          values[key] = PrefValue::Int(static_cast<int32_t>(v));
          break;
        }
        case SQLITE_FLOAT:
          // SQLite stores doubles. Each float fits a double exactly, so what Bind widened narrows
          // back to the same value.
          values[key] = PrefValue::Float(static_cast<float>(sqlite3_column_double(s, 1)));
          break;
        case SQLITE_TEXT: {
          const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
          values[key] = PrefValue::String(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 1))));
          break;
        }
        default:
          Log::Warningf("PrefsStore: key {}: stored value of an unknown type, ignored", Q(key));
      }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
      // Drops the rows read so far, so a partly read profile is never taken for the whole one.
      values.clear();
      return fail(rc, "reading the values");
    }
    return OpenResult::Ok;
  }

  // Renames the damaged file (and its -wal/-shm) aside; returns the new name, or "" on failure.
  static std::string MoveAside(const std::string& file) {
    std::string base = file + ".damaged-" + Timestamp();
    std::string aside = base;
    std::error_code ec;
    // If "x.damaged-T" is taken, tries "x.damaged-T-2", then "-3" and so on, to keep earlier
    // damaged files.
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
      Log::Errorf("PrefsStore: could not move {} aside to {}: {}", Q(file), Q(aside), ec.message());
      return {};
    }
    // SQLite finds these files by name. Left behind, the old -wal would sit beside the new store,
    // and the moved file would lose the commits that are only in its log.
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ec2;
      if (fs::exists(file + suffix, ec2)) fs::rename(file + suffix, aside + suffix, ec2);
    }
    return aside;
  }

  // A null `value` is the delete statement, which has only the key. SQLITE_STATIC means no copy:
  // both strings must stay alive and unchanged until StepDone clears the bindings, so Commit must
  // not alter `dirty` or `values` in its loop.
  bool Bind(sqlite3_stmt* s, const std::string& key, const PrefValue* value) {
    if (sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK) return false;
    if (!value) return true;
    int rc = SQLITE_OK;
    switch (value->type) {
      case PrefType::Int: rc = sqlite3_bind_int(s, 2, value->i); break;
      case PrefType::Float: rc = sqlite3_bind_double(s, 2, static_cast<double>(value->f)); break;
      case PrefType::String:
        rc = sqlite3_bind_text(s, 2, value->s.data(), static_cast<int>(value->s.size()), SQLITE_STATIC);
        break;
    }
    return rc == SQLITE_OK;
  }

  // Logs a failed commit once per streak of failures and records it as the problem.
  void CommitFailed(const char* step, const std::string& err, int rc) {
    // The problem is refreshed at each failure while the log line appears only at the first, until
    // a commit succeeds. Pending changes count a DeleteAll as one: with three keys set after it,
    // four are reported.
    std::string detail = err + " (code " + std::to_string(rc) + ")";
    if ((rc & 0xff) == SQLITE_FULL) detail = "the disk is full";
    else if ((rc & 0xff) == SQLITE_READONLY) detail = "the file cannot be written";
    else if ((rc & 0xff) == SQLITE_BUSY) detail = "another program holds the file";
    SetProblem(StoreProblem::Kind::WriteFailed,
               "The game could not save to " + Shown() + ": " + detail + ". Your latest progress is not saved yet.");
    if (!failing)
      Log::Errorf("PrefsStore: Save of {} failed at {}: {} (code {}); {} changes stay pending", Q(path), step, err,
                  rc, dirty.size() + (clearAll ? 1 : 0));
    failing = true;
  }

  // Writes "<path>.backup-1" (older ones rotate to -2, -3): VACUUM INTO a new file, synced,
  // then renamed into place and the folder synced, so a backup is whole or absent.
  bool Backup() {
    if (status != StoreStatus::Writable || !db) return false;
    const std::string fresh = path + ".backup-new";
    std::error_code ec;
    // Removes what an interrupted backup left: VACUUM INTO refuses to write to a file that already
    // has content.
    fs::remove(fresh, ec);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(st, 1, fresh.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    sqlite3_finalize(st);
    // The sync comes before the rename; otherwise a power cut could leave the final name on a file
    // whose data never reached the disk.
    if (rc != SQLITE_OK || !SyncPath(fresh, false)) {
      Log::Errorf("PrefsStore: could not write the backup {}: {} (code {})", Q(fresh), Err(), rc);
      fs::remove(fresh, ec);
      return false;
    }
    // Goes from the oldest down so that no rename hits a backup still to be moved. With three
    // generations, 2 becomes 3, replacing the old 3, then 1 becomes 2, and name 1 is free for the
    // new file.
    for (int g = kBackupGenerations - 1; g >= 1; --g) {
      std::string from = BackupName(path, g), to = BackupName(path, g + 1);
      if (fs::exists(from, ec)) fs::rename(from, to, ec);
    }
    fs::rename(fresh, BackupName(path, 1), ec);
    if (ec) {
      Log::Errorf("PrefsStore: could not put the backup in place as {}: {}", Q(BackupName(path, 1)), ec.message());
      return false;
    }
    // Syncing the folder makes the renames themselves durable. The result is not used: the backup
    // is already in place.
    fs::path dir = fs::path(path).parent_path();
    SyncPath(dir.empty() ? std::string(".") : dir.string(), true);
    return true;
  }

  static std::string BackupName(const std::string& file, int generation) {
    return file + ".backup-" + std::to_string(generation);
  }

  // fsync of a file or a folder.
  static bool SyncPath(const std::string& p, bool directory) {
    // A folder can only be opened for reading, which is enough to fsync it.
    int fd = ::open(p.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
  }

  // Commits every pending change now, in one transaction.
  bool Commit() {
    // Cleared even if the commit fails, so a failing save is not retried each frame. The changes
    // stay in `dirty`, and the next Save asks again.
    saveRequested = false;
    if (status == StoreStatus::Memory) {  // in memory, as asked: nothing to write
      dirty.clear();
      clearAll = false;
      return true;
    }
    if (status != StoreStatus::Writable) {
      // Logged once per opened store; Close resets the flag.
      if (!warnedCannotSave) {
        warnedCannotSave = true;
        Log::Errorf("PrefsStore: {} is {}: changes are not saved. {}", Q(path), StoreStatusName(status),
                    Log::Neutralize(problem.message));
      }
      return false;
    }
    // No empty transaction, so CommitCount counts only real writes. A requested backup keeps
    // waiting as well.
    if (!clearAll && dirty.empty()) return true;
    const char* step = "begin";
    int rc = StepDone(begin.get());
    // No transaction was started, so there is nothing to roll back.
    if (rc != SQLITE_DONE) {
      CommitFailed(step, Err(), rc);
      return false;
    }
    // Must run before the single keys. After DeleteAll and SetInt("a", 1) the table is emptied and
    // then "a" is inserted; in the other order "a" would be lost.
    if (clearAll) {
      step = "delete all";
      rc = StepDone(delAll.get());
    }
    for (auto it = dirty.begin(); rc == SQLITE_DONE && it != dirty.end(); ++it) {
      // A key that is gone from the map is deleted, one that is present is written. However often
      // it changed since the last commit, it is written once, with its latest value.
      auto v = values.find(*it);
      sqlite3_stmt* s = v == values.end() ? del.get() : upsert.get();
      step = v == values.end() ? "delete" : "upsert";
      if (!Bind(s, *it, v == values.end() ? nullptr : &v->second)) {
        rc = SQLITE_ERROR;
        // StepDone, which normally resets the statement, is not reached when binding fails.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        break;
      }
      rc = StepDone(s);
    }
    if (rc == SQLITE_DONE) {
      step = "commit";
      rc = StepDone(commit.get());
    }
    if (rc != SQLITE_DONE) {
      // Copied first, because the rollback would replace the connection's error text.
      std::string err = Err();
      // After some errors, a full disk for example, SQLite has already rolled back by itself.
      // Autocommit is then on again and another ROLLBACK would fail.
      if (!sqlite3_get_autocommit(db)) StepDone(rollback.get());
      CommitFailed(step, err, rc);
      return false;
    }
    // Pending changes are forgotten only after COMMIT has succeeded; until then a later Save can
    // repeat them all.
    dirty.clear();
    clearAll = false;
    ++commits;
    // VACUUM cannot run inside a transaction, so the backup waits until the commit is done. Its
    // failure is logged but does not change the result: the changes are saved.
    if (backupRequested) {
      backupRequested = false;
      Backup();
    }
    if (failing) {
      failing = false;
      problem = StoreProblem{};
      Log::Infof("PrefsStore: saving to {} works again; every pending change is saved", Q(path));
    }
    return true;
  }

  // Changes memory and marks the key; the file is written by a later Commit. Setting 1, then 2,
  // then 1 again leaves the key marked, and the same value is simply written once more.
  void Set(const std::string& key, PrefValue value) {
    auto it = values.find(key);
    if (it != values.end()) {
      if (it->second == value) return;  // unchanged: memory already equals what will be stored
      it->second = std::move(value);
    } else {
      values.emplace(key, std::move(value));
    }
    dirty.insert(key);
  }
};

// SQLite's own log (recovered WAL frames, checksum trouble, I/O errors as it meets them) goes
// into the game's log. It must be set before SQLite initialises itself, hence at load time.
namespace {
// SQLite calls this in the middle of its own work, so it may only log and must not call back into
// SQLite.
void SqliteLog(void*, int code, const char* message) {
  const int primary = code & 0xff;
  if (primary == SQLITE_NOTICE)
    Log::Infof("SQLite (code {}): {}", code, Log::Neutralize(message ? message : ""));
  else if (primary == SQLITE_SCHEMA)
    return;  // a statement recompiled after a schema change: routine
  else
    Log::Warningf("SQLite (code {}): {}", code, Log::Neutralize(message ? message : ""));
}
// sqlite3_config refuses once SQLite is initialised. The outcome is kept so that the first
// PrefsStore can report it, when logging is of use.
const bool kSqliteLogInstalled = [] { return sqlite3_config(SQLITE_CONFIG_LOG, SqliteLog, nullptr) == SQLITE_OK; }();
}  // namespace

// A new store is an in-memory one until OpenFile or OpenFileReadOnly succeeds in opening a file.
PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {
  if (!kSqliteLogInstalled) {
    // Once per program: the log routing is set up once.
    static bool told = false;
    if (!told) Log::Warning("PrefsStore: SQLite was initialised before its log could be routed into the game's log");
    told = true;
  }
}
PrefsStore::~PrefsStore() { Close(); }

// Takes the lock, tries to open for writing, replaces a damaged file once, then falls back to
// reading and finally to memory only. True means that saves will be accepted. After false the
// store is still usable: Status and Problem tell what happened.
bool PrefsStore::OpenFile(const std::string& path) {
  Close();
  Impl& m = *impl_;
  m.path = path;
  if (path.empty() || path == ":memory:") {  // in memory, as asked
    m.status = StoreStatus::Memory;
    return true;
  }
  // Common end of the failures: releases whatever was acquired, and leaves an empty store that
  // accepts values but cannot save them.
  auto unavailable = [&](StoreProblem::Kind kind, const std::string& message) {
    m.CloseDb();
    m.lock.Release();
    m.values.clear();
    m.status = StoreStatus::Unavailable;
    m.SetProblem(kind, message);
    Log::Errorf("PrefsStore: {} The preferences are kept in memory only and nothing is saved.",
                Log::Neutralize(message));
    return false;
  };
  std::error_code ec;
  if (fs::is_directory(path, ec))
    return unavailable(StoreProblem::Kind::CannotOpen,
                       "The save file " + m.Shown() + " cannot be opened: it is a folder, not a file.");

  // The lock comes before the first open, because opening can already change the file or move it
  // aside, which must not happen under another running game.
  switch (m.lock.Acquire(path)) {
    case StoreLock::Result::InUse:
      return unavailable(StoreProblem::Kind::InUse,
                         "The game is already running with the save file " + m.Shown() +
                             " (another Starhive holds its lock).");
    case StoreLock::Result::NoLockFile:
    case StoreLock::Result::Locked: break;
  }

  std::string reason;
  OpenResult r = m.TryOpen(path, &reason);
  if (r == OpenResult::Damaged) {
    std::string aside = Impl::MoveAside(path);
    if (aside.empty()) {
      return unavailable(StoreProblem::Kind::CannotOpen, "The save file " + m.Shown() + " is damaged (" + reason +
                                                             ") and could not be moved aside to start a new one.");
    }
    Log::Errorf("PrefsStore: the preference file {} is damaged ({}); moved it aside to {} and started an empty store",
                Q(path), reason, Q(aside));
    // The name is free now, so this creates a new file. If this attempt fails as well, the
    // read-only path below takes over.
    r = m.TryOpen(path, &reason);
  }
  if (r == OpenResult::Ok) {
    m.status = StoreStatus::Writable;
    return true;
  }

  // It cannot be written: read what is there, so the player sees the real profile, and never
  // write over it.
  std::string why = FileSystemReason(path);
  if (why.empty()) why = reason;
  // Reading needs no lock, and holding it would keep out a game that is able to write.
  m.lock.Release();
  std::string roReason;
  // The ordinary read-only open comes first because it sees commits still in the -wal file; the
  // immutable one ignores that log and is the last resort.
  if (fs::exists(path, ec) && (m.TryOpen(path, &roReason, true) == OpenResult::Ok ||
                               m.TryOpen(path, &roReason, true, true) == OpenResult::Ok)) {
    m.status = StoreStatus::ReadOnly;
    m.SetProblem(StoreProblem::Kind::ReadOnly, "The save file " + m.Shown() + " can be read but not written (" + why +
                                                   "). Your profile is loaded, but progress made now is not saved.");
    Log::Errorf("PrefsStore: {} is read-only ({}); {} values loaded, nothing is saved", Q(path), why,
                m.values.size());
    // False although the values are loaded, because the caller asked for a store that can save.
    return false;
  }
  return unavailable(StoreProblem::Kind::CannotOpen, "The save file " + m.Shown() + " cannot be opened: " + why + ".");
}

// Takes no lock and never moves a file aside, so it can look at a store that a running game holds.
// Here a loaded read-only store is the success case and gives true, unlike in OpenFile.
bool PrefsStore::OpenFileReadOnly(const std::string& path) {
  Close();
  Impl& m = *impl_;
  m.path = path;
  std::string reason;
  std::error_code ec;
  if (!fs::is_directory(path, ec) && fs::exists(path, ec) &&
      (m.TryOpen(path, &reason, true) == OpenResult::Ok || m.TryOpen(path, &reason, true, true) == OpenResult::Ok)) {
    m.status = StoreStatus::ReadOnly;
    m.SetProblem(StoreProblem::Kind::ReadOnly,
                 "The save file " + m.Shown() + " is open for reading only: progress made now is not saved.");
    Log::Warningf("PrefsStore: {} opened read-only; {} values loaded, nothing is saved", Q(path), m.values.size());
    return true;
  }
  std::string why = FileSystemReason(path);
  // An empty `reason` means that no open was attempted, which at this point means that the file is
  // missing.
  if (why.empty()) why = reason.empty() ? "it does not exist" : reason;
  m.CloseDb();
  m.values.clear();
  m.status = StoreStatus::Unavailable;
  m.SetProblem(StoreProblem::Kind::CannotOpen, "The save file " + m.Shown() + " cannot be read: " + why + ".");
  Log::Errorf("PrefsStore: {}", Log::Neutralize(m.problem.message));
  return false;
}

// Changes for which no Save was asked are dropped. The order matters: the commit needs the
// connection, and the lock is released only once the file is closed. The path and the busy timeout
// are kept.
void PrefsStore::Close() {
  Impl& m = *impl_;
  if (m.saveRequested) m.Commit();  // a coalesced save was acknowledged: make it before closing
  m.CloseDb();
  m.lock.Release();
  m.values.clear();
  m.dirty.clear();
  m.clearAll = false;
  m.status = StoreStatus::Memory;
  m.problem = StoreProblem{};
  m.saveRequested = false;
  m.backupRequested = false;
  m.failing = false;
  m.warnedCannotSave = false;
  m.commits = 0;
}

// Tells whether a file is open, so it is true for a read-only store too; ask CanSave before
// relying on a save.
bool PrefsStore::IsPersistent() const { return impl_->db != nullptr; }
const std::string& PrefsStore::Path() const { return impl_->path; }
StoreStatus PrefsStore::Status() const { return impl_->status; }
bool PrefsStore::CanSave() const {
  return impl_->status == StoreStatus::Memory || impl_->status == StoreStatus::Writable;
}
const StoreProblem& PrefsStore::Problem() const { return impl_->problem; }
uint64_t PrefsStore::CommitCount() const { return impl_->commits; }

// The stored type must match, with no conversion: after SetFloat("a", 1.0f), GetInt("a", 7)
// returns 7. GetFloat and GetString follow the same rule.
int32_t PrefsStore::GetInt(const std::string& key, int32_t defaultValue) const {
  auto it = impl_->values.find(key);
  return it != impl_->values.end() && it->second.type == PrefType::Int ? it->second.i : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = impl_->values.find(key);
  return it != impl_->values.end() && it->second.type == PrefType::Float ? it->second.f : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = impl_->values.find(key);
  return it != impl_->values.end() && it->second.type == PrefType::String ? it->second.s : defaultValue;
}

// Returns a copy whatever the type, and so tells a missing key from one that holds another type.
std::optional<PrefValue> PrefsStore::Find(const std::string& key) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::nullopt;
  return it->second;
}

void PrefsStore::SetInt(const std::string& key, int32_t value) { impl_->Set(key, PrefValue::Int(value)); }

void PrefsStore::SetFloat(const std::string& key, float value) {
  // SQLite turns a NaN into NULL, which the NOT NULL value column rejects; the whole transaction
  // would fail, and so would each retry.
  if (std::isnan(value)) {
    Log::Warningf("PrefsStore: SetFloat({}) with NaN stores 0", Q(key));
    value = 0.0f;
  }
  impl_->Set(key, PrefValue::Float(value));
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  impl_->Set(key, PrefValue::String(value));
}

bool PrefsStore::HasKey(const std::string& key) const { return impl_->values.count(key) != 0; }

// A key that is not in memory needs no delete. One that was set and deleted between two saves is
// still marked, and its delete then matches no row.
void PrefsStore::DeleteKey(const std::string& key) {
  if (impl_->values.erase(key)) impl_->dirty.insert(key);
}

// Earlier single changes no longer matter once the table is emptied. Keys set afterwards are
// marked again and written after the delete.
void PrefsStore::DeleteAll() {
  impl_->values.clear();
  impl_->dirty.clear();
  impl_->clearAll = true;
}

namespace {
// Null until a store is opened or Current creates one. Being a local static, it exists as soon as
// any code first asks for it.
std::unique_ptr<PrefsStore>& CurrentSlot() {
  // No reset: the store is opened by the program (the test main opens a fresh one per test).
  static std::unique_ptr<PrefsStore> s;
  return s;
}
bool& CoalesceFlag() {
  // No reset: set by the program's setup (SetCoalesceSaves), which outlives a run.
  static bool on = false;
  return on;
}
int& GroupDepth() {
  // No reset: SaveGroup is scoped; every group that opens closes.
  static int depth = 0;
  return depth;
}
std::function<void(const StoreProblem&)>& FailureHandler() {
  // No reset: the app installs and removes it (InstallStoreFailureHandling).
  static std::function<void(const StoreProblem&)> h;
  return h;
}
}  // namespace

// Commits at once, or only notes the request while saves are coalesced or a SaveGroup is open.
bool PrefsStore::Save() {
  Impl& m = *impl_;
  if (!CanSave()) return m.Commit();  // logs once, false
  // Only the process-wide store can wait, since CommitFrame looks at no other; a separately
  // created store commits right away.
  if ((CoalesceFlag() || GroupDepth() > 0) && this == CurrentSlot().get()) {
    if (m.clearAll || !m.dirty.empty()) m.saveRequested = true;
    // The outcome of the delayed commit is not known yet, so this reports whether the last
    // attempted one failed.
    return !m.failing;
  }
  return m.Commit();
}

// Commits immediately even while saves are coalesced or grouped, and thereby also settles a
// waiting request.
bool PrefsStore::Flush() { return impl_->Commit(); }

void PrefsStore::RequestBackup() {
  if (impl_->status == StoreStatus::Writable) impl_->backupRequested = true;
}

bool PrefsStore::WriteBackup() {
  // Cleared first, or the commit inside Flush would make a backup of its own and this call a
  // second one, using up two generations.
  impl_->backupRequested = false;
  return Flush() && impl_->Backup();
}

// Newest first; generations that do not exist are left out.
std::vector<std::string> PrefsStore::BackupPaths(const std::string& path) {
  std::vector<std::string> out;
  std::error_code ec;
  for (int g = 1; g <= kBackupGenerations; ++g)
    if (fs::is_regular_file(Impl::BackupName(path, g), ec)) out.push_back(Impl::BackupName(path, g));
  return out;
}

// Takes no lock, and a connection that is still open would go on using the renamed file, so close
// the store on `path` before calling this.
bool PrefsStore::RestoreBackup(const std::string& path, const std::string& backupPath) {
  std::error_code ec;
  if (!fs::is_regular_file(backupPath, ec)) return false;
  // The copy is completed and synced beside the target before the current file is touched, so a
  // failure up to here leaves the store as it was.
  const std::string copy = path + ".restoring";
  fs::copy_file(backupPath, copy, fs::copy_options::overwrite_existing, ec);
  if (ec || !Impl::SyncPath(copy, false)) {
    Log::Errorf("PrefsStore: could not copy the backup {}: {}", Q(backupPath), ec.message());
    fs::remove(copy, ec);
    return false;
  }
  const std::string replaced = path + ".replaced-" + Timestamp();
  if (fs::exists(path, ec)) {
    fs::rename(path, replaced, ec);
    if (ec) {
      Log::Errorf("PrefsStore: could not move {} aside: {}", Q(path), ec.message());
      fs::remove(copy, ec);
      return false;
    }
    // The old log must leave with its file, or SQLite would find it next to the restored one.
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ec2;
      if (fs::exists(path + suffix, ec2)) fs::rename(path + suffix, replaced + suffix, ec2);
    }
  }
  // `ec` keeps the result of this rename across the folder sync and is checked after it.
  fs::rename(copy, path, ec);
  fs::path dir = fs::path(path).parent_path();
  Impl::SyncPath(dir.empty() ? std::string(".") : dir.string(), true);
  if (ec) return false;
  Log::Warningf("PrefsStore: restored {} from the backup {}; the replaced file is kept as {}", Q(path), Q(backupPath),
                Q(replaced));
  return true;
}
bool PrefsStore::HasPendingChanges() const { return impl_->clearAll || !impl_->dirty.empty(); }
size_t PrefsStore::PendingCount() const { return impl_->dirty.size() + (impl_->clearAll ? 1 : 0); }

// The map has no fixed order; sorting by key makes the result, and the JSON built from it, the
// same for the same content.
std::vector<PrefEntry> PrefsStore::Keys() const {
  std::vector<PrefEntry> out;
  out.reserve(impl_->values.size());
  for (const auto& [k, v] : impl_->values) out.push_back(PrefEntry{k, v});
  std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return out;
}

size_t PrefsStore::Count() const { return impl_->values.size(); }

// The types cannot be told apart from the text: an int 1 and a float 1.0f both appear as 1. An
// infinite float is written as 0, with a warning from AppendFloat.
std::string PrefsStore::ToJsonObject() const {
  std::string out = "{";
  bool first = true;
  for (const auto& e : Keys()) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, e.key);
    out += ':';
    switch (e.value.type) {
      case PrefType::Int: out += std::to_string(e.value.i); break;
      case PrefType::Float: AppendFloat(out, e.value.f); break;
      case PrefType::String: AppendJsonString(out, e.value.s); break;
    }
  }
  out += '}';
  return out;
}

// Applies to the open connection at once and, through `busyMs`, to later opens.
void PrefsStore::SetBusyTimeoutMs(int ms) {
  impl_->busyMs = ms;
  if (impl_->db) sqlite3_busy_timeout(impl_->db, ms);
}

std::string PrefsStore::JournalMode() const {
  if (!impl_->db) return {};
  std::string mode;
  impl_->QueryText("PRAGMA journal_mode", &mode);
  return mode;
}

// Gives -1 without an open file. SQLite numbers the levels, and FULL, which a writable open sets,
// is 2.
int PrefsStore::Synchronous() const {
  if (!impl_->db) return -1;
  int64_t v = -1;
  impl_->QueryInt("PRAGMA synchronous", &v);
  return static_cast<int>(v);
}

// ---- the process-wide store ----
namespace {
bool& WarnedNoStore() {
  // Once per program: the missing store is reported once.
  static bool warned = false;
  return warned;
}
}  // namespace

// The new store is installed even when opening fails, so that Current gives access to its status
// and problem.
bool PrefsStore::Open(const std::string& path) {
  auto store = std::make_unique<PrefsStore>();
  // If the old store had the same path, its lock would make OpenFile report the file as in use.
  CurrentSlot().reset();  // close the previous file first (it may be the same path)
  bool ok = store->OpenFile(path);
  CurrentSlot() = std::move(store);
  return ok;
}

// The reference is valid until the next Open, OpenReadOnly or CloseCurrent, which destroy the
// store.
PrefsStore& PrefsStore::Current() {
  auto& slot = CurrentSlot();
  if (!slot) {
    if (!WarnedNoStore()) {
      WarnedNoStore() = true;
      Log::Warning("PrefsStore: no preference store was opened; using an in-memory store (nothing is saved)");
    }
    slot = std::make_unique<PrefsStore>();
  }
  return *slot;
}

bool PrefsStore::OpenReadOnly(const std::string& path) {
  auto store = std::make_unique<PrefsStore>();
  CurrentSlot().reset();
  bool ok = store->OpenFileReadOnly(path);
  CurrentSlot() = std::move(store);
  return ok;
}

// Repeated calls with the same value add no second hook: 0 stands for none installed. Switching
// off commits a waiting request at once, since no frame hook would do it any more.
void PrefsStore::SetCoalesceSaves(bool on) {
  // No reset: the hook follows CoalesceFlag and stays installed across resets.
  static int hook = 0;
  if (on && !hook) hook = Engine::AddHook(FramePhase::EndOfFrame, [] { CommitFrame(); });
  if (!on && hook) {
    Engine::RemoveHook(hook);
    hook = 0;
  }
  CoalesceFlag() = on;
  if (!on) CommitFrame();
}

bool PrefsStore::CoalesceSaves() { return CoalesceFlag(); }

PrefsStore::SaveGroup::SaveGroup() { ++GroupDepth(); }

// Groups can nest and only the outermost one commits. While coalescing is on, the commit is left
// to the end of the frame.
PrefsStore::SaveGroup::~SaveGroup() {
  if (--GroupDepth() == 0 && !CoalesceFlag()) CommitFrame();
}

// True also when nothing was waiting. The handler hears of failures of these delayed commits only;
// a direct Save or Flush reports through its return value.
bool PrefsStore::CommitFrame() {
  PrefsStore* s = CurrentSlot().get();
  if (!s || !s->impl_->saveRequested) return true;
  if (s->impl_->Commit()) return true;
  if (FailureHandler()) FailureHandler()(s->impl_->problem);
  return false;
}

// An empty function removes the handler.
void PrefsStore::SetFailureHandler(std::function<void(const StoreProblem&)> handler) {
  FailureHandler() = std::move(handler);
}

// Destroying the store runs Close, so a save that was still waiting is committed here.
void PrefsStore::CloseCurrent() {
  CurrentSlot().reset();
  WarnedNoStore() = false;  // using the store again without opening one warns again
}

}  // namespace engine
