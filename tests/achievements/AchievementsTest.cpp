/*
 * Exercises achievements from designer data to the panel that announces them. Most tests build a
 * manager from a small list, feed it statistic reports and check the level, the value, the hub
 * messages and the JSON text in the preference store. Later tests parse the designer list, drive
 * the notification panel through simulated time and load templates. The hub, the engine and the
 * preferences are shared by the whole process, so the fixture resets the engine and closes the
 * store after each test. Tests that loop over cases clear that state themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "achievements/AchNotify.h"
#include "achievements/AchievementsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "text/TextRegistration.h"
#include "foundation/EventHub.h"

using Achievements::Achievement;
using Achievements::AchievementLevel;
using Achievements::AchievementReward;
using Achievements::AchievementsManager;
using Achievements::RewardItemId;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

namespace {

// The DescriptionId doubles as the preference key, so this string is used both to build the
// achievement and to look up its stored state.
constexpr const char* kKey = "ACH_SECTORS_PASSED";

// Builds an achievement with one level per goal. Rewards grow with the level so that a test can
// tell them apart: level 1 gives 100 Credits and 1 Mineral2, level 2 gives 200 and 2. An empty
// goal list gives a ladder without levels.
Achievement Make(SimpleEvents e, std::string key, std::vector<float> goals) {
  Achievement a;
  // Copied here, before the move below takes the text out of key.
  a.name = key;
  a.StatisticEvent = e;
  a.DescriptionId = std::move(key);
  int n = 1;
  for (float g : goals) {
    AchievementLevel l;
    l.Goal = g;
    l.Rewards = {{RewardItemId::Credits, 100 * n}, {RewardItemId::Mineral2, n}};
    a.Levels.push_back(l);
    ++n;
  }
  return a;
}

// The process id keeps test programs running side by side on separate files. Within one process
// the path is the same each time, so leftovers are deleted first, including the -wal and -shm
// files that SQLite keeps beside a database. Removing a file that doesn't exist is not an error.
std::string TempPrefsPath() {
  auto p = std::filesystem::temp_directory_path() / ("starhive_ach_" + std::to_string(::getpid()) + ".db");
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(p.string() + suffix);
  return p.string();
}

// Counts the two achievement messages and owns the optional preference file. Tests that leave
// prefsFile empty never touch the disk file, and TearDown then has nothing to delete.
class AchievementsTest : public ::testing::Test {
 protected:
  void SetUp() override { CountMessages(); }
  // Kept apart from SetUp because Engine::Reset drops the listeners, and Restart has to connect
  // them again.
  void CountMessages() {
    EventHub::Connect(SimpleEvents::StatisticsAchLevelAchieved, this, "count", [this] { ++achievedMessages; });
    EventHub::Connect(SimpleEvents::StatisticsAchTaken, this, "taken", [this] { ++takenMessages; });
  }
  void TearDown() override {
    engine::Engine::Reset();  // the managers go while their preference file is open
    engine::PrefsStore::CloseCurrent();
    if (!prefsFile.empty())
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefsFile + suffix);
  }

  // A manager created as SingletonManager creates it: the list is set before it comes to life.
  AchievementsManager* CreateManager(std::vector<Achievement> list, const std::string& name = "Managers") {
    // The object is built detached so that adding the component does not start it with an empty
    // list. AddRoot brings it to life, which is when stored state is loaded, so a test that wants
    // stored state must write it before calling this. The returned pointer is owned by the scene
    // and dies with the next Engine::Reset.
    auto obj = engine::GameObject::MakeDetached(name);
    auto* m = obj->AddComponent<AchievementsManager>();
    m->Achievements = std::move(list);
    engine::SceneManager::Active().AddRoot(std::move(obj));
    return m;
  }
  // The game ends and starts again on the same preference file.
  void Restart() {
    // Manager pointers from before this call are dead, so the caller must create a new manager.
    // The message counters are not cleared: counts from before and after the restart add up.
    engine::Engine::Reset();  // the hub forgets its listeners too, as in a new run
    engine::PrefsStore::CloseCurrent();
    engine::PrefsStore::Open(prefsFile);
    CountMessages();
  }

  int achievedMessages = 0;
  int takenMessages = 0;
  std::string prefsFile;
};

}  // namespace

// The comparison is on exact text, so member order and number format matter too: the float 12 must
// be written as 12, not 12.0.
TEST_F(AchievementsTest, StoredFormIsExactAndSurvivesTheFile) {
  prefsFile = TempPrefsPath();
  engine::PrefsStore::Open(prefsFile);
  auto* m = CreateManager({Make(SimpleEvents::StatisticExpeditionsSuccessfull, kKey, {10, 20, 30})});
  m->OnStatisticParameterChanged(SimpleEvents::StatisticExpeditionsSuccessfull, 12, true);
  EXPECT_EQ(Prefs::GetString(kKey), R"({"LevelIndex":0,"CurrentValue":12,"Taken":1})");
  // A value of 12 meets the first goal of 10, so the level can be taken. A null grant callback is
  // accepted; the level still moves on, and the value is kept.
  ASSERT_TRUE(m->TakeLevelRewards(m->Achievements[0], nullptr));
  EXPECT_EQ(Prefs::GetString(kKey), R"({"LevelIndex":1,"CurrentValue":12,"Taken":1})");

  // Durable without another Save: a fresh process reads the same bytes.
  Restart();
  // Checked before a manager exists, so the text can only come from the reopened file.
  EXPECT_EQ(Prefs::GetString(kKey), R"({"LevelIndex":1,"CurrentValue":12,"Taken":1})");
  m = CreateManager({Make(SimpleEvents::StatisticExpeditionsSuccessfull, kKey, {10, 20, 30})});
  EXPECT_EQ(m->Achievements[0].GetLevel(), 1);
  EXPECT_EQ(m->Achievements[0].GetCurrentValue(), 12.0f);
  // Level index 1 is the second level, whose goal is 20.
  EXPECT_EQ(m->Achievements[0].GetGoal(), 20.0f);
}

TEST_F(AchievementsTest, StoredTakenZeroReadsAsNotTakenAndIsWrittenBack) {
  // Stored ahead of the manager, which loads it on coming to life.
  Prefs::SetString(kKey, R"({"LevelIndex":2,"CurrentValue":5,"Taken":0})");
  auto* m = CreateManager({Make(SimpleEvents::StatisticExpeditionsSuccessfull, kKey, {10, 20, 30})});
  const Achievement& a = m->Achievements[0];
  EXPECT_FALSE(a.Taken);
  EXPECT_EQ(a.GetLevel(), 2);
  // An explicit save must write the 0 back instead of falling back to the 1 that new achievements
  // are stored with.
  m->Achievements[0].Save();
  EXPECT_EQ(Prefs::GetString(kKey), R"({"LevelIndex":2,"CurrentValue":5,"Taken":0})");
}

// Reports here add to the value: 9, then 10, which meets the first goal exactly, then 11, which
// must not announce the same level twice.
TEST_F(AchievementsTest, ReachingTheGoalNotifiesOncePerLevel) {
  auto* m = CreateManager({Make(SimpleEvents::StatisticEventsOpen, "ACH_EVENTS_MET", {10, 20})});
  m->OnStatisticParameterChanged(SimpleEvents::StatisticEventsOpen, 9, false);
  EXPECT_EQ(achievedMessages, 0);
  EXPECT_FALSE(m->Achievements[0].LevelAchieved());

  m->OnStatisticParameterChanged(SimpleEvents::StatisticEventsOpen, 1, false);
  EXPECT_EQ(achievedMessages, 1);
  EXPECT_TRUE(m->Achievements[0].LevelAchieved());
  EXPECT_EQ(m->AchievedButNotTaken(), 1);
  // The reached level already counts here, before its rewards are taken, and the count is still 1
  // after taking it.
  EXPECT_EQ(m->AchievementsTaken(), 1);

  m->OnStatisticParameterChanged(SimpleEvents::StatisticEventsOpen, 1, false);
  EXPECT_EQ(achievedMessages, 1);
  EXPECT_EQ(m->Achievements[0].GetCurrentValue(), 11.0f);

  // Taking the level opens the next one; it is announced when its goal is met.
  ASSERT_TRUE(m->TakeLevelRewards(m->Achievements[0], nullptr));
  EXPECT_EQ(takenMessages, 1);
  EXPECT_EQ(m->AchievedButNotTaken(), 0);
  EXPECT_EQ(m->AchievementsTaken(), 1);
  // 11 + 9 = 20 meets the second goal exactly.
  m->OnStatisticParameterChanged(SimpleEvents::StatisticEventsOpen, 9, false);
  EXPECT_EQ(achievedMessages, 2);
}

// One report of 25 passes the goals 10 and 20 but sends a single message. Taking the first level
// makes 20 the current goal, which 25 already meets, so LevelAchieved is true at once. The message
// for it waits for the next report, here 26.
TEST_F(AchievementsTest, ValueAlreadyPastTheNextGoalShowsAchievedButWaitsForTheNextReport) {
  auto* m = CreateManager({Make(SimpleEvents::StatisticsTotalMoves, "ACH_TOTAL_MOVES", {10, 20, 30})});
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsTotalMoves, 25, true);
  EXPECT_EQ(achievedMessages, 1);
  ASSERT_TRUE(m->TakeLevelRewards(m->Achievements[0], nullptr));
  EXPECT_TRUE(m->Achievements[0].LevelAchieved());
  EXPECT_EQ(achievedMessages, 1);
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsTotalMoves, 26, true);
  EXPECT_EQ(achievedMessages, 2);
}

// A report either replaces the value or adds to it, and the two may be mixed: adding 4 and then
// replacing with 2 leaves 2. The goal of 1000 stays out of reach, so no level change interferes.
TEST_F(AchievementsTest, ReplaceAndAddReports) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> reports;  // value, replace
    float want;
  };
  const Case cases[] = {
      {"replace mirrors the total", {{5, true}, {7, true}}, 7},
      {"add counts up", {{1, false}, {1, false}, {3, false}}, 5},
      {"replace after adds", {{4, false}, {2, true}}, 2},
      {"a smaller total after a reset replaces", {{40, true}, {1, true}}, 1},
  };
  for (const auto& c : cases) {
    // Each case needs a clean start. A manager left from the previous case would still be the
    // singleton, and its stored value would be loaded into the new one.
    engine::Engine::Reset();
    Prefs::DeleteAll();
    auto* m = CreateManager({Make(SimpleEvents::StatisticsFuelBurned, "ACH_FUEL_BURNED", {1000})});
    for (auto [v, r] : c.reports) m->OnStatisticParameterChanged(SimpleEvents::StatisticsFuelBurned, v, r);
    EXPECT_EQ(m->Achievements[0].GetCurrentValue(), c.want) << c.what;
  }
}

TEST_F(AchievementsTest, ReportsOfOtherStatisticsAndWithoutManagerAreIgnored) {
  AchievementsManager::Report(SimpleEvents::StatisticsFuelBurned, 5, true);  // no manager: nothing happens
  auto* m = CreateManager({Make(SimpleEvents::StatisticsFuelBurned, "ACH_FUEL_BURNED", {10})});
  AchievementsManager::Report(SimpleEvents::StatisticsAirConsumed, 50, true);
  EXPECT_EQ(m->Achievements[0].GetCurrentValue(), 0.0f);
  // Neither creating the manager nor a report for another statistic writes anything to the store.
  EXPECT_FALSE(Prefs::HasKey("ACH_FUEL_BURNED"));
  AchievementsManager::Report(SimpleEvents::StatisticsFuelBurned, 50, true);
  EXPECT_EQ(m->Achievements[0].GetCurrentValue(), 50.0f);
  EXPECT_EQ(achievedMessages, 1);
}

// A value of 100 meets all three goals at once, so the levels can be taken one after another
// without further reports. The rewards must arrive level by level, and in list order within a
// level.
TEST_F(AchievementsTest, TakingEveryLevelCompletesAndGrantsRewardsInOrder) {
  auto* m = CreateManager({Make(SimpleEvents::StatisticsCreditsEarned, "ACH_CREDITS_EARNED", {10, 20, 30})});
  Achievement& a = m->Achievements[0];
  std::vector<std::pair<RewardItemId, int>> granted;
  auto grant = [&](const AchievementReward& r) { granted.emplace_back(r.ItemId, r.Count); };

  // A refused take must not call grant either; the exact list compared below would show any extra
  // reward.
  EXPECT_FALSE(m->TakeLevelRewards(a, grant));  // nothing achieved yet
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsCreditsEarned, 100, true);
  for (int level = 0; level < 3; ++level) ASSERT_TRUE(m->TakeLevelRewards(a, grant)) << level;

  EXPECT_EQ(granted, (std::vector<std::pair<RewardItemId, int>>{{RewardItemId::Credits, 100},
                                                                 {RewardItemId::Mineral2, 1},
                                                                 {RewardItemId::Credits, 200},
                                                                 {RewardItemId::Mineral2, 2},
                                                                 {RewardItemId::Credits, 300},
                                                                 {RewardItemId::Mineral2, 3}}));
  EXPECT_TRUE(a.Completed());
  EXPECT_FALSE(a.LevelAchieved());
  EXPECT_TRUE(a.Rewards().empty());
  // With the ladder finished the level equals the number of levels, 3, and the goal stays at the
  // last one instead of reading past the end.
  EXPECT_EQ(a.GetGoal(), 30.0f);
  EXPECT_EQ(a.GetLevel(), 3);
  EXPECT_EQ(takenMessages, 3);
  EXPECT_EQ(m->AchievementsTaken(), 3);

  // A completed achievement is frozen. Neither a larger report nor ActivateNextLevel may change
  // its value, its level or its stored text.
  const std::string stored = Prefs::GetString("ACH_CREDITS_EARNED");
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsCreditsEarned, 5000, true);
  a.ActivateNextLevel();
  EXPECT_EQ(a.GetCurrentValue(), 100.0f);
  EXPECT_EQ(a.GetLevel(), 3);
  EXPECT_EQ(Prefs::GetString("ACH_CREDITS_EARNED"), stored);
  EXPECT_FALSE(m->TakeLevelRewards(a, grant));
  // Three levels with two rewards each; the refused take above added none.
  EXPECT_EQ(granted.size(), 6u);
}

// With no levels, index 0 is already the end of the ladder. The goal reads as 0, yet that doesn't
// count as achieved, and reports are ignored without storing anything.
TEST_F(AchievementsTest, EmptyLadderIsCompletedFromTheStart) {
  auto* m = CreateManager({Make(SimpleEvents::StatisticsDronesUsed, "ACH_DRONES_USED", {})});
  Achievement& a = m->Achievements[0];
  EXPECT_TRUE(a.Completed());
  EXPECT_FALSE(a.LevelAchieved());
  EXPECT_TRUE(a.Rewards().empty());
  EXPECT_EQ(a.GetGoal(), 0.0f);
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsDronesUsed, 1000, true);
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsDronesUsed, 1, false);
  EXPECT_EQ(a.GetCurrentValue(), 0.0f);
  EXPECT_FALSE(Prefs::HasKey("ACH_DRONES_USED"));
  EXPECT_EQ(achievedMessages, 0);
  EXPECT_EQ(m->AchievedButNotTaken(), 0);
  EXPECT_EQ(m->AchievementsTaken(), 0);
}

TEST_F(AchievementsTest, AchievedButUntakenLevelIsAnnouncedAgainAfterARestart) {
  prefsFile = TempPrefsPath();
  engine::PrefsStore::Open(prefsFile);
  // A fresh list is needed for each manager, because CreateManager moves it away.
  auto list = [] { return std::vector<Achievement>{Make(SimpleEvents::StatisticsAirConsumed, "ACH_AIR", {10, 20})}; };
  auto* m = CreateManager(list());
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsAirConsumed, 12, true);
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsAirConsumed, 13, true);
  EXPECT_EQ(achievedMessages, 1);

  Restart();
  m = CreateManager(list());
  EXPECT_TRUE(m->Achievements[0].LevelAchieved());
  // Whether a level was announced is not part of the stored text, so it starts as false again. The
  // next report, 14 against the goal of 10, therefore sends the message a second time, and 15 does
  // not.
  EXPECT_FALSE(m->Achievements[0].Notified());
  EXPECT_EQ(achievedMessages, 1);  // loading announces nothing
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsAirConsumed, 14, true);
  EXPECT_EQ(achievedMessages, 2);
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsAirConsumed, 15, true);
  EXPECT_EQ(achievedMessages, 2);
}

// The state in memory is enough to rebuild the store. The second achievement never got a report,
// but SaveAll writes it as well, at level 0 and value 0.
TEST_F(AchievementsTest, SaveAllRestoresAchievementsAfterTheStoreWasErased) {
  auto* m = CreateManager({Make(SimpleEvents::StatisticsMineralsFound, "ACH_MINERALS", {10}),
                           Make(SimpleEvents::StatisticsFuelBurned, "ACH_FUEL", {10})});
  m->OnStatisticParameterChanged(SimpleEvents::StatisticsMineralsFound, 7, true);
  Prefs::DeleteAll();
  m->SaveAll();
  EXPECT_EQ(Prefs::GetString("ACH_MINERALS"), R"({"LevelIndex":0,"CurrentValue":7,"Taken":1})");
  EXPECT_EQ(Prefs::GetString("ACH_FUEL"), R"({"LevelIndex":0,"CurrentValue":0,"Taken":1})");
}

// Each member is repaired separately. A level of -3 becomes 0 and one of 9 becomes 3, the end of
// the ladder, while the value 4 is kept in both. A value stored as text becomes 0, while its level
// 1 is kept. Text that is no JSON object resets the whole state. A missing entry is the normal
// first start and logs nothing.
TEST_F(AchievementsTest, DamagedStoredStateKeepsASafeState) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    int level;
    float value;
    const char* log;  // expected log text, or nullptr
  };
  const Case cases[] = {
      {"missing", std::nullopt, 0, 0, nullptr},
      {"empty", std::string(""), 0, 0, nullptr},
      {"not json", std::string("{\"LevelIndex\":"), 0, 0, "Achievement ACH_X"},
      {"not an object", std::string("[1,2]"), 0, 0, "Achievement ACH_X"},
      {"negative level", std::string(R"({"LevelIndex":-3,"CurrentValue":4,"Taken":1})"), 0, 4, "outside 0..3"},
      {"level past the ladder", std::string(R"({"LevelIndex":9,"CurrentValue":4,"Taken":1})"), 3, 4, "outside 0..3"},
      {"value as text", std::string(R"({"LevelIndex":1,"CurrentValue":"x","Taken":1})"), 1, 0, "CurrentValue"},
  };
  for (const auto& c : cases) {
    engine::Engine::Reset();
    Prefs::DeleteAll();
    if (c.stored) Prefs::SetString("ACH_X", *c.stored);
    // The capture has to exist before the manager, since the messages are logged while it loads.
    LogCapture log;
    auto* m = CreateManager({Make(SimpleEvents::StatisticsAirConsumed, "ACH_X", {10, 20, 30})});
    const Achievement& a = m->Achievements[0];
    EXPECT_EQ(a.GetLevel(), c.level) << c.what;
    EXPECT_EQ(a.GetCurrentValue(), c.value) << c.what;
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log)) << c.what;
    } else {
      EXPECT_EQ(log.CountLevel(LogLevel::Error) + log.CountLevel(LogLevel::Warning), 0) << c.what;
    }
    // Whatever was stored, the achievement keeps working (a completed one ignores reports).
    m->OnStatisticParameterChanged(SimpleEvents::StatisticsAirConsumed, 1, false);
    // The negative level ends at 4 + 1 = 5. The level past the ladder counts as completed, so its
    // value stays 4.
    EXPECT_EQ(a.GetCurrentValue(), a.Completed() ? c.value : c.value + 1) << c.what;
  }
}

// The refused manager still exists as an object, but Report goes through the singleton and reaches
// only the first. The second object gets its own name because the error text quotes it.
TEST_F(AchievementsTest, SecondManagerIsRefusedWithTheFixedMessage) {
  auto* first = CreateManager({Make(SimpleEvents::StatisticsAirConsumed, "ACH_AIR", {10})});
  LogCapture log;
  auto* second = CreateManager({Make(SimpleEvents::StatisticsAirConsumed, "ACH_AIR", {10})}, "Managers2");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Attempt to initialize singleton Managers2 second time."));
  EXPECT_EQ(AchievementsManager::Instance(), first);
  AchievementsManager::Report(SimpleEvents::StatisticsAirConsumed, 3, true);
  EXPECT_EQ(first->Achievements[0].GetCurrentValue(), 3.0f);
  EXPECT_EQ(second->Achievements[0].GetCurrentValue(), 0.0f);
}

// The first entry wins. ACH_B repeats the statistic of the first entry and the third entry repeats
// its key, so both are dropped with one error each, while the entry after them is kept.
TEST_F(AchievementsTest, DuplicateStatisticsAndKeysAreLeftOut) {
  LogCapture log;
  auto* m = CreateManager({Make(SimpleEvents::StatisticsAirConsumed, "ACH_A", {10}),
                           Make(SimpleEvents::StatisticsAirConsumed, "ACH_B", {5}),
                           Make(SimpleEvents::StatisticsFuelBurned, "ACH_A", {5}),
                           Make(SimpleEvents::StatisticsFoodConsumed, "ACH_C", {5})});
  ASSERT_EQ(m->Achievements.size(), 2u);
  EXPECT_EQ(m->Achievements[0].DescriptionId, "ACH_A");
  EXPECT_EQ(m->Achievements[1].DescriptionId, "ACH_C");
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

// ---- designer data ----

TEST_F(AchievementsTest, ShippedListIsComplete) {
  std::ifstream in(std::string(STARHIVE_ASSETS_DIR) + "/data/achievements.json");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> problems;
  auto list = Achievements::ParseAchievementList(text.str(), "data/achievements.json", problems);
  // Turns each problem into its own failure, so one run lists them all.
  for (const auto& p : problems) ADD_FAILURE() << p;
  EXPECT_EQ(list.size(), 18u);
  // insert returns false in .second for a repeated item, which shows statistics or keys used by
  // two entries.
  std::set<SimpleEvents> statistics;
  std::set<std::string> keys;
  for (const auto& a : list) {
    EXPECT_TRUE(statistics.insert(a.StatisticEvent).second) << a.name;
    EXPECT_TRUE(keys.insert(a.DescriptionId).second) << a.name;
    ASSERT_EQ(a.Levels.size(), 3u) << a.name;
    for (size_t i = 0; i < a.Levels.size(); ++i) {
      // Goals must rise strictly; the first level has nothing before it to compare with.
      if (i > 0) {
        EXPECT_GT(a.Levels[i].Goal, a.Levels[i - 1].Goal) << a.name;
      }
      EXPECT_FALSE(a.Levels[i].Rewards.empty()) << a.name;
    }
  }
}

// A fault in the id, the statistic, the Levels type or a negative goal drops the whole entry. A
// bad reward, a goal lower than the one before or an unknown member is reported, but the entry
// stays.
TEST_F(AchievementsTest, BrokenEntriesAreReportedWithTheirPathAndSkipped) {
  struct Case {
    const char* entry;
    const char* path;  // in the problem line
    bool kept;
  };
  const Case cases[] = {
      {R"({"StatisticEvent":"StatisticsAirConsumed","Levels":[]})", "achievements[0].DescriptionId", false},
      {R"({"StatisticEvent":"StatisticsAchTaken","DescriptionId":"A","Levels":[]})", "achievements[0].StatisticEvent",
       false},
      {R"({"StatisticEvent":"NoSuchThing","DescriptionId":"A","Levels":[]})", "achievements[0].StatisticEvent", false},
      {R"({"StatisticEvent":8011,"DescriptionId":"A","Levels":{}})", "achievements[0].Levels", false},
      {R"({"StatisticEvent":8011,"DescriptionId":"A","Levels":[{"Goal":-1}]})", "achievements[0].Levels[0].Goal",
       false},
      {R"({"StatisticEvent":8011,"DescriptionId":"A","Levels":[{"Goal":5,"Rewards":[{"ItemId":"Gold","Count":1}]}]})",
       "achievements[0].Levels[0].Rewards[0].ItemId", true},
      {R"({"StatisticEvent":8011,"DescriptionId":"A","Levels":[{"Goal":5,"Rewards":[{"ItemId":"Credits","Count":0}]}]})",
       "achievements[0].Levels[0].Rewards[0].Count", true},
      {R"({"StatisticEvent":8011,"DescriptionId":"A","Levels":[{"Goal":9},{"Goal":5}]})",
       "achievements[0].Levels[1].Goal", true},
      {R"({"StatisticEvent":8011,"DescriptionId":"A","Levels":[],"Colour":1})", "achievements[0].Colour", true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    // The broken entry comes first and a good one follows, so the list holds 2 entries if the
    // broken one is kept and 1 if not. The last must be "OK" either way, which proves that parsing
    // went on.
    std::string text = std::string(R"({"achievements":[)") + c.entry +
                       R"(,{"StatisticEvent":"StatisticsFoodConsumed","DescriptionId":"OK","Levels":[{"Goal":1}]}]})";
    auto list = Achievements::ParseAchievementList(text, "ach.json", problems);
    ASSERT_EQ(problems.size(), 1u) << c.entry;
    EXPECT_NE(problems[0].find(std::string("ach.json: ") + c.path), std::string::npos) << problems[0];
    ASSERT_EQ(list.size(), c.kept ? 2u : 1u) << c.entry;
    EXPECT_EQ(list.back().DescriptionId, "OK");
  }
  std::vector<std::string> problems;
  EXPECT_TRUE(Achievements::ParseAchievementList("{\"achievements\": [", "ach.json", problems).empty());
  ASSERT_EQ(problems.size(), 1u);
  // rfind with position 0 matches only at the start, so this checks the prefix.
  EXPECT_EQ(problems[0].rfind("ach.json: ", 0), 0u);
}

// ---- the notification panel ----

TEST_F(AchievementsTest, NotificationPanelSlidesOnceAtATime) {
  engine::GameObject* panel = engine::CreateObject("AchNotify");
  // The travel is the panel height times the vertical scale, 200 x 0.5 = 100, so the panel moves
  // between y 500 and 400.
  panel->transform().localPosition = {0, 500, 0};
  panel->transform().localScale = {1, 0.5f, 1};
  auto* notify = panel->AddComponent<Achievements::AchNotify>();
  notify->m_panelHeight = 200;
  EXPECT_EQ(notify->m_TweenID, -1);
  engine::Engine::RunFrames(1);

  EventHub::SendSimpleEvent(SimpleEvents::StatisticsAchLevelAchieved);
  // The id of the running slide. If it is unchanged after another message, no second slide was
  // started.
  const int first = notify->m_TweenID;
  EXPECT_GT(first, 0);
  // Time since the message adds up over the steps below: at 0.5 s the panel is on its way down, at
  // 1.05 s it is down, at 1.95 s it still waits, at 2.45 s it is on its way back and at 3.05 s it
  // is home.
  engine::Engine::RunSeconds(0.5);
  EXPECT_LT(panel->transform().localPosition.y, 500.0f);
  EXPECT_GT(panel->transform().localPosition.y, 400.0f);

  // Messages while sliding down, waiting and sliding back are ignored.
  EventHub::SendSimpleEvent(SimpleEvents::StatisticsAchLevelAchieved);
  EXPECT_EQ(notify->m_TweenID, first);
  engine::Engine::RunSeconds(0.55);
  EXPECT_FLOAT_EQ(panel->transform().localPosition.y, 400.0f);  // 200 x 0.5 below
  EventHub::SendSimpleEvent(SimpleEvents::StatisticsAchLevelAchieved);
  engine::Engine::RunSeconds(0.9);
  EXPECT_FLOAT_EQ(panel->transform().localPosition.y, 400.0f);
  engine::Engine::RunSeconds(0.5);
  EventHub::SendSimpleEvent(SimpleEvents::StatisticsAchLevelAchieved);
  EXPECT_GT(panel->transform().localPosition.y, 400.0f);
  EXPECT_LT(panel->transform().localPosition.y, 500.0f);
  engine::Engine::RunSeconds(0.6);
  EXPECT_FLOAT_EQ(panel->transform().localPosition.y, 500.0f);
  EXPECT_FALSE(notify->IsSliding());

  // Once back, the next message slides again.
  EventHub::SendSimpleEvent(SimpleEvents::StatisticsAchLevelAchieved);
  EXPECT_TRUE(notify->IsSliding());
  engine::Engine::RunSeconds(3.1);
  EXPECT_FLOAT_EQ(panel->transform().localPosition.y, 500.0f);
}

// With a RectTransform the travel comes from its height and the scale: 120 x 2 = 240, so the panel
// goes from y 0 to -240 and back. The checks fall at 1.5 s, during the wait, and at 3.1 s, after
// the return.
TEST_F(AchievementsTest, NotificationPanelSlidesByItsRectangleHeight) {
  engine::GameObject* panel = engine::CreateObject("AchNotify");
  auto* rect = panel->AddComponent<engine::RectTransform>();
  rect->m_sizeDelta = {720, 120};
  panel->transform().localScale = {2, 2, 1};
  auto* notify = panel->AddComponent<Achievements::AchNotify>();
  notify->m_panelHeight = 999;  // ignored: the rectangle knows its height
  EventHub::SendSimpleEvent(SimpleEvents::StatisticsAchLevelAchieved);
  engine::Engine::RunSeconds(1.5);
  EXPECT_FLOAT_EQ(panel->transform().localPosition.y, -240.0f);
  engine::Engine::RunSeconds(1.6);
  EXPECT_FLOAT_EQ(panel->transform().localPosition.y, 0.0f);
}

TEST_F(AchievementsTest, NotificationPanelDisconnectsWhenDestroyed) {
  engine::GameObject* panel = engine::CreateObject("AchNotify");
  panel->AddComponent<Achievements::AchNotify>()->m_panelHeight = 100;
  EXPECT_EQ(EventHub::ListenerCount(SimpleEvents::StatisticsAchLevelAchieved), 2u);  // the fixture's and the panel's
  // Destroys at once rather than later, so the listener count can be checked on the next line.
  engine::DestroyImmediate(panel);
  EXPECT_EQ(EventHub::ListenerCount(SimpleEvents::StatisticsAchLevelAchieved), 1u);
  EventHub::SendSimpleEvent(SimpleEvents::StatisticsAchLevelAchieved);  // reaches no freed panel
  engine::Engine::RunFrames(2);
}

// ---- templates ----

TEST_F(AchievementsTest, ShippedTemplateCreatesTheManagerWithTheFullList) {
  Achievements::RegisterAchievementTypes();
  // The asset root is shared state, so the old one is remembered and put back at the end.
  std::string savedRoot = engine::AssetDatabase::Root();
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::SceneFileResult result;
  auto tree = engine::ReadTemplateFile("templates/AchievementsManager.json", &result);
  ASSERT_TRUE(tree);
  for (const auto& p : result.problems) ADD_FAILURE() << p;
  // Adding the tree brings the manager to life, which sets Instance. The object is then found in
  // the persistent scene, although it was added to the active one.
  engine::SceneManager::Active().AddRoot(std::move(tree));
  ASSERT_NE(AchievementsManager::Instance(), nullptr);
  EXPECT_EQ(AchievementsManager::Instance()->Achievements.size(), 18u);
  EXPECT_TRUE(engine::SceneManager::Persistent().FindRoot("AchievementsManager"));
  engine::AssetDatabase::SetRoot(savedRoot);
}

TEST_F(AchievementsTest, InlineListAndBadDataFileInATemplate) {
  Achievements::RegisterAchievementTypes();
  std::string savedRoot = engine::AssetDatabase::Root();
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::SceneFileResult result;
  // This tree is never added to a scene, so the component is inspected as read, without becoming
  // the singleton. The entry with the unknown statistic is dropped with one problem, and the good
  // entry stays.
  auto tree = engine::ReadTemplateText(R"({"name": "M", "components": [{"type": "AchievementsManager",
      "Achievements": [{"StatisticEvent": "StatisticsDronesUsed", "DescriptionId": "ACH_D", "Levels": [{"Goal": 2}]},
                       {"StatisticEvent": "Nope", "DescriptionId": "ACH_E", "Levels": []}]}]})",
                                       "inline.json", &result);
  ASSERT_TRUE(tree);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_NE(result.problems[0].find("StatisticEvent"), std::string::npos) << result.problems[0];
  auto* m = tree->GetComponent<AchievementsManager>();
  ASSERT_EQ(m->Achievements.size(), 1u);
  EXPECT_EQ(m->Achievements[0].DescriptionId, "ACH_D");

  // Cleared so that the count below covers only the second text. Assigning the new tree also frees
  // the first one, and m must not be used after that.
  result = {};
  tree = engine::ReadTemplateText(
      R"({"name": "M", "components": [{"type": "AchievementsManager", "m_dataFile": "../../etc/passwd"}]})",
      "bad.json", &result);
  ASSERT_TRUE(tree);
  EXPECT_EQ(result.problems.size(), 1u);
  // The bad path costs only the field, which stays empty; the component itself is still created.
  EXPECT_EQ(tree->GetComponent<AchievementsManager>()->m_dataFile, "");
  engine::AssetDatabase::SetRoot(savedRoot);
}

TEST_F(AchievementsTest, ShippedNotificationPanelTemplateReadsCleanly) {
  // The UI and text types must be known before reading, or their components in the template would
  // be reported as problems.
  engine::RegisterUiTypes();
  TextUtils::RegisterTextTypes();
  Achievements::RegisterAchievementTypes();
  std::string savedRoot = engine::AssetDatabase::Root();
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::SceneFileResult result;
  auto tree = engine::ReadTemplateFile("templates/AchNotify.json", &result);
  ASSERT_TRUE(tree);
  for (const auto& p : result.problems) ADD_FAILURE() << p;
  auto* notify = tree->GetComponent<Achievements::AchNotify>();
  ASSERT_NE(notify, nullptr);
  auto* rect = tree->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  // Hidden above the top edge until it slides down by its own height.
  EXPECT_EQ(rect->m_pivot.y, 0.0f);
  // Pivot y 0 is the panel's bottom edge and anchor y 1 the parent's top edge, so the panel hangs
  // from its bottom edge just above the visible area.
  EXPECT_EQ(rect->m_anchorMin.y, 1.0f);
  engine::AssetDatabase::SetRoot(savedRoot);
}
