#pragma once
// Object templates: named recipes that build an object tree (a designer file under
// assets/templates/ or a builder registered in code). Instantiating one attaches
// the tree, so its lifecycle hooks run as for any new object.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {

class Scene;
using TemplateBuilder = std::function<std::unique_ptr<GameObject>(const std::string& name)>;

class Templates {
 public:
  static void Register(const std::string& name, TemplateBuilder builder);
  // Builds templates that have no registered builder (the template file reader).
  static void SetFallback(TemplateBuilder builder);
  static bool Exists(const std::string& name);
  // Builds the tree without attaching it (nullptr and a logged error when unknown).
  static std::unique_ptr<GameObject> Build(const std::string& name);
  // Builds and attaches under `parent`, or as a root of the active scene when parent is null.
  static GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);
  static void Clear();
};

}  // namespace engine
