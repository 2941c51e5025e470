// Drawing, answering and applying events; the unavoidable-death prediction and the
// checks after the result dialog, including the first-flight rescue.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "expedition/ExpeditionTestSupport.h"

namespace {

using expedition_test::EventJson;
using expedition_test::ExpeditionFixture;
using expedition_test::MessageLog;

// Plays expedition turns on small catalogues built as JSON text and reads the outcome from the
// shared dialogs, the player, the inventory and the log. A turn starts with
// makeStepImplementation, which opens the event dialog; an answer draws an outcome, applies it and
// opens the result dialog, and dismissing that leads to the checks for death, arrival and
// tutorials. Several tests enter this path midway through ApplyEvent, EventResultHandler or
// AfterEventDialog. Where a draw must be certain, its floats and ints are queued beforehand, so
// those tests depend on how many numbers the code takes.
std::string Catalogue(int count, const std::string& list = "A") {
  std::string s = "[";
  for (int i = 1; i <= count; ++i) {
    if (i > 1) s += ",";
    // Both answers have a single "nothing" outcome, so a turn changes no quantity through its
    // event. Catalogue(2) gives ID_EV1 and ID_EV2 in list A.
    s += EventJson(i, list, "ID_EV" + std::to_string(i), {{1, "nothing"}}, {{1, "nothing"}});
  }
  return s + "]";
}

class ExpeditionEventsTest : public ExpeditionFixture {
 protected:
  // Starts a normal expedition with casual mode off and one expedition already done. The count
  // matters: at 0 a death is rescued as a first flight, and the tests of ordinary deaths would see
  // another dialog.
  Expedition* Start(const std::string& events, const std::function<void(Sector&)>& sector = {}) {
    engine::Prefs::SetInt("SettingCasual", 0);
    Expedition* e = StartNormalExpedition(events, sector);
    gamePlayer->m_ExpeditionsDone = 1;
    return e;
  }
  // Replaces the event probabilities of the first band. It may be called after Start, since the
  // next turn's draw uses the new values.
  void SetProbabilities(std::vector<float> p) {
    gamePlayer->m_ProbabilitiesByLevel[0].m_RandomEventProbabilities = std::move(p);
  }
  EventDialogModel& EventDlg() { return ExpeditionDialogs::Event(); }
  EventResultDialogModel& Result() { return ExpeditionDialogs::EventResult(); }
  ConfirmDialogModel& Confirm() { return ExpeditionDialogs::Confirm(); }
  // Answers the event dialog with the first answer and dismisses what follows.
  void AnswerAndDismiss() {
    if (!EventDlg().IsOpen()) return;
    EventDlg().OnConfirmButtonClicked();
    // An answer without outcomes opens no result dialog, so this has to be asked.
    if (Result().IsOpen()) Result().OnConfirmButtonClicked();
  }
};

TEST_F(ExpeditionEventsTest, EventDialogShowsTheEvent) {
  // The last argument is the event's picture number; 2 becomes art/events/e2.svg.
  Expedition* e = Start("[" + EventJson(1, "A", "ID_EV1", {{1, "nothing"}}, {{1, "nothing"}}, 2) + "]");
  e->makeStepImplementation();
  ASSERT_TRUE(EventDlg().IsOpen());
  EXPECT_EQ(EventDlg().MessageID, "ID_EV1");
  EXPECT_EQ(EventDlg().Icon, "art/events/e2.svg");
  EXPECT_EQ(EventDlg().ConfirmButtonTextId, "ID_A1_1");
  EXPECT_EQ(EventDlg().RejectButtonTextId, "ID_A2_1");
  EXPECT_FALSE(EventDlg().HideConfirmButton);
  EXPECT_FALSE(EventDlg().HideRejectButton);
  EXPECT_EQ(gamePlayer->m_Statistics.Events_Open, std::vector<std::string>{"ID_EV1"});
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().id, SimpleEvents::StatisticEventsOpen);
  // Rejecting is the second answer and not a cancel, so it has a result of its own.
  EventDlg().OnRejectButtonClicked();
  EXPECT_EQ(EventDlg().Icon, "");  // cleared once closed
  EXPECT_TRUE(Result().IsOpen());
}

TEST_F(ExpeditionEventsTest, AnEventOnTheFirstTurnEvenAtProbabilityZero) {
  Expedition* e = Start(Catalogue(3));
  // Probability 0 would rule out an event by the draw, so the one on the first turn must come
  // without it.
  SetProbabilities({0.0f});
  e->makeStepImplementation();
  EXPECT_NE(EventDlg().MessageID, "ID_NO_EVENT");
  AnswerAndDismiss();
  e->makeStepImplementation();  // turn 2 at probability 0: nothing
  EXPECT_EQ(EventDlg().MessageID, "ID_NO_EVENT");
  EXPECT_EQ(EventDlg().ConfirmButtonTextId, "ID_NO_EVENT_CONFIRM");
  EXPECT_EQ(EventDlg().RejectButtonTextId, "ID_NO_EVENT_REJECT");
}

TEST_F(ExpeditionEventsTest, EachRandomEventOncePerExpeditionNeverTwiceInARow) {
  Expedition* e = Start(Catalogue(4));
  std::vector<std::string> seen;
  for (int turn = 0; turn < 12; ++turn) {
    e->makeStepImplementation();
    if (EventDlg().MessageID != "ID_NO_EVENT") seen.push_back(EventDlg().MessageID);
    AnswerAndDismiss();
    // Clears whatever the checks after the event have opened, so that the next turn does not start
    // behind an open dialog.
    if (EventDlg().IsOpen()) EventDlg().OnConfirmButtonClicked();
    if (Confirm().IsOpen()) Confirm().OnConfirmButtonClicked();
  }
  std::set<std::string> unique(seen.begin(), seen.end());
  EXPECT_EQ(unique.size(), seen.size());  // no event twice
  // Three of the four events are asked for, not four: draws are random here, and a turn whose
  // attempts all hit used events ends without one.
  EXPECT_GE(seen.size(), 3u);
}

TEST_F(ExpeditionEventsTest, TheLastIndexIsRefusedAndRepeatsFail) {
  Expedition* e = Start(Catalogue(3));
  // At probability 1 a queued float of 0 lets the attempt through, which leaves the queued int to
  // decide the event.
  SetProbabilities({1.0f});
  engine::Random::QueueFloats({0.0f});
  // The index is the drawn int divided by 100 without its remainder: 150 gives index 1, which is
  // the event numbered 2.
  engine::Random::QueueInts({150});  // index 1
  auto first = e->PickRandomEvent();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->number, 2);
  // Four attempts that all draw index 1 again: the last one and already drawn.
  engine::Random::QueueFloats({0.0f, 0.0f, 0.0f, 0.0f});
  // The four ints span the range of index 1, from 100 to 199. After the fourth refusal the pick
  // gives up and returns nothing, so exactly four floats and four ints are used.
  engine::Random::QueueInts({100, 199, 150, 101});
  EXPECT_FALSE(e->PickRandomEvent());
  engine::Random::QueueFloats({0.0f});
  engine::Random::QueueInts({299});  // index 2
  auto third = e->PickRandomEvent();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->number, 3);
  // What is remembered is the zero-based index 2, not the event number 3.
  EXPECT_EQ(e->_previousRandomEvent, 2);
}

TEST_F(ExpeditionEventsTest, EmptyListsOrProbabilitiesGiveNoEventAndLogOnce) {
  Expedition* e = Start("[]");
  engine::LogCapture log;
  e->makeStepImplementation();
  AnswerAndDismiss();
  EventDlg().OnConfirmButtonClicked();
  e->makeStepImplementation();
  EXPECT_EQ(EventDlg().MessageID, "ID_NO_EVENT");
  // Two turns have run on the empty catalogue by now, but the message appears a single time.
  EXPECT_EQ(log.Count("name no event of the catalogue"), 1);
  // An empty probability list is a different fault from an empty catalogue and has its own
  // message; the turn still ends in the no-event dialog.
  SetProbabilities({});
  EventDlg().OnConfirmButtonClicked();
  e->makeStepImplementation();
  EXPECT_EQ(EventDlg().MessageID, "ID_NO_EVENT");
  EXPECT_EQ(log.Count("m_RandomEventProbabilities is empty"), 1);
}

TEST_F(ExpeditionEventsTest, EventsFileThatIsNotAnArrayLeavesEveryTurnEmpty) {
  engine::LogCapture log;
  // The array inside the object is not searched for: the loader refuses the file as a whole and
  // the expedition starts without events.
  Expedition* e = Start(R"({"events": []})");
  EXPECT_TRUE(gameData->gameEvents.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "data/events.json: the events file is not a JSON array"));
  for (int turn = 0; turn < 3; ++turn) {
    e->makeStepImplementation();
    EXPECT_EQ(EventDlg().MessageID, "ID_NO_EVENT");
    EventDlg().OnConfirmButtonClicked();  // the no-event buttons run the after-event checks
  }
}

TEST_F(ExpeditionEventsTest, StoryEventsComeEveryThirdTurn) {
  std::string events = "[" + EventJson(1, "quest1", "ID_Q1", {{1, "nothing"}}, {{1, "nothing"}}) + "," +
                       EventJson(2, "quest1", "ID_Q2", {{1, "nothing"}}, {{1, "nothing"}}) + "," +
                       EventJson(3, "quest1", "ID_Q3", {{1, "nothing"}}, {{1, "nothing"}}) + "," +
                       EventJson(4, "A", "ID_R4", {{1, "nothing"}}, {{1, "nothing"}}) + "]";
  Expedition* e = Start(events, [](Sector& s) {
    s.SetSectorType(Sector::Type::Story);
    s.QuestName = "quest1";
    s.SetLength(20);
    s.SetDistance(20);
  });
  ASSERT_EQ(e->m_StoryEvents.size(), 3u);
  std::vector<std::string> shown;
  for (int turn = 1; turn <= 12; ++turn) {
    e->makeStepImplementation();
    // Turn n is stored at index n - 1, so the story turns 3, 6 and 9 are found at 2, 5 and 8.
    shown.push_back(EventDlg().MessageID);
    AnswerAndDismiss();
    if (EventDlg().IsOpen()) EventDlg().OnConfirmButtonClicked();
  }
  EXPECT_EQ(shown[2], "ID_Q1");
  EXPECT_EQ(shown[5], "ID_Q2");
  EXPECT_EQ(shown[8], "ID_Q3");
  EXPECT_NE(shown[11], "ID_Q1");  // used up
  // rfind with position 0 tests the prefix alone; a result other than 0 means that the text does
  // not start with ID_Q.
  for (int i : {0, 1, 3, 4}) EXPECT_TRUE(shown[static_cast<size_t>(i)].rfind("ID_Q", 0) != 0) << i;
  // The step counts the story events shown, so it stops at three although turn 12 was due for
  // another.
  EXPECT_EQ(gamePlayer->m_Sector->QuestStep, 3);
}

TEST_F(ExpeditionEventsTest, OutcomeWeightsTakeEqualAsTheEarlierOutcome) {
  std::string events = "[" +
                       EventJson(1, "A", "E", {{30, "nothing"}, {30, "crd_plus_x"}, {40, "crd_plus_y"}},
                                 {{0, ""}, {0, ""}, {5, "hp_min_x"}}) +
                       "]";
  Expedition* e = Start(events);
  struct Case {
    int r;
    const char* text;
  } cases[] = {{0, "ID_R11_E"}, {30, "ID_R11_E"}, {31, "ID_R12_E"}, {60, "ID_R12_E"}, {61, "ID_R13_E"}, {99, "ID_R13_E"}};
  // The weights 30, 30 and 40 add up to 30, 60 and 100, and the first total not below the roll
  // wins. A roll of 30 is still the first outcome, 31 the second, 60 still the second and 61 the
  // third.
  for (const auto& c : cases) {
    // The event is set anew for each roll, so a case does not depend on what the handler before it
    // left.
    e->m_CurrentEvent = gameData->gameEvents[0];
    engine::Random::QueueInts({c.r});
    e->EventResultHandler(true);
    EXPECT_EQ(Result().MessageID, c.text) << c.r;
    Result().Close();
  }
  // The second answer's two empty slots are never chosen.
  for (int r : {0, 4}) {
    // A roll of 0 equals the running total of the empty slots, so the rule for equal values would
    // choose the first one. The third must be chosen all the same; ID_R23 stands for answer 2,
    // outcome 3.
    e->m_CurrentEvent = gameData->gameEvents[0];
    engine::Random::QueueInts({r});
    e->EventResultHandler(false);
    EXPECT_EQ(Result().MessageID, "ID_R23_E") << r;
    Result().Close();
  }
}

TEST_F(ExpeditionEventsTest, AnAnswerWithoutOutcomesGoesStraightToTheChecks) {
  // The second answer has an empty outcome list, so rejecting has nothing to draw and nothing to
  // show.
  Expedition* e = Start("[" + EventJson(1, "A", "E", {{1, "nothing"}}, {}) + "]");
  MessageLog messages;
  messages.Watch({SimpleEvents::Tutorial_After_Event_Result});
  e->makeStepImplementation();
  EventDlg().OnRejectButtonClicked();
  EXPECT_FALSE(Result().IsOpen());
  EXPECT_EQ(messages.Count(SimpleEvents::Tutorial_After_Event_Result), 1);
}

TEST_F(ExpeditionEventsTest, OutcomesChangeTheQuantitiesAndListTheirRows) {
  Expedition* e = Start("[]");
  EventResultDialogModel& dlg = Result();
  // Energy is lowered first, so that the gain of 20 has room and shows in full.
  e->m_Energy->SetCurrentValue(50);
  gamePlayer->m_PlayerCredits = 100;
  // Actions are joined by a plus and read as parameter, operation and size. For hp_min_x the size
  // x is 10, so health falls from 100 to 90 and the row says "-10"; energy_plus_y adds 20, from 50
  // to 70.
  e->ApplyEvent("hp_min_x+energy_plus_y+crd_plus_z+fuel_min_c+dron_min_d+food_plus_x+ox_min_x+str_min_y", dlg);
  EXPECT_EQ(e->m_Health->CurrentValue(), 90);
  EXPECT_EQ(e->CurrentEnergy(), 70);
  EXPECT_EQ(gamePlayer->PlayerCredits(), 130);
  EXPECT_EQ(e->m_Fuel->CurrentValue(), 80);
  EXPECT_EQ(e->m_Drones->CurrentValue(), 0);
  EXPECT_EQ(e->m_Food->CurrentValue(), 120);
  EXPECT_EQ(e->m_Air->CurrentValue(), 110);
  EXPECT_EQ(e->m_Strength->CurrentValue(), 80);
  ASSERT_EQ(dlg.rows.size(), 8u);
  // Rows keep the order of the actions: health first, then energy, then credits.
  EXPECT_EQ(dlg.rows[0].icon, "art/icons/Health.svg");
  EXPECT_EQ(dlg.rows[0].text, "-10");
  EXPECT_EQ(dlg.rows[0].color.r, 255);
  EXPECT_EQ(dlg.rows[1].text, "+20");
  EXPECT_EQ(dlg.rows[1].color.g, 255);
  EXPECT_EQ(dlg.rows[2].icon, "art/icons/credits.svg");
  // Gains go into the player's statistics as well, with the same amounts as the rows.
  EXPECT_EQ(gamePlayer->m_Statistics.Expeditions_Energy_Produced(), 20);
  EXPECT_EQ(gamePlayer->m_Statistics.Credits_Earned(), 30);
}

// Each outcome parameter names its own quantity of the expedition; minerals and
// credits belong to the player and name none.
TEST_F(ExpeditionEventsTest, EveryOutcomeParameterNamesItsQuantity) {
  Expedition* e = Start("[]");
  const std::pair<OutcomeParameter, const BasicResource*> cases[] = {
      {OutcomeParameter::Fuel, e->m_Fuel.Get()},
      {OutcomeParameter::Food, e->m_Food.Get()},
      {OutcomeParameter::Air, e->m_Air.Get()},
      {OutcomeParameter::Health, e->m_Health.Get()},
      {OutcomeParameter::Strength, e->m_Strength.Get()},
      {OutcomeParameter::Drones, e->m_Drones.Get()},
      {OutcomeParameter::Energy, e->m_Energy.Get()},
      {OutcomeParameter::Mineral, nullptr},
      {OutcomeParameter::Credits, nullptr},
  };
  // The table lists the enum in order, so a new parameter fails here until it is mapped.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(OutcomeParameter::Credits) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& [parameter, quantity] = cases[i];
    EXPECT_EQ(static_cast<size_t>(parameter), i);
    const bool players = parameter == OutcomeParameter::Mineral || parameter == OutcomeParameter::Credits;
    // Checked before the comparison below, because a quantity the expedition had failed to make
    // would be null on both sides and pass as equal.
    ASSERT_EQ(quantity == nullptr, players) << OutcomeParameterName(parameter);  // the expedition made it
    EXPECT_EQ(e->Quantity(parameter), quantity) << OutcomeParameterName(parameter);
  }
}

TEST_F(ExpeditionEventsTest, TheLastAppliedActionChoosesTheSound) {
  Expedition* e = Start("[]");
  EventResultDialogModel& dlg = Result();
  // A loss followed by a gain sounds positive; the same two actions turned round sound negative.
  // Neither the sizes nor the number of losses counts.
  e->ApplyEvent("fuel_min_x+crd_plus_x", dlg);
  EXPECT_EQ(e->m_SoundEventResult.path(), "sounds/positive.wav");
  e->ApplyEvent("crd_plus_x+fuel_min_x", dlg);
  EXPECT_EQ(e->m_SoundEventResult.path(), "sounds/negative.wav");
  // The two calls before have added rows, so they are removed to show that "nothing" adds none.
  dlg.RemoveIconValues();
  e->ApplyEvent("nothing", dlg);
  EXPECT_EQ(e->m_SoundEventResult.path(), "sounds/positive.wav");
  EXPECT_TRUE(dlg.rows.empty());
}

TEST_F(ExpeditionEventsTest, MalformedActionsAreLoggedAndTheRestApplied) {
  Expedition* e = Start("[]");
  EventResultDialogModel& dlg = Result();
  engine::LogCapture log;
  // Four actions are wrong in turn: a missing size, an unknown operation, an unknown size and an
  // unknown parameter. The fifth is sound and must still take 10 from health, with the single row
  // to show for it.
  e->ApplyEvent("hp_min+hp_foo_x+hp_min_q+gold_plus_x+hp_min_x", dlg);
  // The log joins its text and the action without a space between, so the expected strings must do
  // the same.
  EXPECT_TRUE(log.Contains("Не могу распарсить строку действияhp_min"));
  EXPECT_TRUE(log.Contains("Строка действияhp_foo_x, неизвестная операция foo"));
  EXPECT_TRUE(log.Contains("Строка действияhp_min_q, неизвестное значение q"));
  EXPECT_TRUE(log.Contains("Строка действияgold_plus_x, неизвестный идентификатор параметра gold"));
  EXPECT_EQ(e->m_Health->CurrentValue(), 90);
  EXPECT_EQ(dlg.rows.size(), 1u);
}

TEST_F(ExpeditionEventsTest, ScaledAmountsRoundHalvesToEven) {
  Expedition* e = Start("[]");
  // A half goes to the even neighbour: 5 x 1.5 = 7.5 gives 8, 13 x 0.5 = 6.5 gives 6, 2.5 gives 2
  // and 4.5 gives 4. The operation "min" then makes the amount negative.
  struct Case {
    int magnitude;
    float mod;
    const char* op;
    int expected;
  } cases[] = {{5, 1.5f, "min", -8}, {13, 0.5f, "min", -6}, {5, 0.5f, "plus", 2}, {3, 1.5f, "plus", 4},
               // multipliers not exact in binary: 3.5 and 8.5 in float
               {5, 0.7f, "plus", 4}, {10, 0.85f, "min", -8}};
  for (const auto& c : cases) {
    GameData::Parameter_XYZ p{c.magnitude, 0, 0, 0, 0};
    // The product has to be formed in float. There 5 x 0.7f rounds to exactly 3.5 and gives 4, and
    // 10 x 0.85f to exactly 8.5 and gives 8; in double they would lie just beside the half and
    // give 3 and 9.
    EXPECT_EQ(e->GetActionValue(c.op, "x", p, c.mod), c.expected) << c.magnitude << " x " << c.mod;
  }
  GameData::Parameter_XYZ p{5, 6, 7, 8, 9};
  // A size is a single letter, so "xy" matches none and the amount is 0.
  EXPECT_EQ(e->GetActionValue("min", "xy", p, 1.0f), 0);
  EXPECT_EQ(e->m_SoundEventResult.path(), "sounds/negative.wav");  // the sound is chosen anyway
  // The letter d picks the last of the five values, 9.
  EXPECT_EQ(e->GetActionValue("plus", "d", p, 1.0f), 9);
}

TEST_F(ExpeditionEventsTest, MineralsComeFromTheBandsLootLists) {
  // One list with one entry makes the draw certain: the whole amount of mineral_plus_x, 10, lands
  // on Mineral3 and is shown as one row.
  WriteAsset("data/loot.json",
             R"([{"m_name":"early","m_lootItems":{"lootItems":[{"weight":1,"loot":{"m_item":"Mineral3","m_countFrom":1}}]},"m_probabilities":[1]}])");
  Expedition* e = Start("[]");
  EventResultDialogModel& dlg = Result();
  e->ApplyEvent("mineral_plus_x", dlg);  // the band has no loot lists: nothing at all
  EXPECT_TRUE(dlg.rows.empty());
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral3), 0);
  // The expedition sees its band through a pointer to const; the cast lets the test change the
  // lists in place without starting again.
  const_cast<ProbabilityByLevel*>(e->m_ProbByLevel)->m_LootLists = {"early"};
  e->ApplyEvent("mineral_plus_x", dlg);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral3), 10);
  ASSERT_EQ(dlg.rows.size(), 1u);
  EXPECT_EQ(dlg.rows[0].icon, "art/items/mineral3.svg");
  EXPECT_EQ(gamePlayer->m_Statistics.Minerals_Found(), 10);
  const_cast<ProbabilityByLevel*>(e->m_ProbByLevel)->m_LootLists = {"missing"};
  engine::LogCapture log;
  e->ApplyEvent("mineral_plus_x", dlg);
  // Applied twice to show that an unknown list is reported once and gives no minerals, so the
  // count stays at 10.
  e->ApplyEvent("mineral_plus_x", dlg);
  EXPECT_EQ(log.Count("Loot list \"missing\""), 1);
  EXPECT_EQ(inventory->GetCount(InventoryItemId::Mineral3), 10);
}

TEST_F(ExpeditionEventsTest, InevitableFailCountsTheRepairsLeft) {
  Expedition* e = Start("[]");
  e->m_Strength->m_Delta = -30;  // next turn: -30
  e->m_Strength->SetCurrentValue(10);
  e->m_Drones->SetCurrentValue(2);
  // A repair uses one drone and two energy: the three repairs needed take 3 drones and 6 energy,
  // so 5 energy is one short.
  e->m_Energy->SetCurrentValue(4);
  e->CheckInevitableFail();  // 10 - 30 needs three repairs, two drones: death
  EXPECT_TRUE(e->m_InevitableFail);
  e->m_Drones->SetCurrentValue(3);
  e->m_Energy->SetCurrentValue(6);
  e->CheckInevitableFail();
  EXPECT_FALSE(e->m_InevitableFail);
  e->m_Energy->SetCurrentValue(5);
  e->CheckInevitableFail();  // one energy short ...
  EXPECT_TRUE(e->m_InevitableFail);
  inventory->AddItem(InventoryItemId::PowerUpEnergy, 1);
  e->CheckInevitableFail();  // ... which an energy power-up covers
  EXPECT_FALSE(e->m_InevitableFail);
  e->m_Drones->SetCurrentValue(0);
  inventory->AddItem(InventoryItemId::PowerUpStrength, 1);
  e->CheckInevitableFail();  // a strength power-up: no repairs counted
  EXPECT_FALSE(e->m_InevitableFail);
  e->m_Strength->m_ParameterRepairQty = 0;  // repairs that cannot help still end
  // The strength power-up from the step before would end the check early, so it has to go for the
  // repairs to be counted.
  inventory->m_items.clear();
  e->CheckInevitableFail();
  EXPECT_TRUE(e->m_InevitableFail);
}

TEST_F(ExpeditionEventsTest, InevitableFailIsAnnouncedAfterTheResult) {
  Expedition* e = Start("[]");
  e->m_Strength->m_Delta = -200;
  e->m_Drones->SetCurrentValue(0);
  // The check just sets the flag; it is AfterEventDialog that opens the notice.
  e->CheckInevitableFail();
  e->AfterEventDialog();
  ASSERT_TRUE(Confirm().IsOpen());
  EXPECT_EQ(Confirm().MessageID, "ID_INEVITABLE_FAIL");
}

TEST_F(ExpeditionEventsTest, ArrivalIsAnnouncedAfterTheResult) {
  Expedition* e = Start("[]");
  MessageLog messages;
  messages.Watch({SimpleEvents::Tutorial_ExpeditionComplete});
  // Puts the ship at the end of its sector without playing the turns.
  gamePlayer->m_Sector->SetDistanceDone(10);
  e->AfterEventDialog();
  ASSERT_TRUE(Confirm().IsOpen());
  EXPECT_EQ(Confirm().MessageID, "ID_EXPEDITION_FINISHED");
  Confirm().OnConfirmButtonClicked();
  EXPECT_EQ(messages.Count(SimpleEvents::Tutorial_ExpeditionComplete), 1);
  EXPECT_EQ(gamePlayer->m_Sector->Attempts(), 0);  // completing is the leave control's job
}

TEST_F(ExpeditionEventsTest, LowStrengthWithAPowerUpPromptsItsTutorial) {
  Expedition* e = Start("[]");
  MessageLog messages;
  messages.Watch({SimpleEvents::Tutorial_Powerups_Apply, SimpleEvents::Tutorial_Parameter_Changed});
  e->m_Strength->SetCurrentValue(39);
  e->AfterEventDialog();
  // Low strength alone prompts nothing, as there is no power-up to point the player to; the same
  // call after adding one sends the message.
  EXPECT_EQ(messages.Count(SimpleEvents::Tutorial_Powerups_Apply), 0);
  inventory->AddItem(InventoryItemId::PowerUpStrength, 1);
  e->AfterEventDialog();
  EXPECT_EQ(messages.Count(SimpleEvents::Tutorial_Powerups_Apply), 1);
  EXPECT_EQ(messages.Count(SimpleEvents::Tutorial_Parameter_Changed), 0);  // health is full
}

TEST_F(ExpeditionEventsTest, AFatalOutcomeInTheFirstFlightIsRescued) {
  Expedition* e = Start("[" + EventJson(1, "A", "E", {{1, "hp_min_x"}}, {{1, "nothing"}}) + "]");
  // Undoes the count that Start has set, so that this flight is the first one.
  gamePlayer->m_ExpeditionsDone = 0;
  // Far more than the health there is, so the outcome kills, and health stops at 0 instead of
  // going below.
  gameData->HealthXYZ.X = 500;
  // Three quantities start low to show that the rescue lifts more than the one that caused the
  // death: each is brought up to half, for example air from 3 to 60.
  e->m_Energy->SetCurrentValue(10);
  e->m_Air->SetCurrentValue(3);
  e->m_Fuel->SetCurrentValue(10);
  e->makeStepImplementation();
  EventDlg().OnConfirmButtonClicked();
  EXPECT_EQ(e->m_Health->CurrentValue(), 0);
  // Health is 0 already, but the death is dealt with after the result has been dismissed, so the
  // player sees the outcome first.
  Result().OnConfirmButtonClicked();
  ASSERT_TRUE(Confirm().IsOpen());
  EXPECT_EQ(Confirm().MessageID, "ID_DEATH_IN_FIRST_FLIGHT");
  EXPECT_EQ(sounds.back(), "sounds/death.wav");
  // The quantities are restored by confirming the notice, which is why they are read after this
  // click.
  Confirm().OnConfirmButtonClicked();
  EXPECT_EQ(e->m_Health->CurrentValue(), 50);
  EXPECT_EQ(e->CurrentEnergy(), 50);
  EXPECT_EQ(e->m_Air->CurrentValue(), 60);
  EXPECT_EQ(e->m_Fuel->CurrentValue(), 60);
  EXPECT_GE(e->m_Strength->CurrentValue(), 50);
  EXPECT_EQ(e->m_Food->CurrentValue(), 118);  // above half: kept
  EXPECT_FALSE(e->Failed());
  EXPECT_FALSE(ExpeditionDialogs::Fail().IsOpen());
  EXPECT_EQ(gamePlayer->m_Sector->Attempts(), 0);
}

TEST_F(ExpeditionEventsTest, ADeathOpensTheFailureDialogWithTheCause) {
  Expedition* e = Start("[]");
  e->m_Air->SetCurrentValue(0);
  e->AfterEventDialog();
  FailDialogModel& fail = ExpeditionDialogs::Fail();
  ASSERT_TRUE(fail.IsOpen());
  EXPECT_EQ(fail.MessageID, "ID_EXPEDITION_FAILED");
  EXPECT_EQ(fail.ConfirmButtonTextId, "ID_RESUME");
  // The cause has one index throughout: air is 3 in the description id ID_COD_DESC3 and in the
  // list of causes, where the entry is marked as opened before the player confirms.
  EXPECT_EQ(fail.causeIndex, Constants::GameConstants::COD_AIR);
  EXPECT_EQ(fail.causeDescId, "ID_COD_DESC3");
  EXPECT_TRUE(gameData->m_CauseOfDeathes[3].Opened);
  // Confirming records the sector as failed and passes on to the completion dialog, which closes a
  // lost expedition too.
  fail.OnConfirmButtonClicked();
  EXPECT_EQ(gamePlayer->m_Sector->Result(), Sector::ResultType::Failed);
  EXPECT_FALSE(fail.IsOpen());
  EXPECT_TRUE(ExpeditionDialogs::Complete().IsOpen());
}

}  // namespace
