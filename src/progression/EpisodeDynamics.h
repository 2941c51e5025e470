#pragma once
// The counters of the current galaxy, stored under "EpisodeDynamics".
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class RecordVisitor;
}

struct EpisodeDynamics {
  int32_t SectorsCompleted = 0;
  int32_t XSectorAttempts = 0;
  int32_t PSectorAttempts = 0;
  int32_t BSectorAttempts = 0;
  int32_t SSectorAttempts = 0;
  int32_t Failures = 0;
  std::vector<std::string> UsedQuests;

  // All counters 0 and no used quests.
  void Reset() { *this = EpisodeDynamics(); }
  // "==ED==SC:3 XSA:0 PSA:2 BSA:1 SSA:0 Fs:1\n"
  std::string ToString() const;
  // The stored JSON text; members in field order.
  std::string ToJson() const;
  // Reads the stored text. False (logged) when the text is not a record; `out` then
  // keeps its value.
  static bool FromJson(std::string_view text, EpisodeDynamics& out);

  void Visit(engine::RecordVisitor& v);
};
