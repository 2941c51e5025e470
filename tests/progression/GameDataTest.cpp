/*
 * Checks the designer catalogue GameData: its cause-of-death flags, the size of event effects, the
 * loading of events and designer files, and its singleton guard. Most cases let AddGameData from
 * the shared fixture create the catalogue, with a callback that adjusts its fields before the
 * flags and events are loaded. Results are then read from the object, from Prefs, from the
 * fixture's list of statistic reports or from a LogCapture, which has to exist before the call
 * whose lines it should see.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "progression/ProgressionTestSupport.h"

namespace {

using namespace progression_test;
using engine::Prefs;

// Adds nothing to the fixture; it only gives these tests their own suite name.
class GameDataTest : public ProgressionFixture {};

TEST_F(GameDataTest, CauseFlagsAreStoredAsCommaSeparatedDigits) {
  GameData* data = AddGameData();
  data->SaveCODFlags();
  EXPECT_EQ(Prefs::GetString("COD"), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  // Nothing is opened or reviewed yet, so both lists are the same 24 zeros.
  EXPECT_EQ(Prefs::GetString("CODR"), Prefs::GetString("COD"));
  EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges());
}

TEST_F(GameDataTest, OpenCODReportsOnlyTheFirstDiscoveryButAlwaysSaves) {
  GameData* data = AddGameData();
  data->OpenCOD(5);
  EXPECT_EQ(reports, (std::vector<StatReport>{{SimpleEvents::StatisticsOpenCODs, 1, false}}));
  EXPECT_EQ(Prefs::GetString("COD"), "0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  // With the key gone, its return after the second call proves that OpenCOD writes even when the
  // flag was already set, while the report count stays at 1.
  Prefs::DeleteKey("COD");
  data->OpenCOD(5);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(Prefs::GetString("COD"), "0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(data->OpenedCODs(), 1);
  EXPECT_EQ(data->NotReviewedCODs(), 1);
  data->m_CauseOfDeathes[5].Reviewed = true;
  EXPECT_EQ(data->NotReviewedCODs(), 0);

  engine::LogCapture log;
  // The catalogue has 24 entries, indexes 0 to 23, so 24 and -1 lie just outside on either end.
  data->OpenCOD(24);
  data->OpenCOD(-1);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(GameDataTest, LoadCODFlagsReadsOnlyOnes) {
  Prefs::SetString("COD", "1,0,2,1,x");
  Prefs::SetString("CODR", "0,1");
  engine::LogCapture log;
  // The catalogue is cut to 4 entries while "COD" holds 5 items, so the last one, x, has no entry
  // to set; it still warns, as item 4 counted from 0.
  GameData* data = AddGameData([](GameData& d) { d.m_CauseOfDeathes.resize(4); });
  ASSERT_EQ(data->m_CauseOfDeathes.size(), 4u);
  EXPECT_TRUE(data->m_CauseOfDeathes[0].Opened);
  EXPECT_FALSE(data->m_CauseOfDeathes[1].Opened);
  EXPECT_FALSE(data->m_CauseOfDeathes[2].Opened);  // only 1 counts
  EXPECT_TRUE(data->m_CauseOfDeathes[3].Opened);   // values beyond the catalogue are ignored
  EXPECT_FALSE(data->m_CauseOfDeathes[0].Reviewed);
  EXPECT_TRUE(data->m_CauseOfDeathes[1].Reviewed);
  EXPECT_FALSE(data->m_CauseOfDeathes[3].Reviewed);  // beyond the stored list
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"COD\" item 4"));
}

TEST_F(GameDataTest, EventMagnitudes) {
  // Halves go to the even neighbour: 5 * 0.5 = 2.5 gives 2, but 5 * 1.5 = 7.5 gives 8. Plain
  // truncation would give 7 for the second, rounding up would give 3 for the first.
  GameData* data = AddGameData([](GameData& d) { d.FuelXYZ = {5, 6, 7, 8, 9}; });
  ProbabilityByLevel half, oneAndHalf;
  half.m_ModFuelXYZ = 0.5f;
  oneAndHalf.m_ModFuelXYZ = 1.5f;
  struct Case {
    const char* quantity;
    char letter;
    bool isMin;
    const ProbabilityByLevel* band;
    int expected;
  };
  // isMin only flips the sign. A null band leaves the value unscaled, and an unknown letter or
  // quantity yields 0.
  const Case cases[] = {
      {"fuel", 'x', false, &half, 2},   {"fuel", 'x', false, &oneAndHalf, 8}, {"fuel", 'x', true, &half, -2},
      {"fuel", 'x', true, &oneAndHalf, -8}, {"fuel", 'd', false, &half, 4},  {"fuel", 'c', false, nullptr, 8},
      {"fuel", 'q', false, &half, 0},   {"warp", 'x', false, &half, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(data->EventMagnitude(c.quantity, c.letter, c.isMin, c.band), c.expected)
        << c.quantity << " " << c.letter << (c.isMin ? " min" : " plus");
}

TEST_F(GameDataTest, EveryOutcomeQuantityHasItsSetAndMultiplier) {
  GameData* data = AddGameData([](GameData& d) {
    d.FuelXYZ.X = 1;
    d.FoodXYZ.X = 2;
    d.AirXYZ.X = 3;
    d.DronesXYZ.X = 4;
    d.HealthXYZ.X = 5;
    d.StrengthXYZ.X = 6;
    d.EnergyXYZ.X = 7;
    d.CreditsXYZ.X = 8;
    d.MineralsXYZ.X = 9;
  });
  ProbabilityByLevel band;
  band.m_ModFuelXYZ = 10;
  band.m_ModFoodXYZ = 20;
  band.m_ModAirXYZ = 30;
  band.m_ModDronesXYZ = 40;
  band.m_ModHealthXYZ = 50;
  band.m_ModStrengthXYZ = 60;
  band.m_ModEnergyXYZ = 70;
  band.m_ModCreditsXYZ = 80;
  band.m_ModMineralsXYZ = 90;
  // The order must match the assignments above, because the expected value is computed from the
  // index: "ox" has i = 2, so 3 * 30 = 90. Paired with the multiplier of "dron" it would give 120.
  const char* names[] = {"fuel", "food", "ox", "dron", "hp", "str", "energy", "crd", "mineral"};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(data->EventMagnitude(names[i], 'x', false, &band), (i + 1) * (i + 1) * 10) << names[i];
}

TEST_F(GameDataTest, EventsAreLoadedThroughTheInstalledReader) {
  std::string seen;
  GameData* data = AddGameData([&](GameData& d) {
    d.gameEventsFile = "data/events2.json";
    WriteAsset(d.gameEventsFile, "[1,2,3]");
    // The loader has to be installed inside the callback, since the events are read before
    // AddGameData returns.
    GameData::SetEventsLoader([&seen](std::string_view text, std::string_view file) {
    seen = std::string(file) + ":" + std::string(text);
      // Two null pointers are enough here: only the count of stored events is checked.
      return std::vector<std::shared_ptr<GameEvent>>(2);
    });
  });
  EXPECT_EQ(seen, "data/events2.json:[1,2,3]");
  EXPECT_EQ(data->gameEvents.size(), 2u);
}

TEST_F(GameDataTest, SecondCatalogueIsRefused) {
  GameData* first = AddGameData();
  engine::LogCapture log;
  AddGameData();
  EXPECT_EQ(GameData::Instance(), first);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Attempt to initialize singleton GameData second time."));
}

TEST_F(GameDataTest, DesignerFilesAreReadByMemberName) {
  WriteAsset("data/a.json", R"({"m_TMod": 1.5, "m_LevelUpsExp": [10, 20],
    "m_LevelUpRewards": [{"name": "L2", "rewards": [{"ItemId": "Credits", "Count": 50}, {"ItemId": 3, "Count": 2}]}],
    "m_CauseOfDeathes": [{"Id": "COD_UNKNOWN", "DescId": "ID_X", "Image": "art/x.svg", "QuestID": ""}],
    "FuelXYZ": {"X": 1, "Y": 2}, "m_Unknown": 3})");
  GameData data;
  engine::LogCapture log;
  ASSERT_TRUE(data.LoadDesignerData("data/a.json"));
  EXPECT_FLOAT_EQ(data.m_TMod, 1.5f);
  EXPECT_EQ(data.m_LevelUpsExp, (std::vector<int64_t>{10, 20}));
  ASSERT_EQ(data.m_LevelUpRewards.size(), 1u);
  ASSERT_EQ(data.m_LevelUpRewards[0].rewards.size(), 2u);
  // An item may be given by name or by number: "Credits" resolves to 8, while the plain 3 below is
  // taken as it is.
  EXPECT_EQ(data.m_LevelUpRewards[0].rewards[0].ItemId, 8);
  EXPECT_EQ(data.m_LevelUpRewards[0].rewards[1].ItemId, 3);
  EXPECT_EQ(data.FuelXYZ.Y, 2);
  EXPECT_EQ(data.m_CauseOfDeathes.size(), 1u);
  // The unknown member m_Unknown is skipped without a log line.
  EXPECT_EQ(log.Entries().size(), 0u);

  WriteAsset("data/bad.json", R"({"m_TMod": "fast", "m_LevelUpRewards": [{"rewards": [{"ItemId": "Gold"}]}]})");
  // Wrong member values do not fail the load. The text "fast" leaves m_TMod at the 1.5 of the
  // first file and is logged with the file and the member's path.
  ASSERT_TRUE(data.LoadDesignerData("data/bad.json"));
  EXPECT_FLOAT_EQ(data.m_TMod, 1.5f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "data/bad.json: m_TMod"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "data/bad.json: m_LevelUpRewards[0].rewards[0].ItemId"));
}

}  // namespace
