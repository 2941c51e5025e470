#include "foundation/SingletonManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"

void SingletonManager::Awake() {
  if (s_isInstantiated) return;
  s_isInstantiated = true;
  for (const auto& name : m_singletones) engine::Templates::Instantiate(name);
}

namespace {
// The engine's reset (around every test, at the end of a run) lets the next first
// scene create the managers again.
[[maybe_unused]] const int kResetListener =
    engine::Engine::AddResetListener([] { SingletonManager::s_isInstantiated = false; });
}  // namespace
