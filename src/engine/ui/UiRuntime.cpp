#include "engine/ui/UiRuntime.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace {
int& HookId() {
  // No reset: the hook stays installed across resets, like every engine hook; RemoveUiRuntime removes it.
  static int id = 0;
  return id;
}
}  // namespace

void RunUiPreUpdate() {
  Input::Update();
  LayoutSystem::UpdateAll();
  EventSystem::Process();
}

void InstallUiRuntime() {
  RemoveUiRuntime();
  HookId() = Engine::AddHook(FramePhase::PreUpdate, [] { RunUiPreUpdate(); });
}

void RemoveUiRuntime() {
  if (HookId()) Engine::RemoveHook(HookId());
  HookId() = 0;
}

void ResetUiState() {
  Input::Reset();
  EventSystem::Reset();
}

}  // namespace engine
