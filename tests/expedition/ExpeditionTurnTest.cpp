// The turn loop: start, one turn in its order, speed, predictions, casual help,
// the total alarm, leaving, penalty and bonus sectors and the cheats.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "expedition/ExpeditionTestSupport.h"

namespace {

using expedition_test::ExpeditionFixture;
using expedition_test::MessageLog;

// Tests call makeStepImplementation to make a turn directly, and makeStep where the questions
// before a turn matter. Frames are run only to start the cabin or to let a delayed notice come
// due.
class ExpeditionTurnTest : public ExpeditionFixture {
 protected:
  // A started expedition that is not the first one of the profile, casual help off.
  Expedition* Start(const std::function<void(Sector&)>& sector = {}, const std::string& events = "[]") {
    // Set before the cabin starts. Tests of the casual help switch it on again afterwards.
    engine::Prefs::SetInt("SettingCasual", 0);
    Expedition* e = StartNormalExpedition(events, sector);
    // Changed only after the start; from here on LeaveSector no longer treats the flight as the
    // profile's first.
    gamePlayer->m_ExpeditionsDone = 1;
    return e;
  }
  ConfirmDialogModel& Confirm() { return ExpeditionDialogs::Confirm(); }
  Statistics& Stats() { return gamePlayer->m_Statistics; }
};

TEST_F(ExpeditionTurnTest, StartLoadsTheShipAndPaysTheJumpIn) {
  // The log must watch before Start, because the counted messages are sent while the cabin starts.
  MessageLog messages;
  messages.Watch({SimpleEvents::ParameterValueChanged, SimpleEvents::ExpensesTypeChanged,
                  SimpleEvents::ExpeditionTurnEnd});
  Expedition* e = Start();
  EXPECT_EQ(e->m_Energy->MaxValue(), 100);
  EXPECT_EQ(e->CurrentEnergy(), 95);
  // The alarm thresholds are a fifth of the maximum: 20 of 100 here, 24 of 120 for air.
  EXPECT_EQ(e->m_Energy->MinAlarmValue(), 20);
  EXPECT_EQ(e->m_Air->MaxValue(), 120);
  EXPECT_EQ(e->m_Air->MinAlarmValue(), 24);
  EXPECT_FLOAT_EQ(e->m_Air->m_ExpencesCoeff[2], 2.0f);
  EXPECT_EQ(e->m_Drones->CurrentValue(), 4);
  EXPECT_EQ(e->m_Health->CurrentValue(), 100);
  EXPECT_FLOAT_EQ(e->CurrentSpeed(), 1.0f);
  // The jump-in cost also counts as consumed energy in the statistics.
  EXPECT_EQ(Stats().Expeditions_Energy_Consumed(), 5);
  EXPECT_EQ(messages.Count(SimpleEvents::ParameterValueChanged), 1);
  EXPECT_EQ(messages.Count(SimpleEvents::ExpensesTypeChanged), 1);
  EXPECT_EQ(messages.Count(SimpleEvents::ExpeditionTurnEnd), 1);
  EXPECT_EQ(gamePlayer->m_Expedition.Get(), e);
  // AddCabin sets no ship picture, so it comes from the start. ASSERT stops the test here, as the
  // next line would use a null reference.
  ASSERT_TRUE(e->m_ShipImage);
  EXPECT_FLOAT_EQ(e->m_ShipImage->transform().localScale.x, 0.75f);
}

TEST_F(ExpeditionTurnTest, OneTurnAdvancesEveryQuantity) {
  Expedition* e = Start();
  // Well below the maximum of 100, so the production of 3 is not cut off: 50 becomes 53.
  e->m_Energy->SetCurrentValue(50);
  // Lowered from 4, so that the refill during the turn can be seen.
  e->m_Drones->SetCurrentValue(1);
  e->m_Health->m_Delta = -1;
  e->m_Strength->m_Delta = -2;
  e->makeStepImplementation();
  EXPECT_EQ(e->Step(), 1);
  EXPECT_EQ(e->stepCounter, 1);
  EXPECT_EQ(e->CurrentEnergy(), 53);
  EXPECT_EQ(e->m_Health->CurrentValue(), 99);
  EXPECT_EQ(e->m_Strength->CurrentValue(), 98);
  EXPECT_FLOAT_EQ(e->CurrentDistance(), 1.0f);
  EXPECT_EQ(e->m_Air->CurrentValue(), 118);
  EXPECT_EQ(e->m_Food->CurrentValue(), 118);
  EXPECT_EQ(e->m_Fuel->CurrentValue(), 118);
  EXPECT_EQ(e->m_Drones->CurrentValue(), 4);  // back at the ship's count
  EXPECT_EQ(Stats().Expeditions_Total_Moves(), 1);
  EXPECT_EQ(Stats().Expeditions_Air_Consumed(), 2);
  EXPECT_EQ(Stats().Expeditions_Fuel_Burned(), 2);
  EXPECT_EQ(Stats().Expeditions_Moves_Zero_Speed(), 0);
  // The event dialog opens at the end of the turn even though the events file is an empty list.
  EXPECT_TRUE(ExpeditionDialogs::Event().IsOpen());
}

TEST_F(ExpeditionTurnTest, HealthWearsByAirFoodAndSpeedStrengthBySpeed) {
  // Health loses the air, food and speed penalties of the selected levels, strength the
  // speed penalty only; the prediction is the turn's change.
  struct Case {
    int fuel, air, food;
    int health, strength;
  } cases[] = {
      {0, 0, 0, -150, -50},  // 200 x (0.25 + 0.375 + 0.125); 200 x 0.25
      {1, 0, 0, -125, 0},    // Basic fuel has no speed penalty here
      {2, 1, 0, -115, -20},  // 200 x (0 + 0.375 + 0.2); 200 x 0.1
      {2, 1, 1, -40, -20},   // 200 x (0 + 0 + 0.2)
  };
  for (const Case& c : cases) {
    // SetUp has already run once for the test, so each case first tears that state down and then
    // starts with a fresh engine and cabin.
    TearDown();
    SetUp();
    Expedition* e = Start();
    // Only level 0 has an air or food penalty. Raising air to level 1 therefore takes 0.375 + 0.2
    // = 0.575 down to the 0.2 of speed in the last case, once food is raised as well.
    e->m_Air->m_Penalties = {0.25f, 0.0f, 0.0f};
    e->m_Food->m_Penalties = {0.375f, 0.0f, 0.0f};
    for (GameParameter* p : {e->m_Health.Get(), e->m_Strength.Get()}) {
      // No steady change, so the whole loss comes from the penalties being tested.
      p->m_Delta = 0;
      p->m_StartStepForDecreasing = 0;
      p->SetMaxValue(200);
      p->SetCurrentValue(200);
    }
    // One entry per fuel level and a fourth for a ship standing still. No case expects the 0.5:
    // the fuel of 120 covers each turn, and a stopped ship would show up as an extra loss of 100.
    e->m_Health->m_SpeedPenalty = {0.125f, 0.0f, 0.2f, 0.5f};
    e->m_Strength->m_SpeedPenalty = {0.25f, 0.0f, 0.1f, 0.5f};
    e->m_Fuel->setExpensesType(c.fuel);
    e->m_Air->setExpensesType(c.air);
    e->m_Food->setExpensesType(c.food);
    const std::string where = std::to_string(c.fuel) + std::to_string(c.air) + std::to_string(c.food);
    // Both predictions are read before the turn, since the turn changes the values they start
    // from. The turn must then produce the same numbers.
    EXPECT_EQ(e->PredictHealthDelta(), c.health) << where;
    EXPECT_EQ(e->PredictStrengthDelta(), c.strength) << where;
    e->makeStepImplementation();
    EXPECT_EQ(e->m_Health->CurrentValue(), 200 + c.health) << where;
    EXPECT_EQ(e->m_Strength->CurrentValue(), 200 + c.strength) << where;
  }
}

TEST_F(ExpeditionTurnTest, EnergyAtItsMaximumStillCountsTheFullProduction) {
  Expedition* e = Start();
  e->m_Energy->SetCurrentValue(100);
  // Read before the turn, so the check depends only on what this turn adds. The stored energy
  // cannot rise above 100, yet all 3 units count as produced.
  int before = Stats().Expeditions_Energy_Produced();
  e->makeStepImplementation();
  EXPECT_EQ(e->CurrentEnergy(), 100);
  EXPECT_EQ(Stats().Expeditions_Energy_Produced(), before + 3);
}

TEST_F(ExpeditionTurnTest, FuelThatExactlyCoversTheTurnStillMoves) {
  Expedition* e = Start();
  e->m_Fuel->m_Delta = -5;
  e->m_Fuel->setExpensesType(2);  // 2 x -5 = -10
  e->m_Fuel->SetCurrentValue(10);
  // The need of 10 equals the stock of 10, and equal is enough: the ship moves, ends with 0 fuel
  // and stays at Enhanced.
  EXPECT_FLOAT_EQ(e->CurrentSpeed(), 1.0f);
  e->makeStepImplementation();
  EXPECT_FLOAT_EQ(e->CurrentDistance(), 1.0f);
  EXPECT_EQ(e->m_Fuel->CurrentValue(), 0);
  EXPECT_EQ(e->m_Fuel->ExpensesType(), SecondaryResource::ExpensesLevelType::Enhanced);
  // Distance covered at the Enhanced level is counted here too, one unit for this turn.
  EXPECT_FLOAT_EQ(Stats().Expeditions_Distance_Turbo_Mode, 1.0f);
}

TEST_F(ExpeditionTurnTest, FuelOneShortStopsTheShipAndReturnsToBasic) {
  Expedition* e = Start();
  // Enhanced needs 20 and Basic needs 10, so a stock of 9 covers neither and falling back to Basic
  // does not help.
  e->m_Fuel->m_Delta = -10;
  e->m_Fuel->setExpensesType(2);
  e->m_Fuel->SetCurrentValue(9);
  EXPECT_FLOAT_EQ(e->CurrentSpeed(), 0.0f);
  // Index 3 means standing still and selects the fourth speed penalty: 0.07 of 100 takes health to
  // 93.
  EXPECT_EQ(e->SpeedIndex(), 3);
  e->m_Health->m_SpeedPenalty = {0, 0, 0, 0.07f};
  e->makeStepImplementation();
  EXPECT_EQ(e->m_Fuel->ExpensesType(), SecondaryResource::ExpensesLevelType::Basic);
  EXPECT_FLOAT_EQ(e->CurrentDistance(), 0.0f);
  EXPECT_EQ(e->m_Fuel->CurrentValue(), 9);  // nothing burned
  EXPECT_EQ(Stats().Expeditions_Fuel_Burned(), 0);
  EXPECT_EQ(Stats().Expeditions_Moves_Zero_Speed(), 1);
  EXPECT_EQ(e->m_Health->CurrentValue(), 93);  // the standing-still penalty
}

TEST_F(ExpeditionTurnTest, BasicLevelCanRescueTheTurn) {
  Expedition* e = Start();
  e->m_Fuel->m_Delta = -5;
  e->m_Fuel->setExpensesType(2);  // -10 does not fit, -5 at Basic does
  e->m_Fuel->SetCurrentValue(9);
  // The level drops to Basic before the movement is settled, so the ship still moves: 9 - 5 = 4
  // fuel remain, and no turn at zero speed is counted.
  e->makeStepImplementation();
  EXPECT_FLOAT_EQ(e->CurrentDistance(), 1.0f);
  EXPECT_EQ(e->m_Fuel->CurrentValue(), 4);
  EXPECT_EQ(Stats().Expeditions_Moves_Zero_Speed(), 0);
}

TEST_F(ExpeditionTurnTest, PenaltySectorsWearEveryTurn) {
  // The expected values after one turn from 100: the radiation penalties are plain points, 100 - 7
  // = 93 for health and 100 - 9 = 91 for strength. The dark sector takes neither.
  struct Case {
    Sector::Type type;
    int health, strength;
  } cases[] = {{Sector::Type::Penalty_DangerousRadiation, 93, 100},
               {Sector::Type::Penalty_UnknownRadiation, 100, 91},
               {Sector::Type::Penalty_DarkSector, 100, 100}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Expedition* e = Start([&](Sector& s) { s.SetSectorType(c.type); });
    // Set after the cabin has started, so the penalties have to be read when predicting and making
    // the turn, not remembered from the start.
    gameData->m_Galaxies[0].m_PSectorHealthPenalty = 7;
    gameData->m_Galaxies[0].m_PSectorStrengthPenalty = 9;
    EXPECT_EQ(e->PredictHealthDelta(), c.health - 100);
    EXPECT_EQ(e->PredictStrengthDelta(), c.strength - 100);
    e->makeStepImplementation();
    EXPECT_EQ(e->m_Health->CurrentValue(), c.health) << static_cast<int>(c.type);
    EXPECT_EQ(e->m_Strength->CurrentValue(), c.strength);
  }
}

TEST_F(ExpeditionTurnTest, HardJumpCostsEnergyOnceWhenConfirmed) {
  AddGameData();
  // Start is not used here, because the penalty has to be in the data before the cabin starts.
  gameData->m_Galaxies[0].m_PSectorEnergyPenalty = 30;
  AddInventory();
  AddPlayer();
  auto s = std::make_shared<Sector>();
  s->SetLength(10);
  s->SetDistance(10);
  s->SetSectorType(Sector::Type::Penalty_HardJump);
  gamePlayer->m_Sector = s;
  AddCabin();
  engine::Engine::RunFrames(1);
  // The notice is delayed: it is not open after the first frame, but is open 0.6 seconds later.
  EXPECT_FALSE(Confirm().IsOpen());
  engine::Engine::RunSeconds(0.6);
  ASSERT_TRUE(Confirm().IsOpen());
  EXPECT_EQ(Confirm().MessageID, "ID_PENALTY_DESC_HARDJUMP");
  EXPECT_EQ(Confirm().ConfirmButtonTextId, "ID_RESUME");
  // Only the jump-in is paid while the question is open. Confirming takes the 30 from it: 95 - 30
  // = 65.
  EXPECT_EQ(expedition->CurrentEnergy(), 95);
  Confirm().OnConfirmButtonClicked();
  EXPECT_EQ(expedition->CurrentEnergy(), 65);
  EXPECT_FALSE(Confirm().IsOpen());
}

TEST_F(ExpeditionTurnTest, BonusSectorIsCompletedFromItsDialog) {
  AddGameData();
  AddInventory();
  AddPlayer();
  auto s = std::make_shared<Sector>();
  s->SetLength(10);
  s->SetDistance(10);
  s->SetSectorType(Sector::Type::Bonus);
  s->SetSectorName("Bonus-1");
  gamePlayer->m_Sector = s;
  gamePlayer->m_SectorName = "Bonus-1";
  AddCabin();
  engine::Engine::RunFrames(1);
  // A bonus sector counts as covered from the start, without a single turn.
  EXPECT_TRUE(expedition->WeMadeIt());
  engine::Engine::RunSeconds(0.6);
  ASSERT_TRUE(Confirm().IsOpen());
  EXPECT_EQ(Confirm().MessageID, "ID_BONUS_SECTOR_DLG");
  // Confirming the notice ends the flight: the sector is passed and the summary opens.
  Confirm().OnConfirmButtonClicked();
  EXPECT_EQ(s->Result(), Sector::ResultType::Passed);
  EXPECT_TRUE(ExpeditionDialogs::Complete().IsOpen());
}

// A question of the player's own still open when the bonus notice is due keeps its
// buttons: the notice waits for the answer.
TEST_F(ExpeditionTurnTest, TheBonusNoticeWaitsForAnOpenQuestion) {
  AddGameData();
  AddInventory();
  AddPlayer();
  auto s = std::make_shared<Sector>();
  s->SetLength(10);
  s->SetDistance(10);
  s->SetSectorType(Sector::Type::Bonus);
  s->SetSectorName("Bonus-1");
  gamePlayer->m_Sector = s;
  gamePlayer->m_SectorName = "Bonus-1";
  AddCabin();
  engine::Engine::RunFrames(1);
  gamePlayer->m_ExpeditionsDone = 1;
  // Enough energy to pay for a repair, so the food question is worth asking, and low enough that
  // no production is lost.
  expedition->m_Energy->SetCurrentValue(50);
  // Arrived (a bonus sector counts as covered), so leaving asks nothing: use a
  // question of the cabin's own instead, the casual-help one.
  engine::Prefs::SetInt("SettingCasual", 1);
  expedition->m_Food->SetCurrentValue(2);  // 2 - 2 = 0: the food question
  expedition->makeStep();
  ASSERT_TRUE(Confirm().IsOpen());
  ASSERT_EQ(Confirm().MessageID, "ID_CASUAL_FOOD_TIP");
  // Longer than the 0.6 seconds after which the notice opens in the other tests, so by now it is
  // due and is being held back.
  engine::Engine::RunSeconds(1.0);
  EXPECT_EQ(Confirm().MessageID, "ID_CASUAL_FOOD_TIP") << "the notice has not taken the question over";
  Confirm().OnConfirmButtonClicked();  // "Cancel": only cancels
  EXPECT_FALSE(expedition->Ended());
  EXPECT_EQ(s->Attempts(), 0) << "nothing has been recorded yet";
  EXPECT_FALSE(ExpeditionDialogs::Complete().IsOpen());
  // Once the question is closed, two frames are enough for the held notice to open; the delay does
  // not start over.
  engine::Engine::RunFrames(2);
  ASSERT_TRUE(Confirm().IsOpen());
  EXPECT_EQ(Confirm().MessageID, "ID_BONUS_SECTOR_DLG");
  Confirm().OnConfirmButtonClicked();
  EXPECT_TRUE(ExpeditionDialogs::Complete().IsOpen());
}

// The bonus notice may open while the player acts: a turn ended before it leaves the
// event dialog under it. Ending the flight closes every dialog the flight opened and
// drops its actions; so does the cabin going away with one still open.
TEST_F(ExpeditionTurnTest, TheEndOfAFlightClosesItsDialogsAndDropsTheirActions) {
  // The flight ends in two ways, by confirming the bonus and by destroying the cabin, and both
  // must leave the event dialog closed and without handlers.
  for (bool byBonus : {true, false}) {
    SCOPED_TRACE(byBonus ? "bonus confirmed" : "cabin destroyed");
    // The dialogs are shared and live outside the scene, so they are reset along with the engine
    // before each pass.
    ExpeditionDialogs::ResetForTests();
    engine::Engine::Reset();
    AddGameData();
    AddInventory();
    AddPlayer();
    auto s = std::make_shared<Sector>();
    s->SetLength(10);
    s->SetDistance(10);
    s->SetSectorType(Sector::Type::Bonus);
    s->SetSectorName("Bonus-1");
    gamePlayer->m_Sector = s;
    gamePlayer->m_SectorName = "Bonus-1";
    AddCabin();
    engine::Engine::RunFrames(1);
    // Made right after the first frame, while the notice is still waiting. The event dialog of
    // this turn is then open when the notice comes.
    expedition->makeStep();  // before the bonus notice
    EventDialogModel& event = ExpeditionDialogs::Event();
    ASSERT_TRUE(event.IsOpen());
    ASSERT_TRUE(event.HasConfirmHandler());
    engine::Engine::RunSeconds(0.6);
    ASSERT_TRUE(Confirm().IsOpen());
    ASSERT_EQ(Confirm().MessageID, "ID_BONUS_SECTOR_DLG");
    if (byBonus) {
      Confirm().OnConfirmButtonClicked();
      EXPECT_EQ(s->Result(), Sector::ResultType::Passed);
      EXPECT_TRUE(ExpeditionDialogs::Complete().IsOpen());
    } else {
      // Destroys the cabin at once, so `expedition` must not be used after this line. The test's
      // own shared pointer keeps the sector alive for the checks below.
      engine::DestroyImmediate(expedition->gameObject());
      EXPECT_FALSE(Confirm().IsOpen());
      EXPECT_FALSE(Confirm().HasConfirmHandler());
    }
    EXPECT_FALSE(event.IsOpen());
    EXPECT_FALSE(event.HasConfirmHandler());
    EXPECT_FALSE(event.HasRejectHandler());
    EXPECT_EQ(event.Owner(), nullptr);
    // The summary belongs to the profile, not to the flight: it stays.
    const int steps = s->LengthDone();
    event.OnConfirmButtonClicked();
    event.OnRejectButtonClicked();
    EXPECT_FALSE(ExpeditionDialogs::EventResult().IsOpen());
    EXPECT_EQ(s->LengthDone(), steps);
  }
}

TEST_F(ExpeditionTurnTest, PowerUpHintNeedsAPowerUp) {
  MessageLog messages;
  messages.Watch({SimpleEvents::Tutorial_Powerups});
  Start();
  // Gives the start's delayed notices time to come due; without a power-up no hint is sent.
  engine::Engine::RunSeconds(0.6);
  EXPECT_EQ(messages.Count(SimpleEvents::Tutorial_Powerups), 0);
  inventory->AddItem(InventoryItemId::PowerUpEnergy, 1);
  // Called directly instead of waiting again. With one power-up in the inventory the same check
  // now sends the hint once.
  expedition->OnExpeditionWithPowerUps();
  EXPECT_EQ(messages.Count(SimpleEvents::Tutorial_Powerups), 1);
}

TEST_F(ExpeditionTurnTest, ArrivalAllowsASmallShortfall) {
  Expedition* e = Start();
  // Of a distance of 10, a gap of 0.005 still counts as arrived, while the gap of 0.02 below does
  // not. The tolerance lies between the two.
  gamePlayer->m_Sector->SetDistanceDone(9.995f);
  EXPECT_TRUE(e->WeMadeIt());
  gamePlayer->m_Sector->SetDistanceDone(9.98f);
  EXPECT_FALSE(e->WeMadeIt());
}

TEST_F(ExpeditionTurnTest, TotalAlarmFollowsHalfTheThresholds) {
  Expedition* e = Start();
  EXPECT_FALSE(e->TotalAlarmOn());
  // Exactly half the threshold already sets off the alarm; the 13 used further down is just above
  // it.
  e->m_Food->SetCurrentValue(12);  // alarm 24, half 12
  e->checkTotalAlarm();
  EXPECT_TRUE(e->TotalAlarmOn());
  EXPECT_TRUE(e->m_TotalAlarm->activeSelf());
  e->m_Strength->SetCurrentValue(10);  // alarm 20, half 10
  e->m_Food->SetCurrentValue(13);
  e->checkTotalAlarm();
  EXPECT_TRUE(e->TotalAlarmOn());  // one is still low
  e->m_Strength->SetCurrentValue(11);
  e->checkTotalAlarm();
  EXPECT_FALSE(e->TotalAlarmOn());
  EXPECT_FALSE(e->m_TotalAlarm->activeSelf());
  // The test does not call checkTotalAlarm itself this time: the change in the inventory has to
  // lead to it.
  e->m_Air->SetCurrentValue(0);
  inventory->AddItem(InventoryItemId::Mineral1, 1);  // the inventory message re-evaluates it
  EXPECT_TRUE(e->TotalAlarmOn());
}

TEST_F(ExpeditionTurnTest, LeavingInTheFirstFlightIsRefusedBeforeArrival) {
  Expedition* e = Start();
  // Undoes the 1 that Start has set, so this counts as the first flight again.
  gamePlayer->m_ExpeditionsDone = 0;
  // Far more than the 10 needed to jump out, so the refusal cannot come from a lack of energy. A
  // refusal records no attempt.
  e->m_Energy->SetCurrentValue(100);
  e->LeaveSector();
  ASSERT_TRUE(Confirm().IsOpen());
  EXPECT_EQ(Confirm().MessageID, "ID_NOESCAPE_1ST_FLIGHT");
  EXPECT_TRUE(Confirm().HideRejectButton);
  Confirm().OnConfirmButtonClicked();
  EXPECT_FALSE(Confirm().IsOpen());
  EXPECT_EQ(gamePlayer->m_Sector->Attempts(), 0);
}

TEST_F(ExpeditionTurnTest, JumpingOutEarlyAsksAndSkips) {
  Expedition* e = Start();
  // No distance is covered yet and the energy of 95 is enough, so the question is about giving up
  // the sector.
  e->LeaveSector();
  ASSERT_TRUE(Confirm().IsOpen());
  EXPECT_EQ(Confirm().MessageID, "ID_CONFIRM_CANCEL");
  EXPECT_EQ(Confirm().ConfirmButtonTextId, "ID_YES");
  EXPECT_EQ(Confirm().RejectButtonTextId, "ID_NO");
  EXPECT_FALSE(Confirm().HideRejectButton);
  Confirm().OnRejectButtonClicked();  // stay
  EXPECT_EQ(gamePlayer->m_Sector->Attempts(), 0);
  // Staying has closed the question without recording anything, so leaving asks again. Confirming
  // then marks the sector as skipped and counts an aborted jump.
  e->LeaveSector();
  Confirm().OnConfirmButtonClicked();
  EXPECT_EQ(gamePlayer->m_Sector->Result(), Sector::ResultType::Skipped);
  EXPECT_EQ(Stats().Expeditions_Aborted_Jump(), 1);
}

TEST_F(ExpeditionTurnTest, LeavingNeedsTheJumpOutEnergyEvenAfterArrival) {
  Expedition* e = Start();
  gamePlayer->m_Sector->SetDistanceDone(10);
  // One short of the jump-out cost of 10. The energy is checked even though the distance is
  // complete, and both numbers are put into tokens for the message.
  e->m_Energy->SetCurrentValue(9);
  e->LeaveSector();
  ASSERT_TRUE(Confirm().IsOpen());
  EXPECT_EQ(Confirm().MessageID, "ID_NOT_ENOUGH_ENERGY");
  EXPECT_EQ(game_services::GetToken("%NEED_ENERGY%"), "10");
  EXPECT_EQ(game_services::GetToken("%HAVE_ENERGY%"), "9");
  Confirm().OnConfirmButtonClicked();
  e->m_Energy->SetCurrentValue(10);
  e->LeaveSector();  // arrived and paid: passed at once
  EXPECT_EQ(gamePlayer->m_Sector->Result(), Sector::ResultType::Passed);
  EXPECT_TRUE(ExpeditionDialogs::Complete().IsOpen());
}

TEST_F(ExpeditionTurnTest, TheLeaveControlOnlySendsTheMessage) {
  Expedition* e = Start();
  MessageLog messages;
  messages.Watch({SimpleEvents::LeaveSector});
  // The control opens no question by itself; the tests of the questions call LeaveSector directly.
  e->OnExpeditionLeaveSector();
  EXPECT_EQ(messages.Count(SimpleEvents::LeaveSector), 1);
  EXPECT_FALSE(Confirm().IsOpen());
}

TEST_F(ExpeditionTurnTest, CasualHelpAsksBeforeFoodRunsOut) {
  Expedition* e = Start();
  engine::Prefs::SetInt("SettingCasual", 1);
  // Leaves energy for a repair, since the question is only asked when something can still be done.
  e->m_Energy->SetCurrentValue(50);
  e->m_Food->SetCurrentValue(2);  // 2 - 2 = 0
  e->makeStep();
  ASSERT_TRUE(Confirm().IsOpen());
  EXPECT_EQ(Confirm().MessageID, "ID_CASUAL_FOOD_TIP");
  // The roles are swapped in this question: the confirm button cancels and the reject button ends
  // the turn.
  EXPECT_EQ(Confirm().ConfirmButtonTextId, "ID_CANCEL");
  EXPECT_EQ(Confirm().RejectButtonTextId, "ID_END_TURN");
  EXPECT_TRUE(Confirm().ConfirmCancels) << "the keys that go on end the turn, the back key cancels";
  EXPECT_EQ(e->Step(), 0);
  Confirm().OnConfirmButtonClicked();  // cancel: no turn
  // The dialog is shared between questions, so the swapped role has to be cleared when it closes.
  EXPECT_FALSE(Confirm().ConfirmCancels) << "the next question starts from the default";
  EXPECT_EQ(e->Step(), 0);
  e->makeStep();
  Confirm().OnRejectButtonClicked();  // end the turn anyway
  EXPECT_EQ(e->Step(), 1);
}

TEST_F(ExpeditionTurnTest, CasualHelpSkipsWhatCannotBeHelped) {
  Expedition* e = Start();
  engine::Prefs::SetInt("SettingCasual", 1);
  // Without energy no repair can be paid, so no question is asked and makeStep goes straight to
  // the turn.
  e->m_Energy->SetCurrentValue(0);
  e->m_Food->SetCurrentValue(2);  // runs out, but nothing can pay a repair
  e->m_Fuel->SetCurrentValue(1);  // the same
  e->makeStep();
  EXPECT_EQ(e->Step(), 1);  // no question: the turn is made
  EXPECT_FALSE(Confirm().IsOpen());
}

TEST_F(ExpeditionTurnTest, CasualHelpOrderAndTheEnergyTip) {
  // Each case changes one cabin and names the tip expected, or null for none. Fuel of 2 ends at 2
  // - 2 = 0 and gets a tip, although it would still cover the turn. Energy of 98 gets one because
  // 98 + 3 is above 100. In the last case food and air both run out, and food comes first.
  struct Case {
    std::function<void(Expedition&)> setup;
    const char* tip;
  } cases[] = {
      {[](Expedition& e) { e.m_Air->SetCurrentValue(1); }, "ID_CASUAL_AIR_TIP"},
      {[](Expedition& e) { e.m_Strength->SetCurrentValue(0); }, "ID_CASUAL_STRENGTH_TIP"},
      {[](Expedition& e) {
         e.m_Health->SetCurrentValue(5);
         e.m_Health->m_Delta = -5;
       }, "ID_CASUAL_HEALTH_TIP"},
      {[](Expedition& e) { e.m_Fuel->SetCurrentValue(2); }, "ID_CASUAL_FUEL_TIP"},
      {[](Expedition& e) { e.m_Energy->SetCurrentValue(98); }, "ID_CASUAL_ENERGY_TIP"},
      {[](Expedition& e) { e.m_Energy->SetCurrentValue(97); }, nullptr},  // 97 + 3 just fills the banks
      {[](Expedition& e) {
         e.m_Food->SetCurrentValue(1);
         e.m_Air->SetCurrentValue(1);
       }, "ID_CASUAL_FOOD_TIP"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Expedition* e = Start();
    engine::Prefs::SetInt("SettingCasual", 1);
    // Set before the case's own changes, so the energy cases can replace it.
    e->m_Energy->SetCurrentValue(50);
    c.setup(*e);
    e->makeStep();
    if (!c.tip) {  // nothing to tell: the turn is made
      EXPECT_FALSE(Confirm().IsOpen()) << Confirm().MessageID;
      EXPECT_EQ(e->Step(), 1);
      continue;
    }
    ASSERT_TRUE(Confirm().IsOpen()) << c.tip;
    EXPECT_EQ(Confirm().MessageID, c.tip);
  }
}

TEST_F(ExpeditionTurnTest, WorthNoticeSimulatesRepairs) {
  Expedition* e = Start();
  GameParameter& h = *e->m_Health;  // +10 for 2 energy and 1 drone
  h.SetCurrentValue(5);
  // The change comes second, then whether a power-up is at hand, then the drones and the energy
  // that can be spent. Here 5 - 4 = 1 is above zero, so no notice is needed.
  EXPECT_FALSE(Expedition::WorthNotice(h, -4, false, 0, 0));  // survives anyway
  EXPECT_TRUE(Expedition::WorthNotice(h, -5, false, 1, 2));    // one repair helps
  EXPECT_FALSE(Expedition::WorthNotice(h, -5, false, 0, 2));   // no drone for it
  EXPECT_TRUE(Expedition::WorthNotice(h, -5, true, 0, 0));     // a power-up helps
  EXPECT_TRUE(Expedition::WorthNotice(h, -25, false, 3, 6));   // three repairs: 5 + 30 - 25 > 0
  // Two drones allow two repairs, and 5 + 20 - 25 = 0 is not above zero, so the energy left over
  // does not help.
  EXPECT_FALSE(Expedition::WorthNotice(h, -25, false, 2, 6));
  h.m_ParameterRepairQty = 0;  // repairs that cannot help still end
  EXPECT_TRUE(Expedition::WorthNotice(h, -5, false, 10, 10));
  h.m_ParameterRepairQty = -3;
  EXPECT_TRUE(Expedition::WorthNotice(h, -5, false, 10, 10));
}

TEST_F(ExpeditionTurnTest, CheatsWinLoseAndPumpUp) {
  Expedition* e = Start();
  // Fills the energy from 95 to its maximum; the drones are already at the ship's 4.
  e->Cheats_Pumpitup();
  EXPECT_EQ(e->CurrentEnergy(), 100);
  EXPECT_EQ(e->DronesAvailable(), 4);
  // Passes the sector directly: no distance is covered and no question has to be answered.
  e->Cheats_Win();
  EXPECT_EQ(gamePlayer->m_Sector->Result(), Sector::ResultType::Passed);
}

TEST_F(ExpeditionTurnTest, CheatLoseTableSetsItsRow) {
  // `r` is the number drawn, and a 1 marks a quantity that the row sets to zero. Row 3, for
  // example, empties only the air.
  struct Case {
    int r;
    bool food, air, health, strength;
  } cases[] = {{1, 1, 1, 0, 1},  {2, 1, 0, 0, 1},  {3, 0, 1, 0, 0},  {4, 0, 1, 0, 1},  {5, 0, 1, 1, 1},
               {6, 1, 1, 0, 0},  {7, 0, 1, 1, 0},  {8, 1, 1, 1, 1},  {9, 1, 1, 1, 0},  {10, 1, 0, 1, 0},
               {11, 0, 0, 0, 1}, {12, 0, 0, 1, 1}, {13, 1, 0, 0, 0}, {14, 0, 0, 1, 0}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Expedition* e = Start();
    // Queues the next integer draw, so that Cheats_Lose picks this row and not a random one.
    engine::Random::QueueInts({c.r});
    e->Cheats_Lose();
    // Compares two truth values, so a quantity emptied without a 1 in the row fails just like one
    // that was left alone by mistake.
    EXPECT_EQ(e->m_Food->CurrentValue() == 0, c.food) << c.r;
    EXPECT_EQ(e->m_Air->CurrentValue() == 0, c.air) << c.r;
    EXPECT_EQ(e->m_Health->CurrentValue() == 0, c.health) << c.r;
    EXPECT_EQ(e->m_Strength->CurrentValue() == 0, c.strength) << c.r;
    EXPECT_TRUE(ExpeditionDialogs::Fail().IsOpen()) << c.r;
  }
}

TEST_F(ExpeditionTurnTest, CheatsAreHiddenUnlessSwitchedOn) {
  AddGameData();
  AddInventory();
  AddPlayer();
  // Has to exist before the cabin is added. No frame is run afterwards, so adding the cabin must
  // hide the object by itself.
  auto* cheats = engine::CreateObject("Cheats");
  AddCabin();
  EXPECT_FALSE(cheats->activeSelf());
}

}  // namespace
