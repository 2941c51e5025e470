/*
 * Stores three display preferences and puts the text one into effect. The setters clean the value,
 * write it under its key and save at once; SetUiScale and SetLargerText then call Apply, which
 * hands the text scale to the engine. Install applies the stored values at start and adds a hook
 * that applies them again when the active scene's name changes. The settings panel keeps no copy:
 * its handlers write through the setters, then Refresh reads everything back from the store.
 */
#include "app/PeopleSettings.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeFields.h"
#include "engine/data/PrefsStore.h"
#include "engine/ui/Text.h"

namespace starhive {

int PeopleSettings::UiScale() {
  // Clamping comes before the rounding, so an extreme stored number cannot overflow the + 5.
  // Halves round up: 154 gives 150, 155 gives 160.
  int v = engine::Prefs::GetInt(kUiScaleKey, 100);
  v = std::clamp(v, 100, 200);
  return (v + 5) / 10 * 10;
}

void PeopleSettings::SetUiScale(int percent) {
  engine::Prefs::SetInt(kUiScaleKey, std::clamp((percent + 5) / 10 * 10, 100, 200));
  engine::Prefs::Save();
  Apply();
}

bool PeopleSettings::LargerText() { return engine::Prefs::GetInt(kLargerTextKey, 0) != 0; }

void PeopleSettings::SetLargerText(bool on) {
  engine::Prefs::SetInt(kLargerTextKey, on ? 1 : 0);
  engine::Prefs::Save();
  Apply();
}

bool PeopleSettings::CalmAlarms() { return engine::Prefs::GetInt(kCalmAlarmsKey, 0) != 0; }

void PeopleSettings::SetCalmAlarms(bool on) {
  engine::Prefs::SetInt(kCalmAlarmsKey, on ? 1 : 0);
  engine::Prefs::Save();
}

// The text scale is the only thing set here, which is why SetCalmAlarms saves without calling it.
void PeopleSettings::Apply() { engine::Text::SetBestFitScale(LargerText() ? kLargerTextScale : 1.0f); }

void PeopleSettings::Install() {
  // Once per program: the hook outlives engine resets.
  static const bool installed = [] {
    // The name is compared after each frame, so the store is read only when it differs from the
    // last one seen.
    engine::Engine::AddHook(engine::FramePhase::PostFrame, [] {
      static std::string last;  // the scene the settings were last applied for
      const std::string& now = engine::SceneManager::ActiveName();
      if (now != last) {
        last = now;
        Apply();
      }
    });
    return true;
  }();
  (void)installed;
  Apply();
}

void SettingsPeoplePanel::ScaleDown() {
  // At 100 this asks for 90, which SetUiScale clamps back to 100; ScaleUp stops at 200 in the same
  // way.
  PeopleSettings::SetUiScale(PeopleSettings::UiScale() - 10);
  Refresh();
}
void SettingsPeoplePanel::ScaleUp() {
  PeopleSettings::SetUiScale(PeopleSettings::UiScale() + 10);
  Refresh();
}
void SettingsPeoplePanel::ToggleLargerText() {
  PeopleSettings::SetLargerText(!PeopleSettings::LargerText());
  Refresh();
}
void SettingsPeoplePanel::ToggleCalmAlarms() {
  PeopleSettings::SetCalmAlarms(!PeopleSettings::CalmAlarms());
  Refresh();
}

void SettingsPeoplePanel::Refresh() {
  if (engine::GameObject* o = m_ScaleValue.Get())
    if (auto* t = o->GetComponent<engine::Text>()) t->SetText(std::to_string(PeopleSettings::UiScale()) + " %");
  // Each switch is a pair of objects with exactly one active; a reference that resolves to null is
  // skipped.
  auto show = [](engine::Ref<engine::GameObject>& on, engine::Ref<engine::GameObject>& off, bool value) {
    if (engine::GameObject* o = on.Get()) o->SetActive(value);
    if (engine::GameObject* o = off.Get()) o->SetActive(!value);
  };
  show(m_LargerTextOn, m_LargerTextOff, PeopleSettings::LargerText());
  show(m_CalmAlarmsOn, m_CalmAlarmsOff, PeopleSettings::CalmAlarms());
}

void RegisterPeopleSettingsTypes() {
  engine::Register<SettingsPeoplePanel>()
      .Field("m_ScaleValue", &SettingsPeoplePanel::m_ScaleValue)
      .Field("m_LargerTextOn", &SettingsPeoplePanel::m_LargerTextOn)
      .Field("m_LargerTextOff", &SettingsPeoplePanel::m_LargerTextOff)
      .Field("m_CalmAlarmsOn", &SettingsPeoplePanel::m_CalmAlarmsOn)
      .Field("m_CalmAlarmsOff", &SettingsPeoplePanel::m_CalmAlarmsOff)
      .Method("ScaleDown", &SettingsPeoplePanel::ScaleDown)
      .Method("ScaleUp", &SettingsPeoplePanel::ScaleUp)
      .Method("ToggleLargerText", &SettingsPeoplePanel::ToggleLargerText)
      .Method("ToggleCalmAlarms", &SettingsPeoplePanel::ToggleCalmAlarms);
}

}  // namespace starhive
