// Fuzz target: the QA script reader. Any text is parsed without a fault; a script that parses
// has only known commands with arguments their checks accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CampaignScriptCommands.h"
#include "app/DialogScriptCommands.h"
#include "app/MapScriptCommands.h"
#include "app/ScriptRunner.h"
#include "app/UiScriptCommands.h"
#include "engine/core/Log.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  static const bool registered = [] {
    starhive::RegisterUiScriptCommands();
    starhive::RegisterDialogScriptCommands();
    starhive::RegisterMapScriptCommands();
    starhive::RegisterCampaignScriptCommands();
    return true;
  }();
  (void)registered;
  engine::LogCapture quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  int steps = 0;
  starhive::ScriptRunner runner([&] { ++steps; });
  std::vector<std::string> errors;
  bool ok = runner.Parse(text, "fuzz.qa", errors);
  Check(ok == errors.empty());
  for (const auto& e : errors) Check(e.rfind("fuzz.qa:", 0) == 0);
  Check(steps == 0);  // reading never runs anything
  return 0;
}
