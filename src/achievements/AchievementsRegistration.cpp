/*
 * Binds the achievements manager and its notifier to the type registry, so their fields can be
 * filled from JSON by name. The two custom readers report bad input through the field context and
 * return false.
 */
#include <nlohmann/json.hpp>

#include "achievements/AchNotify.h"
#include "achievements/AchievementsManager.h"
#include "engine/core/TypeFields.h"
#include "engine/data/Json.h"

namespace Achievements {

void RegisterAchievementTypes() {
  engine::Register<AchievementsManager>()
      .Custom("m_dataFile", "asset",
              [](AchievementsManager& m, const engine::Json& j, engine::FieldContext& ctx) {
                // The comma operator reports the problem first, then yields false as the result.
                if (!j.is_string()) return ctx.Problem("expected a data file path"), false;
                std::string path = ctx.AssetPath(j.get<std::string>());
                if (path.empty()) return false;  // AssetPath reported why
                m.m_dataFile = std::move(path);
                return true;
              })
      .Custom("Achievements", "list",
              [](AchievementsManager& m, const engine::Json& j, engine::FieldContext& ctx) {
                // The inline form is the same list as the designer file's "achievements".
                engine::Json wrapped = engine::Json::object();
                wrapped["achievements"] = j;
                std::vector<std::string> problems;
                // The parser takes text, so the wrapped list is serialised again. "Achievements"
                // stands in for the file name, as in "Achievements:
                // achievements[3].Levels[1].Goal: ...".
                m.Achievements = ParseAchievementList(engine::DumpJson(wrapped), "Achievements", problems);
                for (auto& p : problems) ctx.Problem(p);
                // One broken entry makes this false, though the entries that parsed are already
                // stored.
                return problems.empty();
              });
  engine::Register<AchNotify>()
      .Field("m_panelHeight", &AchNotify::m_panelHeight)
      .Field("m_keepAcrossScenes", &AchNotify::m_keepAcrossScenes)
      .Method("OnLevelAchieved", &AchNotify::OnLevelAchieved);
}

}  // namespace Achievements
