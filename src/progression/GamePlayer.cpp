#include "progression/GamePlayer.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/data/Record.h"
#include "engine/platform/Platform.h"
#include "foundation/Constants.h"
#include "foundation/GameServices.h"
#include "foundation/PrefsExtensions.h"
#include "foundation/Singleton.h"
#include "progression/GameData.h"
#include "ships/Spaceship.h"

namespace {

using Keys = Constants::PrefKeys;

constexpr const char* kSettingSound = "SettingSound";
constexpr const char* kSettingSfx = "SettingSfx";
constexpr const char* kSettingCasual = "SettingCasual";
constexpr const char* kSettingCheats = "SettingCheats";
constexpr const char* kFirstFail = "d1f";
constexpr const char* kMainMenuScene = "LaunchExpedition";
constexpr const char* kGlobalMapScene = "GlobalMap";

// A stored 32-bit float back to a 64-bit integer: truncated toward zero; values that
// no integer can hold (a damaged store) are clamped, NaN reads as 0.
int64_t TruncateStored(float value) {
  if (std::isnan(value)) return 0;
  constexpr double kMax = 9.2233720368547748e18;  // just below 2^63
  double d = static_cast<double>(value);
  if (d >= kMax) return std::numeric_limits<int64_t>::max();
  if (d <= -kMax) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

// A statistics counter moved by a credit difference, saturating at the int32 range.
int32_t AddClamped(int32_t counter, int64_t delta) {
  int64_t sum = static_cast<int64_t>(counter) + delta;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// The text form of the galaxy counters, as one log line.
void LogDynamics(const EpisodeDynamics& dyn) {
  std::string text = dyn.ToString();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  engine::Log::Info(text);
}

struct Reminder {
  int id;
  const char* textId;
  int hours;
};
constexpr Reminder kReminders[] = {{1, "PUSH2H", 2}, {2, "PUSH23H", 23}, {3, "PUSH71H", 71}, {4, "PUSH167H", 167}};

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// ---------------------------------------------------------------- properties

Episode* GamePlayer::CurrentEpisode() const {
  GameData* data = GameData::Instance();
  if (!data) return nullptr;
  int idx = m_CurrentGalaxy >= Constants::GameConstants::MAX_GALAXIES ? Constants::GameConstants::MAX_GALAXIES - 1
                                                                       : m_CurrentGalaxy;
  if (idx < 0 || idx >= static_cast<int>(data->m_Galaxies.size())) return nullptr;
  return &data->m_Galaxies[static_cast<size_t>(idx)];
}

Spaceship* GamePlayer::SpaceShip() const {
  if (m_CurrentShipIndex < 0 || m_CurrentShipIndex >= static_cast<int>(m_SpaceShips.size())) return nullptr;
  return m_SpaceShips[static_cast<size_t>(m_CurrentShipIndex)].Get();
}

bool GamePlayer::SpaceShipOwned() const {
  Spaceship* ship = SpaceShip();
  return ship && ship->SpaceShipOwned();
}

void GamePlayer::SetSpaceShipOwned(bool owned) {
  if (Spaceship* ship = SpaceShip()) ship->SetSpaceShipOwned(owned);
}

void GamePlayer::SetPlayerCredits(int64_t value) {
  const int64_t old = m_PlayerCredits;
  if (value > old) m_Statistics.SetCredits_Earned(AddClamped(m_Statistics.Credits_Earned(), value - old));
  else m_Statistics.SetCredits_Spent(AddClamped(m_Statistics.Credits_Spent(), old - value));
  m_PlayerCredits = value < 0 ? 0 : value;
}

// ---------------------------------------------------------------- ships

int GamePlayer::AvailableShipCount() const {
  int count = static_cast<int>(m_SpaceShips.size());
  return PrefsExtensions::GetBool(Keys::c_ExtraShips, false) ? count : count / 2;
}

Spaceship* GamePlayer::NextShip() {
  int available = AvailableShipCount();
  if (available <= 0) return SpaceShip();
  m_CurrentShipIndex = m_CurrentShipIndex + 1 >= available ? 0 : m_CurrentShipIndex + 1;
  return SpaceShip();
}

Spaceship* GamePlayer::PrevShip() {
  int available = AvailableShipCount();
  if (available <= 0) return SpaceShip();
  int prev = m_CurrentShipIndex - 1;
  m_CurrentShipIndex = (prev < 0 || prev >= available) ? available - 1 : prev;
  return SpaceShip();
}

Spaceship* GamePlayer::GetSpaceShip(std::string_view internalName) const {
  for (const auto& ref : m_SpaceShips)
    if (Spaceship* ship = ref.Get(); ship && ship->m_InternalName == internalName) return ship;
  return nullptr;
}

// ---------------------------------------------------------------- settings

bool GamePlayer::GetSoundSetting() { return engine::Prefs::GetInt(kSettingSound, 1) != 0; }
bool GamePlayer::GetSfxSetting() { return engine::Prefs::GetInt(kSettingSfx, 1) != 0; }
bool GamePlayer::GetCasualSetting() { return engine::Prefs::GetInt(kSettingCasual, 1) != 0; }
bool GamePlayer::GetCheatsSetting() { return engine::Prefs::GetInt(kSettingCheats, 0) != 0; }
void GamePlayer::SetSoundSetting(bool isOn) { engine::Prefs::SetInt(kSettingSound, isOn ? 1 : 0); }
void GamePlayer::SetSfxSetting(bool isOn) { engine::Prefs::SetInt(kSettingSfx, isOn ? 1 : 0); }
void GamePlayer::SetCasualSetting(bool isOn) { engine::Prefs::SetInt(kSettingCasual, isOn ? 1 : 0); }
void GamePlayer::SetCheatsSetting(bool isOn) { engine::Prefs::SetInt(kSettingCheats, isOn ? 1 : 0); }
bool GamePlayer::ThisIsFirstFail() { return engine::Prefs::GetInt(kFirstFail, 0) != 1; }
void GamePlayer::SetFirstFail() { engine::Prefs::SetInt(kFirstFail, 1); }

// ---------------------------------------------------------------- saving

std::string GamePlayer::GalaxyMapIndexesText() const {
  std::string out;
  for (size_t i = 0; i < m_GalaxyMapIndexes.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(m_GalaxyMapIndexes[i]);
  }
  return out;
}

void GamePlayer::SaveData() {
  engine::Prefs::SetString(Keys::c_BaseSector, m_BaseSectorName);
  engine::Prefs::SetInt(Keys::c_PlayerLevel, m_PlayerLevel);
  engine::Prefs::SetFloat(Keys::c_PlayerExp, static_cast<float>(m_PlayerExp));
  engine::Prefs::SetFloat(Keys::c_PlayerLevelExp, static_cast<float>(m_CurrentLevelExp));
  engine::Prefs::SetFloat(Keys::c_PlayerCredits, static_cast<float>(m_PlayerCredits));
  engine::Prefs::SetInt(Keys::c_ExpeditionsDone, m_ExpeditionsDone);
  engine::Prefs::SetInt(Keys::c_CurrentShip, m_CurrentShipIndex);
  engine::Prefs::SetInt(Keys::c_MainShip, m_MainShipIndex);
  engine::Prefs::SetInt(Keys::c_CurrentGalaxy, m_CurrentGalaxy);
  engine::Prefs::SetString(Keys::c_GalaxyMapIndexes, GalaxyMapIndexesText());
  SaveStatistics();
  SaveEpisodeDynamics();
  engine::Prefs::Save();
}

void GamePlayer::LoadData() {
  m_PlayerLevel = engine::Prefs::GetInt(Keys::c_PlayerLevel, 0);
  m_PlayerExp = TruncateStored(engine::Prefs::GetFloat(Keys::c_PlayerExp, 0));
  m_CurrentLevelExp = TruncateStored(engine::Prefs::GetFloat(Keys::c_PlayerLevelExp, 0));
  m_PlayerCredits = TruncateStored(engine::Prefs::GetFloat(Keys::c_PlayerCredits, 0));
  if (m_PlayerCredits < 0) m_PlayerCredits = 0;
  m_ExpeditionsDone = engine::Prefs::GetInt(Keys::c_ExpeditionsDone, 0);
  m_CurrentShipIndex = engine::Prefs::GetInt(Keys::c_CurrentShip, 0);
  m_MainShipIndex = engine::Prefs::GetInt(Keys::c_MainShip, 0);
  m_CurrentGalaxy = engine::Prefs::GetInt(Keys::c_CurrentGalaxy, 0);
  if (m_CurrentGalaxy < 0 || m_CurrentGalaxy > Constants::GameConstants::MAX_GALAXIES) {
    engine::Log::Errorf("GamePlayer: the stored galaxy {} is outside 0..5; galaxy 0 is used", m_CurrentGalaxy);
    m_CurrentGalaxy = 0;
  }

  // "GMI": one index per galaxy. A missing key keeps the constructed -1s; a part that
  // is not a number reads as -1 (a new choice); missing galaxies are filled with -1.
  std::string gmi = engine::Prefs::GetString(Keys::c_GalaxyMapIndexes);
  if (!gmi.empty()) {
    std::vector<int32_t> indexes;
    size_t start = 0;
    while (start <= gmi.size()) {
      size_t comma = gmi.find(',', start);
      if (comma == std::string::npos) comma = gmi.size();
      std::string_view part(gmi.data() + start, comma - start);
      int32_t v = -1;
      auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
      if (ec != std::errc() || end != part.data() + part.size()) {
        engine::Log::Warningf("GamePlayer: \"GMI\" item {} (\"{}\") is not a number; a new map will be chosen",
                              indexes.size(), std::string(part));
        v = -1;
      }
      indexes.push_back(v);
      start = comma + 1;
    }
    while (indexes.size() < static_cast<size_t>(Constants::GameConstants::MAX_GALAXIES)) indexes.push_back(-1);
    m_GalaxyMapIndexes = std::move(indexes);
  }
}

void GamePlayer::LoadKnownSectors() {
  std::string text = engine::Prefs::GetString(Keys::c_KnownSectors);
  if (text.empty()) return;
  SectorMap read;
  if (!SectorMap::FromJson(text, read, Keys::c_KnownSectors)) return;
  for (const auto& [name, sector] : read) m_KnownSectors.Set(name, sector);
}

void GamePlayer::SaveKnownSectors() {
  engine::Prefs::SetString(Keys::c_KnownSectors, m_KnownSectors.ToJson());
  engine::Prefs::Save();
}

void GamePlayer::SaveStatistics() {
  engine::Prefs::SetString(Keys::c_Statistics, m_Statistics.ToJson());
  engine::Prefs::Save();
}

void GamePlayer::SaveEpisodeDynamics() {
  LogDynamics(m_EpisodeDynamics);
  engine::Prefs::SetString(Keys::c_EpisodeDynamics, m_EpisodeDynamics.ToJson());
  engine::Prefs::Save();
}

// ---------------------------------------------------------------- reset

void GamePlayer::ResetGame() {
  auto& services = GameServices::Get();
  const bool sound = GetSoundSetting();
  const bool sfx = GetSfxSetting();
  const bool casual = GetCasualSetting();
  const std::string language = services.currentLanguage ? services.currentLanguage() : std::string();

  for (const auto& ref : m_SpaceShips)
    if (Spaceship* ship = ref.Get()) ship->ResetProgress();

  engine::Prefs::DeleteAll();

  if (GameData* data = GameData::Instance()) data->SaveCODFlags();
  if (services.saveAchievements) services.saveAchievements();

  SetSoundSetting(sound);
  SetSfxSetting(sfx);
  SetCasualSetting(casual);
  if (services.setLanguage) services.setLanguage(language);
  engine::Prefs::Save();

  if (services.quitApplication) services.quitApplication();
}

// ---------------------------------------------------------------- scenes

void GamePlayer::OpenScene(const std::string& sceneToOpen, const std::string& sceneToReturn) {
  m_sceneToReturn = sceneToReturn;
  engine::SceneManager::Load(sceneToOpen);
}

void GamePlayer::CloseScene() {
  if (auto& sound = GameServices::Get().playCloseSceneSound) sound();
  engine::SceneManager::Load(m_sceneToReturn.empty() ? std::string(kMainMenuScene) : m_sceneToReturn);
  m_sceneToReturn.clear();
}

void GamePlayer::OpenGlobalMap(const std::string& sceneToReturn) {
  if (GalaxySectors(m_DisplayedGalaxy).empty() && GameNotFinished()) {
    LaunchExpedition(START_GLOBALMAP_ROW, START_GLOBALMAP_COLUMN);
    return;
  }
  m_sceneToReturn = sceneToReturn;
  engine::SceneManager::Load(kGlobalMapScene);
}

// ---------------------------------------------------------------- creation

void GamePlayer::Awake() {
  if (!InitSimpleSingleton<GamePlayer>(this, m_instance)) return;

  if (m_SpaceShips.empty() && !m_FleetFile.empty()) {
    for (Spaceship* ship : Spaceship::LoadFleet(gameObject(), m_FleetFile))
      m_SpaceShips.emplace_back(ship);
  }

  std::string stats = engine::Prefs::GetString(Keys::c_Statistics);
  m_Statistics = Statistics();
  if (stats.empty() || !Statistics::FromJson(stats, m_Statistics)) {
    m_Statistics = Statistics();
    m_Statistics.Init();
  }

  std::string dyn = engine::Prefs::GetString(Keys::c_EpisodeDynamics);
  m_EpisodeDynamics = EpisodeDynamics();
  if (dyn.empty() || !EpisodeDynamics::FromJson(dyn, m_EpisodeDynamics)) m_EpisodeDynamics = EpisodeDynamics();
  LogDynamics(m_EpisodeDynamics);

  m_BaseSectorName = engine::Prefs::GetString(Keys::c_BaseSector);
  if (m_BaseSectorName.empty()) FirstStart();
  else LaterStart();

  if (m_CurrentGalaxy <= Constants::GameConstants::MAX_GALAXIES - 1) LoadEpisodeMap();
}

void GamePlayer::FirstStart() {
  GenerateBaseSectorName();
  m_ExpeditionsDone = 0;
  m_CurrentGalaxy = 0;
  InitEpisodeData();
  m_PlayerLevel = 1;
  m_CurrentLevelExp = 0;
  m_PlayerExp = 0;
  m_PlayerCredits = 100;
  m_MainShipIndex = m_CurrentShipIndex;
  SaveData();
  for (const auto& ref : m_SpaceShips) {
    if (Spaceship* ship = ref.Get()) {
      ship->Init();
      ship->SaveData();
    }
  }
}

void GamePlayer::LaterStart() {
  LoadData();
  LoadKnownSectors();
  for (const auto& ref : m_SpaceShips)
    if (Spaceship* ship = ref.Get()) ship->LoadData();
}

void GamePlayer::Start() {
  if (m_instance.Get() != this) return;
  SignInToGameServices();
}

// ---------------------------------------------------------------- pause and quit

void GamePlayer::OnApplicationPause(bool paused) {
  if (m_instance.Get() != this) return;
  if (!paused) {
    engine::Platform::Notifications().CancelAll();
    return;
  }
  auto& text = GameServices::Get().localizedText;
  for (const auto& r : kReminders) {
    std::string body = text ? text(r.textId) : std::string(r.textId);
    engine::Platform::Notifications().Schedule(r.id, engine::Application::DisplayName(), body, "notify_icon",
                                               r.hours * 3600.0);
  }
  engine::Prefs::Save();
}

void GamePlayer::OnApplicationQuit() {
  if (m_instance.Get() != this) return;
  engine::Prefs::Save();
}

// ---------------------------------------------------------------- game services

void GamePlayer::SignInToGameServices() {
  if (GPGSSigned || !engine::Platform::Reachability().IsReachable()) return;
  engine::Ref<GamePlayer> self(this);
  auto signIn = [self] {
    engine::Platform::GameServices().SignIn([self](const engine::SignInResult& result) {
      engine::Log::Info(std::string("SignIn IsSucceeded: ") + TrueFalse(result.succeeded));
      if (self) self->GPGSSigned = true;
      if (!result.succeeded) {
        engine::Log::Warning("SignIn filed: " + result.errorMessage);
        return;
      }
      engine::Log::Info("SignIn Succeeded ");
      engine::Platform::GameServices().LoadCurrentPlayer([](const engine::PlayerResult& r) {
        if (!r.succeeded) {
          engine::Log::Warning("Failed to load Current Player " + r.errorMessage);
          return;
        }
        const engine::PlayerRecord& p = r.player;
        engine::Log::Info("player.Id: " + p.id);
        engine::Log::Info("player.Title: " + p.title);
        engine::Log::Info("player.DisplayName: " + p.displayName);
        engine::Log::Info("player.IconImageUrl: " + p.iconImageUrl);
        engine::Log::Info("player.HiResImageUrl: " + p.hiResImageUrl);
        engine::Log::Info(std::string("player.HasIconImage: ") + TrueFalse(p.hasIconImage));
        engine::Log::Info(std::string("player.HasHiResImage: ") + TrueFalse(p.hasHiResImage));
      });
      // Nothing in the game depends on who is signed in.
      engine::Platform::GameServices().AddPlayerChangedListener([] {});
    });
  };
  if (engine::Platform::GameServices().IsAvailable()) {
    signIn();
    return;
  }
  engine::Log::Info("Google Api not avaliable on current device, trying to resolve");
  engine::Platform::GameServices().MakeAvailable([self, signIn](bool available) {
    if (available) signIn();
    else if (self) self->GPGSSigned = true;
  });
}

// ---------------------------------------------------------------- designer data

bool GamePlayer::LoadDesignerData(const std::string& relativePath) {
  auto text = engine::AssetDatabase::ReadText(relativePath);
  if (!text) return false;
  return LoadDesignerText(*text, relativePath);
}

bool GamePlayer::LoadDesignerText(std::string_view text, std::string_view fileName) {
  return engine::FromJson(text, *this, fileName);
}

void GamePlayer::Visit(engine::RecordVisitor& v) {
  v.Field("START_GLOBALMAP_ROW", START_GLOBALMAP_ROW);
  v.Field("START_GLOBALMAP_COLUMN", START_GLOBALMAP_COLUMN);
  v.Field("m_ProbabilitiesByLevel", m_ProbabilitiesByLevel);
  v.Field("m_SectorSizeRanges", m_SectorSizeRanges);
  v.Field("m_SectorDifficultyRanges", m_SectorDifficultyRanges);
  v.Field("m_CurrentShipIndex", m_CurrentShipIndex);
  v.Field("m_FleetFile", m_FleetFile);
}

namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the player instance.
[[maybe_unused]] const int kResetListener = engine::Engine::AddResetListener([] { GamePlayer::ResetForTests(); });
}  // namespace
