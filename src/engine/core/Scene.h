#pragma once
// Scenes own root objects. One scene is active at a time; a second, persistent
// scene holds the objects kept across loads (DontDestroyOnLoad).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  GameObject* CreateObject(std::string name);
  GameObject* AddRoot(std::unique_ptr<GameObject> root, int index = -1);
  std::vector<GameObject*> Roots() const;
  size_t RootCount() const { return roots_.size(); }
  GameObject* FindRoot(std::string_view name) const;
  // Finds an object by a path whose first name is a root.
  GameObject* FindPath(std::string_view path) const;
  bool IsLive() const { return live_; }

  template <typename F>
  void ForEachObject(F&& f) {
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->ForEachInTree(f);
  }

 private:
  friend class GameObject;
  friend class SceneManager;
  friend struct SceneState;
  friend void DontDestroyOnLoad(GameObject*);
  void MakeLive();
  void DestroyAll();

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool live_ = false;
};

// Builds the scene of the given name into `scene` (the presentation layer reads
// assets/scenes/NAME.json; tests register builders). Returns false when there is
// no such scene.
using SceneBuilder = std::function<bool(const std::string& name, Scene& scene)>;

class SceneManager {
 public:
  // Requests a scene change; it happens at the end of the current frame.
  static void Load(const std::string& name);
  // Loads at once (used at start-up and by tests).
  static bool LoadNow(const std::string& name);
  static bool HasPendingLoad();
  static const std::string& ActiveName();
  static Scene& Active();
  static Scene& Persistent();
  // Scenes register here (name -> builder); a fallback builder handles names read from files.
  static void RegisterBuilder(const std::string& name, SceneBuilder builder);
  static void UnregisterBuilder(const std::string& name);
  static void SetFallbackBuilder(SceneBuilder builder);
  // Tells whether the fallback builder knows a scene (e.g. its file exists).
  static void SetFallbackExists(std::function<bool(const std::string&)> exists);
  // True when a scene of this name can be loaded.
  static bool Exists(const std::string& name);
  // Listeners told after each load, with the new scene's name.
  static int AddLoadedListener(std::function<void(const std::string&)> listener);
  static void RemoveLoadedListener(int id);

  // End-of-frame step: applies a pending load.
  static void ApplyPendingLoad();
  // Destroys every object of both scenes (process shutdown and test isolation).
  static void Shutdown();
};

void DontDestroyOnLoad(GameObject* object);

// Every component of type T in the loaded scenes (active scene first, then persistent).
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Scene* s : {&SceneManager::Active(), &SceneManager::Persistent()}) {
    for (GameObject* root : s->Roots()) root->GetComponentsInChildren<T>(out, includeInactive);
  }
  return out;
}

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  auto all = FindObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

// Creates a root object in the active scene.
GameObject* CreateObject(std::string name);

}  // namespace engine
