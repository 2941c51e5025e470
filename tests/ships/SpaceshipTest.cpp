// The ship model: speeds, improvements, the saved form, readiness, upgrades and purchase.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "expedition/ExpeditionTestSupport.h"
#include "ships/Spaceship.h"

namespace {

using expedition_test::ExpeditionFixture;

// A parameter that starts at 100 and gains 20, 30 and 50. By the number of steps bought its value
// is 100, 120, 150 or 200. Each step lists the gain, the credits, the number of minerals and their
// kind.
Spaceship::SpaceshipParameter ThreeStep() {
  Spaceship::SpaceshipParameter p;
  p.m_StartValue = 100;
  p.m_Improvements = {{20, 100, 1, InventoryItemId::Mineral1},
                      {30, 200, 2, InventoryItemId::Mineral2},
                      {50, 300, 3, InventoryItemId::Mineral3}};
  // Filling in the start value does not change the current one; this call derives it.
  p.SetCurrentValue();
  return p;
}

// There is no SetUp of its own: each test adds the data, the inventory and the player itself,
// because the ship has to be adjusted inside AddPlayer, before its values are worked out. Ship()
// may be used only after that.
class SpaceshipTest : public ExpeditionFixture {
 protected:
  Spaceship* Ship() { return gamePlayer->SpaceShip(); }
};

// The saved value is ignored and rebuilt from the index: 999 with index 2 gives 100 + 20 + 30 =
// 150. An index past the end stops at 3, a negative or unreadable one counts as 0, and a plain
// number works as well as a string.
TEST(SpaceshipParameter, SavedIndexRebuildsTheValue) {
  struct Case {
    const char* json;
    int value, index;
  } cases[] = {
      {R"({"CurValue":"999","ImprovementIdx":"2"})", 150, 2},
      {R"({"CurValue":"0","ImprovementIdx":"7"})", 200, 3},
      {R"({"CurValue":"0","ImprovementIdx":"0"})", 100, 0},
      {R"({"CurValue":"0","ImprovementIdx":1})", 120, 1},
      {R"({"CurValue":"0","ImprovementIdx":"-4"})", 100, 0},
      {R"({"CurValue":"0","ImprovementIdx":"x"})", 100, 0},
  };
  for (const auto& c : cases) {
    auto p = ThreeStep();
    p.SetJsonData(c.json);
    EXPECT_EQ(p.m_CurrentValue, c.value) << c.json;
    EXPECT_EQ(p.m_ImprovementIdx, c.index) << c.json;
  }
}

TEST(SpaceshipParameter, MaxValueAddsTheRemainingImprovements) {
  auto p = ThreeStep();
  p.SetJsonData(R"({"ImprovementIdx":"1"})");
  EXPECT_EQ(p.m_CurrentValue, 120);
  // What is already reached plus the steps still to come: 120 + 30 + 50 = 200.
  EXPECT_EQ(p.MaxValue(), 200);
  EXPECT_EQ(p.NextImprovement()->improveValue, 30);
  // This is the position of the last step, 2, whereas the index of the parameter counts bought
  // steps and so ends one higher, at 3. At 3 there is no next improvement.
  EXPECT_EQ(p.MaxImprovementIdx(), 2);
  p.Cheats_Pumpitup();
  EXPECT_EQ(p.m_CurrentValue, 200);
  EXPECT_EQ(p.NextImprovement(), nullptr);
  EXPECT_FALSE(p.CanBeImproved());
  p.IncImprovementIdx();  // nothing left to buy
  EXPECT_EQ(p.m_ImprovementIdx, 3);
  Spaceship::SpaceshipParameter none;
  none.m_CurrentValue = 7;
  EXPECT_TRUE(none.NoImprovements());
  EXPECT_EQ(none.MaxImprovementIdx(), -1);
  // With no steps the maximum is the current value itself, here 7, although no start value was
  // set.
  EXPECT_EQ(none.MaxValue(), 7);
}

TEST_F(SpaceshipTest, FuelPenaltiesGiveTheSpeedsOfEachLevel) {
  AddGameData();
  AddInventory();
  // The changes are made inside AddPlayer so that the derived penalties and speeds already use
  // them. The one improvement is free and adds 1.
  AddPlayer({}, [](Spaceship& s) {
    s.m_FuelPenalties = {25, 20, 10};
    s.m_FuelBasicPenalty.m_Improvements = {{1, 0, 0, InventoryItemId::Mineral1}};
  });
  Spaceship* s = Ship();
  // The middle penalty is the basic one: 100 / 20 = 5.
  EXPECT_EQ(s->m_FuelBasicPenalty.m_CurrentValue, 5);
  EXPECT_FLOAT_EQ(s->m_CalculatedFuelPenalties[0], 25);
  EXPECT_FLOAT_EQ(s->m_CalculatedFuelPenalties[1], 20);
  EXPECT_FLOAT_EQ(s->m_CalculatedFuelPenalties[2], 10);
  // A speed is one over its penalty: 1 / 25 = 0.04, 1 / 20 = 0.05 and 1 / 10 = 0.1.
  EXPECT_FLOAT_EQ(s->SpeedAtLevel(0), 0.04f);
  EXPECT_FLOAT_EQ(s->SpeedAtLevel(1), 0.05f);
  EXPECT_FLOAT_EQ(s->SpeedAtLevel(2), 0.1f);
  s->UpgradeFuelPenalties();
  EXPECT_EQ(s->m_FuelBasicPenalty.m_CurrentValue, 6);
  // The basic value went from 5 to 6, so all three speeds grow by 6 / 5 and keep their ratio: 0.04
  // becomes 0.048, 0.05 becomes 0.06 and 0.1 becomes 0.12.
  EXPECT_FLOAT_EQ(s->SpeedAtLevel(0), 0.048f);
  EXPECT_FLOAT_EQ(s->SpeedAtLevel(1), 0.06f);
  EXPECT_FLOAT_EQ(s->SpeedAtLevel(2), 0.12f);

  // The speed parameter starts at 100 / the Basic penalty, rounded half to even.
  struct Case {
    float basic;
    int start;
  } cases[] = {{20, 5}, {0.6f, 167}, {1.5f, 67}, {40, 2}, {8, 12}, {200, 0}};
  // The halves show the rounding: 100 / 40 = 2.5 gives 2, 100 / 8 = 12.5 gives 12 and 100 / 200 =
  // 0.5 gives 0. The others are ordinary: 100 / 0.6 is about 166.7 and gives 167.
  for (const Case& c : cases) {
    Spaceship ship;
    expedition_test::ConfigureTestShip(ship);
    ship.m_FuelPenalties = {c.basic, c.basic, c.basic};
    ship.Init();
    EXPECT_EQ(ship.m_FuelBasicPenalty.m_StartValue, c.start) << c.basic;
    EXPECT_EQ(ship.m_FuelBasicPenalty.m_CurrentValue, c.start) << c.basic;
  }
}

TEST_F(SpaceshipTest, SavedFormRoundTripsAndIsTheDocumentedShape) {
  AddGameData();
  AddInventory();
  AddPlayer({}, [](Spaceship& s) { s.m_Energy.m_Improvements = ThreeStep().m_Improvements; });
  Spaceship* s = Ship();
  s->m_Energy.SetJsonData(R"({"ImprovementIdx":"2"})");
  // The quotes inside the name test that it is escaped when written and comes back unchanged.
  s->m_UserDefinedName = "Old \"Kestrel\"";
  s->SaveData();
  std::string stored = engine::Prefs::GetString("Hawk");
  auto j = engine::ParseJson(stored);
  ASSERT_TRUE(j && j->is_object() && j->size() == 1u);
  const auto& list = j->at("Hawk");
  // The entry is a list of eight objects with one key each, in a fixed order, so the keys are
  // checked by position.
  ASSERT_EQ(list.size(), 8u);
  const char* keys[] = {"Energy", "Air", "Food", "Fuel", "Drones", "FuelBasicPenalty", "UserDefinedName", "SSO"};
  for (size_t i = 0; i < 8; ++i) EXPECT_TRUE(list.at(i).contains(keys[i])) << keys[i];
  // Values and indices are written as strings, while the ownership mark is a real boolean.
  EXPECT_EQ(list.at(0).at("Energy").at("CurValue"), "150");
  EXPECT_EQ(list.at(0).at("Energy").at("ImprovementIdx"), "2");
  EXPECT_EQ(list.at(7).at("SSO"), true);

  Spaceship copy;
  expedition_test::ConfigureTestShip(copy);
  // The steps are not part of the saved form. The copy needs the same ones before it reads the
  // index, because 2 means 150 only when counted against them.
  copy.m_Energy.m_Improvements = ThreeStep().m_Improvements;
  copy.SetJson(stored);
  EXPECT_EQ(copy.m_Energy.m_CurrentValue, 150);
  EXPECT_EQ(copy.m_UserDefinedName, "Old \"Kestrel\"");
  EXPECT_TRUE(copy.m_ShipIsOwned);
  EXPECT_EQ(copy.m_FuelBasicPenalty.m_CurrentValue, 100);
}

TEST_F(SpaceshipTest, DamagedSaveKeepsTheDesignerValues) {
  Spaceship s;
  s.m_InternalName = "Hawk";
  s.m_Energy.m_StartValue = 100;
  s.m_Energy.SetCurrentValue();
  engine::LogCapture log;
  // Each text breaks the form at a different depth: no text, a list at the top, another ship's
  // name, an object where the list belongs, and a number where a parameter belongs.
  for (const char* bad : {"", "[1,2]", "{\"Other\":[]}", "{\"Hawk\":{}}", "{\"Hawk\":[{\"Energy\":5}]}"}) {
    s.SetJson(bad);
    EXPECT_EQ(s.m_Energy.m_CurrentValue, 100) << bad;
  }
  EXPECT_GE(log.CountLevel(engine::LogLevel::Error), 4);

  // Loaded from the store, a missing, damaged or partial entry gives the designer values
  // of whatever it does not hold.
  for (const char* stored : {"", "[1,2]", "{\"Hawk\":{}}", "{\"Hawk\":[{\"Air\":{\"ImprovementIdx\":\"0\"}}]}"}) {
    Spaceship ship;
    expedition_test::ConfigureTestShip(ship);
    // Set before LoadData, which derives the basic value from them: 100 / 20 = 5, and a speed of
    // 0.05 at level 1.
    ship.m_FuelPenalties = {25, 20, 10};
    // An empty text stands for no entry at all, so the key is removed instead of being stored
    // empty.
    if (*stored) engine::Prefs::SetString("Hawk", stored);
    else engine::Prefs::DeleteKey("Hawk");
    ship.LoadData();
    EXPECT_EQ(ship.m_Energy.m_CurrentValue, 100) << stored;
    EXPECT_EQ(ship.m_Drones.m_CurrentValue, 4) << stored;
    EXPECT_EQ(ship.m_FuelBasicPenalty.m_CurrentValue, 5) << stored;
    EXPECT_FLOAT_EQ(ship.SpeedAtLevel(1), 0.05f) << stored;
    EXPECT_FLOAT_EQ(ship.SpeedAtLevel(2), 0.1f) << stored;
    EXPECT_EQ(ship.m_UserDefinedName, "<ID_SHIP_HAWK>") << stored;
    EXPECT_TRUE(ship.SpaceShipOwned()) << stored;
  }
}

TEST_F(SpaceshipTest, ReadinessNeedsOwnershipCreditsAndMinerals) {
  AddGameData();
  AddInventory();
  AddPlayer({}, [](Spaceship& s) { s.m_Energy.m_Improvements = {{20, 100, 2, InventoryItemId::Mineral1}}; });
  Spaceship* s = Ship();
  gamePlayer->m_PlayerCredits = 100;
  inventory->AddItem(InventoryItemId::Mineral1, 1);
  // The step costs 100 credits and 2 minerals; the credits suffice, but only one mineral is there.
  EXPECT_FALSE(s->IsReadyToUpgrade(s->m_Energy, false));  // one mineral short
  // Asking for an upgrade that is not ready must change nothing, so the value stays at 100.
  s->UpgradeEnergy();
  EXPECT_EQ(s->m_Energy.m_CurrentValue, 100);
  EXPECT_TRUE(platform->analytics->custom.empty());  // nothing is logged
  inventory->AddItem(InventoryItemId::Mineral1, 1);
  EXPECT_TRUE(s->IsReadyToUpgrade(s->m_Energy, true));
  s->m_ShipIsOwned = false;
  EXPECT_FALSE(s->IsReadyToUpgrade(s->m_Energy, false));  // not owned: never ready
  s->m_ShipIsOwned = true;
  // Ownership is back and the minerals are there, so the one missing credit alone decides.
  gamePlayer->m_PlayerCredits = 99;
  EXPECT_FALSE(s->IsReadyToUpgrade(s->m_Energy, false));
}

TEST_F(SpaceshipTest, UpgradePaysLogsCountsAndSaves) {
  AddGameData();
  AddInventory();
  AddPlayer({}, [](Spaceship& s) { s.m_Energy.m_Improvements = {{20, 100, 2, InventoryItemId::Mineral1}}; });
  Spaceship* s = Ship();
  gamePlayer->m_PlayerCredits = 150;
  inventory->AddItem(InventoryItemId::Mineral1, 3);
  reports.clear();
  s->UpgradeEnergy();
  EXPECT_EQ(s->m_Energy.m_CurrentValue, 120);
  EXPECT_EQ(s->m_Energy.m_ImprovementIdx, 1);
  // The step costs 100 credits and 2 minerals: 150 - 100 leaves 50, and 3 - 2 leaves 1.
  EXPECT_EQ(gamePlayer->PlayerCredits(), 50);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral1), 1);
  EXPECT_EQ(gamePlayer->m_Statistics.Spaceships_Upgrades(), 1);
  ASSERT_EQ(platform->analytics->custom.size(), 1u);
  const auto& ev = platform->analytics->custom[0];
  // The event name carries the ship, the parameter and the index before the upgrade, so the first
  // step is logged as 0.
  EXPECT_EQ(ev.name, "upgrade_hawk_energy_0");
  ASSERT_EQ(ev.properties.size(), 2u);
  EXPECT_EQ(ev.properties[0].name, "player_level");
  // std::get throws when the property holds another type, so these lines also pin down the level
  // as 32 bits and the money as 64.
  EXPECT_EQ(std::get<int32_t>(ev.properties[0].value), 1);
  EXPECT_EQ(ev.properties[1].name, "player_money");
  EXPECT_EQ(std::get<int64_t>(ev.properties[1].value), 150);  // before paying
  EXPECT_NE(engine::Prefs::GetString("Hawk").find("\"ImprovementIdx\":\"1\""), std::string::npos);
  EXPECT_EQ(engine::Prefs::GetFloat("PlayerCredits"), 50.0f);  // the profile was saved too
}

TEST_F(SpaceshipTest, BuyingNeedsLevelAndCreditsAndLeavesZero) {
  AddGameData();
  AddInventory();
  AddPlayer({}, [](Spaceship& s) {
    s.m_ShipIsOpen = false;
    s.m_Price = 300;
    s.m_AvailableAtLevel = 2;
  });
  Spaceship* s = Ship();
  gamePlayer->m_PlayerCredits = 300;
  // The credits already match the price, so it is the level alone that refuses.
  EXPECT_FALSE(s->Buy());  // level 1
  gamePlayer->m_PlayerLevel = 2;
  ASSERT_TRUE(s->Buy());
  // Exactly the price is enough: 300 - 300 = 0.
  EXPECT_EQ(gamePlayer->PlayerCredits(), 0);
  EXPECT_TRUE(s->SpaceShipOwned());
  ASSERT_EQ(platform->analytics->custom.size(), 1u);
  EXPECT_EQ(platform->analytics->custom[0].name, "ship_bought_hawk");
  EXPECT_EQ(std::get<int32_t>(platform->analytics->custom[0].properties[2].value), 300);
  EXPECT_FALSE(s->Buy());  // owned already
}

TEST_F(SpaceshipTest, CheatBuysEverythingAndResetForgetsTheIndices) {
  AddGameData();
  AddInventory();
  AddPlayer({}, [](Spaceship& s) {
    s.m_Air.m_Improvements = ThreeStep().m_Improvements;
    s.m_FuelBasicPenalty.m_Improvements = {{100, 0, 0, InventoryItemId::Mineral1}};
  });
  Spaceship* s = Ship();
  s->Cheats_Pumpitup();
  // The air starts at 120, and the three steps add 20 + 30 + 50 = 100.
  EXPECT_EQ(s->m_Air.m_CurrentValue, 220);
  EXPECT_EQ(s->m_FuelBasicPenalty.m_CurrentValue, 200);
  // The basic value is doubled from 100 to 200, and 200 / 100 gives a speed of 2.
  EXPECT_FLOAT_EQ(s->SpeedAtLevel(1), 2.0f);
  s->ResetProgress();
  EXPECT_EQ(s->m_Air.m_ImprovementIdx, 0);
  EXPECT_EQ(s->m_Air.m_CurrentValue, 220);  // values wait for Init or a reload
  // Loading rebuilds the value from the index, now 0, which brings it back to the start value of
  // 120.
  s->LoadData();
  EXPECT_EQ(s->m_Air.m_CurrentValue, 120);
}

TEST_F(SpaceshipTest, FleetFileIsReadThroughTheTypeRegistry) {
  // The file names its components by type, so the types must be registered before it is read.
  RegisterExpeditionTypes();
  // The first ship fills in nested parameters, lists and names of enum values; the second gives
  // only its internal name and must still load.
  WriteAsset("data/ships.json", R"({"name":"Fleet","children":[
    {"name":"Hawk","components":[{"type":"Spaceship","m_Type":"Raider","m_InternalName":"Hawk",
      "m_FuelPenalties":[25,20,10],"m_Energy":{"m_StartValue":100,"m_Improvements":[
        {"improveValue":20,"costCredits":100,"costInventory":1,"inventoryId":"Mineral2"}]},
      "m_HealthSpeedPenalty":[0,0.01,0.02,0.1]}]},
    {"name":"Moth","components":[{"type":"Spaceship","m_InternalName":"Moth"}]}]})");
  auto* parent = engine::CreateObject("Player");
  auto fleet = Spaceship::LoadFleet(parent, "data/ships.json");
  ASSERT_EQ(fleet.size(), 2u);
  EXPECT_EQ(fleet[0]->m_Type, Spaceship::SpaceshipType::Raider);
  EXPECT_EQ(fleet[0]->m_Energy.m_StartValue, 100);
  ASSERT_EQ(fleet[0]->m_Energy.m_Improvements.size(), 1u);
  EXPECT_EQ(fleet[0]->m_Energy.m_Improvements[0].inventoryId, InventoryItemId::Mineral2);
  EXPECT_FLOAT_EQ(fleet[0]->m_HealthSpeedPenalty[3], 0.1f);
  EXPECT_FLOAT_EQ(fleet[0]->m_FuelPenalties[0], 25.0f);
  EXPECT_EQ(fleet[1]->m_InternalName, "Moth");
  engine::LogCapture log;
  // A missing file gives an empty fleet and an error that names the path, so the caller needs no
  // check before the call.
  EXPECT_TRUE(Spaceship::LoadFleet(parent, "data/none.json").empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "data/none.json"));
}

TEST(SpaceshipTypes, TextIdsFollowTheTypes) {
  EXPECT_STREQ(Spaceship::GetSpaceshipTypeID(Spaceship::SpaceshipType::Scout), "ID_SHIPTYPE_SCOUT");
  EXPECT_STREQ(Spaceship::GetSpaceshipTypeID(Spaceship::SpaceshipType::Overlord), "ID_SHIPTYPE_OVERLORD");
  // A value outside the enum gives an empty text and not a null pointer, which EXPECT_STREQ would
  // tell apart.
  EXPECT_STREQ(Spaceship::GetSpaceshipTypeID(static_cast<Spaceship::SpaceshipType>(9)), "");
}

}  // namespace
