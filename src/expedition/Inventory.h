#pragma once
// The player's stock of minerals and power-ups, the item descriptions, and the
// loot lists that decide what an expedition finds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/data/Record.h"
#include "foundation/InventoryItemId.h"
#include "foundation/Singleton.h"

enum class InventoryItemGroup : int32_t { Minerals = 0, PowerUps = 1 };

inline constexpr engine::EnumName<InventoryItemGroup> kInventoryItemGroupNames[] = {
    {InventoryItemGroup::Minerals, "Minerals"},
    {InventoryItemGroup::PowerUps, "PowerUps"},
};

// "Mineral2" for Mineral2; the number in decimal for a value without a name.
std::string InventoryItemIdName(InventoryItemId id);
// Accepts a member name only (the stored form).
bool InventoryItemIdFromName(std::string_view name, InventoryItemId& out);

// An item description, made by the designers (one per id).
class InventoryItemBase : public engine::Component {
 public:
  ENGINE_COMPONENT(InventoryItemBase)
  InventoryItemId m_id = InventoryItemId::Unknown;
  InventoryItemGroup m_group = InventoryItemGroup::Minerals;
  std::string m_icon;      // picture asset path
  std::string m_aux_icon;  // may be empty: lookups fall back to m_icon
  std::string m_nameId;
  std::string m_descriptionId;
  bool m_autoConsume = false;

  InventoryItemId Id() const { return m_id; }
  InventoryItemGroup Group() const { return m_group; }
  const std::string& Icon() const { return m_icon; }
  const std::string& AuxIcon() const { return m_aux_icon; }
  const std::string& NameId() const { return m_nameId; }
  const std::string& DescriptionId() const { return m_descriptionId; }
  bool AutoConsume() const { return m_autoConsume; }
  // The name used in log lines: the object's name.
  std::string ObjectName() const;

  // Whether the consumption took place. The base agrees and does nothing else.
  virtual bool Consume(float count);
};

// Minerals are only counted and spent.
class MineralItem : public InventoryItemBase {
 public:
  ENGINE_COMPONENT(MineralItem)
  bool Consume(float count) override;
};

// Raises energy, health and strength of the running expedition.
class PowerupItem : public InventoryItemBase {
 public:
  ENGINE_COMPONENT(PowerupItem)
  int32_t m_energy = 0;   // per piece
  int32_t m_health = 0;
  int32_t m_strength = 0;
  engine::AudioClipRef m_consumeAudioClip;

  // Applies `count` pieces to the running expedition. Without a running
  // expedition nothing is applied and false is returned, so no piece is lost.
  bool Consume(float count) override;
};

// One piece count of a loot table: which item and how many.
struct LootItem {
  InventoryItemId m_item = InventoryItemId::Unknown;
  float m_countFrom = 0.0f;
  float m_countTo = 0.0f;

  // m_countFrom when the range is empty (m_countTo <= 0 or from >= to), otherwise a
  // uniform draw from [from, to]. The expedition end truncates it to whole pieces.
  float GetCount() const;
  void Visit(engine::RecordVisitor& v);
};

// A loot table: weighted candidates and the chances of a first, second, ... draw.
struct LootList {
  struct ProbableLootItem {
    float weight = 0.0f;
    LootItem loot;
    void Visit(engine::RecordVisitor& v);
  };
  struct ProbableLootItemList {
    std::vector<ProbableLootItem> lootItems;
    void Visit(engine::RecordVisitor& v);
  };

  std::string m_name;  // designer label; also how level bands refer to a table of data/loot.json
  ProbableLootItemList m_lootItems;
  std::vector<float> m_probabilities;

  // Several different items: a first with chance m_probabilities[0], a second only
  // when the first roll succeeded, and so on; no entry twice.
  std::vector<LootItem> GenerateItems() const;
  // One item by weight; nothing (logged once per table) when the table is empty.
  std::optional<LootItem> GenerateItem() const;

  // Index chosen by weight, or -1 (empty list, or rounding ended the walk without a match).
  static int SelectByWeight(const std::vector<ProbableLootItem>& candidates);

  void Visit(engine::RecordVisitor& v);
};

// The loot tables of data/loot.json, by name. Loaded on first use.
class LootTables {
 public:
  static const LootList* Find(std::string_view name);
  // Replaces the tables with those of `text` (a JSON array of LootList records).
  static void Load(std::string_view text, std::string_view source);
  static void Reset();  // forget the loaded tables (tests)
  static constexpr const char* kDefaultFile = "data/loot.json";
};

class Inventory : public SingletonSimple<Inventory> {
 public:
  ENGINE_COMPONENT(Inventory)
  struct Record {
    engine::Ref<InventoryItemBase> item;
    int32_t count = 0;  // never negative
  };

  static constexpr const char* kPrefKey = "Inventory";

  // The stock, in order of first addition. Designer contents are the stock of a
  // player with nothing stored.
  std::vector<Record> m_items;
  // The catalogue of item descriptions. Empty: the item components on this object
  // and its children are taken when the inventory is created.
  std::vector<engine::Ref<InventoryItemBase>> m_allItems;
  // The designer's starting stock by id ({"item": "Mineral1", "count": 3}); it becomes
  // m_items when the inventory is created, before the stored stock is read.
  std::vector<std::pair<InventoryItemId, int32_t>> m_designerStock;

  static Inventory* Instance() { return s_instance.Get(); }
  static bool IsInstantiated() { return static_cast<bool>(s_instance); }

  void Awake() override;

  void AddItem(InventoryItemId itemId, int count);
  void AddItem(InventoryItemBase* item, int count);
  bool ConsumeItem(InventoryItemId itemId, int count);
  int GetCount(InventoryItemId itemId) const;
  int GetGroupCount(InventoryItemGroup group) const;
  std::vector<Record> GetGroup(InventoryItemGroup group) const;
  InventoryItemBase* GetItem(InventoryItemId itemId) const;
  std::string GetItemIcon(InventoryItemId itemId) const;
  std::string GetItemAuxIcon(InventoryItemId itemId) const;

  // The stored form: {"Inventory":[{"ItemId":"Mineral1","Count":4},...]}.
  std::string GetJson() const;
  void SetJson(std::string_view json);
  // Writes the stored form under "Inventory", makes it durable, sends InventoryChanged.
  void OnInventoryChanged();

  // Test isolation: forget the instance.
  static void ResetForTests() { s_instance.Reset(); }

 private:
  Record* FindRecord(InventoryItemId id);
  const Record* FindRecord(InventoryItemId id) const;
  void CollectCatalogue();
};
