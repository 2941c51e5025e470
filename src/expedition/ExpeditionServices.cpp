/*
 * Passes sounds, text tokens and analytics events on to the audio manager, the token manager and
 * the platform services. Sounds and tokens first look for a replacement function kept in static
 * storage and use the real service when it is empty; analytics calls go straight to the platform.
 * Token values are also kept in a local table, and GetToken reads that table alone.
 */
#include "expedition/ExpeditionServices.h"

#include <map>

#include "audio/AudioManager.h"
#include "text/TextTokenManager.h"

namespace expedition_services {
namespace {
// Being a function-local static, the player is built on first use, so even a call made during
// static initialisation finds a valid object.
std::function<void(const engine::AudioClipRef&)>& SfxPlayer() {
  static std::function<void(const engine::AudioClipRef&)> player;
  return player;
}
std::map<std::string, std::string>& Tokens() {
  static std::map<std::string, std::string> tokens;
  return tokens;
}
std::function<void(const std::string&, const std::string&)>& TokenSink() {
  static std::function<void(const std::string&, const std::string&)> sink;
  return sink;
}
}  // namespace

void PlaySfx(const engine::AudioClipRef& clip) {
  if (clip.empty()) return;
  if (auto& player = SfxPlayer()) player(clip);
  else AudioManager::PlaySfx(clip.Get());
}

void SetSfxPlayer(std::function<void(const engine::AudioClipRef& clip)> player) { SfxPlayer() = std::move(player); }

void SetToken(const std::string& token, const std::string& value) {
  // Stored before the sink runs, so a sink that calls GetToken already sees the new value.
  Tokens()[token] = value;
  if (auto& sink = TokenSink()) sink(token, value);
  else if (auto* global = TextUtils::TextTokenManager::GlobalInstance()) global->SetToken(token, value);
}

std::string GetToken(const std::string& token) {
  auto it = Tokens().find(token);
  return it == Tokens().end() ? std::string() : it->second;
}

void SetTokenSink(std::function<void(const std::string&, const std::string&)> sink) {
  TokenSink() = std::move(sink);
}

void ResetTokensForTests() { Tokens().clear(); }

void LogEvent(const std::string& name, const engine::AnalyticsProperties& properties, AnalyticsChannels channels,
              bool withProperties) {
  engine::Platform::Analytics().CustomEvent(name, properties);
  if (channels != AnalyticsChannels::Both) return;
  if (withProperties) engine::Platform::AnalyticsClient().LogEvent(name, properties);
  else engine::Platform::AnalyticsClient().LogEvent(name);
}

void LogLevelUp(int newLevel) { engine::Platform::Analytics().LevelUp(newLevel); }

}  // namespace expedition_services
