/*
 * Carries out the lifecycle of the object tree: placing, activating, moving and destroying objects
 * and components, plus the math between local and world space. Attaching, reparenting and
 * SetActive lead to ActivateTree or DeactivateTree when an object's effective state changes, and
 * flags on each component keep Awake to one call and pair OnEnable with OnDisable. Hooks may
 * change the tree while it is being activated, so activation checks tokens and Refs again after
 * they return. Destroy queues its target, and FlushPendingDestroy later hands it to
 * DestroyImmediate, which runs the hooks before it frees the memory.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Destruction.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

// ---- Transform ------------------------------------------------------------

namespace {
// Turns v counter-clockwise about the z axis and keeps z: (1, 0) by 90 degrees gives (0, 1). Zero
// degrees returns the input exactly, without rounding.
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// Scales, rotates, then translates, and lets the parent do the same with the result. With scale 2,
// rotation 90 and position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
  p = Rotate(p, localEulerAngles.z) + localPosition;
  GameObject* parent = owner_->Parent();
  return parent ? parent->transform().TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order, beginning with the outermost parent. An axis with zero
// scale cannot be inverted and yields 0 instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  GameObject* parent = owner_->Parent();
  Vec3 p = parent ? parent->transform().InverseTransformPoint(world) : world;
  p = Rotate(p - localPosition, -localEulerAngles.z);
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(p.x, localScale.x), div(p.y, localScale.y), div(p.z, localScale.z)};
}

// localPosition is already in the parent's space, so this object's own scale and rotation play no
// part.
Vec3 Transform::Position() const {
  GameObject* parent = owner_->Parent();
  return parent ? parent->transform().TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
  GameObject* parent = owner_->Parent();
  localPosition = parent ? parent->transform().InverseTransformPoint(world) : world;
}

Vec3 Transform::LossyScale() const {
  GameObject* parent = owner_->Parent();
  Vec3 s = localScale;
  if (parent) {
    Vec3 ps = parent->transform().LossyScale();
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

float Transform::WorldRotationZ() const {
  GameObject* parent = owner_->Parent();
  return localEulerAngles.z + (parent ? parent->transform().WorldRotationZ() : 0.0f);
}

// ---- Component ------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && owner_ && owner_->activeInHierarchy() && owner_->IsLive();
}

// On an object that is not live or not active, or before Awake, this just records the flag;
// CallAwakeEnable reads it when the object comes to life.
void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (!owner_ || !owner_->IsLive() || !owner_->activeInHierarchy() || !awoken_) return;
  if (value && !enableCalled_) {
    enableCalled_ = true;
    OnEnable();
  } else if (!value && enableCalled_) {
    enableCalled_ = false;
    // Routines stop before the hook, so none of the old ones outlives the disable, while
    // enableCalled_ is already false if OnDisable calls back into SetEnabled.
    RoutineScheduler::StopAll(this);
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!isActiveAndEnabled()) {
    Log::Warning("Cannot start a routine on an inactive component " + std::string(TypeName()) +
                 (owner_ ? " of " + owner_->Name() : std::string()));
    return {};
  }
  return RoutineHandle{RoutineScheduler::Start(this, std::move(routine))};
}

void Component::StopRoutine(RoutineHandle handle) {
  if (handle) RoutineScheduler::Stop(handle.id);
}

void Component::StopAllRoutines() { RoutineScheduler::StopAll(this); }

// ---- GameObject -----------------------------------------------------------

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  // Children and components go first; their tokens expire with them.
  children_.clear();
  // The slots are raw pointers into components_, so they are cleared before the components are
  // freed.
  for (auto*& slot : slots_) slot = nullptr;
  components_.clear();
}

std::unique_ptr<GameObject> GameObject::MakeDetached(std::string name) {
  return std::make_unique<GameObject>(std::move(name));
}

std::vector<GameObject*> GameObject::Children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

int GameObject::SiblingIndex() const {
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
  } else if (scene_) {
    for (size_t i = 0; i < scene_->roots_.size(); ++i)
      if (scene_->roots_[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

// The index counts positions after this object has been taken out: in A, B, C, moving A to 1 gives
// B, A, C. Values outside the list are clamped to its ends.
void GameObject::SetSiblingIndex(int index) {
  // children_ merely marks the case of a detached root, which has no siblings to be ordered among.
  auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  if (&list == &children_) return;
  int cur = SiblingIndex();
  auto self = std::move(list[cur]);
  list.erase(list.begin() + cur);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, std::move(self));
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

bool GameObject::IsLive() const { return scene_ && scene_->live_ && !destroying_; }

GameObject* GameObject::CreateChild(std::string name) { return AddChild(MakeDetached(std::move(name))); }

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

// The child is linked and knows its scene before its hooks run, so Awake can already reach its
// parent and siblings. A negative index, or one past the end, appends.
GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child, int index) {
  GameObject* raw = child.get();
  raw->parent_ = this;
  raw->SetSceneRecursive(scene_);
  if (index < 0 || index > static_cast<int>(children_.size())) children_.push_back(std::move(child));
  else children_.insert(children_.begin() + index, std::move(child));
  if (raw->IsLive() && raw->activeInHierarchy()) raw->ActivateTree();
  return raw;
}

// Hands ownership to the caller and clears parent_ but leaves scene_ set, which SetParent needs
// when it turns the object into a root. The caller must keep the result, or the object is freed.
std::unique_ptr<GameObject> GameObject::Detach() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      auto self = std::move(*it);
      list.erase(it);
      parent_ = nullptr;
      return self;
    }
  }
  return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this || IsAncestorOf(parent)) return;
  if (!parent_ && !scene_) return;  // a detached root is placed with AddChild/AddRoot
  // World position and active state are read while the old parent is still linked; both depend on
  // the parent chain.
  Vec3 world = transform_.Position();
  bool wasActive = activeInHierarchy() && IsLive();
  auto self = Detach();
  if (!self) return;
  if (parent) {
    parent_ = parent;
    SetSceneRecursive(parent->scene_);
    parent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  // Restores the position before any hook runs. Local rotation and scale are kept as they are, so
  // their world values may change with the new parent.
  if (keepWorld) transform_.SetPosition(world);
  bool nowActive = activeInHierarchy() && IsLive();
  // Moving between two active parents fires no hooks, because the effective state stays the same.
  if (!wasActive && nowActive) ActivateTree();
  else if (wasActive && !nowActive) DeactivateTree();
}

bool GameObject::IsAncestorOf(const GameObject* other) const {
  for (const GameObject* o = other; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

// Descends one name per round and takes the first child that matches and is not being destroyed.
// An empty path returns this object, and a missing name ends the walk with null.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part && !c->destroying_) {
        next = c.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool before = activeInHierarchy();
  activeSelf_ = value;
  bool after = activeInHierarchy();
  // Under an inactive parent the effective state does not change, so the new flag takes effect
  // when that parent is activated.
  if (!IsLive() || before == after) return;
  if (after) ActivateTree();
  else DeactivateTree();
}

void GameObject::CallAwakeEnable(Component* c) {
  // Awake may free the component, so the token is held separately and tested before c is read
  // again.
  auto token = c->Token();
  if (!c->awoken_) {
    // Set before the call, so a nested activation from within Awake cannot run Awake twice.
    c->awoken_ = true;
    c->Awake();
    if (token.expired() || c->destroying_ || !activeInHierarchy() || !IsLive()) return;
  }
  if (c->enabled_ && !c->enableCalled_) {
    c->enableCalled_ = true;
    c->OnEnable();
  }
}

void GameObject::ActivateTree() {
  auto token = Token();
  // Index loops: hooks may add components or children while we walk.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    CallAwakeEnable(c);
    if (token.expired() || destroying_ || !activeInHierarchy() || !IsLive()) return;
  }
  // Hooks may move or destroy siblings, so the children are held as Refs and their parent is
  // checked before each descent. A child added by a hook is activated by AddChild itself.
  std::vector<Ref<GameObject>> children;
  children.reserve(children_.size());
  for (auto& ch : children_) children.emplace_back(ch.get());
  for (auto& r : children) {
    GameObject* ch = r.Get();
    if (ch && ch->parent_ == this && ch->activeSelf_ && !ch->destroying_) ch->ActivateTree();
    if (token.expired() || destroying_ || !activeInHierarchy()) return;
  }
}

void GameObject::DeactivateTree() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Components that never got OnEnable are skipped, so OnDisable stays paired with it.
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      RoutineScheduler::StopAll(c);
      c->OnDisable();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    GameObject* ch = children_[i].get();
    if (ch->activeSelf_) ch->DeactivateTree();
  }
}

// Runs OnDisable/OnDestroy over the subtree and expires every token; the
// caller then frees the memory.
void GameObject::DestroyTree() {
  if (destroying_) return;
  bool wasLive = IsLive();
  // Runs while the tree still counts as live, so OnDisable reaches the whole active subtree before
  // the first OnDestroy.
  if (wasLive && activeInHierarchy()) DeactivateTree();
  destroying_ = true;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    RoutineScheduler::StopAll(c);
    // A component that never woke up gets no OnDestroy.
    if (c->awoken_ && !c->destroying_) {
      c->destroying_ = true;
      c->OnDestroy();
    }
    c->destroying_ = true;
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->DestroyTree();
  // Tokens expire after the children are done, so a child's OnDestroy can still resolve Refs to
  // this object and its components.
  for (auto& c : components_) c->ExpireToken();
  ExpireToken();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  const int slot = raw->Slot();
  // The first component of a slot keeps it; later ones are found through the slot again when
  // RefillSlot runs after a removal.
  if (slot >= 0 && slot < kComponentSlots && !slots_[slot]) slots_[slot] = raw;
  if (IsLive() && activeInHierarchy()) CallAwakeEnable(raw);
  return raw;
}

void GameObject::RefillSlot(int slot) {
  slots_[slot] = nullptr;
  for (auto& c : components_)
    if (c->Slot() == slot) {
      slots_[slot] = c.get();
      return;
    }
}

// Compares the reported names exactly, so a subclass with its own type name is not found under its
// base's name.
Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->destroying_ && c->TypeName() == typeName) return c.get();
  return nullptr;
}

// ---- Destruction ----------------------------------------------------------

namespace {
struct PendingDestroy {
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Component>> components;
};
PendingDestroy& Pending() {
  // No reset: Refs read as empty once the engine's reset has destroyed the scenes.
  static PendingDestroy p;
  return p;
}
}  // namespace

// Queuing the same object twice is harmless: after the first destruction the second Ref reads as
// empty.
void Destroy(GameObject* object) {
  if (!object || object->destroying_) return;
  Pending().objects.emplace_back(object);
}

void Destroy(Component* component) {
  if (!component) return;
  Pending().components.emplace_back(component);
}

void DestroyImmediate(GameObject* object) {
  if (!object || object->destroying_) return;
  // Hooks run before Detach, so they still see the object in its place in the tree.
  object->DestroyTree();
  if (object->parent_ || object->scene_) {
    auto self = object->Detach();
    self.reset();
  } else {
    Log::Error("DestroyImmediate: object " + object->name_ + " has no owner");
  }
}

void DestroyImmediate(Component* c) {
  if (!c || !c->owner_) return;
  GameObject* owner = c->owner_;
  RoutineScheduler::StopAll(c);
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_ && !c->destroying_) {
    c->destroying_ = true;
    c->OnDestroy();
  }
  c->destroying_ = true;
  // The slot is looked up before the erase below, which frees c.
  const int slot = c->Slot();
  const bool inSlot = slot >= 0 && slot < kComponentSlots && owner->slots_[slot] == c;
  auto& list = owner->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      list.erase(it);
      break;
    }
  if (inSlot) owner->RefillSlot(slot);
}

void FlushPendingDestroy() {
  // Destruction may queue more; loop until settled.
  for (int guard = 0; guard < 16; ++guard) {
    auto& p = Pending();
    if (p.objects.empty() && p.components.empty()) return;
    // Takes the whole batch out first, so hooks queue into fresh lists for the next round.
    // Components go before objects, and whatever is left after 16 rounds waits for the next flush.
    auto comps = std::move(p.components);
    auto objs = std::move(p.objects);
    p.components.clear();
    p.objects.clear();
    for (auto& c : comps)
      if (Component* raw = c.Get()) DestroyImmediate(raw);
    for (auto& o : objs)
      if (GameObject* raw = o.Get()) DestroyImmediate(raw);
  }
}

void ClearPendingDestroy() {
  Pending().objects.clear();
  Pending().components.clear();
}

}  // namespace engine
