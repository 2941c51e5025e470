#pragma once
// A push button: a click (press and release on it, with no drag in between)
// invokes onClick when the button is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  ENGINE_COMPONENT(Button)

  Signal<> onClick;  // designer field "m_onClick"

  void OnPointerClick(PointerEventData& e) override;
  // Clicks the button from code (ignored when not interactable).
  void Press();
};

}  // namespace engine
