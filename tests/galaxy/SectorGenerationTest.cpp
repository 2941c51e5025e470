/*
 * Checks the rules by which a new sector gets its name, length, difficulty and kind. Scripted
 * draws pin down single branches and borderline values, while loops over many seeds or repeated
 * calls check that the rules hold for ordinary random draws. Most tests fill the fields of a plain
 * player object, and those that need galaxy settings or event group difficulties add game data
 * first. The kind tests run a table of cases through one helper, which sets the counters, scripts
 * the draws and compares the counters and the stored state afterwards.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "progression/ProgressionTestSupport.h"

namespace {

using namespace progression_test;
using engine::Prefs;
using engine::Random;

class SectorGenerationTest : public ProgressionFixture {
 protected:
  // A profile that is not a live manager: its operations run on its fields alone.
  GamePlayer player;
};

// Neighbouring letters of the first three must differ, the four digits must not all be equal, and
// the number stays within 1001 to 9998. Seeding with the loop counter makes a failure repeatable,
// and the failing name is printed.
TEST_F(SectorGenerationTest, BaseNamesFollowTheirRulesOverManySeeds) {
  const std::regex form("[A-Z]{3}[0-9]{4}-[A-Z]{2}");
  for (uint64_t seed = 0; seed < 3000; ++seed) {
    Random::Seed(seed);
    player.GenerateBaseSectorName();
    const std::string& n = player.m_BaseSectorName;
    ASSERT_TRUE(std::regex_match(n, form)) << n;
    ASSERT_NE(n[0], n[1]) << n;
    ASSERT_NE(n[1], n[2]) << n;
    ASSERT_FALSE(n[3] == n[4] && n[4] == n[5] && n[5] == n[6]) << n;
    int number = std::stoi(n.substr(3, 4));
    ASSERT_GE(number, 1001) << n;
    ASSERT_LE(number, 9998) << n;
  }
}

TEST_F(SectorGenerationTest, BaseNameRedrawsEqualNeighboursAndEqualDigits) {
  // A, A again (redrawn) then B; B again (redrawn) then A (the first and third may match);
  // 2222 (redrawn) then 1234; Z, Z.
  Random::QueueInts({0, 0, 1, 1, 0, 2222, 1234, 25, 25});
  player.GenerateBaseSectorName();
  EXPECT_EQ(player.m_BaseSectorName, "ABA1234-ZZ");
  // An empty queue shows that nine draws were used: a rejected letter or number is redrawn alone,
  // without starting the whole name again.
  EXPECT_EQ(Random::QueuedInts(), 0u);
}

// A simple name keeps the first four characters of the base name and draws three digits and two
// letters. Here 500, 3, 4 gives ABC1500-DE, which is known, so all three are drawn again and 501,
// 3, 4 gives ABC1501-DE. The base name is neither changed nor stored.
TEST_F(SectorGenerationTest, SimpleNamesKeepTheStemAndAvoidKnownNames) {
  player.m_BaseSectorName = "ABC1234-XY";
  player.Sectors().Set("ABC1500-DE", std::make_shared<Sector>());
  Random::QueueInts({500, 3, 4, 501, 3, 4});
  player.GenerateSectorName(GamePlayer::SectorGeneratorType::Simple);
  EXPECT_EQ(player.m_SectorName, "ABC1501-DE");
  EXPECT_EQ(player.m_BaseSectorName, "ABC1234-XY");
  EXPECT_FALSE(Prefs::HasKey("BaseSector"));
}

// The digits run from 100 to 998, so with two letters there are 899 x 676 = 607,724 possible
// names. Among 2000 draws about three repeats are to be expected, which lets the check against
// known names come into play.
TEST_F(SectorGenerationTest, SimpleNamesOverManySeedsAreNeverKnown) {
  player.m_BaseSectorName = "QRS4321-MN";
  for (int i = 0; i < 2000; ++i) {
    player.GenerateSectorName(GamePlayer::SectorGeneratorType::Simple);
    const std::string& n = player.m_SectorName;
    ASSERT_EQ(n.substr(0, 4), "QRS4");
    ASSERT_TRUE(std::regex_match(n, std::regex("QRS4[1-9][0-9]{2}-[A-Z]{2}"))) << n;
    ASSERT_NE(n.substr(4, 3), "999") << n;
    ASSERT_FALSE(player.Sectors().Contains(n)) << n;
    // Each name becomes known, so the following rounds have to avoid it.
    player.Sectors().Set(n, std::make_shared<Sector>());
  }
}

// A new zone redraws the second and third letters and the first digit, and keeps the rest of the
// base name. The draws 7, 8, 5 give AHI5234-XY, which is known; 7, 8, 9 then give AHI8234-XY. That
// name becomes both the base name and the sector name.
TEST_F(SectorGenerationTest, NewZoneReplacesTheBaseNameAndStoresIt) {
  player.m_BaseSectorName = "ABC1234-XY";
  player.Sectors().Set("AHI5234-XY", std::make_shared<Sector>());
  Random::QueueInts({7, 8, 5, 7, 8, 9});  // the first name is known; a digit draw never gives 9
  player.GenerateSectorName(GamePlayer::SectorGeneratorType::NewZone);
  EXPECT_EQ(player.m_BaseSectorName, "AHI8234-XY");
  EXPECT_EQ(player.m_SectorName, "AHI8234-XY");
  EXPECT_EQ(Prefs::GetString("BaseSector"), "AHI8234-XY");
  EXPECT_TRUE(engine::PrefsStore::Current().HasPendingChanges()) << "the next full save makes it durable";

  // Each round builds on the name left by the round before, so the first letter and the tail
  // 234-XY must survive all 500 of them.
  for (uint64_t seed = 0; seed < 500; ++seed) {
    Random::Seed(seed);
    player.GenerateSectorName(GamePlayer::SectorGeneratorType::NewZone);
    ASSERT_NE(player.m_BaseSectorName[3], '9');
    ASSERT_EQ(player.m_BaseSectorName[0], 'A');
    ASSERT_EQ(player.m_BaseSectorName.substr(4), "234-XY");
  }
}

// The draw runs from 0 to 99 and is compared with the running sum of the weights in percent; a
// draw equal to the sum still belongs to that range. With 0.35 and 0.65, 35 picks the first range
// and 36 the second. For the same reason a draw of 0 picks the first range even when its weight is
// zero.
TEST_F(SectorGenerationTest, SizeWeightsTieRule) {
  ProbabilityByLevel band;
  band.m_minLevel = 1;
  band.m_maxLevel = 5;
  band.m_SectorRangeIndexes = {0, 1};
  band.m_SectorRangeProbabilities = {0.5f, 0.5f};
  player.m_ProbabilitiesByLevel = {band};
  // Each range holds a single length, so the result tells which range was picked, whatever the
  // second draw inside the range gives.
  player.m_SectorSizeRanges = {{10, 10}, {20, 20}};
  player.m_PlayerLevel = 3;
  struct Case {
    std::vector<float> weights;
    int draw;
    int length;
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, 50, 10}, {{0.5f, 0.5f}, 51, 20}, {{0.5f, 0.5f}, 0, 10}, {{0.5f, 0.5f}, 99, 20},
      {{0.0f, 1.0f}, 0, 10},  {{0.0f, 1.0f}, 1, 20},  {{0.35f, 0.65f}, 35, 10}, {{0.35f, 0.65f}, 36, 20},
  };
  for (const auto& c : cases) {
    player.m_ProbabilitiesByLevel[0].m_SectorRangeProbabilities = c.weights;
    Random::QueueInts({c.draw});
    EXPECT_EQ(player.ChooseSectorSize(), c.length) << c.weights[0] << " draw " << c.draw;
  }
}

// Both ends of the range can come up. A weight of 1 on the only range leaves the length as the
// only thing that varies, and level 1 shows that the band includes its lower limit.
TEST_F(SectorGenerationTest, SizeIsDrawnInclusivelyFromTheRange) {
  ProbabilityByLevel band;
  band.m_minLevel = 1;
  band.m_maxLevel = 5;
  band.m_SectorRangeIndexes = {0};
  band.m_SectorRangeProbabilities = {1.0f};
  player.m_ProbabilitiesByLevel = {band};
  player.m_SectorSizeRanges = {{8, 12}};
  player.m_PlayerLevel = 1;
  std::set<int> seen;
  for (int i = 0; i < 500; ++i) seen.insert(player.ChooseSectorSize());
  EXPECT_EQ(seen, (std::set<int>{8, 9, 10, 11, 12}));
}

// Level 6 lies just past the band's upper limit of 5. The two calls leave two messages, and the
// answers are a length of 0 and a null band, so callers have to cope with both.
TEST_F(SectorGenerationTest, NoLevelEntryLogsTheLevelAndGivesLengthZero) {
  ProbabilityByLevel band;
  band.m_minLevel = 1;
  band.m_maxLevel = 5;
  player.m_ProbabilitiesByLevel = {band};
  player.m_PlayerLevel = 6;
  engine::LogCapture log;
  EXPECT_EQ(player.ChooseSectorSize(), 0);
  EXPECT_EQ(player.GetProbabilities(), nullptr);
  EXPECT_EQ(log.Count("Cannot find probabilities for player level 6"), 2);
}

// The band refers to range 7 although there is just one range, and it has two weights for a single
// index. Each draw ends in length 0 and a logged error instead of a read past the end of a list.
TEST_F(SectorGenerationTest, BrokenBandDataIsLoggedNotFollowed) {
  ProbabilityByLevel band;
  band.m_minLevel = 1;
  band.m_maxLevel = 5;
  band.m_SectorRangeIndexes = {7};
  band.m_SectorRangeProbabilities = {1.0f, 1.0f};
  player.m_ProbabilitiesByLevel = {band};
  player.m_SectorSizeRanges = {{8, 12}};
  player.m_PlayerLevel = 1;
  engine::LogCapture log;
  Random::QueueInts({0});
  EXPECT_EQ(player.ChooseSectorSize(), 0);
  Random::QueueInts({150});
  EXPECT_EQ(player.ChooseSectorSize(), 0);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
}

TEST_F(SectorGenerationTest, DifficultyClasses) {
  AddGameData([](GameData& d) { d.m_EventGroupsDifficulties = {{"A", 1.0f}, {"B", 2.0f}, {"C", 9.0f}}; });
  ProbabilityByLevel band;
  band.m_minLevel = 1;
  band.m_maxLevel = 5;
  band.m_EventLists = {"B", "A", "Z"};
  player.m_ProbabilitiesByLevel = {band};
  player.m_SectorDifficultyRanges = {{1.0f, 2.5f}, {2.5f, 4.0f}, {4.0f, 10.0f}};
  player.m_PlayerLevel = 2;
  // mean of A and B is 1.5
  struct Case {
    float distance;
    int difficulty;
  };
  const Case cases[] = {{1.0f, 1}, {1.1f, 2}, {2.5f, 2}, {8.5f, 3}, {-0.5f, 1}};
  for (const auto& c : cases) EXPECT_EQ(player.CalculateDifficulty(c.distance), c.difficulty) << c.distance;

  engine::LogCapture log;
  EXPECT_EQ(player.CalculateDifficulty(1.0f), 1);
  // The groups appear in catalogue order, A before B, although the band lists B first.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Debug,
                           "Сложности по группам: A: 1 B: 2 , среднее арифм.: 1.5, длина сектора: 1, сложность: 1"));
  log.Clear();
  // 11.0 + 1.5 = 12.5 lies above the last range. The error is logged and the difficulty falls back
  // to 1.
  EXPECT_EQ(player.CalculateDifficulty(11.0f), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error calculating sector difficulty 12.50"));
  log.Clear();
  EXPECT_EQ(player.CalculateDifficulty(-1.0f), 1);
  // -1.0 + 1.5 = 0.5 lies below the first range; the number is written without a leading zero.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error calculating sector difficulty .50"));

  // With no known group there is nothing to take a mean of, so the sum is NaN and falls into no
  // range.
  player.m_ProbabilitiesByLevel[0].m_EventLists = {"Z"};
  log.Clear();
  EXPECT_EQ(player.CalculateDifficulty(1.0f), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error calculating sector difficulty NaN"));
}

// The result follows the catalogue, not the order of the request, and the unknown id Q is passed
// over.
TEST_F(SectorGenerationTest, GroupDifficultiesInCatalogueOrder) {
  AddGameData([](GameData& d) { d.m_EventGroupsDifficulties = {{"A", 1.0f}, {"B", 2.0f}, {"C", 3.0f}}; });
  auto groups = player.GetDifficultiesByIDs({"C", "A", "Q"});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].first, "A");
  EXPECT_EQ(groups[1].first, "C");
}

// ---------------------------------------------------------------- kinds

struct Counters {
  // Expected counters after the call, in the order completed sectors, then X, story, penalty and
  // bonus attempts.
  int sc, xsa, ssa, psa, bsa;
};
// The same counters before the call, plus how many quests are already used; 2 marks q1 and q2 as
// used.
struct Dyn {
  int sc, xsa, ssa, psa, bsa, usedQuests;
};

struct KindCase {
  const char* name;
  Dyn before;
  std::vector<float> draws;  // r, then r2 for a penalty
  Sector::Type expected;
  Counters after;
  // Whether the call must write the counters to the preferences.
  bool saved;
  // When null, the case must log no error at all.
  const char* error = nullptr;
};

class SectorKindTest : public SectorGenerationTest {
 protected:
  // Every galaxy gets the same numbers, so the current galaxy does not matter. A kind's chance is
  // its starting probability plus its step times the attempts so far; X and story sectors also
  // need a minimum number of completed sectors.
  void SetUp() override {
    SectorGenerationTest::SetUp();
    AddGameData([](GameData& d) {
      for (auto& ep : d.m_Galaxies) {
        ep.m_XSectorThreshold = 5;
        ep.m_XSectorStartingProbability = 0.1f;
        ep.m_XSectorProbabilityStep = 0.05f;
        ep.m_SSectorThreshold = 2;
        ep.m_SSectorStartingProbability = 0.2f;
        ep.m_SSectorProbabilityStep = 0.1f;
        ep.m_SSectorEventStep = 3;
        ep.m_QuestsList = {"q1", "q2"};
        ep.m_PSectorStartingProbability = 0.05f;
        ep.m_PSectorProbabilityStep = 0.05f;
        ep.m_BSectorStartingProbability = 0.1f;
        ep.m_BSectorProbabilityStep = 0.1f;
      }
    });
  }
  void Run(const KindCase& c) {
    SCOPED_TRACE(c.name);
    // The key must be gone first, or a save made by an earlier case would pass for one made by
    // this call.
    Prefs::DeleteKey("EpisodeDynamics");
    EpisodeDynamics& d = player.m_EpisodeDynamics;
    d.Reset();
    d.SectorsCompleted = c.before.sc;
    d.XSectorAttempts = c.before.xsa;
    d.SSectorAttempts = c.before.ssa;
    d.PSectorAttempts = c.before.psa;
    d.BSectorAttempts = c.before.bsa;
    for (int i = 0; i < c.before.usedQuests; ++i) d.UsedQuests.push_back("q" + std::to_string(i + 1));
    Random::ClearQueues();
    Random::QueueFloats(c.draws);
    engine::LogCapture log;
    EXPECT_EQ(player.GetSectorType(), c.expected);
    // A leftover draw would mean that the call took another path than the case describes.
    EXPECT_EQ(Random::QueuedFloats(), 0u) << "every scripted draw is used";
    EXPECT_EQ(d.SectorsCompleted, c.after.sc);
    EXPECT_EQ(d.XSectorAttempts, c.after.xsa);
    EXPECT_EQ(d.SSectorAttempts, c.after.ssa);
    EXPECT_EQ(d.PSectorAttempts, c.after.psa);
    EXPECT_EQ(d.BSectorAttempts, c.after.bsa);
    EXPECT_EQ(Prefs::HasKey("EpisodeDynamics"), c.saved);
    if (c.saved) {
      EXPECT_EQ(Prefs::GetString("EpisodeDynamics"), d.ToJson());
    }
    if (c.error) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    } else {
      EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    }
  }
};

// One draw r is tested against the X, story, penalty and bonus chances in that order, and a kind
// hits only if r is strictly below its chance. Each miss adds one attempt, while a skipped test
// leaves its counter alone.
TEST_F(SectorKindTest, EscalationOrderAndCounters) {
  using T = Sector::Type;
  // In the fourth case the story chance is 0.2 + 0.1 x 1 = 0.3, so 0.29 hits. In the fifth, 0.25
  // misses the story chance of 0.2 but is below the penalty chance of 0.05 + 0.05 x 5 = 0.3. The
  // second draw splits penalties into quarters: hard jump below 0.25, then dangerous radiation,
  // unknown radiation from 0.5 and dark sector from 0.75.
  const KindCase cases[] = {
      // X chance 0.1 + 0.05 x 3 = 0.25: a hit below it leaves every counter as it was.
      {"x hit", {5, 3, 1, 1, 1, 0}, {0.2499f}, T::XSector, {5, 3, 1, 1, 1}, false},
      // At 0.25 every test misses: each reached counter grows by one.
      {"all miss", {5, 3, 0, 0, 0, 0}, {0.25f}, T::Normal, {5, 4, 1, 1, 1}, true},
      {"below both thresholds, penalty hit", {1, 0, 0, 4, 2, 0}, {0.2f, 0.6f}, T::Penalty_UnknownRadiation,
       {1, 0, 0, 0, 2}, true},
      {"story hit", {2, 0, 1, 3, 3, 0}, {0.29f}, T::Story, {2, 0, 0, 3, 3}, false},
      {"story miss goes on to penalty", {2, 0, 0, 5, 0, 0}, {0.25f, 0.0f}, T::Penalty_HardJump, {2, 0, 1, 0, 0}, true},
      {"quests used up skip the story test", {2, 0, 5, 0, 1, 2}, {0.15f}, T::Bonus, {2, 0, 5, 1, 0}, true},
      {"bonus miss", {0, 0, 0, 0, 1, 0}, {0.2f}, T::Normal, {0, 0, 0, 1, 2}, true},
      {"penalty quarter 0.25", {0, 0, 0, 0, 0, 0}, {0.0f, 0.25f}, T::Penalty_DangerousRadiation, {0, 0, 0, 0, 0},
       true},
      {"penalty quarter 0.75", {0, 0, 0, 0, 0, 0}, {0.0f, 0.75f}, T::Penalty_DarkSector, {0, 0, 0, 0, 0}, true},
      {"penalty quarter 0.5", {0, 0, 0, 0, 0, 0}, {0.0f, 0.5f}, T::Penalty_UnknownRadiation, {0, 0, 0, 0, 0}, true},
  };
  for (const auto& c : cases) Run(c);
}

// The draw 0.1 is below the story chance of 0.2, but a step of zero allows no story event. It
// counts as a miss, so the story attempts grow to 1 and the same draw hits the penalty chance of
// 0.3; 0.9 then picks the dark sector.
TEST_F(SectorKindTest, StoryStepZeroIsLoggedAndTheDrawGoesOn) {
  for (auto& ep : GameData::Instance()->m_Galaxies) ep.m_SSectorEventStep = 0;
  Run({"story step 0", {2, 0, 0, 5, 0, 0}, {0.1f, 0.9f}, Sector::Type::Penalty_DarkSector, {2, 0, 1, 0, 0}, true,
       "Для сюжетных секторов указан нулевой номер шага, на котором берется сюжетное событие"});
}

// A single closed cell forces an X sector whatever the draw and the threshold say, though the draw
// is still taken. With two closed cells the usual rules return: 0.99 misses penalty and bonus, and
// both counters grow by one.
TEST_F(SectorKindTest, TheLastClosedCellIsTheXSector) {
  player.m_globalMapCells = GlobalMapGrid(2, std::vector<GlobalMapCell>(2));
  player.m_globalMapCells[0][0].SetType(GlobalMapSectorType::Sector);
  player.m_globalMapCells[1][1].SetType(GlobalMapSectorType::Sector);
  auto* view = engine::CreateObject("view")->AddComponent<engine::Component>();
  player.m_globalMapCells[0][0].SetSector(view);
  EXPECT_EQ(player.CountClosedSectors(), 1);
  Run({"last cell", {0, 0, 0, 0, 0, 0}, {0.99f}, Sector::Type::XSector, {0, 0, 0, 0, 0}, false});

  player.m_globalMapCells[0][0].SetSector(nullptr);
  EXPECT_EQ(player.CountClosedSectors(), 2);
  Run({"two cells", {0, 0, 0, 0, 0, 0}, {0.99f}, Sector::Type::Normal, {0, 0, 0, 1, 1}, true});
}

}  // namespace
