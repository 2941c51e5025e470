#pragma once
// What a sector looks like for a band of player levels: its size weights, loot
// tables, event chances, event lists and the multipliers of the event magnitudes.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class RecordVisitor;
}

struct ProbabilityByLevel {
  int32_t m_minLevel = 0;
  int32_t m_maxLevel = 0;
  std::vector<int32_t> m_SectorRangeIndexes;      // into GamePlayer::m_SectorSizeRanges
  std::vector<float> m_SectorRangeProbabilities;  // weights as fractions (0.35)
  std::vector<std::string> m_LootLists;           // names of the loot lists of this band
  std::vector<float> m_RandomEventProbabilities;
  std::vector<std::string> m_EventLists;
  float m_ModFuelXYZ = 1;
  float m_ModFoodXYZ = 1;
  float m_ModAirXYZ = 1;
  float m_ModDronesXYZ = 1;
  float m_ModHealthXYZ = 1;
  float m_ModStrengthXYZ = 1;
  float m_ModEnergyXYZ = 1;
  float m_ModCreditsXYZ = 1;
  float m_ModMineralsXYZ = 1;

  bool Covers(int level) const { return m_minLevel <= level && level <= m_maxLevel; }
  void Visit(engine::RecordVisitor& v);
};
