#pragma once
// Galaxy map files: one JSON object whose members all hold strings: "rows",
// "columns", "startrow", "startcolumn" and one member per cell named rNcM (row N,
// column M, both from 0) holding "0" (empty) or "1" (sector).
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "galaxy/GlobalMapCell.h"

struct GalaxyMapData {
  int rows = 0;
  int columns = 0;
  int startRow = 0;
  int startColumn = 0;
  GlobalMapGrid cells;  // rows x columns; cells the file does not name are Empty
};

// Parses a map file. Nothing when the text is empty or not a JSON object (the
// reason goes to `error`). Problems that still leave a usable map (a size that is
// not a number, a cell outside the grid, a member that is not a string) are
// logged with the file name and member, and the rest of the file is used.
std::optional<GalaxyMapData> ParseGalaxyMap(std::string_view text, std::string_view fileName,
                                            std::string* error = nullptr);

// Every (row, column) named by the pattern r<digits>c<digits> anywhere in `name`.
std::vector<std::pair<long long, long long>> GalaxyMapCellNames(std::string_view name);
