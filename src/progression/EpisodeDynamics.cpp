/*
 * Turns the counters of a galaxy into a one-line text and to and from JSON, with Visit as the one
 * list of members behind the JSON form.
 */
#include "progression/EpisodeDynamics.h"

#include <fmt/format.h>

#include "engine/data/Record.h"

std::string EpisodeDynamics::ToString() const {
  return fmt::format("==ED==SC:{} XSA:{} PSA:{} BSA:{} SSA:{} Fs:{}\n", SectorsCompleted, XSectorAttempts,
                     PSectorAttempts, BSectorAttempts, SSectorAttempts, Failures);
}

std::string EpisodeDynamics::ToJson() const { return engine::ToJson(*this); }

bool EpisodeDynamics::FromJson(std::string_view text, EpisodeDynamics& out) {
  // Read aside first, so a failed read cannot leave `out` half changed.
  EpisodeDynamics read;
  if (!engine::FromJson(text, read, "EpisodeDynamics")) return false;
  out = std::move(read);
  return true;
}

void EpisodeDynamics::Visit(engine::RecordVisitor& v) {
  v.Field("SectorsCompleted", SectorsCompleted);
  v.Field("XSectorAttempts", XSectorAttempts);
  v.Field("PSectorAttempts", PSectorAttempts);
  v.Field("BSectorAttempts", BSectorAttempts);
  v.Field("SSectorAttempts", SSectorAttempts);
  v.Field("Failures", Failures);
  // LaunchExpedition skips the quests listed here, so they have to be stored with the counters.
  v.Field("UsedQuests", UsedQuests);
}
