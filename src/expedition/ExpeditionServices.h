#pragma once
// The few outside services the expedition rules call: one-shot sounds, text
// tokens and analytics. Each call is one small function here, so the rules never
// reach into the audio, text or platform layers directly.
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Platform.h"

namespace expedition_services {

// Plays a one-shot effect through the audio manager; an empty clip plays nothing.
void PlaySfx(const engine::AudioClipRef& clip);
// Replaces who plays effects (tests record them); an empty function restores the audio manager.
void SetSfxPlayer(std::function<void(const engine::AudioClipRef& clip)> player);

// Sets a live text token such as "%NEED_ENERGY%" on the global token manager (and in a
// local table the tests read).
void SetToken(const std::string& token, const std::string& value);
// The last value set for a token ("" when never set).
std::string GetToken(const std::string& token);
// Replaces who receives token values besides the local table (an empty function
// restores the global token manager).
void SetTokenSink(std::function<void(const std::string& token, const std::string& value)> sink);
void ResetTokensForTests();

enum class AnalyticsChannels { EngineOnly, Both };

// A custom event to the engine's analytics service and, for Both, to the
// product-analytics client too (without properties there when `withProperties` is false).
void LogEvent(const std::string& name, const engine::AnalyticsProperties& properties, AnalyticsChannels channels,
              bool withProperties = true);
// The engine analytics' standard level-up event.
void LogLevelUp(int newLevel);

}  // namespace expedition_services
