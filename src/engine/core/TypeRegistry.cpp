/*
 * Holds the registered component types and finds them by name or C++ type with a linear search in
 * registration order. Each entry has its own heap allocation, so references handed out by Add and
 * the base links between types stay valid while more types are added.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  // The search starts at the type itself, so a field declared again in a derived type hides the
  // base's field of that name.
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindOwnMethod(std::string_view method) const {
  for (auto& m : methods)
    if (m.name == method) return &m;
  return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
  // Set once per program: the registry of types.
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type,
                            std::function<std::unique_ptr<Component>()> create) {
  for (auto& t : types_) {
    if (t->name == name) {
      // Registering twice (several test programs, re-registration) replaces the entry's factory only.
      t->create = std::move(create);
      t->type = type;
      // Returning the same object keeps the base pointers of derived types valid after a repeated
      // registration.
      return *t;
    }
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  info->create = std::move(create);
  types_.push_back(std::move(info));
  return *types_.back();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  for (auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  for (auto& t : types_)
    if (t->type == type) return t.get();
  return nullptr;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) const {
  const TypeInfo* t = Find(name);
  if (!t || !t->create) return nullptr;
  return t->create();
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

}  // namespace engine
