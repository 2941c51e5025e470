/*
 * Connects component members to designer data. Register adds a type to the registry and returns a
 * Registrar, whose chained calls append fields and methods as type-erased callbacks. When a field
 * is read, its callback casts the component to the registered type and passes the member to the
 * FieldReader picked at compile time from the member's type. Readers report trouble through the
 * FieldContext and return false when the value is unusable; object and component references are
 * queued there and assigned later.
 */
#pragma once
// Registration helpers for component types. Include only from .cpp files: this
// header brings in the full JSON library.
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Checked.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Names of an enumeration's members, for reading designer data by name. Specialise
// for enums that designers write by name; numbers are always accepted.
template <typename E>
struct EnumNames {
  // Null means the enum has no names, so any string given for it is refused as unknown.
  static const std::vector<std::pair<int, std::string>>* Get() { return nullptr; }
};

// Reads one designer value into a field of type T. Specialise for new field types.
template <typename T, typename = void>
struct FieldReader;

template <>
struct FieldReader<bool> {
  static constexpr const char* kKind = "bool";
  static bool Read(bool& out, const Json& j, FieldContext& ctx) {
    // Whole numbers count too, with zero as false; 1.0 is a float in JSON and is refused.
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer()) out = j.get<long long>() != 0;
    else return ctx.Problem("expected true or false"), false;
    return true;
  }
};

template <typename T>
struct FieldReader<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* kKind = "int";
  static bool Read(T& out, const Json& j, FieldContext& ctx) {
    // Range-checked before conversion: a designer 1e308 or 1e10 in an int field is clamped
    // (and reported), never converted out of range.
    Checked<T> c;
    // Unsigned values are tested first because is_number_integer is true for them as well, and one
    // above the signed 64-bit maximum would change its value as a long long. A float passes only
    // when finite and whole: 3.0 is read as 3, 3.5 is refused.
    if (j.is_number_unsigned()) c = CheckedNumber<T>(j.get<unsigned long long>());
    else if (j.is_number_integer()) c = CheckedNumber<T>(j.get<long long>());
    else if (j.is_number_float() && std::isfinite(j.get<double>()) && std::trunc(j.get<double>()) == j.get<double>())
      c = CheckedNumber<T>(j.get<double>());
    else return ctx.Problem("expected a whole number"), false;
    if (!c.inRange) ctx.Problem("the value " + j.dump() + " is out of range; " + std::to_string(c.value) + " is used");
    out = c.value;
    return true;
  }
};

template <typename T>
struct FieldReader<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr const char* kKind = "float";
  static bool Read(T& out, const Json& j, FieldContext& ctx) {
    if (!j.is_number()) return ctx.Problem("expected a number"), false;
    Checked<T> c = CheckedNumber<T>(j.get<double>());
    // Out of range is a warning rather than a failure: the replacement value is stored and the
    // read still succeeds.
    if (!c.inRange) ctx.Problem("the value " + j.dump() + " is out of range; " + std::to_string(c.value) + " is used");
    out = c.value;
    return true;
  }
};

template <>
struct FieldReader<std::string> {
  static constexpr const char* kKind = "string";
  static bool Read(std::string& out, const Json& j, FieldContext& ctx) {
    if (!j.is_string()) return ctx.Problem("expected a string"), false;
    out = j.get<std::string>();
    return true;
  }
};

template <typename E>
struct FieldReader<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kKind = "enum";
  static bool Read(E& out, const Json& j, FieldContext& ctx) {
    if (j.is_number_integer()) {
      // Numbers bypass the name table, so an enum without names can still be read.
      out = static_cast<E>(j.get<long long>());
      return true;
    }
    if (j.is_string()) {
      if (auto* names = EnumNames<E>::Get()) {
        for (auto& [v, n] : *names)
          if (n == j.get_ref<const std::string&>()) {
            out = static_cast<E>(v);
            return true;
          }
      }
      ctx.Problem("unknown value \"" + j.get<std::string>() + "\"");
      return false;
    }
    ctx.Problem("expected a member name or number");
    return false;
  }
};

template <>
struct FieldReader<Vec2> {
  static constexpr const char* kKind = "vec2";
  static bool Read(Vec2& out, const Json& j, FieldContext& ctx) {
    // The size is tested before the elements, because indexing a const JSON array past its end is
    // undefined.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
      return ctx.Problem("expected [x, y]"), false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }
};

template <>
struct FieldReader<Vec3> {
  static constexpr const char* kKind = "vec3";
  static bool Read(Vec3& out, const Json& j, FieldContext& ctx) {
    if (!j.is_array() || (j.size() != 2 && j.size() != 3)) return ctx.Problem("expected [x, y, z]"), false;
    for (auto& v : j)
      if (!v.is_number()) return ctx.Problem("expected [x, y, z]"), false;
    // A pair is accepted with z = 0: [4, 5] becomes {4, 5, 0}.
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
    return true;
  }
};

// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] with 0..255 components.
template <>
struct FieldReader<Color> {
  static constexpr const char* kKind = "color";
  static bool Read(Color& out, const Json& j, FieldContext& ctx);
};

template <typename T>
struct FieldReader<std::vector<T>> {
  static constexpr const char* kKind = "list";
  static bool Read(std::vector<T>& out, const Json& j, FieldContext& ctx) {
    if (!j.is_array()) return ctx.Problem("expected a list"), false;
    out.clear();
    // Sized once, before any element is read: reference elements queue their own address for later
    // assignment, so the list must not be resized until those references are resolved.
    out.resize(j.size());
    bool ok = true;
    // The element is read before the && is evaluated, so one bad entry does not stop the later
    // ones from being read and reported. If the second of three is bad, the first and third are
    // still filled and the result is false.
    for (size_t i = 0; i < j.size(); ++i) ok = FieldReader<T>::Read(out[i], j[i], ctx) && ok;
    return ok;
  }
};

// Object references by path; a component reference is an object path whose
// component of the field's type is taken.
template <>
struct FieldReader<Ref<GameObject>> {
  static constexpr const char* kKind = "object";
  static bool Read(Ref<GameObject>& out, const Json& j, FieldContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return true;
    }
    if (!j.is_string()) return ctx.Problem("expected an object path"), false;
    // The target object may not exist yet, so the field's address is kept for the later
    // assignment. The component must stay at that address until then.
    Ref<GameObject>* slot = &out;
    ctx.ResolveLater(j.get<std::string>(), [slot](GameObject* o) { *slot = Ref<GameObject>(o); });
    // True means that the path was queued, not that an object was found.
    return true;
  }
};

template <typename C>
struct FieldReader<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr const char* kKind = "component";
  static bool Read(Ref<C>& out, const Json& j, FieldContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return true;
    }
    if (!j.is_string()) return ctx.Problem("expected an object path"), false;
    Ref<C>* slot = &out;
    std::string path = j.get<std::string>();
    // Held by pointer in the callback, so the context must outlive the queued assignments.
    FieldContext* c = &ctx;
    ctx.ResolveLater(path, [slot, c, path](GameObject* o) {
      // A null object stores an empty reference with no report from here; an object that lacks the
      // component is reported and also stores an empty one.
      C* comp = o ? o->GetComponent<C>() : nullptr;
      if (o && !comp) c->Problem("object " + path + " has no component of the expected type");
      *slot = Ref<C>(comp);
    });
    return true;
  }
};

// Chained builder over one registry entry. It holds only a pointer, so the entry must outlive it.
template <typename C>
class Registrar {
 public:
  explicit Registrar(TypeInfo& info) : info_(&info) {}

  template <typename M>
  Registrar& Field(std::string name, M C::*member) {
    info_->fields.push_back(FieldInfo{std::move(name), FieldReader<M>::kKind,
                                      [member](Component& c, const Json& j, FieldContext& ctx) {
                                        // The cast is unchecked: the callback must be given a
                                        // component that really is a C or derives from it.
                                        return FieldReader<M>::Read(static_cast<C&>(c).*member, j, ctx);
                                      }});
    return *this;
  }

  // A field read by a custom function (for fields that are not plain members).
  Registrar& Custom(std::string name, std::string kind,
                    std::function<bool(C&, const Json&, FieldContext&)> read) {
    info_->fields.push_back(FieldInfo{std::move(name), std::move(kind),
                                      [read](Component& c, const Json& j, FieldContext& ctx) {
                                        return read(static_cast<C&>(c), j, ctx);
                                      }});
    return *this;
  }

  template <typename R>
  Registrar& Method(std::string name, R (C::*fn)()) {
    // Any return value of the method is dropped, since callers invoke it through a void function.
    info_->methods.push_back(MethodInfo{std::move(name), [fn](Component& c) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }

  template <typename B>
  Registrar& Base() {
    // The base must be registered before this call. Otherwise Find returns null, the link stays
    // empty, and fields declared on the base are not found through this type.
    info_->base = TypeRegistry::Instance().Find(std::type_index(typeid(B)));
    return *this;
  }

  TypeInfo& Info() { return *info_; }

 private:
  TypeInfo* info_;
};

// Registers C under its ENGINE_COMPONENT name (or the given one).
template <typename C>
Registrar<C> Register(std::string name = std::string(C::kTypeName)) {
  TypeInfo& info = TypeRegistry::Instance().Add(std::move(name), std::type_index(typeid(C)),
                                                [] { return std::unique_ptr<Component>(std::make_unique<C>()); });
  // Add returns the existing entry when the name is already known. Its old fields and methods are
  // dropped here so that the chained calls that follow do not append duplicates.
  info.fields.clear();
  info.methods.clear();
  return Registrar<C>(info);
}

}  // namespace engine
