/*
 * Keeps a ship as designer values plus a count of improvements bought for each parameter. LoadData
 * resets the parameters, runs Init and lets SetJson replay the stored counts; SaveData writes the
 * ship back under the preference key m_InternalName. Upgrades and purchases check their conditions
 * first, then change ship and player and save both. Speed is a special case: its start value is
 * derived from m_FuelPenalties, and PopulateFuelPenalty turns the current speed into the penalties
 * that SpeedAtLevel reads. LoadFleet attaches the ships of a template file to a parent object.
 */
#include "ships/Spaceship.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/PrefsStore.h"
#include "engine/scenefile/SceneFile.h"
#include "expedition/Resources.h"
#include "foundation/DataProblems.h"
#include "foundation/GameServices.h"
#include "progression/GamePlayer.h"

namespace {

// "ImprovementIdx" as stored: a decimal string, or a number from an older writer.
bool ReadIndex(const engine::OrderedJson& value, long long& out) {
  // Returns false and leaves out untouched when the value is not usable as an index.
  if (value.is_number_integer()) {
    out = value.get<long long>();
    return true;
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (!std::isfinite(d)) return false;
    // Clamped before the cast because converting a double outside the range of long long is
    // undefined. The cast drops the fraction, so 2.9 counts as 2.
    out = static_cast<long long>(std::clamp(d, -1e9, 1e9));
    return true;
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    long long n = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The number must fill the whole string: "3" passes, while "3a", " 3", an empty string and a
    // number too large for long long are refused.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = n;
    return true;
  }
  return false;
}

// Both numbers are written as strings. CurValue is not read back by ApplyParameterJson, which
// rebuilds the value from the index.
engine::OrderedJson ParameterJson(const Spaceship::SpaceshipParameter& p) {
  engine::OrderedJson j = engine::OrderedJson::object();
  j["CurValue"] = std::to_string(p.m_CurrentValue);
  j["ImprovementIdx"] = std::to_string(p.m_ImprovementIdx);
  return j;
}

// Takes just the index from the save and recomputes the value from the designer's list, so changed
// improvement values also reach existing saves. A missing key counts as 0 without a warning; a
// wrong type counts as 0 with one.
void ApplyParameterJson(Spaceship::SpaceshipParameter& p, const engine::OrderedJson& j, const std::string& where) {
  long long n = 0;
  if (j.is_object()) {
    if (auto it = j.find("ImprovementIdx"); it != j.end()) {
      if (!ReadIndex(*it, n)) {
        engine::Log::Warning(where + ": ImprovementIdx is not a whole number; no improvement is counted.");
        n = 0;
      }
    }
  } else {
    engine::Log::Warning(where + ": expected an object with \"CurValue\" and \"ImprovementIdx\".");
  }
  p.SetImprovementIdxFromSave(n);
}

}  // namespace

// ---- SpaceshipParameter ----

bool Spaceship::SpaceshipParameter::CanBeImproved() const {
  // The index is the number of improvements bought and also the position of the next one. With 3
  // in the list, 0 to 2 can be improved and 3 is the end.
  return !m_Improvements.empty() && m_ImprovementIdx < static_cast<int>(m_Improvements.size());
}

const Spaceship::Improvement* Spaceship::SpaceshipParameter::NextImprovement() const {
  // The negative test is separate because CanBeImproved lets a negative index through, and it must
  // not be used to address the list.
  if (!CanBeImproved() || m_ImprovementIdx < 0) return nullptr;
  return &m_Improvements[static_cast<size_t>(m_ImprovementIdx)];
}

// Moves the index alone; the caller has to add improveValue to m_CurrentValue, as UpgradeParameter
// does.
void Spaceship::SpaceshipParameter::IncImprovementIdx() {
  if (CanBeImproved()) ++m_ImprovementIdx;
}

// Adds what is not yet bought to the current value: 130 with +20 and +30 left gives 180. The sum
// is kept in 64 bits and clamped, so it cannot wrap in int.
int Spaceship::SpaceshipParameter::MaxValue() const {
  long long v = m_CurrentValue;
  for (size_t i = static_cast<size_t>(std::max(0, m_ImprovementIdx)); i < m_Improvements.size(); ++i)
    v += m_Improvements[i].improveValue;
  return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

std::string Spaceship::SpaceshipParameter::GetJsonData() const { return engine::DumpJson(ParameterJson(*this)); }

void Spaceship::SpaceshipParameter::SetJsonData(std::string_view jsonObjectText) {
  auto j = engine::ParseJson(jsonObjectText);
  // Text that cannot be parsed is passed on as a null value, which is not an object, so it logs a
  // warning and puts the parameter back to its start value.
  ApplyParameterJson(*this, j ? *j : engine::OrderedJson(), "Spaceship parameter");
}

// Rebuilds the value from scratch, so calling it twice with the same index gives the same result.
// With a start of 100 and improvements +10, +20 and +30, index 2 gives 130, and a saved 7 is cut
// to 3 and gives 160.
void Spaceship::SpaceshipParameter::SetImprovementIdxFromSave(long long n) {
  m_CurrentValue = m_StartValue;
  // A negative index would point before the list; count it as nothing bought.
  if (n < 0) n = 0;
  long long count = static_cast<long long>(m_Improvements.size());
  // With an empty list the index is not cut to 0 but kept as saved, and the value stays at the
  // start value.
  if (n > count && count > 0) n = count;
  m_ImprovementIdx = static_cast<int32_t>(std::min<long long>(n, INT32_MAX));
  if (m_Improvements.empty()) return;
  long long v = m_StartValue;
  for (long long i = 0; i < n; ++i) v += m_Improvements[static_cast<size_t>(i)].improveValue;
  m_CurrentValue = static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

void Spaceship::SpaceshipParameter::Cheats_Pumpitup() {
  while (CanBeImproved()) {
    // The value is added before the index moves on, because the index still points at the
    // improvement being applied.
    m_CurrentValue += m_Improvements[static_cast<size_t>(m_ImprovementIdx)].improveValue;
    ++m_ImprovementIdx;
  }
}

// ---- Spaceship ----

const char* Spaceship::GetSpaceshipTypeID(SpaceshipType type) {
  int i = static_cast<int>(type);
  // A type cast from a number outside the table gives an empty string instead of reading past the
  // array.
  if (i < 0 || i >= kTypeCount) return "";
  return m_SpaceshipTypesIDs[static_cast<size_t>(i)];
}

std::string Spaceship::LowerInternalName() const {
  std::string s = m_InternalName;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int Spaceship::BasicSpeedStartValue() const {
  float basic = m_FuelPenalties[1];
  // Written as !(basic > 0) so that NaN is refused along with zero and negatives; the second test
  // refuses infinity.
  if (!(basic > 0.0f) || !std::isfinite(basic)) {
    DataProblems::ReportOnce("ship-fuel-basic:" + m_InternalName,
                             "Spaceship " + m_InternalName + ": m_FuelPenalties[1] must be above 0; the ship cannot move.");
    return 0;
  }
  const float speed = 100.0f / basic;  // in float, like the penalties it comes from
  // A penalty of 2.5 gives a speed of 40. Halves go to the even neighbour, so 8 gives 12.5 and
  // then 12.
  return static_cast<int>(RoundHalfEven(static_cast<double>(speed)));
}

// Scales the designer's penalties to the current speed. With a basic penalty of 2.5 and speed
// raised from 40 to 50, the middle entry falls from 2.5 to 100 / 50 = 2, and a raw penalty of 5
// becomes 2 * (5 / 2.5) = 4. The table does not follow the speed by itself, so this has to run
// after the speed changes.
void Spaceship::PopulateFuelPenalty() {
  int s = m_FuelBasicPenalty.m_CurrentValue;
  float basic = m_FuelPenalties[1];
  if (s <= 0 || !(basic > 0.0f)) {
    // No speed: penalties of 0 read as standing still.
    m_CalculatedFuelPenalties = {0, 0, 0};
    return;
  }
  for (size_t i = 0; i < m_CalculatedFuelPenalties.size(); ++i)
    m_CalculatedFuelPenalties[i] = (100.0f / static_cast<float>(s)) * (m_FuelPenalties[i] / basic);
}

// Speed is the inverse of the penalty: 4 gives 0.25. A level outside 0 to 2, or a penalty of 0,
// reads as standing still instead of dividing by zero.
float Spaceship::SpeedAtLevel(int level) const {
  if (level < 0 || level > 2) return 0;
  float p = m_CalculatedFuelPenalties[static_cast<size_t>(level)];
  return (p > 0.0f && std::isfinite(p)) ? 1.0f / p : 0.0f;
}

void Spaceship::Init() {
  for (SpaceshipParameter* p : {&m_Energy, &m_Air, &m_Food, &m_Fuel, &m_Drones}) p->SetCurrentValue();
  // The order matters: the speed's start value is derived first, the current value follows it, and
  // the penalties are computed from that current value.
  m_FuelBasicPenalty.SetStartValue(BasicSpeedStartValue());
  m_FuelBasicPenalty.SetCurrentValue();
  PopulateFuelPenalty();
  auto& localized = GameServices::Get().localizedText;
  m_UserDefinedName = localized ? localized(m_LocalizedNameID) : m_LocalizedNameID;
  // Ownership returns to the designer's flag here, so a stored flag must be applied after Init, as
  // LoadData does.
  m_ShipIsOwned = m_ShipIsOpen;
}

// Writes one object with the ship's name as key and a list of single-key objects as value. SetJson
// looks for the same keys, so a change to one of them has to be made in both methods.
std::string Spaceship::GetJson() const {
  engine::OrderedJson list = engine::OrderedJson::array();
  auto add = [&list](const char* key, engine::OrderedJson value) {
    engine::OrderedJson entry = engine::OrderedJson::object();
    entry[key] = std::move(value);
    list.push_back(std::move(entry));
  };
  add("Energy", ParameterJson(m_Energy));
  add("Air", ParameterJson(m_Air));
  add("Food", ParameterJson(m_Food));
  add("Fuel", ParameterJson(m_Fuel));
  add("Drones", ParameterJson(m_Drones));
  add("FuelBasicPenalty", ParameterJson(m_FuelBasicPenalty));
  add("UserDefinedName", m_UserDefinedName);
  add("SSO", m_ShipIsOwned);
  engine::OrderedJson root = engine::OrderedJson::object();
  root[m_InternalName] = std::move(list);
  return engine::DumpJson(root);
}

// Data that is unreadable or filed under another name leaves the ship untouched. Past those checks
// the entries are applied one by one, and an entry that is not an object or has no known key is
// skipped without losing the rest.
void Spaceship::SetJson(std::string_view json) {
  const std::string where = "Spaceship " + engine::Log::Neutralize(m_InternalName);
  std::string err;
  auto parsed = engine::ParseJson(json, &err);
  if (!parsed || !parsed->is_object()) {
    engine::Log::Error(where + ": saved data is unreadable (" + (parsed ? std::string("not an object") : err) +
                       "); the ship keeps its designer values.");
    return;
  }
  const engine::OrderedJson& root = *parsed;
  auto it = root.find(m_InternalName);
  if (it == root.end() || !it->is_array()) {
    engine::Log::Error(where + ": saved data has no list under \"" + engine::Log::Neutralize(m_InternalName) +
                       "\"; the ship keeps its designer values.");
    return;
  }
  struct Slot {
    const char* key;
    SpaceshipParameter* parameter;
  };
  const Slot slots[] = {{"Energy", &m_Energy}, {"Air", &m_Air}, {"Food", &m_Food}, {"Fuel", &m_Fuel},
                        {"Drones", &m_Drones}};
  for (const auto& entry : *it) {
    if (!entry.is_object()) continue;
    bool handled = false;
    for (const auto& slot : slots) {
      if (auto e = entry.find(slot.key); e != entry.end()) {
        ApplyParameterJson(*slot.parameter, *e, where + ": " + slot.key);
        handled = true;
        break;
      }
    }
    if (handled) continue;
    if (auto e = entry.find("FuelBasicPenalty"); e != entry.end()) {
      // The start value is derived again before the stored index is applied, because the
      // improvements are added on top of it. The penalties follow last, from the resulting speed.
      m_FuelBasicPenalty.SetStartValue(BasicSpeedStartValue());
      ApplyParameterJson(m_FuelBasicPenalty, *e, where + ": FuelBasicPenalty");
      PopulateFuelPenalty();
    } else if (auto nameIt = entry.find("UserDefinedName"); nameIt != entry.end()) {
      if (nameIt->is_string()) m_UserDefinedName = nameIt->get<std::string>();
    } else if (auto ownedIt = entry.find("SSO"); ownedIt != entry.end()) {
      if (ownedIt->is_boolean()) m_ShipIsOwned = ownedIt->get<bool>();
      else if (ownedIt->is_number_integer()) m_ShipIsOwned = ownedIt->get<long long>() != 0;
    }
  }
}

void Spaceship::SaveData() {
  if (m_InternalName.empty()) {
    DataProblems::ReportOnce("ship-noname", "A spaceship without m_InternalName cannot be saved.");
    return;
  }
  // m_InternalName is the storage key, so it has to be unique in the fleet and stay the same
  // between versions; two ships sharing a name would overwrite each other's entry.
  engine::Prefs::SetString(m_InternalName, GetJson());
  engine::Prefs::Save();
}

// Resets the parameters one by one instead of calling the ship's own ResetProgress, which would
// save and so overwrite the stored entry before it is read.
void Spaceship::LoadData() {
  // Start from the designer values, so that a ship without a stored entry (a lost key,
  // or a ship added to the fleet by an update), an unreadable entry or a list that
  // lacks some entries still has its capacities, speed, name and owned flag; the
  // stored entries then replace what they hold.
  for (int i = 0; i < 6; ++i) ParameterByIndex(i)->ResetProgress();
  Init();
  if (m_InternalName.empty()) return;
  std::string stored = engine::Prefs::GetString(m_InternalName);
  // An empty entry is skipped because SetJson would log it as an error.
  if (!stored.empty()) SetJson(stored);
}

void Spaceship::SetSpaceShipOwned(bool owned) {
  m_ShipIsOwned = owned;
  SaveData();
}

// The second argument is unused. The tests run from ownership to the next improvement, the credits
// and the items, with exact amounts being enough. Without an inventory the count is 0, so an
// improvement that costs no items can still pass.
bool Spaceship::IsReadyToUpgrade(const SpaceshipParameter& parameter, bool) const {
  if (!m_ShipIsOwned) return false;
  const Improvement* next = parameter.NextImprovement();
  if (!next) return false;
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp || gp->PlayerCredits() < next->costCredits) return false;
  Inventory* inv = Inventory::Instance();
  int have = inv ? inv->GetCount(next->inventoryId) : 0;
  return have >= next->costInventory;
}

// Returns true just when something was bought. The successful check also guarantees that the
// player and the next improvement exist, which is why neither is tested again below.
bool Spaceship::UpgradeParameter(SpaceshipParameter& parameter, const std::string& name) {
  if (!IsReadyToUpgrade(parameter, false)) return false;
  GamePlayer* gp = GamePlayer::Instance();
  // Copied, because NextImprovement points at a different entry once the index has moved, while
  // the costs are still needed after that.
  const Improvement improvement = *parameter.NextImprovement();
  // Logged before anything changes, so the event carries the old index and the credits before
  // payment. With index 1, 500 credits and a cost of 200 it reports 1 and 500, and the upgrade
  // ends at 2 and 300.
  game_services::LogEvent(
      "upgrade_" + LowerInternalName() + "_" + name + "_" + std::to_string(parameter.m_ImprovementIdx),
      {{"player_level", static_cast<int32_t>(gp->PlayerLevel())},
       {"player_money", static_cast<int64_t>(gp->PlayerCredits())}},
      AnalyticsChannels::EngineOnly);
  parameter.m_CurrentValue += improvement.improveValue;
  parameter.IncImprovementIdx();
  gp->SetPlayerCredits(gp->PlayerCredits() - improvement.costCredits);
  if (Inventory* inv = Inventory::Instance()) inv->ConsumeItem(improvement.inventoryId, improvement.costInventory);
  gp->m_Statistics.SetSpaceships_Upgrades(gp->m_Statistics.Spaceships_Upgrades() + 1);
  // The ship and the player are saved separately; both saves are needed so that the improvement
  // and its payment are stored together.
  SaveData();
  gp->SaveData();
  return true;
}

void Spaceship::UpgradeEnergy() { UpgradeParameter(m_Energy, "energy"); }
void Spaceship::UpgradeAir() { UpgradeParameter(m_Air, "air"); }
void Spaceship::UpgradeFood() { UpgradeParameter(m_Food, "food"); }
void Spaceship::UpgradeFuel() { UpgradeParameter(m_Fuel, "fuel"); }
void Spaceship::UpgradeDrones() { UpgradeParameter(m_Drones, "drones"); }
void Spaceship::UpgradeFuelPenalties() {
  // UpgradeParameter has already saved by now, which is fine: the save holds the speed's index,
  // not the penalties, and loading computes those again.
  if (UpgradeParameter(m_FuelBasicPenalty, "speed")) PopulateFuelPenalty();
}

// Both limits are inclusive: a ship for level 4 at 1000 credits can be bought at exactly level 4
// with exactly 1000.
bool Spaceship::CanBeBought(int playerLevel, long long credits) const {
  return !m_ShipIsOwned && playerLevel >= m_AvailableAtLevel && credits >= m_Price;
}

bool Spaceship::Buy() {
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp || !CanBeBought(gp->PlayerLevel(), gp->PlayerCredits())) return false;
  // As with upgrades, the event is sent before payment, so player_money still includes the price.
  game_services::LogEvent("ship_bought_" + LowerInternalName(),
                          {{"player_level", static_cast<int32_t>(gp->PlayerLevel())},
                           {"player_money", static_cast<int64_t>(gp->PlayerCredits())},
                           {"ship_price", static_cast<int32_t>(m_Price)}},
                          AnalyticsChannels::EngineOnly);
  gp->SetPlayerCredits(gp->PlayerCredits() - m_Price);
  // This also saves the ship; the player's save after it stores the reduced credits.
  SetSpaceShipOwned(true);
  gp->SaveData();
  return true;
}

void Spaceship::Cheats_Pumpitup() {
  for (int i = 0; i < 6; ++i) ParameterByIndex(i)->Cheats_Pumpitup();
  // The loop raised the speed along with the other parameters, so the penalties are computed
  // again.
  PopulateFuelPenalty();
  SaveData();
}

// Resets the six parameters and saves the ship at once; the owned flag and the name are written as
// they stand.
void Spaceship::ResetProgress() {
  for (int i = 0; i < 6; ++i) ParameterByIndex(i)->ResetProgress();
  SaveData();
}

// The loops over 0 to 5 in this file use the result without a null check, so each of those indexes
// has to keep its parameter.
Spaceship::SpaceshipParameter* Spaceship::ParameterByIndex(int parameterId) {
  switch (parameterId) {
    case 0: return &m_Energy;
    case 1: return &m_Air;
    case 2: return &m_Food;
    case 3: return &m_Fuel;
    case 4: return &m_Drones;
    case 5: return &m_FuelBasicPenalty;
    default: return nullptr;
  }
}

// The returned pointers are borrowed: the ships belong to the object tree under parent and are
// valid while it lives. A missing parent or an unreadable file gives an empty list.
std::vector<Spaceship*> Spaceship::LoadFleet(engine::GameObject* parent, const std::string& relativePath) {
  std::vector<Spaceship*> fleet;
  if (!parent) return fleet;
  auto root = engine::ReadTemplateFile(relativePath);
  if (!root) {
    engine::Log::Error(relativePath + ": the fleet could not be read; no ships are available.");
    return fleet;
  }
  // Ownership moves to parent here, so the ships are collected from the attached object and not
  // from the emptied root. Direct children are searched, not deeper levels.
  engine::GameObject* attached = parent->AddChild(std::move(root));
  for (engine::GameObject* child : attached->Children())
    if (auto* ship = child->GetComponent<Spaceship>()) fleet.push_back(ship);
  if (fleet.empty()) engine::Log::Error(relativePath + ": the fleet file holds no ship.");
  return fleet;
}
