#pragma once
// A designer-set call of a component method by name: (target object, component
// type name, method name). Scene and template files write it as
//   {"target": "Panel/Button", "component": "DialogActionConfirm", "method": "OnConfirmButtonClicked"}
// and the call is bound through the type registry the first time it runs. Only
// methods that the named type registers itself bind (not those of its bases).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
struct MethodInfo;
}

class MethodCall {
 public:
  // Search flags of the method look-up.
  enum SearchFlags : unsigned { DeclaredOnly = 1u, Instance = 2u, Public = 4u };
  static constexpr unsigned MethodFlags = DeclaredOnly | Instance | Public;

  engine::Ref<engine::GameObject> m_target;
  std::string m_targetComponent;
  std::string m_targetMethod;

  MethodCall() = default;
  MethodCall(engine::GameObject* target, std::string component, std::string method)
      : m_target(target), m_targetComponent(std::move(component)), m_targetMethod(std::move(method)) {}

  // Binds (on first use) and calls the method. True when the method was called.
  // A missing target logs "Can't run call. Target is not set!"; a component or
  // method that cannot be found is logged as an error and nothing is called.
  bool Run();
  // A target is set (and still exists).
  bool IsValid() const { return static_cast<bool>(m_target); }
  // Target = the component's object, component = its type name, method = `method`.
  void SetCall(engine::Component* comp, std::string method);
  // Forgets the target and names.
  void Clear();
  bool IsReady() const { return m_isReady && m_component; }

 private:
  bool Bind();
  void ClearCache();

  engine::Ref<engine::Component> m_component;
  const engine::MethodInfo* m_method = nullptr;
  bool m_isReady = false;
};
