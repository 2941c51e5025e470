// One expedition turn of logic: energy, wear, distance, consumption, drones and the
// event choice with the event dialog filled (Expedition::makeStepImplementation), on a
// catalogue of 120 events in 8 lists with a level band drawing from 3 of them. No
// rendering and no durable write: the preference store is in memory and the turn itself
// writes nothing. Every iteration starts the sector and the repeat history again, so
// every turn draws an event, as turn 1 of a sector always does.
//
// Run: bench_expedition_turn --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Budget: at most 20 us median for BM_ExpeditionTurn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/data/PrefsStore.h"
#include "expedition/Expedition.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/GameEvent.h"
#include "expedition/Inventory.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "ships/Spaceship.h"

namespace {

// Builds the event list as JSON text, so the benchmark needs no asset file. Numbers run from 1 to
// 120, while lists and images cycle: i = 8 gives event 9 in events1 with image 9, and i = 119
// gives event 120 in events8 with image 30. The chances of each answer add up to 100: 60 and 40
// for the first, 100 for the second.
std::string Catalogue() {
  std::string s = "[";
  for (int i = 0; i < 120; ++i) {
    std::string n = std::to_string(i + 1);
    std::string list = "events" + std::to_string(i % 8 + 1);
    if (i) s += ",";
    s += "{\"number\":" + n + ",\"list\":\"" + list + "\",\"image\":" + std::to_string(i % 30 + 1) +
         ",\"description\":\"ID_EVT_" + n + "\",\"answer1\":\"ID_EVT_" + n + "_A1\",\"answer2\":\"ID_EVT_" + n +
         "_A2\",\"result_11_probab\":60,\"result_11_outcome\":\"crd_plus_x+hp_min_y\",\"result_text11\":\"ID_R11\","
         "\"result_12_probab\":40,\"result_12_outcome\":\"fuel_min_x\",\"result_text12\":\"ID_R12\","
         "\"result_21_probab\":100,\"result_21_outcome\":\"nothing\",\"result_text21\":\"ID_R21\"}";
  }
  return s + "]";
}

// A small game built by hand in the active scene: data, inventory, a player with one ship, then
// the cabin. The objects are moved into the scene, so both pointers only borrow them and dangle if
// the scene drops them.
struct World {
  GamePlayer* player = nullptr;
  Expedition* expedition = nullptr;

  World() {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine::Reset();
    engine::PrefsStore::Open(":memory:");
    // A fixed seed makes the random draws follow the same sequence in each run.
    engine::Random::Seed(5);
    InstallGameEventsLoader();

    auto dataObj = engine::GameObject::MakeDetached("GameData");
    auto* data = dataObj->AddComponent<GameData>();
    data->m_Galaxies.resize(5);
    for (auto& ep : data->m_Galaxies) ep.m_SSectorEventStep = 3;
    // Thirty entries, to match the image numbers 1 to 30 that Catalogue writes.
    data->m_EventSprites.resize(30, "art/events/event.svg");
    data->m_FuelDPenalty = 10;
    // dataObj is moved from here; the lines below go on through the component pointer.
    engine::SceneManager::Active().AddRoot(std::move(dataObj));
    data->gameEvents = LoadGameEvents(Catalogue(), "bench/events.json");
    data->HealthXYZ = data->CreditsXYZ = data->FuelXYZ = {2, 4, 6, 10, 15};

    auto invObj = engine::GameObject::MakeDetached("Inventory");
    invObj->AddComponent<Inventory>();
    engine::SceneManager::Active().AddRoot(std::move(invObj));

    auto playerObj = engine::GameObject::MakeDetached("GamePlayer");
    player = playerObj->AddComponent<GamePlayer>();
    player->m_FleetFile.clear();
    auto* ship = playerObj->CreateChild("Hawk")->AddComponent<Spaceship>();
    ship->m_InternalName = "Hawk";
    ship->m_ShipIsOpen = true;
    ship->m_Energy.m_StartValue = 100;
    ship->m_Air.m_StartValue = ship->m_Food.m_StartValue = ship->m_Fuel.m_StartValue = 120;
    ship->m_Drones.m_StartValue = 4;
    ship->m_FuelPenalties = {25, 20, 10};
    player->m_SpaceShips.emplace_back(ship);
    // Three of the eight lists, at 120 / 8 = 15 events each, leave 45 events to draw from.
    ProbabilityByLevel band;
    band.m_minLevel = 1;
    band.m_maxLevel = 31;
    band.m_RandomEventProbabilities = {0.6f, 0.7f, 0.6f};
    band.m_EventLists = {"events1", "events2", "events3"};
    player->m_ProbabilitiesByLevel = {band};
    player->m_SectorSizeRanges = {{10, 20}};
    player->m_SectorDifficultyRanges = {{0, 100}};
    engine::SceneManager::Active().AddRoot(std::move(playerObj));
    player->m_ExpeditionsDone = 1;
    auto sector = std::make_shared<Sector>();
    sector->SetLength(1000000);
    sector->SetDistance(100000);
    player->m_Sector = sector;

    auto cabin = engine::GameObject::MakeDetached("Cabin");
    expedition = cabin->AddComponent<Expedition>();
    // The first argument is a null pointer that only carries the component type and is never
    // dereferenced. The lambda holds cabin by reference, so its calls must come before cabin is
    // moved into the scene.
    auto add = [&](auto* type, const char* name, int delta) {
      using T = std::remove_pointer_t<decltype(type)>;
      T* r = cabin->CreateChild(name)->template AddComponent<T>();
      r->m_Expedition = engine::Ref<ResourceHost>(expedition);
      r->m_Delta = delta;
      return r;
    };
    expedition->m_Energy = add(static_cast<PrimaryResource*>(nullptr), "Energy", 3);
    expedition->m_Air = add(static_cast<SecondaryResource*>(nullptr), "Air", -2);
    expedition->m_Food = add(static_cast<SecondaryResource*>(nullptr), "Food", -2);
    expedition->m_Fuel = add(static_cast<SecondaryResource*>(nullptr), "Fuel", -2);
    expedition->m_Drones = add(static_cast<SpecialResource*>(nullptr), "Drones", 0);
    expedition->m_Drones->m_StartValue = 100;
    expedition->m_Health = add(static_cast<GameParameter*>(nullptr), "Health", -1);
    expedition->m_Strength = add(static_cast<GameParameter*>(nullptr), "Strength", -1);
    for (GameParameter* p : {expedition->m_Health.Get(), expedition->m_Strength.Get()}) {
      p->m_MaxValue = p->m_StartValue = 100;
      p->m_SpeedPenalty = {0.01f, 0.02f, 0.03f, 0.05f};
    }
    cabin->CreateChild("Content");
    engine::SceneManager::Active().AddRoot(std::move(cabin));
    engine::Engine::RunFrames(1);  // the expedition starts
  }

  // Back to the start of the sector with full supplies and an empty repeat history.
  void Rewind() {
    player->m_Sector->SetLengthDone(0);
    player->m_Sector->SetDistanceDone(0);
    // Without this, a turn would depend on the events drawn in earlier iterations. The -1 below
    // cannot be mistaken for a catalogue number, as those start at 1.
    expedition->_randomEventsHistory.clear();
    expedition->_previousRandomEvent = -1;
    expedition->stepCounter = 0;
    // The casts give the list one element type, which the differing resource classes would not
    // allow by themselves.
    for (BasicResource* r : {static_cast<BasicResource*>(expedition->m_Energy.Get()),
                             static_cast<BasicResource*>(expedition->m_Air.Get()),
                             static_cast<BasicResource*>(expedition->m_Food.Get()),
                             static_cast<BasicResource*>(expedition->m_Fuel.Get()),
                             static_cast<BasicResource*>(expedition->m_Health.Get()),
                             static_cast<BasicResource*>(expedition->m_Strength.Get())})
      r->m_CurrentValue = r->m_MaxValue;
    player->m_Statistics.Events_Open.clear();
    // BM_ExpeditionTurn leaves its event dialog unanswered, so it is closed here before the next
    // turn.
    ExpeditionDialogs::Event().Close();
  }
};

// Built on the first call, outside the timed loops, then shared by both benchmarks and their
// repetitions. State therefore carries over, and each iteration has to begin with Rewind.
World& TheWorld() {
  static World world;
  return world;
}

void BM_ExpeditionTurn(benchmark::State& state) {
  World& w = TheWorld();
  int events = 0;
  for (auto _ : state) {
    // Timing is not paused, so the reported figure includes the rewind.
    w.Rewind();
    w.expedition->makeStepImplementation();
    events += w.expedition->m_CurrentEvent ? 1 : 0;
  }
  // The share of turns after which m_CurrentEvent was set: 950 of 1000 gives 0.95. The casts avoid
  // integer division, which would turn that into 0.
  state.counters["event_share"] = benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}
// With no unit set the library reports nanoseconds, so the 20 us budget reads as 20,000.
BENCHMARK(BM_ExpeditionTurn);

// The same turn followed by the answer, the outcome and the after-event checks.
void BM_ExpeditionTurnAndAnswer(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    w.Rewind();
    w.expedition->makeStepImplementation();
    // Must follow the turn, which fills this dialog.
    ExpeditionDialogs::Event().OnConfirmButtonClicked();
    auto& result = ExpeditionDialogs::EventResult();
    // Whether a result or a confirmation is open depends on the outcome, hence the checks. Rewind
    // closes only the event dialog, so these two are dealt with here, before the next iteration.
    if (result.IsOpen()) result.OnConfirmButtonClicked();
    auto& confirm = ExpeditionDialogs::Confirm();
    if (confirm.IsOpen()) confirm.Close();
  }
}
BENCHMARK(BM_ExpeditionTurnAndAnswer);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
