/*
 * Builds a table of callables that give code in lower layers access to achievements, text, audio,
 * analytics and application exit. The lambdas capture nothing and look up their manager at the
 * time of the call, so the table can be built before the managers exist. The entries that test for
 * a missing manager either do nothing or fall back to the id or the stored preference.
 */
#include "foundation/GameServices.h"

#include "achievements/AchievementsManager.h"
#include "audio/AudioManager.h"
#include "engine/core/Application.h"
#include "engine/data/PrefsStore.h"
#include "text/LocalizationManager.h"
#include "text/TextTokenManager.h"

using TextUtils::LocalizationManager;

// The real managers behind the table of services (declared in foundation, defined
// here, where the achievements, text and audio layers may be seen).
GameServices GameServices::Defaults() {
  GameServices s;
  s.reportStatistic = [](SimpleEvents id, int value, bool replace) {
    Achievements::AchievementsManager::Report(id, value, replace);
  };
  s.saveAchievements = [] {
    if (auto* m = Achievements::AchievementsManager::Instance()) m->SaveAll();
  };
  s.localizedText = [](const std::string& id) {
    auto* loc = LocalizationManager::Instance();
    // Without a manager the id itself serves as the text, so the caller still has something to
    // show.
    return loc ? std::string(loc->GetString(id)->stringValue()) : id;
  };
  s.currentLanguage = [] {
    auto* loc = LocalizationManager::Instance();
    std::string id = loc ? loc->GetCurrentLangugeId() : std::string();
    // An empty id covers two cases, no manager and a manager that reports no language; both fall
    // back to the stored preference.
    return id.empty() ? engine::Prefs::GetString(LocalizationManager::kLanguagePrefKey) : id;
  };
  // The language is stored whatever the manager's own saving setting says: after a reset
  // the next start must find it.
  s.setLanguage = [](const std::string& language) {
    // An empty id would overwrite the stored choice that currentLanguage falls back on.
    if (language.empty()) return;
    if (auto* loc = LocalizationManager::Instance()) loc->SetLanguage(language);
    engine::Prefs::SetString(LocalizationManager::kLanguagePrefKey, language);
  };
  s.playSfx = [](const engine::AudioClipRef& clip) { AudioManager::PlaySfx(clip.Get()); };
  s.playCloseSceneSound = [] { AudioManager::PlaySfxCloseScene(); };
  s.setToken = [](const std::string& token, const std::string& value) {
    if (auto* global = TextUtils::TextTokenManager::GlobalInstance()) global->SetToken(token, value);
  };
  s.logEvent = [](const std::string& name, const engine::AnalyticsProperties& properties, AnalyticsChannels channels,
                  bool withProperties) {
    engine::Platform::Analytics().CustomEvent(name, properties);
    // The flag withProperties matters only past this point: with Both and false, the first service
    // has already received the properties and the second gets the bare name.
    if (channels != AnalyticsChannels::Both) return;
    if (withProperties) engine::Platform::AnalyticsClient().LogEvent(name, properties);
    else engine::Platform::AnalyticsClient().LogEvent(name);
  };
  s.logLevelUp = [](int newLevel) { engine::Platform::Analytics().LevelUp(newLevel); };
  s.quitApplication = [] { engine::Application::Quit(0); };
  return s;
}
