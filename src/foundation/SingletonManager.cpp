#include "foundation/SingletonManager.h"

#include "engine/core/Templates.h"

void SingletonManager::Awake() {
  if (s_isInstantiated) return;
  s_isInstantiated = true;
  for (const auto& name : m_singletones) engine::Templates::Instantiate(name);
}
