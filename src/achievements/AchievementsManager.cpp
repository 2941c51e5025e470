/*
 * Tracks progress through ladders of goals, each fed by one statistic event, and pays out rewards
 * level by level. Awake builds the list from the designer file, drops duplicates and then loads
 * the stored progress, in that order, because loading checks the level index against the parsed
 * ladder. Report passes a statistic to the achievement that follows it, which saves itself and
 * announces a reached goal. TakeLevelRewards is the step that grants the rewards and moves on to
 * the next level. The parser at the end collects problems as text and keeps whatever entries it
 * can use.
 */
#include "achievements/AchievementsManager.h"

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Json.h"
#include "engine/data/PrefsStore.h"
#include "foundation/EventHub.h"

namespace Achievements {
namespace {

// Serves both directions, id to name and name to id. The numeric form accepted by ReadReward does
// not pass through this table, so a new item needs an entry here as well as a wider range check
// there.
constexpr std::pair<RewardItemId, std::string_view> kRewardNames[] = {
    {RewardItemId::Unknown, "Unknown"},       {RewardItemId::Mineral1, "Mineral1"},
    {RewardItemId::Mineral2, "Mineral2"},     {RewardItemId::Mineral3, "Mineral3"},
    {RewardItemId::Mineral4, "Mineral4"},     {RewardItemId::PowerUpEnergy, "PowerUpEnergy"},
    {RewardItemId::PowerUpHealth, "PowerUpHealth"}, {RewardItemId::PowerUpStrength, "PowerUpStrength"},
    {RewardItemId::Credits, "Credits"},
};

// Rewards() returns a reference, so its empty answer needs an object that outlives the call.
const std::vector<AchievementReward> kNoRewards;

// Clamps instead of wrapping: 2147483647 + 5, summed in 64 bits by the caller, stays 2147483647.
int32_t Saturate(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Compares numeric values with both ends included, so it relies on the statistic events being
// numbered in one run between these two.
bool IsStatistic(SimpleEvents e) {
  auto v = static_cast<int32_t>(e);
  return v >= static_cast<int32_t>(SimpleEvents::StatisticEventsOpen) &&
         v <= static_cast<int32_t>(SimpleEvents::StatisticsSpaceshipUpgrades);
}

}  // namespace

std::string_view RewardItemName(RewardItemId id) {
  for (auto& [v, n] : kRewardNames)
    if (v == id) return n;
  // An id outside the table gives an empty view, not an error.
  return {};
}

bool RewardItemFromString(std::string_view text, RewardItemId& out) {
  for (auto& [v, n] : kRewardNames)
    if (n == text) {
      out = v;
      return true;
    }
  return false;
}

// ---- Achievement ----

bool Achievement::Completed() const { return LevelIndex >= static_cast<int32_t>(Levels.size()); }

// LevelIndex names the level being worked on, from 0; an index equal to the number of levels means
// the ladder is finished. Reaching the goal exactly counts. The checks in front keep the index
// inside Levels.
bool Achievement::LevelAchieved() const {
  if (Completed() || LevelIndex < 0) return false;
  return Levels[static_cast<size_t>(LevelIndex)].Goal <= static_cast<float>(CurrentValue);
}

const std::vector<AchievementReward>& Achievement::Rewards() const {
  if (Completed() || LevelIndex < 0) return kNoRewards;
  return Levels[static_cast<size_t>(LevelIndex)].Rewards;
}

// A finished ladder keeps reporting its last goal, and a negative index is read as the first
// level.
float Achievement::GetGoal() const {
  if (Levels.empty()) return 0.0f;
  if (Completed()) return Levels.back().Goal;
  return Levels[static_cast<size_t>(LevelIndex < 0 ? 0 : LevelIndex)].Goal;
}

// With _replace the value is set, otherwise _delta is added. The value is never reset between
// levels, so goals are running totals: with goals 10, 20 and 50 and a value of 25, taking the
// first level leaves the second already reached. m_notified limits the announcement to one per
// level.
void Achievement::UpdateCurrentValue(int _delta, bool _replace) {
  if (Completed()) return;
  CurrentValue = _replace ? _delta : Saturate(int64_t{CurrentValue} + _delta);
  Save();
  if (LevelAchieved() && !m_notified) {
    EventHub::SendSimpleEvent(SimpleEvents::StatisticsAchLevelAchieved);
    m_notified = true;
  }
}

void Achievement::ActivateNextLevel() {
  if (Completed()) return;
  Taken = true;
  // Lets the next level be announced. That happens at the next UpdateCurrentValue, not here, even
  // if its goal is already met.
  m_notified = false;
  ++LevelIndex;
  Save();
}

// Copies the live fields to storage before the key check, so storage is current even when nothing
// can be written. DescriptionId is the key of the record, so changing it in the data abandons the
// stored progress.
void Achievement::Save() {
  storage.LevelIndex = LevelIndex;
  storage.CurrentValue = CurrentValue;
  storage.Taken = Taken ? 1 : 0;
  if (DescriptionId.empty()) {
    engine::Log::Error("Achievement " + name + " has no DescriptionId; its state cannot be stored");
    return;
  }
  engine::Prefs::SetString(DescriptionId, engine::ToJson(storage));
  engine::Prefs::Save();
}

void Achievement::Load() {
  if (DescriptionId.empty()) return;
  std::string text = engine::Prefs::GetString(DescriptionId, "");
  if (text.empty()) return;
  // Starts from the present state, so a member the reader leaves untouched keeps its value, and a
  // failed read changes nothing in the achievement.
  AchievementStorage read;
  read.LevelIndex = LevelIndex;
  read.CurrentValue = CurrentValue;
  read.Taken = Taken ? 1 : 0;
  if (!engine::FromJson(text, read, "Achievement " + DescriptionId)) return;
  // A damaged level index would point outside the ladder: keep it inside.
  const auto levels = static_cast<int32_t>(Levels.size());
  // The upper end is allowed because it means completed. With 3 levels, 3 is kept, 7 becomes 3 and
  // -2 becomes 0. The corrected index reaches the store with the next Save.
  if (read.LevelIndex < 0 || read.LevelIndex > levels) {
    int32_t fixed = read.LevelIndex < 0 ? 0 : levels;
    engine::Log::Warning("Achievement " + DescriptionId + ": stored level " + std::to_string(read.LevelIndex) +
                         " is outside 0.." + std::to_string(levels) + "; using " + std::to_string(fixed));
    read.LevelIndex = fixed;
  }
  LevelIndex = read.LevelIndex;
  CurrentValue = read.CurrentValue;
  Taken = read.Taken == 1;
  storage = read;
}

// ---- AchievementsManager ----

void AchievementsManager::Awake() {
  if (!InitSimpleSingleton(this, s_instance)) return;
  if (!m_dataFile.empty()) {
    if (auto text = engine::AssetDatabase::ReadText(m_dataFile)) {
      std::vector<std::string> problems;
      // Replaces any list set up beforehand, even when parsing yields nothing; if the file cannot
      // be read, the earlier list stays.
      Achievements = ParseAchievementList(*text, m_dataFile, problems);
      for (const auto& p : problems) engine::Log::Error(p);
    }
  }
  RemoveDuplicates();
  for (auto& a : Achievements) a.Load();
}

// Keeps the first achievement for each statistic and each key, in list order. Find relies on the
// first rule, and the second stops two achievements from overwriting one stored record.
void AchievementsManager::RemoveDuplicates() {
  std::set<SimpleEvents> statistics;
  std::set<std::string> keys;
  std::vector<Achievement> kept;
  kept.reserve(Achievements.size());
  for (auto& a : Achievements) {
    if (!statistics.insert(a.StatisticEvent).second) {
      engine::Log::Error("Achievement " + a.name + " follows " + std::string(SimpleEventsName(a.StatisticEvent)) +
                         ", which an earlier achievement already follows; it is left out");
      continue;
    }
    if (!keys.insert(a.DescriptionId).second) {
      engine::Log::Error("Achievement " + a.name + " uses the DescriptionId " + a.DescriptionId +
                         " of an earlier achievement; it is left out");
      // This entry claimed its statistic just above but is dropped, so the claim is given back.
      // With A (8001, "X"), B (8002, "X") and C (8002, "Y"), B goes and C can still stay.
      statistics.erase(a.StatisticEvent);
      continue;
    }
    kept.push_back(std::move(a));
  }
  Achievements = std::move(kept);
}

void AchievementsManager::OnStatisticParameterChanged(SimpleEvents _event, int _value, bool _replace) {
  if (Achievement* a = Find(_event)) a->UpdateCurrentValue(_value, _replace);
}

void AchievementsManager::Report(SimpleEvents _event, int _value, bool _replace) {
  if (AchievementsManager* m = Instance()) m->OnStatisticParameterChanged(_event, _value, _replace);
}

int AchievementsManager::AchievedButNotTaken() const {
  int n = 0;
  for (const auto& a : Achievements) n += a.LevelAchieved() ? 1 : 0;
  return n;
}

// Includes levels that are reached but still wait to be taken. An achievement adds at most one
// such level, even when its value already passes several goals.
int AchievementsManager::AchievementsTaken() const {
  int n = 0;
  for (const auto& a : Achievements) n += a.GetLevel();
  return n + AchievedButNotTaken();
}

// The pointer refers into the Achievements vector and is valid only until that list is rebuilt.
Achievement* AchievementsManager::Find(SimpleEvents statistic) {
  for (auto& a : Achievements)
    if (a.StatisticEvent == statistic) return &a;
  return nullptr;
}

Achievement* AchievementsManager::FindByDescription(std::string_view descriptionId) {
  for (auto& a : Achievements)
    if (a.DescriptionId == descriptionId) return &a;
  return nullptr;
}

// Takes one level per call; if the value also meets the next goal, another call is needed. An
// empty grant skips the rewards but still advances the level.
bool AchievementsManager::TakeLevelRewards(Achievement& achievement,
                                           const std::function<void(const AchievementReward&)>& grant) {
  if (!achievement.LevelAchieved()) return false;
  // Copy: granting may touch the achievement through other paths.
  std::vector<AchievementReward> rewards = achievement.Rewards();
  for (const auto& r : rewards)
    if (grant) grant(r);
  // Advancing after the grants, and before the event, means listeners to StatisticsAchTaken
  // already see the next level.
  achievement.ActivateNextLevel();
  engine::Prefs::Save();
  EventHub::SendSimpleEvent(SimpleEvents::StatisticsAchTaken);
  return true;
}

void AchievementsManager::SaveAll() {
  for (auto& a : Achievements) a.Save();
}

// ---- designer data ----

namespace {

using engine::OrderedJson;

// Holds a view and a reference, so the file name and the problem list must outlive it. A line
// reads like "file: achievements[2].Levels[0].Goal: missing".
struct Reader {
  std::string_view file;
  std::vector<std::string>& problems;
  void Problem(const std::string& path, const std::string& what) {
    problems.push_back(std::string(file) + ": " + path + ": " + what);
  }
};

// Only reports; an unknown member never rejects its entry. The callers make sure j is an object
// first, since it.key() needs one.
void CheckMembers(Reader& r, const OrderedJson& j, const std::string& path,
                  std::initializer_list<std::string_view> known) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (auto k : known) ok = ok || it.key() == k;
    if (!ok) r.Problem(path + "." + it.key(), "unknown member (ignored)");
  }
}

// Each failure uses the comma operator to report and return false in one statement. The output is
// written only after all checks pass, so a rejected reward leaves it untouched.
bool ReadReward(Reader& r, const OrderedJson& j, const std::string& path, AchievementReward& out) {
  if (!j.is_object()) return r.Problem(path, "expected an object"), false;
  CheckMembers(r, j, path, {"ItemId", "Count"});
  if (!j.contains("ItemId")) return r.Problem(path + ".ItemId", "missing"), false;
  const OrderedJson& id = j.at("ItemId");
  RewardItemId item = RewardItemId::Unknown;
  if (id.is_string()) {
    if (!RewardItemFromString(id.get_ref<const std::string&>(), item))
      return r.Problem(path + ".ItemId", "unknown item \"" + id.get<std::string>() + "\""), false;
  } else if (id.is_number_integer()) {
    long long v = id.get<long long>();
    if (v < 0 || v > 8) return r.Problem(path + ".ItemId", "unknown item " + std::to_string(v)), false;
    item = static_cast<RewardItemId>(v);
  } else {
    return r.Problem(path + ".ItemId", "expected an item name"), false;
  }
  // Catches both ways of writing it, the name "Unknown" and the number 0, which the lookups above
  // accept.
  if (item == RewardItemId::Unknown) return r.Problem(path + ".ItemId", "Unknown is no item"), false;
  if (!j.contains("Count")) return r.Problem(path + ".Count", "missing"), false;
  const OrderedJson& c = j.at("Count");
  if (!c.is_number_integer() || c.get<long long>() <= 0 || c.get<long long>() > std::numeric_limits<int32_t>::max())
    return r.Problem(path + ".Count", "expected a whole number above 0"), false;
  out.ItemId = item;
  out.Count = static_cast<int32_t>(c.get<long long>());
  return true;
}

bool ReadLevel(Reader& r, const OrderedJson& j, const std::string& path, AchievementLevel& out) {
  if (!j.is_object()) return r.Problem(path, "expected an object"), false;
  CheckMembers(r, j, path, {"Goal", "Rewards"});
  if (!j.contains("Goal")) return r.Problem(path + ".Goal", "missing"), false;
  const OrderedJson& g = j.at("Goal");
  if (!g.is_number() || !std::isfinite(g.get<double>()) || g.get<double>() < 0)
    return r.Problem(path + ".Goal", "expected a number of 0 or more"), false;
  out.Goal = g.get<float>();
  out.Rewards.clear();
  if (j.contains("Rewards")) {
    const OrderedJson& rs = j.at("Rewards");
    // A missing Rewards member is fine, but one of the wrong type fails the level and with it the
    // whole achievement.
    if (!rs.is_array()) return r.Problem(path + ".Rewards", "expected a list"), false;
    for (size_t i = 0; i < rs.size(); ++i) {
      AchievementReward reward;
      // A broken reward is left out; the level stays.
      if (ReadReward(r, rs.at(i), path + ".Rewards[" + std::to_string(i) + "]", reward))
        out.Rewards.push_back(reward);
    }
  }
  return true;
}

bool ReadAchievement(Reader& r, const OrderedJson& j, const std::string& path, Achievement& out) {
  if (!j.is_object()) return r.Problem(path, "expected an object"), false;
  CheckMembers(r, j, path, {"name", "StatisticEvent", "DescriptionId", "Levels"});
  if (j.contains("name")) {
    // A bad name is reported without rejecting the achievement, unlike the members below.
    if (!j.at("name").is_string()) r.Problem(path + ".name", "expected a string");
    else out.name = j.at("name").get<std::string>();
  }
  if (!j.contains("StatisticEvent")) return r.Problem(path + ".StatisticEvent", "missing"), false;
  const OrderedJson& e = j.at("StatisticEvent");
  SimpleEvents ev = SimpleEvents::Unknown;
  bool parsed = false;
  if (e.is_string()) parsed = SimpleEventsFromString(e.get_ref<const std::string&>(), ev);
  else if (e.is_number_integer()) parsed = SimpleEventsFromString(std::to_string(e.get<long long>()), ev);
  if (!parsed || !IsStatistic(ev))
    return r.Problem(path + ".StatisticEvent", "expected a statistic (8001 to 8027 or its name)"), false;
  out.StatisticEvent = ev;
  if (!j.contains("DescriptionId") || !j.at("DescriptionId").is_string() ||
      j.at("DescriptionId").get_ref<const std::string&>().empty())
    return r.Problem(path + ".DescriptionId", "expected a text id"), false;
  out.DescriptionId = j.at("DescriptionId").get<std::string>();
  if (!j.contains("Levels") || !j.at("Levels").is_array())
    return r.Problem(path + ".Levels", "expected a list of levels"), false;
  const OrderedJson& ls = j.at("Levels");
  out.Levels.clear();
  for (size_t i = 0; i < ls.size(); ++i) {
    AchievementLevel level;
    std::string lp = path + ".Levels[" + std::to_string(i) + "]";
    // A level cannot be left out without shifting the stored level indexes.
    if (!ReadLevel(r, ls.at(i), lp, level)) return false;
    // A falling goal, such as 10 followed by 5, is reported but kept; equal goals pass without a
    // message.
    if (!out.Levels.empty() && level.Goal < out.Levels.back().Goal)
      r.Problem(lp + ".Goal", "lower than the goal of the level before");
    out.Levels.push_back(std::move(level));
  }
  return true;
}

}  // namespace

// A file that cannot be parsed or has the wrong outer shape gives an empty list. Below that, a
// broken achievement is left out and the others keep their file order, which decides who wins in
// RemoveDuplicates.
std::vector<Achievement> ParseAchievementList(std::string_view text, std::string_view fileName,
                                              std::vector<std::string>& problems) {
  Reader r{fileName, problems};
  std::vector<Achievement> out;
  std::string err;
  auto parsed = engine::ParseJson(text, &err, 16);
  if (!parsed) {
    problems.push_back(std::string(fileName) + ": " + err);
    return out;
  }
  if (!parsed->is_object() || !parsed->contains("achievements") || !parsed->at("achievements").is_array()) {
    problems.push_back(std::string(fileName) + ": expected {\"achievements\": [...]}");
    return out;
  }
  CheckMembers(r, *parsed, "(file)", {"achievements"});
  const OrderedJson& list = parsed->at("achievements");
  for (size_t i = 0; i < list.size(); ++i) {
    Achievement a;
    if (ReadAchievement(r, list.at(i), "achievements[" + std::to_string(i) + "]", a)) out.push_back(std::move(a));
  }
  return out;
}

}  // namespace Achievements
