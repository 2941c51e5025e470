// The shipped designer data: the manager templates read without a problem, and the
// first data set holds what the game needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/TypeFields.h"
#include "engine/data/AssetDatabase.h"
#include "engine/scenefile/SceneFile.h"
#include "expedition/Expedition.h"
#include "expedition/GameEvent.h"
#include "foundation/SingletonManager.h"
#include "galaxy/GalaxyMapFile.h"
#include "progression/ProgressionRegistration.h"
#include "progression/ProgressionTestSupport.h"

namespace {

using namespace progression_test;

// Runs the shared fixture against the shipped asset folder instead of the temporary one.
// WriteAsset still writes under the temporary folder, so a file written with it would not be found
// by the reads made here.
class ProgressionDataTest : public ProgressionFixture {
 protected:
  void SetUp() override {
    // The base goes first because it sets up its temporary asset folder; pointing the root at the
    // shipped data afterwards makes that the folder in force during the test.
    ProgressionFixture::SetUp();
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    // Registries are cleared between tests, so the component types have to be registered again for
    // each one before a template is read.
    RegisterProgressionTypes();
  }
  // Reads "templates/<name>.json" and returns its component C, or null when there is no object or
  // no such component. The object belongs to `holder`, so the pointer is good only while the
  // holder, or whoever it is moved to, keeps the object. Each read problem becomes a failure of
  // its own. Fatal assertions cannot be used in a function that returns a value, so callers must
  // check the result for null themselves.
  template <typename C>
  C* ReadTemplate(const std::string& name, std::unique_ptr<engine::GameObject>& holder) {
    engine::SceneFileResult result;
    holder = engine::ReadTemplateFile("templates/" + name + ".json", &result);
    EXPECT_TRUE(result.found) << name;
    for (const auto& p : result.problems) ADD_FAILURE() << p;
    return holder ? holder->GetComponent<C>() : nullptr;
  }
};

TEST_F(ProgressionDataTest, CatalogueTemplateHoldsTheFirstDataSet) {
  std::unique_ptr<engine::GameObject> holder;
  // The capture has to exist before the read, so that warnings and errors logged while the
  // template is parsed are counted below.
  engine::LogCapture log;
  GameData* data = ReadTemplate<GameData>("GameData", holder);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning) + log.CountLevel(engine::LogLevel::Error), 0);

  // Causes of death: 24, in code order; the quest deaths name their quests.
  const char* names[] = {"COD_UNKNOWN", "COD_FOOD_AIR_STRENGTH", "COD_FOOD_STRENGTH", "COD_AIR", "COD_AIR_STRENGTH",
                         "COD_AIR_HEALTH_STRENGTH", "COD_FOOD_AIR", "COD_AIR_HEALTH", "COD_FOOD_AIR_HEALTH_STRENGTH",
                         "COD_FOOD_AIR_HEALTH", "COD_FOOD_HEALTH", "COD_STRENGTH", "COD_HEALTH_STRENGTH", "COD_FOOD",
                         "COD_HEALTH", "COD_FOOD_HEALTH_STRENGTH", "COD_QUEST1", "COD_QUEST3", "COD_QUEST4",
                         "COD_QUEST5", "COD_QUEST6", "COD_QUEST7", "COD_QUEST8", "COD_QUEST9"};
  // Lines up with the last eight names: cause 16 maps to quests[0], "quest1", and cause 23 to
  // quests[7], "quest9". There is no entry for quest2, so the index cannot be turned into a quest
  // number by adding to it.
  const char* quests[] = {"quest1", "quest3", "quest4", "quest5", "quest6", "quest7", "quest8", "quest9"};
  // Fatal, because the loop below indexes 24 entries without looking at the size again.
  ASSERT_EQ(data->m_CauseOfDeathes.size(), 24u);
  for (size_t i = 0; i < 24; ++i) {
    const auto& c = data->m_CauseOfDeathes[i];
    EXPECT_EQ(c.Id, names[i]);
    EXPECT_FALSE(c.DescId.empty()) << c.Id;
    EXPECT_FALSE(c.Image.empty()) << c.Id;
    EXPECT_EQ(c.QuestID, i < 16 ? std::string() : std::string(quests[i - 16])) << c.Id;
  }

  // Thirty level thresholds, rising, each with a reward.
  ASSERT_EQ(data->m_LevelUpsExp.size(), 30u);
  // is_sorted accepts equal neighbours, so two levels sharing a threshold pass. Together with the
  // check that the first is above zero, it makes every threshold positive.
  EXPECT_TRUE(std::is_sorted(data->m_LevelUpsExp.begin(), data->m_LevelUpsExp.end()));
  EXPECT_GT(data->m_LevelUpsExp.front(), 0);
  ASSERT_EQ(data->m_LevelUpRewards.size(), 30u);
  for (const auto& r : data->m_LevelUpRewards) {
    EXPECT_FALSE(r.rewards.empty()) << r.name;
    for (const auto& item : r.rewards) {
      EXPECT_GE(item.ItemId, 1) << r.name;
      EXPECT_LE(item.ItemId, 8) << r.name;
      EXPECT_GT(item.Count, 0) << r.name;
    }
  }
  // Used as a divisor when sector lengths are turned into difficulty input, so zero must not get
  // in.
  EXPECT_GT(data->m_FuelDPenalty, 0.0f);
  EXPECT_FALSE(data->gameEventsFile.empty());
  EXPECT_EQ(data->m_TotalQuests, 9);

  // Five galaxies; every map file exists and reads; the nine quests are given out once.
  ASSERT_EQ(data->m_Galaxies.size(), 5u);
  // A multiset keeps duplicates: a quest listed by two galaxies gives ten entries instead of nine
  // and fails the comparison, where a plain set would hide it.
  std::multiset<std::string> given;
  for (size_t g = 0; g < 5; ++g) {
    const Episode& ep = data->m_Galaxies[g];
    SCOPED_TRACE("galaxy " + std::to_string(g));
    EXPECT_GT(ep.m_Attempts, 0);
    EXPECT_GT(ep.m_SSectorEventStep, 0);
    EXPECT_FALSE(ep.m_XSectorTextID.empty());
    EXPECT_FALSE(ep.m_ComicsInterMsgId.empty());
    ASSERT_EQ(ep.m_GalaxyMaps.size(), 2u);
    for (const auto& file : ep.m_GalaxyMaps) {
      // The path comes from the catalogue itself, so this also proves that the catalogue and the
      // map folder agree. A missing or unreadable map ends the test at once, before the quest
      // comparison.
      auto text = engine::AssetDatabase::ReadText(file);
      ASSERT_TRUE(text) << file;
      auto map = ParseGalaxyMap(*text, file);
      ASSERT_TRUE(map) << file;
      int sectors = 0;
      for (const auto& row : map->cells)
        for (const auto& cell : row) sectors += cell.Type() == GlobalMapSectorType::Sector ? 1 : 0;
      // Strictly below, and checked for each map on its own: a map with 12 sector cells allows a
      // threshold of 11 but not 12.
      EXPECT_LT(ep.m_XSectorThreshold, sectors) << file << ": the X-sector must be reachable";
    }
    for (const auto& q : ep.m_QuestsList) given.insert(q);
  }
  std::multiset<std::string> all;
  for (int i = 1; i <= 9; ++i) all.insert("quest" + std::to_string(i));
  EXPECT_EQ(given, all);
}

TEST_F(ProgressionDataTest, ProfileTemplateLevelBandsCoverEveryLevel) {
  std::unique_ptr<engine::GameObject> holderData;
  // The catalogue is needed twice here: for the event group names the bands refer to, and later as
  // the live GameData object when difficulties are calculated.
  GameData* data = ReadTemplate<GameData>("GameData", holderData);
  ASSERT_NE(data, nullptr);
  std::unique_ptr<engine::GameObject> holder;
  GamePlayer* gp = ReadTemplate<GamePlayer>("GamePlayer", holder);
  ASSERT_NE(gp, nullptr);

  ASSERT_FALSE(gp->m_SectorSizeRanges.empty());
  for (const auto& r : gp->m_SectorSizeRanges) {
    EXPECT_GT(r.minSize, 0);
    // Equal bounds are allowed; they describe a range with a single size.
    EXPECT_LE(r.minSize, r.maxSize);
  }
  ASSERT_FALSE(gp->m_SectorDifficultyRanges.empty());
  std::set<std::string> groups;
  for (const auto& g : data->m_EventGroupsDifficulties) groups.insert(g.groupName);

  // Thirty thresholds lift a player who starts at level 1 to level 31 at most. Exactly one band
  // must cover each level: a count of 0 is a gap and 2 is an overlap.
  for (int level = 1; level <= 31; ++level) {
    int covering = 0;
    for (const auto& band : gp->m_ProbabilitiesByLevel) covering += band.Covers(level) ? 1 : 0;
    EXPECT_EQ(covering, 1) << "level " << level;
  }
  for (const auto& band : gp->m_ProbabilitiesByLevel) {
    SCOPED_TRACE("levels " + std::to_string(band.m_minLevel) + "-" + std::to_string(band.m_maxLevel));
    // The two lists are parallel: the weight at a position belongs to the range index at the same
    // position.
    ASSERT_EQ(band.m_SectorRangeIndexes.size(), band.m_SectorRangeProbabilities.size());
    int total = 0;
    // Each weight is cut to a whole percent before it is added. Weights of 0.5, 0.25 and 0.25 give
    // 100, but three weights of 1/3 give 33 + 33 + 33 = 99 and fail, so the data has to use whole
    // percents.
    for (float w : band.m_SectorRangeProbabilities) total += static_cast<int>(w * 100.0f);
    EXPECT_EQ(total, 100);
    for (int idx : band.m_SectorRangeIndexes) {
      EXPECT_GE(idx, 0);
      EXPECT_LT(idx, static_cast<int>(gp->m_SectorSizeRanges.size()));
    }
    EXPECT_FALSE(band.m_LootLists.empty());
    EXPECT_FALSE(band.m_RandomEventProbabilities.empty());
    ASSERT_FALSE(band.m_EventLists.empty());
    // A reference across templates: the band names a group in the profile, and the group is
    // defined in the catalogue. Renaming it on one side only fails here.
    for (const auto& list : band.m_EventLists) EXPECT_TRUE(groups.count(list)) << list;
  }

  // Every sector a band can produce gets a difficulty class without an error.
  GameData::ResetForTests();
  // Ownership passes to the scene, but the object itself stays where it is, so `data` remains
  // usable in the loop below.
  engine::SceneManager::Active().AddRoot(std::move(holderData));
  // A fresh capture, so only messages from the difficulty calculation count. Warnings are
  // tolerated; only errors fail.
  engine::LogCapture log;
  for (const auto& band : gp->m_ProbabilitiesByLevel) {
    // Set before the calculation so that each size is tried at a level the band covers. Only the
    // lowest level of the band and the two ends of each size range are tried, not the values
    // between.
    gp->m_PlayerLevel = band.m_minLevel;
    for (int idx : band.m_SectorRangeIndexes)
      for (int len : {gp->m_SectorSizeRanges[size_t(idx)].minSize, gp->m_SectorSizeRanges[size_t(idx)].maxSize})
        gp->CalculateDifficulty(static_cast<float>(len) / data->m_FuelDPenalty);
  }
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(ProgressionDataTest, InlineTemplateMembersAndDataFileProblemsAreReported) {
  engine::SceneFileResult result;
  engine::LogCapture log;
  // Mixes three kinds of input in one object: a good data file followed by two that cannot be
  // used, a plain inline member, and an inline list with one mistyped value. The object must still
  // be built with everything that could be read.
  auto obj = engine::ReadTemplateText(R"({"name": "P", "components": [{"type": "GamePlayer",
      "m_DataFiles": ["data/sectors.json", "../etc/passwd", "data/nothing.json"],
      "START_GLOBALMAP_ROW": 4, "m_SectorSizeRanges": [{"minSize": 3, "maxSize": "x"}]}]})",
                                      "inline.json", &result);
  ASSERT_TRUE(obj);
  GamePlayer* gp = obj->GetComponent<GamePlayer>();
  ASSERT_NE(gp, nullptr);
  EXPECT_EQ(gp->START_GLOBALMAP_ROW, 4);
  ASSERT_EQ(gp->m_SectorSizeRanges.size(), 1u) << "the inline member replaces the file's list";
  EXPECT_EQ(gp->m_SectorSizeRanges[0].minSize, 3);
  EXPECT_FALSE(gp->m_SectorDifficultyRanges.empty()) << "read from data/sectors.json";
  EXPECT_EQ(result.problems.size(), 2u);  // the unsafe path and the missing file
  // A mistyped member goes to the log with its full path, index included, and not into the problem
  // list, which is why that list holds two entries and not three.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "GamePlayer: m_SectorSizeRanges[0].maxSize"));
}

// The start of the game in one process: a scene whose SingletonManager creates the
// managers from the shipped templates, on an empty preference store.
TEST_F(ProgressionDataTest, FreshStartFromTheShippedTemplatesFollowsTheFirstStartRules) {
  engine::InstallSceneFileReaders();
  // Tells TearDown to remove the scene and template fallbacks again, so later tests do not pick up
  // these readers.
  readersInstalled = true;
  RegisterExpeditionTypes();  // the ship type of the fleet file
  InstallGameEventsLoader();
  engine::Register<SingletonManager>().Field("m_singletones", &SingletonManager::m_singletones);
  // A static flag outlives the test that set it, so it is cleared before the manager is created
  // and once more at the end.
  SingletonManager::s_isInstantiated = false;
  auto managers = engine::GameObject::MakeDetached("Managers");
  // The list is filled while the object is still detached, so it is in place when the scene takes
  // the object over.
  managers->AddComponent<SingletonManager>()->m_singletones = {"GameData", "GamePlayer"};
  engine::SceneManager::Active().AddRoot(std::move(managers));
  GamePlayer* gp = GamePlayer::Instance();
  ASSERT_NE(gp, nullptr);
  ASSERT_NE(GameData::Instance(), nullptr);
  using engine::Prefs;
  // The default of -1 tells a stored value from a missing key: Galaxy and ExpeditionsDone must
  // really be written as 0, not merely read as 0.
  EXPECT_EQ(Prefs::GetInt("PlayerLevel", -1), 1);
  EXPECT_EQ(Prefs::GetFloat("PlayerExp", -1), 0.0f);
  EXPECT_EQ(Prefs::GetFloat("PlayerCredits", -1), 100.0f);
  EXPECT_EQ(Prefs::GetInt("Galaxy", -1), 0);
  EXPECT_EQ(Prefs::GetInt("ExpeditionsDone", -1), 0);
  EXPECT_EQ(Prefs::GetString("BaseSector"), gp->BaseSectorName());
  EXPECT_EQ(gp->BaseSectorName().size(), 10u);
  // Five entries, as many as the catalogue has galaxies. The first may be either of two values,
  // while the other four must still be -1.
  EXPECT_TRUE(Prefs::GetString("GMI") == "0,-1,-1,-1,-1" || Prefs::GetString("GMI") == "1,-1,-1,-1,-1")
      << Prefs::GetString("GMI");
  EXPECT_EQ(gp->lastLoadedMap, 0);
  EXPECT_GT(gp->CountClosedSectors(), 0);
  EXPECT_FALSE(gp->m_SpaceShips.empty()) << "the fleet file gives the ships";
  for (const auto& ref : gp->m_SpaceShips) {
    ASSERT_TRUE(ref);
    // Each ship is stored under its own internal name, and the stored text must match its present
    // state, so a ship changed after it was saved would fail.
    EXPECT_EQ(Prefs::GetString(ref->m_InternalName), ref->GetJson()) << ref->m_InternalName;
  }
  // Everything written during the start must already be saved, with nothing left waiting.
  EXPECT_FALSE(engine::PrefsStore::Current().HasPendingChanges());
  // Reset here, ahead of the one in TearDown, so that the managers are gone before the flag allows
  // new ones.
  engine::Engine::Reset();
  SingletonManager::s_isInstantiated = false;
}

}  // namespace
