#pragma once
// Placed in every scene: the first one to come to life creates the managers from
// their templates, in list order; later ones create nothing.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class SingletonManager : public engine::Component {
 public:
  ENGINE_COMPONENT(SingletonManager)
  std::vector<std::string> m_singletones;  // template names
  static inline bool s_isInstantiated = false;

  void Awake() override;
};
