#pragma once
// Designer-data readers for MethodCall fields. Include from .cpp files only: it
// brings in the full JSON library through engine/core/TypeFields.h.
#include "engine/core/TypeFields.h"
#include "ui/MethodCall.h"

namespace engine {

// {"target": PATH, "component": TYPE, "method": NAME}; null or {} is an empty call.
template <>
struct FieldReader<MethodCall> {
  static constexpr const char* kKind = "method call";
  static bool Read(MethodCall& out, const Json& j, FieldContext& ctx);
};

}  // namespace engine
