/*
 * Turns clicks into Button and Toggle events and keeps the toggles of a ToggleGroup exclusive.
 * Toggle::Set stores the new state, applies the group's rules to it, then fades the graphic and
 * reports a real change. m_group is the group a toggle should be in and registeredRef_ the one it
 * has joined; SyncGroup brings the two together while the toggle is active.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---- Toggle ---------------------------------------------------------------

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SetGroup(m_group.Get());
  PlayEffect(true);
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = registeredRef_.Get()) g->UnregisterToggle(this);
  // Clearing the reference lets the next OnEnable register again; otherwise SetGroup would find
  // old equal to group and return early.
  registeredRef_.Reset();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = registeredRef_.Get()) g->UnregisterToggle(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
  m_group = group;
  if (!isActiveAndEnabled()) return;
  ToggleGroup* old = registeredRef_.Get();
  if (old == group) return;
  if (old) old->UnregisterToggle(this);
  // Set before RegisterToggle, which can switch toggles through EnsureValidState: a SyncGroup
  // reached from there must find both references equal.
  registeredRef_ = group;
  if (group) {
    group->RegisterToggle(this);
    // m_isOn is read after registering, because a started group may just have switched this toggle
    // off in favour of one registered earlier.
    if (m_isOn && group->isActiveAndEnabled()) group->NotifyToggleOn(this);
  }
}

void Toggle::Update() {
  Selectable::Update();
  SyncGroup();
}

void Toggle::SyncGroup() {
  if (m_group.Get() != registeredRef_.Get()) SetGroup(m_group.Get());
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!m_isOn);
}

void Toggle::Set(bool value, bool notify) {
  if (isActiveAndEnabled()) SyncGroup();
  if (m_isOn == value) return;
  bool before = m_isOn;
  // Stored before the group is asked, so AnyTogglesOn sees the new state. If the only toggle on is
  // switched off where that is not allowed, m_isOn returns to true, equals before, and
  // onValueChanged stays silent.
  m_isOn = value;
  ToggleGroup* g = m_group.Get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // In a group that must keep one on, the last toggle on stays on.
    if (m_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      m_isOn = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  PlayEffect(false);
  if (notify && m_isOn != before) onValueChanged.Invoke(m_isOn);
}

void Toggle::PlayEffect(bool instant) {
  if (Graphic* g = m_graphic.Get()) g->CrossFadeAlpha(m_isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

// ---- ToggleGroup -----------------------------------------------------------

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::OnDisable() {}

void ToggleGroup::RegisterToggle(Toggle* t) {
  for (auto& r : toggles_)
    if (r.Get() == t) return;
  toggles_.emplace_back(t);
  // Before Start the check waits; otherwise the first toggle to register would be forced on even
  // when a later one is already on.
  if (IsStarted()) EnsureValidState();
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [t](const Ref<Toggle>& r) { return !r || r.Get() == t; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // A copy, because callbacks run by a state change may register or unregister toggles.
  auto copy = toggles_;
  for (auto& r : copy) {
    Toggle* t = r.Get();
    if (!t || t == on) continue;
    if (notify) t->SetIsOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& r : toggles_)
    if (Toggle* t = r.Get(); t && t->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (Toggle* t = r.Get(); t && t->isOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  auto a = ActiveToggles();
  return a.empty() ? nullptr : a.front();
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool old = m_allowSwitchOff;
  // Lifted during the loop, since Set would otherwise turn the last toggle back on.
  m_allowSwitchOff = true;
  auto copy = toggles_;
  for (auto& r : copy)
    if (Toggle* t = r.Get()) {
      if (notify) t->SetIsOn(false);
      else t->SetIsOnWithoutNotify(false);
    }
  m_allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  if (!m_allowSwitchOff && !AnyTogglesOn()) {
    for (auto& r : toggles_)
      if (Toggle* t = r.Get()) {
        t->SetIsOn(true);
        break;
      }
  }
  // The list is in registration order, so the earliest toggle that is on wins: with A off and B
  // and C on, B stays on and C goes off.
  auto active = ActiveToggles();
  for (size_t i = 1; i < active.size(); ++i) active[i]->SetIsOn(false);
}

}  // namespace engine
