/*
 * Recycles game objects through two lists of references, one for those handed out and one for
 * those waiting. Get moves an object from waiting to handed out, or builds one when none waits;
 * Release moves it back, and Prewarm fills the waiting list ahead of time. The scene tree owns the
 * objects, so others may destroy them at any moment; the calls that change the lists therefore
 * prune dead references first.
 */
#include "engine/scene2d/ObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/TypeFields.h"

namespace engine {
namespace {

std::string Where(const Component& c) { return c.gameObject() ? " on " + c.gameObject()->Path() : std::string(); }

// Keeps the order of the remaining entries, on which ActiveObjects and ReleaseAll depend.
void Erase(std::vector<Ref<GameObject>>& list, const GameObject* o) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->Get() == o) {
      list.erase(it);
      return;
    }
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* o) {
  return std::any_of(list.begin(), list.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
}

}  // namespace

GameObject* ObjectPool::Holder() {
  if (GameObject* h = m_holder.Get()) return h;
  return gameObject();
}

std::unique_ptr<GameObject> ObjectPool::Build() {
  // A builder set in code takes precedence over the template, and its failure does not fall back
  // to it.
  if (builder_) {
    auto tree = builder_();
    if (!tree) Log::Error("ObjectPool" + Where(*this) + ": its builder made no object");
    return tree;
  }
  if (m_template.empty()) {
    Log::Error("ObjectPool" + Where(*this) + ": no template to build from");
    return nullptr;
  }
  return Templates::Build(m_template);  // logs an unknown template
}

void ObjectPool::Prune() {
  auto dead = [](const Ref<GameObject>& r) { return !r.Get() || r->IsDestroying(); };
  std::erase_if(active_, dead);
  std::erase_if(free_, dead);
}

GameObject* ObjectPool::Get(GameObject* parent) {
  Prune();
  GameObject* target = parent ? parent : Holder();
  if (!target) {
    Log::Error("ObjectPool: not attached to an object");
    return nullptr;
  }
  GameObject* obj = nullptr;
  if (!free_.empty()) {
    // The most recently released object is reused first. Prune has just removed dead references,
    // so this one can be used without a null check.
    obj = free_.back().Get();
    free_.pop_back();
    if (obj->Parent() != target) obj->SetParent(target);
    // A reused object goes last, as a new one would.
    obj->SetSiblingIndex(static_cast<int>(target->ChildCount()));
    // Listed before it is activated, so a hook that runs on activation already finds the object
    // among the handed-out ones.
    active_.emplace_back(obj);
    obj->SetActive(true);
  } else {
    auto tree = Build();
    if (!tree) return nullptr;
    obj = target->AddChild(std::move(tree));
    active_.emplace_back(obj);
    // Also covers a recipe whose tree was built inactive.
    obj->SetActive(true);
  }
  return obj;
}

bool ObjectPool::Release(GameObject* object) {
  Prune();
  if (!object) return false;
  if (Contains(free_, object)) return true;
  if (!Contains(active_, object)) {
    Log::Warning("ObjectPool" + Where(*this) + ": " + object->Path() + " was not handed out by this pool");
    return false;
  }
  Erase(active_, object);
  // Deactivated before it moves, so it arrives under the holder already inactive.
  object->SetActive(false);
  GameObject* holder = Holder();
  if (holder && object->Parent() != holder) object->SetParent(holder);
  free_.emplace_back(object);
  return true;
}

void ObjectPool::ReleaseAll() {
  Prune();
  // Release erases from active_, so the loop runs over a copy.
  auto all = active_;
  for (auto& r : all)
    if (GameObject* o = r.Get()) Release(o);
}

void ObjectPool::Prewarm(int count) {
  Prune();
  GameObject* holder = Holder();
  if (!holder) return;
  // count is a total, not an addition: with 3 waiting and a count of 5, two are built.
  while (static_cast<int>(free_.size()) < count) {
    auto tree = Build();
    // Without this return a recipe that builds nothing would keep the loop running forever.
    if (!tree) return;
    // Inactive before it is attached: no lifecycle hooks run until Get.
    tree->SetActive(false);
    free_.emplace_back(holder->AddChild(std::move(tree)));
  }
}

int ObjectPool::CountActive() const {
  // A const method can't prune, so dead and dying objects are skipped while counting.
  return static_cast<int>(std::count_if(active_.begin(), active_.end(),
                                        [](const Ref<GameObject>& r) { return r.Get() && !r->IsDestroying(); }));
}

int ObjectPool::CountInactive() const {
  return static_cast<int>(std::count_if(free_.begin(), free_.end(),
                                        [](const Ref<GameObject>& r) { return r.Get() && !r->IsDestroying(); }));
}

std::vector<GameObject*> ObjectPool::ActiveObjects() const {
  std::vector<GameObject*> out;
  for (auto& r : active_)
    if (GameObject* o = r.Get(); o && !o->IsDestroying()) out.push_back(o);
  return out;
}

bool ObjectPool::Owns(const GameObject* object) const {
  // The null check matters because a null pointer would match a reference whose object is gone.
  return object && (Contains(active_, object) || Contains(free_, object));
}

void ObjectPool::Start() {
  if (m_prewarm > 0) Prewarm(m_prewarm);
}

void RegisterObjectPoolTypes() {
  Register<ObjectPool>()
      .Field("m_template", &ObjectPool::m_template)
      .Field("m_holder", &ObjectPool::m_holder)
      .Field("m_prewarm", &ObjectPool::m_prewarm)
      .Method("ReleaseAll", &ObjectPool::ReleaseAll);
}

}  // namespace engine
