// The achievements: each follows one statistic and has three levels with rising goals.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/Json.h"
#include "foundation/SimpleEvents.h"
#include "ships/Spaceship.h"
#include "tools/validate/Context.h"

namespace starhive::validate {
namespace {

// Both bounds count as statistics: CheckAchievements turns away a value below the first or above
// the last, so 8001 and 8027 pass while 8000 and 8028 are reported. A statistic added outside this
// span has to move a bound, or achievements following it are refused.
constexpr int kFirstStatistic = static_cast<int>(SimpleEvents::StatisticEventsOpen);         // 8001
constexpr int kLastStatistic = static_cast<int>(SimpleEvents::StatisticsSpaceshipUpgrades);  // 8027
constexpr size_t kLevels = 3;

// The list as written, to find where each read achievement is: the reader leaves broken
// entries out, so indexes of the read list need not be those of the file.
const Json* WrittenList(Context& ctx) {
  // Gives null when the place holds no array; the caller then falls back on the read index for its
  // locations.
  const Json* list = ctx.JsonAt(ctx.data.achievementsLoc);
  return list && list->is_array() ? list : nullptr;
}

}  // namespace

void CheckAchievements(Context& ctx) {
  LoadedData& data = ctx.data;
  if (!data.achievementsRead) return;
  ctx.summary.achievements = static_cast<int>(data.achievements.size());
  const Json* written = WrittenList(ctx);
  // One flag per written entry, set once an achievement has claimed it. Without a written list the
  // vector is empty, and locate never touches it.
  std::vector<bool> taken(written ? written->size() : 0);
  auto locate = [&](const Achievements::Achievement& a, size_t fallback) {
    if (written)
      for (size_t i = 0; i < written->size(); ++i) {
        const Json& e = written->at(i);
        if (taken[i] || !e.is_object()) continue;
        // Text id and name must both match, and a claimed entry is not offered again. If entries 0
        // and 2 are written alike, the first call gets 0 and the second gets 2, so a duplicate is
        // reported at its own place.
        if (StringMember(e, "DescriptionId") == a.DescriptionId && StringMember(e, "name") == a.name) {
          taken[i] = true;
          return data.achievementsLoc.At(i);
        }
      }
    // No entry matched, so the index in the read list is the best place left to point at.
    return data.achievementsLoc.At(fallback);
  };
  std::set<std::string> shipNames;
  // Ship names are keys of saved state, as achievement text ids are, so the two must not meet.
  for (const Spaceship* s : data.ships) shipNames.insert(s->m_InternalName);

  // The simulator's last report, when given: how far each statistic gets in a careful campaign.
  std::map<std::string, double> campaignMedian;
  if (!ctx.simReport.empty()) {
    std::ifstream in(ctx.simReport, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, broken text gives a discarded value instead of a throw; the next
    // condition tests for that before it asks for members.
    const Json report = Json::parse(text.str(), nullptr, false);
    if (!in || report.is_discarded() || !report.is_object() || !report.contains("achievementsInACampaign"))
      ctx.ReportAtLine(Severity::Warning, ctx.simReport, 1, "(file)",
                       "not a campaign report of starhive simulate; the achievements are not checked against it");
    else
      for (const Json& row : report.at("achievementsInACampaign"))
        if (row.is_object() && row.contains("achievement") && row.contains("median") && row.at("median").is_number())
          campaignMedian[row.at("achievement").get<std::string>()] = row.at("median").get<double>();
  }
  // Both maps keep the label of the first achievement that used a statistic or text id, because
  // try_emplace leaves an existing entry alone. Later users are reported against that first one.
  std::map<int, std::string> statistics;
  std::map<std::string, std::string> keys;
  for (size_t i = 0; i < data.achievements.size(); ++i) {
    const Achievements::Achievement& a = data.achievements[i];
    // Call this once per achievement and in list order, since each call claims a written entry.
    Loc at = locate(a, i);
    const std::string label = a.name.empty() ? "achievement " + std::to_string(i) : "\"" + a.name + "\"";
    const int stat = static_cast<int>(a.StatisticEvent);
    if (stat < kFirstStatistic || stat > kLastStatistic) {
      ctx.Error(at.At("StatisticEvent"), std::string(SimpleEventsName(a.StatisticEvent)) + " (" + std::to_string(stat) +
                                             ") is not a statistic (" + std::to_string(kFirstStatistic) + " to " +
                                             std::to_string(kLastStatistic) + ")");
    } else if (auto [it, added] = statistics.try_emplace(stat, label); !added) {
      ctx.Error(at.At("StatisticEvent"), std::string(SimpleEventsName(a.StatisticEvent)) + " is followed by " + it->second +
                                             " already; the game leaves this one out");
    }
    if (a.DescriptionId.empty()) {
      ctx.Error(at.At("DescriptionId"), "no text id: it is the description and the key of the saved state");
    } else {
      ctx.UseText(a.DescriptionId, at.At("DescriptionId"));
      if (auto [it, added] = keys.try_emplace(a.DescriptionId, label); !added)
        ctx.Error(at.At("DescriptionId"), "used by " + it->second + " already; the game leaves this one out");
      else if (ReservedPrefKeys().count(a.DescriptionId) || shipNames.count(a.DescriptionId))
        ctx.Error(at.At("DescriptionId"), "\"" + a.DescriptionId + "\" is already a key of the player's saved data");
    }
    Loc levels = at.At("Levels");
    // A wrong count does not end the check: the loop below runs over the levels that are there.
    if (a.Levels.size() != kLevels)
      ctx.Error(levels, std::to_string(a.Levels.size()) + " levels; an achievement has " + std::to_string(kLevels));
    for (size_t k = 0; k < a.Levels.size(); ++k) {
      const auto& level = a.Levels[k];
      Loc la = levels.At(k);
      // The negated comparisons also catch a goal that is not a number. Each goal is compared with
      // its direct neighbour only: 10, 10, 30 reports the second level, while the third passes
      // because 30 is above 10.
      if (!(level.Goal > 0)) ctx.Error(la.At("Goal"), Num(level.Goal) + ": a goal is above 0");
      else if (k > 0 && !(level.Goal > a.Levels[k - 1].Goal))
        ctx.Error(la.At("Goal"), "goal " + Num(level.Goal) + " is not above the goal " + Num(a.Levels[k - 1].Goal) +
                                     " of the level before (goals rise from level to level)");
      // Without a report the map is empty and nothing is found here. With a median of 40, goals of
      // 10 and 30 pass and a goal of 50 is warned about.
      if (auto m = campaignMedian.find(a.name); m != campaignMedian.end() && level.Goal > m->second)
        ctx.Warning(la.At("Goal"), "goal " + Num(level.Goal) + " is beyond a careful campaign: the statistic reaches " +
                                       Num(static_cast<float>(m->second)) + " by the end of the story in " +
                                       ctx.simReport + " (median)");
      if (level.Rewards.empty()) ctx.Warning(la.At("Rewards"), "taking this level grants nothing");
      for (size_t r = 0; r < level.Rewards.size(); ++r) {
        const auto& reward = level.Rewards[r];
        Loc ra = la.At("Rewards").At(r);
        auto id = static_cast<InventoryItemId>(reward.ItemId);
        // Credits are a valid reward although they are no catalogue item. If the catalogue was not
        // read, the lookup is left out, or every item reward would look missing.
        if (id != InventoryItemId::Credits && data.itemsRead && !data.HasItem(id))
          ctx.Error(ra.At("ItemId"), "item \"" + InventoryItemIdName(id) + "\" is not in the item catalogue (" +
                                         data.inventoryLoc.file + ")");
        if (reward.Count <= 0) ctx.Error(ra.At("Count"), "a reward of " + std::to_string(reward.Count) + " grants nothing");
      }
    }
  }
}

}  // namespace starhive::validate
