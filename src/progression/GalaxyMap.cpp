// The galaxy map model: choosing a galaxy's map file, loading it into the grid,
// counting unexplored sector cells and restarting a galaxy.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/AssetDatabase.h"
#include "foundation/Constants.h"
#include "galaxy/GalaxyMapFile.h"
#include "progression/Episode.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"

// Turns the galaxy being played into a loaded grid of cells and rewinds a galaxy for a new
// attempt. InitEpisodeData picks an index into the galaxy's list of map files and keeps it in
// m_GalaxyMapIndexes; LoadEpisodeMap follows that index, parses the file and replaces the grid,
// its size and the start cell, so the index has to be chosen first. lastLoadedMap makes a repeated
// load of the same galaxy return at once. m_CurrentGalaxy equals MAX_GALAXIES once the game is
// finished, and this overload then loads nothing.
void GamePlayer::LoadEpisodeMap() {
  if (m_CurrentGalaxy <= Constants::GameConstants::MAX_GALAXIES - 1) LoadEpisodeMap(m_CurrentGalaxy);
}

void GamePlayer::LoadEpisodeMap(int GalaxyIdx) {
  if (GalaxyIdx == lastLoadedMap) return;
  // Remembered before the checks, so a galaxy whose map fails to load is logged once and not
  // retried by each later call.
  lastLoadedMap = GalaxyIdx;

  const GameData* data = GameData::Instance();
  if (!data || GalaxyIdx < 0 || GalaxyIdx >= static_cast<int>(data->m_Galaxies.size()) ||
      GalaxyIdx >= static_cast<int>(m_GalaxyMapIndexes.size())) {
    engine::Log::Errorf("GamePlayer: galaxy {} has no settings in the catalogue; its map is not loaded", GalaxyIdx);
    return;
  }
  const Episode& ep = data->m_Galaxies[static_cast<size_t>(GalaxyIdx)];
  const int mapIdx = m_GalaxyMapIndexes[static_cast<size_t>(GalaxyIdx)];
  if (mapIdx < 0 || mapIdx >= static_cast<int>(ep.m_GalaxyMaps.size())) {
    engine::Log::Errorf("GamePlayer: galaxy {} has no map file {} (it has {})", GalaxyIdx, mapIdx,
                        ep.m_GalaxyMaps.size());
    return;
  }
  const std::string& file = ep.m_GalaxyMaps[static_cast<size_t>(mapIdx)];
  auto text = engine::AssetDatabase::ReadText(file);
  std::string error;
  auto map = text ? ParseGalaxyMap(*text, file, &error) : std::nullopt;
  if (!map) {
    engine::Log::Error("Cannot load galaxy map from file " + file);
    if (!error.empty()) engine::Log::Warning(file + ": " + error);
    return;
  }
  // Reached only after a successful parse: each failure above returns with the previous grid, size
  // and start cell still matching each other.
  MAX_GLOBALMAP_ROWS = map->rows;
  MAX_GLOBALMAP_COLUMNS = map->columns;
  START_GLOBALMAP_ROW = map->startRow;
  START_GLOBALMAP_COLUMN = map->startColumn;
  m_globalMapCells = std::move(map->cells);
}

void GamePlayer::InitEpisodeData() {
  GenerateSectorName(SectorGeneratorType::NewZone);

  const int galaxy = m_CurrentGalaxy;
  const Episode* ep = CurrentEpisode();
  if (galaxy < 0 || galaxy >= static_cast<int>(m_GalaxyMapIndexes.size()) || !ep) {
    engine::Log::Errorf("GamePlayer: galaxy {} has no settings in the catalogue; no map is chosen", galaxy);
    return;
  }
  const int n = static_cast<int>(ep->m_GalaxyMaps.size());
  if (n == 0) {
    engine::Log::Error("No maps defines for galaxy " + std::to_string(galaxy));
    return;
  }
  int32_t& idx = m_GalaxyMapIndexes[static_cast<size_t>(galaxy)];
  if (idx == -1) {
    idx = engine::Random::Range(0, n);
  } else {
    // The file before the one last used, cycling backwards; an index beyond the list
    // (files removed since) continues from the list's end.
    int prev = (idx > n ? n : idx) - 1;
    // With n = 3, index 2 gives 1; index 0 gives prev -1 and so 2; index 7 is first held at 3 and
    // gives 2.
    idx = prev < 0 ? n - 1 : prev;
  }
}

int32_t GamePlayer::CountClosedSectors() const {
  int32_t count = 0;
  for (const auto& row : m_globalMapCells)
    for (const auto& cell : row)
      if (cell.Type() == GlobalMapSectorType::Sector && !cell.Sector()) ++count;
  return count;
}

// The pointer leads into m_globalMapCells, so it must not be kept across LoadEpisodeMap, which
// replaces the grid.
GlobalMapCell* GamePlayer::Cell(int row, int column) {
  if (row < 0 || column < 0 || row >= static_cast<int>(m_globalMapCells.size())) return nullptr;
  auto& cells = m_globalMapCells[static_cast<size_t>(row)];
  if (column >= static_cast<int>(cells.size())) return nullptr;
  return &cells[static_cast<size_t>(column)];
}

SectorMap GamePlayer::GalaxySectors(int galaxy) const {
  SectorMap out;
  for (const auto& [name, sector] : m_KnownSectors)
    if (sector && sector->Galaxy() == galaxy) out.Set(name, sector);
  return out;
}

void GamePlayer::ReInitEpisode() {
  const int galaxy = m_DisplayedGalaxy;
  m_KnownSectors.RemoveIf([galaxy](const Sector& s) { return s.Galaxy() == galaxy; });
  m_EpisodeDynamics.Reset();
  // Without this the load below would return early for the same galaxy. InitEpisodeData must come
  // before that load because it moves the map index, and the launch must come last because the
  // load sets the start row and column.
  lastLoadedMap = -1;
  InitEpisodeData();
  SaveKnownSectors();
  SaveData();
  LoadEpisodeMap();
  LaunchExpedition(START_GLOBALMAP_ROW, START_GLOBALMAP_COLUMN);
}

GamePlayer::LivesAfterFlight GamePlayer::CountFlightAgainstLives() {
  const Episode* ep = CurrentEpisode();
  const int attempts = ep ? ep->m_Attempts : 0;
  if (m_RecentExpeditionFailed) {
    // Cleared at once so that one failed flight costs one life however often this is called. With
    // 3 attempts, the second failure gives LifeLost (2 < 3) and the third NoLivesLeft.
    m_RecentExpeditionFailed = false;
    m_EpisodeDynamics.Failures += 1;
    SaveEpisodeDynamics();
    return m_EpisodeDynamics.Failures < attempts ? LivesAfterFlight::LifeLost : LivesAfterFlight::NoLivesLeft;
  }
  return m_EpisodeDynamics.Failures >= attempts ? LivesAfterFlight::NoLivesLeft : LivesAfterFlight::Unchanged;
}

void GamePlayer::RestoreTwoLives() {
  m_EpisodeDynamics.Failures -= 2;
  SaveEpisodeDynamics();
}

void GamePlayer::PlayTriggeredStoryStep() {
  if (m_ExpeditionTrigger == ExpeditionTrigger::IntermediateComics) {
    TriggerIntermediateComics();
    m_ShowRateMe = false;
  } else if (m_ExpeditionTrigger == ExpeditionTrigger::GalaxyComics) {
    TriggerGalaxyComics();
    m_ShowRateMe = false;
  }
}
