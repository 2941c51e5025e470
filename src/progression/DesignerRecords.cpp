// Stored and designer forms of the catalogue's plain records.
#include "foundation/InventoryItemId.h"
#include "engine/data/Record.h"
#include "progression/Episode.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "progression/ProbabilityByLevel.h"

// The quoted names are the keys in the data. A member can be renamed in C++, but its string has to
// stay, or existing data no longer reaches it.
void Episode::Visit(engine::RecordVisitor& v) {
  v.Field("m_XSectorThreshold", m_XSectorThreshold);
  v.Field("m_XSectorStartingProbability", m_XSectorStartingProbability);
  v.Field("m_XSectorProbabilityStep", m_XSectorProbabilityStep);
  v.Field("m_XSectorTextID", m_XSectorTextID);
  v.Field("m_PSectorStartingProbability", m_PSectorStartingProbability);
  v.Field("m_PSectorProbabilityStep", m_PSectorProbabilityStep);
  v.Field("m_PSectorEnergyPenalty", m_PSectorEnergyPenalty);
  v.Field("m_PSectorHealthPenalty", m_PSectorHealthPenalty);
  v.Field("m_PSectorStrengthPenalty", m_PSectorStrengthPenalty);
  v.Field("m_BSectorStartingProbability", m_BSectorStartingProbability);
  v.Field("m_BSectorProbabilityStep", m_BSectorProbabilityStep);
  v.Field("m_SSectorThreshold", m_SSectorThreshold);
  v.Field("m_SSectorStartingProbability", m_SSectorStartingProbability);
  v.Field("m_SSectorProbabilityStep", m_SSectorProbabilityStep);
  v.Field("m_SSectorEventStep", m_SSectorEventStep);
  v.Field("m_QuestsList", m_QuestsList);
  v.Field("m_GainedXP", m_GainedXP);
  v.Field("m_Attempts", m_Attempts);
  v.Field("m_GalaxyMaps", m_GalaxyMaps);
  v.Field("m_Backgrounds", m_Backgrounds);
  v.Field("m_GalaxyBack", m_GalaxyBack);
  v.Field("m_ComicsInterMsgId", m_ComicsInterMsgId);
  v.Field("m_ComicsInterPartsIds", m_ComicsInterPartsIds);
}

// CompleteExpedition draws one entry of m_LootLists by index and looks up a loot list of that
// name, so its strings must match the names of loot lists.
void ProbabilityByLevel::Visit(engine::RecordVisitor& v) {
  v.Field("m_minLevel", m_minLevel);
  v.Field("m_maxLevel", m_maxLevel);
  v.Field("m_SectorRangeIndexes", m_SectorRangeIndexes);
  v.Field("m_SectorRangeProbabilities", m_SectorRangeProbabilities);
  v.Field("m_LootLists", m_LootLists);
  v.Field("m_RandomEventProbabilities", m_RandomEventProbabilities);
  v.Field("m_EventLists", m_EventLists);
  v.Field("m_ModFuelXYZ", m_ModFuelXYZ);
  v.Field("m_ModFoodXYZ", m_ModFoodXYZ);
  v.Field("m_ModAirXYZ", m_ModAirXYZ);
  v.Field("m_ModDronesXYZ", m_ModDronesXYZ);
  v.Field("m_ModHealthXYZ", m_ModHealthXYZ);
  v.Field("m_ModStrengthXYZ", m_ModStrengthXYZ);
  v.Field("m_ModEnergyXYZ", m_ModEnergyXYZ);
  v.Field("m_ModCreditsXYZ", m_ModCreditsXYZ);
  v.Field("m_ModMineralsXYZ", m_ModMineralsXYZ);
}

void GamePlayer::SectorSizeRange::Visit(engine::RecordVisitor& v) {
  v.Field("minSize", minSize);
  v.Field("maxSize", maxSize);
}

void GamePlayer::SectorDifficultyRange::Visit(engine::RecordVisitor& v) {
  v.Field("minDifficulty", minDifficulty);
  v.Field("maxDifficulty", maxDifficulty);
}

void GameData::Parameter_XYZ::Visit(engine::RecordVisitor& v) {
  v.Field("X", X);
  v.Field("Y", Y);
  v.Field("Z", Z);
  v.Field("C", C);
  v.Field("D", D);
}

void GameData::EventGroupDifficulty::Visit(engine::RecordVisitor& v) {
  v.Field("groupName", groupName);
  v.Field("difficulty", difficulty);
}

namespace {
// Designers write rewards by item name.
using RewardItem = InventoryItemId;
// A reference to the shared name table, not a copy, so a name added there can be used in rewards
// without a change here.
constexpr const auto& kRewardItemNames = kInventoryItemIdNames;
}  // namespace

// ItemId is held as a plain int32_t while the data gives the item's name, so the first lambda
// supplies the enum value and the second takes it back. ShowLevelUpDialog relies on that number
// when it compares ItemId with InventoryItemId::Credits.
void GameData::LevelUpReward::Visit(engine::RecordVisitor& v) {
  v.EnumProperty<RewardItem>(
      "ItemId", [&] { return static_cast<RewardItem>(ItemId); },
      [&](RewardItem item) { ItemId = static_cast<int32_t>(item); }, kRewardItemNames);
  v.Field("Count", Count);
}

// The position in GameData's m_LevelUpRewards, not the name, decides which level a set belongs to:
// ShowLevelUpDialog grants entry 0 on reaching level 2, entry 1 on reaching level 3. Reordering
// the data therefore moves rewards between levels.
void GameData::LevelUpRewards::Visit(engine::RecordVisitor& v) {
  v.Field("name", name);
  v.Field("rewards", rewards);
}

// IssueDeathCertificate compares QuestID with the event's list name and uses the position of the
// first match, not Id, as the cause code. The order of these records therefore matters.
void GameData::CauseOfDeath::Visit(engine::RecordVisitor& v) {
  v.Field("Id", Id);
  v.Field("DescId", DescId);
  v.Field("Image", Image);
  v.Field("QuestID", QuestID);
}
