// The item catalogue, the loot tables and the fleet.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Checked.h"
#include "engine/data/Json.h"
#include "foundation/Constants.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "ships/Spaceship.h"
#include "tools/validate/Context.h"

namespace starhive::validate {

// Names under which the player's data is saved. CheckAchievements and CheckFleet refuse a text id
// or ship name found here, because both serve as keys of saved state too. A new saved key belongs
// in this list, or a clash with it goes unnoticed. The std::less<> comparator lets the set be
// searched with other string types without building a std::string.
const std::set<std::string, std::less<>>& ReservedPrefKeys() {
  using K = Constants::PrefKeys;
  static const std::set<std::string, std::less<>> keys = {
      K::c_BaseSector,   K::c_PlayerLevel,  K::c_PlayerExp,       K::c_PlayerLevelExp, K::c_PlayerCredits,
      K::c_ExpeditionsDone, K::c_KnownSectors, K::c_CurrentShip, K::c_MainShip,       K::c_CurrentGalaxy,
      K::c_GalaxyMapIndexes, K::c_ComicsShown, K::c_Statistics,  K::c_EpisodeDynamics, K::c_ExtraShips,
      K::c_COD,          K::c_CODR,         K::c_NotchSetting,    "SettingSound",      "SettingSfx",
      "SettingCasual",   "SettingCheats",   "d1f",                "rateme",            "Inventory",
      "currentLangugeId"};
  return keys;
}

namespace {

// What the catalogue must say about one known item: its group, and whether its entry has to be a
// PowerupItem.
struct ItemKind {
  InventoryItemId id;
  InventoryItemGroup group;
  bool powerUp;
};
// CheckItems uses this table twice: to check the group and type of items it finds, and at the end
// to report kinds that have no entry. Adding a row therefore makes that item compulsory.
constexpr ItemKind kItems[] = {
    {InventoryItemId::Mineral1, InventoryItemGroup::Minerals, false},
    {InventoryItemId::Mineral2, InventoryItemGroup::Minerals, false},
    {InventoryItemId::Mineral3, InventoryItemGroup::Minerals, false},
    {InventoryItemId::Mineral4, InventoryItemGroup::Minerals, false},
    {InventoryItemId::PowerUpEnergy, InventoryItemGroup::PowerUps, true},
    {InventoryItemId::PowerUpHealth, InventoryItemGroup::PowerUps, true},
    {InventoryItemId::PowerUpStrength, InventoryItemGroup::PowerUps, true},
};

const char* TypeName(Spaceship::SpaceshipType t) {
  switch (t) {
    case Spaceship::SpaceshipType::Scout: return "Scout";
    case Spaceship::SpaceshipType::Rogue: return "Rogue";
    case Spaceship::SpaceshipType::Stalker: return "Stalker";
    case Spaceship::SpaceshipType::Raider: return "Raider";
    case Spaceship::SpaceshipType::Overlord: return "Overlord";
  }
  // Reached only by a value outside the enumeration, since each named type returns above.
  return "?";
}

// A missing picture is a warning, not an error. The empty path is handled first, so AssetExists is
// asked only about real paths.
void CheckPicture(Context& ctx, const Loc& at, const std::string& path) {
  if (path.empty()) ctx.Warning(at, "no picture");
  else if (!ctx.AssetExists(path)) ctx.Warning(at, "picture \"" + path + "\" does not exist");
}

// An item that must be in the inventory's catalogue (costs and loot; credits are no item there).
void CheckInventoryItem(Context& ctx, const Loc& at, InventoryItemId id, const char* what) {
  // The order gives the most exact message: no item at all, then credits, then an item the
  // catalogue lacks. The last test needs a catalogue that was read; otherwise each cost and loot
  // entry would be reported for one unreadable file. `what` begins or ends the sentence, so
  // callers pass a noun phrase such as "loot".
  if (id == InventoryItemId::Unknown) ctx.Error(at, std::string(what) + " names no item");
  else if (id == InventoryItemId::Credits) ctx.Error(at, std::string("credits are not an inventory item; ") + what + " needs one");
  else if (ctx.data.itemsRead && !ctx.data.HasItem(id))
    ctx.Error(at, "item \"" + InventoryItemIdName(id) + "\" is not in the item catalogue (" + ctx.data.inventoryLoc.file + ")");
}

// Goes over the catalogue entries first, then the starting stock, then the kinds that must exist.
// The last step depends on `seen` being filled by the first.
void CheckItems(Context& ctx) {
  LoadedData& data = ctx.data;
  if (!data.itemsRead) return;
  // Keeps the first entry for each id, which is enough to spot a second description and, at the
  // end, a kind with none.
  std::map<InventoryItemId, size_t> seen;
  for (size_t i = 0; i < data.items.size(); ++i) {
    const InventoryItemBase* item = data.items[i];
    Loc at = data.itemLocs[i];
    // These two ids can never be catalogue entries, so the entry is left out of `seen` and its
    // texts and pictures are not checked.
    if (item->m_id == InventoryItemId::Unknown || item->m_id == InventoryItemId::Credits) {
      ctx.Error(at.At("m_id"), "\"" + InventoryItemIdName(item->m_id) + "\" is not an inventory item");
      continue;
    }
    if (auto [it, added] = seen.try_emplace(item->m_id, i); !added)
      ctx.Error(at.At("m_id"), "a second description of \"" + InventoryItemIdName(item->m_id) + "\"; an item has one");
    // An item whose id is not in the table matches no row, so its group and type are not judged;
    // only its texts and pictures are.
    for (const ItemKind& kind : kItems) {
      if (kind.id != item->m_id) continue;
      if (item->m_group != kind.group)
        ctx.Error(at.At("m_group"), std::string("\"") + InventoryItemIdName(item->m_id) + "\" belongs to the group " +
                                        (kind.group == InventoryItemGroup::Minerals ? "Minerals" : "PowerUps"));
      // Gives null when the entry was read as another class. The written type can thus disagree
      // with the id in either direction, and the branches below report both; only an entry that is
      // rightly a PowerupItem has its amount tested.
      const auto* powerUp = dynamic_cast<const PowerupItem*>(item);
      if (kind.powerUp && !powerUp) {
        ctx.Error(at.At("type"), "a power-up is a PowerupItem; this one would do nothing when used");
      } else if (!kind.powerUp && powerUp) {
        ctx.Error(at.At("type"), "a mineral is a MineralItem, not a PowerupItem");
      } else if (powerUp) {
        // Only the field that belongs to the id counts: a PowerUpHealth with m_energy 5 and
        // m_health 0 is still reported. The final case may stand for strength because the table
        // marks just three ids as power-ups; a fourth would need its own case here.
        int amount = item->m_id == InventoryItemId::PowerUpEnergy   ? powerUp->m_energy
                     : item->m_id == InventoryItemId::PowerUpHealth ? powerUp->m_health
                                                                    : powerUp->m_strength;
        // Must choose in the same order as the amount above, or the error would point at a field
        // that was not tested.
        const char* field = item->m_id == InventoryItemId::PowerUpEnergy   ? "m_energy"
                            : item->m_id == InventoryItemId::PowerUpHealth ? "m_health"
                                                                           : "m_strength";
        if (amount <= 0) ctx.Error(at.At(field), "the power-up raises nothing");
      }
    }
    if (item->m_nameId.empty()) ctx.Error(at.At("m_nameId"), "no text id for the item's name");
    else ctx.UseText(item->m_nameId, at.At("m_nameId"));
    if (item->m_descriptionId.empty()) ctx.Error(at.At("m_descriptionId"), "no text id for the item's description");
    else ctx.UseText(item->m_descriptionId, at.At("m_descriptionId"));
    CheckPicture(ctx, at.At("m_icon"), item->m_icon);
    // The second icon is optional, so an empty one is passed over, unlike m_icon.
    if (!item->m_aux_icon.empty()) CheckPicture(ctx, at.At("m_aux_icon"), item->m_aux_icon);
  }
  if (data.inventory) {
    const auto& stock = data.inventory->m_designerStock;
    for (size_t i = 0; i < stock.size(); ++i) {
      Loc at = data.inventoryLoc.At("m_items").At(i);
      CheckInventoryItem(ctx, at.At("item"), stock[i].first, "a starting stock entry");
      // A starting count of 0 is allowed; only a negative one is reported.
      if (stock[i].second < 0) ctx.Error(at.At("count"), std::to_string(stock[i].second) + " is negative");
    }
  }
  // There is no entry to point at, so the error is placed on the catalogue as a whole.
  for (const ItemKind& kind : kItems)
    if (!seen.count(kind.id))
      ctx.Error(data.inventoryLoc, "the item catalogue has no \"" + InventoryItemIdName(kind.id) + "\"");
}

// Gathers the list names that level bands use, then checks each loot list: its name, its weighted
// items and its draw chances.
void CheckLoot(Context& ctx) {
  LoadedData& data = ctx.data;
  if (!data.lootRead) return;
  std::set<std::string> names;
  std::set<std::string> used;
  // Without the player's data the set stays empty, and the test for unused lists below is left out
  // with it.
  if (data.player)
    for (const auto& band : data.player->m_ProbabilitiesByLevel) used.insert(band.m_LootLists.begin(), band.m_LootLists.end());
  for (size_t i = 0; i < data.loot.size(); ++i) {
    const LootList& list = data.loot[i];
    Loc at = data.lootLoc.At(i);
    // A list gets at most one finding about its name. A second list of the same name is reported
    // as a duplicate and not also as unused.
    if (list.m_name.empty()) ctx.Error(at.At("m_name"), "a loot list needs a name: level bands name their lists");
    else if (!names.insert(list.m_name).second)
      ctx.Error(at.At("m_name"), "a second loot list \"" + list.m_name + "\"; only the first is used");
    else if (data.player && !used.count(list.m_name))
      ctx.Warning(at.At("m_name"), "no level band names loot list \"" + list.m_name + "\"");
    const auto& entries = list.m_lootItems.lootItems;
    Loc entriesLoc = at.At("m_lootItems").At("lootItems");
    if (entries.empty()) ctx.Error(entriesLoc, "the loot list has no items; minerals found from it would be nothing");
    double total = 0;
    for (size_t j = 0; j < entries.size(); ++j) {
      const auto& e = entries[j];
      Loc ea = entriesLoc.At(j);
      if (e.weight < 0) ctx.Error(ea.At("weight"), Num(e.weight) + ": a weight cannot be negative");
      total += e.weight;
      CheckInventoryItem(ctx, ea.At("loot").At("m_item"), e.loot.m_item, "loot");
      // A lower bound of 0.5 can be cut to 0 pieces, which is why anything below 1 is worth a
      // warning.
      if (e.loot.m_countFrom < 1)
        ctx.Warning(ea.At("loot").At("m_countFrom"), Num(e.loot.m_countFrom) + ": counts are cut to whole pieces, so this may give none");
    }
    if (!entries.empty() && total <= 0) ctx.Warning(entriesLoc, "every weight is 0: the items are drawn evenly");
    if (list.m_probabilities.empty())
      ctx.Warning(at.At("m_probabilities"), "no draw chances: a passed sector finds nothing from this list");
    // Both 0 and 1 are accepted as chances; 1.2 or -0.1 is reported at its own index.
    for (size_t j = 0; j < list.m_probabilities.size(); ++j)
      if (list.m_probabilities[j] < 0 || list.m_probabilities[j] > 1)
        ctx.Warning(at.At("m_probabilities").At(j), Num(list.m_probabilities[j]) + " is not a chance from 0 to 1");
  }
}

// The members a ship parameter and an improvement may have; the fleet reader skips others.
void CheckParameterMembers(Context& ctx, const Loc& at) {
  // Looks at the written JSON, because a misspelt member such as "costCredit" leaves no trace in
  // the parsed parameter. Anything that is not an object is passed over without a message.
  const Json* j = ctx.JsonAt(at);
  if (!j || !j->is_object()) return;
  static const std::set<std::string> parameter = {"m_StartValue", "m_ImprovementIdx", "m_CurrentValue", "m_Improvements"};
  static const std::set<std::string> improvement = {"improveValue", "costCredits", "costInventory", "inventoryId"};
  for (auto it = j->begin(); it != j->end(); ++it)
    if (!parameter.count(it.key())) ctx.Error(at.At(it.key()), "unknown member; the game ignores it");
  // The members of the parameter itself are already checked here; only the improvements need this
  // array.
  if (!j->contains("m_Improvements") || !j->at("m_Improvements").is_array()) return;
  const Json& list = j->at("m_Improvements");
  for (size_t k = 0; k < list.size(); ++k)
    if (list.at(k).is_object())
      for (auto it = list.at(k).begin(); it != list.at(k).end(); ++it)
        if (!improvement.count(it.key()))
          ctx.Error(at.At("m_Improvements").At(k).At(it.key()), "unknown member; the game ignores it");
}

// Checks one upgradable value of a ship, first its written members and then the parsed numbers.
// `needsStart` is for values a ship cannot begin without; the others may start at 0 but not below
// it.
void CheckParameter(Context& ctx, const Loc& at, const Spaceship::SpaceshipParameter& p, const char* name, bool needsStart) {
  CheckParameterMembers(ctx, at);
  // A negative start value of a needed parameter gets two errors, this one and the next, as both
  // statements are true of it.
  if (needsStart && p.m_StartValue <= 0) ctx.Error(at.At("m_StartValue"), std::string("the ship starts without ") + name);
  if (p.m_StartValue < 0) ctx.Error(at.At("m_StartValue"), std::to_string(p.m_StartValue) + " is negative");
  for (size_t k = 0; k < p.m_Improvements.size(); ++k) {
    const auto& imp = p.m_Improvements[k];
    Loc ia = at.At("m_Improvements").At(k);
    if (imp.improveValue <= 0) ctx.Error(ia.At("improveValue"), std::to_string(imp.improveValue) + ": an improvement must add something");
    if (imp.costCredits < 0) ctx.Error(ia.At("costCredits"), std::to_string(imp.costCredits) + " is negative");
    if (imp.costInventory < 0) ctx.Error(ia.At("costInventory"), std::to_string(imp.costInventory) + " is negative");
    // The item matters only when the improvement costs some; with a costInventory of 0 the id is
    // not looked at.
    if (imp.costInventory > 0) CheckInventoryItem(ctx, ia.At("inventoryId"), imp.inventoryId, "an improvement that costs items");
    // Each price is compared with the one directly before it, and equal prices pass. For 100, 80,
    // 90 only the second is reported, since 90 is above 80.
    if (k > 0 && imp.costCredits < p.m_Improvements[k - 1].costCredits)
      ctx.Warning(ia.At("costCredits"), "cheaper than the improvement before it");
  }
}

// The first expedition teaches: with the start ship at the basic fuel level it lasts 8 to 12
// turns, whatever length the level-1 band draws.
void CheckFirstFlight(Context& ctx) {
  constexpr int kShortest = 8, kLongest = 12;
  LoadedData& data = ctx.data;
  GamePlayer* p = data.player;
  GameData* d = data.catalogue;
  // With any of these inputs missing the flight length cannot be worked out, so the check stays
  // silent. The penalty is a divisor below and must be above 0; the negated test also stops a
  // value that is not a number.
  if (!p || !d || !(d->m_FuelDPenalty > 0)) return;
  // The index is used right after this, so it is tested here too; CheckFleet reports a wrong one
  // itself.
  if (p->m_CurrentShipIndex < 0 || p->m_CurrentShipIndex >= static_cast<int>(data.ships.size())) return;
  const Spaceship& ship = *data.ships[static_cast<size_t>(p->m_CurrentShipIndex)];
  if (!(ship.m_FuelPenalties[1] > 0)) return;
  // The speed parameter starts at 100 / the basic penalty, rounded half to even.
  const double speed = std::nearbyint(100.0 / ship.m_FuelPenalties[1]) / 100.0;
  // A basic penalty of 200 gives 100 / 200 = 0.5, which rounds to the even 0, and larger ones also
  // end at 0. Such a speed cannot be divided by. A penalty of 1.5 gives 66.67, rounded to 67, so a
  // speed of 0.67.
  if (!(speed > 0)) return;
  const auto& bands = p->m_ProbabilitiesByLevel;
  for (size_t b = 0; b < bands.size(); ++b) {
    if (!bands[b].Covers(1)) continue;
    int shortest = 0, longest = 0;
    for (size_t i = 0; i < bands[b].m_SectorRangeIndexes.size(); ++i) {
      int idx = bands[b].m_SectorRangeIndexes[i];
      // A range index that points outside the size table is skipped here, so that it cannot be
      // read.
      if (idx < 0 || idx >= static_cast<int>(p->m_SectorSizeRanges.size())) continue;
      // A range with a chance of 0 is not counted in the flight length. A range beyond the end of
      // the chance list has no chance to test and is counted.
      if (i < bands[b].m_SectorRangeProbabilities.size() && bands[b].m_SectorRangeProbabilities[i] <= 0) continue;
      const auto& r = p->m_SectorSizeRanges[static_cast<size_t>(idx)];
      auto turns = [&](int length) {
        // Started turns count as whole ones: a length of 21 with a fuel penalty of 2 and a speed
        // of 1 gives 10.5, so 11 turns. The small amount taken off first keeps a quotient of
        // 10.0000001, which is 10 with a rounding error, from becoming 11.
        return engine::CheckedNumber<int>(std::ceil(length / d->m_FuelDPenalty / speed - 1e-6)).value;
      };
      // A value of 0 means that no range has been counted yet, so the first one replaces it; a
      // plain minimum would stay at 0.
      shortest = shortest == 0 ? turns(r.minSize) : std::min(shortest, turns(r.minSize));
      longest = std::max(longest, turns(r.maxSize));
    }
    // If `longest` is still 0, no range could be used and there is nothing to say. Otherwise the
    // whole span must fit: 8 to 12 passes, while 7 to 10 and 9 to 13 are both reported.
    if (longest > 0 && (shortest < kShortest || longest > kLongest))
      ctx.Warning(data.playerSources.Of("m_ProbabilitiesByLevel").At(b).At("m_SectorRangeIndexes"),
                  "the first expedition of " + ship.m_InternalName + " would take " + std::to_string(shortest) + " to " +
                      std::to_string(longest) + " turns; it is meant to take " + std::to_string(kShortest) + " to " +
                      std::to_string(kLongest));
    return;  // the first band covering level 1 is the one used
  }
}

// The cabin's drones go back to their start value (clamped to the ship's drone count) at
// every turn, so a start value below a ship's drones takes drones away from that ship for
// the rest of the flight.
void FindComponents(const Json& object, const JsonPath& at, std::string_view type, std::vector<JsonPath>& out) {
  // Walks an object and its children depth first and adds the path of each component of the wanted
  // type, an object's own before those of its children. Paths are collected instead of pointers so
  // that a finding can name the place in the scene file. Anything that is not an object ends the
  // walk on that branch.
  if (!object.is_object()) return;
  if (auto c = object.find("components"); c != object.end() && c->is_array())
    for (size_t i = 0; i < c->size(); ++i)
      if (StringMember((*c)[i], "type") == type) out.push_back(at / "components" / i);
  // Recursion stops at an object without a "children" array; each step extends the path, so nested
  // objects keep their full location.
  if (auto ch = object.find("children"); ch != object.end() && ch->is_array())
    for (size_t i = 0; i < ch->size(); ++i) FindComponents((*ch)[i], at / "children" / i, type, out);
}

// Finds the largest drone count any ship can reach, then compares each SpecialResource component
// of the cabin scene with it.
void CheckCabinDrones(Context& ctx) {
  const std::string path = "scenes/Cabin.json";
  const SourceFile* f = ctx.ReadJson(path);
  // Without the scene or without ships there is nothing to compare, and no finding is made here.
  if (!f || !f->json || ctx.data.ships.empty()) return;
  const Json& root = *f->json;
  std::vector<JsonPath> found;
  if (auto objects = root.find("objects"); objects != root.end() && objects->is_array())
    for (size_t i = 0; i < objects->size(); ++i) FindComponents((*objects)[i], JsonPath() / "objects" / i, "SpecialResource", found);
  // Starts at 0, so a fleet without drones accepts any start value that is not negative. On a tie
  // the first ship is the one named.
  int most = 0;
  std::string shipWithMost;
  for (const Spaceship* s : ctx.data.ships)
    if (s->m_Drones.MaxValue() > most) {
      most = s->m_Drones.MaxValue();
      shipWithMost = s->m_InternalName;
    }
  for (const JsonPath& at : found) {
    const Json* component = ctx.JsonAt(Loc{path, at});
    if (!component) continue;
    const Json* start = component->contains("m_StartValue") ? &component->at("m_StartValue") : nullptr;
    // A missing m_StartValue, or one that is not a number, is treated as 0 and so falls short as
    // soon as any ship has drones.
    const int value = start && start->is_number() ? engine::CheckedNumber<int>(start->get<double>()).value : 0;
    // With a maximum of 6, a start value of 4 is an error and 6 or more passes. The error points
    // at the member if it is written, and otherwise at the component that lacks it.
    if (value < most)
      ctx.Error(Loc{path, start ? at / "m_StartValue" : at},
                "the drones are reset to " + std::to_string(value) + " at every turn, but " + shipWithMost + " can carry " +
                    std::to_string(most) + ": after the first turn it would fly with " + std::to_string(value) +
                    " (set m_StartValue to at least " + std::to_string(most) + ")");
  }
}

}  // namespace

// The two checks share no state: each returns on its own when its file was not read, so a broken
// loot file does not keep the items from being checked.
void CheckItemsAndLoot(Context& ctx) {
  CheckItems(ctx);
  CheckLoot(ctx);
}

// Checks the shape of the fleet first, then each ship, and last the rules that tie ships to other
// data: the start ship, the first flight, the cabin's drones and the ship shown first. The loop
// over the ships collects the owned ones in `open`, which the start ship rules need.
void CheckFleet(Context& ctx) {
  LoadedData& data = ctx.data;
  const auto& ships = data.ships;
  const int n = static_cast<int>(ships.size());
  // Set before the return below, so the summary has a count even if the fleet file is not there.
  ctx.summary.ships = n;
  if (!ctx.Find(data.fleetLoc.file)) return;
  constexpr int kFleet = 2 * Spaceship::kTypeCount;
  if (n != kFleet)
    ctx.Error(data.fleetLoc, std::to_string(n) + " ships; the fleet has " + std::to_string(kFleet) +
                                 ": the five types twice (the starting fleet, then the ships of the third galaxy)");
  // Whole-number division: ten ships split into 0 to 4 and 5 to 9. With nine, the first half has
  // four and the second takes the remaining five.
  const int half = n / 2;
  // Levels start at 1 and each experience entry leads to one more, so 19 entries make level 20 the
  // last. A value of 0 means the catalogue is not there, and the test against it is then skipped.
  const int maxLevel = data.catalogue ? static_cast<int>(data.catalogue->m_LevelUpsExp.size()) + 1 : 0;

  for (int h = 0; h < 2 && n > 0; ++h) {
    // Maps a type to the first ship of that type and starts anew for each half, since a type may
    // appear once in both.
    std::map<Spaceship::SpaceshipType, int> first;
    const char* halfName = h == 0 ? "the starting fleet" : "the second half of the fleet";
    for (int i = h * half; i < (h == 0 ? half : n); ++i) {
      auto [it, added] = first.try_emplace(ships[static_cast<size_t>(i)]->m_Type, i);
      if (!added)
        ctx.Error(data.shipLocs[static_cast<size_t>(i)].At("m_Type"),
                  std::string("a second ") + TypeName(it->first) + " in " + halfName + " (ship " + std::to_string(it->second) + ")");
    }
    // Missing types are listed only when the count is right. With another count the middle is not
    // where the second half begins, and the error about the number of ships already tells the
    // cause.
    for (int t = 0; t < Spaceship::kTypeCount && n == kFleet; ++t)
      if (!first.count(static_cast<Spaceship::SpaceshipType>(t)))
        ctx.Error(data.fleetLoc, std::string(halfName) + " has no " + TypeName(static_cast<Spaceship::SpaceshipType>(t)));
  }

  std::map<std::string, int> names;
  // Indexes of the ships owned from the start, in rising order, so the front one is the earliest
  // in the fleet.
  std::vector<int> open;
  for (int i = 0; i < n; ++i) {
    const Spaceship& s = *ships[static_cast<size_t>(i)];
    Loc at = data.shipLocs[static_cast<size_t>(i)];
    // The name keys the saved state, so it must be present, unique and not a key of the player's
    // own data. The tests form a chain, and one ship gets at most one of these errors.
    if (s.m_InternalName.empty()) {
      ctx.Error(at.At("m_InternalName"), "no internal name: it is the key of the ship's saved state");
    } else if (auto [it, added] = names.try_emplace(s.m_InternalName, i); !added) {
      ctx.Error(at.At("m_InternalName"), "ship " + std::to_string(it->second) + " is called \"" + s.m_InternalName +
                                             "\" too; the two would share their saved state");
    } else if (ReservedPrefKeys().count(s.m_InternalName)) {
      ctx.Error(at.At("m_InternalName"), "\"" + s.m_InternalName + "\" is a key of the player's saved data");
    }
    if (s.m_ShipIsOpen) open.push_back(i);
    if (s.m_LocalizedNameID.empty()) ctx.Error(at.At("m_LocalizedNameID"), "no text id for the ship's name");
    else ctx.UseText(s.m_LocalizedNameID, at.At("m_LocalizedNameID"));
    if (s.m_AvailableAtLevel < 1) ctx.Error(at.At("m_AvailableAtLevel"), std::to_string(s.m_AvailableAtLevel) + ": levels start at 1");
    else if (maxLevel > 0 && s.m_AvailableAtLevel > maxLevel)
      ctx.Error(at.At("m_AvailableAtLevel"), "level " + std::to_string(s.m_AvailableAtLevel) + " is never reached (the last is " +
                                                 std::to_string(maxLevel) + ")");
    if (s.m_Price < 0) ctx.Error(at.At("m_Price"), std::to_string(s.m_Price) + " is negative");
    CheckPicture(ctx, at.At("m_Picture"), s.m_Picture);
    if (!(s.m_PictureScale > 0)) ctx.Error(at.At("m_PictureScale"), Num(s.m_PictureScale) + ": the picture would not show");
    for (size_t k = 0; k < s.m_FuelPenalties.size(); ++k)
      if (!(s.m_FuelPenalties[k] > 0))
        ctx.Error(at.At("m_FuelPenalties").At(k), Num(s.m_FuelPenalties[k]) + ": must be above 0 (speeds are divided by it)");
    // Pairs each member's name with its three values, so one loop can check all five arrays and
    // still point at the right JSON member. The pointers lead into the current ship and are used
    // only within this pass.
    const std::pair<const char*, const std::array<float, 3>*> coeffs[] = {
        {"m_AirExpencesCoeff", &s.m_AirExpencesCoeff},   {"m_AirPenalties", &s.m_AirPenalties},
        {"m_FoodExpencesCoeff", &s.m_FoodExpencesCoeff}, {"m_FoodPenalties", &s.m_FoodPenalties},
        {"m_FuelExpencesCoeff", &s.m_FuelExpencesCoeff}};
    for (auto [name, values] : coeffs)
      for (size_t k = 0; k < values->size(); ++k)
        if ((*values)[k] < 0) ctx.Warning(at.At(name).At(k), Num((*values)[k]) + " is negative");
    // Energy, air, food and fuel must start above 0; drones and speed below pass false, so a start
    // value of 0 is accepted for them.
    CheckParameter(ctx, at.At("m_Energy"), s.m_Energy, "energy", true);
    CheckParameter(ctx, at.At("m_Air"), s.m_Air, "air", true);
    CheckParameter(ctx, at.At("m_Food"), s.m_Food, "food", true);
    CheckParameter(ctx, at.At("m_Fuel"), s.m_Fuel, "fuel", true);
    CheckParameter(ctx, at.At("m_Drones"), s.m_Drones, "drones", false);
    CheckParameter(ctx, at.At("m_FuelBasicPenalty"), s.m_FuelBasicPenalty, "speed", false);
    if (s.m_EnergyToJumpIn < 0) ctx.Error(at.At("m_EnergyToJumpIn"), std::to_string(s.m_EnergyToJumpIn) + " is negative");
    // Jumping in is measured against the start value, because a new ship has no improvements yet.
    // If that value is not above 0 it has been reported already, and this test is left out.
    if (s.m_EnergyToJumpIn > s.m_Energy.m_StartValue && s.m_Energy.m_StartValue > 0)
      ctx.Error(at.At("m_EnergyToJumpIn"), std::to_string(s.m_EnergyToJumpIn) + " is more than the " +
                                               std::to_string(s.m_Energy.m_StartValue) + " energy the ship starts with");
    // Jumping out is measured against the highest value improvements can give. With 50 energy at
    // the start and 80 at most, a cost of 60 is accepted here but refused for jumping in.
    if (s.m_EnergyToJumpOut > s.m_Energy.MaxValue() && s.m_Energy.MaxValue() > 0)
      ctx.Error(at.At("m_EnergyToJumpOut"), std::to_string(s.m_EnergyToJumpOut) + " is more than the ship can ever hold (" +
                                                std::to_string(s.m_Energy.MaxValue()) + "): it could never jump out");
  }

  // The start ship: owned from the start, in the starting fleet, shown first in the hangar.
  if (open.size() != 1 && n > 0) {
    // If no ship is owned, the error goes to the fleet as a whole. If several are, it goes to the
    // second one: a size that is neither 0 nor 1 means that open[1] exists.
    ctx.Error(open.empty() ? data.fleetLoc : data.shipLocs[static_cast<size_t>(open[1])].At("m_ShipIsOpen"),
              open.empty() ? "no ship is owned from the start (m_ShipIsOpen)"
                           : std::to_string(open.size()) + " ships are owned from the start; the start ship is one");
  }
  // In a fleet of ten, index 5 and above is in the second half. A single ship is exempt, because
  // half of 1 is 0 and even index 0 would count as too high.
  if (!open.empty() && open.front() >= half && n > 1)
    ctx.Error(data.shipLocs[static_cast<size_t>(open.front())].At("m_ShipIsOpen"), "the start ship belongs to the starting fleet (the first half)");
  // May run before the test of m_CurrentShipIndex below, because it checks the index for itself
  // and returns if it is out of range.
  CheckFirstFlight(ctx);
  CheckCabinDrones(ctx);
  if (GamePlayer* p = data.player; p && n > 0) {
    Loc at = data.playerSources.Of("m_CurrentShipIndex");
    // The range has to be tested first, since the branches after it use the index to read the
    // ship.
    if (p->m_CurrentShipIndex < 0 || p->m_CurrentShipIndex >= n)
      ctx.Error(at, "there is no ship " + std::to_string(p->m_CurrentShipIndex) + " (the fleet has " + std::to_string(n) + ")");
    else if (!ships[static_cast<size_t>(p->m_CurrentShipIndex)]->m_ShipIsOpen)
      ctx.Error(at, "ship " + std::to_string(p->m_CurrentShipIndex) + " (" +
                        ships[static_cast<size_t>(p->m_CurrentShipIndex)]->m_InternalName +
                        ") is the first ship shown, but it is not owned from the start");
  }
}

}  // namespace starhive::validate
