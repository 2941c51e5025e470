#pragma once
// GameObjects form an ordered tree owned by their scene; components are owned by
// their object. Lifecycle hooks follow the usual engine order: Awake and OnEnable
// when an active object comes to life, Start before the first Update, OnDisable
// and OnDestroy on the way out.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Scene;
class Routine;
struct RoutineHandle {
  int id = 0;
  explicit operator bool() const { return id != 0; }
};

class Transform {
 public:
  Vec3 localPosition{};
  Vec3 localEulerAngles{};  // degrees
  Vec3 localScale{1, 1, 1};

  explicit Transform(GameObject* owner) : owner_(owner) {}
  // World values follow the parent chain (translation, z rotation and scale).
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Vec3 LossyScale() const;
  float WorldRotationZ() const;
  // Maps a point from this transform's local space to world space.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  GameObject* gameObject() const { return owner_; }

 private:
  GameObject* owner_;
};

// Typed slots: the component types the engine looks up every frame (rectangles, canvases,
// graphics) answer GetComponent<T> from a slot of their object instead of a cast over every
// component. A type takes one with ENGINE_COMPONENT_SLOT(T, N) (N < kComponentSlots); its
// subclasses share it. The slot holds the object's first component of that type.
inline constexpr int kComponentSlots = 9;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  // The registered type name (see TypeRegistry); "Component" when unregistered.
  virtual std::string_view TypeName() const { return "Component"; }
  // The typed slot of this component's type, -1 for none (see ENGINE_COMPONENT_SLOT).
  virtual int Slot() const { return -1; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;
  bool IsStarted() const { return started_; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Routines owned by this component stop when it is disabled or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  template <typename T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend void DestroyImmediate(Component*);
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool destroying_ = false;
};

#define ENGINE_COMPONENT(T)                         \
  static constexpr std::string_view kTypeName = #T; \
  std::string_view TypeName() const override { return kTypeName; }

// In the class body of a slotted type (beside ENGINE_COMPONENT for a concrete one).
#define ENGINE_COMPONENT_SLOT(T, N)                       \
  using SlotType = T;                                     \
  static constexpr int kSlot = N;                         \
  static_assert(N >= 0 && N < ::engine::kComponentSlots); \
  int Slot() const override { return kSlot; }

template <typename T>
concept SlottedComponent = requires {
  T::kSlot;
}
&&std::is_same_v<typename T::SlotType, T>;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  // A tree that is not yet part of a scene: no lifecycle hooks run until it is attached.
  static std::unique_ptr<GameObject> MakeDetached(std::string name);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  int layer = 0;
  std::string tag;

  // Tree.
  GameObject* Parent() const { return parent_; }
  Scene* GetScene() const { return scene_; }
  size_t ChildCount() const { return children_.size(); }
  GameObject* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  std::vector<GameObject*> Children() const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  GameObject* CreateChild(std::string name);
  GameObject* AddChild(std::unique_ptr<GameObject> child, int index = -1);
  // Moves this object under `parent` (nullptr: a root of its scene), keeping its world position.
  void SetParent(GameObject* parent, bool keepWorld = false);
  // Finds a descendant by a path of names joined by '/'.
  GameObject* Find(std::string_view path) const;
  // Path of names from the root, joined by '/'.
  std::string Path() const;
  bool IsAncestorOf(const GameObject* other) const;

  // Active state.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  bool IsLive() const;
  bool IsDestroying() const { return destroying_; }

  // Components.
  Component* AddComponent(std::unique_ptr<Component> component);
  template <typename T, typename... A>
  T* AddComponent(A&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
  }
  template <typename T>
  T* GetComponent() const {
    if constexpr (SlottedComponent<T>) {
      Component* c = slots_[T::kSlot];
      if (!c) return nullptr;
      if (!c->destroying_) return static_cast<T*>(c);
    }
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  // False when the object has no component of the slotted type T at all (being destroyed or
  // disabled ones count): a cheap test before a scan.
  template <SlottedComponent T>
  bool HasAnyOfSlot() const {
    return slots_[T::kSlot] != nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy())
      if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Visits this object and every descendant, depth first in child order.
  template <typename F>
  void ForEachInTree(F&& f) {
    f(this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(f);
  }

 private:
  friend class Scene;
  friend class Component;
  friend class SceneManager;
  friend void Destroy(GameObject*);
  friend void DestroyImmediate(GameObject*);
  friend void DestroyImmediate(Component*);
  friend void DontDestroyOnLoad(GameObject*);

  void SetSceneRecursive(Scene* scene);
  // Sets slot `slot` to the first component of that slot (after a removal).
  void RefillSlot(int slot);
  void ActivateTree();
  void DeactivateTree();
  void DestroyTree();
  void CallAwakeEnable(Component* c);
  std::unique_ptr<GameObject> Detach();

  std::string name_;
  Transform transform_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Component* slots_[kComponentSlots] = {};
  bool activeSelf_ = true;
  bool destroying_ = false;
};

template <typename T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

// Destruction at the end of the frame (the usual way) or at once.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

}  // namespace engine
