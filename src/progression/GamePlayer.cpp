/*
 * Keeps the player's profile: level, credits, ships, galaxy progress and known sectors, with their
 * storage in the preferences. Awake registers the instance, creates the fleet, reads statistics
 * and galaxy counters, and then takes one of three paths depending on the stored base sector name:
 * a first start, a later start, or a repair of a played profile that lost the name. The galaxy's
 * map is loaded last, because its index is chosen or restored on those paths. GameData must be
 * registered by then, as the galaxies come from it. Changes reach the store through the Save
 * methods.
 */
#include "progression/GamePlayer.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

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

// These strings are the names under which values are already stored on players' devices; a changed
// one makes the old value unreachable and the default return.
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
  // Converting NaN or an out-of-range value to an integer is undefined in C++, so both are dealt
  // with before the cast. In range the cast drops the fraction: 1234.9 becomes 1234 and -1234.9
  // becomes -1234.
  if (std::isnan(value)) return 0;
  constexpr double kMax = 9.2233720368547748e18;  // just below 2^63
  double d = static_cast<double>(value);
  if (d >= kMax) return std::numeric_limits<int64_t>::max();
  if (d <= -kMax) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

// The text form of the galaxy counters, as one log line.
void LogDynamics(const EpisodeDynamics& dyn) {
  std::string text = dyn.ToString();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  engine::Log::Debug(text);
}

// One local notification: its id at the platform, the key of its localized text, and the delay in
// hours after the game is paused.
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
  // A finished game has m_CurrentGalaxy equal to MAX_GALAXIES, one past the last index; it is
  // treated as still being in the last galaxy.
  int idx = m_CurrentGalaxy >= Constants::GameConstants::MAX_GALAXIES ? Constants::GameConstants::MAX_GALAXIES - 1
                                                                       : m_CurrentGalaxy;
  if (idx < 0 || idx >= static_cast<int>(data->m_Galaxies.size())) return nullptr;
  return &data->m_Galaxies[static_cast<size_t>(idx)];
}

// Null for an index outside the fleet and also when the referenced ship is gone, so callers test
// the result.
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
  // Going from 100 to 130 adds 30 to the earned total, and from 100 to 70 adds 30 to the spent
  // one. LoadData and FirstStart write m_PlayerCredits directly, so a restored or starting balance
  // is not counted as income.
  if (value > old) m_Statistics.Add(&Statistics::SetCredits_Earned, &Statistics::Credits_Earned, value - old);
  else m_Statistics.Add(&Statistics::SetCredits_Spent, &Statistics::Credits_Spent, old - value);
  m_PlayerCredits = value < 0 ? 0 : value;
}

// ---------------------------------------------------------------- ships

int GamePlayer::AvailableShipCount() const {
  int count = static_cast<int>(m_SpaceShips.size());
  // Without the extra ships only the first half of the list can be selected, rounded down: 8 ships
  // give 4, and 7 give 3. The order of the fleet therefore decides which ships are extras.
  return PrefsExtensions::GetBool(Keys::c_ExtraShips, false) ? count : count / 2;
}

Spaceship* GamePlayer::NextShip() {
  int available = AvailableShipCount();
  if (available <= 0) return SpaceShip();
  // With 4 ships available, index 3 wraps to 0. An index beyond the available ones, such as 6,
  // also goes to 0.
  m_CurrentShipIndex = m_CurrentShipIndex + 1 >= available ? 0 : m_CurrentShipIndex + 1;
  return SpaceShip();
}

Spaceship* GamePlayer::PrevShip() {
  int available = AvailableShipCount();
  if (available <= 0) return SpaceShip();
  int prev = m_CurrentShipIndex - 1;
  // With 4 ships available, index 0 wraps to 3. Index 6 gives prev 5, which is not available
  // either, and lands on 3 too.
  m_CurrentShipIndex = (prev < 0 || prev >= available) ? available - 1 : prev;
  return SpaceShip();
}

// The first match wins, and references whose ship is gone are passed over.
Spaceship* GamePlayer::GetSpaceShip(std::string_view internalName) const {
  for (const auto& ref : m_SpaceShips)
    if (Spaceship* ship = ref.Get(); ship && ship->m_InternalName == internalName) return ship;
  return nullptr;
}

// ---------------------------------------------------------------- settings

bool GamePlayer::GetSoundSetting() { return engine::Prefs::GetInt(kSettingSound, 1) != 0; }
bool GamePlayer::GetSfxSetting() { return engine::Prefs::GetInt(kSettingSfx, 1) != 0; }
bool GamePlayer::GetCasualSetting() { return engine::Prefs::GetInt(kSettingCasual, 1) != 0; }
// Cheats are off until stored otherwise, unlike the three settings above, which default to on.
bool GamePlayer::GetCheatsSetting() { return engine::Prefs::GetInt(kSettingCheats, 0) != 0; }
// The setters do not call Prefs::Save themselves; a later save, such as the one on pause, commits
// the change.
void GamePlayer::SetSoundSetting(bool isOn) { engine::Prefs::SetInt(kSettingSound, isOn ? 1 : 0); }
void GamePlayer::SetSfxSetting(bool isOn) { engine::Prefs::SetInt(kSettingSfx, isOn ? 1 : 0); }
void GamePlayer::SetCasualSetting(bool isOn) { engine::Prefs::SetInt(kSettingCasual, isOn ? 1 : 0); }
void GamePlayer::SetCheatsSetting(bool isOn) { engine::Prefs::SetInt(kSettingCheats, isOn ? 1 : 0); }
// A missing key reads as 0, so this stays true until SetFirstFail has stored 1.
bool GamePlayer::ThisIsFirstFail() { return engine::Prefs::GetInt(kFirstFail, 0) != 1; }
void GamePlayer::SetFirstFail() { engine::Prefs::SetInt(kFirstFail, 1); }

// ---------------------------------------------------------------- saving

std::string GamePlayer::GalaxyMapIndexesText() const {
  // Indexes {2, -1, 0} give "2,-1,0", the form LoadData splits again; -1 stands for a galaxy whose
  // map is not chosen yet.
  std::string out;
  for (size_t i = 0; i < m_GalaxyMapIndexes.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(m_GalaxyMapIndexes[i]);
  }
  return out;
}

// Known sectors are not part of this: a caller that changed them also calls SaveKnownSectors, as
// ReInitEpisode does. Each key here needs its counterpart in LoadData or Awake.
void GamePlayer::SaveData() {
  engine::Prefs::SetString(Keys::c_BaseSector, m_BaseSectorName);
  engine::Prefs::SetInt(Keys::c_PlayerLevel, m_PlayerLevel);
  // The 64-bit totals are stored as floats, and LoadData expects that type for these keys; a
  // stored int would still be read, with a warning from StoredNumber.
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

namespace {

// A stored number read whatever its stored type: an int where a float belongs (or the other way
// round) is taken with a warning instead of reading as 0; a string gives nothing.
std::optional<double> StoredNumber(const char* key, engine::PrefType expected) {
  // Looks the entry up in the store itself, because the stored type is needed here as well as the
  // value. A missing key gives nothing silently, since that is normal for a new profile; a string
  // gives nothing with an error.
  auto v = engine::PrefsStore::Current().Find(key);
  if (!v || v->type == engine::PrefType::String) {
    if (v) engine::Log::Errorf("GamePlayer: \"{}\" is stored as a string, not a number; 0 is used", key);
    return std::nullopt;
  }
  if (v->type != expected)
    engine::Log::Warningf("GamePlayer: \"{}\" is stored as {}, not as {}; its value is used", key,
                          engine::PrefTypeName(v->type), engine::PrefTypeName(expected));
  return v->type == engine::PrefType::Int ? static_cast<double>(v->i) : static_cast<double>(v->f);
}

// A stored whole number (level, counters): a fraction is truncated, the range clamped (logged).
int32_t StoredInt(const char* key, int32_t low, int32_t fallback) {
  auto d = StoredNumber(key, engine::PrefType::Int);
  if (!d) return fallback;
  // Infinity and NaN have no whole part to keep, so they take the fallback instead of being
  // clamped.
  if (!std::isfinite(*d)) {
    engine::Log::Errorf("GamePlayer: \"{}\" is not a finite number; {} is used", key, fallback);
    return fallback;
  }
  // Truncation comes before the range check: with low = 1, a stored 3.9 gives 3, while 0.9 becomes
  // 0 and is raised to 1. A stored 5e9 is held at 2147483647.
  double t = std::trunc(*d);
  if (t < low) {
    engine::Log::Errorf("GamePlayer: \"{}\" = {} is below {}; {} is used", key, t, low, low);
    return low;
  }
  if (t > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(t);
}

}  // namespace

// Restores the plain values only. Statistics, galaxy counters and the base sector name are read by
// Awake, the known sectors by LoadKnownSectors, and each ship loads its own data.
void GamePlayer::LoadData() {
  m_PlayerLevel = StoredInt(Keys::c_PlayerLevel, 1, 1);
  m_PlayerExp = TruncateStored(static_cast<float>(StoredNumber(Keys::c_PlayerExp, engine::PrefType::Float).value_or(0)));
  m_CurrentLevelExp =
      TruncateStored(static_cast<float>(StoredNumber(Keys::c_PlayerLevelExp, engine::PrefType::Float).value_or(0)));
  m_PlayerCredits =
      TruncateStored(static_cast<float>(StoredNumber(Keys::c_PlayerCredits, engine::PrefType::Float).value_or(0)));
  // Keeps the rule of SetPlayerCredits that a balance is not below zero, which this direct
  // assignment bypasses.
  if (m_PlayerCredits < 0) m_PlayerCredits = 0;
  // A negative count (damaged) is repaired from the known sectors once they are loaded.
  m_ExpeditionsDone = StoredInt(Keys::c_ExpeditionsDone, std::numeric_limits<int32_t>::min(), 0);
  m_CurrentShipIndex = engine::Prefs::GetInt(Keys::c_CurrentShip, 0);
  m_MainShipIndex = engine::Prefs::GetInt(Keys::c_MainShip, 0);
  m_CurrentGalaxy = engine::Prefs::GetInt(Keys::c_CurrentGalaxy, 0);
  // MAX_GALAXIES itself is accepted because it marks a finished game; only values beyond it are
  // errors.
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
    // Works like SplitFlags in GameData.cpp, with -1 in place of 0. "2,x,0" becomes {2, -1, 0} and
    // is then filled up to the number of galaxies, so InitEpisodeData can index it for each of
    // them.
    while (start <= gmi.size()) {
      size_t comma = gmi.find(',', start);
      if (comma == std::string::npos) comma = gmi.size();
      std::string_view part(gmi.data() + start, comma - start);
      int32_t v = -1;
      auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
      // A part such as "3a" parses as 3 and stops early; the end test catches it, and v is put
      // back to -1.
      if (ec != std::errc() || end != part.data() + part.size()) {
        engine::Log::Warningf("GamePlayer: \"GMI\" item {} (\"{}\") is not a number; a new map will be chosen",
                              indexes.size(), std::string(part));
        v = -1;
      }
      indexes.push_back(v);
      start = comma + 1;
    }
    while (indexes.size() < static_cast<size_t>(Constants::GameConstants::MAX_GALAXIES)) indexes.push_back(-1);
    // The member is replaced in one step once the list is complete, so it does not hold a
    // half-parsed list.
    m_GalaxyMapIndexes = std::move(indexes);
  }
}

// A stored record that cannot be read is replaced at the next save: its text is kept first under
// "<key>.damaged" (then ".damaged-2", ...), so nothing a later version could read is destroyed.
void GamePlayer::KeepDamagedRecord(const std::string& key, const std::string& text) {
  std::string aside = key + ".damaged";
  // Tries ".damaged", then ".damaged-2", ".damaged-3" and so on, until a name is free or already
  // holds this very text. The text comparison keeps repeated starts with the same unreadable
  // record from piling up copies.
  for (int n = 2; engine::Prefs::HasKey(aside); ++n) {
    if (engine::Prefs::GetString(aside) == text) return;  // kept already
    aside = key + ".damaged-" + std::to_string(n);
  }
  engine::Prefs::SetString(aside, text);
  engine::Prefs::Save();
  engine::Log::Errorf("GamePlayer: the stored \"{}\" cannot be read; its text is kept under \"{}\"", key, aside);
}

void GamePlayer::LoadKnownSectors() {
  std::string text = engine::Prefs::GetString(Keys::c_KnownSectors);
  if (text.empty()) return;
  // Parsed into a separate map, so a record that fails halfway leaves m_KnownSectors untouched.
  SectorMap read;
  if (!SectorMap::FromJson(text, read, Keys::c_KnownSectors)) {
    KeepDamagedRecord(Keys::c_KnownSectors, text);
    return;
  }
  // Entries are merged by name: sectors already in memory under other names stay.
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
  // The counters are logged at each save, which leaves a trace in the debug log of how failures
  // changed.
  LogDynamics(m_EpisodeDynamics);
  engine::Prefs::SetString(Keys::c_EpisodeDynamics, m_EpisodeDynamics.ToJson());
  engine::Prefs::Save();
}

// ---------------------------------------------------------------- reset

void GamePlayer::ResetGame() {
  engine::PrefsStore::SaveGroup oneCommit;  // the reset is durable whole or not at all
  auto& services = GameServices::Get();
  // Read before DeleteAll, which would erase them; they are written back below because they are
  // the player's preferences, not progress.
  const bool sound = GetSoundSetting();
  const bool sfx = GetSfxSetting();
  const bool casual = GetCasualSetting();
  const std::string language = services.currentLanguage ? services.currentLanguage() : std::string();

  for (const auto& ref : m_SpaceShips)
    if (Spaceship* ship = ref.Get()) ship->ResetProgress();

  engine::Prefs::DeleteAll();

  // The flags still live in the catalogue object, so writing them after the wipe carries the
  // discovered causes of death over the reset. The achievements hook also has to run after it, or
  // its output would be erased.
  if (GameData* data = GameData::Instance()) data->SaveCODFlags();
  if (services.saveAchievements) services.saveAchievements();

  SetSoundSetting(sound);
  SetSfxSetting(sfx);
  SetCasualSetting(casual);
  if (services.setLanguage) services.setLanguage(language);
  engine::Prefs::Save();

  // The fields of this object still hold the old progress, and a SaveData from here on would write
  // it back. With the base sector name and the profile keys gone, the next start takes the
  // FirstStart path.
  if (services.quitApplication) services.quitApplication();
}

// ---------------------------------------------------------------- scenes

void GamePlayer::OpenScene(const std::string& sceneToOpen, const std::string& sceneToReturn) {
  // One return scene is remembered, not a stack: opening a second scene before CloseScene replaces
  // the first return target.
  m_sceneToReturn = sceneToReturn;
  engine::SceneManager::Load(sceneToOpen);
}

void GamePlayer::CloseScene() {
  if (auto& sound = GameServices::Get().playCloseSceneSound) sound();
  // With no return scene set, closing leads to the main menu. The name is cleared only after it
  // has been used, so a second CloseScene also ends there.
  engine::SceneManager::Load(m_sceneToReturn.empty() ? std::string(kMainMenuScene) : m_sceneToReturn);
  m_sceneToReturn.clear();
}

void GamePlayer::OpenGlobalMap(const std::string& sceneToReturn) {
  // A galaxy with no known sectors has nothing to choose on the map, so the first flight starts at
  // once from the start cell. The return scene is left as it was in that case.
  if (GalaxySectors(m_DisplayedGalaxy).empty() && GameNotFinished()) {
    LaunchExpedition(START_GLOBALMAP_ROW, START_GLOBALMAP_COLUMN);
    return;
  }
  m_sceneToReturn = sceneToReturn;
  engine::SceneManager::Load(kGlobalMapScene);
}

// ---------------------------------------------------------------- creation

void GamePlayer::Awake() {
  // A component that is not the registered instance stops here and reads or writes no profile
  // data; Start, pause and quit make the same test.
  if (!InitSimpleSingleton<GamePlayer>(this, m_instance)) return;

  // The fleet file is used only when no ships are assigned yet. This has to come before the start
  // paths below, which initialise or load each ship.
  if (m_SpaceShips.empty() && !m_FleetFile.empty()) {
    for (Spaceship* ship : Spaceship::LoadFleet(gameObject(), m_FleetFile))
      m_SpaceShips.emplace_back(ship);
  }

  std::string stats = engine::Prefs::GetString(Keys::c_Statistics);
  m_Statistics = Statistics();
  if (stats.empty() || !Statistics::FromJson(stats, m_Statistics)) {
    if (!stats.empty()) KeepDamagedRecord(Keys::c_Statistics, stats);
    // A failed read may have filled some fields, so the object is made anew before Init; Init is
    // not run on statistics that were read successfully.
    m_Statistics = Statistics();
    m_Statistics.Init();
  }

  std::string dyn = engine::Prefs::GetString(Keys::c_EpisodeDynamics);
  m_EpisodeDynamics = EpisodeDynamics();
  if (dyn.empty() || !EpisodeDynamics::FromJson(dyn, m_EpisodeDynamics)) {
    if (!dyn.empty()) KeepDamagedRecord(Keys::c_EpisodeDynamics, dyn);
    // As above, partly read counters are dropped, and the galaxy starts with fresh ones.
    m_EpisodeDynamics = EpisodeDynamics();
  }
  LogDynamics(m_EpisodeDynamics);

  m_BaseSectorName = engine::Prefs::GetString(Keys::c_BaseSector);
  // A stored name proves a complete profile. Without one, the other keys decide between repair and
  // first start, so that a lost name does not overwrite a played profile with FirstStart's values.
  if (!m_BaseSectorName.empty()) LaterStart();
  else if (HasPlayedProfile()) RepairBaseSectorAndStart();
  else FirstStart();

  if (m_CurrentGalaxy <= Constants::GameConstants::MAX_GALAXIES - 1) LoadEpisodeMap();
  // The map opens on the galaxy being played (the last one once the game is finished).
  m_DisplayedGalaxy = std::min(m_CurrentGalaxy, Constants::GameConstants::MAX_GALAXIES - 1);
}

// A missing or empty base sector name means a first start, unless other profile keys are
// stored: then the profile has been played and only its base sector name is lost or damaged.
bool GamePlayer::HasPlayedProfile() {
  // One key found is enough, even if its value is damaged; LoadData copes with bad values.
  for (const char* key : {Keys::c_PlayerLevel, Keys::c_PlayerExp, Keys::c_PlayerCredits, Keys::c_ExpeditionsDone,
                          Keys::c_CurrentGalaxy, Keys::c_GalaxyMapIndexes, Keys::c_KnownSectors, Keys::c_Statistics})
    if (engine::Prefs::HasKey(key)) return true;
  return false;
}

// Keeps every other key of a played profile, draws a new base sector name and stores it. A
// stored value of another type is kept under "BaseSector.damaged" (a later version may read it).
void GamePlayer::RepairBaseSectorAndStart() {
  engine::PrefsStore::SaveGroup oneCommit;
  std::string what = "missing";
  // Find returns an entry of whatever type, so the log can tell a missing name from an empty one
  // and from one stored as a number.
  if (auto old = engine::PrefsStore::Current().Find(Keys::c_BaseSector)) {
    if (old->type == engine::PrefType::String) {
      what = "empty";
    } else {
      what = std::string("stored as ") + engine::PrefTypeName(old->type) + ", not as a string";
      const std::string aside = std::string(Keys::c_BaseSector) + ".damaged";
      if (old->type == engine::PrefType::Int) engine::Prefs::SetInt(aside, old->i);
      else engine::Prefs::SetFloat(aside, old->f);
      what += "; the stored value is kept under \"" + aside + "\"";
    }
  }
  // Loads the profile first, so that the message below reports the restored level and flight
  // count.
  LaterStart();
  GenerateBaseSectorName();
  // Only the name is written here rather than all of SaveData, so the other stored keys are not
  // rewritten with values clamped or replaced on loading.
  engine::Prefs::SetString(Keys::c_BaseSector, m_BaseSectorName);
  engine::Prefs::Save();
  engine::Log::Errorf(
      "GamePlayer: the stored profile (level {}, {} expeditions) has no usable \"BaseSector\" ({}); drew the new "
      "base sector name \"{}\" and kept the rest of the profile",
      m_PlayerLevel, m_ExpeditionsDone, what, m_BaseSectorName);
}

void GamePlayer::FirstStart() {
  engine::PrefsStore::SaveGroup oneCommit;  // the new profile and its fleet together
  GenerateBaseSectorName();
  m_ExpeditionsDone = 0;
  m_CurrentGalaxy = 0;
  // Needs m_CurrentGalaxy set, as it chooses that galaxy's map file. SaveData below stores the
  // choice, and Awake loads the map afterwards.
  InitEpisodeData();
  m_PlayerLevel = 1;
  m_CurrentLevelExp = 0;
  m_PlayerExp = 0;
  m_PlayerCredits = 100;
  // The selected ship is at this point the one named by the designer data, and it becomes the main
  // ship too.
  m_MainShipIndex = m_CurrentShipIndex;
  SaveData();
  for (const auto& ref : m_SpaceShips) {
    if (Spaceship* ship = ref.Get()) {
      // Init comes before SaveData so that each ship stores its starting state, not empty fields.
      ship->Init();
      ship->SaveData();
    }
  }
}

void GamePlayer::LaterStart() {
  // Both loads come first: the two repairs below compare the loaded values with the known sectors.
  LoadData();
  LoadKnownSectors();
  if (m_ExpeditionsDone < 0) {
    // Every finished flight added one attempt to its sector: their sum is the count.
    int64_t flights = 0;
    // Sectors with 3, 0 and 2 attempts give 5 flights; a negative attempt count adds nothing. The
    // sum is 64-bit and is cut to the int32 limit only when stored.
    for (const auto& [name, sector] : m_KnownSectors)
      if (sector) flights += std::max(0, sector->Attempts());
    engine::Log::Errorf("GamePlayer: the stored \"ExpeditionsDone\" {} is negative; {} (the flights of the known "
                        "sectors) is used",
                        m_ExpeditionsDone, flights);
    m_ExpeditionsDone = static_cast<int32_t>(std::min<int64_t>(flights, std::numeric_limits<int32_t>::max()));
  }
  // Passing a galaxy's X sector moves the game on to the next galaxy on the map that follows the
  // flight. A game stopped in between (killed, crashed, the power cut) stored the flight but not
  // the move: the step is still due, or the map would show a finished galaxy with nothing to fly.
  if (m_CurrentGalaxy < Constants::GameConstants::MAX_GALAXIES) {
    for (const auto& [name, sector] : m_KnownSectors) {
      // Matches only a passed X sector of the current galaxy; those of earlier galaxies remain
      // known after the game has moved on and must not trigger the step again.
      if (sector && sector->Galaxy() == m_CurrentGalaxy && sector->SectorType() == Sector::Type::XSector &&
          sector->Result() == Sector::ResultType::Passed) {
        engine::Log::Warningf(
            "GamePlayer: galaxy {} was finished (\"{}\" passed) but not left; the next galaxy "
            "opens on the map",
            m_CurrentGalaxy + 1, name);
        // Only the trigger is set: m_CurrentGalaxy stays as it is here, and PlayTriggeredStoryStep
        // later turns the trigger into TriggerGalaxyComics.
        m_ExpeditionTrigger = ExpeditionTrigger::GalaxyComics;
        break;
      }
    }
  }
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
    // Once the player is back, reminders still waiting are dropped; the next pause schedules the
    // full set again, counted from that moment.
    engine::Platform::Notifications().CancelAll();
    return;
  }
  auto& text = GameServices::Get().localizedText;
  for (const auto& r : kReminders) {
    std::string body = text ? text(r.textId) : std::string(r.textId);
    // Delays are passed in seconds: 2 hours become 7200 and 167 hours 601200. Without a
    // localization hook, the text key itself is shown.
    engine::Platform::Notifications().Schedule(r.id, engine::Application::DisplayName(), body, "notify_icon",
                                               r.hours * 3600.0);
  }
  // A mobile system may end a paused app without a quit event, so this can be the last chance to
  // commit.
  engine::Prefs::Save();
}

void GamePlayer::OnApplicationQuit() {
  if (m_instance.Get() != this) return;
  engine::Prefs::Save();
}

// ---------------------------------------------------------------- game services

void GamePlayer::SignInToGameServices() {
  // GPGSSigned means that an attempt has been answered, not that it succeeded: a refused sign-in
  // sets it as well and is not repeated. Being offline leaves it false, so a later call can try.
  if (GPGSSigned || !engine::Platform::Reachability().IsReachable()) return;
  // The platform may answer after this component is destroyed; the Ref then reads as empty and the
  // callbacks skip the flag.
  engine::Ref<GamePlayer> self(this);
  // Kept in a variable because two paths use it: directly when the services are available, or
  // after they have been made so.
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
  // The callback holds its own copies of self and signIn, since it may run after this method has
  // returned.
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

// Reads through Visit below. It has to happen before Awake, which uses m_FleetFile and the
// starting ship index.
bool GamePlayer::LoadDesignerText(std::string_view text, std::string_view fileName) {
  return engine::FromJson(text, *this, fileName);
}

// Some of these are only starting values: LoadEpisodeMap replaces the start row and column with
// those of the map file, and LoadData replaces m_CurrentShipIndex for a stored profile.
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
