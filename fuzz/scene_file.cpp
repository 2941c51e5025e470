// Fuzz target: the scene and template readers, with every type the game registers. The first
// byte chooses the reader; any text gives a scene or a template (possibly empty) and problems
// with the file name, without a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scenefile/SceneFile.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  static const bool registered = [] {
    starhive::RegisterGameTypes();
    return true;
  }();
  (void)registered;
  engine::LogCapture quiet;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    engine::SceneFileResult result;
    auto root = engine::ReadTemplateText(text, "templates/Fuzz.json", &result);
    for (const auto& p : result.problems) Check(!p.empty());
  } else {
    engine::Scene scene("Fuzz");
    auto result = engine::ReadSceneText(text, "scenes/Fuzz.json", scene);
    for (const auto& p : result.problems) Check(!p.empty());
  }
  return 0;
}
