#pragma once
// The registry of component types: each type by name, with its designer fields
// and its bindable methods (public methods without arguments). Scene files,
// templates, MethodCall and input handlers bind through these names.
//
// Registration lives in .cpp files and uses engine/core/TypeFields.h:
//   engine::Register<Splash>().Field("m_targetImage", &Splash::m_targetImage).Method("Run", &Splash::Run);
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class GameObject;

// Supplied by whoever reads designer data into components (the scene loader).
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // Object references are resolved once the whole tree exists; `path` is relative
  // to the file's root ("Panel/Button") or absolute from a scene root ("/Root/Panel").
  virtual void ResolveLater(std::string path, std::function<void(GameObject*)> assign) = 0;
  // Reports a problem with the field being read; the loader adds file, line and object path.
  virtual void Problem(std::string message) = 0;
  // The asset folder's relative path for an asset reference, or empty when it is unsafe or missing.
  virtual std::string AssetPath(std::string_view path) = 0;
};

struct FieldInfo {
  std::string name;
  std::string kind;
  // Reads the field from designer data; false when the value was unusable (already reported).
  std::function<bool(Component&, const nlohmann::ordered_json&, FieldContext&)> read;
};

struct MethodInfo {
  std::string name;
  std::function<void(Component&)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  const TypeInfo* base = nullptr;

  // Fields are looked up on the type and its bases.
  const FieldInfo* FindField(std::string_view field) const;
  // Only methods declared by the type itself bind by name.
  const MethodInfo* FindOwnMethod(std::string_view method) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  TypeInfo& Add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::unique_ptr<Component> Create(std::string_view name) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

}  // namespace engine
