#include "engine/core/Application.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
std::string& Version() {
  // Set once per program, from the build and the project settings.
  static std::string v = STARHIVE_VERSION;
  return v;
}
std::string& Display() {
  // Set once per program, from the project settings.
  static std::string v = "Starhive";
  return v;
}

// Every live component of both scenes, collected first so hooks may change the tree.
std::vector<Ref<Component>> LiveComponents() {
  std::vector<Ref<Component>> out;
  for (Scene* s : {&SceneManager::Active(), &SceneManager::Persistent()}) {
    s->ForEachObject([&](GameObject* o) {
      for (auto& c : o->Components()) out.emplace_back(c.get());
    });
  }
  return out;
}
}  // namespace

void Application::Quit(int exitCode) {
  if (!quitRequested_) Log::Info("Application quit requested");
  quitRequested_ = true;
  exitCode_ = exitCode;
}

void Application::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  for (auto& r : LiveComponents())
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Application::NotifyQuit() {
  if (quitNotified_) return;
  quitNotified_ = true;
  for (auto& r : LiveComponents())
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) c->OnApplicationQuit();
}

void Application::SetKeepAwake(bool value) { keepAwake_ = value; }

void Application::ResetRunState() {
  quitRequested_ = false;
  exitCode_ = 0;
  paused_ = false;
  quitNotified_ = false;
}

namespace {
// Without it a quit asked in one run (a test, a QA script) ends the next one at once.
[[maybe_unused]] const int kResetListener = Engine::AddResetListener([] { Application::ResetRunState(); });
}  // namespace

const std::string& Application::VersionName() { return Version(); }
void Application::SetVersionName(std::string v) { Version() = std::move(v); }
const std::string& Application::DisplayName() { return Display(); }
void Application::SetDisplayName(std::string v) { Display() = std::move(v); }

}  // namespace engine
