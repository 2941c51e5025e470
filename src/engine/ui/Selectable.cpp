/*
 * Shows a control's interaction state as a colour fade on its target graphic. Pointer events set
 * the inside and down flags, currentSelectionState derives one state from them and from
 * interactability, and DoStateTransition displays it. Update compares that state with the last one
 * shown, which catches changes that arrive without an event.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Canvas.h"

namespace engine {

void Selectable::Awake() {
  if (!m_targetGraphic) m_targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  shownValid_ = false;
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  // Clears the flags so that enabling again does not start from an old hover or press.
  pointerInside_ = pointerDown_ = false;
  DoStateTransition(SelectionState::Normal, true);
  shownValid_ = false;
}

void Selectable::Update() {
  SelectionState s = currentSelectionState();
  if (!shownValid_ || s != shown_) DoStateTransition(s, false);
}

void Selectable::SetInteractable(bool value) {
  if (m_interactable == value) return;
  m_interactable = value;
  // Forgets the press, so the control does not return as Pressed when made interactable again.
  if (!value) pointerDown_ = false;
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), false);
}

bool Selectable::IsInteractable() const { return m_interactable && GroupsAllowInteraction(gameObject()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order sets the priority: Disabled beats Pressed, and Pressed beats Highlighted.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  // Recorded before the early returns; otherwise Update would repeat the transition each frame
  // when there is nothing to tint.
  shown_ = state;
  shownValid_ = true;
  if (m_transition != Transition::ColorTint) return;
  Graphic* g = m_targetGraphic.Get();
  if (!g) return;
  Color c = state == SelectionState::Disabled      ? m_disabledColor
            : state == SelectionState::Pressed     ? m_pressedColor
            : state == SelectionState::Highlighted ? m_highlightedColor
                                                   : m_normalColor;
  // The multiplier scales only the colour channels; alpha passes through unchanged.
  Color tint{c.r * m_colorMultiplier, c.g * m_colorMultiplier, c.b * m_colorMultiplier, c.a};
  g->CrossFadeColor(tint, instant ? 0.0f : m_fadeDuration, true);
  g->CrossFadeAlpha(tint.a, instant ? 0.0f : m_fadeDuration, true);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  // Tracked even when not interactable, so the highlight is right once interaction returns.
  pointerInside_ = true;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  DoStateTransition(currentSelectionState(), false);
}

}  // namespace engine
