// The bracket around every expedition as the player profile sees it: launching
// into a new or a known sector, and turning the outcome into a sector result,
// statistics, experience, levels, credits, loot, a cause of death and the story
// steps; plus the display helpers of the screens.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "achievements/AchievementsManager.h"
#include "engine/core/Checked.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/data/PrefsStore.h"
#include "expedition/Expedition.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/GameEvent.h"
#include "expedition/Inventory.h"
#include "foundation/Constants.h"
#include "foundation/DataProblems.h"
#include "foundation/GameServices.h"
#include "foundation/Helpers.h"
#include "foundation/PrefsExtensions.h"
#include "progression/Episode.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "ships/Spaceship.h"

namespace {
using TextIds = Constants::TextIds;

using game_services::ReportStatistic;

// Current values of the running expedition for the analytics of a first flight.
engine::AnalyticsProperties FlightProperties(const Sector& sector, const Expedition* e) {
  // An unset parameter counts as 0, as does a missing expedition below, so the event carries the
  // same set of properties in each case.
  auto v = [](const auto& ref) { return static_cast<int32_t>(ref ? ref->CurrentValue() : 0); };
  engine::AnalyticsProperties p{
      {"steps_made", static_cast<int32_t>(sector.LengthDone())},
      {"distance_done", sector.DistanceDone()},
      {"distance_full", sector.Distance()},
  };
  p.push_back({"energy", e ? v(e->m_Energy) : 0});
  p.push_back({"air", e ? v(e->m_Air) : 0});
  p.push_back({"food", e ? v(e->m_Food) : 0});
  p.push_back({"fuel", e ? v(e->m_Fuel) : 0});
  p.push_back({"health", e ? v(e->m_Health) : 0});
  p.push_back({"strength", e ? v(e->m_Strength) : 0});
  return p;
}

// The handler is run on confirmation, after the calling method has gone on with its own changes.
// It must therefore own what it captures and expect the members to hold their later values.
void OpenResumeDialog(const std::string& messageId, std::function<void()> onConfirm) {
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  dlg.SetNotice(messageId, TextIds::c_RESUME, std::move(onConfirm));
  dlg.Open();
}
}  // namespace

// ---- launch ----

void GamePlayer::LaunchExpedition(int row, int column) {
  // No completed expedition means this is the first flight, which is reported under its own event.
  // Later launches are numbered one past the known sectors: with 4 known, the event is
  // expedition_start_5.
  if (m_ExpeditionsDone != 0) {
    game_services::LogEvent("expedition_start_" + std::to_string(m_KnownSectors.size() + 1), {},
                            AnalyticsChannels::Both, false);
  } else {
    game_services::LogEvent("first_flight_start", {}, AnalyticsChannels::Both, false);
  }
  m_ExpeditionTrigger = ExpeditionTrigger::None;
  GenerateSectorName(SectorGeneratorType::Simple);

  m_Sector = std::make_shared<Sector>();
  Sector& sector = *m_Sector;
  // The first flight is a Normal sector without a draw, so a new player meets no penalty, story or
  // XSector.
  sector.SetSectorType(m_ExpeditionsDone == 0 ? Sector::Type::Normal : GetSectorType());
  if (sector.SectorType() == Sector::Type::Story) {
    sector.QuestStep = 0;
    if (Episode* ep = CurrentEpisode()) {
      // Gives the first quest in list order that this galaxy has not used yet: with A, B and C
      // listed and A used, the sector gets B. The quest is marked used here at launch, not on
      // completion.
      auto& used = m_EpisodeDynamics.UsedQuests;
      for (const auto& quest : ep->m_QuestsList) {
        if (std::find(used.begin(), used.end(), quest) != used.end()) continue;
        sector.QuestName = quest;
        used.push_back(quest);
        auto& open = m_Statistics.Quests_Open;
        // UsedQuests is emptied when a new galaxy starts but this list is not, so a quest may
        // already be in it. The check keeps it from being listed and reported twice.
        if (std::find(open.begin(), open.end(), quest) == open.end()) {
          open.push_back(quest);
          ReportStatistic(SimpleEvents::StatisticQuestsOpen, 1, false);
        }
        break;
      }
    }
    if (sector.QuestName.empty())
      DataProblems::ReportOnce("story-noquest", "A story sector was drawn but the galaxy has no quest left to give; "
                                                "it is flown without story events.");
  }
  // The order matters from here: the distance is worked out from the length, and the difficulty
  // from the distance.
  sector.SetLength(ChooseSectorSize());
  GameData* gd = GameData::Instance();
  float fuelD = gd ? gd->m_FuelDPenalty : 1.0f;
  // Written as a negated comparison so that NaN is caught along with 0 and negative values.
  // Dividing by one of them would give an unusable distance.
  if (!(fuelD > 0.0f)) {
    DataProblems::ReportOnce("gamedata-fueld", "GameData.m_FuelDPenalty must be above 0; 1 is used.");
    fuelD = 1.0f;
  }
  // A length of 30 with a penalty of 1.5 gives a distance of 20.
  sector.SetDistance(static_cast<float>(sector.Length()) / fuelD);
  sector.SetDifficulty(CalculateDifficulty(sector.Distance()));
  sector.SetGlobalMapColumn(column);
  sector.SetGlobalMapRow(row);
  sector.SetGalaxy(m_CurrentGalaxy);
  // CompleteExpedition measures the flight time from here.
  expeditionStart = std::chrono::system_clock::now();
  engine::SceneManager::Load("Cabin");
}

void GamePlayer::LaunchExpedition(std::shared_ptr<Sector> sectorToExplore) {
  // A null sector changes nothing here: the previous m_Sector stays and no scene is loaded.
  if (!sectorToExplore) return;
  m_ExpeditionTrigger = ExpeditionTrigger::None;
  m_Sector = std::move(sectorToExplore);
  // CompleteExpedition writes m_SectorName back into the sector, so without this line a known
  // sector would take the name of the one flown before it.
  m_SectorName = m_Sector->SectorName();
  // Turns done and quest progress start over. Attempts and the best distance are kept, because
  // this object is the known sector itself and carries its history.
  m_Sector->SetLengthDone(0);
  m_Sector->QuestStep = 0;
  expeditionStart = std::chrono::system_clock::now();
  engine::SceneManager::Load("Cabin");
}

void GamePlayer::LaunchExpedition(const std::string& sceneToReturn, std::shared_ptr<Sector> sectorToExplore) {
  m_sceneToReturn = sceneToReturn;
  LaunchExpedition(std::move(sectorToExplore));
}

// ---- completion ----

void GamePlayer::CompleteExpedition(Sector::ResultType result, Expedition* expedition) {
  // The whole end of a flight (statistics and the achievements they feed, loot, the profile,
  // the sector) becomes durable in one transaction, or not at all.
  engine::PrefsStore::SaveGroup oneCommit;
  // A launch must have set m_Sector before this is called. GameData, the ship and the expedition
  // may each be null, and the steps that need them then fall back to 0 or are left out.
  Sector& sector = *m_Sector;
  GameData* gd = GameData::Instance();
  Spaceship* ship = SpaceShip();
  const bool lost = result == Sector::ResultType::Failed;
  const bool skipped = result == Sector::ResultType::Skipped;
  const bool passed = result == Sector::ResultType::Passed;
  // Taken now because m_ExpeditionsDone is raised further down, before the profile is saved.
  const bool firstFlight = m_ExpeditionsDone == 0;
  Statistics& st = m_Statistics;

  // 1-3. The sector's record.
  sector.SetResult(result);
  // Raised before the known-sector step near the end, which takes a value of 1 to mean that the
  // sector is new.
  sector.SetAttempts(engine::SaturatingAdd(sector.Attempts(), 1));
  sector.SetSectorName(m_SectorName);
  sector.SetSpaceshipName(ship ? ship->m_InternalName : std::string());
  // A failed flight must not read as having reached the end, so a full distance is cut to 99%: 20
  // of 20 becomes 19.8. This has to come before the best distance is set, since that never drops
  // and would keep the full 20 for good.
  if (lost && sector.DistanceDone() >= sector.Distance())
    sector.SetDistanceDone(static_cast<float>(static_cast<double>(sector.DistanceDone()) * 0.99));
  sector.SetDistanceBest(sector.DistanceDone());
  m_RecentExpeditionFailed = lost;

  // 4. Statistics by outcome.
  const int jumpOut = ship ? ship->m_EnergyToJumpOut : 0;
  if (lost) {
    st.SetExpeditions_Aborted_Death(0);
    if (expedition) {
      // Less than 1 left counts as a cause, and one death can raise several counters: no air and
      // no food adds to both. IssueDeathCertificate differs, as it tests for 0 or less and settles
      // on a single code.
      auto below1 = [](const auto& r) { return r && r->CurrentValue() < 1; };
      if (below1(expedition->m_Air)) st.Death_Cause_Air = engine::SaturatingAdd(st.Death_Cause_Air, 1);
      if (below1(expedition->m_Food)) st.Death_Cause_Food = engine::SaturatingAdd(st.Death_Cause_Food, 1);
      if (below1(expedition->m_Health)) st.Death_Cause_Health = engine::SaturatingAdd(st.Death_Cause_Health, 1);
      if (below1(expedition->m_Strength)) st.Death_Cause_Strength = engine::SaturatingAdd(st.Death_Cause_Strength, 1);
    }
  } else if (skipped) {
    st.Add(&Statistics::SetExpeditions_Aborted_Jump, &Statistics::Expeditions_Aborted_Jump, 1);
    st.Add(&Statistics::SetExpeditions_Energy_Consumed, &Statistics::Expeditions_Energy_Consumed, jumpOut);
  }
  if ((lost || skipped) && firstFlight) {
    game_services::LogEvent(lost ? "first_flight_death" : "first_flight_skipped", FlightProperties(sector, expedition),
                            AnalyticsChannels::Both);
  }
  if (passed) {
    // CompleteExpeditionDialogs compares this count with the episode's threshold, so it has to be
    // raised before the dialog is confirmed.
    m_EpisodeDynamics.SectorsCompleted = engine::SaturatingAdd(m_EpisodeDynamics.SectorsCompleted, 1);
    st.Add(&Statistics::SetExpeditions_Successfull, &Statistics::Expeditions_Successfull, 1);
    st.Add(&Statistics::SetExpeditions_Sectors_Opened, &Statistics::Expeditions_Sectors_Opened, 1);
    st.SetExpeditions_Longest(sector.LengthDone());
    st.SetExpeditions_Longest_Sector(sector.Distance());
    st.Add(&Statistics::SetExpeditions_Energy_Consumed, &Statistics::Expeditions_Energy_Consumed, jumpOut);
    // Read after the counter was raised, so the number in the event name includes this flight.
    game_services::LogEvent("expedition_complete_" + std::to_string(st.Expeditions_Successfull()), {},
                            AnalyticsChannels::Both, false);
    if (firstFlight) game_services::LogEvent("first_flight_complete", {}, AnalyticsChannels::Both, false);
    // Galaxies count from 0, so the flag is raised from the second galaxy on.
    if (m_CurrentGalaxy > 0) m_ShowRateMe = true;
  }

  // 5. Every outcome.
  st.StoreSpaceshipInfo(ship ? static_cast<int>(ship->m_Type) : -1, lost);
  st.SetExpeditions_Distance_Total(st.Expeditions_Distance_Total() + sector.DistanceDone());
  auto flown = std::chrono::system_clock::now() - expeditionStart;
  // A tick is 100 nanoseconds, so a flight of one second gives 10,000,000. The system clock can be
  // set back during a flight, which is why a negative time counts as 0 below.
  long long ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(flown).count() / 100;
  st.Expeditions_Ticks += std::max(0LL, ticks);

  // 6. Experience.
  long long exp = 0;
  if (gd) {
    // Turns and distance are weighted and rounded separately. With m_TMod 2, m_DMod 3, 10 turns
    // and a distance of 20 this gives 20 + 60 = 80. A death penalty of 100 would bring that to
    // -20, and the minimum, applied last, lifts it to m_MinimumExp.
    exp = RoundedFloatProduct(gd->m_TMod, static_cast<float>(sector.LengthDone())) +
          RoundedFloatProduct(gd->m_DMod, sector.DistanceDone());
    if (skipped) exp -= gd->m_JumpPenalty;
    if (lost) exp -= gd->m_DeathPenalty;
    exp = std::max<long long>(exp, gd->m_MinimumExp);
  }
  // Experience, credits and counters saturate: a damaged store's 1e38 reads as the largest
  // value and stays there instead of wrapping to a negative one.
  m_PlayerExp = engine::SaturatingAdd(m_PlayerExp, exp);
  // This bonus goes straight to the player's total and not into `exp`, so the figure in the
  // completion dialog does not include it.
  if (passed && sector.SectorType() == Sector::Type::XSector)
    if (Episode* ep = CurrentEpisode()) m_PlayerExp = engine::SaturatingAdd(m_PlayerExp, ep->m_GainedXP);

  // 7. Levels.
  bool levelGained = false;
  const long long levels = gd ? static_cast<long long>(gd->m_LevelUpsExp.size()) : 0;
  // Levels count from 1, and entry level - 1 holds the experience needed to leave that level.
  // Without GameData `levels` is 0 and the block is not entered, so `gd` can be used inside
  // without another check.
  if (m_PlayerLevel >= 1 && m_PlayerLevel <= levels) {
    // The level before this flight. ShowLevelUpDialog grants the rewards for the levels between
    // this one and the new one.
    m_PlayerLevelPrev = m_PlayerLevel;
    // m_CurrentLevelExp is the total at which the current level began, and going up takes strictly
    // more than the next limit. With steps 100, 200 and 400, a player on level 1 with 350 points
    // passes 100 and then 300 and reaches level 3, while exactly 300 points stop at level 2.
    while (m_PlayerLevel <= levels &&
           engine::SaturatingAdd(m_CurrentLevelExp, gd->m_LevelUpsExp[static_cast<size_t>(m_PlayerLevel - 1)]) <
               m_PlayerExp) {
      m_CurrentLevelExp =
          engine::SaturatingAdd(m_CurrentLevelExp, gd->m_LevelUpsExp[static_cast<size_t>(m_PlayerLevel - 1)]);
      ++m_PlayerLevel;
      game_services::LogLevelUp(m_PlayerLevel);
      levelGained = true;
      if (m_PlayerLevel >= levels) break;
    }
  }

  // 8. Credits.
  long long credits = 0;
  if (gd) {
    // In float throughout, like the designer multiplier it starts from.
    float g = sector.DistanceDone() * gd->m_DMMod;
    // Penalties come off before the random swing, so the swing applies to what is left.
    if (skipped) g -= static_cast<float>(gd->m_JumpMPenalty);
    if (lost) g -= static_cast<float>(gd->m_DeathMPenalty);
    int h = engine::Random::Range(0, 100);
    int l = engine::Random::Range(1, 20);
    int s = h <= 50 ? -1 : 1;
    // The sign and the percentage are drawn separately: 200 credits with s = -1 and l = 15 become
    // 200 - 30 = 170.
    g = g + g * static_cast<float>(s * l) / 100.0f;
    // Applied after the swing, so neither a penalty nor an unlucky draw can take the payment below
    // the minimum.
    if (g < static_cast<float>(gd->m_MinimumMoney)) g = static_cast<float>(gd->m_MinimumMoney);
    credits = RoundHalfEven(static_cast<double>(g));
  }
  SetPlayerCredits(engine::SaturatingAdd(m_PlayerCredits, credits));

  // 9. The completion dialog's title.
  CompleteDialogModel& dlg = ExpeditionDialogs::Complete();
  dlg.HideLoot();
  // A skipped flight gets the failed title as well.
  if (passed) dlg.SetTitle(TextIds::c_EXP_RESULT_SUCCESSFUL, Constants::UiColors::ExpSuccess);
  else dlg.SetTitle(TextIds::c_EXP_RESULT_FAILED, Constants::UiColors::ExpFail);

  // 10. Loot from the band of the level reached.
  if (passed) {
    const ProbabilityByLevel* band = GetProbabilities();
    Inventory* inv = Inventory::Instance();
    if (band && !band->m_LootLists.empty()) {
      const auto& names = band->m_LootLists;
      // The clamp keeps the index inside the list even if the draw returned its upper bound.
      int pick = std::clamp(engine::Random::Range(0, static_cast<int>(names.size())), 0,
                            static_cast<int>(names.size()) - 1);
      const std::string& name = names[static_cast<size_t>(pick)];
      if (const LootList* list = LootTables::Find(name)) {
        for (const LootItem& item : list->GenerateItems()) {
          float count = item.GetCount();
          // Converting a float outside the range of int is undefined, so the count is limited to a
          // billion either way first, and NaN or infinity becomes 0. The fraction is dropped: 2.9
          // gives 2.
          int n = std::isfinite(count) ? static_cast<int>(std::clamp(count, -1e9f, 1e9f)) : 0;
          if (!inv) continue;
          if (!inv->GetItem(item.m_item)) {
            inv->AddItem(item.m_item, n);  // logs the unknown id once; nothing is found
            continue;
          }
          inv->AddItem(item.m_item, n);
          // The dialog's slot is the item id less one, so id 3 fills slot 2.
          dlg.SetQty(static_cast<int>(item.m_item) - 1, n);
          st.Add(&Statistics::SetMinerals_Found, &Statistics::Minerals_Found, n);
        }
      } else {
        DataProblems::ReportOnce("loot-missing:" + name, "Loot list \"" + engine::Log::Neutralize(name) +
                                                             "\" named by a level band is not in " +
                                                             LootTables::kDefaultFile + "; nothing is found.");
      }
      dlg.AdjustMineralPanel();
    }
  }

  // 11. Tokens and texts.
  game_services::SetToken("%SECTOR_NAME%", m_SectorName);
  // The distance is shown a hundredfold as a whole number: 12.34 becomes 1234.
  game_services::SetToken("%EXP_LENGTH%",
                          std::to_string(RoundedFloatProduct(sector.DistanceDone(), 100.0f)));
  game_services::SetToken("%EXP_STEPS%", std::to_string(sector.LengthDone()));
  dlg.sectorTextId = TextIds::c_EXP_RESULT_SECTOR;
  dlg.lengthTextId = TextIds::c_EXP_RESULT_LENGTH;
  dlg.stepsTextId = TextIds::c_EXP_RESULT_STEPS;
  dlg.levelUpShown = levelGained;
  dlg.expText = std::to_string(exp);
  dlg.moneyText = std::to_string(credits);

  // 12-13. Save the profile and the known sectors.
  m_ExpeditionsDone = engine::SaturatingAdd(m_ExpeditionsDone, 1);
  SaveData();
  // Attempts of 1 means the sector was flown for the first time, whatever the outcome, so a failed
  // sector becomes known too. A sector flown again from the map is the same object as its entry
  // and needs no second Set. This must come before the map is saved.
  if (sector.Attempts() == 1) m_KnownSectors.Set(m_SectorName, m_Sector);
  SaveKnownSectors();
  // A backup of the store holding this flight, once it is committed.
  engine::PrefsStore::Current().RequestBackup();

  // 14. Open the dialog.
  dlg.SetConfirmHandler([this, levelGained] {
    // Both ways end in CompleteExpeditionDialogs, since the level-up dialog calls it when
    // confirmed.
    if (levelGained) ShowLevelUpDialog();
    else CompleteExpeditionDialogs();
  });
  dlg.Open();
}

// Finds the cause in two passes: a cause record tied to the current event's list wins, and only
// without one do the used-up parameters decide.
void GamePlayer::IssueDeathCertificate(Expedition* expedition) {
  GameData* gd = GameData::Instance();
  int code = -1;
  if (expedition && expedition->m_CurrentEvent && gd && !expedition->m_CurrentEvent->list.empty()) {
    const std::string& list = expedition->m_CurrentEvent->list;
    for (size_t i = 0; i < gd->m_CauseOfDeathes.size(); ++i) {
      if (gd->m_CauseOfDeathes[i].QuestID == list) {
        // The code is the record's position, and the first match wins. Position 0 is a valid
        // result, so -1 marks "not found".
        code = static_cast<int>(i);
        break;
      }
    }
  }
  if (code < 0) {
    // A parameter that is not set does not count as used up.
    auto out = [](const auto& r) { return r && r->CurrentValue() <= 0; };
    bool h = expedition && out(expedition->m_Health);
    bool f = expedition && out(expedition->m_Food);
    bool a = expedition && out(expedition->m_Air);
    bool s = expedition && out(expedition->m_Strength);
    using G = Constants::GameConstants;
    // Tested from the largest combination down, because a test says nothing about the parameters
    // it leaves out: with `f` first, a death from lack of both food and air would be put down to
    // food alone. Strength only picks the variant within a branch. With air and strength at 0 and
    // the others left, the first three tests fail and the fourth gives COD_AIR_STRENGTH.
    if (h && f && a) code = s ? G::COD_FOOD_AIR_HEALTH_STRENGTH : G::COD_FOOD_AIR_HEALTH;
    else if (f && a) code = s ? G::COD_FOOD_AIR_STRENGTH : G::COD_FOOD_AIR;
    else if (h && a) code = s ? G::COD_AIR_HEALTH_STRENGTH : G::COD_AIR_HEALTH;
    else if (a) code = s ? G::COD_AIR_STRENGTH : G::COD_AIR;
    else if (h && f) code = s ? G::COD_FOOD_HEALTH_STRENGTH : G::COD_FOOD_HEALTH;
    else if (f) code = s ? G::COD_FOOD_STRENGTH : G::COD_FOOD;
    else if (h) code = s ? G::COD_HEALTH_STRENGTH : G::COD_HEALTH;
    else code = s ? G::COD_STRENGTH : G::COD_UNKNOWN;
  }
  CauseOfDeath = code;
  if (gd) gd->OpenCOD(code);
}

// ---- after the completion dialog ----

void GamePlayer::ShowLevelUpDialog() {
  engine::PrefsStore::SaveGroup oneCommit;  // the rewards and the profile together
  GameData* gd = GameData::Instance();
  LevelUpDialogModel& dlg = ExpeditionDialogs::LevelUp();
  if (gd) {
    const int rewardsCount = static_cast<int>(gd->m_LevelUpRewards.size());
    // Entry 0 belongs to reaching level 2, so a step from level 2 to 4 grants entries 1 and 2. The
    // minimum covers a reward table shorter than the levels reached.
    const int last = std::min(m_PlayerLevel - 1, rewardsCount);
    Inventory* inv = Inventory::Instance();
    for (int i = std::max(0, m_PlayerLevelPrev - 1); i <= last - 1; ++i) {
      const auto& entry = gd->m_LevelUpRewards[static_cast<size_t>(i)];
      std::vector<LevelUpDialogModel::Reward> shown;
      for (const auto& reward : entry.rewards) {
        // Credits are held by the player and not in the inventory, so they take their own path.
        if (reward.ItemId == static_cast<int32_t>(InventoryItemId::Credits))
          SetPlayerCredits(engine::SaturatingAdd(m_PlayerCredits, reward.Count));
        else if (inv) inv->AddItem(static_cast<InventoryItemId>(reward.ItemId), reward.Count);
        shown.push_back({reward.ItemId, reward.Count});
      }
      dlg.AddRewards(shown);
    }
  }
  // Credits granted here live in the profile: write it now, so that quitting before
  // the next save does not lose them (the inventory saves itself).
  SaveData();
  dlg.SetConfirmHandler([this] { CompleteExpeditionDialogs(); });
  dlg.Open();
}

void GamePlayer::CompleteExpeditionDialogs() {
  if (m_Sector->Result() == Sector::ResultType::Passed) {
    Episode* ep = CurrentEpisode();
    // An XSector takes precedence over the intermediate comics. Those need the completed count to
    // equal the threshold exactly, so they come up on the flight that reaches it and not after
    // later ones.
    if (m_Sector->SectorType() == Sector::Type::XSector) {
      m_ExpeditionTrigger = ExpeditionTrigger::GalaxyComics;
    } else if (ep && m_EpisodeDynamics.SectorsCompleted == ep->m_XSectorThreshold && !ep->m_ComicsInterMsgId.empty()) {
      m_ExpeditionTrigger = ExpeditionTrigger::IntermediateComics;
    }
  }
  m_sceneToReturn = "LaunchExpedition";
  engine::SceneManager::Load("GlobalMap");
}

// ---- story steps ----

void GamePlayer::TriggerGalaxyComics() {
  engine::PrefsStore::SaveGroup oneCommit;
  m_ExpeditionTrigger = ExpeditionTrigger::None;
  Episode* ep = CurrentEpisode();
  // The message is chosen before m_CurrentGalaxy is raised below, so it belongs to the galaxy just
  // finished. The handler runs with the raised number.
  OpenResumeDialog(ep ? ep->m_XSectorTextID : std::string(), [this] {
    // Until the comics player is in the build the message tells the story, and the
    // map opens on the new galaxy.
    if (!engine::SceneManager::Exists("ComicsEpisodes")) {
      // After the last galaxy m_CurrentGalaxy is 5, and the map then stays on galaxy 4.
      m_DisplayedGalaxy = std::min(m_CurrentGalaxy, 4);
      engine::SceneManager::Load("GlobalMap");
      return;
    }
    // The comics belong to the galaxy just finished, one below the raised number.
    m_DisplayedGalaxy = m_CurrentGalaxy - 1;
    m_sceneToReturn = "Cabin";
    engine::SceneManager::Load("ComicsEpisodes");
  });
  // Copied for the event below, before Reset clears the counter.
  const int finishedSectors = m_EpisodeDynamics.SectorsCompleted;
  m_CurrentGalaxy += 1;
  // Galaxies run from 0 to 4, so 5 means that all are finished. The number is saved, and there is
  // no new galaxy to set up.
  if (m_CurrentGalaxy == 5) {
    SaveData();
    return;
  }
  game_services::LogEvent("start_galaxy_" + std::to_string(m_CurrentGalaxy + 1),
                          {{"player_level", static_cast<int32_t>(m_PlayerLevel)},
                           {"player_money", static_cast<int64_t>(m_PlayerCredits)},
                           {"sectors_completed", static_cast<int32_t>(finishedSectors)}},
                          AnalyticsChannels::EngineOnly);
  // Reset also empties the used quests. It comes before SaveData so that the new galaxy's number
  // is not stored with the old galaxy's counters.
  m_EpisodeDynamics.Reset();
  InitEpisodeData();
  SaveData();
  LoadEpisodeMap();
}

void GamePlayer::TriggerIntermediateComics() {
  m_ExpeditionTrigger = ExpeditionTrigger::None;
  std::string returnScene = "GlobalMap";
  // The third galaxy, counted from 0, also unlocks the extra ships. The way then leads to the ship
  // screen with the middle ship selected: index 3 of 6.
  if (m_CurrentGalaxy == 2) {
    PrefsExtensions::SetBool(Constants::PrefKeys::c_ExtraShips, true);
    engine::Prefs::Save();
    returnScene = "Spaceship";
    m_CurrentShipIndex = static_cast<int32_t>(m_SpaceShips.size() / 2);
  }
  Episode* ep = CurrentEpisode();
  // returnScene is captured by copy because the local is gone when the handler runs.
  OpenResumeDialog(ep ? ep->m_ComicsInterMsgId : std::string(), [this, returnScene] {
    m_DisplayedGalaxy = m_CurrentGalaxy;
    if (!engine::SceneManager::Exists("ComicsIntermediate")) {
      // No comics player in the build: straight on to where the comics would lead.
      if (engine::SceneManager::Exists(returnScene)) engine::SceneManager::Load(returnScene);
      return;
    }
    m_sceneToReturn = returnScene;
    engine::SceneManager::Load("ComicsIntermediate");
  });
}

// ---- display helpers ----

int64_t GamePlayer::ExpOnLevel() const { return m_PlayerExp - m_CurrentLevelExp; }

// Gives the full experience step of the current level, not what is still missing. With three
// entries, levels 1 and 2 return entries 0 and 1, and level 3 returns -1 for "no next level", as
// does missing GameData.
int64_t GamePlayer::ExpToGainLevel() const {
  GameData* gd = GameData::Instance();
  if (!gd || m_PlayerLevel < 1) return -1;
  const auto& e = gd->m_LevelUpsExp;
  if (m_PlayerLevel < static_cast<int32_t>(e.size())) return e[static_cast<size_t>(m_PlayerLevel - 1)];
  return -1;
}

// Division cuts off and does not round: 1999 becomes "1k" and 999999 becomes "999k". Negative
// values fall under the first test and are printed in full.
std::string GamePlayer::FormatValue(int64_t value) {
  if (value < 1000) return std::to_string(value);
  if (value < 1000000) return std::to_string(value / 1000) + "k";
  if (value > 999999999) return "Inf.";
  return std::to_string(value / 1000000) + "M";
}

// True as soon as one owned ship has a parameter ready to upgrade, or one ship not yet owned is
// within the player's level and credits.
bool GamePlayer::AnyUpgradesInSpaceships() const {
  for (const auto& ref : m_SpaceShips) {
    Spaceship* ship = ref.Get();
    if (!ship) continue;
    if (ship->SpaceShipOwned()) {
      // ParameterByIndex has to return a parameter for each index from 0 to 5, as its result is
      // dereferenced directly.
      for (int i = 0; i < 6; ++i)
        if (ship->IsReadyToUpgrade(*ship->ParameterByIndex(i), true)) return true;
    } else if (m_PlayerLevel >= ship->m_AvailableAtLevel && m_PlayerCredits >= ship->m_Price) {
      return true;
    }
  }
  return false;
}

// `type` is the number of a Sector::Type. Values other than the four penalties, the two group
// markers included, give an empty id.
std::string GamePlayer::GetPanaltyDescriptionID(int type) {
  switch (static_cast<Sector::Type>(type)) {
    case Sector::Type::Penalty_HardJump: return TextIds::c_PENALTY_DESC_HARDJUMP;
    case Sector::Type::Penalty_DangerousRadiation: return TextIds::c_PENALTY_DESC_DANGRADIATION;
    case Sector::Type::Penalty_UnknownRadiation: return TextIds::c_PENALTY_DESC_UNKNOWNRADIATION;
    case Sector::Type::Penalty_DarkSector: return TextIds::c_PENALTY_DESC_DARKSECTOR;
    default: return {};
  }
}
