/*
 * Runs the frame loop and lets other systems plug into it through two registries, frame hooks and
 * reset listeners, whose ids come from one shared counter. Step takes its snapshot of components
 * after the PreUpdate hooks and uses it for both the update and the late update pass. Reset clears
 * the scenes and the clock first and then runs the listeners, while hooks stay installed.
 */
#include "engine/core/Engine.h"

#include <map>
#include <vector>

#include "engine/core/Destruction.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
struct Hook {
  FramePhase phase;
  std::function<void()> fn;
};
std::map<int, Hook>& Hooks() {
  // No reset: hooks are wiring, installed and removed by their owners; they outlive a run.
  static std::map<int, Hook> h;
  return h;
}
int& NextHookId() {
  // No reset: ids stay unique for the whole program.
  static int id = 1;
  return id;
}

// Copies the matching functions before calling them, so a hook may add or remove hooks without
// breaking the walk over the map. The map's order by id makes them run in the order they were
// added.
void RunHooks(FramePhase phase) {
  std::vector<std::function<void()>> fns;
  for (auto& [id, h] : Hooks())
    if (h.phase == phase) fns.push_back(h.fn);
  for (auto& f : fns) f();
}

std::vector<Ref<Component>> Snapshot() {
  std::vector<Ref<Component>> out;
  out.reserve(256);
  for (Scene* s : {&SceneManager::Persistent(), &SceneManager::Active()}) {
    s->ForEachObject([&](GameObject* o) {
      for (auto& c : o->Components()) out.emplace_back(c.get());
    });
  }
  return out;
}
}  // namespace

void Engine::Step(float realDelta) {
  Time::Advance(realDelta);
  RunHooks(FramePhase::PreUpdate);

  auto comps = Snapshot();
  for (auto& r : comps) {
    Component* c = r.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (!c->IsStarted()) {
      // Start runs once, right before the first Update.
      c->started_ = true;
      c->Start();
      // Start may have destroyed or disabled its own component, so the reference is read again
      // before c is touched.
      if (!r.Get() || !c->isActiveAndEnabled()) continue;
    }
    c->Update();
  }
  RoutineScheduler::Resume(false);
  RunHooks(FramePhase::PostUpdate);
  for (auto& r : comps) {
    Component* c = r.Get();
    if (c && c->isActiveAndEnabled() && c->IsStarted()) c->LateUpdate();
  }
  RunHooks(FramePhase::Render);
  RoutineScheduler::Resume(true);
  FlushPendingDestroy();
  RunHooks(FramePhase::PostFrame);
  SceneManager::ApplyPendingLoad();
  RunHooks(FramePhase::EndOfFrame);
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step(Time::kFixedStep);
}

void Engine::RunSeconds(double seconds) {
  // The small margin keeps rounding in the summed steps from adding a frame. A time scale of zero
  // ends the loop after the current step, since game time would stand still.
  double end = Time::time() + seconds - 1e-9;
  do Step(Time::kFixedStep);
  while (Time::time() < end && Time::timeScale() > 0);
}

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  int id = NextHookId()++;
  Hooks().emplace(id, Hook{phase, std::move(hook)});
  return id;
}

void Engine::RemoveHook(int id) { Hooks().erase(id); }

namespace {
std::map<int, std::function<void()>>& ResetListeners() {
  // Set once per program: the resets themselves.
  static std::map<int, std::function<void()>> l;
  return l;
}
}  // namespace

int Engine::AddResetListener(std::function<void()> listener) {
  int id = NextHookId()++;
  ResetListeners().emplace(id, std::move(listener));
  return id;
}

void Engine::Reset() {
  RoutineScheduler::Clear();
  SceneManager::Shutdown();
  // Drops routines started while the scenes shut down.
  RoutineScheduler::Clear();
  Time::Reset();
  for (auto& [id, l] : ResetListeners()) l();
}

}  // namespace engine
