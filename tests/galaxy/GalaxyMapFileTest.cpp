/*
 * Checks how a galaxy map is read from JSON, where four members give the grid size and the start
 * cell and members named like r1c2 give single cells. ParseGalaxyMap returns a grid in which every
 * cell is set, with unnamed cells empty, or returns nothing and an error text if the header or the
 * JSON is unusable. A bad cell does not cost the map, only a warning. The last test reads the
 * shipped map files and walks each one from its start cell to prove that all sectors are
 * connected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <queue>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "galaxy/GalaxyMapFile.h"

namespace {

using Cells = std::vector<std::pair<long long, long long>>;

// The grid has different numbers of rows and columns, so a mix-up of the two would show in the
// sizes.
TEST(GalaxyMapFileTest, ThreeByTwoGridWithOneSector) {
  const char* text = R"({"rows":"3","columns":"2","startrow":"1","startcolumn":"0",
    "r0c0":"0","r0c1":"0","r1c0":"0","r1c1":"1","r2c0":"0","r2c1":"0"})";
  auto map = ParseGalaxyMap(text, "t.json");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->rows, 3);
  EXPECT_EQ(map->columns, 2);
  EXPECT_EQ(map->startRow, 1);
  EXPECT_EQ(map->startColumn, 0);
  ASSERT_EQ(map->cells.size(), 3u);
  for (size_t r = 0; r < 3; ++r) {
    ASSERT_EQ(map->cells[r].size(), 2u);
    for (size_t c = 0; c < 2; ++c)
      EXPECT_EQ(map->cells[r][c].Type(),
                (r == 1 && c == 1) ? GlobalMapSectorType::Sector : GlobalMapSectorType::Empty)
          << r << "," << c;
  }
}

TEST(GalaxyMapFileTest, CellNamesFollowThePattern) {
  struct Case {
    const char* name;
    Cells cells;
  };
  // The pattern is a small r, digits, a small c and digits, found anywhere in the name and as
  // often as it occurs. In "rr2c5" the first r has no digit after it, so the match begins at the
  // second one.
  const Case cases[] = {
      {"r10c2", {{10, 2}}},
      {"r0c3", {{0, 3}}},
      {"rows", {}},
      {"startcolumn", {}},
      {"xr1c2y", {{1, 2}}},
      {"r1c2r3c4", {{1, 2}, {3, 4}}},
      {"rr2c5", {{2, 5}}},
      {"r1c", {}},
      {"rc1", {}},
      {"R1C2", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(GalaxyMapCellNames(c.name), c.cells) << c.name;
}

TEST(GalaxyMapFileTest, CellValuesAndLaterNamesWin) {
  engine::LogCapture log;
  // A cell is a sector if its value reads as 1, whether as a text, a text with spaces around it or
  // a plain number; 2, true and "x" leave it empty. The member "r0c0 again r0c0" names the cell
  // twice and comes after "r0c0", so its 0 replaces the 1.
  const char* text = R"({"rows":"12","columns":"3","startrow":"0","startcolumn":"0",
    "r10c2":"1","r0c0":"1","r0c0 again r0c0":"0","r1c1":"x","r2c2":" 1 ","r3c0":1,"r4c0":"2","r5c0":true})";
  auto map = ParseGalaxyMap(text, "t.json");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->cells[10][2].Type(), GlobalMapSectorType::Sector);  // several digits
  EXPECT_EQ(map->cells[0][0].Type(), GlobalMapSectorType::Empty);    // the later member wins
  EXPECT_EQ(map->cells[1][1].Type(), GlobalMapSectorType::Empty);    // not a number: empty
  EXPECT_EQ(map->cells[2][2].Type(), GlobalMapSectorType::Sector);
  EXPECT_EQ(map->cells[3][0].Type(), GlobalMapSectorType::Sector);
  EXPECT_EQ(map->cells[4][0].Type(), GlobalMapSectorType::Empty);
  EXPECT_EQ(map->cells[5][0].Type(), GlobalMapSectorType::Empty);
  EXPECT_EQ(map->cells[11][1].Type(), GlobalMapSectorType::Empty);  // not named
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "t.json: r1c1"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "t.json: r4c0"));
}

TEST(GalaxyMapFileTest, CellsOutsideTheGridAreIgnoredWithAWarning) {
  engine::LogCapture log;
  // One cell is outside by its row and the other by its column; each gives one warning and the map
  // is still returned.
  auto map = ParseGalaxyMap(R"({"rows":"2","columns":"2","startrow":"0","startcolumn":"0","r5c0":"1","r0c9":"1"})",
                            "t.json");
  ASSERT_TRUE(map);
  EXPECT_EQ(log.Count("lies outside the 2 x 2 grid"), 2);
}

TEST(GalaxyMapFileTest, UnusableFilesGiveNothing) {
  // After the texts that are no JSON object come a missing size, one that is not a number, zero, a
  // negative one and a grid of 10,000,000,000 cells.
  const char* bad[] = {
      "",
      "not json",
      "[1,2]",
      R"({"columns":"2","startrow":"0","startcolumn":"0"})",
      R"({"rows":"two","columns":"2","startrow":"0","startcolumn":"0"})",
      R"({"rows":"0","columns":"2","startrow":"0","startcolumn":"0"})",
      R"({"rows":"3","columns":"-1","startrow":"0","startcolumn":"0"})",
      R"({"rows":"100000","columns":"100000","startrow":"0","startcolumn":"0"})",
  };
  for (const char* text : bad) {
    // Declared inside the loop, so that a message from an earlier text cannot satisfy the check
    // for this one.
    std::string error;
    EXPECT_FALSE(ParseGalaxyMap(text, "t.json", &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// Honeycomb neighbours: above and below in the column; in the adjacent columns rows
// (r, r+1) for an even column and (r-1, r) for an odd one.
std::vector<std::pair<int, int>> Neighbours(int r, int c) {
  std::vector<std::pair<int, int>> out{{r - 1, c}, {r + 1, c}};
  // The upper of the two adjacent rows. For cell (2, 4) it is 2, giving rows 2 and 3 in columns 3
  // and 5; for (2, 3) it is 1, giving rows 1 and 2 in columns 2 and 4. The result may lie outside
  // the grid, so the caller has to filter it.
  int a = c % 2 == 0 ? r : r - 1;
  for (int cc : {c - 1, c + 1})
    for (int rr : {a, a + 1}) out.emplace_back(rr, cc);
  return out;
}

TEST(GalaxyMapFileTest, ShippedMapsAreCompleteAndConnected) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(STARHIVE_ASSETS_DIR) / "maps";
  for (int galaxy = 1; galaxy <= 5; ++galaxy) {
    for (const char* variant : {"a", "b"}) {
      fs::path file = dir / ("galaxy" + std::to_string(galaxy) + "_" + variant + ".json");
      // Adds the file name to each failure reported in this pass of the loop.
      SCOPED_TRACE(file.string());
      std::ifstream in(file);
      ASSERT_TRUE(in) << "missing map file";
      std::stringstream ss;
      ss << in.rdbuf();
      engine::LogCapture log;
      auto map = ParseGalaxyMap(ss.str(), file.string());
      ASSERT_TRUE(map);
      // Capture began just before the parse, so a single warning about a cell is enough to fail
      // the file.
      EXPECT_EQ(log.Entries().size(), 0u);
      EXPECT_GE(map->rows, 6);
      EXPECT_LE(map->rows, 9);
      EXPECT_GE(map->columns, 7);
      EXPECT_LE(map->columns, 9);
      // The bounds are tested first, so a negative row or column from Neighbours is turned down
      // before it is converted to size_t and used as an index.
      auto isSector = [&](int r, int c) {
        return r >= 0 && c >= 0 && r < map->rows && c < map->columns &&
               map->cells[size_t(r)][size_t(c)].Type() == GlobalMapSectorType::Sector;
      };
      int sectors = 0;
      for (int r = 0; r < map->rows; ++r)
        for (int c = 0; c < map->columns; ++c) sectors += isSector(r, c) ? 1 : 0;
      EXPECT_GE(sectors, 18);
      EXPECT_LE(sectors, 40);
      ASSERT_TRUE(isSector(map->startRow, map->startColumn)) << "the start cell is not a sector";
      // A cell enters this set at the moment it is queued, so it is queued once at most and the
      // walk ends even though neighbours lead back to each other.
      std::set<std::pair<int, int>> seen{{map->startRow, map->startColumn}};
      std::queue<std::pair<int, int>> todo;
      todo.push({map->startRow, map->startColumn});
      while (!todo.empty()) {
        auto [r, c] = todo.front();
        todo.pop();
        for (auto n : Neighbours(r, c))
          if (isSector(n.first, n.second) && seen.insert(n).second) todo.push(n);
      }
      // The set holds sector cells only, so equal counts mean that the walk reached all of them.
      EXPECT_EQ(static_cast<int>(seen.size()), sectors) << "some sector cells cannot be reached from the start";
    }
  }
}

}  // namespace
