/*
 * Times presses and hovers on interface controls, and reports taps outside a set of panels. The
 * base trigger starts a clock on pointer down, and its Update fires once when the threshold
 * passes, unless an up, exit or disable ended the press first. The tip trigger listens to its own
 * onLongPress to open the shared bubble and adds a second clock for a resting mouse; a press
 * cancels the hover, so the two do not compete. The outside-click component keeps no state and
 * decides afresh on each release.
 */
#include "ui/LongPressEventTrigger.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "text/LocalizationManager.h"
#include "ui/DialogManager.h"
#include "ui/DialogPopup.h"
#include "ui/InputManager.h"
#include "ui/TouchManager.h"

// ---- LongPressEventTrigger ---------------------------------------------------

void LongPressEventTrigger::RebuildPressureOrder() {
  // Indexes are sorted instead of the pairs, so the designer's list keeps its own order.
  // Thresholds 0.2, 0.8, 0.5 give the order 1, 2, 0.
  m_pressuresAndLongPressesOrdered.resize(m_pressuresAndLongPresses.size());
  std::iota(m_pressuresAndLongPressesOrdered.begin(), m_pressuresAndLongPressesOrdered.end(), size_t{0});
  std::stable_sort(m_pressuresAndLongPressesOrdered.begin(), m_pressuresAndLongPressesOrdered.end(),
                   [this](size_t a, size_t b) {
                     return m_pressuresAndLongPresses[a].Key() > m_pressuresAndLongPresses[b].Key();
                   });
}

void LongPressEventTrigger::Awake() { RebuildPressureOrder(); }

void LongPressEventTrigger::OnPointerDown(engine::PointerEventData&) {
  m_timePressStarted = engine::Time::realtimeSinceStartup();
  m_isPointerDown = true;
  // Cleared here and not on release, because the click that follows the release still needs to
  // know whether the long press fired.
  m_longPressTrigger = false;
}

void LongPressEventTrigger::OnPointerUp(engine::PointerEventData&) { m_isPointerDown = false; }

// Leaving the control gives the press up; returning with the button still held does not resume it,
// since only a new pointer down does.
void LongPressEventTrigger::OnPointerExit(engine::PointerEventData&) { m_isPointerDown = false; }

// A press that was under way when the control went away must not fire when it comes back.
void LongPressEventTrigger::OnDisable() { m_isPointerDown = false; }

void LongPressEventTrigger::Update() {
  if (!m_isPointerDown || m_longPressTrigger) return;
  if (engine::Time::realtimeSinceStartup() - m_timePressStarted < durationThreshold) return;
  // Set before the callbacks run, so one press fires once.
  m_longPressTrigger = true;
  FireLongPress();
}

void LongPressEventTrigger::FireLongPress() {
  // The size check notices added or removed levels only. A changed threshold in a list of the same
  // length needs a call to RebuildPressureOrder.
  if (m_pressuresAndLongPressesOrdered.size() != m_pressuresAndLongPresses.size()) RebuildPressureOrder();
  if (m_pressuresAndLongPressesOrdered.empty()) {
    onLongPress.Invoke();
    return;
  }
  float pressure = TouchManager::CurrentPressure();
  // The first level that fits is the highest one reached: with levels 0.8, 0.5, 0.2 and a pressure
  // of 0.6, only 0.5 fires. Below the lowest level nothing fires, and onLongPress is not used as a
  // fallback.
  for (size_t index : m_pressuresAndLongPressesOrdered) {
    PressureActionPair& pair = m_pressuresAndLongPresses[index];
    if (pair.Key() <= pressure) {
      // A copy: a callback may change the pressure levels.
      engine::Signal<> calls = pair.Value();
      calls.Invoke();
      return;
    }
  }
}

void LongPressEventTrigger::OnPointerClick(engine::PointerEventData&) {
  if (m_longPressInterruptClick && m_longPressTrigger) return;
  if (engine::Time::realtimeSinceStartup() - m_timePressStarted < durationThreshold) onClick.Invoke();
}

// ---- TipLongPressEventTrigger ------------------------------------------------

DialogPopup* TipLongPressEventTrigger::Popup() const { return m_dialogPopup.Get(); }

void TipLongPressEventTrigger::Start() {
  if (DialogManager* manager = DialogManager::Instance())
    m_dialogPopup = engine::Ref<DialogPopup>(manager->GetDialog<DialogPopup>());
}

void TipLongPressEventTrigger::OnEnable() {
  // Gives OnPointerEnter a current position to compare with, so a control enabled under a resting
  // mouse does not take an old position for movement.
  m_lastSeenMouse = engine::Input::mousePosition();
  if (m_showTipListener) return;
  engine::Ref<TipLongPressEventTrigger> self(this);
  // The listener holds a Ref and checks it, so a call after this component is gone does nothing.
  // The stored id stops a second registration.
  m_showTipListener = onLongPress.AddListener([self] {
    if (self) self->ShowTip();
  });
}

void TipLongPressEventTrigger::OnPointerEnter(engine::PointerEventData& e) {
  if (e.fromTouch || m_isPointerDown) return;  // a touch has no hover: its long press shows the tip
  m_hovering = true;
  m_hoverPosition = engine::Input::mousePosition();
  // Entered by a movement of the mouse, or did the control come out from under a dialog
  // while the mouse stood still? Only a movement starts a hover.
  m_hoverMoved = m_hoverPosition.x != m_lastSeenMouse.x || m_hoverPosition.y != m_lastSeenMouse.y;
  m_hoverStarted = engine::Time::realtimeSinceStartup();
}

void TipLongPressEventTrigger::OnPointerDown(engine::PointerEventData& e) {
  m_hovering = false;  // the press takes over: its long press shows the tip
  LongPressEventTrigger::OnPointerDown(e);
}

void TipLongPressEventTrigger::OnPointerExit(engine::PointerEventData& e) {
  LongPressEventTrigger::OnPointerExit(e);
  m_hovering = false;
}

void TipLongPressEventTrigger::Update() {
  LongPressEventTrigger::Update();
  UpdateHover();
  // Stored last, so that an enter event arriving before the next Update is compared with where the
  // mouse was at this one.
  m_lastSeenMouse = engine::Input::mousePosition();
}

void TipLongPressEventTrigger::UpdateHover() {
  if (m_tipFromHover) {
    // The open bubble's overlay covers the control, so the event system reports an
    // exit at once; whether the mouse has left is read from the control's rectangle.
    DialogPopup* popup = m_dialogPopup.Get();
    auto* rect = GetComponent<engine::RectTransform>();
    // The bubble was closed, or now belongs to another control. It is only forgotten here, because
    // closing it could shut a tip that someone else opened.
    if (!popup || !popup->IsOpen() || popup->LinkedObject.Get() != gameObject()) {
      m_tipFromHover = false;
    } else if (engine::Input::pointerFromTouch() || !rect ||
               !rect->ContainsScreenPoint(engine::Input::mousePosition())) {
      m_tipFromHover = false;
      popup->Close();
    }
  }
  if (!m_hovering || m_isPointerDown) return;
  const engine::Vec2 mouse = engine::Input::mousePosition();
  if (mouse.x != m_hoverPosition.x || mouse.y != m_hoverPosition.y) {
    m_hoverMoved = true;  // the rest is timed from the last movement
    m_hoverPosition = mouse;
    m_hoverStarted = engine::Time::realtimeSinceStartup();
  }
  // A control uncovered beneath a still mouse waits here until the mouse moves; otherwise closing
  // a dialog would bring up a tip by itself.
  if (!m_hoverMoved) return;
  if (engine::Time::realtimeSinceStartup() - m_hoverStarted < durationThreshold) return;
  m_hovering = false;  // once per visit
  ShowTip();
  DialogPopup* popup = m_dialogPopup.Get();
  // Read back from the bubble, because ShowTip opens nothing when no bubble is found.
  m_tipFromHover = popup && popup->IsOpen();
}

void TipLongPressEventTrigger::OnDisable() {
  LongPressEventTrigger::OnDisable();
  m_hovering = false;
  m_tipFromHover = false;
  if (m_showTipListener) onLongPress.RemoveListener(m_showTipListener);
  // Zero means not registered, which lets the next OnEnable add the listener again.
  m_showTipListener = 0;
}

void TipLongPressEventTrigger::ShowTip() {
  // Tries the lookup again, for when the dialog manager or its bubble was not there at Start or
  // the bubble has since been destroyed.
  if (!m_dialogPopup) Start();
  DialogPopup* popup = m_dialogPopup.Get();
  if (!popup) {
    engine::Log::Warning("TipLongPressEventTrigger on " + gameObject()->Name() + ": there is no tip bubble (DialogPopup)");
    return;
  }
  std::string text;
  if (auto* localization = TextUtils::LocalizationManager::Instance()) text = localization->GetString(m_tipTextId)->stringValue();
  else text = m_tipTextId;
  popup->SetText(text);
  // UpdateHover later compares this link with its own object to tell whether the open bubble is
  // still its own.
  popup->LinkedObject = engine::Ref<engine::GameObject>(gameObject());
  popup->Open();
}

// ---- HandleClickOutside ------------------------------------------------------

void HandleClickOutside::Update() {
  if (!InputManager::PointerPressed() || DialogManager::IsAnyDialogOpen()) return;
  engine::GameObject* selected = engine::EventSystem::currentSelectedGameObject();
  bool anyActive = false;
  for (const auto& ref : m_targets) {
    engine::GameObject* target = ref.Get();
    if (!target) continue;
    // A selection inside any target ends the check at once, even if that target is inactive.
    if (selected && (selected == target || target->IsAncestorOf(selected))) return;
    anyActive = anyActive || target->activeInHierarchy();
  }
  // With all panels hidden or destroyed, or none listed, there is nothing to click outside of.
  if (!anyActive) return;
  m_outsideClick.Invoke();
}
