/*
 * Turns a stored object, component name and method name into a real call. Run checks the target,
 * reuses the cached component and method when they still fit, and otherwise has Bind look them up
 * in the type registry. The field reader fills in the names at load time and leaves the target to
 * be resolved later, so a call is not valid until that has happened.
 */
#include "ui/MethodCall.h"

#include <typeindex>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "ui/MethodCallFields.h"

namespace {

// The registered type of a component instance, or nullptr when it is not registered.
const engine::TypeInfo* TypeOf(const engine::Component& c) {
  // typeid on a reference to a polymorphic object gives its actual class, so a derived component
  // is found under its own type and not as plain Component.
  return engine::TypeRegistry::Instance().Find(std::type_index(typeid(c)));
}

bool IsOrDerivesFrom(const engine::TypeInfo* type, const engine::TypeInfo* wanted) {
  // The limit of 64 steps ends the walk even if a chain of base types loops back on itself.
  for (int depth = 0; type && depth < 64; type = type->base, ++depth)
    if (type == wanted) return true;
  return false;
}

const engine::MethodInfo* FindMethod(const engine::TypeInfo& type, const std::string& name) {
  // MethodFlags contains DeclaredOnly, so the search ends here and the walk through the bases
  // below is not reached. To call an inherited method, name the base type that registers it as the
  // component; Bind accepts a derived component for it.
  if (MethodCall::MethodFlags & MethodCall::DeclaredOnly) return type.FindOwnMethod(name);
  int depth = 0;
  for (const engine::TypeInfo* t = &type; t && depth < 64; t = t->base, ++depth)
    if (auto* m = t->FindOwnMethod(name)) return m;
  return nullptr;
}

}  // namespace

void MethodCall::SetCall(engine::Component* comp, std::string method) {
  // A null component leaves the target empty, so IsValid turns false and Run only logs a warning.
  m_target = engine::Ref<engine::GameObject>(comp ? comp->gameObject() : nullptr);
  m_targetComponent = comp ? std::string(comp->TypeName()) : std::string();
  m_targetMethod = std::move(method);
  ClearCache();
}

void MethodCall::Clear() {
  m_target.Reset();
  m_targetComponent.clear();
  m_targetMethod.clear();
  ClearCache();
}

// The cache belongs to one set of target and names. Run notices a changed target by itself, but
// code that writes m_targetComponent or m_targetMethod directly after a successful bind keeps
// calling the old method.
void MethodCall::ClearCache() {
  m_component.Reset();
  m_method = nullptr;
  m_isReady = false;
}

bool MethodCall::Bind() {
  // Run has already checked that the target exists; the error messages below rely on that.
  engine::GameObject* target = m_target.Get();
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(m_targetComponent);
  if (!type) {
    engine::Log::Error("Can't run call " + target->Name() + "." + m_targetComponent + "." + m_targetMethod +
                       ": no component type named \"" + m_targetComponent + "\"");
    return false;
  }
  // The component of exactly that type, else one of a type derived from it.
  engine::Component* comp = target->GetComponentByTypeName(m_targetComponent);
  if (!comp) {
    for (engine::Component* c : target->GetComponents<engine::Component>()) {
      if (IsOrDerivesFrom(TypeOf(*c), type)) {
        comp = c;
        break;
      }
    }
  }
  if (!comp) {
    engine::Log::Error("Can't run call " + target->Name() + "." + m_targetComponent + "." + m_targetMethod +
                       ": the object has no " + m_targetComponent + " component");
    return false;
  }
  // The search uses the named type, not the type of the component found, so a method registered
  // only by the derived class does not bind.
  const engine::MethodInfo* method = FindMethod(*type, m_targetMethod);
  if (!method) {
    engine::Log::Error("Can't run call " + target->Name() + "." + m_targetComponent + "." + m_targetMethod +
                       ": " + m_targetComponent + " has no method \"" + m_targetMethod + "\"");
    return false;
  }
  // The cache is filled only after every lookup has succeeded. A failed bind therefore leaves it
  // empty, and each later Run tries again and logs again.
  m_component = engine::Ref<engine::Component>(comp);
  m_method = method;
  m_isReady = true;
  return true;
}

bool MethodCall::Run() {
  engine::GameObject* target = m_target.Get();
  if (!target) {
    engine::Log::Warning("Can't run call. Target is not set!");
    return false;
  }
  // A cached component that was destroyed, or now sits on another object, is looked up again.
  if (!m_isReady || !m_component || m_component->gameObject() != target) {
    ClearCache();
    if (!Bind()) return false;
  }
  engine::Log::Info("Run call " + target->Name() + "." + m_targetComponent + "." + m_targetMethod);
  // No member is read after this call, so the method may destroy the object that holds this
  // MethodCall.
  m_method->invoke(*m_component.Get());
  return true;
}

namespace engine {

bool FieldReader<MethodCall>::Read(MethodCall& out, const Json& j, FieldContext& ctx) {
  // Clearing first means that null, {} and malformed input all leave an empty call, not remains of
  // an earlier one.
  out.Clear();
  if (j.is_null()) return true;
  if (!j.is_object()) return ctx.Problem("expected {\"target\", \"component\", \"method\"}"), false;
  if (j.empty()) return true;
  auto str = [&](const char* key, std::string& into) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
      ctx.Problem(std::string("method call: \"") + key + "\" must be a non-empty string");
      return false;
    }
    into = it->get<std::string>();
    return true;
  };
  std::string target;
  bool ok = str("target", target);
  // The reader runs before `&& ok`, so a missing target does not hide a missing component or
  // method: each bad key gets its own message.
  ok = str("component", out.m_targetComponent) && ok;
  ok = str("method", out.m_targetMethod) && ok;
  if (!ok) {
    out.Clear();
    return false;
  }
  // An unknown type or method is reported but does not fail the read. The names are kept, and Run
  // logs an error if the call is made while they still cannot be found.
  if (const TypeInfo* type = TypeRegistry::Instance().Find(out.m_targetComponent)) {
    if (!FindMethod(*type, out.m_targetMethod))
      ctx.Problem("method call: " + out.m_targetComponent + " has no method \"" + out.m_targetMethod + "\"");
  } else {
    ctx.Problem("method call: no component type named \"" + out.m_targetComponent + "\"");
  }
  // The target is written through this pointer once its path is resolved, so the MethodCall must
  // stay at the same address until then; a containing vector must not grow in between.
  MethodCall* slot = &out;
  ctx.ResolveLater(target, [slot](GameObject* o) { slot->m_target = Ref<GameObject>(o); });
  return true;
}

}  // namespace engine
