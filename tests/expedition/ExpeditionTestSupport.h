/*
 * Builds a small playable expedition in memory and records what the code under test sends out.
 * SetUp swaps the game services for recorders and empty calls; the Add methods then create the
 * data, inventory, player and cabin objects and hand them to a scene. The fixture keeps raw
 * pointers to these objects while the scene owns them, so they are usable only until the engine is
 * reset. StartNormalExpedition runs the whole chain, with the sector in place before the cabin,
 * and one frame to start it. FakeHost stands in where a test needs no cabin.
 */
#pragma once
// Shared set-up of the expedition tests: fresh engine, hub and in-memory store,
// recorded statistics, analytics, sounds and hub messages, a temporary asset
// folder, and builders of the catalogue, the profile with one ship, the inventory
// with its seven items and a cabin with the seven quantities.
#include "support/TempAssets.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/platform/PlatformDoubles.h"
#include "expedition/Expedition.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/GameEvent.h"
#include "expedition/Inventory.h"
#include "expedition/Resources.h"
#include "foundation/DataProblems.h"
#include "foundation/EventHub.h"
#include "foundation/GameServices.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "ships/Spaceship.h"

namespace expedition_test {

// One call of the reportStatistic service, stored with its arguments unchanged and in call order.
struct StatReport {
  SimpleEvents id;
  int value;
  bool replace;
};

// Counts hub messages.
class MessageLog {
 public:
  // The handlers write through `this`, so a log must stay where it is once it watches: a copy
  // would have no connections of its own. Messages sent before Watch are not counted.
  void Watch(std::initializer_list<SimpleEvents> events) {
    for (SimpleEvents e : events) {
      EventHub::Connect(e, this, "watch" + std::to_string(static_cast<int>(e)), [this, e] {
        ++counts_[e];
        order_.push_back(e);
      });
    }
  }
  // Uses find instead of the index operator, which would insert an entry and is not allowed in a
  // const method. A message that never came counts as 0.
  int Count(SimpleEvents e) const {
    auto it = counts_.find(e);
    return it == counts_.end() ? 0 : it->second;
  }
  const std::vector<SimpleEvents>& Order() const { return order_; }
  // Forgets what was counted but keeps the connections, so later messages count from zero again.
  void Clear() {
    counts_.clear();
    order_.clear();
  }

 private:
  std::map<SimpleEvents, int> counts_;
  std::vector<SimpleEvents> order_;
};

// A stand-in for the expedition controller, for the resources alone.
class FakeHost : public ResourceHost {
 public:
  int energy = 0;
  int drones = 0;
  int step = 0;
  int valueChanged = 0;
  // The signed amounts in call order. A test that writes `energy` or `drones` directly leaves no
  // entry here.
  std::vector<int> energyChanges, droneChanges;
  int CurrentEnergy() const override { return energy; }
  int DronesAvailable() const override { return drones; }
  // Adds without any limit, so 3 changed by -5 gives -2 and the test sees exactly what the
  // resource asked for.
  void ChangeEnergy(int d) override {
    energy += d;
    energyChanges.push_back(d);
  }
  void ChangeDrones(int d) override {
    drones += d;
    droneChanges.push_back(d);
  }
  void OnParameterValueChanged() override { ++valueChanged; }
  int Step() const override { return step; }
};

// A ship whose values the tests can read back: energy 100, air/food/fuel 120, 4 drones,
// fuel penalties 1/1/1 (speed 1 per turn at every level), jump-in 5, jump-out 10.
inline void ConfigureTestShip(Spaceship& s) {
  s.m_InternalName = "Hawk";
  s.m_LocalizedNameID = "ID_SHIP_HAWK";
  s.m_Type = Spaceship::SpaceshipType::Rogue;
  s.m_ShipIsOpen = true;
  // Paid when the cabin starts: a fresh expedition shows 100 - 5 = 95 energy.
  s.m_EnergyToJumpIn = 5;
  // The energy that leaving requires: with 9 the ship is refused, with 10 it may go.
  s.m_EnergyToJumpOut = 10;
  s.m_Energy.m_StartValue = 100;
  s.m_Air.m_StartValue = 120;
  s.m_Food.m_StartValue = 120;
  s.m_Fuel.m_StartValue = 120;
  s.m_Drones.m_StartValue = 4;
  // Equal values keep the speed the same at each fuel level, so a test can change the level and
  // see only the consumption change.
  s.m_FuelPenalties = {1, 1, 1};
  // Indexed by expense level, with Basic at 1 and Enhanced at 2. A base change of -5 becomes -10
  // at Enhanced and stays -5 at Basic.
  s.m_AirExpencesCoeff = {0.5f, 1.0f, 2.0f};
  s.m_FoodExpencesCoeff = {0.5f, 1.0f, 2.0f};
  s.m_FuelExpencesCoeff = {0.5f, 1.0f, 2.0f};
  // Zero here means air and food levels cause no wear by themselves; tests that need such wear set
  // their own penalties.
  s.m_AirPenalties = {0.0f, 0.0f, 0.0f};
  s.m_FoodPenalties = {0.0f, 0.0f, 0.0f};
}

class ExpeditionFixture : public ::testing::Test {
 protected:
  // The test main resets the engine, and with it every manager and registry, around
  // each test; the fixture only sets up what its tests watch.
  void SetUp() override {
    // The recorders capture the fixture, and the remaining services do nothing, so a test that
    // reaches saving or quitting has no effect outside itself.
    auto& s = GameServices::Get();
    s.playSfx = [this](const engine::AudioClipRef& c) { sounds.push_back(c.path()); };
    s.reportStatistic = [this](SimpleEvents id, int value, bool replace) { reports.push_back({id, value, replace}); };
    // Wraps the id, so "ID_YES" becomes "<ID_YES>" and a test can tell a looked-up text from a
    // bare id.
    s.localizedText = [](const std::string& id) { return "<" + id + ">"; };
    s.saveAchievements = [] {};
    s.quitApplication = [] {};
    s.playCloseSceneSound = [] {};
    platform = std::make_unique<engine::ScopedPlatformDoubles>();
    // A fixed seed makes the random draws repeat from run to run. Tests that need a certain draw
    // queue it instead.
    engine::Random::Seed(11);
    InstallGameEventsLoader();
    // The builders put nothing into the scene and report success, so either scene can be loaded by
    // name without its real content.
    engine::SceneManager::RegisterBuilder("Cabin", [](const std::string&, engine::Scene&) { return true; });
    engine::SceneManager::RegisterBuilder("GlobalMap", [](const std::string&, engine::Scene&) { return true; });

    assets = MakeTestAssetRoot("starhive-expedition");
  }

  // Some tests call TearDown and SetUp by hand between cases. Neither empties `reports` and
  // `sounds` or resets the object pointers, so after such a pair the pointers are valid again only
  // once the Add methods have run.
  void TearDown() override {
    engine::Engine::Reset();  // the scenes go while the platform doubles still exist
    platform.reset();
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
  }

  // Creates missing parent folders and replaces an existing file. The stream is a temporary that
  // closes at the end of its statement, so the file is complete on return.
  void WriteAsset(const std::string& relative, const std::string& text) {
    auto path = assets / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Five galaxies with one small map each, 24 causes of death (quest causes 16.. for
  // "quest1", "quest3" ...), the magnitude sets X=10 Y=20 Z=30 C=40 D=50 and an events
  // file written from `eventsJson`.
  GameData* AddGameData(const std::string& eventsJson = "[]", const std::function<void(GameData&)>& configure = {}) {
    WriteAsset("data/events.json", eventsJson);
    auto obj = engine::GameObject::MakeDetached("GameData");
    auto* data = obj->AddComponent<GameData>();
    data->gameEventsFile = "data/events.json";
    // Galaxy 0 gets "quest1" and the map maps/g0.json, galaxy 4 gets "quest5" and maps/g4.json.
    for (int g = 0; g < 5; ++g) {
      Episode ep;
      ep.m_Attempts = 3;
      ep.m_QuestsList = {"quest" + std::to_string(g + 1)};
      ep.m_SSectorEventStep = 3;
      std::string file = "maps/g" + std::to_string(g) + ".json";
      ep.m_GalaxyMaps.push_back(file);
      // Four rows by three columns with three cells given; the start cell, row 1 column 1, is one
      // of them. All values are strings, the sizes included.
      WriteAsset(file, R"({"rows":"4","columns":"3","startrow":"1","startcolumn":"1","r1c1":"1","r1c2":"1","r2c1":"1"})");
      data->m_Galaxies.push_back(ep);
    }
    // Eight names for causes 16 to 23: 16 maps to "quest1", 17 to "quest3" and 23 to "quest9".
    // Adding causes without adding names would read past the end.
    static const char* quests[] = {"quest1", "quest3", "quest4", "quest5", "quest6", "quest7", "quest8", "quest9"};
    for (int i = 0; i < 24; ++i)
      data->m_CauseOfDeathes.push_back(
          {"COD" + std::to_string(i), "ID_COD_DESC" + std::to_string(i), "art/cod" + std::to_string(i) + ".svg",
           i >= 16 ? quests[i - 16] : "", false, false});
    data->m_FuelDPenalty = 1;
    data->m_EventGroupsDifficulties = {{"A", 1.0f}, {"B", 2.0f}};
    // Five different values, so the size of a change tells a test which magnitude was used. All
    // nine parameters share them.
    GameData::Parameter_XYZ xyz{10, 20, 30, 40, 50};
    for (auto* p : {&data->FuelXYZ, &data->FoodXYZ, &data->AirXYZ, &data->DronesXYZ, &data->HealthXYZ,
                    &data->StrengthXYZ, &data->EnergyXYZ, &data->CreditsXYZ, &data->MineralsXYZ})
      *p = xyz;
    data->m_EventSprites = {"art/events/e1.svg", "art/events/e2.svg"};
    // Runs after the defaults, so it can override them, and before the object joins the scene. The
    // check is needed because calling an empty std::function throws.
    if (configure) configure(*data);
    gameData = data;
    // The scene takes ownership here; the pointer kept in `gameData` does not keep the object
    // alive.
    engine::SceneManager::Active().AddRoot(std::move(obj));
    return data;
  }

  // A profile (first start) flying the Hawk, with one level band for levels 1 to 31
  // drawing from the lists "A" and "B" with event chance 1.
  GamePlayer* AddPlayer(const std::function<void(GamePlayer&)>& configure = {},
                        const std::function<void(Spaceship&)>& ship = {}) {
    auto obj = engine::GameObject::MakeDetached("GamePlayer");
    auto* player = obj->AddComponent<GamePlayer>();
    player->m_FleetFile.clear();
    auto* child = obj->CreateChild("Hawk");
    auto* s = child->AddComponent<Spaceship>();
    ConfigureTestShip(*s);
    // Runs after ConfigureTestShip, so the caller's ship values win.
    if (ship) ship(*s);
    player->m_SpaceShips.emplace_back(s);
    ProbabilityByLevel band;
    band.m_minLevel = 1;
    band.m_maxLevel = 31;
    // A single range with probability 1 leaves no choice to chance.
    band.m_SectorRangeIndexes = {0};
    band.m_SectorRangeProbabilities = {1.0f};
    band.m_EventLists = {"A", "B"};
    band.m_RandomEventProbabilities = {1.0f};
    player->m_ProbabilitiesByLevel = {band};
    player->m_SectorSizeRanges = {{10, 10}};
    player->m_SectorDifficultyRanges = {{0, 100}};
    if (configure) configure(*player);
    engine::SceneManager::Active().AddRoot(std::move(obj));
    gamePlayer = player;
    return player;
  }

  // The inventory with four minerals and three power-ups (energy +20, health +25,
  // strength +30 a piece), kept across scene loads like the real one.
  Inventory* AddInventory() {
    auto obj = engine::GameObject::MakeDetached("Inventory");
    auto* inv = obj->AddComponent<Inventory>();
    // The cast relies on the mineral ids having the values 1 to 4.
    for (int i = 1; i <= 4; ++i) {
      auto* item = obj->CreateChild("Mineral" + std::to_string(i))->AddComponent<MineralItem>();
      item->m_id = static_cast<InventoryItemId>(i);
      item->m_group = InventoryItemGroup::Minerals;
      item->m_icon = "art/items/mineral" + std::to_string(i) + ".svg";
      item->m_nameId = "ID_MINERAL" + std::to_string(i);
      item->m_descriptionId = "ID_MINERAL" + std::to_string(i) + "_DESC";
    }
    // Columns e, h and s are energy, health and strength. Each row raises only one of them, so a
    // test can tell which power-up acted.
    struct P {
      InventoryItemId id;
      const char* name;
      int e, h, s;
    };
    for (P p : {P{InventoryItemId::PowerUpEnergy, "PowerUpEnergy", 20, 0, 0},
                P{InventoryItemId::PowerUpHealth, "PowerUpHealth", 0, 25, 0},
                P{InventoryItemId::PowerUpStrength, "PowerUpStrength", 0, 0, 30}}) {
      auto* item = obj->CreateChild(p.name)->AddComponent<PowerupItem>();
      item->m_id = p.id;
      item->m_group = InventoryItemGroup::PowerUps;
      item->m_icon = std::string("art/items/") + p.name + ".svg";
      item->m_nameId = std::string("ID_") + p.name;
      item->m_descriptionId = std::string("ID_") + p.name + "_DESC";
      item->m_energy = p.e;
      item->m_health = p.h;
      item->m_strength = p.s;
    }
    engine::SceneManager::Active().AddRoot(std::move(obj));
    inventory = inv;
    return inv;
  }

  // A cabin with the seven quantities (health and strength 0..100 starting at 100, wear
  // 0, repairs +10 for 2 energy and 1 drone) and the expedition controller. It starts
  // at the next frame.
  Expedition* AddCabin(const std::function<void(Expedition&)>& configure = {}, engine::Scene* scene = nullptr) {
    auto root = engine::GameObject::MakeDetached("Cabin");
    auto* e = root->AddComponent<Expedition>();
    // The pointer argument carries only a type: T is what it points to, and the null value is
    // never read. Each quantity becomes a child object linked back to the controller as its host.
    auto make = [&](auto* type, const char* name) {
      using T = std::remove_pointer_t<decltype(type)>;
      auto* r = root->CreateChild(name)->template AddComponent<T>();
      r->m_Expedition = engine::Ref<ResourceHost>(e);
      r->m_Icon = std::string("art/icons/") + name + ".svg";
      return r;
    };
    e->m_Energy = make(static_cast<PrimaryResource*>(nullptr), "Energy");
    e->m_Energy->m_Delta = 3;
    e->m_Air = make(static_cast<SecondaryResource*>(nullptr), "Air");
    e->m_Food = make(static_cast<SecondaryResource*>(nullptr), "Food");
    e->m_Fuel = make(static_cast<SecondaryResource*>(nullptr), "Fuel");
    for (SecondaryResource* r : {e->m_Air.Get(), e->m_Food.Get(), e->m_Fuel.Get()}) {
      // The base change per turn, multiplied by the level's coefficient: 120 becomes 118 at Basic,
      // and would become 116 at Enhanced.
      r->m_Delta = -2;
      r->m_RepairBy1Energy = 5;
    }
    e->m_Drones = make(static_cast<SpecialResource*>(nullptr), "Drones");
    // Replaced when the cabin starts: the count then reads the ship's 4, not 100.
    e->m_Drones->m_StartValue = 100;
    e->m_Drones->m_MaxValue = 100;
    e->m_Health = make(static_cast<GameParameter*>(nullptr), "Health");
    e->m_Strength = make(static_cast<GameParameter*>(nullptr), "Strength");
    for (GameParameter* p : {e->m_Health.Get(), e->m_Strength.Get()}) {
      p->m_MaxValue = 100;
      p->m_StartValue = 100;
      p->m_ParameterRepairQty = 10;
      p->m_EnergyForRepairing = 2;
      p->m_DronesForRepairing = 1;
      // With 0 the change per turn applies from the first turn on.
      p->m_StartStepForDecreasing = 0;
    }
    auto* content = root->CreateChild("Content");
    e->m_Content = engine::Ref<engine::GameObject>(content);
    auto* alarm = root->CreateChild("TotalAlarm");
    alarm->SetActive(false);
    e->m_TotalAlarm = engine::Ref<engine::GameObject>(alarm);
    e->m_MoneySprite = "art/icons/credits.svg";
    e->m_SoundEventPositive = engine::AudioClipRef("sounds/positive.wav");
    e->m_SoundEventNegative = engine::AudioClipRef("sounds/negative.wav");
    e->m_SoundDeath = engine::AudioClipRef("sounds/death.wav");
    e->m_SoundWin = engine::AudioClipRef("sounds/win.wav");
    // Runs when all links are set but before the cabin is in a scene, so the caller may replace
    // any of them before the start.
    if (configure) configure(*e);
    (scene ? *scene : engine::SceneManager::Active()).AddRoot(std::move(root));
    expedition = e;
    return e;
  }

  // Profile, catalogue, inventory and a started cabin over a Normal sector of
  // distance 10 (length 10).
  Expedition* StartNormalExpedition(const std::string& eventsJson = "[]",
                                    const std::function<void(Sector&)>& sector = {},
                                    const std::function<void(Expedition&)>& cabin = {}) {
    AddGameData(eventsJson);
    AddInventory();
    AddPlayer();
    auto s = std::make_shared<Sector>();
    s->SetLength(10);
    s->SetDistance(10);
    s->SetSectorName("Test-1");
    if (sector) sector(*s);
    // The sector must be on the profile before the frame below, in which the cabin starts and uses
    // it. Its name is copied after the callback, so a renamed sector still matches.
    gamePlayer->m_Sector = s;
    gamePlayer->m_SectorName = s->SectorName();
    AddCabin(cabin);
    engine::Engine::RunFrames(1);
    return expedition;
  }

  std::filesystem::path assets;
  std::vector<StatReport> reports;
  std::vector<std::string> sounds;
  std::unique_ptr<engine::ScopedPlatformDoubles> platform;
  // Null until the matching Add method has run, and not owned by the fixture.
  GameData* gameData = nullptr;
  GamePlayer* gamePlayer = nullptr;
  Inventory* inventory = nullptr;
  Expedition* expedition = nullptr;
};

// One events-file record: answer 1 and 2 with the given weights and outcome strings.
inline std::string EventJson(int number, const std::string& list, const std::string& description,
                             const std::vector<std::pair<int, std::string>>& answer1,
                             const std::vector<std::pair<int, std::string>>& answer2, int image = 0) {
  // The texts go in unescaped, so they must hold no quotes or backslashes.
  std::string s = "{\"number\":" + std::to_string(number) + ",\"list\":\"" + list + "\",\"image\":" +
                  std::to_string(image) + ",\"description\":\"" + description + "\",\"answer1\":\"ID_A1_" +
                  std::to_string(number) + "\",\"answer2\":\"ID_A2_" + std::to_string(number) + "\"";
  auto add = [&s, &description](int a, const std::vector<std::pair<int, std::string>>& outcomes) {
    for (size_t o = 0; o < outcomes.size(); ++o) {
      // The answer number followed by the outcome counted from 1: the first outcome of answer 2
      // gives "21", hence "result_21_probab" and "ID_R21_" plus the description. An empty list
      // adds no keys.
      std::string k = std::to_string(a) + std::to_string(o + 1);
      s += ",\"result_" + k + "_probab\":" + std::to_string(outcomes[o].first);
      s += ",\"result_" + k + "_outcome\":\"" + outcomes[o].second + "\"";
      s += ",\"result_text" + k + "\":\"ID_R" + k + "_" + description + "\"";
    }
  };
  add(1, answer1);
  add(2, answer2);
  return s + "}";
}

}  // namespace expedition_test
