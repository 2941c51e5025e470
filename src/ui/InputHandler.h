#pragma once
// What a world object does when the input manager reports a pointer event on
// it: a list of entries, each answering one event with a designer method call,
// a hub message and callbacks, run in list order.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Signal.h"
#include "foundation/SimpleEvents.h"
#include "ui/MethodCall.h"

class InputHandler : public engine::Component {
 public:
  ENGINE_COMPONENT(InputHandler)

  enum class InputEvent {
    Press = 0,
    Release = 1,
    Click = 2,
    DragStart = 3,
    DragStop = 4,
    DragDrop = 5,
    ReleaseOutside = 6,
    LongPress = 7,
  };

  struct EventHandler {
    InputEvent m_event = InputEvent::Press;
    engine::Signal<> m_callMethod;
    MethodCall m_call;
    bool m_sendEvent = false;
    SimpleEvents m_simpleEvent = SimpleEvents::Unknown;
  };

  std::vector<EventHandler> m_handlers;

  // Runs every entry for `inEvent`: its method call (when set), its hub message
  // (when asked to), then its callbacks.
  void HandleEvent(InputEvent inEvent);
  // Adds an entry answering `inEvent` and returns it (code-made handlers, tests).
  EventHandler& AddHandler(InputEvent inEvent);
};

// "Press", "Release", ...; empty for a value that names no event.
const char* InputEventName(InputHandler::InputEvent e);
