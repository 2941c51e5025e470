#pragma once
// Long presses on a user-interface control. Holding the control for
// durationThreshold seconds (real time) fires onLongPress once, or, when
// pressure levels are set, the callbacks of the highest level that the current
// touch pressure reaches. A click sooner than the threshold fires onClick; with
// m_longPressInterruptClick a click after a long press fires nothing.
//
// TipLongPressEventTrigger shows the tip bubble (DialogPopup) on a long press.
// HandleClickOutside fires when the player taps anywhere outside its panels.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Signal.h"
#include "foundation/Helpers.h"

class DialogPopup;

class LongPressEventTrigger : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IPointerExitHandler,
                              public engine::IPointerClickHandler {
 public:
  ENGINE_COMPONENT(LongPressEventTrigger)

  // A pressure threshold (fraction of the device's maximum) and its callbacks.
  struct PressureActionPair : KeyValuePairClass<float, engine::Signal<>> {};

  // ---- designer settings ----
  float durationThreshold = 0.75f;
  engine::Signal<> onLongPress;
  engine::Signal<> onClick;
  std::vector<PressureActionPair> m_pressuresAndLongPresses;
  bool m_longPressInterruptClick = false;

  bool IsPointerDown() const { return m_isPointerDown; }
  bool LongPressTriggered() const { return m_longPressTrigger; }
  // Orders the pressure levels, highest threshold first (equal ones keep their
  // order). Done when the trigger is created; call again after changing them.
  void RebuildPressureOrder();
  // Indexes into m_pressuresAndLongPresses, highest threshold first.
  const std::vector<size_t>& OrderedPressureLevels() const { return m_pressuresAndLongPressesOrdered; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;

 protected:
  void FireLongPress();

  bool m_isPointerDown = false;
  bool m_longPressTrigger = false;
  double m_timePressStarted = 0;  // real time
  std::vector<size_t> m_pressuresAndLongPressesOrdered;
};

// A mouse resting on the control for durationThreshold without a button held
// shows the same tip; that tip closes when the mouse leaves the control.
class TipLongPressEventTrigger : public LongPressEventTrigger, public engine::IPointerEnterHandler {
 public:
  ENGINE_COMPONENT(TipLongPressEventTrigger)

  // The tip text's string id (set in the scene file, or by screens in code).
  std::string m_tipTextId;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;

  // Opens the tip bubble with the localized text of m_tipTextId, pointing at this control.
  void ShowTip();
  DialogPopup* Popup() const;

 private:
  engine::Ref<DialogPopup> m_dialogPopup;
  int m_showTipListener = 0;
  bool m_hovering = false;      // a mouse without a button held is over the control
  bool m_tipFromHover = false;  // the open tip came from hovering, so leaving closes it
  double m_hoverStarted = 0;    // real time
};

class HandleClickOutside : public engine::Component {
 public:
  ENGINE_COMPONENT(HandleClickOutside)

  engine::Signal<> m_outsideClick;
  // The panels that count as inside.
  std::vector<engine::Ref<engine::GameObject>> m_targets;

  // In a frame where the pointer is released and no dialog is open: fires
  // m_outsideClick unless the selected control is (inside) a target or no
  // target is active.
  void Update() override;
};
