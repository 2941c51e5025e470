/*
 * Turns the text of a galaxy map into a grid of cells in two passes over the parsed object. The
 * first fetches the four size members by name, and any failure there ends the parse with a reason.
 * The second walks all members, takes those whose names contain cell coordinates and fills the
 * grid, logging bad cells and carrying on. Since the sizes are complete before the second pass,
 * members may stand in any order in the file.
 */
#include "galaxy/GalaxyMapFile.h"

#include <cctype>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/data/Json.h"

namespace {

// Largest grid a map file may ask for; real maps are below 10 x 10.
constexpr long long kMaxSide = 256;

// A decimal integer with an optional sign and surrounding blanks.
std::optional<long long> ParseDecimal(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // from_chars accepts a leading minus but not a plus, so the plus is removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses trailing text, so "3x" is no number even though its first digit parses.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Accepts both "1" and a bare 1; fractions such as 1.0, booleans and null give nothing.
std::optional<long long> ValueOf(const engine::OrderedJson& value) {
  if (value.is_string()) return ParseDecimal(value.get_ref<const std::string&>());
  if (value.is_number_integer()) return value.get<long long>();
  return std::nullopt;
}

}  // namespace

std::vector<std::pair<long long, long long>> GalaxyMapCellNames(std::string_view name) {
  std::vector<std::pair<long long, long long>> out;
  auto digitsAt = [&](size_t i) {
    size_t j = i;
    while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) ++j;
    return j;
  };
  size_t i = 0;
  while (i < name.size()) {
    if (name[i] != 'r') {
      ++i;
      continue;
    }
    size_t rowEnd = digitsAt(i + 1);
    // After a failed match the scan moves on by one character only, so a later "r" can still start
    // a name: "rr1c2" fails at the first "r" and yields (1, 2) from the second.
    if (rowEnd == i + 1 || rowEnd >= name.size() || name[rowEnd] != 'c') {
      ++i;
      continue;
    }
    size_t colEnd = digitsAt(rowEnd + 1);
    if (colEnd == rowEnd + 1) {
      ++i;
      continue;
    }
    // Digits beyond the range of a number name no cell that could exist.
    long long row = 0, col = 0;
    auto r1 = std::from_chars(name.data() + i + 1, name.data() + rowEnd, row);
    auto r2 = std::from_chars(name.data() + rowEnd + 1, name.data() + colEnd, col);
    // Digits alone can never produce -1, so it marks an overflow that the grid check in
    // ParseGalaxyMap then drops.
    if (r1.ec != std::errc()) row = -1;
    if (r2.ec != std::errc()) col = -1;
    out.emplace_back(row, col);
    // Resumes after the last column digit, so "r1c2r3c4" yields both (1, 2) and (3, 4).
    i = colEnd;
  }
  return out;
}

std::optional<GalaxyMapData> ParseGalaxyMap(std::string_view text, std::string_view fileName, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<GalaxyMapData> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.empty()) return fail("the file is empty");
  std::string parseError;
  auto json = engine::ParseJson(text, &parseError);
  if (!json) return fail("not valid JSON: " + parseError);
  if (!json->is_object()) return fail(std::string("expected an object, found ") + engine::JsonTypeName(*json));

  GalaxyMapData map;
  struct SizeMember {
    const char* name;
    int* out;
    long long min;
  };
  const SizeMember sizes[] = {{"rows", &map.rows, 1},
                              {"columns", &map.columns, 1},
                              {"startrow", &map.startRow, 0},
                              {"startcolumn", &map.startColumn, 0}};
  // All four members are required. The range check comes before the narrowing to int, and it
  // limits rows and columns to 1 to 255, which also bounds the memory taken by the grid.
  for (const auto& s : sizes) {
    auto it = json->find(s.name);
    if (it == json->end()) return fail(std::string("the member \"") + s.name + "\" is missing");
    auto v = ValueOf(*it);
    if (!v || *v < s.min || *v >= kMaxSide)
      return fail(std::string("\"") + s.name + "\": expected a whole number from " + std::to_string(s.min) +
                  " to " + std::to_string(kMaxSide - 1));
    *s.out = static_cast<int>(*v);
  }
  // Indexes count from 0, so with 5 rows a start row of 5 is already outside. This is only a
  // warning: the values are kept, and users of the map must check them before indexing.
  if (map.startRow >= map.rows || map.startColumn >= map.columns)
    engine::Log::Warningf("{}: the start cell r{}c{} lies outside the {} x {} grid", fileName, map.startRow,
                          map.startColumn, map.rows, map.columns);

  map.cells.assign(static_cast<size_t>(map.rows),
                   std::vector<GlobalMapCell>(static_cast<size_t>(map.columns)));
  for (auto it = json->begin(); it != json->end(); ++it) {
    auto names = GalaxyMapCellNames(it.key());
    // The size members end here too: in "rows" and "startrow" no "r" is followed by a digit.
    if (names.empty()) continue;
    auto v = ValueOf(it.value());
    GlobalMapSectorType type = GlobalMapSectorType::Empty;
    if (!v) {
      engine::Log::Warningf("{}: {}: expected \"0\" or \"1\"; the cell is empty", fileName, it.key());
    } else if (*v == 1) {
      type = GlobalMapSectorType::Sector;
    } else if (*v != 0) {
      engine::Log::Warningf("{}: {}: unknown cell type {}; the cell is empty", fileName, it.key(), *v);
    }
    // Every cell named in the key gets the same type. When two members name one cell, such as
    // "r0c1" and "r00c01", the later one wins, even if its bad value made it Empty.
    for (auto [row, col] : names) {
      if (row < 0 || col < 0 || row >= map.rows || col >= map.columns) {
        engine::Log::Warningf("{}: {}: the cell lies outside the {} x {} grid; ignored", fileName, it.key(),
                              map.rows, map.columns);
        continue;
      }
      map.cells[static_cast<size_t>(row)][static_cast<size_t>(col)] = GlobalMapCell(type);
    }
  }
  return map;
}
