/*
 * Connects the game's parts to the engine and offers the ways to start it. RegisterGameTypes fills
 * the type registry and the table of script commands, once per program. InstallGame prepares a run
 * with a backend and InstallOffscreenGame one without; both go through InstallGameSystems for the
 * readers, hooks and dump section they share. RunSubcommand instead hands the command line to one
 * of three tools and returns its result.
 */
#include "app/Registration.h"

#include "app/FocusNavigator.h"
#include "app/PeopleSettings.h"

#include <nlohmann/json.hpp>

#include "achievements/AchievementsManager.h"
#include "app/CampaignScriptCommands.h"
#include "app/DialogScriptCommands.h"
#include "app/Game.h"
#include "app/MapScriptCommands.h"
#include "app/ScriptRunner.h"
#include "app/UiScriptCommands.h"
#include "audio/AudioManager.h"
#include "engine/audio/Audio.h"
#include "engine/backend/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeFields.h"
#include "engine/data/Json.h"
#include "engine/data/PrefsStore.h"
#include "engine/render/Screen.h"
#include "engine/scene2d/Animation.h"
#include "engine/scene2d/ObjectPool.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Signal.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "expedition/Expedition.h"
#include "expedition/GameEvent.h"
#include "foundation/EventHub.h"
#include "foundation/GameServices.h"
#include "foundation/SingletonManager.h"
#include "foundation/Splash.h"
#include "progression/ProgressionRegistration.h"
#include "screens/ScreenQaChecks.h"
#include "screens/ScreenRegistration.h"
#include "sim/Simulator.h"
#include "text/TextRegistration.h"
#include "tools/soundgen/SoundGen.h"
#include "tools/validate/Validator.h"
#include "tutorial/TutorialBase.h"
#include "ui/UiRegistration.h"

namespace starhive {

void RegisterGameTypes() {
  // Set once per program: the registry of types outlives a reset.
  static bool done = false;
  // A second call returns here, so callers such as InstallOffscreenGame may call this without
  // knowing whether it has already run.
  if (done) return;
  done = true;
  // Engine components first: game types may name them as bases.
  engine::RegisterUiTypes();
  engine::RegisterAudioTypes();
  engine::RegisterAnimationTypes();
  engine::RegisterObjectPoolTypes();
  engine::Register<SingletonManager>().Field("m_singletones", &SingletonManager::m_singletones);
  RegisterSplashTypes();
  RegisterPeopleSettingsTypes();
  RegisterTextTypes();
  RegisterDialogAndInputTypes();
  Achievements::RegisterAchievementTypes();
  RegisterAudioGameTypes();
  RegisterExpeditionTypes();
  RegisterProgressionTypes();
  InstallGameEventsLoader();
  RegisterScreenTypes();
  RegisterTutorialTypes();
  // Script commands: the runner checks every line against them when it reads a script.
  RegisterUiScriptCommands();
  RegisterDialogScriptCommands();
  RegisterMapScriptCommands();
  RegisterCampaignScriptCommands();
  ScriptCommand expectPref;
  expectPref.minArgs = 3;
  expectPref.maxArgs = 3;
  expectPref.usage = "expect-pref KEY[/MEMBER...] =|!=|>|>=|<|<= VALUE";
  expectPref.run = [](ScriptRunner&, const ScriptLine& l) -> std::optional<std::string> {
    // CheckPref returns a reason on failure and nothing on success; the command's name is put in
    // front so that the script's error line tells which check failed.
    if (auto why = screens_qa::CheckPref(l.args)) return "expect-pref: " + *why;
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("expect-pref", expectPref);
  ScriptCommand launchSector;
  launchSector.minArgs = 1;
  launchSector.maxArgs = 2;
  launchSector.usage = "launch-sector TYPE [LENGTH]";
  launchSector.run = [](ScriptRunner&, const ScriptLine& l) -> std::optional<std::string> {
    if (auto why = screens_qa::LaunchSector(l.args)) return "launch-sector: " + *why;
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("launch-sector", launchSector);
  // Sets a resource of the running flight (an alarm on demand, for measuring a pulsing minute).
  ScriptCommand setResource;
  setResource.minArgs = 2;
  setResource.maxArgs = 2;
  setResource.usage = "set-resource air|food|fuel VALUE";
  setResource.run = [](ScriptRunner&, const ScriptLine& l) -> std::optional<std::string> {
    Expedition* e = Expedition::Running();
    if (!e) return "set-resource: no flight is running";
    // An unknown word and a known resource whose reference is empty both end as null, so they
    // share the error below.
    SecondaryResource* r = l.args[0] == "air"    ? e->m_Air.Get()
                           : l.args[0] == "food" ? e->m_Food.Get()
                           : l.args[0] == "fuel" ? e->m_Fuel.Get()
                                                 : nullptr;
    if (!r) return "set-resource: no resource '" + l.args[0] + "' (air, food, fuel)";
    int v = 0;
    try {
      v = std::stoi(l.args[1]);
    } catch (const std::exception&) {
      return "set-resource: '" + l.args[1] + "' is not a whole number";
    }
    r->SetCurrentValue(v);
    // The flight is told after the value has been set, so its reaction can work from the new
    // amount.
    e->OnParameterValueChanged();
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("set-resource", setResource);
}

namespace {

// What every run needs besides its backend.
void InstallGameSystems() {
  // Both ways of starting a run call this, so a system added here reaches windowed and offscreen
  // runs alike.
  engine::InstallSceneFileReaders();
  PeopleSettings::Install();
  engine::InstallTweens();
  engine::InstallAnimation();
  // Buttons set up in scene files may send hub messages.
  engine::SetUiMessageSender([](int id) { EventHub::SendSimpleEvent(static_cast<SimpleEvents>(id)); });
  // Replaces the empty "prefs" object that BuildDump starts with. If the store's text does not
  // parse, the section stays an empty object and the dump still succeeds; the parser's message is
  // dropped.
  ScriptRunner::SetDumpProvider("prefs", [] {
    std::string err;
    auto j = engine::ParseJson(engine::PrefsStore::Current().ToJsonObject(), &err);
    return j ? *j : nlohmann::ordered_json::object();
  });
}

}  // namespace

// Component types and script commands come from RegisterGameTypes, which is a separate call. The
// backend is passed on by address, so it has to outlive the script commands that use it.
void InstallGame(engine::IBackend& backend, const std::string& screenshotDir) {
  InstallGameSystems();
  InstallFocusNavigation();
  SetUiScriptBackend(&backend, screenshotDir);
}

void InstallOffscreenGame(int width, int height) {
  engine::Screen::SetSize(width, height);
  RegisterGameTypes();
  // The reset comes before the systems are installed, so it cannot undo what they set up. The
  // types may be registered earlier because their registry survives it.
  engine::Engine::Reset();
  InstallGameSystems();
  engine::InstallUiRuntime();
}

std::optional<int> RunSubcommand(const std::vector<std::string>& args, const GameOptions& options) {
  std::string data = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  // args must hold at least the subcommand word, since front() and begin() + 1 are not valid on an
  // empty list. The tool gets what follows the word: "validate a b" passes on "a" and "b".
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args.front() == "soundgen") return soundgen::RunSoundGen(rest, data);
  if (args.front() == "validate") return validate::RunValidate(rest, data);
  // The simulator receives type registration as a callback and decides itself when to run it; the
  // other two tools are started without it.
  if (args.front() == "simulate") return sim::RunSimulate(rest, data, [] { RegisterGameTypes(); });
  return std::nullopt;
}

}  // namespace starhive
