/*
 * Keeps the designer's catalogue and answers questions about it: how much an event outcome changes
 * a quantity, and which causes of death the player has met. LoadDesignerData fills the fields
 * through Visit; Awake then registers the instance, reads the event file through the installed
 * loader and lays the stored flags over the causes. Both steps work on designer fields, so the
 * data has to be read, and the loader installed, before Awake runs. OpenCOD changes a flag and
 * writes both flag lists back to the preferences.
 */
#include "progression/GameData.h"

#include <charconv>
#include <cmath>

#include "engine/core/Checked.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Json.h"
#include "engine/data/PrefsStore.h"
#include "engine/data/Record.h"
#include "foundation/Constants.h"
#include "foundation/GameServices.h"
#include "foundation/Singleton.h"

namespace {

// A function-local static is built at its first use, so a loader can be installed during static
// initialisation of another source file, whatever the order.
GameData::EventsLoader& Loader() {
  // No reset: the app installs the loader once per program.
  static GameData::EventsLoader loader;
  return loader;
}

// "1,0,1" -> {1, 0, 1}; a part that is not a number reads as 0 (logged).
std::vector<int> SplitFlags(const std::string& text, const char* key) {
  std::vector<int> out;
  size_t start = 0;
  // The <= lets an empty part after a last comma count as an item: "1," gives {1, 0}. After the
  // final part, start becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string_view part(text.data() + start, comma - start);
    int v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // from_chars stops at the first character it cannot use, so "1x" would pass as 1; comparing
    // end with the end of the part rejects it.
    if (ec != std::errc() || end != part.data() + part.size()) {
      engine::Log::Warningf("GameData: \"{}\" item {} is not a number; read as 0", key, out.size());
      v = 0;
    }
    out.push_back(v);
    start = comma + 1;
  }
  return out;
}

}  // namespace

void GameData::SetEventsLoader(EventsLoader loader) { Loader() = std::move(loader); }

void GameData::Awake() {
  // On false this component is not the catalogue in use, so it loads neither events nor flags.
  if (!InitSimpleSingleton<GameData>(this, s_instance)) return;
  LoadEvents();
  LoadCODFlags();
}

void GameData::OnDestroy() {
  // Only the registered instance clears the reference; destroying a duplicate leaves the real
  // catalogue reachable.
  if (s_instance.Get() == this) s_instance.Reset();
}

void GameData::LoadEvents() {
  // Emptied first, so a failed reload leaves no events rather than those of an earlier file.
  gameEvents.clear();
  if (gameEventsFile.empty()) {
    engine::Log::Error("GameData: no events file is set; the expeditions have no events");
    return;
  }
  auto text = engine::AssetDatabase::ReadText(gameEventsFile);
  if (!text) return;  // the asset database logged the file
  if (!Loader()) {
    engine::Log::Errorf("GameData: no reader of event files is installed; {} was not loaded", gameEventsFile);
    return;
  }
  gameEvents = Loader()(*text, gameEventsFile);
}

void GameData::OpenCOD(int idx) {
  if (idx < 0 || idx >= static_cast<int>(m_CauseOfDeathes.size())) {
    engine::Log::Errorf("GameData: there is no cause of death {} (the catalogue has {})", idx,
                        m_CauseOfDeathes.size());
    return;
  }
  CauseOfDeath& cause = m_CauseOfDeathes[static_cast<size_t>(idx)];
  // The statistic counts distinct causes, so dying again of an opened cause reports nothing,
  // though the flags are still saved.
  if (!cause.Opened) {
    auto& report = GameServices::Get().reportStatistic;
    if (report) report(SimpleEvents::StatisticsOpenCODs, 1, false);
  }
  cause.Opened = true;
  SaveCODFlags();
}

int GameData::OpenedCODs() const {
  int n = 0;
  for (const auto& c : m_CauseOfDeathes) n += c.Opened ? 1 : 0;
  return n;
}

int GameData::NotReviewedCODs() const {
  int n = 0;
  // A cause marked Reviewed but not Opened is not counted.
  for (const auto& c : m_CauseOfDeathes) n += (c.Opened && !c.Reviewed) ? 1 : 0;
  return n;
}

// Flags are stored by position in m_CauseOfDeathes, not by Id. Inserting or reordering causes in
// the catalogue therefore hands stored flags to other causes; appending at the end does not.
std::string GameData::CODFlagsText(bool reviewed) const {
  std::string out;
  for (size_t i = 0; i < m_CauseOfDeathes.size(); ++i) {
    if (i) out += ',';
    out += (reviewed ? m_CauseOfDeathes[i].Reviewed : m_CauseOfDeathes[i].Opened) ? '1' : '0';
  }
  return out;
}

void GameData::SaveCODFlags() {
  engine::Prefs::SetString(Constants::PrefKeys::c_COD, CODFlagsText(false));
  engine::Prefs::SetString(Constants::PrefKeys::c_CODR, CODFlagsText(true));
  engine::Prefs::Save();
}

void GameData::LoadCODFlags() {
  // The pointer to member lets one lambda fill either flag. Only the value 1 sets it; surplus
  // stored values are ignored, and causes beyond the stored list keep what they have, as when the
  // catalogue has grown since the save.
  auto load = [&](const char* key, bool CauseOfDeath::*flag) {
    std::string text = engine::Prefs::GetString(key);
    if (text.empty()) return;
    auto values = SplitFlags(text, key);
    for (size_t i = 0; i < values.size() && i < m_CauseOfDeathes.size(); ++i)
      m_CauseOfDeathes[i].*flag = values[i] == 1;
  };
  load(Constants::PrefKeys::c_COD, &CauseOfDeath::Opened);
  load(Constants::PrefKeys::c_CODR, &CauseOfDeath::Reviewed);
}

// The names are case-sensitive and must match those in BandMultiplier: one known here but not
// there would get the multiplier 0 and lose its whole amount.
const GameData::Parameter_XYZ* GameData::MagnitudeSet(std::string_view q) const {
  if (q == "fuel") return &FuelXYZ;
  if (q == "food") return &FoodXYZ;
  if (q == "ox") return &AirXYZ;
  if (q == "dron") return &DronesXYZ;
  if (q == "hp") return &HealthXYZ;
  if (q == "str") return &StrengthXYZ;
  if (q == "energy") return &EnergyXYZ;
  if (q == "crd") return &CreditsXYZ;
  if (q == "mineral") return &MineralsXYZ;
  return nullptr;
}

float GameData::BandMultiplier(std::string_view q, const ProbabilityByLevel& b) {
  if (q == "fuel") return b.m_ModFuelXYZ;
  if (q == "food") return b.m_ModFoodXYZ;
  if (q == "ox") return b.m_ModAirXYZ;
  if (q == "dron") return b.m_ModDronesXYZ;
  if (q == "hp") return b.m_ModHealthXYZ;
  if (q == "str") return b.m_ModStrengthXYZ;
  if (q == "energy") return b.m_ModEnergyXYZ;
  if (q == "crd") return b.m_ModCreditsXYZ;
  if (q == "mineral") return b.m_ModMineralsXYZ;
  return 0;
}

int32_t GameData::EventMagnitude(std::string_view quantity, char letter, bool isMin,
                                 const ProbabilityByLevel* band) const {
  const Parameter_XYZ* set = MagnitudeSet(quantity);
  if (!set) return 0;
  int32_t m = 0;
  switch (letter) {
    case 'x': m = set->X; break;
    case 'y': m = set->Y; break;
    case 'z': m = set->Z; break;
    case 'c': m = set->C; break;
    case 'd': m = set->D; break;
    default: return 0;
  }
  float mod = band ? BandMultiplier(quantity, *band) : 1.0f;
  // Magnitude 25 with multiplier 0.5 gives 12.5, which rounds to 12, while 27 gives 13.5 and
  // rounds to 14; with isMin the results are -12 and -14.
  float product = static_cast<float>(m) * mod;
  // Designer numbers: a product beyond the int range is held at its limit.
  auto amount = engine::CheckedNumber<int32_t>(std::nearbyint(static_cast<double>(product))).value;
  // Negating INT32_MIN does not fit in 32 bits, so that one value becomes INT32_MAX.
  return isMin ? (amount == INT32_MIN ? INT32_MAX : -amount) : amount;
}

bool GameData::LoadDesignerData(const std::string& relativePath) {
  auto text = engine::AssetDatabase::ReadText(relativePath);
  if (!text) return false;
  return LoadDesignerText(*text, relativePath);
}

// FromJson calls back into Visit below, which ties each member name in the file to a field.
bool GameData::LoadDesignerText(std::string_view text, std::string_view fileName) {
  return engine::FromJson(text, *this, fileName);
}

// The strings are the keys of the data files, so renaming one also means changing the files.
// gameEvents is absent because LoadEvents fills it from gameEventsFile.
void GameData::Visit(engine::RecordVisitor& v) {
  v.Field("gameEventsFile", gameEventsFile);
  v.Field("m_EventSprites", m_EventSprites);
  v.Field("m_EventGroupsDifficulties", m_EventGroupsDifficulties);
  v.Field("m_TMod", m_TMod);
  v.Field("m_DMod", m_DMod);
  v.Field("m_JumpPenalty", m_JumpPenalty);
  v.Field("m_DeathPenalty", m_DeathPenalty);
  v.Field("m_MinimumExp", m_MinimumExp);
  v.Field("m_LevelUpsExp", m_LevelUpsExp);
  v.Field("m_LevelUpRewards", m_LevelUpRewards);
  v.Field("m_DMMod", m_DMMod);
  v.Field("m_JumpMPenalty", m_JumpMPenalty);
  v.Field("m_DeathMPenalty", m_DeathMPenalty);
  v.Field("m_FuelDPenalty", m_FuelDPenalty);
  v.Field("m_MinimumMoney", m_MinimumMoney);
  v.Field("FuelXYZ", FuelXYZ);
  v.Field("FoodXYZ", FoodXYZ);
  v.Field("AirXYZ", AirXYZ);
  v.Field("DronesXYZ", DronesXYZ);
  v.Field("HealthXYZ", HealthXYZ);
  v.Field("StrengthXYZ", StrengthXYZ);
  v.Field("EnergyXYZ", EnergyXYZ);
  v.Field("CreditsXYZ", CreditsXYZ);
  v.Field("MineralsXYZ", MineralsXYZ);
  v.Field("m_Galaxies", m_Galaxies);
  v.Field("m_CauseOfDeathes", m_CauseOfDeathes);
  v.Field("m_TotalEvents", m_TotalEvents);
  v.Field("m_TotalQuests", m_TotalQuests);
}

namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the catalogue instance.
[[maybe_unused]] const int kResetListener = engine::Engine::AddResetListener([] { GameData::ResetForTests(); });
}  // namespace
