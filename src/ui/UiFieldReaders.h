#pragma once
// Designer-data readers for the dialog and input types: method calls, input
// handler entries, long-press pressure levels and hub messages. Include from
// registration .cpp files only: this header brings in the full JSON library.
#include "engine/ui/UiFields.h"
#include "foundation/SimpleEvents.h"
#include "ui/InputHandler.h"
#include "ui/LongPressEventTrigger.h"
#include "ui/MethodCallFields.h"

namespace engine {

template <>
struct EnumNames<InputHandler::InputEvent> {
  static const std::vector<std::pair<int, std::string>>* Get();
};

// A hub message by member name ("Tutorial1") or number (6001).
bool ReadSimpleEvent(SimpleEvents& out, const Json& j, FieldContext& ctx);

// {"m_event": "Click", "m_call": {method call}, "m_sendEvent": true,
//  "m_simpleEvent": "Tutorial1", "m_callMethod": [designer calls]}
template <>
struct FieldReader<InputHandler::EventHandler> {
  static constexpr const char* kKind = "input handler entry";
  static bool Read(InputHandler::EventHandler& out, const Json& j, FieldContext& ctx);
};

// {"m_key": 0.8, "m_value": [designer calls]}
template <>
struct FieldReader<LongPressEventTrigger::PressureActionPair> {
  static constexpr const char* kKind = "pressure level";
  static bool Read(LongPressEventTrigger::PressureActionPair& out, const Json& j, FieldContext& ctx);
};

}  // namespace engine
