#pragma once
// Shared set-up of the profile, catalogue and galaxy tests: a fresh in-memory
// preference store, a temporary asset folder, recorded statistic reports, and
// builders of a small catalogue and a profile with a fleet.
#include "support/TempAssets.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/platform/Platform.h"
#include "foundation/EventHub.h"
#include "foundation/GameServices.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "ships/Spaceship.h"

namespace progression_test {

struct StatReport {
  SimpleEvents id;
  int value;
  bool replace;
  bool operator==(const StatReport&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const StatReport& r) {
  return os << "{" << static_cast<int>(r.id) << ", " << r.value << ", " << (r.replace ? "replace" : "add") << "}";
}

// A map file text: `rows` x `columns`, start cell (startRow, startColumn), the given sector cells.
inline std::string MapText(int rows, int columns, int startRow, int startColumn,
                           const std::vector<std::pair<int, int>>& sectors) {
  std::string s = "{\"rows\":\"" + std::to_string(rows) + "\",\"columns\":\"" + std::to_string(columns) +
                  "\",\"startrow\":\"" + std::to_string(startRow) + "\",\"startcolumn\":\"" +
                  std::to_string(startColumn) + "\"";
  for (auto [r, c] : sectors) s += ",\"r" + std::to_string(r) + "c" + std::to_string(c) + "\":\"1\"";
  return s + "}";
}

class ProgressionFixture : public ::testing::Test {
 protected:
  // The test main resets the engine, and with it every manager and registry, around
  // each test; the fixture only sets up what its tests watch.
  void SetUp() override {
    engine::Platform::Reset();  // not with the engine's reset: a run installs its services once
    auto& s = GameServices::Get();
    s.reportStatistic = [this](SimpleEvents id, int value, bool replace) { reports.push_back({id, value, replace}); };
    s.localizedText = [](const std::string& id) { return "<" + id + ">"; };
    s.currentLanguage = [] { return engine::Prefs::GetString("currentLangugeId"); };
    s.setLanguage = [](const std::string& l) { engine::Prefs::SetString("currentLangugeId", l); };
    s.saveAchievements = [this] { ++achievementSaves; };
    s.quitApplication = [this] { ++quits; };
    s.playCloseSceneSound = [this] { ++closeSounds; };
    engine::Random::Seed(7);

    assets = MakeTestAssetRoot("starhive-progression");
  }

  void TearDown() override {
    engine::Engine::Reset();
    if (readersInstalled) {
      engine::SceneManager::SetFallbackBuilder({});
      engine::Templates::SetFallback({});
    }
    engine::Platform::Reset();
    GameData::SetEventsLoader({});
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
  }

  // Scene loads of these names build empty scenes until the test ends.
  void UseEmptyScenes(std::vector<std::string> names) {
    readersInstalled = true;
    engine::SceneManager::SetFallbackBuilder([names](const std::string& name, engine::Scene&) {
      return std::find(names.begin(), names.end(), name) != names.end();
    });
  }

  void WriteAsset(const std::string& relative, const std::string& text) {
    auto path = assets / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Five galaxies with three map files each ("maps/gN_a.json" to "_c"), 24 causes of
  // death and one event group per band list.
  GameData* AddGameData(const std::function<void(GameData&)>& configure = {}) {
    auto obj = engine::GameObject::MakeDetached("GameData");
    auto* data = obj->AddComponent<GameData>();
    for (int g = 0; g < 5; ++g) {
      Episode ep;
      ep.m_Attempts = 3;
      ep.m_QuestsList = {"quest" + std::to_string(g + 1)};
      for (const char* v : {"a", "b", "c"}) {
        std::string file = "maps/g" + std::to_string(g) + "_" + v + ".json";
        ep.m_GalaxyMaps.push_back(file);
        WriteAsset(file, MapText(4, 3, 1, 1, {{1, 1}, {1, 2}, {2, 1}}));
      }
      data->m_Galaxies.push_back(ep);
    }
    for (int i = 0; i < 24; ++i) data->m_CauseOfDeathes.push_back({"COD" + std::to_string(i), "", "", "", false, false});
    data->m_EventGroupsDifficulties = {{"A", 1.0f}, {"B", 2.0f}};
    data->m_FuelDPenalty = 10;
    data->gameEventsFile = "data/events.json";
    WriteAsset(data->gameEventsFile, "[]");
    GameData::SetEventsLoader([](std::string_view, std::string_view) { return std::vector<std::shared_ptr<GameEvent>>(); });
    if (configure) configure(*data);
    engine::SceneManager::Active().AddRoot(std::move(obj));
    return data;
  }

  // A profile with `ships` ships (internal names Ship0..., types cycling Scout to
  // Overlord, the first one owned from the start) and one level band for levels 1 to 31.
  GamePlayer* AddPlayer(int ships = 4, const std::function<void(GamePlayer&)>& configure = {}) {
    auto obj = engine::GameObject::MakeDetached("GamePlayer");
    auto* player = obj->AddComponent<GamePlayer>();
    player->m_FleetFile.clear();
    for (int i = 0; i < ships; ++i) {
      auto* child = obj->CreateChild("Ship" + std::to_string(i));
      auto* ship = child->AddComponent<Spaceship>();
      ship->m_InternalName = "Ship" + std::to_string(i);
      ship->m_LocalizedNameID = "ID_SHIP" + std::to_string(i);
      ship->m_Type = static_cast<Spaceship::SpaceshipType>(i % 5);
      ship->m_ShipIsOpen = i == 0;
      ship->m_Energy.m_StartValue = 100;
      player->m_SpaceShips.emplace_back(ship);
    }
    ProbabilityByLevel band;
    band.m_minLevel = 1;
    band.m_maxLevel = 31;
    band.m_SectorRangeIndexes = {0};
    band.m_SectorRangeProbabilities = {1.0f};
    band.m_EventLists = {"A", "B"};
    player->m_ProbabilitiesByLevel = {band};
    player->m_SectorSizeRanges = {{10, 10}};
    player->m_SectorDifficultyRanges = {{0, 100}};
    if (configure) configure(*player);
    engine::SceneManager::Active().AddRoot(std::move(obj));
    return player;
  }

  std::filesystem::path assets;
  bool readersInstalled = false;  // the test replaced the scene and template readers
  std::vector<StatReport> reports;
  int achievementSaves = 0;
  int quits = 0;
  int closeSounds = 0;
};

}  // namespace progression_test
