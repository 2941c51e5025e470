/*
 * Delivers one designer call, either as a number handed to the single installed sender or as a
 * method found by name and invoked on the target, so that a failed lookup only costs a warning.
 */
#include "engine/ui/Signal.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
std::function<void(int)>& Sender() {
  // No reset: wiring the app installs once per program.
  static std::function<void(int)> s;
  return s;
}
}  // namespace

void SetUiMessageSender(std::function<void(int)> sender) { Sender() = std::move(sender); }

void InvokePersistentCall(const PersistentCall& call) {
  if (call.isMessage) {
    if (Sender()) Sender()(call.message);
    else Log::Warning("UI message " + std::to_string(call.message) + " has no sender installed");
    return;
  }
  GameObject* target = call.target.Get();
  if (!target) {
    Log::Warning("UI call " + call.component + "." + call.method + ": the object " +
                 Log::Neutralize(call.targetPath) + " no longer exists");
    return;
  }
  Component* comp = target->GetComponentByTypeName(call.component);
  const TypeInfo* info = TypeRegistry::Instance().Find(call.component);
  const MethodInfo* m = info ? info->FindOwnMethod(call.method) : nullptr;
  // The instance comes from the object and the method from the type registry, so either lookup can
  // fail alone; both are needed for the invoke below.
  if (!comp || !m) {
    Log::Warning("UI call " + call.component + "." + call.method + " on " + Log::Neutralize(target->Path()) +
                 ": no such component or method");
    return;
  }
  m->invoke(*comp);
}

}  // namespace engine
