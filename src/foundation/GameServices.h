#pragma once
// The outside services that the rules (expedition, progression, ships) and the
// screens call: achievements, localization, sounds, text tokens, analytics and
// quitting. One table of functions, so the rules never reach into the managers'
// layers directly and each call is one line. Tests replace single entries to
// watch the calls; Reset() puts the real managers back.
//
// The table lives here, below the managers; its defaults that call them are
// defined in progression/GameServiceDefaults.cpp, which may see them.
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Platform.h"
#include "foundation/SimpleEvents.h"

enum class AnalyticsChannels { EngineOnly, Both };

struct GameServices {
  // Achievements: a statistic changed (replace = set the value, otherwise add it).
  std::function<void(SimpleEvents id, int value, bool replace)> reportStatistic;
  // Achievements: write every achievement state from memory (after a reset).
  std::function<void()> saveAchievements;

  // Localization: the text of an id in the current language; the language id and its change.
  std::function<std::string(const std::string& id)> localizedText;
  std::function<std::string()> currentLanguage;
  std::function<void(const std::string& language)> setLanguage;

  // Audio: a one-shot effect (never called with an empty clip) and the close-scene effect.
  std::function<void(const engine::AudioClipRef& clip)> playSfx;
  std::function<void()> playCloseSceneSound;

  // Text tokens: a live token such as "%NEED_ENERGY%" on the global token manager.
  std::function<void(const std::string& token, const std::string& value)> setToken;

  // Analytics: a custom event to the engine's service and, for Both, to the
  // product-analytics client too (without properties there when `withProperties` is false);
  // the engine analytics' standard level-up event.
  std::function<void(const std::string& name, const engine::AnalyticsProperties& properties, AnalyticsChannels channels,
                     bool withProperties)>
      logEvent;
  std::function<void(int newLevel)> logLevelUp;

  // Ending the application (after a progress reset).
  std::function<void()> quitApplication;

  // The process-wide table.
  static GameServices& Get();
  // Every entry back to its default, and the token record emptied (registered with
  // the engine's reset).
  static void Reset();
  // The defaults: the real managers (progression/GameServiceDefaults.cpp).
  static GameServices Defaults();
};

// One-line calls through the table.
namespace game_services {

// Reports a statistic to the achievements (replace = set the value, otherwise add it).
void ReportStatistic(SimpleEvents id, int value, bool replace);
// Plays a one-shot effect; an empty clip plays nothing.
void PlaySfx(const engine::AudioClipRef& clip);
// Sets a live text token, and records it for GetToken.
void SetToken(const std::string& token, const std::string& value);
// The last value set for a token since the last reset ("" when never set).
std::string GetToken(const std::string& token);
void LogEvent(const std::string& name, const engine::AnalyticsProperties& properties, AnalyticsChannels channels,
              bool withProperties = true);
void LogLevelUp(int newLevel);

}  // namespace game_services
