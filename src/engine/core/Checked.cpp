#include "engine/core/Checked.h"

#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void ReportClamped(std::string_view where, double value, double used) {
  // The places reported in this run; forgotten at the engine's reset, so each run (and each
  // test) reports its own.
  static std::set<std::string, std::less<>> reported;
  static const int listener = Engine::AddResetListener([] { reported.clear(); });
  (void)listener;
  if (reported.count(where)) return;
  reported.emplace(where);
  Log::Errorf("{}: the value {} is out of range; {} is used", where, value, used);
}

}  // namespace engine
