#pragma once
// Levelled achievements. Each achievement follows one statistic; when the followed
// value reaches the goal of the current level, the level is achieved and announced
// once per run with StatisticsAchLevelAchieved. The library takes the level's
// rewards, which opens the next level. Each achievement's state is stored under its
// DescriptionId as {"LevelIndex":L,"CurrentValue":V,"Taken":0|1}.
//
// Statistics report here through AchievementsManager::Report (or, with the instance,
// OnStatisticParameterChanged); nothing else changes achievement values.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/data/Record.h"
#include "foundation/Singleton.h"
#include "foundation/InventoryItemId.h"
#include "foundation/SimpleEvents.h"

namespace Achievements {

// The items a reward can grant: the inventory's ids; Credits is paid into the
// player's credits instead of the inventory.
using RewardItemId = ::InventoryItemId;
std::string_view RewardItemName(RewardItemId id);
bool RewardItemFromString(std::string_view text, RewardItemId& out);

struct AchievementReward {
  RewardItemId ItemId = RewardItemId::Unknown;
  int32_t Count = 0;
};

struct AchievementLevel {
  float Goal = 0;
  std::vector<AchievementReward> Rewards;
};

// The stored form; members in this order, all integers.
struct AchievementStorage {
  int32_t LevelIndex = 0;
  int32_t CurrentValue = 0;
  int32_t Taken = 1;
  void Visit(engine::RecordVisitor& v) {
    v.Field("LevelIndex", LevelIndex);
    v.Field("CurrentValue", CurrentValue);
    v.Field("Taken", Taken);
  }
};

class Achievement {
 public:
  std::string name;  // designer label
  SimpleEvents StatisticEvent = SimpleEvents::Unknown;
  std::string DescriptionId;  // text id of the description ("{0}" = goal) and the preference key
  std::vector<AchievementLevel> Levels;
  bool Taken = true;
  AchievementStorage storage;

  // Every level's rewards were taken (an empty ladder is completed from the start).
  bool Completed() const;
  // Not completed and the current level's goal is reached.
  bool LevelAchieved() const;
  // The current level's rewards; empty when completed.
  const std::vector<AchievementReward>& Rewards() const;
  float GetCurrentValue() const { return static_cast<float>(CurrentValue); }
  // The current level's goal, the last level's once completed, 0 for an empty ladder.
  float GetGoal() const;
  int GetLevel() const { return LevelIndex; }
  bool Notified() const { return m_notified; }

  // A report of the followed statistic: replaces or adds to the value, saves, and
  // announces a newly achieved level once per run.
  void UpdateCurrentValue(int _delta, bool _replace);
  // Opens the next level (after its rewards were taken) and saves.
  void ActivateNextLevel();
  // Writes the state under DescriptionId and makes the store durable.
  void Save();
  // Reads the state stored under DescriptionId; a missing, empty or unreadable key
  // keeps the current state.
  void Load();

 private:
  int32_t LevelIndex = 0;
  int32_t CurrentValue = 0;
  bool m_notified = false;
};

class AchievementsManager : public SingletonSimple<AchievementsManager> {
 public:
  ENGINE_COMPONENT(AchievementsManager)

  // The designer list: at most one achievement per statistic.
  std::vector<Achievement> Achievements;
  // Optional designer file (asset path, e.g. "data/achievements.json") whose list
  // replaces Achievements when the manager is created.
  std::string m_dataFile;

  static AchievementsManager* Instance() { return s_instance.Get(); }
  static bool IsInstantiated() { return static_cast<bool>(s_instance); }

  // The entry point of the statistics: the achievement following `_event`, if any,
  // takes the value (replace) or adds it.
  void OnStatisticParameterChanged(SimpleEvents _event, int _value, bool _replace);
  // The same through the instance; does nothing while no manager exists.
  static void Report(SimpleEvents _event, int _value, bool _replace);

  // Achievements whose current level is achieved but not yet taken.
  int AchievedButNotTaken() const;
  // Levels reached so far, taken or not.
  int AchievementsTaken() const;

  Achievement* Find(SimpleEvents statistic);
  Achievement* FindByDescription(std::string_view descriptionId);

  // Takes the rewards of the current level: `grant` pays each reward in order
  // (credits or inventory: the caller's layer), then the next level opens, the store
  // is made durable and StatisticsAchTaken is sent. False when there was nothing to
  // take (completed, or the level is not achieved).
  bool TakeLevelRewards(Achievement& achievement, const std::function<void(const AchievementReward&)>& grant);

  // Writes every achievement from memory (after the progress reset erased the store).
  void SaveAll();

  void Awake() override;

 private:
  // Drops entries that follow a statistic already followed or reuse a stored key.
  void RemoveDuplicates();
};

// Reads an achievement list from designer JSON text ({"achievements": [...]}).
// Problems are reported as "file: achievements[3].Levels[1].Goal: ..." lines in
// `problems`; a broken entry is skipped, the rest is kept.
std::vector<Achievement> ParseAchievementList(std::string_view text, std::string_view fileName,
                                              std::vector<std::string>& problems);

// Registers AchievementsManager and AchNotify with the type registry.
void RegisterAchievementTypes();

}  // namespace Achievements
