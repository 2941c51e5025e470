/*
 * Runs one object's entries for a pointer event in list order, for as long as the component and
 * the current entry exist. Entries call outside code that may destroy the component or shorten the
 * list, so both are checked again after each such step, by index rather than through a kept
 * reference.
 */
#include "ui/InputHandler.h"

#include "foundation/EventHub.h"

void InputHandler::HandleEvent(InputEvent inEvent) {
  engine::Ref<InputHandler> self(this);
  // Index loop: a callback may add entries; entries added now wait for the next event.
  const size_t count = m_handlers.size();
  for (size_t i = 0; i < count && self && i < m_handlers.size(); ++i) {
    if (m_handlers[i].m_event != inEvent) continue;
    if (m_handlers[i].m_call.IsValid()) m_handlers[i].m_call.Run();
    if (!self || i >= m_handlers.size()) break;
    if (m_handlers[i].m_sendEvent) EventHub::SendSimpleEvent(m_handlers[i].m_simpleEvent);
    if (!self || i >= m_handlers.size()) break;
    // A copy: a callback may change the list this entry lives in.
    engine::Signal<> calls = m_handlers[i].m_callMethod;
    calls.Invoke();
  }
}

InputHandler::EventHandler& InputHandler::AddHandler(InputEvent inEvent) {
  m_handlers.emplace_back();
  m_handlers.back().m_event = inEvent;
  // The reference points into the vector, so it holds only until the list next changes size; fill
  // the entry in before calling AddHandler again.
  return m_handlers.back();
}

const char* InputEventName(InputHandler::InputEvent e) {
  switch (e) {
    case InputHandler::InputEvent::Press: return "Press";
    case InputHandler::InputEvent::Release: return "Release";
    case InputHandler::InputEvent::Click: return "Click";
    case InputHandler::InputEvent::DragStart: return "DragStart";
    case InputHandler::InputEvent::DragStop: return "DragStop";
    case InputHandler::InputEvent::DragDrop: return "DragDrop";
    case InputHandler::InputEvent::ReleaseOutside: return "ReleaseOutside";
    case InputHandler::InputEvent::LongPress: return "LongPress";
  }
  return "";
}
