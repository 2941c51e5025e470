#pragma once
// The designer's catalogue: tuning numbers of experience, credits and distance,
// the level table and level-up rewards, the magnitude sets of event outcomes, the
// five galaxies, the causes of death and the event catalogue. Its only player
// state is two flags per cause of death ("COD" and "CODR").
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "progression/Episode.h"
#include "progression/ProbabilityByLevel.h"

namespace engine {
class RecordVisitor;
}
class GameEvent;

class GameData : public engine::Component {
 public:
  ENGINE_COMPONENT(GameData)

  struct Parameter_XYZ {
    int32_t X = 0, Y = 0, Z = 0, C = 0, D = 0;
    void Visit(engine::RecordVisitor& v);
  };
  struct EventGroupDifficulty {
    std::string groupName;
    float difficulty = 0;
    void Visit(engine::RecordVisitor& v);
  };
  struct LevelUpReward {
    int32_t ItemId = 0;  // an InventoryItemId; 8 (Credits) is paid into the credits
    int32_t Count = 0;
    void Visit(engine::RecordVisitor& v);
  };
  struct LevelUpRewards {
    std::string name;
    std::vector<LevelUpReward> rewards;
    void Visit(engine::RecordVisitor& v);
  };
  struct CauseOfDeath {
    std::string Id;
    std::string DescId;
    std::string Image;    // picture asset path
    std::string QuestID;  // the story quest whose event causes it; empty for the resource causes
    bool Opened = false;    // runtime: the player died of it at least once
    bool Reviewed = false;  // runtime: looked at in the library
    void Visit(engine::RecordVisitor& v);
  };

  // Reads the event file text into runtime events. Installed by the expedition
  // layer, which owns the event records; without it no events are loaded (logged).
  using EventsLoader =
      std::function<std::vector<std::shared_ptr<GameEvent>>(std::string_view text, std::string_view fileName)>;
  static void SetEventsLoader(EventsLoader loader);

  // Designer data, in declaration order.
  std::string gameEventsFile;               // asset path of the event catalogue
  std::vector<std::string> m_EventSprites;  // picture asset paths, by picture number
  std::vector<EventGroupDifficulty> m_EventGroupsDifficulties;
  float m_TMod = 0;
  float m_DMod = 0;
  int32_t m_JumpPenalty = 0;
  int32_t m_DeathPenalty = 0;
  int32_t m_MinimumExp = 0;
  std::vector<int64_t> m_LevelUpsExp;
  std::vector<LevelUpRewards> m_LevelUpRewards;
  float m_DMMod = 0;
  int32_t m_JumpMPenalty = 0;
  int32_t m_DeathMPenalty = 0;
  float m_FuelDPenalty = 1;
  int32_t m_MinimumMoney = 0;
  Parameter_XYZ FuelXYZ, FoodXYZ, AirXYZ, DronesXYZ, HealthXYZ, StrengthXYZ, EnergyXYZ, CreditsXYZ, MineralsXYZ;
  std::vector<Episode> m_Galaxies;
  std::vector<CauseOfDeath> m_CauseOfDeathes;
  std::vector<std::shared_ptr<GameEvent>> gameEvents;  // runtime: the catalogue as loaded
  int32_t m_TotalEvents = 0;
  int32_t m_TotalQuests = 0;

  static GameData* Instance() { return s_instance.Get(); }
  static bool IsInstantiated() { return static_cast<bool>(s_instance); }

  // Marks a cause as discovered (reported to the achievements the first time), then saves the flags.
  void OpenCOD(int idx);
  int OpenedCODs() const;
  int NotReviewedCODs() const;
  void LoadCODFlags();
  void SaveCODFlags();
  // The flags as stored: one "1" or "0" per cause, joined by ",".
  std::string CODFlagsText(bool reviewed) const;

  // The magnitude set of an outcome quantity ("fuel", "food", "ox", "dron", "hp",
  // "str", "energy", "crd", "mineral"), or nullptr for another name.
  const Parameter_XYZ* MagnitudeSet(std::string_view quantity) const;
  // The amount an outcome changes `quantity` by: the magnitude named by `letter`
  // (x, y, z, c, d; another letter gives 0) times the band's multiplier of that
  // quantity, rounded half to even, negated for min. Without a band the multiplier is 1.
  int32_t EventMagnitude(std::string_view quantity, char letter, bool isMin, const ProbabilityByLevel* band) const;
  static float BandMultiplier(std::string_view quantity, const ProbabilityByLevel& band);

  // Reads designer data from a data file under assets/ (an object whose members are
  // field names, e.g. assets/data/catalogue.json, assets/data/episodes.json).
  // Problems are logged with the file and member path; what was read is kept.
  bool LoadDesignerData(const std::string& relativePath);
  bool LoadDesignerText(std::string_view text, std::string_view fileName);
  // The designer members of a data file, by field name; a file may hold any subset.
  void Visit(engine::RecordVisitor& v);

  void Awake() override;
  void OnDestroy() override;

  // Test isolation: forgets the instance.
  static void ResetForTests() { s_instance.Reset(); }

 private:
  void LoadEvents();
  // No reset of its own: a Ref reads as empty once its object is gone (GameData.cpp resets the rest).
  static inline engine::Ref<GameData> s_instance;
};
