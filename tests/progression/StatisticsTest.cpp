/*
 * Checks how Statistics counts, reports its changes, turns into JSON and back, and renders single
 * values as text. The fixture replaces two shared services: reports land in a vector, and a
 * localized text becomes its id in angle brackets, so tests can compare exact calls and strings.
 * Setters report a new total with replace set, StoreSpaceshipInfo reports an increment without it,
 * and plain fields or FromJson report nothing. Some setters do more than store their argument: a
 * jump or a death also raises the failure count, and the longest values only ever rise. Reports
 * pile up within a test, so tests that watch only later calls clear the vector first.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/Log.h"
#include "foundation/GameServices.h"
#include "progression/Statistics.h"

namespace {

// One captured call of the statistic service. The defaulted comparison lets whole vectors be
// compared, so order and number of reports are checked along with their content.
struct Report {
  SimpleEvents id;
  int value;
  bool replace;
  bool operator==(const Report&) const = default;
};

// Lets gtest print a readable report when a comparison fails. It has to stay in the namespace of
// Report to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << "{" << static_cast<int>(r.id) << ", " << r.value << ", " << (r.replace ? "replace" : "add") << "}";
}

class StatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda holds `this`, so it is usable only while this fixture object lives; each test
    // installs its own before creating any Statistics.
    GameServices::Get().reportStatistic = [this](SimpleEvents id, int value, bool replace) {
      reports.push_back({id, value, replace});
    };
    GameServices::Get().localizedText = [](const std::string& id) { return "<" + id + ">"; };
  }
  std::vector<Report> reports;
};

TEST_F(StatisticsTest, StoredFormHasThirtyMembersInOrder) {
  Statistics s;
  s.Init();
  // Must be written as 0.1. Widening the float to double and printing all its digits would give
  // 0.10000000149 and a longer stored text.
  s.SetExpeditions_Distance_Total(0.1f);
  // Larger than the int32 range, so a 32-bit step anywhere in the writer would change the number.
  s.Expeditions_Ticks = 12345678901LL;
  s.Spaceships_Flights_By_Type = {1, 2, 3, 4, 5};
  s.Events_Open = {"ID_EVENT_1"};
  s.Quests_Open = {"quest1", "quest2"};
  // Compares the whole text, so member names, their order and number formats are all fixed.
  // Leading underscores and unusual spellings are part of the stored form; tidying them up would
  // leave existing records with members that no longer match.
  EXPECT_EQ(s.ToJson(),
            "{\"_Expeditions_Successfull\":0,\"_Expeditions_Failed\":0,\"_Expeditions_Aborted_Jump\":0,"
            "\"_Expeditions_Distance_Total\":0.1,\"_Expeditions_Fuel_Burned\":0,\"_Expeditions_Energy_Produced\":0,"
            "\"_Expeditions_Energy_Consumed\":0,\"_Expeditions_Food_Consumed\":0,\"_Expeditions_Air_Consumed\":0,"
            "\"_Expeditions_Moves_Zero_Speed\":0,\"Expeditions_Distance_Turbo_Mode\":0,"
            "\"_Expeditions_Total_Moves\":0,\"_Expeditions_Sectors_Opened\":0,\"_Expeditions_Longest\":0,"
            "\"_Expeditions_Longest_Sector\":0,\"_Expeditions_Drones_Used\":0,\"Expeditions_Ticks\":12345678901,"
            "\"_Expeditions_Aborted_Death\":0,\"Death_Cause_Strength\":0,\"Death_Cause_Health\":0,"
            "\"Death_Cause_Food\":0,\"Death_Cause_Air\":0,\"_Credits_Earned\":0,\"_Credits_Spent\":0,"
            "\"_Minerals_Found\":0,\"Spaceships_Flights_By_Type\":[1,2,3,4,5],"
            "\"Spaceships_Deathes_By_Type\":[0,0,0,0,0],\"_Spaceships_Upgrades\":0,"
            "\"Events_Open\":[\"ID_EVENT_1\"],\"Quests_Open\":[\"quest1\",\"quest2\"]}");
}

// Every member ends up different from its starting value, so one that is written but not read back
// shows as a difference. The fractions 12.25, 1.5 and 3.75 are exact in binary, which keeps
// rounding out of the comparison.
TEST_F(StatisticsTest, StoredFormRoundTripsEveryMember) {
  Statistics s;
  s.SetExpeditions_Successfull(3);
  s.SetExpeditions_Aborted_Jump(2);
  s.SetExpeditions_Distance_Total(12.25f);
  s.SetExpeditions_Fuel_Burned(4);
  s.SetExpeditions_Energy_Produced(5);
  s.SetExpeditions_Energy_Consumed(6);
  s.SetExpeditions_Food_Consumed(7);
  s.SetExpeditions_Air_Consumed(8);
  s.SetExpeditions_Moves_Zero_Speed(9);
  s.Expeditions_Distance_Turbo_Mode = 1.5f;
  s.SetExpeditions_Total_Moves(10);
  s.SetExpeditions_Sectors_Opened(11);
  s.SetExpeditions_Longest(12);
  s.SetExpeditions_Longest_Sector(3.75f);
  s.SetExpeditions_Drones_Used(13);
  s.Expeditions_Ticks = 90061LL * 10'000'000;
  // Stores 1, not 0, because this setter counts one more whatever it is given. With the jump
  // above, it also brings the failure count to 2 without a direct call to its setter.
  s.SetExpeditions_Aborted_Death(0);
  s.Death_Cause_Strength = 1;
  s.Death_Cause_Health = 2;
  s.Death_Cause_Food = 3;
  s.Death_Cause_Air = 4;
  s.SetCredits_Earned(500);
  s.SetCredits_Spent(200);
  s.SetMinerals_Found(14);
  s.StoreSpaceshipInfo(2, true);
  s.SetSpaceships_Upgrades(15);
  s.Events_Open = {"e1", "e2"};
  s.Quests_Open = {"q"};
  Statistics back;
  ASSERT_TRUE(Statistics::FromJson(s.ToJson(), back));
  EXPECT_EQ(back.ToJson(), s.ToJson());
}

TEST_F(StatisticsTest, EverySetterReportsItsIdentifier) {
  using S = SimpleEvents;
  // Pairs one setter call with the exact reports it must cause. The lambdas capture nothing, so
  // they convert to plain function pointers.
  struct Case {
    void (*set)(Statistics&);
    std::vector<Report> expected;
  };
  // Distances are reported in hundredths as whole numbers. A jump sends two reports, its own first
  // and the failure second. A death sends only the failure report, and its argument of 99 appears
  // nowhere.
  const Case cases[] = {
      {[](Statistics& s) { s.SetExpeditions_Successfull(4); }, {{S::StatisticExpeditionsSuccessfull, 4, true}}},
      {[](Statistics& s) { s.SetExpeditions_Failed(2); }, {{S::StatisticExpeditionsFailed, 2, true}}},
      {[](Statistics& s) { s.SetExpeditions_Aborted_Jump(1); },
       {{S::StatisticExpeditionsAborted, 1, true}, {S::StatisticExpeditionsFailed, 1, true}}},
      {[](Statistics& s) { s.SetExpeditions_Distance_Total(2.345f); },
       {{S::StatisticExpeditionsDistanceTotal, 234, true}}},  // 234.5 rounds to even
      {[](Statistics& s) { s.SetExpeditions_Fuel_Burned(5); }, {{S::StatisticsFuelBurned, 5, true}}},
      {[](Statistics& s) { s.SetExpeditions_Energy_Produced(6); }, {{S::StatisticsEnergyProduced, 6, true}}},
      {[](Statistics& s) { s.SetExpeditions_Energy_Consumed(7); }, {{S::StatisticsEnergyConsumed, 7, true}}},
      {[](Statistics& s) { s.SetExpeditions_Food_Consumed(8); }, {{S::StatisticsFoodConsumed, 8, true}}},
      {[](Statistics& s) { s.SetExpeditions_Air_Consumed(9); }, {{S::StatisticsAirConsumed, 9, true}}},
      {[](Statistics& s) { s.SetExpeditions_Moves_Zero_Speed(10); }, {{S::StatisticsMovesZeroSpeed, 10, true}}},
      {[](Statistics& s) { s.SetExpeditions_Total_Moves(11); }, {{S::StatisticsTotalMoves, 11, true}}},
      {[](Statistics& s) { s.SetExpeditions_Sectors_Opened(12); }, {{S::StatisticsSectorsOpened, 12, true}}},
      {[](Statistics& s) { s.SetExpeditions_Longest(13); }, {{S::StatisticsExpeditionLongest, 13, true}}},
      {[](Statistics& s) { s.SetExpeditions_Longest_Sector(0.125f); },
       {{S::StatisticsExpeditionsLongestSector, 12, true}}},  // 12.5 rounds to even
      {[](Statistics& s) { s.SetExpeditions_Drones_Used(14); }, {{S::StatisticsDronesUsed, 14, true}}},
      {[](Statistics& s) { s.SetExpeditions_Aborted_Death(99); }, {{S::StatisticExpeditionsFailed, 1, true}}},
      {[](Statistics& s) { s.SetCredits_Earned(15); }, {{S::StatisticsCreditsEarned, 15, true}}},
      {[](Statistics& s) { s.SetCredits_Spent(16); }, {{S::StatisticsCreditsSpent, 16, true}}},
      {[](Statistics& s) { s.SetMinerals_Found(17); }, {{S::StatisticsMineralsFound, 17, true}}},
      {[](Statistics& s) { s.SetSpaceships_Upgrades(18); }, {{S::StatisticsSpaceshipUpgrades, 18, true}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    reports.clear();
    // A new record for each case keeps totals from carrying over: the jump and death cases expect
    // a failure count of exactly 1.
    Statistics s;
    cases[i].set(s);
    EXPECT_EQ(reports, cases[i].expected) << "case " << i;
  }
}

TEST_F(StatisticsTest, JumpAndLossEachCountOneMoreFailure) {
  Statistics s;
  // Callers pass the new total, here 0 + 1. Only the fact that a jump was recorded raises the
  // failure count, by one.
  s.SetExpeditions_Aborted_Jump(s.Expeditions_Aborted_Jump() + 1);
  EXPECT_EQ(s.Expeditions_Aborted_Jump(), 1);
  EXPECT_EQ(s.Expeditions_Failed(), 1);
  s.SetExpeditions_Aborted_Death(s.Expeditions_Aborted_Death() + 1);
  // The two death calls give 2 deaths, and with the earlier jump 1 + 2 = 3 failures.
  s.SetExpeditions_Aborted_Death(50);  // the value given does not matter: one more each time
  EXPECT_EQ(s.Expeditions_Aborted_Death(), 2);
  EXPECT_EQ(s.Expeditions_Failed(), 3);
}

// Add goes through the setter (so it reports, and a jump still counts a failure)
// and stops at the ends of the int32 range instead of wrapping.
TEST_F(StatisticsTest, AddReportsThroughTheSetterAndSaturates) {
  Statistics s;
  // Takes the setter and the getter as member pointers: the getter supplies the present total, the
  // setter stores and reports the sum.
  s.Add(&Statistics::SetMinerals_Found, &Statistics::Minerals_Found, 5);
  // 5 + 2147483647 does not fit in int32, so the total stays at 2147483647.
  s.Add(&Statistics::SetMinerals_Found, &Statistics::Minerals_Found, INT32_MAX);
  EXPECT_EQ(s.Minerals_Found(), INT32_MAX);
  // Widened before the subtraction, so the argument itself does not overflow. It is -2147483657,
  // nine below the smallest int32, and the total stops at that smallest value.
  s.Add(&Statistics::SetCredits_Spent, &Statistics::Credits_Spent, -static_cast<long long>(INT32_MAX) - 10);
  EXPECT_EQ(s.Credits_Spent(), INT32_MIN);
  s.Add(&Statistics::SetExpeditions_Aborted_Jump, &Statistics::Expeditions_Aborted_Jump, 1);
  EXPECT_EQ(s.Expeditions_Failed(), 1);
  // Fatal, as the next checks index the first two reports. The second must carry the capped total,
  // not the amount that was asked for.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports[0], (Report{SimpleEvents::StatisticsMineralsFound, 5, true}));
  EXPECT_EQ(reports[1], (Report{SimpleEvents::StatisticsMineralsFound, INT32_MAX, true}));
}

TEST_F(StatisticsTest, LongestKeepsTheMaximumAndReportsOnlyRises) {
  Statistics s;
  s.SetExpeditions_Longest(20);
  s.SetExpeditions_Longest_Sector(2.5f);
  // The first two calls are real rises and do report; they are dropped so that the vector shows
  // only what the calls below add.
  reports.clear();
  s.SetExpeditions_Longest(15);
  s.SetExpeditions_Longest(20);
  s.SetExpeditions_Longest_Sector(2.0f);
  s.SetExpeditions_Longest_Sector(2.5f);  // an equal value is no rise either
  EXPECT_EQ(s.Expeditions_Longest(), 20);
  EXPECT_FLOAT_EQ(s.Expeditions_Longest_Sector(), 2.5f);
  EXPECT_TRUE(reports.empty());
}

// The first argument is the ship type, 0 to 4, and the second says whether the ship was lost. A
// lost ship counts as a flight too, so type 4 ends with 2 flights and 1 loss.
TEST_F(StatisticsTest, StoreSpaceshipInfoCountsFlightsAndLosses) {
  Statistics s;
  s.StoreSpaceshipInfo(0, false);
  s.StoreSpaceshipInfo(4, true);
  s.StoreSpaceshipInfo(4, false);
  EXPECT_EQ(s.Spaceships_Flights_By_Type[0], 1);
  EXPECT_EQ(s.Spaceships_Flights_By_Type[4], 2);
  EXPECT_EQ(s.Spaceships_Deathes_By_Type[4], 1);
  EXPECT_EQ(s.Spaceships_Deathes_By_Type[0], 0);
  // Three calls give three flight reports of 1 each, to be added to a total kept elsewhere. The
  // loss is counted in the record but sends no report of its own.
  std::vector<Report> expected = {{SimpleEvents::StatisticsFlightsScout, 1, false},
                                  {SimpleEvents::StatisticsFlightsOverlord, 1, false},
                                  {SimpleEvents::StatisticsFlightsOverlord, 1, false}};
  EXPECT_EQ(reports, expected);

  engine::LogCapture log;
  // Types just outside 0 to 4 on both sides are logged as errors and leave the reports at three,
  // so a bad type never indexes the arrays.
  s.StoreSpaceshipInfo(5, true);
  s.StoreSpaceshipInfo(-1, false);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
  EXPECT_EQ(reports.size(), 3u);
}

TEST_F(StatisticsTest, StatValueTexts) {
  Statistics s;
  // With no expeditions or flights yet the percentages must read "0 %" rather than divide by zero,
  // and the favourite ship type below is an empty text.
  EXPECT_EQ(s.GetStatValue(12), "0 %");
  EXPECT_EQ(s.GetStatValue(37), "0 %");
  EXPECT_EQ(s.GetStatValue(26), "");
  EXPECT_EQ(s.GetStatValue(99), "unknown id 99");
  EXPECT_EQ(s.GetStatValue(-1), "unknown id -1");
  EXPECT_EQ(s.GetStatValue(45), "unknown id 45");

  s.SetExpeditions_Successfull(3);
  s.SetExpeditions_Failed(1);
  // Successes out of finished expeditions: 3 / (3 + 1) = 75 %.
  EXPECT_EQ(s.GetStatValue(12), "75 %");

  // Ten million ticks make a second. 90061 seconds are 25 h 1 min 1 s, and the extra 9,999,999
  // ticks are one short of another second, so they must be dropped. Hours run past 24 instead of
  // turning into days.
  s.Expeditions_Ticks = 90061LL * 10'000'000 + 9'999'999;
  EXPECT_EQ(s.GetStatValue(17), "25:01:01");
  s.Expeditions_Ticks = 0;
  EXPECT_EQ(s.GetStatValue(17), "00:00:00");
  // 400000 s = 111 × 3600 + 6 × 60 + 40; the hour part grows to three digits when needed.
  s.Expeditions_Ticks = 400000LL * 10'000'000;
  EXPECT_EQ(s.GetStatValue(17), "111:06:40");

  s.SetExpeditions_Distance_Total(12.345f);
  // Shown in hundredths, like the reported value: 12.345 becomes 1234.
  EXPECT_EQ(s.GetStatValue(3), "1234 <ID_DISTANCE_UNITS>");
  s.Expeditions_Distance_Turbo_Mode = 0.5f;
  EXPECT_EQ(s.GetStatValue(10), "50 <ID_DISTANCE_UNITS>");
  s.SetExpeditions_Longest_Sector(1.999f);
  EXPECT_EQ(s.GetStatValue(15), "199 <ID_DISTANCE_UNITS>");  // truncated, not rounded

  // After these calls type 1 has 1 flight, and types 2 and 3 have 3 flights with 1 loss each. The
  // tie between 2 and 3 is deliberate, for the choice of favourite type below.
  s.StoreSpaceshipInfo(1, false);
  s.StoreSpaceshipInfo(3, true);
  s.StoreSpaceshipInfo(3, false);
  s.StoreSpaceshipInfo(3, false);
  s.StoreSpaceshipInfo(2, false);
  s.StoreSpaceshipInfo(2, false);
  s.StoreSpaceshipInfo(2, true);
  EXPECT_EQ(s.GetStatValue(26), "<ID_SHIPTYPE_STALKER>");  // ties go to the lower type
  // The ship indexes are 27 + type for flights, 32 + type for losses and 37 + type for the share
  // that came back. For type 3 that share is (3 - 1) / 3, cut to 66 %; type 1 lost nothing and
  // shows 100 %.
  EXPECT_EQ(s.GetStatValue(28), "1");
  EXPECT_EQ(s.GetStatValue(30), "3");
  EXPECT_EQ(s.GetStatValue(35), "1");
  EXPECT_EQ(s.GetStatValue(40), "66 %");
  EXPECT_EQ(s.GetStatValue(38), "100 %");

  s.Events_Open = {"a", "b"};
  EXPECT_EQ(s.GetStatValue(43), "2/0");  // no catalogue: no total
}

// Counters are given the number of their own index wherever possible, so a value shown at the
// wrong index stands out.
TEST_F(StatisticsTest, PlainCounterLines) {
  Statistics s;
  s.SetExpeditions_Aborted_Jump(2);  // also one failure
  s.SetExpeditions_Fuel_Burned(4);
  s.SetExpeditions_Energy_Produced(5);
  s.SetExpeditions_Energy_Consumed(6);
  s.SetExpeditions_Food_Consumed(7);
  s.SetExpeditions_Air_Consumed(8);
  s.SetExpeditions_Moves_Zero_Speed(9);
  s.SetExpeditions_Total_Moves(11);
  s.SetExpeditions_Sectors_Opened(13);
  s.SetExpeditions_Longest(14);
  s.SetExpeditions_Drones_Used(16);
  s.SetExpeditions_Aborted_Death(0);
  s.Death_Cause_Strength = 19;
  s.Death_Cause_Health = 20;
  s.Death_Cause_Food = 21;
  s.Death_Cause_Air = 22;
  s.SetCredits_Earned(23);
  s.SetCredits_Spent(24);
  s.SetMinerals_Found(25);
  s.SetSpaceships_Upgrades(42);
  // Three entries need the setters' side effects: index 1 shows 2 failures, one from the jump call
  // and one from the death call; index 18 shows 1 because the death setter ignores its 0; index 0
  // was never set.
  const std::pair<int, const char*> lines[] = {
      {0, "0"},   {1, "2"},   {2, "2"},   {4, "4"},   {5, "5"},   {6, "6"},   {7, "7"},
      {8, "8"},   {9, "9"},   {11, "11"}, {13, "13"}, {14, "14"}, {16, "16"}, {18, "1"},
      {19, "19"}, {20, "20"}, {21, "21"}, {22, "22"}, {23, "23"}, {24, "24"}, {25, "25"},
      {42, "42"},
  };
  for (auto [idx, text] : lines) EXPECT_EQ(s.GetStatValue(idx), text) << "line " << idx;
}

TEST_F(StatisticsTest, ReadingKeepsConstructedValuesForMissingMembers) {
  Statistics s;
  // Reading fills an existing record: members absent from the text keep what the record held, and
  // unknown ones are skipped without failing the read.
  ASSERT_TRUE(Statistics::FromJson(R"({"_Expeditions_Successfull":4,"Events_Open":["x"],"Unknown":1})", s));
  EXPECT_EQ(s.Expeditions_Successfull(), 4);
  EXPECT_EQ(s.Events_Open, std::vector<std::string>{"x"});
  EXPECT_TRUE(s.Quests_Open.empty());
  EXPECT_EQ(s.Spaceships_Flights_By_Type, (std::array<int32_t, 5>{}));
  EXPECT_TRUE(reports.empty()) << "reading reports nothing";
}

TEST_F(StatisticsTest, MalformedRecordIsLoggedAndLeavesTheRecord) {
  // One text cut off in the middle, one valid JSON value that is not an object, and one that is
  // not JSON at all.
  for (const char* text : {"{\"_Expeditions_Successfull\":", "[]", "nonsense"}) {
    // Created inside the loop, so an error logged for an earlier text cannot satisfy the check for
    // a later one.
    engine::LogCapture log;
    Statistics s;
    // A value other than the default shows whether a failed read reset or partly overwrote the
    // record.
    s.SetExpeditions_Successfull(7);
    EXPECT_FALSE(Statistics::FromJson(text, s)) << text;
    EXPECT_EQ(s.Expeditions_Successfull(), 7);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Statistics")) << text;
  }
}

TEST_F(StatisticsTest, MistypedMembersKeepTheirValueWithAWarning) {
  engine::LogCapture log;
  Statistics s;
  // A wrong member does not fail the read, unlike malformed text: the credits after it are still
  // taken. The two warnings are for the text in place of a number and for the list of three where
  // five are expected; its three values are used and the last two entries stay 0.
  ASSERT_TRUE(Statistics::FromJson(R"({"_Expeditions_Failed":"many","_Credits_Earned":12,
      "Spaceships_Flights_By_Type":[1,2,3]})", s));
  EXPECT_EQ(s.Expeditions_Failed(), 0);
  EXPECT_EQ(s.Credits_Earned(), 12);
  EXPECT_EQ(s.Spaceships_Flights_By_Type, (std::array<int32_t, 5>{1, 2, 3, 0, 0}));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 2);
}

}  // namespace
