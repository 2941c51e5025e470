// The galaxy map files of every galaxy: read by the game's map reader, then the start cell and
// the reach of every sector cell through the honeycomb.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/Json.h"
#include "galaxy/GalaxyMapFile.h"
#include "progression/GameData.h"
#include "tools/validate/Context.h"
#include "galaxy/Honeycomb.h"

namespace starhive::validate {
namespace {

// The sizes the map screen and the tuning are made for.
constexpr int kMinRows = 6, kMaxRows = 9, kMinColumns = 7, kMaxColumns = 9, kMinSectors = 18, kMaxSectors = 40;

// Both numbers count from 0, so CellName(0, 3) gives "r0c3", the form in which the map file names
// its cells.
std::string CellName(int row, int column) { return "r" + std::to_string(row) + "c" + std::to_string(column); }

// The result tells whether the file could be read at all, not whether it is right: a map that
// fails to parse or breaks a rule still returns true, so CheckMaps counts it.
bool CheckMap(Context& ctx, const std::string& path, const Loc& named) {
  const SourceFile* file = ctx.ReadJson(path, &named);
  if (!file) return false;
  Loc root{path, {}};
  const Json& json = *file->json;
  if (!json.is_object()) {
    ctx.Error(root, "a map file is one JSON object of strings");
    return true;
  }
  std::string error;
  std::optional<GalaxyMapData> map;
  {
    // The capture lives only in this block, around the parse. Its entries must be handed to ctx
    // before the block ends, and reports made later stay outside it.
    engine::LogCapture capture;
    map = ParseGalaxyMap(file->text, path, &error);
    ctx.AbsorbLog(capture.Entries(), root);
  }
  if (!map) {
    // The reader gives back only a text, so the place is found by looking for a quoted size member
    // in it. Without a match, or when the file lacks that member, the error stays on the whole
    // file.
    Loc at = root;
    for (const char* member : {"rows", "columns", "startrow", "startcolumn"})
      if (error.find(std::string("\"") + member + "\"") != std::string::npos && json.contains(member)) at = root.At(member);
    ctx.Error(at, error);
    return true;
  }

  // Which member names each cell (the last one counts, as in the game).
  std::map<std::pair<int, int>, std::string> keyOf;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!it->is_string()) ctx.Warning(root.At(it.key()), "the value should be a string (\"0\", \"1\", \"7\")");
    // One key can stand for several cells, hence the loop below. A key with no cells must be one
    // of the four size members.
    auto names = GalaxyMapCellNames(it.key());
    const std::string& key = it.key();
    if (names.empty() && key != "rows" && key != "columns" && key != "startrow" && key != "startcolumn")
      ctx.Error(root.At(key), "neither a cell (r<row>c<column>) nor a size member; the game ignores it");
    for (auto [row, col] : names) {
      // The bounds are tested before the casts to int, so the cast values lie inside the grid.
      if (row < 0 || col < 0 || row >= map->rows || col >= map->columns) continue;  // reported by the reader
      auto cell = std::make_pair(static_cast<int>(row), static_cast<int>(col));
      if (auto found = keyOf.find(cell); found != keyOf.end())
        ctx.Warning(root.At(it.key()), "cell " + CellName(cell.first, cell.second) + " is named again (first by " +
                                           found->second + "); the later value counts");
      keyOf[cell] = it.key();
    }
  }
  // Takes any coordinates and tests the bounds before it indexes the grid. The walk below relies
  // on this, since a cell at the edge may have neighbours outside the map.
  auto isSector = [&](int r, int c) {
    return r >= 0 && c >= 0 && r < map->rows && c < map->columns &&
           map->cells[static_cast<size_t>(r)][static_cast<size_t>(c)].Type() == GlobalMapSectorType::Sector;
  };
  // A cell that no member names has no place of its own, so its report goes to the whole file.
  auto cellLoc = [&](int r, int c) {
    auto it = keyOf.find({r, c});
    return it == keyOf.end() ? root : root.At(it->second);
  };

  int sectors = 0;
  for (int r = 0; r < map->rows; ++r)
    for (int c = 0; c < map->columns; ++c) sectors += isSector(r, c) ? 1 : 0;

  const int sr = map->startRow, sc = map->startColumn;
  // Only the upper bounds are tested here. A negative start fails isSector and ends in the error
  // branch, so the walk never indexes with it.
  const bool startInside = sr < map->rows && sc < map->columns;  // outside: reported by the reader
  if (startInside && !isSector(sr, sc)) {
    ctx.Error(root.At("startrow"), "the start cell " + CellName(sr, sc) + " is not a sector; the galaxy's first expedition flies there");
  } else if (startInside) {
    // A depth-first walk with its own stack. A cell is marked when it is pushed, not when it is
    // popped, so each sector enters the stack at most once and the loop ends even though
    // neighbours lead back to each other.
    std::vector<std::vector<bool>> reached(static_cast<size_t>(map->rows), std::vector<bool>(static_cast<size_t>(map->columns)));
    std::vector<std::pair<int, int>> stack{{sr, sc}};
    reached[static_cast<size_t>(sr)][static_cast<size_t>(sc)] = true;
    while (!stack.empty()) {
      // The pair is copied, because pop_back destroys the element.
      auto [r, c] = stack.back();
      stack.pop_back();
      for (auto [nr, nc] : HoneycombNeighbours(r, c)) {
        if (!isSector(nr, nc) || reached[static_cast<size_t>(nr)][static_cast<size_t>(nc)]) continue;
        reached[static_cast<size_t>(nr)][static_cast<size_t>(nc)] = true;
        stack.push_back({nr, nc});
      }
    }
    for (int c = 0; c < map->columns; ++c)
      for (int r = 0; r < map->rows; ++r)
        if (isSector(r, c) && !reached[static_cast<size_t>(r)][static_cast<size_t>(c)])
          ctx.Error(cellLoc(r, c), "sector cell " + CellName(r, c) + " cannot be reached from the start cell " +
                                       CellName(sr, sc) + " through neighbouring sectors");
  }

  // Both limits are allowed values: 6 and 9 rows pass, 5 and 10 give a warning. The columns and
  // the sector count below work the same way.
  if (map->rows < kMinRows || map->rows > kMaxRows)
    ctx.Warning(root.At("rows"), std::to_string(map->rows) + " rows; maps are made with " + std::to_string(kMinRows) +
                                     " to " + std::to_string(kMaxRows));
  if (map->columns < kMinColumns || map->columns > kMaxColumns)
    ctx.Warning(root.At("columns"), std::to_string(map->columns) + " columns; maps are made with " +
                                        std::to_string(kMinColumns) + " to " + std::to_string(kMaxColumns));
  if (sectors < kMinSectors || sectors > kMaxSectors)
    ctx.Warning(root, std::to_string(sectors) + " sector cells; a galaxy is made of " + std::to_string(kMinSectors) +
                          " to " + std::to_string(kMaxSectors));
  return true;
}

}  // namespace

void CheckMaps(Context& ctx) {
  GameData* catalogue = ctx.data.catalogue;
  if (!catalogue) return;
  Loc galaxiesLoc = ctx.data.catalogueSources.Of("m_Galaxies");
  std::map<std::string, size_t> galaxyOf;
  int maps = 0;
  for (size_t g = 0; g < catalogue->m_Galaxies.size(); ++g) {
    const auto& files = catalogue->m_Galaxies[g].m_GalaxyMaps;
    for (size_t m = 0; m < files.size(); ++m) {
      Loc named = galaxiesLoc.At(g).At("m_GalaxyMaps").At(m);
      // try_emplace keeps the first galaxy that names a file. A repeated name gets a warning and
      // is not parsed again, so its faults are reported once.
      auto [it, added] = galaxyOf.try_emplace(files[m], g);
      if (!added) {
        ctx.Warning(named, "map \"" + files[m] + "\" is used by galaxy " + std::to_string(it->second + 1) + " too");
        continue;
      }
      if (files[m].empty()) {
        ctx.Error(named, "empty map file name");
        continue;
      }
      // The file name is recorded even when the file could not be read, while the count rises only
      // for files that were.
      if (CheckMap(ctx, files[m], named)) ++maps;
      ctx.data.mapsChecked.insert(files[m]);
    }
  }
  ctx.summary.maps = maps;
}

}  // namespace starhive::validate
