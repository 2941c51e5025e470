// The stock, its stored form, power-ups and loot tables.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "expedition/ExpeditionTestSupport.h"

namespace {

using expedition_test::ExpeditionFixture;
using expedition_test::MessageLog;

// Covers the stock of items, its stored JSON form, the use of power-ups and the drawing of loot.
// Additions and consumption change the records in m_items, and the stock is written to Prefs under
// the key "Inventory", from which a new inventory loads. Tests of loading therefore fill Prefs
// before the inventory is created. Power-ups act on a running expedition, so their tests start one
// first. The loot tests queue fixed random floats where an exact result matters and use many draws
// with a tolerance where only the distribution does.
class InventoryTest : public ExpeditionFixture {};

TEST_F(InventoryTest, StoredFormKeepsTheOrderOfFirstAddition) {
  Inventory* inv = AddInventory();
  inv->AddItem(InventoryItemId::Mineral1, 4);
  inv->AddItem(InventoryItemId::PowerUpHealth, 1);
  EXPECT_EQ(engine::Prefs::GetString("Inventory"),
            R"({"Inventory":[{"ItemId":"Mineral1","Count":4},{"ItemId":"PowerUpHealth","Count":1}]})");
}

TEST_F(InventoryTest, NegativeAddsStopAtZeroAndEmptyRecordsAreDroppedOnLoad) {
  Inventory* inv = AddInventory();
  inv->AddItem(InventoryItemId::Mineral2, 3);
  // 3 - 5 would be -2, so the count stops at 0. The record survives in memory and in the stored
  // text until the next load, which leaves out records with a count of 0.
  inv->AddItem(InventoryItemId::Mineral2, -5);
  EXPECT_EQ(inv->GetCount(InventoryItemId::Mineral2), 0);
  ASSERT_EQ(inv->m_items.size(), 1u);
  EXPECT_EQ(engine::Prefs::GetString("Inventory"), R"({"Inventory":[{"ItemId":"Mineral2","Count":0}]})");
  inv->SetJson(engine::Prefs::GetString("Inventory"));
  EXPECT_TRUE(inv->m_items.empty());
  inv->AddItem(InventoryItemId::Mineral3, -2);  // a first addition below zero still makes a record
  ASSERT_EQ(inv->m_items.size(), 1u);
  EXPECT_EQ(inv->m_items[0].count, 0);
}

// The group total adds only matching items: 2 + 3 + 4 = 9 power-ups, with the 7 minerals counted
// apart. GetGroup keeps the order of addition, so the mineral added between the power-ups leaves
// no gap in the result.
TEST_F(InventoryTest, CountsByIdAndGroup) {
  Inventory* inv = AddInventory();
  EXPECT_EQ(inv->GetCount(InventoryItemId::Mineral4), 0);
  inv->AddItem(InventoryItemId::PowerUpEnergy, 2);
  inv->AddItem(InventoryItemId::Mineral1, 7);
  inv->AddItem(InventoryItemId::PowerUpHealth, 3);
  inv->AddItem(InventoryItemId::PowerUpStrength, 4);
  EXPECT_EQ(inv->GetGroupCount(InventoryItemGroup::PowerUps), 9);
  EXPECT_EQ(inv->GetGroupCount(InventoryItemGroup::Minerals), 7);
  auto group = inv->GetGroup(InventoryItemGroup::PowerUps);
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(group[0].item->Id(), InventoryItemId::PowerUpEnergy);
  EXPECT_EQ(group[2].item->Id(), InventoryItemId::PowerUpStrength);
}

TEST_F(InventoryTest, ConsumingMoreThanTheStockWarnsAndStillNotifies) {
  Inventory* inv = AddInventory();
  inv->AddItem(InventoryItemId::PowerUpHealth, 1);
  MessageLog messages;
  // Watching starts after AddItem, so the counts below come from ConsumeItem alone.
  messages.Watch({SimpleEvents::InventoryChanged});
  engine::LogCapture log;
  // A request larger than the stock takes nothing, not even the one item present. The change
  // message is sent all the same, so listeners cannot read it as proof that a count changed.
  EXPECT_FALSE(inv->ConsumeItem(InventoryItemId::PowerUpHealth, 2));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Not enought PowerUpHealth 1 < 2"));
  EXPECT_EQ(inv->GetCount(InventoryItemId::PowerUpHealth), 1);
  EXPECT_EQ(messages.Count(SimpleEvents::InventoryChanged), 1);
  EXPECT_FALSE(inv->ConsumeItem(InventoryItemId::Mineral3, 1));  // no record at all
  EXPECT_EQ(messages.Count(SimpleEvents::InventoryChanged), 2);
}

TEST_F(InventoryTest, MineralsAreSpentAndTheRecordStays) {
  Inventory* inv = AddInventory();
  inv->AddItem(InventoryItemId::Mineral1, 2);
  EXPECT_TRUE(inv->ConsumeItem(InventoryItemId::Mineral1, 2));
  EXPECT_EQ(inv->GetCount(InventoryItemId::Mineral1), 0);
  // Spending the last item leaves a record with a count of 0, so the size of m_items does not tell
  // how many kinds are in stock.
  EXPECT_EQ(inv->m_items.size(), 1u);
}

TEST_F(InventoryTest, LoadingSkipsUnknownIdsAndKeepsTheRest) {
  // The text must be in Prefs before AddInventory, which loads it. Of its four entries only
  // Mineral3 survives: Mineral9 and Credits are logged by id, and the bare 7 is not a record.
  engine::Prefs::SetString(
      "Inventory",
      R"({"Inventory":[{"ItemId":"Mineral9","Count":4},{"ItemId":"Mineral3","Count":2},{"ItemId":"Credits","Count":5},7]})");
  engine::LogCapture log;
  Inventory* inv = AddInventory();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to load inventory item with Id = Mineral9"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to load inventory item with Id = Credits"));
  EXPECT_EQ(inv->GetCount(InventoryItemId::Mineral3), 2);
  ASSERT_EQ(inv->m_items.size(), 1u);
  // Loaded records refer to the catalogue descriptions themselves.
  EXPECT_EQ(inv->m_items[0].item.Get(), inv->GetItem(InventoryItemId::Mineral3));
}

TEST_F(InventoryTest, UnreadableStoredStockKeepsTheDesignerStock) {
  engine::Prefs::SetString("Inventory", "{not json");
  engine::LogCapture log;
  // The object is built detached so that the item description and the designer stock are in place
  // before it joins the scene. The stored text cannot be parsed, so the designer's 3 minerals
  // remain and a single error is logged.
  auto obj = engine::GameObject::MakeDetached("Inventory");
  auto* inv = obj->AddComponent<Inventory>();
  auto* m = obj->CreateChild("Mineral1")->AddComponent<MineralItem>();
  m->m_id = InventoryItemId::Mineral1;
  inv->m_designerStock = {{InventoryItemId::Mineral1, 3}};
  engine::SceneManager::Active().AddRoot(std::move(obj));
  EXPECT_EQ(inv->GetCount(InventoryItemId::Mineral1), 3);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

// The second component is refused with an error that names its game object, and Instance() keeps
// pointing at the first one.
TEST_F(InventoryTest, ASecondInventoryIsRefused) {
  Inventory* first = AddInventory();
  engine::LogCapture log;
  auto obj = engine::GameObject::MakeDetached("Inventory2");
  obj->AddComponent<Inventory>();
  engine::SceneManager::Active().AddRoot(std::move(obj));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Attempt to initialize singleton Inventory2 second time."));
  EXPECT_EQ(Inventory::Instance(), first);
}

TEST_F(InventoryTest, AutoConsumeItemsAreUsedWhenAdded) {
  Inventory* inv = AddInventory();
  auto* item = inv->GetItem(InventoryItemId::Mineral4);
  // With this flag the 3 added minerals are consumed within AddItem, so the count is back at 0
  // when the call returns.
  item->m_autoConsume = true;
  inv->AddItem(InventoryItemId::Mineral4, 3);
  EXPECT_EQ(inv->GetCount(InventoryItemId::Mineral4), 0);
}

TEST_F(InventoryTest, UnknownIdIsLoggedOnceAndNothingIsAdded) {
  // This inventory gets no child items, so no id has a description. Both additions are refused,
  // but the missing id is reported only the first time.
  auto obj = engine::GameObject::MakeDetached("Inventory");
  auto* inv = obj->AddComponent<Inventory>();
  engine::SceneManager::Active().AddRoot(std::move(obj));
  engine::LogCapture log;
  inv->AddItem(InventoryItemId::Mineral2, 3);
  inv->AddItem(InventoryItemId::Mineral2, 3);
  EXPECT_EQ(log.Count("no item description with Id = Mineral2"), 1);
  EXPECT_TRUE(inv->m_items.empty());
}

// Only Mineral1 gets an auxiliary icon, so Mineral2 shows the fallback to its main icon. An id for
// which no icon is found gives an empty path.
TEST_F(InventoryTest, IconsFallBackToTheMainIcon) {
  Inventory* inv = AddInventory();
  inv->GetItem(InventoryItemId::Mineral1)->m_aux_icon = "art/items/aux1.svg";
  EXPECT_EQ(inv->GetItemAuxIcon(InventoryItemId::Mineral1), "art/items/aux1.svg");
  EXPECT_EQ(inv->GetItemAuxIcon(InventoryItemId::Mineral2), "art/items/mineral2.svg");
  EXPECT_EQ(inv->GetItemIcon(InventoryItemId::Credits), "");
}

// ---- power-ups ----

TEST_F(InventoryTest, HealthPowerUpRaisesHealthAndLogsOnlyItsEvent) {
  Expedition* e = StartNormalExpedition();
  inventory->AddItem(InventoryItemId::PowerUpHealth, 1);
  e->m_Health->SetCurrentValue(90);
  int energy = e->CurrentEnergy();
  // Watching starts after health was set to 90, so that assignment cannot satisfy the check for a
  // change message.
  MessageLog messages;
  messages.Watch({SimpleEvents::ParameterValueChanged});
  ASSERT_TRUE(inventory->ConsumeItem(InventoryItemId::PowerUpHealth, 1));
  EXPECT_EQ(e->m_Health->CurrentValue(), 100);  // 90 + 25, capped
  EXPECT_EQ(e->CurrentEnergy(), energy);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::PowerUpHealth), 0);
  EXPECT_GE(messages.Count(SimpleEvents::ParameterValueChanged), 1);
  // One use is reported once to the analytics and once to the client, under the same event name.
  ASSERT_EQ(platform->analytics->custom.size(), 1u);
  const auto& ev = platform->analytics->custom[0];
  EXPECT_EQ(ev.name, "health_powerup_used");
  ASSERT_EQ(platform->client->events.size(), 1u);
  EXPECT_EQ(platform->client->events[0].name, "health_powerup_used");
  // The nine properties are compared by position, so their order is part of what is checked.
  // std::get also fixes their types: health at index 7 must be an int32_t and the full distance at
  // index 2 a float.
  ASSERT_EQ(ev.properties.size(), 9u);
  const char* names[] = {"steps_made", "distance_done", "distance_full", "energy", "air",
                         "food",       "fuel",          "health",        "strength"};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(ev.properties[i].name, names[i]);
  EXPECT_EQ(std::get<int32_t>(ev.properties[7].value), 90);  // taken before the change
  EXPECT_FLOAT_EQ(std::get<float>(ev.properties[2].value), 10.0f);
}

// Without a running expedition the power-up has nothing to act on, so ConsumeItem returns false
// and the item is not used up.
TEST_F(InventoryTest, PowerUpOutsideAnExpeditionIsKept) {
  Inventory* inv = AddInventory();
  inv->AddItem(InventoryItemId::PowerUpEnergy, 1);
  EXPECT_FALSE(inv->ConsumeItem(InventoryItemId::PowerUpEnergy, 1));
  EXPECT_EQ(inv->GetCount(InventoryItemId::PowerUpEnergy), 1);
}

// ---- loot ----

LootList MakeList(std::vector<float> weights, std::vector<float> probabilities) {
  LootList list;
  list.m_name = "test";
  // Ids are handed out from 1 upwards, so the first weight belongs to Mineral1 and the second to
  // Mineral2; the draw tests rely on that mapping.
  int id = 1;
  for (float w : weights)
    list.m_lootItems.lootItems.push_back({w, LootItem{static_cast<InventoryItemId>(id++), 1, 0}});
  list.m_probabilities = std::move(probabilities);
  return list;
}

// In the first run 0.99 passes the chance of 1.0, and 0.2 x 2 = 0.4 falls within the first weight.
// Then 0.4 passes the chance of 0.5, leaving 0.9 for the second weight roll. In the next run 0.9 x
// 2 = 1.8 lies beyond the first weight and selects Mineral2.
TEST_F(InventoryTest, SecondDrawIsTriedOnlyAfterTheFirstAndNeverRepeats) {
  LootList list = MakeList({1, 1}, {1.0f, 0.5f});
  // Rolls: first chance, first weight, second chance.
  engine::Random::QueueFloats({0.99f, 0.2f, 0.4f, 0.9f});
  auto items = list.GenerateItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].m_item, InventoryItemId::Mineral1);
  EXPECT_EQ(items[1].m_item, InventoryItemId::Mineral2);  // the only one left
  engine::Random::QueueFloats({0.3f, 0.9f, 0.5f});  // the second chance fails at exactly 0.5
  items = list.GenerateItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].m_item, InventoryItemId::Mineral2);
  // A roll of 0.0 against a chance of 0.0 must fail, so a chance succeeds only when the roll is
  // strictly below it.
  LootList never = MakeList({1, 1}, {0.0f, 1.0f});
  engine::Random::QueueFloats({0.0f});
  EXPECT_TRUE(never.GenerateItems().empty());  // the second is not tried after a failed first
}

TEST_F(InventoryTest, SecondDrawHappensAboutHalfTheTime) {
  LootList list = MakeList({1, 1, 1}, {1.0f, 0.5f});
  int seconds = 0;
  const int runs = 4000;
  for (int i = 0; i < runs; ++i) {
    auto items = list.GenerateItems();
    ASSERT_GE(items.size(), 1u);
    if (items.size() == 2) {
      ++seconds;
      EXPECT_NE(items[0].m_item, items[1].m_item);
    }
  }
  // About 2000 of the 4000 runs should give two items. The standard deviation of the share is
  // about 0.008, so a tolerance of 0.05 makes a chance failure very unlikely.
  EXPECT_NEAR(static_cast<double>(seconds) / runs, 0.5, 0.05);
}

TEST_F(InventoryTest, WeightSelectionWalksTheRunningSum) {
  std::vector<LootList::ProbableLootItem> c = MakeList({1, 3}, {}).m_lootItems.lootItems;
  // The roll is scaled by the total weight of 4 and compared with the running sums 1 and 4, each
  // limit included. 0.2501 gives 1.0004, just past the first item, and 1.0 gives 4, which still
  // lands on the last.
  engine::Random::QueueFloats({0.25f, 0.2501f, 1.0f});
  EXPECT_EQ(LootList::SelectByWeight(c), 0);  // 4 x 0.25 = 1 <= 1
  EXPECT_EQ(LootList::SelectByWeight(c), 1);
  EXPECT_EQ(LootList::SelectByWeight(c), 1);
  EXPECT_EQ(LootList::SelectByWeight({}), -1);
  // Weights of 0 pick uniformly.
  auto zero = MakeList({0, 0, 0}, {}).m_lootItems.lootItems;
  int hits[3] = {0, 0, 0};
  // The result is used directly as an index, which works because the list is not empty; an empty
  // one would give -1.
  for (int i = 0; i < 3000; ++i) ++hits[LootList::SelectByWeight(zero)];
  for (int h : hits) EXPECT_NEAR(h, 1000, 120);
}

// An upper bound below the lower one means a fixed count: {2, 0} gives 2 and {5, 2} gives 5.
// Otherwise the count lies between the bounds, both included.
TEST_F(InventoryTest, CountRangeOfALootItem) {
  LootItem fixed{InventoryItemId::Mineral1, 2, 0};
  EXPECT_FLOAT_EQ(fixed.GetCount(), 2);
  LootItem backwards{InventoryItemId::Mineral1, 5, 2};
  EXPECT_FLOAT_EQ(backwards.GetCount(), 5);
  LootItem range{InventoryItemId::Mineral1, 2, 5};
  for (int i = 0; i < 200; ++i) {
    float n = range.GetCount();
    EXPECT_GE(n, 2.0f);
    EXPECT_LE(n, 5.0f);
  }
}

// Drawing from an empty list returns an empty optional each time, while the error naming the list
// is logged only once.
TEST_F(InventoryTest, EmptyLootListGivesNothingAndLogsOnce) {
  LootList empty;
  empty.m_name = "band3";
  engine::LogCapture log;
  EXPECT_FALSE(empty.GenerateItem().has_value());
  EXPECT_FALSE(empty.GenerateItem().has_value());
  EXPECT_EQ(log.Count("Loot list \"band3\" has no items"), 1);
}

TEST_F(InventoryTest, LootTablesAreFoundByName) {
  WriteAsset("data/loot.json",
             R"([{"m_name":"early","m_lootItems":{"lootItems":[{"weight":1,"loot":{"m_item":"Mineral2","m_countFrom":1,"m_countTo":3}}]},"m_probabilities":[1.0]}])");
  const LootList* early = LootTables::Find("early");
  ASSERT_NE(early, nullptr);
  ASSERT_EQ(early->m_lootItems.lootItems.size(), 1u);
  EXPECT_EQ(early->m_lootItems.lootItems[0].loot.m_item, InventoryItemId::Mineral2);
  // An unknown name gives a null pointer, so callers have to test the result before using it.
  EXPECT_EQ(LootTables::Find("late"), nullptr);
}

}  // namespace
