#pragma once
// An on/off switch, optionally one of an exclusive ToggleGroup. Its graphic
// (a check mark) is shown while it is on.
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  ENGINE_COMPONENT(Toggle)

  bool m_isOn = false;
  Ref<ToggleGroup> m_group;
  Ref<Graphic> m_graphic;
  Signal<bool> onValueChanged;  // designer field "m_onValueChanged"

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnPointerClick(PointerEventData& e) override;

  bool isOn() const { return m_isOn; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleGroup* group() const { return m_group.Get(); }
  void SetGroup(ToggleGroup* group);

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void PlayEffect(bool instant);
  // Follows a group assigned to m_group directly.
  void SyncGroup();
  Ref<ToggleGroup> registeredRef_;
};

// Keeps at most one of its toggles on; with allowSwitchOff=false exactly one
// (the first registered is switched on when none is).
class ToggleGroup : public Component {
 public:
  ENGINE_COMPONENT(ToggleGroup)

  bool m_allowSwitchOff = false;

  void Start() override;
  void OnDisable() override;

  bool allowSwitchOff() const { return m_allowSwitchOff; }
  void SetAllowSwitchOff(bool v) { m_allowSwitchOff = v; }
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Switches every other toggle off because `t` came on.
  void NotifyToggleOn(Toggle* t, bool notify = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool notify = true);
  void EnsureValidState();
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
