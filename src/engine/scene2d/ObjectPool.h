#pragma once
// A pool of objects built from one recipe (a named template, or a builder set in
// code), for lists whose rows come and go. Get hands out a released object
// again before it builds a new one; Release deactivates an object and keeps it
// under the pool's holder (m_holder, or the pool's own object).
//
//   GameObject* row = pool->Get(contentPanel);   // active, last child of contentPanel
//   ...
//   pool->ReleaseAll();                          // every row back, inactive
//
// A handed-out object that something else destroys simply leaves the pool.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class ObjectPool : public Component {
 public:
  ENGINE_COMPONENT(ObjectPool)

  // Designer fields.
  std::string m_template;         // template name (engine/core/Templates.h)
  Ref<GameObject> m_holder;       // where released objects wait; the pool's object when empty
  int m_prewarm = 0;              // objects built when the pool starts

  using Builder = std::function<std::unique_ptr<GameObject>()>;
  // Builds new objects with `builder` instead of the template.
  void SetBuilder(Builder builder) { builder_ = std::move(builder); }

  // An active object under `parent` (the holder when null), as its last child.
  // nullptr (logged) when a new object is needed and the recipe builds nothing.
  GameObject* Get(GameObject* parent = nullptr);
  // Takes an object back: inactive, under the holder. False (logged) for an
  // object the pool did not hand out; releasing a released object does nothing.
  bool Release(GameObject* object);
  // Takes back every handed-out object, in the order they were handed out.
  void ReleaseAll();
  // Builds objects until `count` wait in the pool.
  void Prewarm(int count);

  int CountActive() const;    // handed out
  int CountInactive() const;  // waiting in the pool
  int CountAll() const { return CountActive() + CountInactive(); }
  // The handed-out objects, in the order they were handed out.
  std::vector<GameObject*> ActiveObjects() const;
  bool Owns(const GameObject* object) const;

  void Start() override;

 private:
  GameObject* Holder();
  std::unique_ptr<GameObject> Build();
  void Prune();

  Builder builder_;
  std::vector<Ref<GameObject>> active_;
  std::vector<Ref<GameObject>> free_;
};

// Registers ObjectPool with the type registry.
void RegisterObjectPoolTypes();

}  // namespace engine
