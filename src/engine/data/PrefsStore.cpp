#include "engine/data/PrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/data/Json.h"

namespace fs = std::filesystem;

namespace engine {

// ---- the table shape, in one place ----
// `value` has no declared type, so SQLite keeps each value's own storage class:
// INTEGER = int, REAL = float, TEXT = string.
static const char kSchemaSql[] = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
static const char kUpsertSql[] = "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
static const char kDeleteSql[] = "DELETE FROM prefs WHERE key = ?1";
static const char kDeleteAllSql[] = "DELETE FROM prefs";
static const char kSelectAllSql[] = "SELECT key, value FROM prefs";

const char* PrefsStore::SchemaSql() { return kSchemaSql; }
const char* PrefsStore::UpsertSql() { return kUpsertSql; }

const char* PrefTypeName(PrefType type) {
  switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::String: return "string";
  }
  return "?";
}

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

class Statement {
 public:
  Statement() = default;
  ~Statement() { Reset(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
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
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
  }
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc;
}

bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

enum class OpenResult { Ok, Damaged, Failed };

std::string Timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

struct PrefsStore::Impl {
  std::string path;
  sqlite3* db = nullptr;
  int busyMs = 2000;
  Statement begin, commit, rollback, upsert, del, delAll;
  std::unordered_map<std::string, PrefValue> values;
  std::unordered_set<std::string> dirty;  // keys changed since the last Save (absent = delete)
  bool clearAll = false;                  // DeleteAll since the last Save

  ~Impl() { CloseDb(); }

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

  std::string Err() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Runs one SQL text (no parameters) and reports the code.
  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // One-row, one-column query helpers for pragmas.
  int QueryText(const char* sql, std::string* out) {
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
    if (rc == SQLITE_OK) *out = std::strtoll(t.c_str(), nullptr, 10);
    return rc;
  }

  OpenResult TryOpen(const std::string& file, std::string* reason) {
    auto fail = [&](int rc, const std::string& what) {
      *reason = what + ": " + Err() + " (code " + std::to_string(rc) + ")";
      bool damaged = IsDamageCode(rc);
      CloseDb();
      return damaged ? OpenResult::Damaged : OpenResult::Failed;
    };
    auto damaged = [&](const std::string& what) {
      *reason = what;
      CloseDb();
      return OpenResult::Damaged;
    };
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyMs);

    // Inspect before changing anything, so a file that is moved aside keeps its exact bytes
    // (switching to WAL rewrites the header).
    std::string check;
    rc = QueryText("PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return fail(rc, "quick_check");
    if (check != "ok") return damaged("quick_check: " + check);

    int64_t tables = 0, appId = 0;
    rc = QueryInt("SELECT count(*) FROM sqlite_schema", &tables);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    if (tables != 0) {
      rc = QueryInt("PRAGMA application_id", &appId);
      if (rc != SQLITE_OK) return fail(rc, "application_id");
      if (appId != kApplicationId) return damaged("not a preference file of this game (wrong schema)");
      // The table shape must be exactly (key, value).
      sqlite3_stmt* s = nullptr;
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
    }

    std::string mode;
    rc = QueryText("PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc, "journal_mode");
    if (mode != "wal") Log::Warningf("PrefsStore: {} runs in journal mode \"{}\", not WAL", Q(file), mode);
    rc = Exec("PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(rc, "synchronous");

    if (tables == 0) {
      std::string create = std::string("BEGIN IMMEDIATE; ") + kSchemaSql + "; PRAGMA application_id=" +
                           std::to_string(kApplicationId) + "; PRAGMA user_version=" +
                           std::to_string(kSchemaVersion) + "; COMMIT;";
      rc = Exec(create.c_str());
      if (rc != SQLITE_OK) {
        Exec("ROLLBACK");
        return fail(rc, "create table");
      }
    }

    struct {
      Statement* st;
      const char* sql;
    } stmts[] = {{&begin, "BEGIN IMMEDIATE"}, {&commit, "COMMIT"},  {&rollback, "ROLLBACK"},
                 {&upsert, kUpsertSql},       {&del, kDeleteSql}, {&delAll, kDeleteAllSql}};
    for (auto& x : stmts) {
      rc = x.st->Prepare(db, x.sql);
      if (rc != SQLITE_OK) return fail(rc, std::string("prepare ") + x.sql);
    }

    // Load every row into memory.
    values.clear();
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, kSelectAllSql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "select");
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER: {
          sqlite3_int64 v = sqlite3_column_int64(s, 1);
          if (v < INT32_MIN || v > INT32_MAX) {
            Log::Warningf("PrefsStore: key {}: integer {} out of range, ignored", Q(key), v);
            break;
          }
          values[key] = PrefValue::Int(static_cast<int32_t>(v));
          break;
        }
        case SQLITE_FLOAT:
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
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
      Log::Errorf("PrefsStore: could not move {} aside to {}: {}", Q(file), Q(aside), ec.message());
      return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ec2;
      if (fs::exists(file + suffix, ec2)) fs::rename(file + suffix, aside + suffix, ec2);
    }
    return aside;
  }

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

  bool Save() {
    if (!clearAll && dirty.empty()) return true;
    if (!db) {  // in memory: nothing to write
      dirty.clear();
      clearAll = false;
      return true;
    }
    const char* step = "begin";
    int rc = StepDone(begin.get());
    if (rc != SQLITE_DONE) {
      Log::Errorf("PrefsStore: Save of {} failed at {}: {} (code {}); {} changes stay pending", Q(path), step,
                  Err(), rc, dirty.size());
      return false;
    }
    if (clearAll) {
      step = "delete all";
      rc = StepDone(delAll.get());
    }
    for (auto it = dirty.begin(); rc == SQLITE_DONE && it != dirty.end(); ++it) {
      auto v = values.find(*it);
      sqlite3_stmt* s = v == values.end() ? del.get() : upsert.get();
      step = v == values.end() ? "delete" : "upsert";
      if (!Bind(s, *it, v == values.end() ? nullptr : &v->second)) {
        rc = SQLITE_ERROR;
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
      std::string err = Err();
      if (!sqlite3_get_autocommit(db)) StepDone(rollback.get());
      Log::Errorf("PrefsStore: Save of {} failed at {}: {} (code {}); {} changes stay pending", Q(path), step, err,
                  rc, dirty.size() + (clearAll ? 1 : 0));
      return false;
    }
    dirty.clear();
    clearAll = false;
    return true;
  }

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

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() = default;

bool PrefsStore::OpenFile(const std::string& path) {
  Close();
  Impl& m = *impl_;
  m.path = path;
  if (path.empty() || path == ":memory:") return true;  // in memory, as asked
  std::string reason;
  OpenResult r = m.TryOpen(path, &reason);
  if (r == OpenResult::Damaged) {
    std::string aside = Impl::MoveAside(path);
    if (aside.empty()) {
      Log::Errorf("PrefsStore: the preference file {} is damaged ({}) and could not be moved aside; "
                  "the preferences are kept in memory only",
                  Q(path), reason);
      m.values.clear();
      return false;
    }
    Log::Errorf("PrefsStore: the preference file {} is damaged ({}); moved it aside to {} and started an empty store",
                Q(path), reason, Q(aside));
    r = m.TryOpen(path, &reason);
  }
  if (r != OpenResult::Ok) {
    Log::Errorf("PrefsStore: cannot open the preference file {} ({}); the preferences are kept in memory only",
                Q(path), reason);
    m.values.clear();
    return false;
  }
  return true;
}

void PrefsStore::Close() {
  impl_->CloseDb();
  impl_->values.clear();
  impl_->dirty.clear();
  impl_->clearAll = false;
}

bool PrefsStore::IsPersistent() const { return impl_->db != nullptr; }
const std::string& PrefsStore::Path() const { return impl_->path; }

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

std::optional<PrefValue> PrefsStore::Find(const std::string& key) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::nullopt;
  return it->second;
}

void PrefsStore::SetInt(const std::string& key, int32_t value) { impl_->Set(key, PrefValue::Int(value)); }

void PrefsStore::SetFloat(const std::string& key, float value) {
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

void PrefsStore::DeleteKey(const std::string& key) {
  if (impl_->values.erase(key)) impl_->dirty.insert(key);
}

void PrefsStore::DeleteAll() {
  impl_->values.clear();
  impl_->dirty.clear();
  impl_->clearAll = true;
}

bool PrefsStore::Save() { return impl_->Save(); }
bool PrefsStore::HasPendingChanges() const { return impl_->clearAll || !impl_->dirty.empty(); }
size_t PrefsStore::PendingCount() const { return impl_->dirty.size() + (impl_->clearAll ? 1 : 0); }

std::vector<PrefEntry> PrefsStore::Keys() const {
  std::vector<PrefEntry> out;
  out.reserve(impl_->values.size());
  for (const auto& [k, v] : impl_->values) out.push_back(PrefEntry{k, v});
  std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return out;
}

size_t PrefsStore::Count() const { return impl_->values.size(); }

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

int PrefsStore::Synchronous() const {
  if (!impl_->db) return -1;
  int64_t v = -1;
  impl_->QueryInt("PRAGMA synchronous", &v);
  return static_cast<int>(v);
}

// ---- the process-wide store ----
namespace {
std::unique_ptr<PrefsStore>& CurrentSlot() {
  static std::unique_ptr<PrefsStore> s;
  return s;
}
bool& WarnedNoStore() {
  static bool warned = false;
  return warned;
}
}  // namespace

bool PrefsStore::Open(const std::string& path) {
  auto store = std::make_unique<PrefsStore>();
  CurrentSlot().reset();  // close the previous file first (it may be the same path)
  bool ok = store->OpenFile(path);
  CurrentSlot() = std::move(store);
  return ok;
}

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

void PrefsStore::CloseCurrent() {
  CurrentSlot().reset();
  WarnedNoStore() = false;  // using the store again without opening one warns again
}

}  // namespace engine
