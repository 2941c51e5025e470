#include "app/Game.h"

#include <SDL.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/Registration.h"
#include "app/ScriptRunner.h"
#include "app/StoreSetup.h"
#include "engine/audio/Audio.h"
#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "foundation/Splash.h"
#include "progression/GamePlayer.h"

namespace starhive {
namespace fs = std::filesystem;

namespace {
// The program's path as started (argv[0]), for when /proc is not mounted (a chroot).
std::string& ProgramName() {
  // Set once by Main.
  static std::string name;
  return name;
}

// Where the running binary lies: /proc/self/exe, else argv[0] (a path, or a name looked
// up in PATH the way the shell found it).
fs::path ExecutablePath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe;
  const std::string& name = ProgramName();
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return fs::absolute(name, ec);
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (!candidate.parent_path().empty() && fs::exists(candidate, ec)) return candidate;
    start = end + 1;
  }
  return {};
}
}  // namespace

std::string DefaultDataDir() {
  // An installed or moved build finds its assets beside the binary; a build tree uses the source folder.
  std::error_code ec;
  fs::path exe = ExecutablePath();
  if (!exe.empty()) {
    for (fs::path p : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share/starhive/assets"})
      if (fs::is_directory(p / "data", ec)) return p.string();
  }
  return STARHIVE_ASSETS_DIR;
}

const char* const kUsageLine =
    "usage: starhive [OPTIONS]  |  starhive validate [--data DIR]  |  starhive soundgen [--check] [--recipes DIR] "
    "[--out DIR]  |  starhive simulate [--policy NAME] [--runs N] [--galaxy G | --campaign] [--out DIR]";

// Loads the opening scene; when it cannot be read, shows the reason (a message box in a
// window, stderr headless) and returns false, so the caller can open the main menu instead.
bool LoadFirstScene(const std::string& name) {
  std::vector<engine::LogEntry> problems;
  bool loaded = false;
  {
    engine::LogCapture capture;
    loaded = engine::SceneManager::LoadNow(name);
    problems = capture.Entries();
  }
  std::string why;
  for (const auto& e : problems) {
    engine::Log::Write(e.level, e.message);  // the capture kept them from the log: pass them on
    if (e.level == engine::LogLevel::Error && why.empty()) why = e.message;
  }
  if (loaded) return true;
  engine::AlertRequest alert;
  alert.title = "Starhive";
  alert.message = "The opening screen could not be read (" + (why.empty() ? "scene \"" + name + "\" not found" : why) +
                  "). The game goes on at the main menu.";
  alert.neutral = "OK";
  engine::Log::Error(alert.message);
  engine::Platform::Alerts().Show(alert, [](engine::AlertButton) {});
  return false;
}

int BadCommandLine(const std::string& problem) {
  std::cerr << "starhive: " << problem << "\n" << kUsageLine << "\nRun with --help for more information.\n";
  return 2;
}

std::optional<int> ParseCommandLine(int argc, char** argv, GameOptions& o, std::vector<std::string>& rest) {
  CLI::App app{"Starhive: a turn-based space expedition.", "starhive"};
  app.set_version_flag("--version", std::string("starhive ") + STARHIVE_VERSION);
  app.add_flag("--headless", o.headless,
               "No window, no audio device; needs --script (fixed 1/60 s frames; the run ends with the script)");
  app.add_option("--prefs", o.prefsPath, "Preference store file (default: the per-user data folder)");
  app.add_option("--data", o.dataDir, "Assets folder (default: the bundled assets)");
  app.add_option("--seed", o.seed, "Seed of the random numbers");
  app.add_option("--script", o.scriptPath, "Run a QA script");
  app.add_option("--screenshot-dir", o.screenshotDir, "Folder for screenshots (F12 in a window)");
  app.add_option("--scene", o.scene, "Start at this scene instead of the splash");
  app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
  app.add_option("--renderer", o.renderer,
                 "How a window draws: auto (the GPU when there is one, else software), gpu or software")
      ->check(CLI::IsMember({"auto", "gpu", "software"}));
  std::string window;
  app.add_option("--window", window, "Window size as WxH, e.g. 1280x720");
  app.add_flag("--quiet", o.quiet, "Print only warnings and errors");
  app.add_flag("--verbose", o.verbose, "Also print the debug lines");
  // The tools read their own arguments (and answer their own --help).
  struct Tool {
    const char* name;
    const char* description;
  };
  std::vector<CLI::App*> tools;
  for (Tool t : {Tool{"validate", "Check the designer data and list every problem (starhive validate --help)"},
                 Tool{"soundgen", "Write the game's sounds from their recipes (starhive soundgen --help)"},
                 Tool{"simulate", "Play expeditions headless and write a balance report (starhive simulate --help)"}}) {
    CLI::App* sub = app.add_subcommand(t.name, t.description);
    sub->prefix_command();
    sub->set_help_flag();
    tools.push_back(sub);
  }
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return BadCommandLine(e.what());
  }
  for (CLI::App* sub : tools) {
    if (!sub->parsed()) continue;
    rest.push_back(sub->get_name());
    for (auto& a : sub->remaining()) rest.push_back(a);
    return std::nullopt;
  }
  if (!window.empty()) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(window.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 320 || h < 240 ||
        w > 16384 || h > 16384)
      return BadCommandLine("--window expects WIDTHxHEIGHT (at least 320x240), got '" + window + "'");
    o.width = w;
    o.height = h;
    o.windowGiven = true;
  }
  if (o.quiet && o.verbose) return BadCommandLine("--quiet and --verbose contradict each other");
  if (o.headless && o.scriptPath.empty())
    return BadCommandLine(
        "--headless needs --script FILE: without a window nobody can play, and a headless run "
        "lasts as long as its script");
  return std::nullopt;
}

namespace {

std::string DefaultPrefsPath() {
  char* base = SDL_GetPrefPath("Starhive", "Starhive");
  std::string dir = base ? base : "./";
  SDL_free(base);
  return dir + "prefs.db";
}

}  // namespace

int RunGame(const GameOptions& o) {
  if (o.quiet) engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  if (o.verbose) engine::Log::SetConsoleLevel(engine::LogLevel::Debug);
  engine::Application::SetHeadless(o.headless);

  std::string data = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  if (!fs::is_directory(data)) return BadCommandLine("the data folder '" + data + "' does not exist");
  engine::AssetDatabase::SetRoot(data);
  engine::Settings::LoadFile();
  std::string prefs = o.prefsPath.empty() ? DefaultPrefsPath() : o.prefsPath;
  engine::AssetDatabase::SetUserDataDir(fs::path(prefs).parent_path().string());
  // A store that cannot be used is never replaced silently: the player is told and chooses.
  const StorePrompt storePrompt = SystemStorePrompt(o.headless);
  if (!OpenPreferenceStore(prefs, storePrompt)) return 1;
  OfferNewerBackup(prefs, SystemBackupPrompt(o.headless));

  uint64_t seed = o.seed ? *o.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::Seed(seed);

  // Types and script commands first: the script is checked against the commands.
  RegisterGameTypes();
  std::function<void()> stepFn;
  ScriptRunner script([&] { stepFn(); });
  if (!o.scriptPath.empty()) {
    std::vector<std::string> errors;
    if (!script.LoadFile(o.scriptPath, errors)) {
      for (auto& e : errors) std::cerr << e << "\n";
      return 2;
    }
  }

  engine::BackendConfig cfg;
  cfg.headless = o.headless;
  cfg.width = o.width;
  cfg.height = o.height;
  cfg.fullscreen = o.fullscreen;
  cfg.screenshotDir = o.screenshotDir;
  cfg.renderer = o.renderer == "gpu"        ? engine::RendererChoice::Gpu
                 : o.renderer == "software" ? engine::RendererChoice::Software
                                            : engine::RendererChoice::Auto;
  // The player's window comes back as it was left, unless the command line or a QA
  // script (which needs a known size) says otherwise.
  cfg.rememberWindow = !o.windowGiven && !o.fullscreen && o.scriptPath.empty();
  if (!o.headless) engine::InstallSdlBackend();
  std::unique_ptr<engine::IBackend> backend =
      o.headless ? engine::CreateHeadlessBackend() : engine::CreateWindowBackend();
  std::string error;
  if (!backend || !backend->Init(cfg, &error)) {
    std::cerr << "starhive: cannot open a window" << (error.empty() ? "" : " (" + error + ")")
              << "; run with --headless to play without one.\n";
    return 3;
  }

  engine::Audio::Init(o.headless);
  InstallGame(*backend, o.screenshotDir);
  InstallStoreFailureHandling(storePrompt);

  std::string first = o.scene.empty() ? std::string(kFirstScene) : o.scene;
  if (o.scene.empty() && !LoadFirstScene(first)) {
    // The opening screen cannot be read (a damaged or missing scene file): the player still
    // gets the main menu, and is told why the opening was skipped.
    first = Splash::kMainMenuScene;
  }
  // The cabin shows a launched flight: asked for by name, a flight is launched from the menu
  // (as "Fly" would) instead of opening the cabin over no sector, whose end would record a
  // flight of no length.
  const bool launchFlight = first == "Cabin";
  if (launchFlight) first = Splash::kMainMenuScene;
  if (!engine::SceneManager::LoadNow(first)) {
    std::cerr << "starhive: scene '" << first << "' not found\n";
    engine::Engine::Reset();
    engine::Audio::Shutdown();
    backend->Shutdown();
    return 2;
  }
  if (launchFlight) {
    engine::Engine::Step(engine::Time::kFixedStep);  // the menu's first frame loads the profile
    if (GamePlayer* gp = GamePlayer::Instance())
      gp->LaunchExpedition(gp->START_GLOBALMAP_ROW, gp->START_GLOBALMAP_COLUMN);
    engine::Engine::Step(engine::Time::kFixedStep);  // the launch opens the cabin at the frame's end
  }

  // One frame: input, game logic, drawing. Headless runs use fixed 1/60 s steps.
  double last = backend->NowSeconds();
  auto step = [&] {
    if (!backend->PumpEvents()) {
      engine::Application::Quit(0);
    }
    float dt = engine::Time::kFixedStep;
    if (!o.headless) {
      double now = backend->NowSeconds();
      dt = static_cast<float>(std::min(0.1 + backend->TakeIdleSeconds(), std::max(0.0, now - last)));
      last = now;
    }
    engine::Engine::Step(dt);
    backend->RenderFrame();
  };

  int code = 0;
  if (!o.scriptPath.empty()) {
    stepFn = step;
    code = script.Run();
    if (code != 0) engine::Application::Quit(code);
    else if (o.headless) engine::Application::Quit(0);  // a headless script ends the run
  }
  while (!engine::Application::IsQuitRequested()) step();
  if (code == 0) code = engine::Application::ExitCode();

  engine::Application::NotifyQuit();
  if (!FinalSave() && code == 0) code = kExitNotSaved;
  RemoveStoreFailureHandling();
  engine::Engine::Reset();
  engine::Audio::Shutdown();
  backend->Shutdown();
  return code;
}

int Main(int argc, char** argv) {
  if (argc > 0 && argv[0]) ProgramName() = argv[0];
  GameOptions options;
  std::vector<std::string> rest;
  if (auto code = ParseCommandLine(argc, argv, options, rest)) return *code;
  if (!rest.empty()) {
    if (auto code = RunSubcommand(rest, options)) return *code;
    return BadCommandLine("unknown command '" + rest.front() + "'");
  }
  return RunGame(options);
}

}  // namespace starhive
