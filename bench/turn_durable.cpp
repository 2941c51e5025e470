// A player's turn as the game makes it, with its durable write, against one bare SQLite
// commit, interleaved in every iteration:
//   floor  one upsert of one changed key and its commit (WAL, synchronous=FULL, the store's
//          own table) in a file of its own
//   turn   in the cabin of a new profile's first expedition (the real managers: profile,
//          statistics, achievements, inventory), on a preference store file with saves
//          coalesced per frame as the program runs it: the turn (Expedition::makeStep), the
//          answer to its event when one opens, and the end of that frame, whose commit makes
//          the turn durable
// Both files live in the system temp folder (TMPDIR). Counters: the medians, their ratio,
// commits_per_turn (the store's own count), new_profile_commits (from an empty store to the
// cabin of the first expedition, frame by frame).
// Budget: the turn at most 1.5x the floor, and one commit per turn (budget_met).
// TurnWithoutDurableWrite: the same on an in-memory store, the part of the turn that is not its commit.
//
// Run: bench_turn_durable
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "app/StoreSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "expedition/Expedition.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/Resources.h"
#include "progression/GamePlayer.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string TempDb(const char* name) {
  return (fs::temp_directory_path() / ("starhive_turn_" + std::to_string(::getpid()) + "_" + name + ".db")).string();
}

void RemoveDb(const std::string& path) {
  if (path == ":memory:") return;
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(path + suffix, ec);
}

// The bare floor: one prepared upsert and its commit.
struct BareStore {
  sqlite3* db = nullptr;
  sqlite3_stmt *begin = nullptr, *commit = nullptr, *upsert = nullptr;
  std::string path = TempDb("bare");
  int value = 0;
  bool ok = true;

  BareStore() {
    RemoveDb(path);
    ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         nullptr) == SQLITE_OK &&
         sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, engine::PrefsStore::SchemaSql(), nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, engine::PrefsStore::UpsertSql(), -1, &upsert, nullptr) == SQLITE_OK;
  }
  ~BareStore() {
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    RemoveDb(path);
  }
  static int Run(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  }
  bool CommitOne() {
    static const std::string key = "Statistics.Expeditions_Total_Moves";
    if (Run(begin) != SQLITE_DONE) return false;
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, ++value);
    if (Run(upsert) != SQLITE_DONE) return false;
    return Run(commit) == SQLITE_DONE;
  }
};

struct Game {
  std::string path;
  uint64_t newProfileCommits = 0;
  bool ok = false;

  // durable: a store file in the temp folder; otherwise an in-memory store (the turn's own work).
  explicit Game(bool durable = true) : path(durable ? TempDb("game") : std::string(":memory:")) {
    RemoveDb(path);
    engine::Log::SetConsoleEnabled(false);
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    if (!engine::PrefsStore::Open(path)) return;
    starhive::InstallOffscreenGame(1920, 1080);
    starhive::InstallStoreFailureHandling(
        [](const engine::StoreProblem&, bool) { return starhive::StoreChoice::GoOnWithoutSaving; });
    const uint64_t before = engine::PrefsStore::Current().CommitCount();
    if (!engine::SceneManager::LoadNow("LaunchExpedition")) return;
    engine::Engine::RunFrames(2);
    GamePlayer* gp = GamePlayer::Instance();
    if (!gp) return;
    gp->OpenGlobalMap("LaunchExpedition");
    engine::Engine::RunFrames(60);
    newProfileCommits = engine::PrefsStore::Current().CommitCount() - before;
    cabin = engine::FindObjectOfType<Expedition>();
    ok = engine::SceneManager::Active().Name() == "Cabin" && cabin.Get();
  }
  ~Game() {
    starhive::RemoveStoreFailureHandling();
    engine::Engine::Reset();
    engine::PrefsStore::CloseCurrent();
    RemoveDb(path);
  }

  // Found once: a search of the whole tree is no part of a turn.
  engine::Ref<Expedition> cabin;
  Expedition* Cabin() const { return cabin.Get(); }

  static std::vector<BasicResource*> Quantities(Expedition& e) {
    return {e.m_Energy.Get(), e.m_Air.Get(), e.m_Food.Get(), e.m_Fuel.Get(), e.m_Health.Get(), e.m_Strength.Get()};
  }
  // The supplies of the flight's start and a long way to go, so the flight never ends.
  void Refill(Expedition& e) {
    auto q = Quantities(e);
    if (start.empty())
      for (BasicResource* r : q) start.push_back(r ? r->m_CurrentValue : 0);
    for (size_t i = 0; i < q.size(); ++i)
      if (q[i]) q[i]->m_CurrentValue = start[i];
    if (GamePlayer* gp = GamePlayer::Instance()) gp->m_Sector->SetDistanceDone(0);
  }
  std::vector<int32_t> start;

  // Before a turn (not timed): the supplies, and the last turn's dialogs closed (unanswered:
  // answering is a frame of its own); false when the cabin is gone.
  bool Prepare() {
    Expedition* e = Cabin();
    if (!e) return false;
    Refill(*e);
    for (int i = 0; i < 240; ++i) {
      bool open = false;
      for (auto* d : {static_cast<DialogModelBase*>(&ExpeditionDialogs::Event()),
                      static_cast<DialogModelBase*>(&ExpeditionDialogs::EventResult()),
                      static_cast<DialogModelBase*>(&ExpeditionDialogs::Confirm())})
        if (d->IsOpen()) {
          open = true;
          d->Close();
        }
      if (!open) return true;
      engine::Engine::Step(engine::Time::kFixedStep);
    }
    return false;
  }

  // One turn and the end of its frame; false when no turn was made.
  bool Turn() {
    Expedition* e = Cabin();
    if (!e) return false;
    const int turns = e->stepCounter;
    e->makeStep();
    if (e->stepCounter != turns + 1) return false;
    engine::Engine::Step(engine::Time::kFixedStep);
    return true;
  }
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void TurnWithDurableWrite(benchmark::State& state) {
  BareStore bare;
  Game game;  // one per run: the benchmark runs once (fixed iterations)
  if (!bare.ok || !game.ok) {
    state.SkipWithError(!bare.ok ? "the bare store did not open" : "the cabin of the first expedition did not open");
    return;
  }
  std::vector<double> floorUs, turnUs;
  uint64_t commits = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!bare.CommitOne()) {
      state.SkipWithError("the bare commit failed");
      return;
    }
    floorUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    if (!game.Prepare()) {
      state.SkipWithError("the last turn's dialogs did not close");
      return;
    }
    auto t1 = Clock::now();
    const uint64_t c0 = engine::PrefsStore::Current().CommitCount();
    if (!game.Turn()) {
      state.SkipWithError("no turn was made (the cabin closed or asked a question)");
      return;
    }
    auto t2 = Clock::now();
    commits += engine::PrefsStore::Current().CommitCount() - c0;
    turnUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    state.SetIterationTime(turnUs.back() / 1e6);
  }
  const double fl = Median(floorUs), tu = Median(turnUs);
  const double perTurn = static_cast<double>(commits) / static_cast<double>(state.iterations());
  state.counters["floor_us"] = fl;
  state.counters["turn_us"] = tu;
  state.counters["ratio"] = tu / fl;
  state.counters["commits_per_turn"] = perTurn;
  state.counters["new_profile_commits"] = static_cast<double>(game.newProfileCommits);
  state.counters["budget_met"] = (tu <= 1.5 * fl && perTurn <= 1.0) ? 1 : 0;
}

}  // namespace

// The same turn and frame on an in-memory store: what the turn costs besides its commit.
void TurnWithoutDurableWrite(benchmark::State& state) {
  Game game(false);
  if (!game.ok) {
    state.SkipWithError("the cabin of the first expedition did not open");
    return;
  }
  for (auto _ : state) {
    if (!game.Prepare()) {
      state.SkipWithError("the last turn's dialogs did not close");
      return;
    }
    auto t0 = Clock::now();
    if (!game.Turn()) {
      state.SkipWithError("no turn was made");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

BENCHMARK(TurnWithDurableWrite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(TurnWithoutDurableWrite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK_MAIN();
