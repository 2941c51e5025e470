#pragma once
// One galaxy's designer settings: the chances of the special sectors, the story
// quests, lives, map files, backgrounds and comics texts.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class RecordVisitor;
}

struct Episode {
  int32_t m_XSectorThreshold = 0;
  float m_XSectorStartingProbability = 0;
  float m_XSectorProbabilityStep = 0;
  std::string m_XSectorTextID;
  float m_PSectorStartingProbability = 0;
  float m_PSectorProbabilityStep = 0;
  int32_t m_PSectorEnergyPenalty = 0;
  int32_t m_PSectorHealthPenalty = 0;
  int32_t m_PSectorStrengthPenalty = 0;
  float m_BSectorStartingProbability = 0;
  float m_BSectorProbabilityStep = 0;
  int32_t m_SSectorThreshold = 0;
  float m_SSectorStartingProbability = 0;
  float m_SSectorProbabilityStep = 0;
  int32_t m_SSectorEventStep = 0;
  std::vector<std::string> m_QuestsList;
  int32_t m_GainedXP = 0;
  int32_t m_Attempts = 0;
  std::vector<std::string> m_GalaxyMaps;   // asset paths of the map files ("maps/galaxy1_a.json")
  std::vector<std::string> m_Backgrounds;  // picture asset paths
  std::string m_GalaxyBack;                // picture asset path
  std::string m_ComicsInterMsgId;          // empty: no intermediate comics
  std::vector<std::string> m_ComicsInterPartsIds;

  void Visit(engine::RecordVisitor& v);
};
