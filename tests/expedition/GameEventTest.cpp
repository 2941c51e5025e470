// The events file, its conversion into runtime events and the outcome-string language.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "expedition/GameEvent.h"
#include "expedition/ExpeditionTestSupport.h"

namespace {

using expedition_test::EventJson;

// Checks the outcome-string language and the loading of the events file. ParseOutcome splits its
// text at plus signs into steps, and a step holds either a parsed action or the problem text that
// explains its absence. LoadGameEvents takes JSON text and a source name, which opens its log
// messages, and turns each usable array element into a GameEvent whose consequences are slots per
// answer. The later tests feed it damaged input and expect the usable remainder plus an error log.
// LogCapture is created before the load, because it must be listening when the messages are
// written.
TEST(OutcomeParser, ReadsActionsInOrderAndSkipsNothing) {
  auto steps = ParseOutcome("hp_min_y+nothing+crd_plus_x");
  ASSERT_EQ(steps.size(), 2u);
  ASSERT_TRUE(steps[0].action);
  EXPECT_EQ(steps[0].action->parameter, OutcomeParameter::Health);
  EXPECT_EQ(steps[0].action->operation, OutcomeOperation::Minus);
  EXPECT_EQ(steps[0].action->value, "y");
  ASSERT_TRUE(steps[1].action);
  EXPECT_EQ(steps[1].action->parameter, OutcomeParameter::Credits);
  EXPECT_EQ(steps[1].action->operation, OutcomeOperation::Plus);
  EXPECT_TRUE(ParseOutcome("nothing").empty());
}

TEST(OutcomeParser, EveryParameterName) {
  struct Case {
    const char* name;
    OutcomeParameter p;
  } cases[] = {{"fuel", OutcomeParameter::Fuel},     {"food", OutcomeParameter::Food},
               {"ox", OutcomeParameter::Air},        {"hp", OutcomeParameter::Health},
               {"str", OutcomeParameter::Strength},  {"dron", OutcomeParameter::Drones},
               {"energy", OutcomeParameter::Energy}, {"mineral", OutcomeParameter::Mineral},
               {"crd", OutcomeParameter::Credits}};
  for (const auto& c : cases) {
    // The suffix is valid for every row, so a failure points at the parameter name alone.
    auto steps = ParseOutcome(std::string(c.name) + "_plus_d");
    ASSERT_EQ(steps.size(), 1u);
    ASSERT_TRUE(steps[0].action) << c.name;
    EXPECT_EQ(steps[0].action->parameter, c.p);
  }
}

// Each rejected action still yields one step, with an empty action and the exact problem text. The
// offending action follows the message without a separator, which is why the expected strings look
// run together. Even an empty outcome gives a step, unlike "nothing", which gives none.
TEST(OutcomeParser, MalformedActionsGiveTheirLogLines) {
  struct Case {
    const char* outcome;
    const char* problem;
  } cases[] = {
      {"hp_min", "Не могу распарсить строку действияhp_min"},
      {"hp_min_x_y", "Не могу распарсить строку действияhp_min_x_y"},
      {"", "Не могу распарсить строку действия"},
      {"hp_minus_x", "Строка действияhp_minus_x, неизвестная операция minus"},
      {"hp_min_q", "Строка действияhp_min_q, неизвестное значение q"},
      {"gold_plus_x", "Строка действияgold_plus_x, неизвестный идентификатор параметра gold"},
      // The operation is checked before the value, the value before the parameter.
      {"gold_add_q", "Строка действияgold_add_q, неизвестная операция add"},
      {"gold_min_q", "Строка действияgold_min_q, неизвестное значение q"},
  };
  for (const auto& c : cases) {
    auto steps = ParseOutcome(c.outcome);
    ASSERT_EQ(steps.size(), 1u) << c.outcome;
    EXPECT_FALSE(steps[0].action);
    EXPECT_EQ(steps[0].problem, c.problem);
  }
}

// A value is accepted when it occurs as a contiguous piece of "xyzcd". "xy" and the whole string
// qualify, and so does the empty value in "fuel_min_", because an empty string is part of any
// string. "dx" has two known letters but in an order that does not occur there.
TEST(OutcomeParser, AValueOfSeveralLettersOrNoneIsReadButNamesNoMagnitude) {
  for (const char* outcome : {"fuel_min_xy", "fuel_min_", "fuel_min_xyzcd"}) {
    auto steps = ParseOutcome(outcome);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(steps[0].action) << outcome;
  }
  auto bad = ParseOutcome("fuel_min_dx");  // not a part of "xyzcd"
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_FALSE(bad[0].action);
}

// A failed action keeps its place in the result, so the step indexes still match the positions in
// the outcome string.
TEST(OutcomeParser, AMalformedActionDoesNotStopTheOthers) {
  auto steps = ParseOutcome("fuel_min_x+hp+crd_plus_y");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_TRUE(steps[0].action);
  EXPECT_FALSE(steps[1].action);
  EXPECT_TRUE(steps[2].action);
}

TEST(EventsFile, ConvertsWeightsIntoSlots) {
  // The first list is answer 1 with weights 30, 30 and 40; the second is answer 2, where only the
  // third slot has content. The final 2 is the image number checked below.
  std::string file = "[" + EventJson(7, "A", "ID_EV7", {{30, "fuel_min_x"}, {30, "nothing"}, {40, "crd_plus_y"}},
                                     {{0, ""}, {0, ""}, {5, "hp_min_z"}}, 2) +
                     "]";
  engine::LogCapture log;
  auto events = LoadGameEvents(file, "data/events.json");
  ASSERT_EQ(events.size(), 1u);
  const GameEvent& e = *events[0];
  EXPECT_EQ(e.number, 7);
  EXPECT_EQ(e.list, "A");
  EXPECT_EQ(e.image, 2);
  EXPECT_EQ(e.answer[0], "ID_A1_7");
  EXPECT_EQ(e.answer[1], "ID_A2_7");
  ASSERT_EQ(e.consequences[0].size(), 3u);
  EXPECT_EQ(e.consequences[0][2]->probability, 40);
  EXPECT_EQ(e.consequences[0][2]->result, "crd_plus_y");
  // The text key joins the answer number, the outcome number and the description: answer 1,
  // outcome 3 gives R13, although the slot index is 2.
  EXPECT_EQ(e.consequences[0][2]->resultText, "ID_R13_ID_EV7");
  // A three-slot answer whose first two slots are empty; the gap is logged with where it is.
  ASSERT_EQ(e.consequences[1].size(), 3u);
  EXPECT_FALSE(e.consequences[1][0]);
  EXPECT_FALSE(e.consequences[1][1]);
  EXPECT_TRUE(e.consequences[1][2]);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "data/events.json[0] event 7 (\"ID_EV7\"): answer 2: outcome 1 is missing"));
  // One error for each of the two empty slots of answer 2; answer 1 adds none.
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
}

// An answer without outcomes does not discard the event: its slot list stays empty, so code that
// picks a consequence must cope with an empty vector.
TEST(EventsFile, AnswerWithoutOutcomesIsLogged) {
  engine::LogCapture log;
  auto events = LoadGameEvents("[" + EventJson(3, "A", "ID_EV3", {{10, "nothing"}}, {}) + "]", "ev.json");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0]->consequences[1].empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ev.json[0] event 3 (\"ID_EV3\"): answer 2 has no outcome"));
}

TEST(EventsFile, TextThatIsNotAnArrayGivesNoEvents) {
  for (const char* bad : {"", "{\"number\":1}", "[1,2", "null", "\"[]\""}) {
    engine::LogCapture log;
    EXPECT_TRUE(LoadGameEvents(bad, "data/events.json").empty()) << bad;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "data/events.json")) << bad;
  }
  // An empty array is valid input, so it must stay silent, unlike the broken texts above. The
  // fresh capture keeps their errors out of this count.
  engine::LogCapture log;
  EXPECT_TRUE(LoadGameEvents("[]", "data/events.json").empty());
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

// The index in the message is the position in the JSON array, not in the returned vector. The 5 at
// index 0 is reported as f[0], while the record at index 1 becomes events[0].
TEST(EventsFile, ElementsThatAreNotRecordsAreSkipped) {
  engine::LogCapture log;
  auto events = LoadGameEvents("[5, " + EventJson(1, "A", "ID_EV1", {{1, "nothing"}}, {{1, "nothing"}}) + "]", "f");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->number, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "f[0]: expected an event record"));
}

// A wrong type costs only the member concerned. The string "four" leaves number at 0, and the null
// outcome leaves an empty result, while the slot itself still exists with its weight of 1.0.
TEST(EventsFile, AMistypedMemberKeepsItsDefault) {
  engine::LogCapture log;
  auto events = LoadGameEvents(
      R"([{"number":"four","list":"A","description":"ID_X","result_11_probab":5,"result_11_outcome":"nothing","result_21_probab":1.0,"result_21_outcome":null}])",
      "f");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->number, 0);
  ASSERT_EQ(events[0]->consequences[1].size(), 1u);
  EXPECT_EQ(events[0]->consequences[1][0]->result, "");
  EXPECT_TRUE(log.Contains("number"));
}

}  // namespace
