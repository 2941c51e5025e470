/*
 * Holds one process-wide table of callables through which progression code reports statistics,
 * saves achievements, handles text and language, plays the closing sound and quits. Get hands out
 * the table by mutable reference, so entries can be replaced, and Reset puts the real managers
 * back.
 */
#include "progression/ProgressionServices.h"

#include "achievements/AchievementsManager.h"
#include "audio/AudioManager.h"
#include "engine/core/Application.h"
#include "engine/data/PrefsStore.h"
#include "text/LocalizationManager.h"

namespace {

using TextUtils::LocalizationManager;

ProgressionServices Defaults() {
  ProgressionServices s;
  s.reportStatistic = [](SimpleEvents id, int value, bool replace) {
    Achievements::AchievementsManager::Report(id, value, replace);
  };
  s.saveAchievements = [] {
    if (auto* m = Achievements::AchievementsManager::Instance()) m->SaveAll();
  };
  s.localizedText = [](const std::string& id) {
    auto* loc = LocalizationManager::Instance();
    return loc ? std::string(loc->GetString(id)->stringValue()) : id;
  };
  s.currentLanguage = [] {
    auto* loc = LocalizationManager::Instance();
    std::string id = loc ? loc->GetCurrentLangugeId() : std::string();
    // The stored preference answers when there is no manager or it reports an empty id.
    return id.empty() ? engine::Prefs::GetString(LocalizationManager::kLanguagePrefKey) : id;
  };
  // The language is stored whatever the manager's own saving setting says: after a reset
  // the next start must find it.
  s.setLanguage = [](const std::string& language) {
    // Keeps an empty id from erasing the stored language.
    if (language.empty()) return;
    if (auto* loc = LocalizationManager::Instance()) loc->SetLanguage(language);
    engine::Prefs::SetString(LocalizationManager::kLanguagePrefKey, language);
  };
  s.playCloseSceneSound = [] { AudioManager::PlaySfxCloseScene(); };
  s.quitApplication = [] { engine::Application::Quit(0); };
  return s;
}

}  // namespace

// The table is built on the first call, so it does not depend on the initialization order of other
// static objects.
ProgressionServices& ProgressionServices::Get() {
  static ProgressionServices services = Defaults();
  return services;
}

// Assigns into the existing object, so references obtained earlier from Get stay valid and see the
// restored entries.
void ProgressionServices::Reset() { Get() = Defaults(); }
