// Launch and completion of expeditions as the profile sees them: results,
// statistics, experience, levels, credits, loot, causes of death, story steps and
// the display helpers; and one whole expedition played from launch to completion.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "expedition/ExpeditionTestSupport.h"
#include "foundation/Constants.h"

namespace {

using expedition_test::EventJson;
using expedition_test::ExpeditionFixture;

// Tests drive the profile (gamePlayer) directly and read the outcome from dialog models,
// statistics and recorded analytics, with nothing drawn on a screen. The dialog models are reached
// through static accessors, so a test that completes several flights closes the result dialog
// where a later check depends on its state.
class LifecycleTest : public ExpeditionFixture {
 protected:
  // The base set-up has to run first. The four scenes get a builder that adds nothing and reports
  // success, so a test that asks for one of them gets an empty scene. Tests that loop over cases
  // call TearDown and SetUp themselves and pass through here again.
  void SetUp() override {
    ExpeditionFixture::SetUp();
    for (const char* scene : {"ComicsEpisodes", "ComicsIntermediate", "Spaceship", "LaunchExpedition"})
      engine::SceneManager::RegisterBuilder(scene, [](const std::string&, engine::Scene&) { return true; });
  }
  // A started expedition over a sector of length 10 and distance 10, not the first one.
  Expedition* Begin(const std::function<void(Sector&)>& sector = {}) {
    // Casual mode opens extra tips in the confirm dialog, which would get in the way of tests that
    // read the dialogs, so it is turned off before the flight starts.
    engine::Prefs::SetInt("SettingCasual", 0);
    Expedition* e = StartNormalExpedition("[]", sector);
    // Set after the start, so that completion does not send the first_flight events. Tests of
    // those events put the count back to 0. It also means that one completion brings the count to
    // 2.
    gamePlayer->m_ExpeditionsDone = 1;
    return e;
  }
  // Writes the progress into the sector without making any step, so no event, energy use or damage
  // gets mixed into the result.
  void Progress(int turns, float distance) {
    gamePlayer->m_Sector->SetLengthDone(turns);
    gamePlayer->m_Sector->SetDistanceDone(distance);
  }
  CompleteDialogModel& Complete() { return ExpeditionDialogs::Complete(); }
  Statistics& Stats() { return gamePlayer->m_Statistics; }
  // Searches the engine's own analytics and gives the first match, or nullptr if the event was not
  // sent. The pointer leads into the recorder's container, so fetch it after the call that sends
  // the event.
  const engine::RecordedAnalyticsEvent* Custom(const std::string& name) const {
    for (const auto& e : platform->analytics->custom)
      if (e.name == name) return &e;
    return nullptr;
  }
  // The same search over the platform client's events. The two channels are kept apart because
  // they do not receive the same set: start_galaxy_3, for one, reaches only the engine's.
  const engine::RecordedAnalyticsEvent* Client(const std::string& name) const {
    for (const auto& e : platform->client->events)
      if (e.name == name) return &e;
    return nullptr;
  }
};

// Turns and distance are rounded separately, and halves go to the even neighbour. In the first
// case rounding the sum 29.5 would give 30, and rounding halves up would give 7 + 23 = 30, so the
// expected 29 tells both mistakes apart.
TEST_F(LifecycleTest, ExperienceRoundsEachPartAndHasAMinimum) {
  Expedition* e = Begin();
  gameData->m_TMod = 1;
  gameData->m_DMod = 10;
  gameData->m_DeathPenalty = 50;
  gameData->m_MinimumExp = 5;
  Progress(7, 2.25f);
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
  EXPECT_EQ(Complete().expText, "29");  // 7 + round(22.5) = 7 + 22
  EXPECT_EQ(gamePlayer->PlayerExp(), 29);
  Complete().Close();
  Progress(7, 2.25f);
  // The same 29 points less a penalty of 50 would be negative, so the minimum of 5 is paid and the
  // total goes from 29 to 34.
  gamePlayer->CompleteExpedition(Sector::ResultType::Failed, e);
  EXPECT_EQ(Complete().expText, "5");
  EXPECT_EQ(gamePlayer->PlayerExp(), 34);
  Complete().Close();

  // Multipliers that are not exact in binary: each product is taken in float, where
  // 0.7 x 5 and 0.35 x 10 are exactly 3.5 (in double both fall just short of the half).
  gameData->m_TMod = 0.7f;
  gameData->m_DMod = 0.35f;
  // With the minimum at 0, the result below can only come from the two products.
  gameData->m_MinimumExp = 0;
  Progress(5, 10.0f);
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
  // Each 3.5 goes to the even 4. Rounding the sum would give 7, so this too shows that the parts
  // are rounded before they are added.
  EXPECT_EQ(Complete().expText, "8");  // 4 + 4
}

// The sector is flown to its full distance of 10 and then lost. The distance is held at 9.9, so a
// failed sector never reads as crossed, and the best distance takes the held value and not the 10
// set here.
TEST_F(LifecycleTest, ALossNeverCountsTheWholeDistance) {
  Expedition* e = Begin();
  Progress(10, 10.0f);
  gamePlayer->CompleteExpedition(Sector::ResultType::Failed, e);
  EXPECT_FLOAT_EQ(gamePlayer->m_Sector->DistanceDone(), 9.9f);
  EXPECT_FLOAT_EQ(gamePlayer->m_Sector->DistanceBest(), 9.9f);
  EXPECT_TRUE(gamePlayer->m_RecentExpeditionFailed);
  EXPECT_EQ(Complete().titleId, "ID_EXP_RESULT_FAILED");
  EXPECT_EQ(Complete().titleColor.r, Constants::UiColors::ExpFail.r);
}

// Three completions run on one expedition and the counters add up, so the order matters: the 2
// failures, 3 flights and 3 attempts expected later include the earlier results.
TEST_F(LifecycleTest, OutcomeStatistics) {
  Expedition* e = Begin();
  // Three quantities are empty at once. Each one raises its own cause-of-death counter, while
  // food, which is not empty, stays at 0.
  e->m_Air->SetCurrentValue(0);
  e->m_Health->SetCurrentValue(0);
  e->m_Strength->SetCurrentValue(0);
  // The time flown is counted in ticks of 100 ns (the bound leaves the test 2 s to run).
  const long long ticksBefore = Stats().Expeditions_Ticks;
  // The start is moved back by 3 s, which is 3 x 10,000,000 = 30,000,000 ticks. Completion
  // measures from this field to the present.
  gamePlayer->expeditionStart = std::chrono::system_clock::now() - std::chrono::seconds(3);
  gamePlayer->CompleteExpedition(Sector::ResultType::Failed, e);
  EXPECT_GE(Stats().Expeditions_Ticks - ticksBefore, 30'000'000LL);
  EXPECT_LT(Stats().Expeditions_Ticks - ticksBefore, 50'000'000LL);
  // A failed flight counts both as a death and as a failure. The skipped flight below counts as a
  // jump and again as a failure, which is how the failures reach 2.
  EXPECT_EQ(Stats().Expeditions_Aborted_Death(), 1);
  EXPECT_EQ(Stats().Expeditions_Failed(), 1);
  EXPECT_EQ(Stats().Death_Cause_Air, 1);
  EXPECT_EQ(Stats().Death_Cause_Health, 1);
  EXPECT_EQ(Stats().Death_Cause_Strength, 1);
  EXPECT_EQ(Stats().Death_Cause_Food, 0);
  EXPECT_EQ(Stats().Spaceships_Deathes_By_Type[1], 1);  // the Hawk is a Rogue
  Complete().Close();

  // Read again before each of the next two completions, so that each check sees only the 10 energy
  // of its own jump.
  int consumed = Stats().Expeditions_Energy_Consumed();
  gamePlayer->CompleteExpedition(Sector::ResultType::Skipped, e);
  EXPECT_EQ(Stats().Expeditions_Aborted_Jump(), 1);
  EXPECT_EQ(Stats().Expeditions_Failed(), 2);
  EXPECT_EQ(Stats().Expeditions_Energy_Consumed(), consumed + 10);
  Complete().Close();

  Progress(8, 6.0f);
  // The rating prompt depends on the galaxy: a flight passed in galaxy 1 asks for it, while one
  // passed in galaxy 0 does not.
  gamePlayer->m_CurrentGalaxy = 1;
  consumed = Stats().Expeditions_Energy_Consumed();
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
  EXPECT_EQ(Stats().Expeditions_Energy_Consumed(), consumed + 10);  // the jump out is paid on arrival too
  EXPECT_EQ(Stats().Expeditions_Successfull(), 1);
  EXPECT_EQ(Stats().Expeditions_Sectors_Opened(), 1);
  // The longest flight is measured in turns done (8), but the longest sector by the sector's own
  // size (10) and not by the 6 flown.
  EXPECT_EQ(Stats().Expeditions_Longest(), 8);
  EXPECT_FLOAT_EQ(Stats().Expeditions_Longest_Sector(), 10.0f);
  // Flights and attempts count each completion whatever its result: one failed, one skipped and
  // one passed.
  EXPECT_EQ(Stats().Spaceships_Flights_By_Type[1], 3);
  EXPECT_EQ(gamePlayer->m_EpisodeDynamics.SectorsCompleted, 1);
  EXPECT_TRUE(gamePlayer->m_ShowRateMe);
  EXPECT_EQ(gamePlayer->m_Sector->Attempts(), 3);
  EXPECT_EQ(gamePlayer->m_Sector->SpaceshipName(), "Hawk");
  ASSERT_NE(Custom("expedition_complete_1"), nullptr);
  ASSERT_NE(Client("expedition_complete_1"), nullptr);
  // This event goes to the client as a bare name, unlike first_flight_death, which carries the
  // state of the ship.
  EXPECT_FALSE(Client("expedition_complete_1")->withProperties);
  EXPECT_EQ(Complete().titleId, "ID_EXP_RESULT_SUCCESSFUL");
  EXPECT_EQ(Complete().titleColor.g, Constants::UiColors::ExpSuccess.g);
}

TEST_F(LifecycleTest, FirstFlightEventsCarryTheShipsState) {
  Expedition* e = Begin();
  // Undoes the 1 set by Begin, since a count of 0 is what makes this the first flight.
  gamePlayer->m_ExpeditionsDone = 0;
  Progress(4, 3.5f);
  e->m_Food->SetCurrentValue(0);
  gamePlayer->CompleteExpedition(Sector::ResultType::Failed, e);
  const auto* ev = Client("first_flight_death");
  ASSERT_NE(ev, nullptr);
  ASSERT_NE(Custom("first_flight_death"), nullptr);
  // The properties are checked by position, so their order is part of what is tested. std::get
  // throws if the stored type is another one, so the int32_t and float types are checked along
  // with the values.
  ASSERT_EQ(ev->properties.size(), 9u);
  EXPECT_EQ(ev->properties[0].name, "steps_made");
  EXPECT_EQ(std::get<int32_t>(ev->properties[0].value), 4);
  EXPECT_FLOAT_EQ(std::get<float>(ev->properties[1].value), 3.5f);
  EXPECT_FLOAT_EQ(std::get<float>(ev->properties[2].value), 10.0f);
  EXPECT_EQ(ev->properties[5].name, "food");
  EXPECT_EQ(std::get<int32_t>(ev->properties[5].value), 0);
  EXPECT_EQ(ev->properties[8].name, "strength");
}

TEST_F(LifecycleTest, FirstFlightCompleteAndSkipped) {
  Expedition* e = Begin();
  gamePlayer->m_ExpeditionsDone = 0;
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
  EXPECT_NE(Client("first_flight_complete"), nullptr);
  EXPECT_FALSE(gamePlayer->m_ShowRateMe);  // galaxy 0
  Complete().Close();
  // The completion above raised the count, so it goes back to 0 for the skipped flight to be a
  // first flight as well.
  gamePlayer->m_ExpeditionsDone = 0;
  gamePlayer->CompleteExpedition(Sector::ResultType::Skipped, e);
  EXPECT_NE(Client("first_flight_skipped"), nullptr);
}

TEST_F(LifecycleTest, AFlightEndsOnce) {
  // While the cabin is still on screen after the result (or the leave control is pressed
  // twice), nothing may pay out the sector again or go on flying.
  Expedition* e = Begin();
  Progress(10, 10.0f);
  // The sector is already flown to its end, so leaving it completes the flight, opens the result
  // dialog and marks the expedition as ended.
  e->LeaveSector();
  ASSERT_TRUE(Complete().IsOpen());
  ASSERT_TRUE(e->Ended());
  Complete().Close();
  // Taken after the first payout, so any change found later was caused by the repeated calls.
  const int done = gamePlayer->m_ExpeditionsDone;
  const long long credits = gamePlayer->PlayerCredits(), exp = gamePlayer->PlayerExp();
  const int step = e->Step(), energy = e->CurrentEnergy();
  // At 50 there is room for a repair to show, so an unchanged value below means the repair was
  // refused.
  e->m_Health->SetCurrentValue(50);

  e->LeaveSector();
  e->Cheats_Win();
  e->makeStep();
  e->m_Health->Repair();
  // Writing a value directly still works after the end. Only the repair that follows must do
  // nothing, which leaves air at 10.
  e->m_Air->SetCurrentValue(10);
  e->m_Air->Repair();
  e->AfterEventDialog();

  // A second payout would open the result dialog, and a further turn the event or confirm dialog,
  // so all three must stay closed.
  EXPECT_FALSE(Complete().IsOpen());
  EXPECT_FALSE(ExpeditionDialogs::Event().IsOpen());
  EXPECT_FALSE(ExpeditionDialogs::Confirm().IsOpen());
  EXPECT_EQ(gamePlayer->m_ExpeditionsDone, done);
  EXPECT_EQ(gamePlayer->PlayerCredits(), credits);
  EXPECT_EQ(gamePlayer->PlayerExp(), exp);
  EXPECT_EQ(e->Step(), step);
  EXPECT_EQ(e->CurrentEnergy(), energy);
  EXPECT_EQ(e->m_Health->CurrentValue(), 50);
  EXPECT_EQ(e->m_Air->CurrentValue(), 10);
}

// A flight that has ended, passed or failed, goes on to the galaxy map; the map's
// back button then returns to the main menu.
TEST_F(LifecycleTest, TheEndedFlightOpensTheGalaxyMap) {
  // Each result gets a fresh fixture. The first pass takes down the one gtest has just set up, and
  // the last one is left for gtest to take down.
  for (bool pass : {true, false}) {
    TearDown();
    SetUp();
    Expedition* e = Begin();
    Progress(10, 10.0f);
    // A pass goes through the cabin's own way out, while a loss is reported straight to the
    // profile. Both must lead to the same map.
    if (pass) {
      e->LeaveSector();
    } else {
      gamePlayer->CompleteExpedition(Sector::ResultType::Failed, e);
    }
    Complete().OnConfirmButtonClicked();
    // Confirming only asks for the scene. The load happens while frames run, so the active name is
    // checked after them.
    engine::Engine::RunFrames(2);
    EXPECT_EQ(engine::SceneManager::ActiveName(), "GlobalMap") << pass;
    EXPECT_EQ(gamePlayer->m_sceneToReturn, "LaunchExpedition") << pass;
  }
}

// A level is gained when the experience above m_CurrentLevelExp exceeds the table entry for the
// present level. In the fourth case 600 + 1 - 300 = 301 is more than 300, so level 3 becomes 4. In
// the third, 650 passes 100 and the remaining 550 passes 200; the 350 then left would pass 300
// too, but one flight that starts lower stops at level 3, the size of the table.
TEST_F(LifecycleTest, LevelThresholds) {
  struct Case {
    int startLevel;
    long long startLevelExp, startExp, gain;
    int level;
  } cases[] = {
      {1, 0, 0, 100, 1},    // exactly the threshold: no level
      {1, 0, 0, 101, 2},    // one more: level 2
      {1, 0, 0, 650, 3},    // two at once, and no further than the table
      {3, 300, 600, 1, 4},  // at the last entry one more level is possible
      {4, 600, 5000, 1, 4}, // beyond the table: none
  };
  for (const auto& c : cases) {
    // Without a fresh fixture, the analytics entries and the dialog state of one case would carry
    // over into the next.
    TearDown();
    SetUp();
    Expedition* e = Begin();
    gameData->m_LevelUpsExp = {100, 200, 300};
    // No progress is made, so the flight earns nothing by itself and is raised to the minimum.
    // That makes the minimum a way to set the exact gain.
    gameData->m_MinimumExp = static_cast<int32_t>(c.gain);
    gamePlayer->m_PlayerLevel = c.startLevel;
    gamePlayer->m_CurrentLevelExp = c.startLevelExp;
    gamePlayer->m_PlayerExp = c.startExp;
    gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
    EXPECT_EQ(gamePlayer->PlayerLevel(), c.level) << c.startExp << " + " << c.gain;
    EXPECT_EQ(Complete().levelUpShown, c.level != c.startLevel);
    // One analytics entry is sent for each level gained, not one for each flight.
    EXPECT_EQ(platform->analytics->levelUps.size(), static_cast<size_t>(c.level - c.startLevel));
  }
}

// The level is worked out step by step: 750 - 100 = 650 passes 200, then 450 passes 300, then 150
// does not pass 400, so the climb ends at level 4.
TEST_F(LifecycleTest, SeveralLevelsGrantEveryRewardAndShowTheLast) {
  // From level 2 to 4 in one flight: the rewards of levels 3 and 4 are granted, those of
  // level 2 (reached before) are not granted again.
  Expedition* e = Begin();
  gameData->m_LevelUpsExp = {100, 200, 300, 400};
  gameData->m_MinimumExp = 650;
  // Each pair is an item id and an amount, and the list begins with the rewards for reaching level
  // 2. Going by the checks below, id 8 stands for credits, 1 to 3 for the minerals of the same
  // number and 6 for the health power-up.
  gameData->m_LevelUpRewards = {
      {"L2", {{8, 50}, {2, 9}}},
      {"L3", {{8, 30}}},
      {"L4", {{1, 2}, {6, 1}}},
      {"L5", {{3, 7}}},
  };
  gamePlayer->m_PlayerLevel = 2;
  gamePlayer->m_CurrentLevelExp = 100;
  gamePlayer->m_PlayerExp = 100;
  // Fixes the two draws of the credit swing, so that the flight's pay does not vary between runs.
  engine::Random::QueueInts({51, 1});
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
  ASSERT_EQ(gamePlayer->PlayerLevel(), 4);
  EXPECT_EQ(platform->analytics->levelUps, (std::vector<int>{3, 4}));
  // Taken between completion and confirmation, because the rewards are granted only when the
  // level-up dialog follows. The gain of 30 checked below is therefore the reward alone, without
  // the flight's pay.
  long long afterCompletion = gamePlayer->PlayerCredits();
  const long long earned = Stats().Credits_Earned();
  Complete().OnConfirmButtonClicked();  // the level-up dialog follows
  LevelUpDialogModel& up = ExpeditionDialogs::LevelUp();
  ASSERT_TRUE(up.IsOpen());
  EXPECT_EQ(up.textId, "ID_LEVELUP_TEXT");
  EXPECT_EQ(game_services::GetToken("%LEVEL_NUMBER%"), "4");
  // The dialog lists only what level 4 gives. The 30 credits of level 3 are granted without being
  // shown.
  ASSERT_EQ(up.rewards.size(), 2u);  // the last level's rewards
  EXPECT_EQ(up.rewards[0].itemId, InventoryItemId::Mineral1);
  EXPECT_EQ(up.rewards[0].icon, "art/items/mineral1.svg");
  EXPECT_EQ(up.rewards[0].text, "2");
  EXPECT_EQ(up.rewards[1].icon, "art/items/PowerUpHealth.svg");
  EXPECT_EQ(up.rewards[1].tipId, "ID_PowerUpHealth_DESC");
  EXPECT_FLOAT_EQ(up.contentMinWidth, 350.0f);
  EXPECT_EQ(gamePlayer->PlayerCredits(), afterCompletion + 30);  // every level's reward
  EXPECT_EQ(Stats().Credits_Earned(), earned + 30);                // counted as credits earned
  // Credits are stored as a float, which holds whole numbers exactly up to 16,777,216, so this
  // small amount comes back unchanged.
  EXPECT_EQ(static_cast<long long>(engine::Prefs::GetFloat("PlayerCredits")), afterCompletion + 30);  // and stored
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral1), 2);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::PowerUpHealth), 1);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral2), 0);  // level 2's reward: not again
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral3), 0);  // level 5 is not reached
  // The rewards were already granted when the dialog opened. Confirming closes it and asks for the
  // next scene.
  up.OnConfirmButtonClicked();
  EXPECT_FALSE(up.IsOpen());
  EXPECT_TRUE(engine::SceneManager::HasPendingLoad());
}

// The base pay is 5 distance x 20 = 100 credits, so the swing reads directly as a percentage. A
// first draw of 50 takes 10 % off and gives 90, while 51 adds it and gives 110.
TEST_F(LifecycleTest, CreditSwingAt50And51) {
  struct Case {
    int h, l;
    long long gain;
  } cases[] = {{50, 10, 90}, {51, 10, 110}, {0, 19, 81}, {99, 1, 101},
               // Draws outside the ranges are held to them: the swing is 1 % to 19 %.
               {99, 25, 119}, {51, 0, 101}, {-7, 19, 81}, {150, 20, 119}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Expedition* e = Begin();
    gameData->m_DMMod = 20;
    Progress(5, 5.0f);
    long long before = gamePlayer->PlayerCredits();
    // The first queued number picks the direction and the second the percentage. A percentage of
    // 25 is held to 19 and gives 119, and one of 0 is held to 1 and gives 101.
    engine::Random::QueueInts({c.h, c.l});
    gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
    EXPECT_EQ(gamePlayer->PlayerCredits() - before, c.gain) << c.h;
    EXPECT_EQ(Complete().moneyText, std::to_string(c.gain));
  }
}

TEST_F(LifecycleTest, CreditsHaveAMinimumAfterPenalties) {
  Expedition* e = Begin();
  gameData->m_DMMod = 10;
  gameData->m_DeathMPenalty = 500;
  gameData->m_MinimumMoney = 15;
  long long before = gamePlayer->PlayerCredits();
  // Nothing was flown, so the pay is 0 less a penalty of 500, raised to 15. No draws are queued
  // here, so the random swing must not alter the minimum.
  gamePlayer->CompleteExpedition(Sector::ResultType::Failed, e);
  EXPECT_EQ(gamePlayer->PlayerCredits() - before, 15);
}

// The flight itself lifts the player from level 1 to 2, and the loot has to be chosen after that.
// The two bands give different minerals, so a choice made with the old level would show up as
// Mineral1.
TEST_F(LifecycleTest, LootComesFromTheBandOfTheNewLevel) {
  WriteAsset("data/loot.json", R"([
    {"m_name":"low","m_lootItems":{"lootItems":[{"weight":1,"loot":{"m_item":"Mineral1","m_countFrom":3}}]},"m_probabilities":[1]},
    {"m_name":"high","m_lootItems":{"lootItems":[{"weight":1,"loot":{"m_item":"Mineral4","m_countFrom":2.9}},
                                                {"weight":1,"loot":{"m_item":"Mineral2","m_countFrom":1}},
                                                {"weight":1,"loot":{"m_item":"PowerUpHealth","m_countFrom":1}}]},"m_probabilities":[1,1,1]}])");
  Expedition* e = Begin();
  gameData->m_LevelUpsExp = {10, 10, 10};
  // 11 is just over the first threshold of 10. The 1 left over does not pass the second, so the
  // level stops at 2.
  gameData->m_MinimumExp = 11;
  // Copied before the existing band is narrowed to level 1, so the new band keeps the other
  // settings and differs only in its levels and lists.
  ProbabilityByLevel high = gamePlayer->m_ProbabilitiesByLevel[0];
  gamePlayer->m_ProbabilitiesByLevel[0].m_maxLevel = 1;
  gamePlayer->m_ProbabilitiesByLevel[0].m_LootLists = {"low"};
  high.m_minLevel = 2;
  high.m_LootLists = {"high"};
  gamePlayer->m_ProbabilitiesByLevel.push_back(high);
  // Each draw takes its item out of the pool, so picking the first one left three times gives
  // Mineral4, Mineral2 and the power-up in turn.
  engine::Random::QueueFloats({0.0f, 0.1f, 0.0f, 0.1f, 0.0f, 0.1f});  // three draws, each the first left
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
  ASSERT_EQ(gamePlayer->PlayerLevel(), 2);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral1), 0);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral4), 2);  // 2.9 truncated
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral2), 1);
  EXPECT_TRUE(Complete().foundLabelShown);
  // The slot in the dialog is the item id less 1: Mineral4 is in slot 3, Mineral2 in slot 1 and
  // the health power-up, with id 6, in slot 5.
  EXPECT_TRUE(Complete().minerals[3].shown);
  EXPECT_EQ(Complete().minerals[3].text, "2");
  EXPECT_TRUE(Complete().minerals[1].shown);
  EXPECT_FALSE(Complete().minerals[0].shown);
  EXPECT_TRUE(Complete().minerals[5].shown);  // a power-up found is listed as well
  EXPECT_EQ(Complete().minerals[5].text, "1");
  EXPECT_EQ(inventory->GetCount(InventoryItemId::PowerUpHealth), 1);
  EXPECT_FLOAT_EQ(Complete().mineralsPanelWidth, 450.0f);
  // The sum is 2 + 1 + 1, so the power-up counts in this statistic along with the minerals.
  EXPECT_EQ(Stats().Minerals_Found(), 4);
}

// The loot table may name something that has no item description. The flight must then complete as
// usual, and the message must not be repeated on each later flight.
TEST_F(LifecycleTest, UnknownLootItemsAreLoggedOnceAndGiveNothing) {
  WriteAsset("data/loot.json",
             R"([{"m_name":"odd","m_lootItems":{"lootItems":[{"weight":1,"loot":{"m_item":"Credits","m_countFrom":3}}]},"m_probabilities":[1]},
                 {"m_name":"none","m_lootItems":{"lootItems":[]},"m_probabilities":[1]}])");
  Expedition* e = Begin();
  gamePlayer->m_ProbabilitiesByLevel[0].m_LootLists = {"odd"};
  engine::LogCapture log;
  long long credits = gamePlayer->PlayerCredits();
  // With no distance flown and no minimum, the flight pays 0 credits, so any change in the balance
  // would have come from the loot.
  gameData->m_MinimumMoney = 0;
  engine::Random::QueueInts({50, 1});
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
  Complete().Close();
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
  // Two flights drew the same item, yet the message is there once.
  EXPECT_EQ(log.Count("no item description with Id = Credits"), 1);
  EXPECT_EQ(gamePlayer->PlayerCredits(), credits);  // loot never pays credits
  EXPECT_FALSE(Complete().foundLabelShown);
  EXPECT_EQ(Stats().Minerals_Found(), 0);
  Complete().Close();
  gamePlayer->m_ProbabilitiesByLevel[0].m_LootLists = {"none"};
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);  // an empty table: nothing, no crash
  EXPECT_FALSE(Complete().foundLabelShown);
  EXPECT_EQ(log.Count("Loot list \"none\" has no items"), 1);
}

// The list is the same kind that gives loot with certainty on a pass, so the empty stock here is
// due to the result and not to chance.
TEST_F(LifecycleTest, NoLootWithoutSuccess) {
  WriteAsset("data/loot.json",
             R"([{"m_name":"low","m_lootItems":{"lootItems":[{"weight":1,"loot":{"m_item":"Mineral1","m_countFrom":3}}]},"m_probabilities":[1]}])");
  Expedition* e = Begin();
  gamePlayer->m_ProbabilitiesByLevel[0].m_LootLists = {"low"};
  gamePlayer->CompleteExpedition(Sector::ResultType::Skipped, e);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral1), 0);
  EXPECT_FALSE(Complete().foundLabelShown);
}

TEST_F(LifecycleTest, TokensTextsAndTheKnownMap) {
  Expedition* e = Begin();
  Progress(6, 4.256f);
  gamePlayer->CompleteExpedition(Sector::ResultType::Failed, e);
  EXPECT_EQ(game_services::GetToken("%SECTOR_NAME%"), "Test-1");
  // The token holds the distance times 100 and rounded: 4.256 becomes 425.6 and then 426. Cutting
  // off the fraction would give 425.
  EXPECT_EQ(game_services::GetToken("%EXP_LENGTH%"), "426");
  EXPECT_EQ(game_services::GetToken("%EXP_STEPS%"), "6");
  EXPECT_EQ(Complete().sectorTextId, "ID_EXP_RESULT_SECTOR");
  EXPECT_EQ(Complete().lengthTextId, "ID_EXP_RESULT_LENGTH");
  EXPECT_EQ(Complete().stepsTextId, "ID_EXP_RESULT_STEPS");
  EXPECT_EQ(gamePlayer->ExpeditionCount(), 2);
  EXPECT_EQ(engine::Prefs::GetInt("ExpeditionsDone"), 2);
  // The sector joins the known map when the flight completes, even after a loss, and is stored
  // under its name at once.
  ASSERT_EQ(gamePlayer->m_KnownSectors.size(), 1u);
  EXPECT_NE(engine::Prefs::GetString("KnownSectors").find("\"Test-1\""), std::string::npos);
  Complete().OnConfirmButtonClicked();  // no level: the galaxy map follows
  EXPECT_EQ(gamePlayer->m_sceneToReturn, "LaunchExpedition");
  EXPECT_TRUE(engine::SceneManager::HasPendingLoad());
}

// The end of a flight is one transaction: everything it changes (statistics, loot, profile,
// the sector in the known map) is on disk after exactly one commit, and nothing before it.
// The new profile made at the first start is one commit too.
TEST_F(LifecycleTest, TheNewProfileAndTheEndOfAFlightAreOneCommitEachAndTheFlightIsBackedUp) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory. Anything left there by an earlier run is removed before use.
  const auto dir = std::filesystem::temp_directory_path() / ("starhive-flight-commit-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "p.db").string();
  // The file store must be open before Begin, so that the new profile is written to it.
  ASSERT_TRUE(engine::PrefsStore::Open(path));
  engine::PrefsStore& store = engine::PrefsStore::Current();
  Expedition* e = Begin();
  EXPECT_EQ(store.CommitCount(), 1u) << "the first start committed more than once";
  // Writes out whatever the start left pending, so that the count taken next is a clean base and
  // the flight's own commit is the only difference.
  ASSERT_TRUE(store.Flush());
  const uint64_t before = store.CommitCount();
  const int doneBefore = gamePlayer->ExpeditionCount();
  Progress(7, 5.0f);
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
  EXPECT_EQ(store.CommitCount(), before + 1);
  EXPECT_FALSE(store.HasPendingChanges());
  // A second store reads the file by itself, so the checks see what has reached the disk and not
  // values held in memory by the first.
  engine::PrefsStore disk;
  ASSERT_TRUE(disk.OpenFileReadOnly(path));
  EXPECT_EQ(disk.GetInt("ExpeditionsDone"), doneBefore + 1);
  EXPECT_NE(disk.GetString("KnownSectors").find("\"Test-1\""), std::string::npos);
  EXPECT_EQ(disk.GetString("Statistics"), gamePlayer->m_Statistics.ToJson());
  // The credits are compared as float because that is the form they are stored in.
  EXPECT_EQ(disk.GetFloat("PlayerCredits"), static_cast<float>(gamePlayer->PlayerCredits()));
  EXPECT_EQ(disk.GetString("Inventory"), engine::Prefs::GetString("Inventory"));
  disk.Close();
  // The completed flight is also in a durable backup beside the store.
  auto backups = engine::PrefsStore::BackupPaths(path);
  ASSERT_EQ(backups.size(), 1u);
  engine::PrefsStore backup;
  ASSERT_TRUE(backup.OpenFileReadOnly(backups[0]));
  // The backup already has the raised count and the sector, so it was made from the state after
  // the flight and not from the one before.
  EXPECT_EQ(backup.GetInt("ExpeditionsDone"), doneBefore + 1);
  EXPECT_NE(backup.GetString("KnownSectors").find("\"Test-1\""), std::string::npos);
  backup.Close();
  // Puts the store back in memory for the tests that follow and lets go of the file before its
  // directory is deleted.
  engine::PrefsStore::Open(":memory:");
  std::filesystem::remove_all(dir);
}

TEST_F(LifecycleTest, ASecondFlightKeepsItsAttemptsAndIsNotAddedAgain) {
  Expedition* e = Begin();
  gamePlayer->CompleteExpedition(Sector::ResultType::Failed, e);
  Complete().Close();
  auto known = gamePlayer->m_KnownSectors.Get("Test-1");
  ASSERT_TRUE(known);
  // The quest step and the sector name get values the launch has to replace, so the checks cannot
  // pass by chance.
  known->QuestStep = 4;
  gamePlayer->m_SectorName = "other";
  // This overload flies a sector that is already known. It uses the same object, resets its
  // progress and quest step and keeps its attempts.
  gamePlayer->LaunchExpedition(known);
  EXPECT_EQ(gamePlayer->m_Sector, known);
  EXPECT_EQ(gamePlayer->SectorName(), "Test-1");
  EXPECT_EQ(known->LengthDone(), 0);
  EXPECT_EQ(known->QuestStep, 0);
  // The list covers the whole test so far, so the loss of the first flight did not reach the
  // client either.
  EXPECT_TRUE(platform->client->events.empty());  // no analytics for a second flight
  gamePlayer->CompleteExpedition(Sector::ResultType::Failed, e);
  // One attempt from the first flight and one from the second, since the launch does not reset
  // this count.
  EXPECT_EQ(known->Attempts(), 2);
  EXPECT_EQ(gamePlayer->m_KnownSectors.size(), 1u);
}

// The profile is built without a started expedition, so that the launch has to create the sector
// itself. Row 1 and column 2 differ, so swapping them would be noticed.
TEST_F(LifecycleTest, LaunchIntoANewSector) {
  AddGameData();
  gameData->m_FuelDPenalty = 4;
  AddInventory();
  AddPlayer();
  gamePlayer->LaunchExpedition(1, 2);
  ASSERT_NE(Client("first_flight_start"), nullptr);
  EXPECT_NE(Custom("first_flight_start"), nullptr);
  Sector& s = *gamePlayer->m_Sector;
  EXPECT_EQ(s.SectorType(), Sector::Type::Normal);
  EXPECT_EQ(s.Length(), 10);
  EXPECT_FLOAT_EQ(s.Distance(), 2.5f);
  EXPECT_EQ(s.GlobalMapRow(), 1);
  EXPECT_EQ(s.GlobalMapColumn(), 2);
  EXPECT_EQ(s.Galaxy(), 0);
  EXPECT_FALSE(gamePlayer->SectorName().empty());
  EXPECT_TRUE(engine::SceneManager::HasPendingLoad());
  // With flights behind it the launch sends a numbered event. The first sector was never
  // completed, so no sector is known and the number is 0 + 1.
  gamePlayer->m_ExpeditionsDone = 3;
  gamePlayer->LaunchExpedition(1, 1);
  EXPECT_NE(Client("expedition_start_1"), nullptr);  // known sectors + 1
}

TEST_F(LifecycleTest, StorySectorTakesTheNextUnusedQuest) {
  AddGameData();
  AddInventory();
  AddPlayer();
  // quest1 is marked as used below, so the search must pass over it and stop at quest3.
  gameData->m_Galaxies[0].m_QuestsList = {"quest1", "quest3"};
  gameData->m_Galaxies[0].m_SSectorStartingProbability = 1;
  gamePlayer->m_ExpeditionsDone = 2;
  gamePlayer->m_EpisodeDynamics.UsedQuests = {"quest1"};
  engine::Random::QueueFloats({0.5f});  // the kind draw: a story sector is certain
  gamePlayer->LaunchExpedition(1, 1);
  ASSERT_EQ(gamePlayer->m_Sector->SectorType(), Sector::Type::Story);
  EXPECT_EQ(gamePlayer->m_Sector->QuestName, "quest3");
  EXPECT_EQ(gamePlayer->m_Sector->QuestStep, 0);
  // A quest counts as used from the launch on, before the sector is won or lost.
  EXPECT_EQ(gamePlayer->m_EpisodeDynamics.UsedQuests, (std::vector<std::string>{"quest1", "quest3"}));
  EXPECT_EQ(Stats().Quests_Open, std::vector<std::string>{"quest3"});
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().id, SimpleEvents::StatisticQuestsOpen);

  // The galaxy restarted: the quest is flown again but was open already, so the
  // statistic neither lists it twice nor counts it again.
  gamePlayer->m_EpisodeDynamics.UsedQuests = {"quest1"};
  // Emptied so that the loop at the end looks only at reports from the second launch.
  reports.clear();
  engine::Random::QueueFloats({0.5f});
  gamePlayer->LaunchExpedition(1, 1);
  ASSERT_EQ(gamePlayer->m_Sector->QuestName, "quest3");
  EXPECT_EQ(Stats().Quests_Open, std::vector<std::string>{"quest3"});
  for (const auto& r : reports) EXPECT_NE(r.id, SimpleEvents::StatisticQuestsOpen);
}

// The rows cover all 16 combinations of the four quantities, each one once. A 1 means that the
// quantity is empty, and the last row, with nothing empty, gives the unknown cause.
TEST_F(LifecycleTest, CauseOfDeathTable) {
  using G = Constants::GameConstants;
  struct Case {
    bool h, f, a, s;
    int code;
  } cases[] = {
      {1, 1, 1, 1, G::COD_FOOD_AIR_HEALTH_STRENGTH}, {1, 1, 1, 0, G::COD_FOOD_AIR_HEALTH},
      {0, 1, 1, 1, G::COD_FOOD_AIR_STRENGTH},        {0, 1, 1, 0, G::COD_FOOD_AIR},
      {1, 0, 1, 1, G::COD_AIR_HEALTH_STRENGTH},      {1, 0, 1, 0, G::COD_AIR_HEALTH},
      {0, 0, 1, 1, G::COD_AIR_STRENGTH},             {0, 0, 1, 0, G::COD_AIR},
      {1, 1, 0, 1, G::COD_FOOD_HEALTH_STRENGTH},     {1, 1, 0, 0, G::COD_FOOD_HEALTH},
      {0, 1, 0, 1, G::COD_FOOD_STRENGTH},            {0, 1, 0, 0, G::COD_FOOD},
      {1, 0, 0, 1, G::COD_HEALTH_STRENGTH},          {1, 0, 0, 0, G::COD_HEALTH},
      {0, 0, 0, 1, G::COD_STRENGTH},                 {0, 0, 0, 0, G::COD_UNKNOWN},
  };
  Expedition* e = Begin();
  for (const auto& c : cases) {
    // Each row sets all four quantities, so nothing is carried over although the expedition is
    // shared.
    e->m_Health->SetCurrentValue(c.h ? 0 : 50);
    e->m_Food->SetCurrentValue(c.f ? 0 : 50);
    e->m_Air->SetCurrentValue(c.a ? 0 : 50);
    e->m_Strength->SetCurrentValue(c.s ? 0 : 50);
    gamePlayer->IssueDeathCertificate(e);
    EXPECT_EQ(gamePlayer->CauseOfDeath, c.code) << c.h << c.f << c.a << c.s;
    // The cause code is also the index into the table of causes, where the entry is marked as
    // opened.
    EXPECT_TRUE(gameData->m_CauseOfDeathes[static_cast<size_t>(c.code)].Opened);
  }
}

// While a quest's event is current, its list decides the cause even though the air is at 0. Any
// cause worked out from quantities applies only after that.
TEST_F(LifecycleTest, AQuestEventNamesItsOwnCause) {
  Expedition* e = Begin();
  auto event = std::make_shared<GameEvent>();
  event->list = "quest4";
  e->m_CurrentEvent = event;
  e->m_Air->SetCurrentValue(0);
  gamePlayer->IssueDeathCertificate(e);
  EXPECT_EQ(gamePlayer->CauseOfDeath, Constants::GameConstants::COD_QUEST4);
  // The expedition refers to this same event object, so changing its list is enough for the next
  // call to see it.
  event->list = "A";  // a random event's list: the quantities decide
  gamePlayer->IssueDeathCertificate(e);
  EXPECT_EQ(gamePlayer->CauseOfDeath, Constants::GameConstants::COD_AIR);
}

TEST_F(LifecycleTest, StoryTriggersAfterTheCompletionDialogs) {
  Expedition* e = Begin([](Sector& s) { s.SetSectorType(Sector::Type::XSector); });
  // The bonus of 500 and the minimum of 7 are far apart, so the total shows which of them was
  // paid.
  gameData->m_Galaxies[0].m_GainedXP = 500;
  gameData->m_MinimumExp = 7;
  // An X-sector lost or left by a jump pays no bonus and moves no story.
  for (auto result : {Sector::ResultType::Failed, Sector::ResultType::Skipped}) {
    const long long before = gamePlayer->PlayerExp();
    gamePlayer->CompleteExpedition(result, e);
    EXPECT_EQ(gamePlayer->PlayerExp(), before + 7) << static_cast<int>(result);
    // This step, taken after the dialogs, decides which story scene is due. Completing the flight
    // alone does not start one.
    gamePlayer->CompleteExpeditionDialogs();
    EXPECT_EQ(gamePlayer->m_ExpeditionTrigger, GamePlayer::ExpeditionTrigger::None);
    Complete().Close();
  }
  // Set back to 0 so that the total is exactly 7 + 500, without the 14 gained by the two flights
  // above.
  gamePlayer->m_PlayerExp = 0;
  gamePlayer->CompleteExpedition(Sector::ResultType::Passed, e);
  EXPECT_EQ(gamePlayer->PlayerExp(), 507);  // the bonus is not shown
  EXPECT_EQ(Complete().expText, "7");
  gamePlayer->CompleteExpeditionDialogs();
  EXPECT_EQ(gamePlayer->m_ExpeditionTrigger, GamePlayer::ExpeditionTrigger::GalaxyComics);

  // Cleared by hand, so that the trigger left by the X-sector is not taken for the result of the
  // next check.
  gamePlayer->m_ExpeditionTrigger = GamePlayer::ExpeditionTrigger::None;
  gamePlayer->m_Sector->SetSectorType(Sector::Type::Normal);
  // The threshold is set to the present count, so the sector count condition holds. What is still
  // lacking is the id of the text, and without it no scene is due.
  gameData->m_Galaxies[0].m_XSectorThreshold = gamePlayer->m_EpisodeDynamics.SectorsCompleted;
  gamePlayer->CompleteExpeditionDialogs();
  EXPECT_EQ(gamePlayer->m_ExpeditionTrigger, GamePlayer::ExpeditionTrigger::None);  // no intermediate text
  gameData->m_Galaxies[0].m_ComicsInterMsgId = "ID_INTER_1";
  gamePlayer->CompleteExpeditionDialogs();
  EXPECT_EQ(gamePlayer->m_ExpeditionTrigger, GamePlayer::ExpeditionTrigger::IntermediateComics);
  // Only on the sector that reaches the threshold: not before it, and not again after it.
  for (int offset : {-1, 1}) {
    gamePlayer->m_ExpeditionTrigger = GamePlayer::ExpeditionTrigger::None;
    gameData->m_Galaxies[0].m_XSectorThreshold = gamePlayer->m_EpisodeDynamics.SectorsCompleted + offset;
    gamePlayer->CompleteExpeditionDialogs();
    EXPECT_EQ(gamePlayer->m_ExpeditionTrigger, GamePlayer::ExpeditionTrigger::None) << offset;
  }
}

// Galaxies are numbered from 0 here and from 1 in event names, so start_galaxy_6 would announce
// index 5. Finishing index 4 still stores 5 as the galaxy, but it sends no such event and keeps
// the 7 completed sectors, because no new galaxy begins.
TEST_F(LifecycleTest, CompletingGalaxyFoursXSectorFinishesTheGame) {
  Begin();
  gameData->m_Galaxies[4].m_XSectorTextID = "ID_X5";
  gamePlayer->m_CurrentGalaxy = 4;
  gamePlayer->m_EpisodeDynamics.SectorsCompleted = 7;
  gamePlayer->m_ExpeditionTrigger = GamePlayer::ExpeditionTrigger::GalaxyComics;
  gamePlayer->TriggerGalaxyComics();
  EXPECT_EQ(gamePlayer->m_ExpeditionTrigger, GamePlayer::ExpeditionTrigger::None);
  EXPECT_EQ(gamePlayer->CurrentGalaxy(), 5);
  EXPECT_EQ(engine::Prefs::GetInt("Galaxy"), 5);
  EXPECT_EQ(gamePlayer->m_EpisodeDynamics.SectorsCompleted, 7);
  EXPECT_EQ(Custom("start_galaxy_6"), nullptr);
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  ASSERT_TRUE(dlg.IsOpen());
  EXPECT_EQ(dlg.MessageID, "ID_X5");
  dlg.OnConfirmButtonClicked();
  // The map keeps showing the galaxy just finished, although the current one is already 5.
  EXPECT_EQ(gamePlayer->m_DisplayedGalaxy, 4);
  EXPECT_EQ(gamePlayer->m_sceneToReturn, "Cabin");
}

TEST_F(LifecycleTest, ANewGalaxyBeginsWithFreshCounters) {
  Begin();
  gamePlayer->m_CurrentGalaxy = 1;
  gamePlayer->m_PlayerLevel = 6;
  gamePlayer->m_PlayerCredits = 1234;
  gamePlayer->m_EpisodeDynamics.SectorsCompleted = 9;
  gamePlayer->m_EpisodeDynamics.UsedQuests = {"quest2"};
  gamePlayer->TriggerGalaxyComics();
  EXPECT_EQ(gamePlayer->CurrentGalaxy(), 2);
  EXPECT_EQ(gamePlayer->m_EpisodeDynamics.SectorsCompleted, 0);
  EXPECT_TRUE(gamePlayer->m_EpisodeDynamics.UsedQuests.empty());
  const auto* ev = Custom("start_galaxy_3");
  ASSERT_NE(ev, nullptr);
  ASSERT_EQ(ev->properties.size(), 3u);
  EXPECT_EQ(std::get<int32_t>(ev->properties[0].value), 6);
  EXPECT_EQ(std::get<int64_t>(ev->properties[1].value), 1234);
  // The event reports the 9 sectors of the galaxy left behind, so it has to be put together before
  // the counter is reset to 0.
  EXPECT_EQ(std::get<int32_t>(ev->properties[2].value), 9);
  EXPECT_EQ(Client("start_galaxy_3"), nullptr);  // engine only
  EXPECT_EQ(engine::Prefs::GetInt("Galaxy"), 2);
}

TEST_F(LifecycleTest, IntermediateComicsOfGalaxyTwoOpenTheSecondHalfOfTheFleet) {
  AddGameData();
  AddInventory();
  AddPlayer([](GamePlayer& p) {
    // The numbering starts at 1 because the fixture's own ship has index 0. Together they make a
    // fleet of ten, whose second half begins at index 5.
    for (int i = 1; i < 10; ++i) {
      auto* s = p.gameObject()->CreateChild("Ship" + std::to_string(i))->AddComponent<Spaceship>();
      expedition_test::ConfigureTestShip(*s);
      // Named after the general configuration, so that each ship keeps its own name.
      s->m_InternalName = "Ship" + std::to_string(i);
      p.m_SpaceShips.emplace_back(s);
    }
  });
  gameData->m_Galaxies[2].m_ComicsInterMsgId = "ID_INTER_3";
  gamePlayer->m_CurrentGalaxy = 2;
  gamePlayer->TriggerIntermediateComics();
  EXPECT_EQ(gamePlayer->m_CurrentShipIndex, 5);
  EXPECT_EQ(engine::Prefs::GetInt("ExtraShips"), 1);
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  ASSERT_TRUE(dlg.IsOpen());
  EXPECT_EQ(dlg.MessageID, "ID_INTER_3");
  dlg.OnConfirmButtonClicked();
  EXPECT_EQ(gamePlayer->m_sceneToReturn, "Spaceship");
  EXPECT_EQ(gamePlayer->m_DisplayedGalaxy, 2);

  // The same step in another galaxy must leave the ship selection alone and lead to the map
  // instead of the ship scene.
  gamePlayer->m_CurrentGalaxy = 1;
  gamePlayer->m_CurrentShipIndex = 0;
  gameData->m_Galaxies[1].m_ComicsInterMsgId = "ID_INTER_2";
  gamePlayer->TriggerIntermediateComics();
  ExpeditionDialogs::Confirm().OnConfirmButtonClicked();
  EXPECT_EQ(gamePlayer->m_sceneToReturn, "GlobalMap");
  EXPECT_EQ(gamePlayer->m_CurrentShipIndex, 0);
}

// Values are cut off, not rounded: 1500 gives 1k, and 999999 stays 999k and does not turn into
// 1000k. From 1,000,000,000 on, the text no longer shows a number.
TEST(FormatValue, ThousandsMillionsAndInfinity) {
  EXPECT_EQ(GamePlayer::FormatValue(999), "999");
  EXPECT_EQ(GamePlayer::FormatValue(1500), "1k");
  EXPECT_EQ(GamePlayer::FormatValue(999999), "999k");
  EXPECT_EQ(GamePlayer::FormatValue(2500000), "2M");
  EXPECT_EQ(GamePlayer::FormatValue(999999999), "999M");
  EXPECT_EQ(GamePlayer::FormatValue(1000000000), "Inf.");
}

// A kind that is not a penalty gives an empty id, so a caller can tell that there is nothing to
// show.
TEST(PenaltyDescriptions, OnlyThePenaltyKindsHaveOne) {
  EXPECT_EQ(GamePlayer::GetPanaltyDescriptionID(3), "ID_PENALTY_DESC_HARDJUMP");
  EXPECT_EQ(GamePlayer::GetPanaltyDescriptionID(6), "ID_PENALTY_DESC_DARKSECTOR");
  EXPECT_EQ(GamePlayer::GetPanaltyDescriptionID(2), "");
  EXPECT_EQ(GamePlayer::GetPanaltyDescriptionID(8), "");
}

TEST_F(LifecycleTest, UpgradeBadgeAndLevelDisplay) {
  AddGameData();
  AddInventory();
  // The improvement costs 100 credits and none of the mineral, so credits alone decide whether the
  // badge shows. Having exactly the price is enough, as 99 and 100 show below.
  AddPlayer({}, [](Spaceship& s) { s.m_Energy.m_Improvements = {{20, 100, 0, InventoryItemId::Mineral1}}; });
  gameData->m_LevelUpsExp = {100, 200};
  gamePlayer->m_PlayerCredits = 99;
  EXPECT_FALSE(gamePlayer->AnyUpgradesInSpaceships());
  gamePlayer->m_PlayerCredits = 100;
  EXPECT_TRUE(gamePlayer->AnyUpgradesInSpaceships());
  gamePlayer->m_PlayerExp = 130;
  gamePlayer->m_CurrentLevelExp = 100;
  gamePlayer->m_PlayerLevel = 2;
  // Counted from the start of the level: 130 - 100 = 30.
  EXPECT_EQ(gamePlayer->ExpOnLevel(), 30);
  EXPECT_EQ(gamePlayer->ExpToGainLevel(), -1);  // level N reports -1
  gamePlayer->m_PlayerLevel = 1;
  // This is the full size of the level from the table, not what is still lacking.
  EXPECT_EQ(gamePlayer->ExpToGainLevel(), 100);
}

// ---- one whole expedition, headless ----

class WholeExpeditionTest : public LifecycleTest {};

// Starts from a new profile and uses the same calls and dialog buttons as a player, so each step
// depends on the state left by the one before. The end is then checked in the stored preferences.
TEST_F(WholeExpeditionTest, LaunchPlayAndCompleteFromTheProfile) {
  WriteAsset("data/loot.json",
             R"([{"m_name":"band1","m_lootItems":{"lootItems":[{"weight":1,"loot":{"m_item":"Mineral2","m_countFrom":2,"m_countTo":4}}]},"m_probabilities":[1]}])");
  std::string events = "[";
  for (int i = 1; i <= 6; ++i) {
    if (i > 1) events += ",";
    // The events alternate between lists A and B. The first answer has two outcomes of equal
    // weight, one with a gain and one costing health, while the second answer changes nothing.
    events += EventJson(i, i % 2 ? "A" : "B", "ID_EV" + std::to_string(i),
                        {{50, "crd_plus_x+mineral_plus_x"}, {50, "hp_min_x"}}, {{1, "nothing"}});
  }
  events += "]";
  AddGameData(events, [](GameData& d) {
    d.m_TMod = 1;
    d.m_DMod = 2;
    d.m_DMMod = 10;
    // The flight is worth 30 points, which passes 20. The 10 left over does not pass 100, so the
    // player ends at level 2.
    d.m_LevelUpsExp = {20, 100};
    d.m_LevelUpRewards = {{"L2", {{8, 25}}}};
    d.MineralsXYZ.X = 1;
  });
  AddInventory();
  AddPlayer([](GamePlayer& p) { p.m_ProbabilitiesByLevel[0].m_LootLists = {"band1"}; });
  engine::Prefs::SetInt("SettingCasual", 1);
  // The cabin scene: the seven quantities and the controller, built when "Cabin" loads.
  // The builder holds this fixture, so it must not outlive the test (a later test that
  // loads "Cabin" would run it on a fixture that is gone): the fixture's empty builder
  // comes back at the end.
  engine::SceneManager::RegisterBuilder("Cabin", [this](const std::string&, engine::Scene& scene) {
    AddCabin({}, &scene);
    return true;
  });
  // Restored by a destructor because a failed ASSERT returns from the test early, and code at the
  // end of the body would then be skipped.
  struct RestoreCabin {
    ~RestoreCabin() {
      engine::SceneManager::RegisterBuilder("Cabin", [](const std::string&, engine::Scene&) { return true; });
    }
  } restoreCabin;
  engine::Engine::RunFrames(1);
  // A fixed seed makes the sector, the events and their outcomes the same on each run.
  engine::Random::Seed(2024);

  gamePlayer->LaunchExpedition(1, 1);
  // The launch only requests the cabin. Its builder creates the expedition while these frames run,
  // so Running() is asked for afterwards.
  engine::Engine::RunFrames(2);
  ASSERT_EQ(engine::SceneManager::ActiveName(), "Cabin");
  ASSERT_NE(Expedition::Running(), nullptr);
  Expedition* e = Expedition::Running();
  const std::string sectorName = gamePlayer->SectorName();
  ASSERT_FALSE(sectorName.empty());

  int turns = 0;
  int answered = 0;
  // The limit of 40 turns makes a flight that never arrives fail the checks below instead of
  // looping without end.
  while (!e->WeMadeIt() && turns < 40) {
    e->makeStep();
    auto& confirm = ExpeditionDialogs::Confirm();
    if (confirm.IsOpen()) confirm.OnRejectButtonClicked();  // a casual tip: end the turn anyway
    auto& event = ExpeditionDialogs::Event();
    ASSERT_TRUE(event.IsOpen());
    // A turn without an event still opens the dialog, with its own message, and must not be
    // counted as an answer.
    if (event.MessageID != "ID_NO_EVENT") ++answered;
    // The test's answers: the first answer on odd turns, the second on even ones.
    if (turns % 2 == 0) event.OnConfirmButtonClicked();
    else event.OnRejectButtonClicked();
    auto& result = ExpeditionDialogs::EventResult();
    if (result.IsOpen()) result.OnConfirmButtonClicked();
    // The dialog is looked at again because answering the event may have opened it anew since the
    // tip.
    auto& after = ExpeditionDialogs::Confirm();
    if (after.IsOpen()) after.OnConfirmButtonClicked();  // rescue, arrival or a warning
    // Keep the ship fed with repairs between turns, as a careful player does.
    while (e->m_Health->CurrentValue() < 60 && e->CurrentEnergy() >= 2 && e->DronesAvailable() >= 1)
      e->m_Health->Repair();
    ++turns;
  }
  ASSERT_TRUE(e->WeMadeIt());
  EXPECT_EQ(turns, 10);
  EXPECT_GE(answered, 3);
  e->OnExpeditionLeaveSector();  // nothing listens in this cabin: the leave itself follows
  e->LeaveSector();
  CompleteDialogModel& complete = Complete();
  ASSERT_TRUE(complete.IsOpen());
  EXPECT_EQ(complete.titleId, "ID_EXP_RESULT_SUCCESSFUL");
  complete.OnConfirmButtonClicked();
  if (ExpeditionDialogs::LevelUp().IsOpen()) ExpeditionDialogs::LevelUp().OnConfirmButtonClicked();
  engine::Engine::RunFrames(2);
  EXPECT_EQ(engine::SceneManager::ActiveName(), "GlobalMap");
  // The controller belongs to the cabin scene and is gone once the map has replaced it.
  EXPECT_EQ(Expedition::Running(), nullptr);

  // The stored profile.
  EXPECT_EQ(engine::Prefs::GetInt("ExpeditionsDone"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("PlayerLevel"), 2);  // 10 turns + 20 distance = 30 > 20
  EXPECT_EQ(static_cast<long long>(engine::Prefs::GetFloat("PlayerExp")), 30);
  EXPECT_EQ(static_cast<long long>(engine::Prefs::GetFloat("PlayerCredits")), gamePlayer->PlayerCredits());
  auto stats = engine::ParseJson(engine::Prefs::GetString("Statistics"));
  ASSERT_TRUE(stats && stats->is_object());
  EXPECT_EQ(stats->at("_Expeditions_Successfull"), 1);
  EXPECT_EQ(stats->at("_Expeditions_Total_Moves"), 10);
  EXPECT_EQ(stats->at("_Expeditions_Sectors_Opened"), 1);
  EXPECT_EQ(stats->at("Spaceships_Flights_By_Type").at(1), 1);
  // An event is not asked twice. With six events at most six turns are answered, and at least four
  // of the ten pass without one.
  EXPECT_EQ(stats->at("Events_Open").size(), static_cast<size_t>(answered));  // each event once
  auto known = engine::ParseJson(engine::Prefs::GetString("KnownSectors"));
  ASSERT_TRUE(known && known->contains(sectorName));
  EXPECT_EQ(known->at(sectorName).at("Result"), "Passed");
  EXPECT_EQ(known->at(sectorName).at("Attempts"), 1);
  EXPECT_EQ(known->at(sectorName).at("LengthDone"), 10);
  auto stock = engine::ParseJson(engine::Prefs::GetString("Inventory"));
  ASSERT_TRUE(stock && stock->contains("Inventory"));
  // The loot gives at least 2, and answers during the flight may have added more, so only the
  // lower bound is certain.
  EXPECT_GE(inventory->GetCount(InventoryItemId::Mineral2), 2);  // the end-of-expedition loot at least
  // Minerals from answers and from the final loot both go into Mineral2 here, so the statistic
  // must agree with this one stock.
  EXPECT_EQ(stats->at("_Minerals_Found"), inventory->GetCount(InventoryItemId::Mineral2));
  EXPECT_NE(Client("first_flight_start"), nullptr);
  EXPECT_NE(Client("first_flight_complete"), nullptr);
  EXPECT_NE(Client("expedition_complete_1"), nullptr);
}

}  // namespace
