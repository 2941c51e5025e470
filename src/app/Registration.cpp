#include "app/Registration.h"

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/ScriptRunner.h"
#include "engine/backend/Backend.h"
#include "engine/core/TypeFields.h"
#include "engine/data/Json.h"
#include "engine/data/PrefsStore.h"
#include "engine/scenefile/SceneFile.h"
#include "foundation/SingletonManager.h"
#include "tools/soundgen/SoundGen.h"

namespace starhive {

void RegisterGameTypes() {
  engine::Register<SingletonManager>().Field("m_singletones", &SingletonManager::m_singletones);
}

void InstallGame(engine::IBackend&) {
  engine::InstallSceneFileReaders();
  ScriptRunner::SetDumpProvider("prefs", [] {
    std::string err;
    auto j = engine::ParseJson(engine::PrefsStore::Current().ToJsonObject(), &err);
    return j ? *j : nlohmann::ordered_json::object();
  });
}

std::optional<int> RunSubcommand(const std::vector<std::string>& args, const GameOptions& options) {
  std::string data = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args.front() == "soundgen") return soundgen::RunSoundGen(rest, data);
  return std::nullopt;
}

}  // namespace starhive
