/*
 * Keeps template builders in one function-local registry and turns a name into an object tree.
 * Instantiate goes through Build, which tries the builder registered under the name and otherwise
 * the fallback, then moves the finished tree to the parent or to the active scene.
 */
#include "engine/core/Templates.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
struct TemplateState {
  std::map<std::string, TemplateBuilder> builders;
  TemplateBuilder fallback;
};
TemplateState& T() {
  // Set once per program: the registry of template builders.
  static TemplateState t;
  return t;
}
}  // namespace

void Templates::Register(const std::string& name, TemplateBuilder builder) { T().builders[name] = std::move(builder); }
void Templates::SetFallback(TemplateBuilder builder) { T().fallback = std::move(builder); }
bool Templates::Exists(const std::string& name) { return T().builders.count(name) > 0 || T().fallback; }

std::unique_ptr<GameObject> Templates::Build(const std::string& name) {
  std::unique_ptr<GameObject> tree;
  // A registered builder that returns null is not retried with the fallback; the null leads to the
  // error below.
  if (auto it = T().builders.find(name); it != T().builders.end()) tree = it->second(name);
  else if (T().fallback) tree = T().fallback(name);
  if (!tree) Log::Error("Template '" + name + "' not found");
  return tree;
}

GameObject* Templates::Instantiate(const std::string& name, GameObject* parent) {
  auto tree = Build(name);
  if (!tree) return nullptr;
  return parent ? parent->AddChild(std::move(tree)) : SceneManager::Active().AddRoot(std::move(tree));
}

void Templates::Clear() {
  T().builders.clear();
  T().fallback = nullptr;
}

}  // namespace engine
