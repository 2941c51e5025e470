// PrefsStore::Save() of 1 and of 20 changed keys against a bare SQLite upsert-and-commit of the
// same keys with the same settings (WAL, synchronous=FULL, the same table: PrefsStore::SchemaSql).
// Every iteration writes a new value (an incrementing counter), so every commit changes the
// stored bytes (SQLite skips pages whose content did not change).
// The files live in the system temp folder (TMPDIR), so the figures depend on its disk.
//
// Run: bench_prefs_store --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Budget: PrefsStore at most 2x the bare figure.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/PrefsStore.h"

namespace {

std::string TempDb(const char* name) {
  auto p = std::filesystem::temp_directory_path() /
           ("starhive_bench_" + std::to_string(::getpid()) + "_" + name + ".db");
  return p.string();
}

void RemoveDb(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}

std::vector<std::string> KeyNames(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("Statistics.Key" + std::to_string(i));
  return keys;
}

void BM_PrefsStoreSave(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto keys = KeyNames(n);
  const std::string path = TempDb("prefs");
  RemoveDb(path);
  {
    engine::PrefsStore store;
    if (!store.OpenFile(path) || !store.IsPersistent()) {
      state.SkipWithError("cannot open the store");
      return;
    }
    // A store of a realistic size: the 20 keys plus 40 others.
    for (int i = 0; i < 40; ++i) store.SetString("Other" + std::to_string(i), std::string(200, 'x'));
    for (int k = 0; k < n; ++k) store.SetInt(keys[k], 0);
    store.Save();
    int32_t value = 0;
    for (auto _ : state) {
      ++value;
      for (int k = 0; k < n; ++k) store.SetInt(keys[k], value + k);
      if (!store.Save()) {
        state.SkipWithError("Save failed");
        break;
      }
    }
  }
  RemoveDb(path);
  state.SetItemsProcessed(state.iterations() * n);
}

void Check(int rc, int want, benchmark::State& state, const char* what) {
  if (rc != want) state.SkipWithError(what);
}

void BM_BareSqliteUpsertCommit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto keys = KeyNames(n);
  const std::string path = TempDb("bare");
  RemoveDb(path);
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
        SQLITE_OK, state, "open");
  Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK, state, "wal");
  Check(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), SQLITE_OK, state, "sync");
  Check(sqlite3_exec(db, engine::PrefsStore::SchemaSql(), nullptr, nullptr, nullptr), SQLITE_OK, state, "schema");
  sqlite3_stmt *begin = nullptr, *commit = nullptr, *upsert = nullptr;
  sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  sqlite3_prepare_v2(db, engine::PrefsStore::UpsertSql(), -1, &upsert, nullptr);
  auto run = [&](sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  };
  auto upsertInt = [&](const std::string& key, int value) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, value);
    return run(upsert);
  };
  // The same starting content as the PrefsStore run.
  run(begin);
  for (int i = 0; i < 40; ++i) {
    std::string k = "Other" + std::to_string(i), v(200, 'x');
    sqlite3_bind_text(upsert, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    run(upsert);
  }
  for (int k = 0; k < n; ++k) upsertInt(keys[k], 0);
  run(commit);

  int32_t value = 0;
  for (auto _ : state) {
    ++value;
    if (run(begin) != SQLITE_DONE) {
      state.SkipWithError("begin");
      break;
    }
    for (int k = 0; k < n; ++k) upsertInt(keys[k], value + k);
    if (run(commit) != SQLITE_DONE) {
      state.SkipWithError("commit");
      break;
    }
  }
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  RemoveDb(path);
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

// Side by side in one run: bare 1, store 1, bare 20, store 20.
BENCHMARK(BM_BareSqliteUpsertCommit)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PrefsStoreSave)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareSqliteUpsertCommit)->Arg(20)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PrefsStoreSave)->Arg(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
