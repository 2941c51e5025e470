/*
 * Checks how a player's galaxy maps are loaded, chosen and counted, and how restarting a galaxy
 * ties these steps together. The first fixture drives the map functions directly: the index stored
 * per galaxy selects a file, the file fills the grid, and lastLoadedMap decides whether a load is
 * needed at all. The second fixture adds empty scenes, so that whole launches can run up to the
 * scene change. Failed loads are checked through captured log messages and through the grid, which
 * must stay as it was.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "progression/ProgressionTestSupport.h"

namespace {

using namespace progression_test;
using engine::AssetDatabase;
using engine::Random;

class GalaxyMapTest : public ProgressionFixture {};

// lastLoadedMap, not the asset cache, is what spares the second read. The cache is cleared between
// the two loads, which also sets the read count back to zero, so a count of 0 means that
// LoadEpisodeMap returned without asking for the file.
TEST_F(GalaxyMapTest, LoadingTheSameGalaxyTwiceReadsTheFileOnce) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  // One map index per galaxy: galaxy 0 uses its second file (g0_b), galaxy 1 its first (g1_a), and
  // -1 means that no map has been chosen yet.
  gp->m_GalaxyMapIndexes = {1, 0, -1, -1, -1};
  // A new player already has galaxy 0 marked as loaded, so without this the first call below would
  // read nothing.
  gp->lastLoadedMap = -1;
  AssetDatabase::ClearCache();
  gp->LoadEpisodeMap(0);
  EXPECT_EQ(AssetDatabase::ReadCount("maps/g0_b.json"), 1);
  AssetDatabase::ClearCache();
  gp->LoadEpisodeMap(0);
  EXPECT_EQ(AssetDatabase::ReadCount("maps/g0_b.json"), 0) << "the loaded galaxy is not read again";
  gp->LoadEpisodeMap(1);
  EXPECT_EQ(AssetDatabase::ReadCount("maps/g1_a.json"), 1);
  EXPECT_EQ(gp->lastLoadedMap, 1);
}

TEST_F(GalaxyMapTest, LoadReplacesTheGridAndTheStartCell) {
  AddGameData([this](GameData& d) {
    // MapText takes rows, columns, start row, start column and then the cells that hold sectors;
    // the expectations below read the values back in that order.
    WriteAsset("maps/big.json", MapText(6, 8, 2, 5, {{2, 5}, {0, 0}, {5, 7}}));
    d.m_Galaxies[2].m_GalaxyMaps = {"maps/big.json"};
  });
  GamePlayer* gp = AddPlayer();
  gp->m_GalaxyMapIndexes[2] = 0;
  gp->LoadEpisodeMap(2);
  EXPECT_EQ(gp->MAX_GLOBALMAP_ROWS, 6);
  EXPECT_EQ(gp->MAX_GLOBALMAP_COLUMNS, 8);
  EXPECT_EQ(gp->START_GLOBALMAP_ROW, 2);
  EXPECT_EQ(gp->START_GLOBALMAP_COLUMN, 5);
  ASSERT_NE(gp->Cell(5, 7), nullptr);
  EXPECT_EQ(gp->Cell(5, 7)->Type(), GlobalMapSectorType::Sector);
  EXPECT_EQ(gp->Cell(1, 1)->Type(), GlobalMapSectorType::Empty);
  // Valid indices end at row 5 and column 7. One step past either end, or a negative row, gives
  // null instead of a neighbouring cell.
  EXPECT_EQ(gp->Cell(6, 0), nullptr);
  EXPECT_EQ(gp->Cell(0, 8), nullptr);
  EXPECT_EQ(gp->Cell(-1, 0), nullptr);
  EXPECT_EQ(gp->CountClosedSectors(), 3);
}

// The galaxy is marked as loaded even when its file fails. That keeps the error from being logged
// again on each later call, and the old grid stays in use meanwhile.
TEST_F(GalaxyMapTest, AnEmptyFileIsLoggedAndKeepsTheGrid) {
  AddGameData([this](GameData& d) {
    WriteAsset("maps/empty.json", "");
    d.m_Galaxies[1].m_GalaxyMaps = {"maps/empty.json"};
  });
  GamePlayer* gp = AddPlayer();
  // The load below only does its work when the galaxy differs from the last loaded one, so the
  // test first makes sure that this is not already galaxy 1.
  ASSERT_EQ(gp->lastLoadedMap, 0);
  const int rows = gp->MAX_GLOBALMAP_ROWS;
  const size_t gridRows = gp->m_globalMapCells.size();
  gp->m_GalaxyMapIndexes[1] = 0;
  engine::LogCapture log;
  gp->LoadEpisodeMap(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot load galaxy map from file maps/empty.json"));
  EXPECT_EQ(gp->MAX_GLOBALMAP_ROWS, rows);
  EXPECT_EQ(gp->m_globalMapCells.size(), gridRows);
  EXPECT_EQ(gp->lastLoadedMap, 1) << "a failed file is not read again for the same galaxy";
  log.Clear();
  gp->LoadEpisodeMap(1);
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(GalaxyMapTest, BrokenMapReferencesAreLogged) {
  AddGameData([this](GameData& d) {
    WriteAsset("maps/notjson.json", "{rows: 3");
    d.m_Galaxies[1].m_GalaxyMaps = {"maps/notjson.json", "maps/missing.json"};
  });
  GamePlayer* gp = AddPlayer();
  struct Case {
    int galaxy, index;
    const char* error;
  };
  const Case cases[] = {
      {1, 0, "Cannot load galaxy map from file maps/notjson.json"},
      {1, 1, "Cannot load galaxy map from file maps/missing.json"},
      {1, 5, "galaxy 1 has no map file 5"},
      {1, -1, "galaxy 1 has no map file -1"},
      {7, 0, "galaxy 7 has no settings"},
  };
  for (const auto& c : cases) {
    // A failed load also records its galaxy, and four of the cases use galaxy 1. Without the reset
    // the second of them would be skipped and log nothing.
    gp->lastLoadedMap = -1;
    // The index list has five entries, so galaxy 7 has no slot to write to.
    if (c.galaxy < 5) gp->m_GalaxyMapIndexes[size_t(c.galaxy)] = c.index;
    engine::LogCapture log;
    gp->LoadEpisodeMap(c.galaxy);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.error;
    // Four rows is the size of the grid the player started with; no failed case may change it.
    EXPECT_EQ(gp->MAX_GLOBALMAP_ROWS, 4) << c.error;
  }
}

// A restart steps to the previous file: with three files 2 goes to 1, 1 to 0, and 0 wraps to 2. An
// index of -1 takes a random first choice, and one past the end, such as 7, becomes the last file.
TEST_F(GalaxyMapTest, MapChoiceCyclesBackwardsThroughTheFiles) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  gp->m_CurrentGalaxy = 1;
  struct Case {
    int before;
    int queued;  // a scripted draw for a first choice
    int after;
  };
  const Case cases[] = {{0, -1, 2}, {2, -1, 1}, {1, -1, 0}, {-1, 1, 1}, {-1, 2, 2}, {7, -1, 2}};
  for (const auto& c : cases) {
    gp->m_GalaxyMapIndexes[1] = c.before;
    // The new base name takes three draws before the map choice.
    if (c.queued >= 0) Random::QueueInts({0, 0, 0, c.queued});
    gp->InitEpisodeData();
    EXPECT_EQ(gp->m_GalaxyMapIndexes[1], c.after) << "from " << c.before;
  }
}

// Putting the index back to -1 makes each call a first choice; otherwise the second call would
// just step backwards. With three equally likely files, 200 draws miss one of them with a chance
// of about 3 x (2/3)^200, practically nil.
TEST_F(GalaxyMapTest, FirstChoiceIsUniform) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    gp->m_GalaxyMapIndexes[0] = -1;
    gp->InitEpisodeData();
    seen.insert(gp->m_GalaxyMapIndexes[0]);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

// The base name is renewed before the map is chosen, so an empty map list costs only the map
// choice: the old index 1 stays and an error is logged.
TEST_F(GalaxyMapTest, NoMapsForAGalaxyIsLogged) {
  AddGameData([](GameData& d) { d.m_Galaxies[3].m_GalaxyMaps.clear(); });
  GamePlayer* gp = AddPlayer();
  gp->m_CurrentGalaxy = 3;
  gp->m_GalaxyMapIndexes[3] = 1;
  engine::LogCapture log;
  std::string before = gp->BaseSectorName();
  gp->InitEpisodeData();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No maps defines for galaxy 3"));
  EXPECT_EQ(gp->m_GalaxyMapIndexes[3], 1);
  EXPECT_NE(gp->BaseSectorName(), before) << "the galaxy still gets its new base name";
}

TEST_F(GalaxyMapTest, ClosedSectorsCountCellsWithoutAView) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  ASSERT_EQ(gp->CountClosedSectors(), 3);
  auto* viewObject = engine::CreateObject("view");
  auto* view = viewObject->AddComponent<engine::Component>();
  gp->Cell(1, 1)->SetSector(view);
  gp->Cell(0, 0)->SetSector(view);  // an empty cell never counts
  EXPECT_EQ(gp->CountClosedSectors(), 2);
  // The view goes away at once, so the count can be checked without running a frame. The cell
  // still refers to it but is counted as closed again, which brings 2 back to 3.
  engine::DestroyImmediate(viewObject);
  EXPECT_EQ(gp->CountClosedSectors(), 3) << "a destroyed view no longer marks its cell";
}

// The filtered map keeps the insertion order and holds the same sector objects as the full one, so
// a change made through it shows up in the player's own sectors.
TEST_F(GalaxyMapTest, GalaxySectorsShareTheKnownSectors) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  for (auto [name, galaxy] : std::vector<std::pair<const char*, int>>{{"A", 0}, {"B", 1}, {"C", 0}}) {
    auto s = std::make_shared<Sector>();
    s->SetGalaxy(galaxy);
    gp->Sectors().Set(name, s);
  }
  SectorMap zero = gp->GalaxySectors(0);
  ASSERT_EQ(zero.size(), 2u);
  EXPECT_EQ(zero.Entries()[0].first, "A");
  EXPECT_EQ(zero.Entries()[1].first, "C");
  zero.Find("A")->SetAttempts(9);
  EXPECT_EQ(gp->Sectors().Find("A")->Attempts(), 9);
  gp->m_DisplayedGalaxy = 1;
  EXPECT_EQ(gp->DisplayedGalaxySectors().size(), 1u);
  EXPECT_TRUE(gp->GalaxySectors(4).empty());
}

}  // namespace

namespace {

using namespace progression_test;

class GalaxyRestartTest : public ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    // Launching switches scenes, and these have to exist for the switch to complete when a frame
    // is run.
    UseEmptyScenes({"Cabin", "GlobalMap", "LaunchExpedition"});
  }
};

// ReInitEpisode is checked as a whole: sectors forgotten, counters cleared, next map chosen, the
// state stored, the map loaded and the first sector launched.
TEST_F(GalaxyRestartTest, RestartDropsTheGalaxysSectorsAndTakesThePreviousMap) {
  AddGameData([this](GameData& d) {
    // Five rows instead of the usual four, and a start cell of (4, 2), show later that this very
    // file was loaded.
    WriteAsset("maps/g1_c.json", MapText(5, 5, 4, 2, {{4, 2}, {3, 2}}));
    d.m_Galaxies[1].m_GalaxyMaps = {"maps/g1_a.json", "maps/g1_b.json", "maps/g1_c.json"};
  });
  GamePlayer* gp = AddPlayer();
  gp->m_CurrentGalaxy = 1;
  gp->m_DisplayedGalaxy = 1;
  gp->m_GalaxyMapIndexes = {1, 0, -1, -1, -1};
  gp->m_ExpeditionsDone = 4;
  gp->m_EpisodeDynamics.SectorsCompleted = 3;
  gp->m_EpisodeDynamics.Failures = 3;
  for (auto [name, galaxy] : std::vector<std::pair<const char*, int>>{{"AAA1100-AA", 0}, {"AAA1200-AA", 1}}) {
    auto s = std::make_shared<Sector>();
    s->SetSectorName(name);
    s->SetGalaxy(galaxy);
    gp->Sectors().Set(name, s);
  }
  const std::string oldBase = gp->BaseSectorName();

  gp->ReInitEpisode();

  EXPECT_EQ(gp->m_GalaxyMapIndexes[1], 2) << "three files and index 0 give index 2";
  // Only the sector of galaxy 0 is left. The newly launched one is in m_Sector but not yet among
  // the known sectors.
  ASSERT_EQ(gp->Sectors().size(), 1u);
  EXPECT_TRUE(gp->Sectors().Contains("AAA1100-AA"));
  EXPECT_EQ(gp->m_EpisodeDynamics.SectorsCompleted, 0);
  EXPECT_EQ(gp->m_EpisodeDynamics.Failures, 0);
  EXPECT_NE(gp->BaseSectorName(), oldBase);
  EXPECT_EQ(engine::Prefs::GetString("GMI"), "1,2,-1,-1,-1");
  EXPECT_EQ(engine::Prefs::GetString("KnownSectors"), gp->Sectors().ToJson());
  EXPECT_EQ(engine::Prefs::GetString("BaseSector"), gp->BaseSectorName());
  // The new map is loaded and the first sector is launched into its start cell.
  EXPECT_EQ(gp->lastLoadedMap, 1);
  EXPECT_EQ(gp->MAX_GLOBALMAP_ROWS, 5);
  EXPECT_EQ(gp->m_Sector->GlobalMapRow(), 4);
  EXPECT_EQ(gp->m_Sector->GlobalMapColumn(), 2);
  EXPECT_EQ(gp->m_Sector->Galaxy(), 1);
  // The scene change takes effect when a frame runs, not inside ReInitEpisode.
  engine::Engine::RunFrames(1);
  EXPECT_EQ(engine::SceneManager::ActiveName(), "Cabin");

  // The sectors forgotten are those of the galaxy shown on the map; the new map and the
  // flight are those of the current galaxy.
  gp->m_DisplayedGalaxy = 0;
  auto kept = std::make_shared<Sector>();
  kept->SetSectorName("AAA1300-AA");
  kept->SetGalaxy(1);
  gp->Sectors().Set("AAA1300-AA", kept);
  gp->ReInitEpisode();
  EXPECT_FALSE(gp->Sectors().Contains("AAA1100-AA"));
  EXPECT_TRUE(gp->Sectors().Contains("AAA1300-AA"));
  // Galaxy 1 steps from index 2 to 1. Galaxy 0 keeps its index although it was the one displayed.
  EXPECT_EQ(gp->m_GalaxyMapIndexes, (std::vector<int32_t>{1, 1, -1, -1, -1}));
  EXPECT_EQ(gp->lastLoadedMap, 1);
  EXPECT_EQ(gp->m_Sector->Galaxy(), 1);
}

TEST_F(GalaxyRestartTest, TheLastClosedCellMakesTheNextLaunchAnXSector) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  // The very first flight is always a normal sector, so some expeditions must already be done for
  // the X sector rule to apply.
  gp->m_ExpeditionsDone = 3;
  auto* view = engine::CreateObject("view")->AddComponent<engine::Component>();
  // Views on two of the three sector cells leave one closed cell, the condition for an X sector.
  gp->Cell(1, 1)->SetSector(view);
  gp->Cell(1, 2)->SetSector(view);
  ASSERT_EQ(gp->CountClosedSectors(), 1);
  gp->LaunchExpedition(2, 1);
  EXPECT_EQ(gp->m_Sector->SectorType(), Sector::Type::XSector);
  EXPECT_EQ(gp->m_Sector->Length(), 10);
  EXPECT_FLOAT_EQ(gp->m_Sector->Distance(), 1.0f);
}

// With no known sectors in the galaxy there is nothing to show on a map, so OpenGlobalMap launches
// straight into the start cell.
TEST_F(GalaxyRestartTest, OpenGlobalMapFliesTheFirstSectorOfAnUnexploredGalaxy) {
  AddGameData();
  GamePlayer* gp = AddPlayer();
  gp->m_sceneToReturn = "Statistics";
  gp->OpenGlobalMap("LaunchExpedition");
  EXPECT_EQ(gp->m_sceneToReturn, "Statistics") << "the direct launch leaves the return scene alone";
  EXPECT_EQ(gp->m_Sector->GlobalMapRow(), gp->START_GLOBALMAP_ROW);
  EXPECT_EQ(gp->m_Sector->GlobalMapColumn(), gp->START_GLOBALMAP_COLUMN);
  EXPECT_EQ(gp->m_Sector->SectorType(), Sector::Type::Normal) << "the very first flight is normal";
  engine::Engine::RunFrames(1);
  EXPECT_EQ(engine::SceneManager::ActiveName(), "Cabin");
}

}  // namespace
