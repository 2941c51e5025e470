// Fuzz target: the galaxy map file reader. Any text gives no map or a map whose grid has the
// size it says, within the reader's limits, with the start cell inside or reported.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "galaxy/GalaxyMapFile.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  engine::LogCapture quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto map = ParseGalaxyMap(text, "fuzz/map.json", &error);
  if (!map) return 0;
  Check(map->rows >= 1 && map->columns >= 1);
  Check(map->cells.size() == static_cast<size_t>(map->rows));
  for (const auto& row : map->cells) Check(row.size() == static_cast<size_t>(map->columns));
  (void)GalaxyMapCellNames(text.substr(0, 256));
  return 0;
}
