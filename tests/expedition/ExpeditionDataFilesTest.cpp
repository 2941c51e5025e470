// The shipped designer data of the expedition and the fleet reads cleanly: the events
// file, the loot tables, the fleet and the inventory template.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Json.h"
#include "engine/scenefile/SceneFile.h"
#include "expedition/ExpeditionTestSupport.h"

namespace {

// Reads the shipped data files with the game's own loaders and checks them against the rules the
// code relies on: known ids, valid picture numbers, unique names and prices that rise. Log
// captures opened before loading turn a complaint of the loader into a failure. The checks follow
// the data's present shape, so adding a ship, an item or an inventory id means changing the
// numbers here too.
class ExpeditionDataFilesTest : public expedition_test::ExpeditionFixture {
 protected:
  // The root is set after the base set-up, so that the shipped assets are read whatever root that
  // set-up leaves behind.
  void SetUp() override {
    ExpeditionFixture::SetUp();
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    RegisterExpeditionTypes();
  }
};

TEST_F(ExpeditionDataFilesTest, EventsFileHasCompleteEventsForEveryListAndQuest) {
  auto text = engine::AssetDatabase::ReadText("data/events.json");
  ASSERT_TRUE(text);
  engine::LogCapture log;
  auto events = LoadGameEvents(*text, "data/events.json");
  // Pictures are 1-based indexes into the catalogue's picture list.
  auto catalogue = engine::ParseJson(engine::AssetDatabase::ReadText("data/catalogue.json").value_or(""));
  ASSERT_TRUE(catalogue && catalogue->contains("m_EventSprites"));
  const int pictures = static_cast<int>(catalogue->at("m_EventSprites").size());
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
  std::map<std::string, int> perList;
  // One set serves the whole file, so an event number must be unique across lists and not just
  // within its own.
  std::set<int> numbers;
  for (const auto& e : events) {
    ++perList[e->list];
    EXPECT_TRUE(numbers.insert(e->number).second) << "number " << e->number << " twice";
    EXPECT_TRUE(e->Problems().empty()) << e->description;
    EXPECT_GE(e->image, 1);
    EXPECT_LE(e->image, pictures);
    // A result may hold several steps. A step that could not be read has no action and carries the
    // reason in its problem text.
    for (const auto& answer : e->consequences)
      for (const auto& slot : answer)
        for (const auto& step : ParseOutcome(slot->result)) EXPECT_TRUE(step.action) << step.problem;
  }
  // A list missing from the file fails here as a count of 0, since operator[] adds the absent key.
  for (int i = 1; i <= 8; ++i) EXPECT_GE(perList["events" + std::to_string(i)], 1) << i;
  for (int q = 1; q <= 9; ++q) EXPECT_GE(perList["quest" + std::to_string(q)], 3) << q;
}

TEST_F(ExpeditionDataFilesTest, LootTablesNameKnownItemsAndCoverTheBands) {
  for (const char* name : {"loot_common", "loot_uncommon", "loot_rare", "loot_precious"}) {
    const LootList* list = LootTables::Find(name);
    ASSERT_NE(list, nullptr) << name;
    EXPECT_FALSE(list->m_lootItems.lootItems.empty());
    EXPECT_FALSE(list->m_probabilities.empty());
    for (const auto& c : list->m_lootItems.lootItems) {
      EXPECT_GT(c.weight, 0.0f);
      EXPECT_NE(c.loot.m_item, InventoryItemId::Unknown);
      // Credits have no slot in the completion dialog, so a loot table must not hand them out.
      EXPECT_NE(c.loot.m_item, InventoryItemId::Credits);
      EXPECT_GE(c.loot.m_countFrom, 1.0f);
    }
  }
}

TEST_F(ExpeditionDataFilesTest, FleetHasTheFiveTypesTwiceAndTheStartShipOwned) {
  engine::LogCapture log;
  auto* parent = engine::CreateObject("Player");
  auto fleet = Spaceship::LoadFleet(parent, "data/ships.json");
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  ASSERT_EQ(fleet.size(), 10u);
  std::set<std::string> names;
  for (size_t i = 0; i < fleet.size(); ++i) {
    Spaceship& s = *fleet[i];
    // The types run 0 to 4 and then repeat: ship 7 must have type 7 % 5 = 2.
    EXPECT_EQ(static_cast<int>(s.m_Type), static_cast<int>(i % 5)) << s.m_InternalName;
    EXPECT_TRUE(names.insert(s.m_InternalName).second);
    EXPECT_EQ(s.m_ShipIsOpen, i == 0);
    EXPECT_TRUE(engine::AssetDatabase::Exists(s.m_Picture)) << s.m_Picture;
    s.Init();
    for (int level = 0; level < 3; ++level) EXPECT_GT(s.SpeedAtLevel(level), 0.0f) << s.m_InternalName;
    EXPECT_LT(s.SpeedAtLevel(0), s.SpeedAtLevel(1));
    EXPECT_LT(s.SpeedAtLevel(1), s.SpeedAtLevel(2));
    // Improvements are paid with items 1 to 4, the ids that the inventory template groups as
    // minerals.
    for (int p = 0; p < 6; ++p)
      for (const auto& imp : s.ParameterByIndex(p)->m_Improvements) {
        EXPECT_GT(imp.improveValue, 0);
        EXPECT_GE(static_cast<int>(imp.inventoryId), 1);
        EXPECT_LE(static_cast<int>(imp.inventoryId), 4);
      }
    // Compares a ship of the second round with the same type in the first, for example ship 7 with
    // ship 2.
    if (i >= 5) {
      EXPECT_GT(s.m_Price, fleet[i - 5]->m_Price);
    }
  }
}

TEST_F(ExpeditionDataFilesTest, InventoryTemplateHoldsTheSevenItems) {
  engine::LogCapture log;
  engine::SceneFileResult result;
  auto tree = engine::ReadTemplateFile("templates/Inventory.json", &result);
  ASSERT_TRUE(tree);
  EXPECT_TRUE(result.problems.empty());
  // Taken while the tree is still held here. Moving the tree into the scene hands over ownership
  // but leaves the component where it is, so the pointer stays usable.
  auto* inv = tree->GetComponent<Inventory>();
  ASSERT_NE(inv, nullptr);
  engine::SceneManager::Active().AddRoot(std::move(tree));
  ASSERT_EQ(inv->m_allItems.size(), 7u);
  for (int id = 1; id <= 7; ++id) {
    InventoryItemBase* item = inv->GetItem(static_cast<InventoryItemId>(id));
    ASSERT_NE(item, nullptr) << id;
    EXPECT_TRUE(engine::AssetDatabase::Exists(item->Icon())) << item->Icon();
    EXPECT_FALSE(item->NameId().empty());
    // Id 4 is the last mineral and id 5 the first power-up.
    EXPECT_EQ(item->Group(), id <= 4 ? InventoryItemGroup::Minerals : InventoryItemGroup::PowerUps);
  }
  // The cast gives null if the template stores this item as another type, which would leave it
  // without an energy amount.
  auto* energy = dynamic_cast<PowerupItem*>(inv->GetItem(InventoryItemId::PowerUpEnergy));
  ASSERT_NE(energy, nullptr);
  EXPECT_GT(energy->m_energy, 0);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

}  // namespace
