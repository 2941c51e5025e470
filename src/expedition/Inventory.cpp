/*
 * Keeps the player's stock of items, turns power-ups into resource gains, and draws loot from
 * weighted tables. Awake builds the stock in a fixed order: the catalogue first, because each
 * later step resolves ids through it, then the designer stock, then the stored JSON, which
 * replaces what came before, and finally the auto-consume items. After that, stock changes go
 * through AddItem and ConsumeItem, which save and announce the result through OnInventoryChanged.
 * The loot tables are separate, shared static state that is loaded on the first lookup.
 */
#include "expedition/Inventory.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Json.h"
#include "engine/data/PrefsStore.h"
#include "expedition/Expedition.h"
#include "expedition/Resources.h"
#include "foundation/DataProblems.h"
#include "foundation/EventHub.h"
#include "foundation/GameServices.h"

// An id needs an entry in kInventoryItemIdNames to survive a save: GetJson writes this name, and
// SetJson resolves it through InventoryItemIdFromName, which does not read the decimal fallback.
std::string InventoryItemIdName(InventoryItemId id) {
  for (const auto& e : kInventoryItemIdNames)
    if (e.value == id) return std::string(e.name);
  return std::to_string(static_cast<int32_t>(id));
}

// On failure `out` is left untouched, so the caller's initial value stays in place.
bool InventoryItemIdFromName(std::string_view name, InventoryItemId& out) {
  for (const auto& e : kInventoryItemIdNames) {
    if (e.name == name) {
      out = e.value;
      return true;
    }
  }
  return false;
}

// ---- item descriptions ----

std::string InventoryItemBase::ObjectName() const {
  return gameObject() ? gameObject()->Name() : InventoryItemIdName(m_id);
}

bool InventoryItemBase::Consume(float) { return true; }

bool MineralItem::Consume(float) { return true; }

namespace {

engine::AnalyticsProperties PowerupProperties(const Expedition& e) {
  using P = engine::AnalyticsProperty;
  // A resource that is not set is reported as 0 instead of being dereferenced.
  auto value = [](const auto& r) { return static_cast<int32_t>(r ? r->CurrentValue() : 0); };
  return {
      P{"steps_made", static_cast<int32_t>(e.Step())},
      P{"distance_done", e.CurrentDistance()},
      P{"distance_full", e.FullDistance()},
      P{"energy", value(e.m_Energy)},
      P{"air", value(e.m_Air)},
      P{"food", value(e.m_Food)},
      P{"fuel", value(e.m_Fuel)},
      P{"health", value(e.m_Health)},
      P{"strength", value(e.m_Strength)},
  };
}

// Rounds the whole product, not the gain per piece: 2 pieces of 15 add 30. The sum is formed in
// long long and narrowed to int, then SetCurrentValue applies the resource's own range, so 90 + 30
// with a maximum of 100 ends at 100 and the surplus is gone.
void RaiseBy(BasicResource* resource, int32_t perPiece, float count) {
  if (!resource) return;
  long long add = RoundedFloatProduct(count, static_cast<float>(perPiece));
  resource->SetCurrentValue(static_cast<int>(std::clamp<long long>(resource->CurrentValue() + add, INT32_MIN, INT32_MAX)));
}

}  // namespace

// The return value decides whether Inventory::ConsumeItem deducts the pieces. Each analytics event
// is sent only for a gain above 0, and all of them carry the same snapshot, so the health event
// does not show the energy just added.
bool PowerupItem::Consume(float count) {
  Expedition* e = Expedition::Running();
  if (!e) {
    engine::Log::Warning("Power-up " + ObjectName() + " can only be used during an expedition; nothing applied.");
    return false;
  }
  const auto props = PowerupProperties(*e);  // taken before any change
  if (m_energy > 0) game_services::LogEvent("energy_powerup_used", props, AnalyticsChannels::Both);
  RaiseBy(e->m_Energy.Get(), m_energy, count);
  if (m_health > 0) game_services::LogEvent("health_powerup_used", props, AnalyticsChannels::Both);
  RaiseBy(e->m_Health.Get(), m_health, count);
  if (m_strength > 0) game_services::LogEvent("strength_powerup_used", props, AnalyticsChannels::Both);
  RaiseBy(e->m_Strength.Get(), m_strength, count);
  // Sent once after all three resources are updated, so listeners do not see a half-applied
  // power-up.
  EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
  game_services::PlaySfx(m_consumeAudioClip);
  return true;
}

// ---- loot ----

void LootItem::Visit(engine::RecordVisitor& v) {
  // The strings in these Visit methods are the keys of the loot data; renaming one without
  // changing the data breaks the link between them. The item is handled by name, not by number.
  v.Enum("m_item", m_item, kInventoryItemIdNames);
  v.Field("m_countFrom", m_countFrom);
  v.Field("m_countTo", m_countTo);
}

// A fixed count needs only m_countFrom: from 5 with to 0 gives 5. That path draws no random
// number.
float LootItem::GetCount() const {
  if (m_countTo <= 0.0f || m_countFrom >= m_countTo) return m_countFrom;
  return engine::Random::Range(m_countFrom, m_countTo);
}

void LootList::ProbableLootItem::Visit(engine::RecordVisitor& v) {
  v.Field("weight", weight);
  v.Field("loot", loot);
}

void LootList::ProbableLootItemList::Visit(engine::RecordVisitor& v) { v.Field("lootItems", lootItems); }

void LootList::Visit(engine::RecordVisitor& v) {
  v.Field("m_name", m_name);
  v.Field("m_lootItems", m_lootItems);
  v.Field("m_probabilities", m_probabilities);
}

// Walks the running sum of the weights until it reaches the drawn point. With weights 1 and 3 the
// total is 4; a draw of 0.5 gives the point 2, which lies beyond 1 but within 4, so index 1 is
// chosen. Weights need not add up to 1.
int LootList::SelectByWeight(const std::vector<ProbableLootItem>& candidates) {
  if (candidates.empty()) return -1;
  double total = 0;
  for (const auto& c : candidates) total += c.weight;
  if (total > 0) {
    double v = engine::Random::Value();
    double running = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
      running += candidates[i].weight;
      if (total * v <= running) return static_cast<int>(i);
    }
    return -1;
  }
  // Without a positive total the weights cannot rank the candidates, so each gets the same chance.
  return engine::Random::Range(0, static_cast<int>(candidates.size()));
}

std::vector<LootItem> LootList::GenerateItems() const {
  if (m_lootItems.lootItems.empty()) {
    DataProblems::ReportOnce("loot-empty:" + m_name, "Loot list \"" + engine::Log::Neutralize(m_name) +
                                                         "\" has no items: nothing is found from it.");
    return {};
  }
  // Drawn entries are removed from this copy, which prevents repeats within one call and leaves
  // the table itself whole for the next.
  std::vector<ProbableLootItem> working = m_lootItems.lootItems;
  std::vector<LootItem> result;
  for (size_t i = 0; i < m_probabilities.size(); ++i) {
    float v = engine::Random::Value();
    // The first failed roll ends the series, so chances multiply: with 0.8 and 0.5, a second item
    // turns up in 0.4 of the calls. Once the copy is empty, further successful rolls add nothing.
    if (!(v < m_probabilities[i])) break;
    int idx = SelectByWeight(working);
    if (idx >= 0) {
      result.push_back(working[static_cast<size_t>(idx)].loot);
      working.erase(working.begin() + idx);
    }
  }
  return result;
}

std::optional<LootItem> LootList::GenerateItem() const {
  int idx = SelectByWeight(m_lootItems.lootItems);
  // An index of -1 can also come from rounding in a filled table, so only a truly empty one is
  // reported.
  if (idx < 0) {
    if (m_lootItems.lootItems.empty())
      DataProblems::ReportOnce("loot-empty:" + m_name, "Loot list \"" + engine::Log::Neutralize(m_name) +
                                                           "\" has no items: nothing is found from it.");
    return std::nullopt;
  }
  return m_lootItems.lootItems[static_cast<size_t>(idx)].loot;
}

namespace {
struct LootState {
  bool loaded = false;
  std::vector<LootList> lists;
};
// A function-local static is built on first call, so its use does not depend on the order in which
// static objects of different files are initialised.
LootState& Loot() {
  static LootState s;
  return s;
}
}  // namespace

// Marks the tables as loaded before parsing, so a later Find does not put the default file in
// place of this text. The old tables are dropped first; text that cannot be read therefore leaves
// no tables at all.
void LootTables::Load(std::string_view text, std::string_view source) {
  LootState& s = Loot();
  s.loaded = true;
  s.lists.clear();
  std::vector<LootList> lists;
  if (!engine::FromJson(text, lists, source)) return;
  s.lists = std::move(lists);
}

// The pointer refers into the shared list and is invalid after the next Load or Reset. If two
// tables share a name, the first one is returned.
const LootList* LootTables::Find(std::string_view name) {
  LootState& s = Loot();
  if (!s.loaded) {
    // Set before reading, so a missing file is tried once and not again on each lookup.
    s.loaded = true;
    if (const std::string* text = engine::AssetDatabase::ReadTextShared(kDefaultFile)) Load(*text, kDefaultFile);
  }
  for (const auto& l : s.lists)
    if (l.m_name == name) return &l;
  return nullptr;
}

void LootTables::Reset() {
  Loot().loaded = false;
  Loot().lists.clear();
}

// ---- inventory ----

void Inventory::CollectCatalogue() {
  // A catalogue that was filled in beforehand is kept as it is; components are gathered only when
  // it is empty.
  if (!m_allItems.empty() || !gameObject()) return;
  std::vector<InventoryItemBase*> found;
  gameObject()->GetComponentsInChildren(found, true);
  for (auto* item : found) m_allItems.emplace_back(item);
}

void Inventory::Awake() {
  if (!InitSimpleSingleton<Inventory>(this, s_instance)) return;
  CollectCatalogue();
  for (const auto& [id, count] : m_designerStock) {
    InventoryItemBase* item = GetItem(id);
    if (!item) {
      DataProblems::ReportOnce("item-unknown:" + InventoryItemIdName(id),
                               "Inventory.m_items: no item description with Id = " + InventoryItemIdName(id) +
                                   " in the catalogue; the entry is skipped.");
      continue;
    }
    // Repeated ids add up, so entries of 3 and 2 give 5, and a negative sum is held at 0.
    if (Record* r = FindRecord(id)) r->count = std::max(0, r->count + count);
    else m_items.push_back(Record{engine::Ref<InventoryItemBase>(item), std::max(0, count)});
  }
  std::string stored = engine::Prefs::GetString(kPrefKey);
  // SetJson clears the stock once the text proves usable, so the designer stock is replaced, not
  // added to. Unusable text leaves the designer stock in force.
  if (!stored.empty()) SetJson(stored);
  // Auto-consume items are used up as soon as they are in stock. Iterate over a
  // copy of the ids: consuming may rewrite the stock.
  std::vector<std::pair<InventoryItemId, int>> autos;
  for (const auto& r : m_items)
    if (r.item && r.item->AutoConsume()) autos.emplace_back(r.item->Id(), r.count);
  for (auto& [id, count] : autos) ConsumeItem(id, count);
}

// The pointer is valid only until m_items grows or is cleared. Records whose item is gone are
// passed over, so callers may use r->item without a check.
Inventory::Record* Inventory::FindRecord(InventoryItemId id) {
  for (auto& r : m_items)
    if (r.item && r.item->Id() == id) return &r;
  return nullptr;
}

const Inventory::Record* Inventory::FindRecord(InventoryItemId id) const {
  for (const auto& r : m_items)
    if (r.item && r.item->Id() == id) return &r;
  return nullptr;
}

InventoryItemBase* Inventory::GetItem(InventoryItemId itemId) const {
  for (const auto& i : m_allItems)
    if (i && i->Id() == itemId) return i.Get();
  return nullptr;
}

// An unknown id ends here without a save or an InventoryChanged event.
void Inventory::AddItem(InventoryItemId itemId, int count) {
  InventoryItemBase* item = GetItem(itemId);
  if (!item) {
    DataProblems::ReportOnce("item-unknown:" + InventoryItemIdName(itemId),
                             "Inventory: no item description with Id = " + InventoryItemIdName(itemId) +
                                 " in the catalogue; the item is not added.");
    return;
  }
  AddItem(item, count);
}

void Inventory::AddItem(InventoryItemBase* item, int count) {
  if (!item) return;
  if (Record* r = FindRecord(item->Id())) {
    // Added in long long and held to the int32 range: 2147483640 + 100 becomes 2147483647. A
    // negative count lowers the stock, but not below 0.
    r->count = static_cast<int32_t>(std::clamp<long long>(static_cast<long long>(count) + r->count, 0, INT32_MAX));
  } else {
    // Stock entries refer to the catalogue's description itself.
    m_items.push_back(Record{engine::Ref<InventoryItemBase>(item), std::max(0, count)});
  }
  // ConsumeItem saves and notifies on each of its paths, hence the else. It uses up only the
  // pieces just added; if the item refuses, as a power-up does outside an expedition, they stay in
  // stock.
  if (item->AutoConsume()) ConsumeItem(item->Id(), count);
  else OnInventoryChanged();
}

// The item's effect comes first and the deduction second, so a refusal costs nothing. Too few
// pieces, a refusal and an id not in stock all return false, yet still save and notify. A record
// that falls to 0 stays in m_items and keeps its place in the order.
bool Inventory::ConsumeItem(InventoryItemId itemId, int count) {
  Record* r = FindRecord(itemId);
  if (r && r->count < count) {
    engine::Log::Warning("Not enought " + r->item->ObjectName() + " " + std::to_string(r->count) + " < " +
                         std::to_string(count));
  } else if (r && r->item->Consume(static_cast<float>(count))) {
    r = FindRecord(itemId);  // Consume may have changed the stock
    if (r) r->count -= count;
    OnInventoryChanged();
    return true;
  }
  OnInventoryChanged();
  return false;
}

int Inventory::GetCount(InventoryItemId itemId) const {
  const Record* r = FindRecord(itemId);
  return r ? r->count : 0;
}

int Inventory::GetGroupCount(InventoryItemGroup group) const {
  int sum = 0;
  for (const auto& r : m_items)
    if (r.item && r.item->Group() == group) sum += r.count;
  return sum;
}

// Returns copies, so changing them does not touch the stock. Records with a count of 0 are
// included.
std::vector<Inventory::Record> Inventory::GetGroup(InventoryItemGroup group) const {
  std::vector<Record> out;
  for (const auto& r : m_items)
    if (r.item && r.item->Group() == group) out.push_back(r);
  return out;
}

std::string Inventory::GetItemIcon(InventoryItemId itemId) const {
  InventoryItemBase* item = GetItem(itemId);
  return item ? item->Icon() : std::string();
}

std::string Inventory::GetItemAuxIcon(InventoryItemId itemId) const {
  InventoryItemBase* item = GetItem(itemId);
  if (!item) return {};
  return item->AuxIcon().empty() ? item->Icon() : item->AuxIcon();
}

std::string Inventory::GetJson() const {
  std::string out = "{\"Inventory\":[";
  bool first = true;
  for (const auto& r : m_items) {
    if (!r.item) continue;
    // A flag and not the loop position decides on the comma, because skipped records would
    // otherwise leave a stray one.
    if (!first) out += ',';
    first = false;
    out += "{\"ItemId\":";
    engine::AppendJsonString(out, InventoryItemIdName(r.item->Id()));
    out += ",\"Count\":" + std::to_string(r.count) + "}";
  }
  out += "]}";
  return out;
}

// Both checks of the overall shape come before the stock is cleared, so unusable text loses
// nothing. After that, a bad entry costs only itself. This method neither saves nor sends
// InventoryChanged.
void Inventory::SetJson(std::string_view json) {
  std::string err;
  auto parsed = engine::ParseJson(json, &err);
  if (!parsed || !parsed->is_object()) {
    engine::Log::Error("Inventory: stored stock is unreadable (" + (parsed ? std::string("not an object") : err) +
                       "); the stock is left as it was.");
    return;
  }
  const engine::OrderedJson& root = *parsed;
  auto arr = root.find("Inventory");
  if (arr == root.end() || !arr->is_array()) {
    engine::Log::Error("Inventory: stored stock has no \"Inventory\" array; the stock is left as it was.");
    return;
  }
  m_items.clear();
  size_t index = 0;
  for (const auto& entry : *arr) {
    std::string where = "Inventory[" + std::to_string(index++) + "]";
    if (!entry.is_object()) {
      engine::Log::Error("Inventory: " + where + ": expected an object; entry skipped.");
      continue;
    }
    std::string idText;
    if (auto it = entry.find("ItemId"); it != entry.end() && it->is_string()) idText = it->get<std::string>();
    InventoryItemId id = InventoryItemId::Unknown;
    InventoryItemBase* item = InventoryItemIdFromName(idText, id) ? GetItem(id) : nullptr;
    if (!item) {
      engine::Log::Error("Failed to load inventory item with Id = " + engine::Log::Neutralize(idText));
      continue;
    }
    long long count = 0;
    if (auto it = entry.find("Count"); it != entry.end() && it->is_number()) {
      double d = it->get<double>();
      // Capped before the cast, since converting a double too large for the target type is
      // undefined. Fractions are cut off: 2.9 becomes 2.
      count = d > 2147483647.0 ? 2147483647LL : static_cast<long long>(d);
    }
    // Entries with nothing in stock are dropped, so records that GetJson wrote with a count of 0
    // do not come back.
    if (count <= 0) continue;
    if (Record* r = FindRecord(id)) r->count = static_cast<int32_t>(std::min<long long>(2147483647LL, r->count + count));
    else m_items.push_back(Record{engine::Ref<InventoryItemBase>(item), static_cast<int32_t>(count)});
  }
}

void Inventory::OnInventoryChanged() {
  // Stored before the event goes out, so a listener that reads the stored form finds the new
  // stock.
  engine::Prefs::SetString(kPrefKey, GetJson());
  engine::Prefs::Save();
  EventHub::SendSimpleEvent(SimpleEvents::InventoryChanged);
}

namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the loaded loot tables and the inventory instance.
[[maybe_unused]] const int kResetListener = engine::Engine::AddResetListener([] {
  LootTables::Reset();
  Inventory::ResetForTests();
});
}  // namespace
