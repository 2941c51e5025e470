// Fuzz target: the events-file reader. Any text gives a list of events (possibly
// empty) without crashing; every event's answers hold at most five slots, the last
// slot of a non-empty answer is filled, and every outcome string parses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "expedition/GameEvent.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto events = LoadGameEvents(text, "fuzz/events.json");
  for (const auto& e : events) {
    Check(e != nullptr);
    for (const auto& slots : e->consequences) {
      Check(slots.size() <= 5);
      if (!slots.empty()) Check(slots.back().has_value());
      for (const auto& s : slots) {
        if (!s) continue;
        Check(s->probability > 0);
        for (const auto& step : ParseOutcome(s->result)) Check(step.action.has_value() != !step.problem.empty());
      }
    }
    (void)e->Problems();
  }
  return 0;
}
