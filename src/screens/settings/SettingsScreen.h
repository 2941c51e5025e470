#pragma once
// The settings screen ("Settings"), the about screen ("About") and the notch
// adjustment used on screens with side panels.
//
// Settings switches music, effects and casual help, chooses the language (the
// toggles under m_Locale are named by language id: "en", "ru"), resets the whole
// progress after a question, opens the about screen and the privacy page, and,
// while the cheats switch is on, shows the cheat buttons (the child "Cheats" of the
// cheats toggle). Every switch is stored as soon as it changes.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Toggle;
class RectTransform;
}  // namespace engine
namespace TextUtils {
class TextLocalization;
}
class GamePlayer;

class SettingsUpdater : public engine::Component {
 public:
  ENGINE_COMPONENT(SettingsUpdater)

  static constexpr const char* kSceneName = "Settings";
  static constexpr int64_t kCheatCredits = 1000;

  // ---- designer settings ----
  engine::Ref<GamePlayer> m_GamePlayer;  // default: the profile manager
  engine::AudioClipRef m_OpenSound;
  engine::Ref<engine::Toggle> m_ToggleMusic;
  engine::Ref<engine::Toggle> m_ToggleSfx;
  engine::Ref<engine::Toggle> m_ToggleCasual;
  engine::Ref<engine::Toggle> m_ToggleCheats;
  engine::Ref<engine::GameObject> m_Locale;  // holds one toggle per language, named by its id

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- bound to the toggles and buttons ----
  void ToggleMusic();
  void ToggleSfx();
  void ToggleCasual();
  void ToggleCasualHelp();
  void ToggleLocale(const std::string& lng);
  void ToggleCheats();
  void Cheats_AddMoney();
  void Cheats_UnlockFleet();
  void ResetProgress();
  void About();
  void PricacyPolicy();
  void CloseScene();

  // The language toggles under m_Locale, in child order.
  std::vector<engine::Toggle*> LocaleToggles() const;

 private:
  GamePlayer* Player() const;
  // Switches on the language toggle of the current language, every other off, without notifying.
  void ShowCurrentLanguage();
  std::vector<std::pair<engine::Ref<engine::Toggle>, int>> localeListeners_;
};

// The about screen: the about text with the application's version in "%BUILD_VER%".
class About : public engine::Component {
 public:
  ENGINE_COMPONENT(About)

  static constexpr const char* kSceneName = "About";
  static constexpr const char* kAboutTextId = "ID_ABOUT_TEXT";

  engine::Ref<TextUtils::TextLocalization> m_AboutText;

  void Start() override;
  void Update() override;
  // Back to the settings when they opened it; otherwise (after the last comics) on to the galaxy map.
  void closeScene();
};

// Makes room for a display notch on the left: with the preference "NOTCHS" set, the
// side curtain becomes 120 units wide at x 60 and every listed rectangle moves 120
// units to the right. The game never writes "NOTCHS"; a device or a tester does.
class NotchHandler : public engine::Component {
 public:
  ENGINE_COMPONENT(NotchHandler)

  static constexpr const char* kNotchPref = "NOTCHS";
  static constexpr float kNotchWidth = 120.0f;

  engine::Ref<engine::RectTransform> m_Curtain;
  std::vector<engine::Ref<engine::RectTransform>> m_Objects;

  // True while the notch preference is off (0 or absent).
  static bool NotchDisabled();
  void Start() override;
};

void RegisterSettingsTypes();
