// Fuzz target: every record the game reads back from its store. The first byte chooses the
// record; the rest is the stored text:
//   0 "Statistics"   1 "EpisodeDynamics"   2 "KnownSectors"   3 an achievement's record
//   4 the inventory  5 a ship's record     6 "COD" / "CODR"   7 "GMI"
//   8 profile keys: lines KEY=VALUE (a whole number is stored as an int, another number as a
//     float, anything else as a string), then the profile is read as at a later start.
// Whatever is stored, reading never faults, and what is read stays inside its ranges.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "achievements/AchievementsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/PrefsStore.h"
#include "expedition/Inventory.h"
#include "galaxy/SectorMap.h"
#include "progression/EpisodeDynamics.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "progression/Statistics.h"
#include "ships/Spaceship.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct Model {
  std::unique_ptr<engine::GameObject> data = engine::GameObject::MakeDetached("GameData");
  std::unique_ptr<engine::GameObject> player = engine::GameObject::MakeDetached("GamePlayer");
  std::unique_ptr<engine::GameObject> inventory = engine::GameObject::MakeDetached("Inventory");
  std::unique_ptr<engine::GameObject> ship = engine::GameObject::MakeDetached("Ship");
  GameData* gd = nullptr;
  GamePlayer* gp = nullptr;
  Inventory* inv = nullptr;
  Spaceship* sp = nullptr;
  Model() {
    engine::PrefsStore::Open(":memory:");
    gd = data->AddComponent<GameData>();
    gd->m_CauseOfDeathes.resize(24);
    gp = player->AddComponent<GamePlayer>();
    inv = inventory->AddComponent<Inventory>();
    sp = ship->AddComponent<Spaceship>();
    sp->m_InternalName = "Ship0";
  }
};

void StoreLines(std::string_view text) {
  auto& store = engine::PrefsStore::Current();
  store.DeleteAll();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key(line.substr(0, eq));
    std::string_view value = line.substr(eq + 1);
    int32_t i = 0;
    float f = 0;
    const char* b = value.data();
    const char* e = value.data() + value.size();
    if (auto [p, ec] = std::from_chars(b, e, i); ec == std::errc() && p == e) store.SetInt(key, i);
    else if (auto [q, ec2] = std::from_chars(b, e, f); ec2 == std::errc() && q == e) store.SetFloat(key, f);
    else store.SetString(key, std::string(value));
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  engine::LogCapture quiet;
  static Model* model = new Model();  // lives for the whole run
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 9) {
    case 0: {
      Statistics st;
      (void)Statistics::FromJson(text, st);
      (void)st.Expeditions_Successfull();
      for (int i = 0; i < 30; ++i) (void)st.GetStatValue(i);
      break;
    }
    case 1: {
      EpisodeDynamics dyn;
      (void)EpisodeDynamics::FromJson(text, dyn);
      (void)dyn.ToString();
      break;
    }
    case 2: {
      SectorMap map;
      if (SectorMap::FromJson(text, map)) (void)map.size();
      break;
    }
    case 3: {
      engine::PrefsStore::Current().SetString("ACH_FUZZ", std::string(text));
      Achievements::Achievement a;
      a.DescriptionId = "ACH_FUZZ";
      a.Levels.resize(3);
      a.Load();
      Check(a.storage.LevelIndex >= 0 && a.storage.LevelIndex <= 3);
      break;
    }
    case 4:
      model->inv->SetJson(text);
      break;
    case 5:
      model->sp->SetJson(text);
      break;
    case 6:
      engine::PrefsStore::Current().SetString("COD", std::string(text));
      engine::PrefsStore::Current().SetString("CODR", std::string(text));
      model->gd->LoadCODFlags();
      break;
    case 7:
      engine::PrefsStore::Current().SetString("GMI", std::string(text));
      model->gp->LoadData();
      break;
    case 8:
      StoreLines(text);
      model->gp->LoadData();
      Check(model->gp->PlayerLevel() >= 1);
      Check(model->gp->PlayerCredits() >= 0);
      break;
  }
  return 0;
}
