#pragma once
// Settings for people: interface scale, larger text and calmer alarms, stored at once in
// the preference store under keys of our own:
//   "PeopleUiScale"    the interface scale in percent, 100 to 200 in steps of 10 (100)
//   "PeopleLargerText" 1: texts that fit themselves to their box grow up to a quarter (0)
//   "PeopleCalmAlarms" 1: the cabin's alarms pulse slowly and never go dark (0)
// The settings screen shows them with the SettingsPeoplePanel template (its rows call the
// panel's methods); QA scripts and tests may set the keys directly (set-pref) and the
// next scene applies them.
#include "engine/core/GameObject.h"

namespace starhive {

struct PeopleSettings {
  static constexpr const char* kUiScaleKey = "PeopleUiScale";
  static constexpr const char* kLargerTextKey = "PeopleLargerText";
  static constexpr const char* kCalmAlarmsKey = "PeopleCalmAlarms";
  static constexpr float kLargerTextScale = 1.25f;

  // A stored value outside its range reads as the nearest allowed one.
  static int UiScale();
  static void SetUiScale(int percent);
  static bool LargerText();
  static void SetLargerText(bool on);
  static bool CalmAlarms();
  static void SetCalmAlarms(bool on);
  // Puts the stored values into effect (the text scale); run at start and on every scene load.
  static void Apply();
  // Wires Apply to the scene loads (once per program).
  static void Install();
};

// The settings rows: "-" and "+" change the scale by 10 %, the two switches toggle.
class SettingsPeoplePanel : public engine::Component {
 public:
  ENGINE_COMPONENT(SettingsPeoplePanel)
  void Start() override { Refresh(); }

  void ScaleDown();
  void ScaleUp();
  void ToggleLargerText();
  void ToggleCalmAlarms();
  void Refresh();

  engine::Ref<engine::GameObject> m_ScaleValue;  // a Text: "150 %"
  engine::Ref<engine::GameObject> m_LargerTextOn, m_LargerTextOff;
  engine::Ref<engine::GameObject> m_CalmAlarmsOn, m_CalmAlarmsOff;
};

void RegisterPeopleSettingsTypes();

}  // namespace starhive
