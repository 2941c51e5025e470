#pragma once
// The player profile and the owner of all progression state: base sector name,
// level, experience, credits, the fleet and the selected ship, the current galaxy
// and its map, the known sectors, the statistics, the galaxy counters and the
// sector being flown. One process-wide instance, created from its template by the
// SingletonManager and kept across scene loads. It is the only writer of its
// preference keys.
//
// Its operations are spread over several files by topic:
//   progression/GamePlayer.cpp           profile, saving, settings, ships, reset, pause, sign-in, scenes
//   progression/ExpeditionLifecycle.cpp  launch and completion of expeditions, story steps, display helpers
//   galaxy/SectorGeneration.cpp          sector names, kinds, sizes and difficulty
//   galaxy/GalaxyMap.cpp                 galaxy map loading, choice, counting and restart
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "galaxy/GlobalMapCell.h"
#include "galaxy/Sector.h"
#include "galaxy/SectorMap.h"
#include "progression/EpisodeDynamics.h"
#include "progression/ProbabilityByLevel.h"
#include "progression/Statistics.h"

namespace engine {
class RecordVisitor;
}
class Spaceship;
class Expedition;
struct Episode;

class GamePlayer : public engine::Component {
 public:
  ENGINE_COMPONENT(GamePlayer)

  enum class ExpeditionTrigger : int32_t { None = 0, GalaxyComics = 1, IntermediateComics = 2 };
  using GlobalMapSectorType = ::GlobalMapSectorType;
  enum class SectorGeneratorType : int32_t { Simple = 0, NewZone = 1 };

  struct SectorSizeRange {
    int32_t minSize = 0;
    int32_t maxSize = 0;
    void Visit(engine::RecordVisitor& v);
  };
  struct SectorDifficultyRange {
    float minDifficulty = 0;
    float maxDifficulty = 0;
    void Visit(engine::RecordVisitor& v);
  };

  // ---- state, in declaration order ----
  int32_t MAX_GLOBALMAP_COLUMNS = 9;
  int32_t MAX_GLOBALMAP_ROWS = 9;
  int32_t START_GLOBALMAP_ROW = 0;     // designer: the cell of a galaxy's first sector
  int32_t START_GLOBALMAP_COLUMN = 0;  // designer
  // No reset of its own: a Ref reads as empty once its object is gone (GamePlayer.cpp resets the rest).
  static inline engine::Ref<GamePlayer> m_instance;
  std::string m_BaseSectorName;
  std::string m_SectorName;
  SectorMap m_KnownSectors;
  GlobalMapGrid m_globalMapCells = GlobalMapGrid(9, std::vector<GlobalMapCell>(9));  // [row][column]
  int32_t m_ExpeditionsDone = 0;
  int32_t m_PlayerLevelPrev = 0;
  int32_t m_PlayerLevel = 0;
  int64_t m_CurrentLevelExp = 0;
  int64_t m_PlayerExp = 0;
  int64_t m_PlayerCredits = 0;
  std::shared_ptr<Sector> m_Sector = std::make_shared<Sector>();  // never null
  engine::Ref<Expedition> m_Expedition;                             // the running expedition, not owned
  std::vector<ProbabilityByLevel> m_ProbabilitiesByLevel;           // designer
  std::vector<SectorSizeRange> m_SectorSizeRanges;                  // designer
  std::vector<SectorDifficultyRange> m_SectorDifficultyRanges;      // designer
  int32_t m_CurrentShipIndex = 0;                                   // designer value: the start ship
  std::vector<engine::Ref<Spaceship>> m_SpaceShips;                 // designer: the whole fleet
  std::string m_sceneToReturn;                                      // empty: none
  int32_t m_MainShipIndex = 0;
  Statistics m_Statistics;
  EpisodeDynamics m_EpisodeDynamics;
  int32_t m_CurrentGalaxy = 0;
  int32_t m_DisplayedGalaxy = 0;
  std::vector<int32_t> m_GalaxyMapIndexes = std::vector<int32_t>(5, -1);
  bool GPGSSigned = false;
  std::chrono::system_clock::time_point expeditionStart{};
  bool m_RecentExpeditionFailed = false;
  int32_t CauseOfDeath = 0;
  ExpeditionTrigger m_ExpeditionTrigger = ExpeditionTrigger::None;
  bool m_ShowRateMe = false;
  bool m_RateMeShowed = false;
  int32_t lastLoadedMap = -1;
  // Designer: the fleet file read when the manager is created (see Spaceship::LoadFleet).
  std::string m_FleetFile = "data/ships.json";

  // ---- properties ----
  static GamePlayer* Instance() { return m_instance.Get(); }
  static bool IsInstantiated() { return static_cast<bool>(m_instance); }
  SectorMap& Sectors() { return m_KnownSectors; }
  int32_t CurrentGalaxy() const { return m_CurrentGalaxy; }
  // The designer episode of the current galaxy (galaxy 4's once the game is finished);
  // nullptr without a catalogue or when the catalogue has no such galaxy.
  Episode* CurrentEpisode() const;
  // The ship shown in the hangar, or nullptr when the index is outside the fleet.
  Spaceship* SpaceShip() const;
  bool SpaceShipOwned() const;
  void SetSpaceShipOwned(bool owned);
  int32_t PlayerLevel() const { return m_PlayerLevel; }
  void SetPlayerLevel(int32_t level) { m_PlayerLevel = level; }
  int64_t PlayerExp() const { return m_PlayerExp; }
  const std::string& BaseSectorName() const { return m_BaseSectorName; }
  const std::string& SectorName() const { return m_SectorName; }
  int32_t ExpeditionCount() const { return m_ExpeditionsDone; }
  int64_t PlayerCredits() const { return m_PlayerCredits; }
  // Moves Credits_Earned (a rise) or Credits_Spent (anything else) by the difference;
  // a negative value stores 0.
  void SetPlayerCredits(int64_t value);

  // ---- profile (GamePlayer.cpp) ----
  bool GameNotFinished() const { return m_CurrentGalaxy < 5; }
  bool IsMainShip() const { return m_MainShipIndex == m_CurrentShipIndex; }
  void SetCurrentAsMainShip() { m_MainShipIndex = m_CurrentShipIndex; }
  void ActivateMainShip() { m_CurrentShipIndex = m_MainShipIndex; }
  // Cycle through the available ships (all with "ExtraShips", else the first half).
  Spaceship* NextShip();
  Spaceship* PrevShip();
  int AvailableShipCount() const;
  Spaceship* GetSpaceShip(std::string_view internalName) const;

  static bool GetSoundSetting();
  static bool GetSfxSetting();
  static bool GetCasualSetting();
  static bool GetCheatsSetting();
  static void SetSoundSetting(bool isOn);
  static void SetSfxSetting(bool isOn);
  static void SetCasualSetting(bool isOn);
  static void SetCheatsSetting(bool isOn);
  static bool ThisIsFirstFail();
  static void SetFirstFail();

  void SaveData();
  void LoadData();
  void LoadKnownSectors();
  void SaveKnownSectors();
  void SaveStatistics();
  void SaveEpisodeDynamics();
  // Erases all progress except the settings, the language, the discovered causes of
  // death and the achievements, then quits the application.
  void ResetGame();
  // The "GMI" text: the map indexes joined by ",".
  std::string GalaxyMapIndexesText() const;

  // ---- scenes (GamePlayer.cpp) ----
  void OpenScene(const std::string& sceneToOpen, const std::string& sceneToReturn);
  void CloseScene();
  void OpenGlobalMap(const std::string& sceneToReturn);

  // ---- expedition lifecycle (ExpeditionLifecycle.cpp) ----
  void LaunchExpedition(int row, int column);
  void LaunchExpedition(std::shared_ptr<Sector> sectorToExplore);
  void LaunchExpedition(const std::string& sceneToReturn, std::shared_ptr<Sector> sectorToExplore);
  void CompleteExpedition(Sector::ResultType result, Expedition* expedition);
  void IssueDeathCertificate(Expedition* expedition);
  int64_t ExpOnLevel() const;
  int64_t ExpToGainLevel() const;
  void ShowLevelUpDialog();
  void CompleteExpeditionDialogs();
  void TriggerGalaxyComics();
  void TriggerIntermediateComics();
  static std::string FormatValue(int64_t value);
  bool AnyUpgradesInSpaceships() const;
  static std::string GetPanaltyDescriptionID(int type);

  // ---- sector generation (galaxy/SectorGeneration.cpp) ----
  void GenerateBaseSectorName();
  void GenerateSectorName(SectorGeneratorType sgtype);
  Sector::Type GetSectorType();
  // The level band of the player's level, or nullptr (logged).
  const ProbabilityByLevel* GetProbabilities() const;
  int32_t ChooseSectorSize() const;
  int32_t CalculateDifficulty(float sector_distance) const;
  // The catalogue's group difficulties whose group is one of `listsID`, in catalogue order.
  std::vector<std::pair<std::string, float>> GetDifficultiesByIDs(const std::vector<std::string>& listsID) const;

  // ---- galaxy map (galaxy/GalaxyMap.cpp) ----
  void LoadEpisodeMap();
  void LoadEpisodeMap(int GalaxyIdx);
  void InitEpisodeData();
  int32_t CountClosedSectors() const;
  void ReInitEpisode();
  // What the galaxy map does with the galaxy's lives when it opens after a flight: a
  // failed flight costs a life. NoLivesLeft asks the player to restore two lives
  // (RestoreTwoLives) or start the galaxy over (ReInitEpisode).
  enum class LivesAfterFlight { Unchanged, LifeLost, NoLivesLeft };
  LivesAfterFlight CountFlightAgainstLives();
  void RestoreTwoLives();
  // The story step the last flight triggered (intermediate or galaxy comics), once.
  void PlayTriggeredStoryStep();
  // The cell at [row][column], or nullptr outside the grid.
  GlobalMapCell* Cell(int row, int column);
  // A new map of the known sectors of that galaxy, in known-map order; the sectors are shared.
  SectorMap GalaxySectors(int galaxy) const;
  SectorMap DisplayedGalaxySectors() const { return GalaxySectors(m_DisplayedGalaxy); }

  // ---- designer data ----
  // Reads designer members from a data file under assets/ (an object whose members are
  // field names; see assets/data/progression.json). Problems are logged with the file
  // and member path; what was read is kept.
  bool LoadDesignerData(const std::string& relativePath);
  bool LoadDesignerText(std::string_view text, std::string_view fileName);
  void Visit(engine::RecordVisitor& v);

  // ---- lifecycle ----
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Test isolation: forgets the instance.
  static void ResetForTests() { m_instance.Reset(); }

  // Keeps the text of a stored record that cannot be read under "<key>.damaged" (numbered when
  // that holds another text) before the record is saved over.
  static void KeepDamagedRecord(const std::string& key, const std::string& text);

 private:
  void FirstStart();
  void LaterStart();
  static bool HasPlayedProfile();
  void RepairBaseSectorAndStart();
  void SignInToGameServices();
};
