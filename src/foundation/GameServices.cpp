/*
 * Holds the one process-wide table of replaceable functions and forwards each helper call through
 * it, skipping an entry that is empty, since calling an empty std::function throws. Token values
 * are also kept in a local map for reading back.
 */
#include "foundation/GameServices.h"

#include <map>

#include "engine/core/Engine.h"

namespace {
// The last value of every token set through the table (tests and the QA dump read it).
std::map<std::string, std::string>& Tokens() {
  // GameServices::Reset clears it.
  static std::map<std::string, std::string> tokens;
  return tokens;
}
}  // namespace

GameServices& GameServices::Get() {
  static GameServices services = [] {
    // Runs once, on the first Get, so the listener is registered a single time. Reset later
    // assigns into the same object, so references obtained from Get stay valid.
    engine::Engine::AddResetListener([] { GameServices::Reset(); });
    return Defaults();
  }();
  return services;
}

void GameServices::Reset() {
  Get() = Defaults();
  Tokens().clear();
}

namespace game_services {

void ReportStatistic(SimpleEvents id, int value, bool replace) {
  if (auto& report = GameServices::Get().reportStatistic) report(id, value, replace);
}

void PlaySfx(const engine::AudioClipRef& clip) {
  if (clip.empty()) return;
  if (auto& play = GameServices::Get().playSfx) play(clip);
}

void SetToken(const std::string& token, const std::string& value) {
  // Recorded before forwarding, so GetToken answers even when the setToken entry is empty.
  Tokens()[token] = value;
  if (auto& set = GameServices::Get().setToken) set(token, value);
}

std::string GetToken(const std::string& token) {
  auto it = Tokens().find(token);
  return it == Tokens().end() ? std::string() : it->second;
}

void LogEvent(const std::string& name, const engine::AnalyticsProperties& properties, AnalyticsChannels channels,
              bool withProperties) {
  if (auto& log = GameServices::Get().logEvent) log(name, properties, channels, withProperties);
}

void LogLevelUp(int newLevel) {
  if (auto& log = GameServices::Get().logLevelUp) log(newLevel);
}

}  // namespace game_services
