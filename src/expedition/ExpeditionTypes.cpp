// Registration of the expedition and fleet component types with their designer fields.
#include "expedition/ExpeditionFields.h"
#include "expedition/Expedition.h"
#include "expedition/GameEvent.h"

namespace {
// The static list below belongs to the pair of enum type and table length, not to the table passed
// in. Two tables of the same enum and the same length would therefore share the names of whichever
// was used first, so keep one table per enum.
template <typename E, size_t N>
const std::vector<std::pair<int, std::string>>* NamesOf(const engine::EnumName<E> (&table)[N]) {
  // The lambda runs once, on the first call, so the table is copied into strings a single time and
  // later calls only return the address.
  static const std::vector<std::pair<int, std::string>> names = [&table] {
    std::vector<std::pair<int, std::string>> v;
    for (const auto& e : table) v.emplace_back(static_cast<int>(e.value), std::string(e.name));
    return v;
  }();
  // The list has static storage, so the pointer stays valid after the return and callers must not
  // delete it.
  return &names;
}

// A ship type takes part in the name list only through its row here, so a new enumerator needs a
// row too.
constexpr engine::EnumName<Spaceship::SpaceshipType> kShipTypeNames[] = {
    {Spaceship::SpaceshipType::Scout, "Scout"},     {Spaceship::SpaceshipType::Rogue, "Rogue"},
    {Spaceship::SpaceshipType::Stalker, "Stalker"}, {Spaceship::SpaceshipType::Raider, "Raider"},
    {Spaceship::SpaceshipType::Overlord, "Overlord"}};
constexpr engine::EnumName<SecondaryResource::ExpensesLevelType> kLevelNames[] = {
    {SecondaryResource::ExpensesLevelType::Economy, "Economy"},
    {SecondaryResource::ExpensesLevelType::Basic, "Basic"},
    {SecondaryResource::ExpensesLevelType::Enhanced, "Enhanced"}};

// A missing key counts as success and leaves `out` as it was, so the caller's default stands. For
// example, an improvement without "costCredits" keeps the value its member started with. A key
// that is present goes to the field reader, whose result is passed back.
bool ReadInt(int32_t& out, const engine::Json& j, const char* key, engine::FieldContext& ctx) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  return engine::FieldReader<int32_t>::Read(out, *it, ctx);
}

// Taking the member pointers through C lets one chain serve whatever resource class is passed. It
// is applied to BasicResource alone, and the derived resources get these fields by naming that
// class as their base.
template <typename C>
void BasicResourceFields(engine::Registrar<C>& r) {
  r.Field("m_Icon", &C::m_Icon)
      .Field("m_StartValue", &C::m_StartValue)
      .Field("m_CurrentValue", &C::m_CurrentValue)
      .Field("m_MinValue", &C::m_MinValue)
      .Field("m_MaxValue", &C::m_MaxValue)
      .Field("m_Delta", &C::m_Delta)
      .Field("m_Expedition", &C::m_Expedition)
      .Field("m_MinAlarmValue", &C::m_MinAlarmValue)
      .Field("m_ButtonSound", &C::m_ButtonSound)
      .Method("setMinAlarmValue", &C::setMinAlarmValue)
      .Method("ResetCurrentValue", &C::ResetCurrentValue);
}

// The item counterpart of BasicResourceFields: applied to InventoryItemBase, with minerals and
// power-ups reaching the fields through their base.
template <typename C>
void ItemFields(engine::Registrar<C>& r) {
  r.Field("m_id", &C::m_id)
      .Field("m_group", &C::m_group)
      .Field("m_icon", &C::m_icon)
      .Field("m_aux_icon", &C::m_aux_icon)
      .Field("m_nameId", &C::m_nameId)
      .Field("m_descriptionId", &C::m_descriptionId)
      .Field("m_autoConsume", &C::m_autoConsume);
}
}  // namespace

const std::vector<std::pair<int, std::string>>* engine::EnumNames<InventoryItemId>::Get() {
  return NamesOf(kInventoryItemIdNames);
}
const std::vector<std::pair<int, std::string>>* engine::EnumNames<InventoryItemGroup>::Get() {
  return NamesOf(kInventoryItemGroupNames);
}
const std::vector<std::pair<int, std::string>>* engine::EnumNames<Spaceship::SpaceshipType>::Get() {
  return NamesOf(kShipTypeNames);
}
const std::vector<std::pair<int, std::string>>* engine::EnumNames<SecondaryResource::ExpensesLevelType>::Get() {
  return NamesOf(kLevelNames);
}

namespace expedition_fields {

// Overlays the JSON on the value already in `out`, so keys left out keep their earlier settings. A
// false result does not mean nothing changed: a bad number or a bad improvement is reported and
// the rest is still stored, while a wrong overall shape leaves `out` untouched.
bool ReadSpaceshipParameter(Spaceship::SpaceshipParameter& out, const engine::Json& j, engine::FieldContext& ctx) {
  if (!j.is_object()) {
    ctx.Problem("expected an object with m_StartValue and m_Improvements");
    return false;
  }
  // Edits go to a copy, so the early return for an m_Improvements that is not a list also drops
  // the numbers read before it.
  Spaceship::SpaceshipParameter p = out;
  bool ok = ReadInt(p.m_StartValue, j, "m_StartValue", ctx);
  // The read stands left of `&& ok` so that it runs even after an earlier failure. Swapping the
  // two would skip the remaining fields and hide their problems once one had failed.
  ok = ReadInt(p.m_ImprovementIdx, j, "m_ImprovementIdx", ctx) && ok;
  // Must come between the two reads: the current value follows the start value unless the data
  // names its own. A start of 100 alone gives a current value of 100; with "m_CurrentValue": 40
  // added it ends at 40.
  p.m_CurrentValue = p.m_StartValue;
  ok = ReadInt(p.m_CurrentValue, j, "m_CurrentValue", ctx) && ok;
  // An absent or null list keeps the improvements already held, whereas an empty list goes on to
  // clear them.
  if (auto it = j.find("m_Improvements"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) {
      ctx.Problem("m_Improvements: expected a list");
      return false;
    }
    // The list in the data replaces the old one, so reading the same parameter twice does not
    // double its improvements.
    p.m_Improvements.clear();
    for (const auto& e : *it) {
      if (!e.is_object()) {
        ctx.Problem("m_Improvements: expected objects");
        ok = false;
        // An entry that is not an object takes no place in the list, so the entries after it move
        // up by one.
        continue;
      }
      // Declared inside the loop so that keys missing from one entry fall back to the member
      // defaults and not to the values of the entry before.
      Spaceship::Improvement imp;
      ok = ReadInt(imp.improveValue, e, "improveValue", ctx) && ok;
      ok = ReadInt(imp.costCredits, e, "costCredits", ctx) && ok;
      ok = ReadInt(imp.costInventory, e, "costInventory", ctx) && ok;
      if (auto id = e.find("inventoryId"); id != e.end())
        ok = engine::FieldReader<InventoryItemId>::Read(imp.inventoryId, *id, ctx) && ok;
      // Added even when one of its values failed to read; `ok` carries that failure to the caller
      // while the entry keeps its place in the order.
      p.m_Improvements.push_back(imp);
    }
  }
  out = std::move(p);
  return ok;
}

// Builds the pairs in list order without merging: two "Mineral1" entries with counts 3 and 2 stay
// two pairs. Entries that cannot be used are reported and skipped, and the others still replace
// the old stock. Only a value that is not a list leaves `out` alone.
bool ReadStock(std::vector<std::pair<InventoryItemId, int32_t>>& out, const engine::Json& j,
               engine::FieldContext& ctx) {
  if (!j.is_array()) {
    ctx.Problem("expected a list of {\"item\": ID, \"count\": N}");
    return false;
  }
  std::vector<std::pair<InventoryItemId, int32_t>> stock;
  bool ok = true;
  for (const auto& e : j) {
    // Both tests come before the `at("item")` below, which needs an object that has the key.
    if (!e.is_object() || !e.contains("item")) {
      ctx.Problem("expected {\"item\": ID, \"count\": N}");
      ok = false;
      continue;
    }
    InventoryItemId id = InventoryItemId::Unknown;
    int32_t count = 0;
    // Without a readable item the count has nothing to belong to, so the whole entry is dropped
    // and its count is not read.
    if (!engine::FieldReader<InventoryItemId>::Read(id, e.at("item"), ctx)) {
      ok = false;
      continue;
    }
    // A missing count is no error: the entry is kept with the 0 set above.
    ok = ReadInt(count, e, "count", ctx) && ok;
    stock.emplace_back(id, count);
  }
  out = std::move(stock);
  return ok;
}

}  // namespace expedition_fields

// Fields common to several types are registered once on the base class, and each derived type
// names that base and adds its own. The quoted names are separate from the C++ ones, so renaming a
// member should leave its string alone or existing designer data no longer matches. Each block
// scopes its registrar, which lets the next type reuse the name `r`.
void RegisterExpeditionTypes() {
  using namespace expedition_fields;
  {
    auto r = engine::Register<BasicResource>();
    BasicResourceFields(r);
  }
  {
    auto r = engine::Register<PrimaryResource>();
    // Primary resources add no designer fields of their own; everything they read is registered on
    // BasicResource.
    r.Base<BasicResource>();
  }
  {
    auto r = engine::Register<SpecialResource>();
    r.Base<BasicResource>();
  }
  {
    auto r = engine::Register<SecondaryResource>();
    r.Base<BasicResource>();
    r.Field("m_RepairBy1Energy", &SecondaryResource::m_RepairBy1Energy)
        .Field("m_ModeSwitchSound", &SecondaryResource::m_ModeSwitchSound)
        .Field("m_ExpensesType", &SecondaryResource::m_ExpensesType)
        .Custom("m_ExpencesCoeff", "list",
                [](SecondaryResource& c, const engine::Json& j, engine::FieldContext& ctx) {
                  // ReadFloats takes the required length from the array's type, so resizing the
                  // member also changes how many numbers the data must list. A list of another
                  // length is reported and the array keeps its values.
                  return ReadFloats(c.m_ExpencesCoeff, j, ctx);
                })
        .Custom("m_Penalties", "list",
                [](SecondaryResource& c, const engine::Json& j, engine::FieldContext& ctx) {
                  return ReadFloats(c.m_Penalties, j, ctx);
                })
        .Method("Repair", &SecondaryResource::Repair)
        .Method("setExpensesEconomy", &SecondaryResource::setExpensesEconomy)
        .Method("setExpensesBasic", &SecondaryResource::setExpensesBasic)
        .Method("setExpensesEnhanced", &SecondaryResource::setExpensesEnhanced);
  }
  {
    auto r = engine::Register<GameParameter>();
    r.Base<BasicResource>();
    r.Field("m_ParameterRepairQty", &GameParameter::m_ParameterRepairQty)
        .Field("m_DronesForRepairing", &GameParameter::m_DronesForRepairing)
        .Field("m_EnergyForRepairing", &GameParameter::m_EnergyForRepairing)
        .Field("m_StartStepForDecreasing", &GameParameter::m_StartStepForDecreasing)
        .Custom("m_SpeedPenalty", "list",
                [](GameParameter& c, const engine::Json& j, engine::FieldContext& ctx) {
                  return ReadFloats(c.m_SpeedPenalty, j, ctx);
                })
        .Method("Repair", &GameParameter::Repair);
  }
  engine::Register<Expedition>()
      .Field("m_Energy", &Expedition::m_Energy)
      .Field("m_Air", &Expedition::m_Air)
      .Field("m_Food", &Expedition::m_Food)
      .Field("m_Fuel", &Expedition::m_Fuel)
      .Field("m_Drones", &Expedition::m_Drones)
      .Field("m_Health", &Expedition::m_Health)
      .Field("m_Strength", &Expedition::m_Strength)
      .Field("m_Content", &Expedition::m_Content)
      .Field("m_MoneySprite", &Expedition::m_MoneySprite)
      .Field("m_OpenSound", &Expedition::m_OpenSound)
      .Field("m_SoundJumpOut", &Expedition::m_SoundJumpOut)
      .Field("m_SoundJumpOutNoEnergy", &Expedition::m_SoundJumpOutNoEnergy)
      .Field("m_SoundWin", &Expedition::m_SoundWin)
      .Field("m_SoundDeath", &Expedition::m_SoundDeath)
      .Field("m_SoundAnswer", &Expedition::m_SoundAnswer)
      .Field("m_SoundEventNegative", &Expedition::m_SoundEventNegative)
      .Field("m_SoundEventPositive", &Expedition::m_SoundEventPositive)
      .Field("m_TotalAlarm", &Expedition::m_TotalAlarm)
      .Method("makeStep", &Expedition::makeStep)
      .Method("makeStepImplementation", &Expedition::makeStepImplementation)
      .Method("OnExpeditionLeaveSector", &Expedition::OnExpeditionLeaveSector)
      .Method("LeaveSector", &Expedition::LeaveSector)
      .Method("checkTotalAlarm", &Expedition::checkTotalAlarm)
      .Method("generateEvent", &Expedition::generateEvent)
      .Method("AfterEventDialog", &Expedition::AfterEventDialog)
      .Method("OnInventoryChanged", &Expedition::OnInventoryChanged)
      .Method("OnExpeditionWithPowerUps", &Expedition::OnExpeditionWithPowerUps)
      .Method("Cheats_Win", &Expedition::Cheats_Win)
      .Method("Cheats_Lose", &Expedition::Cheats_Lose)
      .Method("Cheats_Pumpitup", &Expedition::Cheats_Pumpitup);
  {
    auto r = engine::Register<InventoryItemBase>();
    ItemFields(r);
  }
  {
    auto r = engine::Register<MineralItem>();
    r.Base<InventoryItemBase>();
  }
  {
    auto r = engine::Register<PowerupItem>();
    r.Base<InventoryItemBase>();
    r.Field("m_energy", &PowerupItem::m_energy)
        .Field("m_health", &PowerupItem::m_health)
        .Field("m_strength", &PowerupItem::m_strength)
        .Field("m_consumeAudioClip", &PowerupItem::m_consumeAudioClip);
  }
  engine::Register<Inventory>()
      .Field("m_allItems", &Inventory::m_allItems)
      .Custom("m_items", "list", [](Inventory& c, const engine::Json& j, engine::FieldContext& ctx) {
        // The designer key "m_items" fills m_designerStock, a separate member holding id and count
        // pairs, so look there for what the data supplied.
        return ReadStock(c.m_designerStock, j, ctx);
      });

  // Makes a reader for one parameter member of the ship. The member pointer is captured by value,
  // so the returned lambda stays usable after this function has ended.
  auto param = [](Spaceship::SpaceshipParameter Spaceship::*member) {
    return [member](Spaceship& s, const engine::Json& j, engine::FieldContext& ctx) {
      return ReadSpaceshipParameter(s.*member, j, ctx);
    };
  };
  // The array length is part of the member pointer's type, which is why lists of three and lists
  // of four each have a helper. Passing a member of the other length does not compile.
  auto floats3 = [](std::array<float, 3> Spaceship::*member) {
    return [member](Spaceship& s, const engine::Json& j, engine::FieldContext& ctx) {
      return ReadFloats(s.*member, j, ctx);
    };
  };
  auto floats4 = [](std::array<float, 4> Spaceship::*member) {
    return [member](Spaceship& s, const engine::Json& j, engine::FieldContext& ctx) {
      return ReadFloats(s.*member, j, ctx);
    };
  };
  engine::Register<Spaceship>()
      .Field("m_Type", &Spaceship::m_Type)
      .Field("m_InternalName", &Spaceship::m_InternalName)
      .Field("m_UserDefinedName", &Spaceship::m_UserDefinedName)
      .Field("m_LocalizedNameID", &Spaceship::m_LocalizedNameID)
      .Field("m_AvailableAtLevel", &Spaceship::m_AvailableAtLevel)
      .Field("m_Price", &Spaceship::m_Price)
      .Field("m_Picture", &Spaceship::m_Picture)
      .Field("m_PictureScale", &Spaceship::m_PictureScale)
      .Field("m_ShipIsOpen", &Spaceship::m_ShipIsOpen)
      .Field("m_EnergyToJumpIn", &Spaceship::m_EnergyToJumpIn)
      .Field("m_EnergyToJumpOut", &Spaceship::m_EnergyToJumpOut)
      .Custom("m_Energy", "parameter", param(&Spaceship::m_Energy))
      .Custom("m_AirExpencesCoeff", "list", floats3(&Spaceship::m_AirExpencesCoeff))
      .Custom("m_AirPenalties", "list", floats3(&Spaceship::m_AirPenalties))
      .Custom("m_Air", "parameter", param(&Spaceship::m_Air))
      .Custom("m_FoodExpencesCoeff", "list", floats3(&Spaceship::m_FoodExpencesCoeff))
      .Custom("m_FoodPenalties", "list", floats3(&Spaceship::m_FoodPenalties))
      .Custom("m_Food", "parameter", param(&Spaceship::m_Food))
      .Custom("m_FuelExpencesCoeff", "list", floats3(&Spaceship::m_FuelExpencesCoeff))
      .Custom("m_FuelPenalties", "list", floats3(&Spaceship::m_FuelPenalties))
      .Custom("m_FuelBasicPenalty", "parameter", param(&Spaceship::m_FuelBasicPenalty))
      .Custom("m_Fuel", "parameter", param(&Spaceship::m_Fuel))
      .Custom("m_Drones", "parameter", param(&Spaceship::m_Drones))
      .Custom("m_HealthSpeedPenalty", "list", floats4(&Spaceship::m_HealthSpeedPenalty))
      .Custom("m_StrengthSpeedPenalty", "list", floats4(&Spaceship::m_StrengthSpeedPenalty))
      .Method("UpgradeEnergy", &Spaceship::UpgradeEnergy)
      .Method("UpgradeAir", &Spaceship::UpgradeAir)
      .Method("UpgradeFood", &Spaceship::UpgradeFood)
      .Method("UpgradeFuel", &Spaceship::UpgradeFuel)
      .Method("UpgradeDrones", &Spaceship::UpgradeDrones)
      .Method("UpgradeFuelPenalties", &Spaceship::UpgradeFuelPenalties)
      .Method("Cheats_Pumpitup", &Spaceship::Cheats_Pumpitup);

  // Installed along with the types, so a single call to this function prepares both the component
  // data and the events file.
  InstallGameEventsLoader();
}
