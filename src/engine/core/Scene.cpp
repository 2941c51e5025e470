/*
 * Owns the object trees of each scene and switches between scenes. One scene is active and is
 * replaced on every load; a second, persistent one keeps its objects across loads. Load only notes
 * a name, and ApplyPendingLoad later passes it to LoadNow, which builds the new scene, tears down
 * the old one, wakes the new one and tells the listeners. Objects stay dormant until their scene
 * is live; from then on, new roots wake as they are added.
 */
#include "engine/core/Scene.h"

#include <map>

#include "engine/core/Destruction.h"
#include "engine/core/Log.h"

namespace engine {

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateObject(std::string name) {
  return AddRoot(GameObject::MakeDetached(std::move(name)));
}

// Takes ownership and returns a plain pointer. A negative or too large index appends. The scene is
// set before activation, so code run by the activation already sees the right one.
GameObject* Scene::AddRoot(std::unique_ptr<GameObject> root, int index) {
  GameObject* raw = root.get();
  raw->parent_ = nullptr;
  raw->SetSceneRecursive(this);
  if (index < 0 || index > static_cast<int>(roots_.size())) roots_.push_back(std::move(root));
  else roots_.insert(roots_.begin() + index, std::move(root));
  if (live_ && raw->activeSelf()) raw->ActivateTree();
  return raw;
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_)
    if (!r->IsDestroying()) out.push_back(r.get());
  return out;
}

// With duplicate names the first root in order wins; objects being destroyed are passed over.
GameObject* Scene::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (r->Name() == name && !r->IsDestroying()) return r.get();
  return nullptr;
}

// For "A/B/C" this finds root A and asks it for "B/C". Without a slash the whole path is the
// root's name.
GameObject* Scene::FindPath(std::string_view path) const {
  size_t slash = path.find('/');
  GameObject* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->Find(path.substr(slash + 1));
}

void Scene::MakeLive() {
  if (live_) return;
  // Set before the walk, so that roots added while others wake are activated by AddRoot; the
  // snapshot does not hold them.
  live_ = true;
  // Awake may move roots (DontDestroyOnLoad) or add new ones: walk a snapshot.
  std::vector<Ref<GameObject>> roots;
  // Ref entries read as empty if an earlier root's activation destroyed the object.
  for (auto& r : roots_) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (GameObject* o = r.Get(); o && o->activeSelf() && o->activeInHierarchy() && o->IsLive()) o->ActivateTree();
}

void Scene::DestroyAll() {
  // Indexing and re-reading the size keep the loop valid if teardown adds roots. Memory is
  // released only after every tree is torn down, so objects can still reach each other meanwhile.
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->DestroyTree();
  roots_.clear();
  live_ = false;
}

// ---- SceneManager ---------------------------------------------------------

struct SceneState {
  std::unique_ptr<Scene> active = std::make_unique<Scene>("");
  std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
  std::map<std::string, SceneBuilder> builders;
  SceneBuilder fallback;
  std::function<bool(const std::string&)> fallbackExists;
  std::optional<std::string> pending;
  std::map<int, std::function<void(const std::string&)>> listeners;
  int nextListener = 1;
  // Both scenes are live from the start, so objects created before any load wake at once.
  SceneState() {
    active->MakeLive();
    persistent->MakeLive();
  }
};
namespace {
// Never destroyed: objects torn down during static destruction would call into
// other statics that are already gone. Engine::Reset and SceneManager::Shutdown
// destroy the objects while everything is alive.
SceneState& S() {
  // Engine::Reset destroys its scenes (SceneManager::Shutdown); builders and load listeners stay registered.
  static SceneState* s = new SceneState;
  return *s;
}
}  // namespace

// The load does not happen here, so the calling object's scene stays in place. If called again
// before ApplyPendingLoad, the last name wins.
void SceneManager::Load(const std::string& name) {
  S().pending = name;
}

bool SceneManager::HasPendingLoad() { return S().pending.has_value(); }

const std::string& SceneManager::ActiveName() { return S().active->Name(); }
Scene& SceneManager::Active() { return *S().active; }
Scene& SceneManager::Persistent() { return *S().persistent; }

void SceneManager::RegisterBuilder(const std::string& name, SceneBuilder builder) {
  S().builders[name] = std::move(builder);
}

void SceneManager::UnregisterBuilder(const std::string& name) { S().builders.erase(name); }

void SceneManager::SetFallbackBuilder(SceneBuilder builder) { S().fallback = std::move(builder); }

void SceneManager::SetFallbackExists(std::function<bool(const std::string&)> exists) {
  S().fallbackExists = std::move(exists);
}

bool SceneManager::Exists(const std::string& name) {
  SceneState& s = S();
  if (s.builders.count(name)) return true;
  // The fallback counts only together with its existence check. LoadNow does not use that check
  // and goes by the fallback's own result.
  return s.fallback && s.fallbackExists && s.fallbackExists(name);
}

int SceneManager::AddLoadedListener(std::function<void(const std::string&)> listener) {
  int id = S().nextListener++;
  S().listeners.emplace(id, std::move(listener));
  return id;
}

void SceneManager::RemoveLoadedListener(int id) { S().listeners.erase(id); }

bool SceneManager::LoadNow(const std::string& name) {
  SceneState& s = S();
  // Built aside and not yet live, so a failed build leaves the current scene untouched. Active()
  // still returns the old scene meanwhile, so a builder must add objects to the scene it is given;
  // the free CreateObject would put them in the old one, which is about to be destroyed.
  auto next = std::make_unique<Scene>(name);
  bool built = false;
  // A registered builder that returns false fails the load; the fallback is tried only for
  // unregistered names.
  if (auto it = s.builders.find(name); it != s.builders.end()) built = it->second(name, *next);
  else if (s.fallback) built = s.fallback(name, *next);
  if (!built) {
    Log::Error("Scene '" + name + "' not found; staying in '" + s.active->Name() + "'");
    return false;
  }
  // The old scene goes first (its listeners disconnect), then the new one comes to life.
  s.active->DestroyAll();
  FlushPendingDestroy();
  s.active = std::move(next);
  s.active->MakeLive();
  // Copied because a listener may add or remove listeners while being called.
  auto listeners = s.listeners;
  for (auto& [id, l] : listeners) l(name);
  return true;
}

void SceneManager::ApplyPendingLoad() {
  SceneState& s = S();
  if (!s.pending) return;
  // The request is taken out before the load, so a Load made by a waking object or a listener
  // survives for the next call.
  std::string name = std::move(*s.pending);
  s.pending.reset();
  LoadNow(name);
}

void SceneManager::Shutdown() {
  SceneState& s = S();
  s.pending.reset();
  s.active->DestroyAll();
  s.persistent->DestroyAll();
  ClearPendingDestroy();
  s.active = std::make_unique<Scene>("");
  s.active->MakeLive();
  // DestroyAll ended the live state, and this scene is reused rather than replaced, so it has to
  // be made live again.
  s.persistent->MakeLive();
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object || object->IsDestroying()) return;
  Scene& persistent = SceneManager::Persistent();
  // Only a persistent root is already done; a child of a persistent object still goes on to become
  // a root of its own.
  if (object->GetScene() == &persistent && !object->Parent()) return;
  // Only whole trees move: a child is taken out of its parent first.
  bool wasActive = object->activeInHierarchy();
  // The active state was read before this because leaving the parent can change it: an enabled
  // object under an inactive parent goes from inactive to active and must be woken below.
  auto self = object->Detach();
  if (!self) return;
  object->SetSceneRecursive(&persistent);
  // Added directly and not through AddRoot, which would activate an already active tree a second
  // time.
  persistent.roots_.push_back(std::move(self));
  bool nowActive = object->activeInHierarchy();
  if (!wasActive && nowActive) object->ActivateTree();
  else if (wasActive && !nowActive) object->DeactivateTree();
}

GameObject* CreateObject(std::string name) { return SceneManager::Active().CreateObject(std::move(name)); }

}  // namespace engine
