#pragma once
// Registers GamePlayer and GameData with the type registry, so their templates
// (assets/templates/GamePlayer.json, assets/templates/GameData.json) can be read.
//
// Designer data of the two managers. A template's component may name data files,
// read in list order when the template is read, later files overriding earlier ones:
//   {"type": "GamePlayer", "m_DataFiles": ["data/progression.json", "data/sectors.json", "data/levels.json"]}
// A data file is one JSON object whose members are the manager's designer fields by
// name; any member may also be written in the template itself, after m_DataFiles:
//   GamePlayer: START_GLOBALMAP_ROW, START_GLOBALMAP_COLUMN, m_CurrentShipIndex,
//     m_FleetFile (the fleet, see Spaceship::LoadFleet),
//     m_SectorSizeRanges [{"minSize", "maxSize"}], m_SectorDifficultyRanges [{"minDifficulty", "maxDifficulty"}],
//     m_ProbabilitiesByLevel [{"m_minLevel", "m_maxLevel", "m_SectorRangeIndexes", "m_SectorRangeProbabilities",
//       "m_LootLists" (names of data/loot.json tables), "m_RandomEventProbabilities", "m_EventLists",
//       "m_ModFuelXYZ" ... "m_ModMineralsXYZ"}]
//   GameData: gameEventsFile, m_EventSprites, m_EventGroupsDifficulties [{"groupName", "difficulty"}], m_TMod,
//     m_DMod, m_JumpPenalty, m_DeathPenalty, m_MinimumExp, m_LevelUpsExp, m_LevelUpRewards
//     [{"name", "rewards": [{"ItemId" (item name or number), "Count"}]}], m_DMMod, m_JumpMPenalty,
//     m_DeathMPenalty, m_FuelDPenalty, m_MinimumMoney, FuelXYZ ... MineralsXYZ {"X", "Y", "Z", "C", "D"},
//     m_Galaxies [Episode fields by name, m_GalaxyMaps as asset paths], m_CauseOfDeathes
//     [{"Id", "DescId", "Image", "QuestID"}] in cause-code order, m_TotalEvents, m_TotalQuests
// A problem is logged with the file and member path ("data/levels.json: m_ProbabilitiesByLevel[2].m_maxLevel:
// expected a number, found a string") and that member keeps its value.
void RegisterProgressionTypes();
