// Fuzz target: the settings file reader (data/settings.json). Any text is read without a fault;
// an analytics key is only taken in its valid form, and no problem line echoes the key read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  engine::LogCapture quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::GameSettings settings;
  std::vector<std::string> problems;
  bool ok = engine::Settings::Parse(text, "data/settings.json", settings, problems);
  Check(ok == problems.empty());
  Check(settings.analyticsKey.empty() || engine::Settings::IsValidAnalyticsKey(settings.analyticsKey));
  // The key (when one was read) never appears in a problem line.
  if (!settings.analyticsKey.empty())
    for (const auto& p : problems) Check(p.find(settings.analyticsKey) == std::string::npos);
  return 0;
}
