// The catalogue (tuning numbers, level table and rewards, causes of death, galaxies) and the
// player's level bands with the sector size and difficulty ranges.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Checked.h"
#include "foundation/Constants.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "tools/validate/Context.h"

namespace starhive::validate {
namespace {

// The cause of death of each code, in code order (the index into the catalogue's causes).
constexpr const char* kCauseNames[] = {
    "COD_UNKNOWN",          "COD_FOOD_AIR_STRENGTH",  "COD_FOOD_STRENGTH",
    "COD_AIR",              "COD_AIR_STRENGTH",       "COD_AIR_HEALTH_STRENGTH",
    "COD_FOOD_AIR",         "COD_AIR_HEALTH",         "COD_FOOD_AIR_HEALTH_STRENGTH",
    "COD_FOOD_AIR_HEALTH",  "COD_FOOD_HEALTH",        "COD_STRENGTH",
    "COD_HEALTH_STRENGTH",  "COD_FOOD",               "COD_HEALTH",
    "COD_FOOD_HEALTH_STRENGTH", "COD_QUEST1",         "COD_QUEST3",
    "COD_QUEST4",           "COD_QUEST5",             "COD_QUEST6",
    "COD_QUEST7",           "COD_QUEST8",             "COD_QUEST9",
};
constexpr int kCauseCount = static_cast<int>(std::size(kCauseNames));
// Ties the names to the game's codes: a code added without a name here, or the reverse, stops the
// build. Only the number is compared, so the order must be kept by hand.
static_assert(kCauseCount == Constants::GameConstants::COD_COUNT);
// Codes below this one are deaths from lack of supplies and must name no quest; from here on each
// cause must name one. CheckCauses splits the list at this point.
constexpr int kFirstQuestCause = Constants::GameConstants::COD_QUEST1;

// Counts thresholds, not levels. The player starts at level 1 without one, so 30 thresholds lead
// to level 31.
constexpr int kLevelTableSize = 30;  // the game is tuned for levels 1 to 31

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Both ends are included: (3, 3) gives "level 3" and (3, 5) gives "levels 3 to 5". Callers choose
// "is" or "are" themselves to match.
std::string LevelRange(int from, int to) {
  return from == to ? "level " + std::to_string(from) : "levels " + std::to_string(from) + " to " + std::to_string(to);
}

// An item a reward may grant: credits or an item of the catalogue.
void CheckRewardItem(Context& ctx, const Loc& at, InventoryItemId id, int count) {
  // Unknown is tested first so that it gets its own message. Credits need no catalogue entry, and
  // other items are looked up only if the item catalogue was read; otherwise every reward would be
  // reported as missing. The count is tested apart from this, so one reward can give two errors.
  if (id == InventoryItemId::Unknown) {
    ctx.Error(at.At("ItemId"), "no item (\"Unknown\" grants nothing)");
  } else if (id != InventoryItemId::Credits && ctx.data.itemsRead && !ctx.data.HasItem(id)) {
    ctx.Error(at.At("ItemId"), "item \"" + InventoryItemIdName(id) + "\" is not in the item catalogue (" +
                                   ctx.data.inventoryLoc.file + ")");
  }
  if (count <= 0) ctx.Error(at.At("Count"), "a reward of " + std::to_string(count) + " grants nothing");
}

// A missing picture is only a warning, and an empty path is told apart from a path that leads to
// no asset.
void CheckPicture(Context& ctx, const Loc& at, const std::string& path) {
  if (path.empty()) ctx.Warning(at, "no picture");
  else if (!ctx.AssetExists(path)) ctx.Warning(at, "picture \"" + path + "\" does not exist");
}

void CheckFraction(Context& ctx, const Loc& at, float value) {
  if (value < 0 || value > 1) ctx.Warning(at, Num(value) + " is not a chance from 0 to 1");
}

void CheckTuning(Context& ctx, GameData& d) {
  const MemberSources& src = ctx.data.catalogueSources;
  // Written as "not above 0" rather than "0 or below" so that a value that is not a number is
  // reported too. CheckLevelBands divides by this number and repeats the test before it does.
  if (!(d.m_FuelDPenalty > 0))
    ctx.Error(src.Of("m_FuelDPenalty"), Num(d.m_FuelDPenalty) + ": must be above 0 (a sector's distance is its length divided by it)");
  // Each name is paired with its value because the name also finds the member's place in the
  // source. A member renamed in GameData needs its string changed here as well.
  const std::pair<const char*, float> floats[] = {{"m_TMod", d.m_TMod}, {"m_DMod", d.m_DMod}, {"m_DMMod", d.m_DMMod}};
  for (auto [name, value] : floats)
    if (value < 0) ctx.Warning(src.Of(name), Num(value) + " is negative: expeditions would take away");
  const std::pair<const char*, int> ints[] = {{"m_JumpPenalty", d.m_JumpPenalty},   {"m_DeathPenalty", d.m_DeathPenalty},
                                              {"m_MinimumExp", d.m_MinimumExp},     {"m_JumpMPenalty", d.m_JumpMPenalty},
                                              {"m_DeathMPenalty", d.m_DeathMPenalty}, {"m_MinimumMoney", d.m_MinimumMoney}};
  // Zero passes: it switches a penalty or a minimum off without turning its sign around.
  for (auto [name, value] : ints)
    if (value < 0) ctx.Warning(src.Of(name), std::to_string(value) + " is negative");
  const std::pair<const char*, const GameData::Parameter_XYZ*> sets[] = {
      {"FuelXYZ", &d.FuelXYZ},         {"FoodXYZ", &d.FoodXYZ},         {"AirXYZ", &d.AirXYZ},
      {"DronesXYZ", &d.DronesXYZ},     {"HealthXYZ", &d.HealthXYZ},     {"StrengthXYZ", &d.StrengthXYZ},
      {"EnergyXYZ", &d.EnergyXYZ},     {"CreditsXYZ", &d.CreditsXYZ},   {"MineralsXYZ", &d.MineralsXYZ}};
  // Nine sets with five letters each make 45 numbers. The place of a warning is built from both
  // names, such as "FuelXYZ" and then "X", so it points at the single number.
  for (auto [name, set] : sets) {
    const std::pair<const char*, int> letters[] = {{"X", set->X}, {"Y", set->Y}, {"Z", set->Z}, {"C", set->C}, {"D", set->D}};
    for (auto [letter, value] : letters)
      if (value < 0) ctx.Warning(src.Of(name).At(letter), std::to_string(value) + " is negative: \"min\" would add and \"plus\" take away");
  }
}

// Entry k of the table is the experience needed for level k + 2, and entry k of the rewards
// belongs to the same level. All level numbers in the messages below come from this shift.
void CheckLevelTable(Context& ctx, GameData& d) {
  const MemberSources& src = ctx.data.catalogueSources;
  const auto& table = d.m_LevelUpsExp;
  const int n = static_cast<int>(table.size());
  Loc tableLoc = src.Of("m_LevelUpsExp");
  if (n == 0) {
    ctx.Error(tableLoc, "the level table is empty: the player could never gain a level");
  } else if (n != kLevelTableSize) {
    ctx.Warning(tableLoc, "the level table has " + std::to_string(n) + " thresholds; the game is tuned for " +
                              std::to_string(kLevelTableSize) + " (levels 1 to " + std::to_string(kLevelTableSize + 1) + ")");
  }
  // Entry 0 is the step to level 2. With 30 entries the last one, k = 29, is the step to level 31.
  for (int k = 0; k < n; ++k)
    if (table[static_cast<size_t>(k)] <= 0)
      ctx.Error(tableLoc.At(k), "level " + std::to_string(k + 2) + " needs " + std::to_string(table[static_cast<size_t>(k)]) +
                                    " experience; every threshold must be above 0");

  const auto& rewards = d.m_LevelUpRewards;
  const int r = static_cast<int>(rewards.size());
  Loc rewardsLoc = src.Of("m_LevelUpRewards");
  // With 30 thresholds and 28 rewards this names levels 30 to 31; with 29 rewards it names level
  // 31 alone, and the verb changes to "has". Too many rewards is only a warning, placed at the
  // first one beyond the table.
  if (r < n)
    ctx.Error(rewardsLoc, LevelRange(r + 2, n + 1) + (r + 2 == n + 1 ? " has" : " have") + " no level-up reward (" + std::to_string(n) +
                              " thresholds need " + std::to_string(n) + " rewards)");
  else if (r > n)
    ctx.Warning(rewardsLoc.At(n), "rewards beyond level " + std::to_string(n + 1) + " are never granted");
  // Runs over all rewards, also those beyond the table, so a wrong item in an entry that is never
  // granted is still reported.
  for (int i = 0; i < r; ++i) {
    const auto& entry = rewards[static_cast<size_t>(i)];
    Loc at = rewardsLoc.At(i).At("rewards");
    if (entry.rewards.empty()) ctx.Error(at, "reaching level " + std::to_string(i + 2) + " grants nothing");
    for (size_t j = 0; j < entry.rewards.size(); ++j)
      CheckRewardItem(ctx, at.At(j), static_cast<InventoryItemId>(entry.rewards[j].ItemId), entry.rewards[j].Count);
  }
}

// Besides checking, this collects the quests of the galaxies in ctx.data.quests, which CheckCauses
// reads to tell whether a quest is given out. It therefore has to run before CheckCauses.
void CheckGalaxies(Context& ctx, GameData& d) {
  const MemberSources& src = ctx.data.catalogueSources;
  Loc galaxiesLoc = src.Of("m_Galaxies");
  const int count = static_cast<int>(d.m_Galaxies.size());
  if (count != Constants::GameConstants::MAX_GALAXIES)
    ctx.Error(galaxiesLoc, std::to_string(count) + " galaxies; the game has " +
                               std::to_string(Constants::GameConstants::MAX_GALAXIES));
  // Maps each quest to the first galaxy that lists it, counted from 0; messages add 1.
  std::map<std::string, int> questGalaxy;
  for (int g = 0; g < count; ++g) {
    const Episode& ep = d.m_Galaxies[static_cast<size_t>(g)];
    Loc at = galaxiesLoc.At(g);
    const std::string galaxy = "galaxy " + std::to_string(g + 1);
    if (ep.m_GalaxyMaps.empty()) ctx.Error(at.At("m_GalaxyMaps"), galaxy + " has no map file");
    else if (ep.m_GalaxyMaps.size() < 2)
      ctx.Warning(at.At("m_GalaxyMaps"), galaxy + " has one map file; a restart after the last life uses the same map again");
    for (size_t q = 0; q < ep.m_QuestsList.size(); ++q) {
      const std::string& quest = ep.m_QuestsList[q];
      Loc qa = at.At("m_QuestsList").At(q);
      if (quest.empty()) {
        ctx.Error(qa, "empty quest name");
        continue;
      }
      // When the quest is already known, the entry keeps its first galaxy. A repeat within that
      // galaxy is an error, while a repeat in another galaxy is only a warning.
      auto [it, added] = questGalaxy.try_emplace(quest, g);
      if (!added && it->second == g) ctx.Error(qa, "quest " + Quote(quest) + " is listed twice in " + galaxy);
      else if (!added)
        ctx.Warning(qa, "quest " + Quote(quest) + " is given out in galaxy " + std::to_string(it->second + 1) + " too");
      // Reached only by quests with a name, so an empty one never counts towards the total
      // compared below.
      ctx.data.quests.insert(quest);
    }
    // The step matters only where there are quests, so a galaxy with an empty quest list may leave
    // it at 0.
    if (!ep.m_QuestsList.empty() && ep.m_SSectorEventStep <= 0)
      ctx.Error(at.At("m_SSectorEventStep"), std::to_string(ep.m_SSectorEventStep) +
                                                 ": story sectors need the turn step of their story events (above 0)");
    if (ep.m_Attempts < 1) ctx.Error(at.At("m_Attempts"), galaxy + " grants no life");
    if (ep.m_XSectorThreshold < 0) ctx.Error(at.At("m_XSectorThreshold"), "a number of sectors cannot be negative");
    if (ep.m_SSectorThreshold < 0) ctx.Error(at.At("m_SSectorThreshold"), "a number of sectors cannot be negative");
    const std::pair<const char*, float> chances[] = {
        {"m_XSectorStartingProbability", ep.m_XSectorStartingProbability}, {"m_XSectorProbabilityStep", ep.m_XSectorProbabilityStep},
        {"m_PSectorStartingProbability", ep.m_PSectorStartingProbability}, {"m_PSectorProbabilityStep", ep.m_PSectorProbabilityStep},
        {"m_BSectorStartingProbability", ep.m_BSectorStartingProbability}, {"m_BSectorProbabilityStep", ep.m_BSectorProbabilityStep},
        {"m_SSectorStartingProbability", ep.m_SSectorStartingProbability}, {"m_SSectorProbabilityStep", ep.m_SSectorProbabilityStep}};
    // A starting chance and its step are held to the same range from 0 to 1; their sum is not
    // checked.
    for (auto [name, value] : chances) CheckFraction(ctx, at.At(name), value);
    if (ep.m_XSectorTextID.empty()) ctx.Error(at.At("m_XSectorTextID"), "no text id for the message after the X-sector");
    else ctx.UseText(ep.m_XSectorTextID, at.At("m_XSectorTextID"));
    // This function itself reports an empty comics id only for the third galaxy. For the others it
    // is an error-free choice here, and the parts are asked for only once the id is set.
    ctx.UseText(ep.m_ComicsInterMsgId, at.At("m_ComicsInterMsgId"));
    for (size_t i = 0; i < ep.m_ComicsInterPartsIds.size(); ++i)
      ctx.UseText(ep.m_ComicsInterPartsIds[i], at.At("m_ComicsInterPartsIds").At(i));
    if (!ep.m_ComicsInterMsgId.empty() && ep.m_ComicsInterPartsIds.empty())
      ctx.Warning(at.At("m_ComicsInterPartsIds"), "the intermediate comics have no parts to show");
    // The second half of the fleet opens with the intermediate comics of the third galaxy.
    if (g == 2 && ep.m_ComicsInterMsgId.empty())
      ctx.Error(at.At("m_ComicsInterMsgId"),
                "galaxy 3 needs its intermediate comics: they open the second half of the fleet");
    // An empty list of backgrounds passes without a report, but an empty entry in the list gets
    // the "no picture" warning.
    for (size_t i = 0; i < ep.m_Backgrounds.size(); ++i) CheckPicture(ctx, at.At("m_Backgrounds").At(i), ep.m_Backgrounds[i]);
    CheckPicture(ctx, at.At("m_GalaxyBack"), ep.m_GalaxyBack);
  }
  // Stands after the loop because the set of quests is complete only then.
  if (d.m_TotalQuests != static_cast<int>(ctx.data.quests.size()))
    ctx.Warning(src.Of("m_TotalQuests"), std::to_string(d.m_TotalQuests) + ", but the galaxies give out " +
                                             std::to_string(ctx.data.quests.size()) + " quests");
}

// A wrong number of causes does not stop the check: the entries that are there are still compared
// with their codes one by one.
void CheckCauses(Context& ctx, GameData& d) {
  const MemberSources& src = ctx.data.catalogueSources;
  Loc causesLoc = src.Of("m_CauseOfDeathes");
  const int count = static_cast<int>(d.m_CauseOfDeathes.size());
  if (count != kCauseCount)
    ctx.Error(causesLoc, std::to_string(count) + " causes of death; the game has " + std::to_string(kCauseCount) +
                             " (codes 0 to " + std::to_string(kCauseCount - 1) + ")");
  std::map<std::string, int> questCause;
  for (int i = 0; i < count; ++i) {
    const auto& c = d.m_CauseOfDeathes[static_cast<size_t>(i)];
    Loc at = causesLoc.At(i);
    // The index is tested first, since a list that is too long would read past the end of the
    // names. Surplus entries skip this test only; their text, picture and quest are checked like
    // the others.
    if (i < kCauseCount && c.Id != kCauseNames[i])
      ctx.Error(at.At("Id"), Quote(c.Id) + " at code " + std::to_string(i) + ", which is " + kCauseNames[i] +
                                 " (a cause's place in the list is its code)");
    if (c.DescId.empty()) ctx.Error(at.At("DescId"), "no description text id");
    else ctx.UseText(c.DescId, at.At("DescId"));
    CheckPicture(ctx, at.At("Image"), c.Image);
    // Supply causes end here, so the quest rules below apply to story causes alone.
    if (i < kFirstQuestCause) {
      if (!c.QuestID.empty())
        ctx.Error(at.At("QuestID"), "a cause of running out of supplies has no quest; a death in quest " + Quote(c.QuestID) +
                                        " would be given this cause");
      continue;
    }
    if (c.QuestID.empty()) {
      ctx.Error(at.At("QuestID"), "a story cause of death names the quest whose events cause it");
      continue;
    }
    // There is no continue after this error: a quest that no galaxy gives out still goes into
    // questCause, so a second cause for it is reported as well.
    if (!ctx.data.quests.count(c.QuestID))
      ctx.Error(at.At("QuestID"), "quest " + Quote(c.QuestID) + " is given out by no galaxy");
    // Keeps the lowest code for each quest. If codes 17 and 18 name the same quest, the error is
    // placed at 18 and mentions 17.
    auto [it, added] = questCause.try_emplace(c.QuestID, i);
    if (!added)
      ctx.Error(at.At("QuestID"), "quest " + Quote(c.QuestID) + " already has the cause of code " + std::to_string(it->second) +
                                      "; only the first one is ever given");
  }
}

}  // namespace

// The order matters for the last two: CheckGalaxies collects the quests and CheckCauses looks them
// up. In the reverse order, quests that are given out could be reported as unknown.
void CheckCatalogue(Context& ctx) {
  GameData* d = ctx.data.catalogue;
  if (!d) return;
  CheckTuning(ctx, *d);
  CheckLevelTable(ctx, *d);
  CheckGalaxies(ctx, *d);
  CheckCauses(ctx, *d);
}

// Needs the player, but the catalogue may be missing. Then the level limit is unknown, so
// overlaps, gaps and sector difficulties are left out, while ranges, weights, chances and loot are
// still checked. The names of the event lists are gathered in ctx.data.bandLists on the way.
void CheckLevelBands(Context& ctx) {
  GamePlayer* p = ctx.data.player;
  if (!p) return;
  const MemberSources& src = ctx.data.playerSources;
  GameData* d = ctx.data.catalogue;

  // Sector sizes and difficulty classes.
  Loc sizesLoc = src.Of("m_SectorSizeRanges");
  if (p->m_SectorSizeRanges.empty()) ctx.Error(sizesLoc, "no sector size ranges");
  for (size_t i = 0; i < p->m_SectorSizeRanges.size(); ++i) {
    const auto& r = p->m_SectorSizeRanges[i];
    if (r.minSize < 1) ctx.Error(sizesLoc.At(i).At("minSize"), std::to_string(r.minSize) + ": a sector is at least 1 turn long");
    // Equal sizes are fine and give a single length. A reversed range is reported here only; the
    // loop over lengths further down does not run for it.
    if (r.maxSize < r.minSize)
      ctx.Error(sizesLoc.At(i).At("maxSize"), std::to_string(r.maxSize) + " is below minSize " + std::to_string(r.minSize));
  }
  Loc diffLoc = src.Of("m_SectorDifficultyRanges");
  const auto& diffs = p->m_SectorDifficultyRanges;
  if (diffs.empty()) ctx.Error(diffLoc, "no sector difficulty ranges");
  for (size_t i = 0; i < diffs.size(); ++i) {
    if (diffs[i].maxDifficulty < diffs[i].minDifficulty)
      ctx.Error(diffLoc.At(i).At("maxDifficulty"),
                Num(diffs[i].maxDifficulty) + " is below minDifficulty " + Num(diffs[i].minDifficulty));
    // Compares each range with the one before it, by its minimum only. Equal minimums pass, and
    // gaps between ranges are not looked for here but show up when a band yields a value that
    // falls into one.
    if (i > 0 && diffs[i].minDifficulty < diffs[i - 1].minDifficulty)
      ctx.Warning(diffLoc.At(i), "the difficulty ranges are not in ascending order: the first range that fits decides");
  }

  // Which levels the player can reach: 1 to one above the number of thresholds.
  const int maxLevel = d && !d->m_LevelUpsExp.empty() ? static_cast<int>(d->m_LevelUpsExp.size()) + 1 : 0;
  Loc bandsLoc = src.Of("m_ProbabilitiesByLevel");
  const auto& bands = p->m_ProbabilitiesByLevel;
  if (bands.empty()) ctx.Error(bandsLoc, "no level bands");

  // Holds the band that wins each level, or -1 while none does. It is indexed by the level itself,
  // so with a last level of 31 it has 32 places and place 0 stays unused.
  std::vector<int> owner(static_cast<size_t>(std::max(maxLevel, 0) + 1), -1);
  for (size_t b = 0; b < bands.size(); ++b) {
    const ProbabilityByLevel& band = bands[b];
    Loc at = bandsLoc.At(b);
    const std::string name = "band " + std::to_string(b) + " (" + LevelRange(band.m_minLevel, band.m_maxLevel) + ")";
    // A reversed band is left at once: it claims no levels, so those may also be reported as a
    // gap, and its other members are not checked.
    if (band.m_maxLevel < band.m_minLevel) {
      ctx.Error(at.At("m_maxLevel"), std::to_string(band.m_maxLevel) + " is below m_minLevel " + std::to_string(band.m_minLevel));
      continue;
    }
    if (band.m_minLevel < 1) ctx.Error(at.At("m_minLevel"), std::to_string(band.m_minLevel) + ": levels start at 1");
    if (maxLevel > 0 && band.m_minLevel > maxLevel)
      ctx.Warning(at.At("m_minLevel"), "level " + std::to_string(band.m_minLevel) + " is never reached (the last level is " +
                                           std::to_string(maxLevel) + ")");
    // Overlaps: the first band that covers a level wins, so the later one is the fault.
    int overlapFrom = -1, overlapTo = -1, other = -1;
    // The range is cut to the levels from 1 to maxLevel, which keeps the index inside owner. If
    // band 0 covers 1 to 5 and band 1 covers 4 to 8, levels 4 and 5 stay with band 0 and are
    // reported as the overlap, while 6 to 8 go to band 1.
    for (int level = std::max(band.m_minLevel, 1); level <= std::min(band.m_maxLevel, maxLevel); ++level) {
      int& o = owner[static_cast<size_t>(level)];
      if (o < 0) {
        o = static_cast<int>(b);
        continue;
      }
      // The first clash fixes the start of the range and the band to name; later ones only move
      // its end. A band thus gives at most one overlap error.
      if (overlapFrom < 0) {
        overlapFrom = level;
        other = o;
      }
      overlapTo = level;
    }
    if (overlapFrom >= 0) {
      const auto& ob = bands[static_cast<size_t>(other)];
      ctx.Error(at.At("m_minLevel"), LevelRange(overlapFrom, overlapTo) + (overlapFrom == overlapTo ? " is" : " are") +
                                         " in band " + std::to_string(other) + " (" +
                                         LevelRange(ob.m_minLevel, ob.m_maxLevel) + ") too; the first band wins");
    }

    // Sector sizes of the band.
    if (band.m_SectorRangeIndexes.size() != band.m_SectorRangeProbabilities.size())
      ctx.Error(at.At("m_SectorRangeProbabilities"), std::to_string(band.m_SectorRangeProbabilities.size()) + " weights for " +
                                                         std::to_string(band.m_SectorRangeIndexes.size()) + " size ranges");
    if (band.m_SectorRangeIndexes.empty()) ctx.Error(at.At("m_SectorRangeIndexes"), name + " has no sector size range");
    // The weights are added as whole hundredths, so the sum can be compared exactly: 0.5, 0.25 and
    // 0.25 become 50, 25 and 25, which make 100. The saturating addition keeps huge weights from
    // overflowing the int.
    int total = 0;
    for (float w : band.m_SectorRangeProbabilities)
      total = engine::SaturatingAdd(total, engine::CheckedNumber<int>(w * 100).value);
    if (!band.m_SectorRangeProbabilities.empty() && total <= 0)
      ctx.Error(at.At("m_SectorRangeProbabilities"), "the weights add up to 0");
    else if (!band.m_SectorRangeProbabilities.empty() && total != 100)
      ctx.Warning(at.At("m_SectorRangeProbabilities"), "the weights add up to " + Num(total / 100.0) + ", not 1");
    // Points into the player's own list, which this function does not change, so the pointers stay
    // valid. Only indexes that exist get in, which lets the difficulty check below use each entry
    // without a test.
    std::vector<const GamePlayer::SectorSizeRange*> sizes;
    for (size_t i = 0; i < band.m_SectorRangeIndexes.size(); ++i) {
      int idx = band.m_SectorRangeIndexes[i];
      if (idx < 0 || idx >= static_cast<int>(p->m_SectorSizeRanges.size()))
        ctx.Error(at.At("m_SectorRangeIndexes").At(i), "there is no sector size range " + std::to_string(idx) + " (there are " +
                                                          std::to_string(p->m_SectorSizeRanges.size()) + ")");
      else sizes.push_back(&p->m_SectorSizeRanges[static_cast<size_t>(idx)]);
    }

    // Random events.
    if (band.m_RandomEventProbabilities.empty())
      ctx.Error(at.At("m_RandomEventProbabilities"), name + " has no event chances (one per turn, cycled)");
    for (size_t i = 0; i < band.m_RandomEventProbabilities.size(); ++i)
      CheckFraction(ctx, at.At("m_RandomEventProbabilities").At(i), band.m_RandomEventProbabilities[i]);
    if (band.m_EventLists.empty()) ctx.Error(at.At("m_EventLists"), name + " names no event list");
    double sum = 0;
    int groups = 0;
    for (size_t i = 0; i < band.m_EventLists.size(); ++i) {
      const std::string& list = band.m_EventLists[i];
      Loc la = at.At("m_EventLists").At(i);
      // The name is recorded before it is checked, so bandLists also holds lists that turn out to
      // have no events.
      ctx.data.bandLists.insert(list);
      // Without the events having been read, a list with no events would prove nothing, so the
      // test waits for eventsRead.
      if (ctx.data.eventsRead && !ctx.data.eventsPerList.count(list))
        ctx.Error(la, "event list \"" + list + "\" has no events");
      bool hasDifficulty = false;
      if (d)
        for (const auto& g : d->m_EventGroupsDifficulties)
          if (g.groupName == list) hasDifficulty = true;
      // Such a list is also left out of the mean below, which is then taken over the lists that
      // have a difficulty.
      if (d && !hasDifficulty)
        ctx.Error(la, "event list \"" + list + "\" has no difficulty in m_EventGroupsDifficulties (" +
                          ctx.data.catalogueSources.Of("m_EventGroupsDifficulties").file + ")");
    }
    // The sector difficulty: the mean difficulty of the band's lists plus the distance.
    if (d)
      for (const auto& g : d->m_EventGroupsDifficulties)
        if (std::find(band.m_EventLists.begin(), band.m_EventLists.end(), g.groupName) != band.m_EventLists.end()) {
          // The outer loop runs over the catalogue's groups, not over the band's lists, so a list
          // that the band names twice still counts once. Difficulties 2 and 4 give a sum of 4 + 2
          // = 6, two groups and a mean of 3.
          sum += g.difficulty;
          ++groups;
        }
    // Guards both divisions, by groups and by m_FuelDPenalty. With no difficulty ranges every
    // length would fail, and that case has its own error above.
    if (d && groups > 0 && d->m_FuelDPenalty > 0 && !diffs.empty()) {
      const double mean = sum / groups;
      bool reported = false;
      for (const auto* size : sizes) {
        // Tries every length the band can produce and stops at the first one without a range.
        // Since reported stays set, the remaining size ranges are passed over too, and a band
        // gives one such error at most.
        for (int len = size->minSize; len <= size->maxSize && !reported; ++len) {
          // With a mean of 3, a length of 7 and a divisor of 2 this is 3 + 3.5 = 6.5. The cast
          // keeps the fraction of the division.
          float value = static_cast<float>(mean) + static_cast<float>(len) / d->m_FuelDPenalty;
          bool covered = false;
          // Both ends of a range belong to it. With ranges 1 to 2 and 3 to 4, a value of 2.5 falls
          // between them and is not covered.
          for (const auto& r : diffs) covered = covered || (r.minDifficulty <= value && value <= r.maxDifficulty);
          if (!covered) {
            ctx.Error(at.At("m_SectorRangeIndexes"), "a sector of " + std::to_string(len) + " turns has difficulty " +
                                                         Num(value) + ", which no sector difficulty range covers");
            reported = true;
          }
        }
      }
    }

    // Loot.
    if (band.m_LootLists.empty()) ctx.Warning(at.At("m_LootLists"), name + " has no loot: passed sectors find nothing");
    for (size_t i = 0; i < band.m_LootLists.size(); ++i) {
      const std::string& name2 = band.m_LootLists[i];
      bool found = false;
      // The search runs even if the loot was not read, but its result is used only together with
      // lootRead.
      for (const auto& l : ctx.data.loot) found = found || l.m_name == name2;
      if (ctx.data.lootRead && !found)
        ctx.Error(at.At("m_LootLists").At(i), "there is no loot list \"" + name2 + "\" in " + ctx.data.lootLoc.file);
    }

    const std::pair<const char*, float> mods[] = {
        {"m_ModFuelXYZ", band.m_ModFuelXYZ},         {"m_ModFoodXYZ", band.m_ModFoodXYZ},
        {"m_ModAirXYZ", band.m_ModAirXYZ},           {"m_ModDronesXYZ", band.m_ModDronesXYZ},
        {"m_ModHealthXYZ", band.m_ModHealthXYZ},     {"m_ModStrengthXYZ", band.m_ModStrengthXYZ},
        {"m_ModEnergyXYZ", band.m_ModEnergyXYZ},     {"m_ModCreditsXYZ", band.m_ModCreditsXYZ},
        {"m_ModMineralsXYZ", band.m_ModMineralsXYZ}};
    for (auto [mod, value] : mods)
      if (value < 0) ctx.Warning(at.At(mod), Num(value) + " is negative: \"min\" would add and \"plus\" take away");
  }

  // Gaps: every level the player can reach needs a band.
  for (int level = 1; level <= maxLevel;) {
    // The loop header has no step, so each path must move level on itself: by one here, or past
    // the whole gap below.
    if (owner[static_cast<size_t>(level)] >= 0) {
      ++level;
      continue;
    }
    // Joins neighbouring levels without a band into one error. If 6 to 8 are free, to grows from 6
    // to 8, one message names all three, and the search goes on at 9. The limit is tested before
    // owner is read, so the index never passes the last level.
    int to = level;
    while (to + 1 <= maxLevel && owner[static_cast<size_t>(to + 1)] < 0) ++to;
    ctx.Error(bandsLoc, LevelRange(level, to) + (level == to ? " is" : " are") + " in no level band (levels 1 to " +
                            std::to_string(maxLevel) + " can be reached)");
    level = to + 1;
  }
}

}  // namespace starhive::validate
