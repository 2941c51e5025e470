// The simulator's world: the game's managers from their templates, the cabin's
// Expedition controller from the cabin scene file (its presentation left out), the
// expedition dialogs as their headless models, and a policy at the controls.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <tuple>

#include "achievements/AchievementsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/platform/PlatformDoubles.h"
#include "engine/scenefile/SceneFile.h"
#include "expedition/Expedition.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/GameEvent.h"
#include "expedition/Inventory.h"
#include "expedition/Resources.h"
#include "foundation/GameServices.h"
#include "galaxy/Honeycomb.h"
#include "progression/Episode.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "screens/globalmap/GlobalMapSurface.h"
#include "ships/Spaceship.h"
#include "sim/Policy.h"
#include "sim/Simulator.h"

namespace sim {

// Keep these words stable: PolicyFromName compares its input against them, so changing one also
// changes which names are accepted.
const char* PolicyName(Policy p) {
  switch (p) {
    case Policy::Careful:
      return "careful";
    case Policy::CarefulRandom:
      return "careful-random";
    case Policy::Careless:
      return "careless";
  }
  // Reached only by a value outside the three enumerators, for instance one cast from an integer.
  return "careful";
}

// Finds the policy by asking PolicyName for each candidate, so the spelling lives in one place.
// The match is exact and case-sensitive, and `out` keeps its old value when the result is false.
bool PolicyFromName(const std::string& name, Policy& out) {
  for (Policy p : {Policy::Careful, Policy::CarefulRandom, Policy::Careless})
    if (name == PolicyName(p)) {
      out = p;
      return true;
    }
  return false;
}

// Out-of-range indices are clamped rather than refused: -1 gives level 1, 2 gives 13, and 5 or
// more gives 25.
int ExpectedLevel(int galaxy) {
  static const int kLevels[] = {1, 7, 13, 19, 25};
  return kLevels[std::clamp(galaxy, 0, 4)];
}

uint64_t RunSeed(uint64_t seed, int index) {
  // splitmix64 of the pair: neighbouring runs get unrelated streams.
  uint64_t z = seed * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(index) + 1;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  // The mask keeps the low 47 bits, so a seed stays positive as a signed 64-bit number and is
  // exact when held in a double.
  return (z ^ (z >> 31)) & 0x7FFFFFFFFFFFULL;
}

namespace {

constexpr const char* kDialogs = "DialogManager";

// The cabin scene file with only the Expedition object and its seven quantities: the
// designer values the game flies with, without the screen that draws them.
std::string CabinModelScene(std::string* problem) {
  auto text = engine::AssetDatabase::ReadText("scenes/Cabin.json");
  if (!text) {
    *problem = "scenes/Cabin.json cannot be read";
    return {};
  }
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // test turns into a problem text.
  auto doc = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.contains("objects") || !doc["objects"].is_array()) {
    *problem = "scenes/Cabin.json is not a scene file";
    return {};
  }
  nlohmann::ordered_json kept = nlohmann::ordered_json::array();
  for (auto& o : doc["objects"]) {
    if (!o.is_object() || o.value("name", "") != "Expedition") continue;
    nlohmann::ordered_json comps = nlohmann::ordered_json::array();
    // `value` returns a copy of the list, so the erasures below touch only that copy. The filtered
    // list replaces the original once the loop is done.
    for (auto& c : o.value("components", nlohmann::ordered_json::array())) {
      if (!c.is_object() || c.value("type", "") != "Expedition") continue;
      // References into the screen's canvas: not built here.
      c.erase("m_Content");
      c.erase("m_TotalAlarm");
      comps.push_back(c);
    }
    o["components"] = comps;
    kept.push_back(o);
  }
  if (kept.empty()) {
    *problem = "scenes/Cabin.json has no Expedition object";
    return {};
  }
  nlohmann::ordered_json out;
  out["objects"] = kept;
  return out.dump();
}

// Finds the band by address, not by content, so it relies on GetProbabilities returning a pointer
// into m_ProbabilitiesByLevel. Any other pointer, null included, gives -1.
int BandIndex(const GamePlayer& gp) {
  const ProbabilityByLevel* band = gp.GetProbabilities();
  for (size_t i = 0; i < gp.m_ProbabilitiesByLevel.size(); ++i)
    if (&gp.m_ProbabilitiesByLevel[i] == band) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The state behind World. The scene text and the builders are set up once, while the platform
// doubles, the player and the engine's contents are replaced for each profile.
struct World::Impl {
  std::string cabinScene;
  std::string problem;
  std::function<void()> registerTypes;
  std::unique_ptr<engine::ScopedPlatformDoubles> platform;
  // The player is given the address of this member, not a copy, so setting or clearing the sink
  // here takes effect for both at once.
  ScriptSink script;
  // The run being filled by PlayRun. Fly counts event draws and answers only while this is set.
  RunRecord* record = nullptr;
  std::unique_ptr<Player> player;

  void Line(const std::string& l) const {
    if (script) script(l);
  }
  // Writes the press and the pause after it, but does not press anything: the caller must also
  // call the matching dialog or game method, or script and simulation drift apart.
  void Tap(const std::string& path, double wait = 1.5) const {
    if (!script) return;
    script("tap " + path);
    script("wait " + FormatWait(wait));
  }
  static std::string FormatWait(double w) {
    char buf[32];
    // %g drops trailing zeros, so 2.0 is written as "2" and 1.5 as "1.5".
    std::snprintf(buf, sizeof buf, "%g", w);
    return buf;
  }

  void InstallBuilders() {
    // The lambda holds `this` and reads cabinScene at each load, so Impl has to stay alive as long
    // as the cabin can be loaded. Builders are installed once, by the World constructor, and
    // NewProfile relies on them still being there after its Engine::Reset.
    engine::SceneManager::RegisterBuilder("Cabin", [this](const std::string&, engine::Scene& scene) {
      engine::SceneFileResult r = engine::ReadSceneText(cabinScene, "scenes/Cabin.json", scene);
      for (const auto& p : r.problems) engine::Log::Warning("simulate: " + p);
      return r.found;
    });
    // The galaxy map: the views of the known sectors of the galaxy shown, linked into
    // its grid as the map screen links them (the rules ask the grid which cells are
    // explored and which are open).
    engine::SceneManager::RegisterBuilder("GlobalMap", [](const std::string&, engine::Scene& scene) {
      GamePlayer* gp = GamePlayer::Instance();
      if (!gp) return true;
      // The grid is loaded before the views are made, because each view is attached to a cell
      // looked up in it. The galaxy comes from m_DisplayedGalaxy, so callers set that before
      // opening the map.
      gp->LoadEpisodeMap(gp->m_DisplayedGalaxy);
      auto root = engine::GameObject::MakeDetached("Map");
      for (const auto& [name, sector] : gp->GalaxySectors(gp->m_DisplayedGalaxy)) {
        if (!sector) continue;
        auto* view = root->CreateChild(name)->AddComponent<GlobalMapSector>();
        view->Setup(sector, nullptr, 1, true, 0, 0);
        if (GlobalMapCell* cell = gp->Cell(sector->GlobalMapRow(), sector->GlobalMapColumn())) cell->SetSector(view);
      }
      scene.AddRoot(std::move(root));
      return true;
    });
    // Every other scene (menu, hangar, comics) is a place the policy passes through.
    engine::SceneManager::SetFallbackExists([](const std::string&) { return false; });
    // Reports success while leaving the scene empty, so passing through a place without a builder
    // of its own does not count as a failed load.
    engine::SceneManager::SetFallbackBuilder([](const std::string&, engine::Scene&) { return true; });
  }

  void SetServices() {
    auto& s = GameServices::Get();
    s.playSfx = [](const engine::AudioClipRef&) {};
    s.playCloseSceneSound = [] {};
    // A request to quit must not end the process, which may have more runs to play.
    s.quitApplication = [] {};
  }

  // A new profile in an empty store, the managers created as the first scene creates them.
  GamePlayer* NewProfile(uint64_t seed) {
    // Tears down the previous run before anything new is made. Callers must drop any GamePlayer
    // pointer they held and use the one returned, which is null if the managers cannot be created.
    engine::Engine::Reset();
    // Released explicitly first: a plain assignment would construct the new doubles while the old
    // ones were still installed.
    platform.reset();
    platform = std::make_unique<engine::ScopedPlatformDoubles>();
    engine::PrefsStore::Open(":memory:");
    SetServices();
    // Seeded before the managers exist, so that random draws made while they are created also
    // follow from the run's seed.
    engine::Random::Seed(seed);
    engine::SceneManager::LoadNow("Splash");
    auto managers =
        engine::ReadTemplateText(R"({"name":"Managers","components":[{"type":"SingletonManager","m_singletones":)"
                                 R"(["TextTokenManager","GameData","Inventory","AchievementsManager","GamePlayer"]}]})",
                                 "sim/Managers.json");
    if (!managers) return nullptr;
    engine::SceneManager::Active().AddRoot(std::move(managers));
    // The managers need a frame to come up before GamePlayer::Instance can be asked for.
    engine::Engine::RunFrames(1);
    return GamePlayer::Instance();
  }

  // Frames until a pending scene is built and its objects have started.
  static void Settle() {
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrames(1);
  }

  // The flight in the cabin, to its completion dialogs and the load of the map.
  void Fly(ExpeditionRecord& rec) {
    Settle();
    Expedition* e = Expedition::Running();
    GamePlayer* gp = GamePlayer::Instance();
    if (!e || !gp) return;
    // The notices of penalty and bonus sectors come after half a second.
    engine::Engine::RunFrames(32);
    Line("wait 0.6");
    // Stops the loop from asking to leave forever. When energy is short and the flight goes on,
    // the next dialog-free pass plays a turn instead, then clears the flag so that leaving is
    // tried again after it.
    bool leaveRefused = false;
    // The limit covers dialogs and turns together. If it runs out, the sector's length and result
    // are recorded as they stand.
    for (int guard = 0; guard < 20000; ++guard) {
      ConfirmDialogModel& confirm = ExpeditionDialogs::Confirm();
      if (confirm.IsOpen()) {
        const bool question = !confirm.HideRejectButton && !confirm.RejectButtonTextId.empty();
        // A casual-help question (Cancel / End turn): the policy has done its repairs.
        if (question && confirm.ConfirmCancels) {
          Tap(std::string(kDialogs) + "/DialogActionConfirm/Panel/Buttons/RejectButton");
          confirm.OnRejectButtonClicked();
        } else if (question) {
          // The only question the policies meet is "leave before arriving?": no.
          Tap(std::string(kDialogs) + "/DialogActionConfirm/Panel/Buttons/RejectButton");
          confirm.OnRejectButtonClicked();
        } else {
          Tap(std::string(kDialogs) + "/DialogActionConfirm/Panel/Buttons/ConfirmButton");
          confirm.OnConfirmButtonClicked();
        }
        // A dialog that stayed open after its button was handled would be met again on every pass
        // until the guard ran out.
        if (confirm.IsOpen()) confirm.Close();
        continue;
      }
      FailDialogModel& fail = ExpeditionDialogs::Fail();
      if (fail.IsOpen()) {
        // Taken only when the fail dialog shows, so a flight without one keeps the cause at -1.
        rec.cause = gp->CauseOfDeath;
        Tap(std::string(kDialogs) + "/DialogExpeditionFail/Panel/Confirm", 2);
        fail.OnConfirmButtonClicked();
        continue;
      }
      EventResultDialogModel& result = ExpeditionDialogs::EventResult();
      if (result.IsOpen()) {
        Tap(std::string(kDialogs) + "/DialogExpeditionEventResult/Panel/Confirm");
        result.OnConfirmButtonClicked();
        continue;
      }
      EventDialogModel& event = ExpeditionDialogs::Event();
      if (event.IsOpen()) {
        int answer = 0;
        if (const GameEvent* ge = e->m_CurrentEvent.get()) {
          answer = player->Answer(*e, *ge);
          if (record) {
            ++record->draws[ge->number];
            // Used directly as an index into a two-element array, so Player::Answer must return 0
            // (confirm) or 1 (reject). A first-time event number starts from zero counts.
            ++record->answers[ge->number][static_cast<size_t>(answer)];
          }
        }
        Tap(std::string(kDialogs) + "/DialogExpeditionEvent/Panel/" + (answer == 0 ? "Confirm" : "Reject"));
        if (answer == 0) event.OnConfirmButtonClicked();
        else event.OnRejectButtonClicked();
        continue;
      }
      // Tested after the dialogs, so those opened by the last step are answered before the loop
      // ends.
      if (e->Ended()) break;
      if (e->WeMadeIt() && !leaveRefused) {
        // Worked out before LeaveSector runs, since that call may change the flight's state.
        const bool enough = e->CurrentEnergy() >= e->EnergyToJumpOut();
        Tap("Canvas/Cabin/Info/Leave", 2);
        e->LeaveSector();
        leaveRefused = !enough && !e->Ended();
        continue;
      }
      leaveRefused = false;
      // The policy acts before the step is made, so its repairs and other choices count for this
      // turn.
      player->BeforeTurn(*e);
      Tap("Canvas/Cabin/EndTurn/Button");
      e->makeStep();
    }
    rec.turns = gp->m_Sector->LengthDone();
    rec.result = static_cast<int>(gp->m_Sector->Result());
    // The summary and the level-up dialogs, then the map.
    for (int guard = 0; guard < 10; ++guard) {
      // Closing one dialog may open another, so both are checked again on each pass, ten at most,
      // until neither is open.
      if (ExpeditionDialogs::Complete().IsOpen()) {
        Tap(std::string(kDialogs) + "/DialogExpeditionComplete/Panel/Confirm", 2);
        ExpeditionDialogs::Complete().OnConfirmButtonClicked();
      } else if (ExpeditionDialogs::LevelUp().IsOpen()) {
        Tap(std::string(kDialogs) + "/DialogLevelUp/Panel/Confirm", 2);
        ExpeditionDialogs::LevelUp().OnConfirmButtonClicked();
      } else {
        break;
      }
    }
    // Lets the map scene be built before AfterFlight works with it.
    Settle();
  }

  // The map after a flight: lives, the story step, the no-lives choice.
  void AfterFlight(RunRecord& run) {
    GamePlayer* gp = GamePlayer::Instance();
    if (!gp) return;
    // Lives are settled before the story step, so that the step sees the final count.
    switch (gp->CountFlightAgainstLives()) {
      case GamePlayer::LivesAfterFlight::NoLivesLeft:
        // Restoring two lives keeps the charted sectors: always the better choice.
        gp->RestoreTwoLives();
        ++run.livesRestored;
        break;
      case GamePlayer::LivesAfterFlight::LifeLost:
        // The map tells of the lost life after a moment.
        Line("wait 1");
        Tap(std::string(kDialogs) + "/DialogActionConfirm/Panel/Buttons/ConfirmButton");
        break;
      case GamePlayer::LivesAfterFlight::Unchanged:
        break;
    }
    // Remembered because the story step may move the player on, and comparing afterwards is how a
    // newly reached galaxy is noticed.
    const int galaxyBefore = gp->m_CurrentGalaxy;
    gp->PlayTriggeredStoryStep();
    ConfirmDialogModel& confirm = ExpeditionDialogs::Confirm();
    if (confirm.IsOpen()) {
      Tap(std::string(kDialogs) + "/DialogActionConfirm/Panel/Buttons/ConfirmButton", 2);
      confirm.OnConfirmButtonClicked();
    }
    // A dialog left open here would be answered by the next Fly as if it belonged to that flight.
    if (confirm.IsOpen()) confirm.Close();
    Settle();
    // Index 5 means that the story is over, not that a sixth galaxy was reached, so no level is
    // noted for it.
    if (gp->m_CurrentGalaxy != galaxyBefore && gp->m_CurrentGalaxy < 5) run.galaxyLevels.push_back(gp->m_PlayerLevel);
    // The player pages to the galaxy being charted.
    gp->m_DisplayedGalaxy = std::min(gp->m_CurrentGalaxy, 4);
  }

  // A cell to fly: an open unexplored cell, else a known sector not passed yet.
  bool Launch(std::mt19937_64& rng) {
    // Returns true only with an expedition running. False ends the caller's loop: the game is
    // finished, nothing is left to fly, or the launch did not take.
    GamePlayer* gp = GamePlayer::Instance();
    if (!gp || !gp->GameNotFinished()) return false;
    gp->m_DisplayedGalaxy = std::min(gp->m_CurrentGalaxy, 4);
    // Opening the map builds the grid and attaches the known sectors, and the scan below depends
    // on both to tell open cells from explored ones.
    gp->OpenGlobalMap("LaunchExpedition");
    Settle();
    if (Expedition::Running()) return true;  // a new galaxy starts at its start cell
    std::vector<std::pair<int, int>> open;
    const int rows = gp->MAX_GLOBALMAP_ROWS, columns = gp->MAX_GLOBALMAP_COLUMNS;
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) {
        GlobalMapCell* cell = gp->Cell(r, c);
        // A cell that already has a sector is known, so it is left for the second choice further
        // down.
        if (!cell || cell->Type() != GlobalMapSectorType::Sector || cell->Sector()) continue;
        if (GlobalMapScrollList::IsOpenCell(r, c, gp->m_globalMapCells)) open.emplace_back(r, c);
      }
    if (!open.empty()) {
      // The draw is made even when a script is being written and the pick is replaced below.
      // `open` is known not to be empty, so the modulo is valid.
      auto [r, c] = open[static_cast<size_t>(rng() % open.size())];
      if (script) {
        // The map shows the sector flown last: a player presses a cell in view, next to it.
        const int lr = gp->m_Sector->GlobalMapRow(), lc = gp->m_Sector->GlobalMapColumn();
        // Distance is counted in rows plus columns. With the last sector at (3, 4), cell (3, 5) is
        // 1 away and (5, 4) is 2 away, so (3, 5) wins. On a tie the first in scan order, column by
        // column, is taken.
        auto far = [&](const std::pair<int, int>& p) { return std::abs(p.first - lr) + std::abs(p.second - lc); };
        std::tie(r, c) =
            *std::min_element(open.begin(), open.end(), [&](const auto& a, const auto& b) { return far(a) < far(b); });
      }
      Line("tap-cell " + std::to_string(r) + " " + std::to_string(c));
      Line("wait 1");
      Tap(std::string(kDialogs) + "/DialogActionConfirm/Panel/Buttons/ConfirmButton", 2);
      Line("expect-scene Cabin");
      gp->LaunchExpedition(r, c);
      Settle();
      return Expedition::Running() != nullptr;
    }
    std::vector<std::shared_ptr<Sector>> again;
    for (const auto& [name, sector] : gp->GalaxySectors(gp->m_CurrentGalaxy))
      if (sector && sector->Result() != Sector::ResultType::Passed) again.push_back(sector);
    if (again.empty() || script) return false;  // a scripted flight keeps to new cells
    gp->LaunchExpedition(again[static_cast<size_t>(rng() % again.size())]);
    Settle();
    return Expedition::Running() != nullptr;
  }

  // Records the first moment each item could be paid for, whether or not it is bought. Existing
  // keys are never overwritten, so the earliest expedition index stays.
  void NoteAffordable(RunRecord& run, int expedition) {
    GamePlayer* gp = GamePlayer::Instance();
    if (!gp) return;
    gp->ActivateMainShip();  // the hangar may show another ship than the one flown
    Inventory* inv = Inventory::Instance();
    // Ships in the second half of the list also need the third galaxy (index 2). With eight ships,
    // indices 0 to 3 depend on level and price alone, and 4 to 7 wait for that galaxy as well.
    const size_t half = gp->m_SpaceShips.size() / 2;
    for (size_t i = 0; i < gp->m_SpaceShips.size(); ++i) {
      Spaceship* s = gp->m_SpaceShips[i].Get();
      if (!s) continue;
      const std::string key = "ship:" + s->m_InternalName;
      if (!s->SpaceShipOwned() && !run.affordable.count(key) && gp->PlayerLevel() >= s->m_AvailableAtLevel &&
          gp->PlayerCredits() >= s->m_Price && (i < half || gp->m_CurrentGalaxy >= 2))
        run.affordable[key] = expedition;
    }
    Spaceship* main = gp->SpaceShip();
    if (!main) return;
    // The order must match the indices ParameterByIndex takes, because these words become part of
    // the keys in the record.
    static const char* kParams[] = {"energy", "air", "food", "fuel", "drones", "speed"};
    for (int p = 0; p < 6; ++p) {
      Spaceship::SpaceshipParameter* param = main->ParameterByIndex(p);
      const Spaceship::Improvement* next = param ? param->NextImprovement() : nullptr;
      if (!next) continue;
      // The index in the key is one above ImprovementIdx: a ship whose fuel stands at 2 gives
      // "NAME:fuel:3".
      const std::string key =
          main->m_InternalName + ":" + kParams[p] + ":" + std::to_string(param->ImprovementIdx() + 1);
      if (run.affordable.count(key)) continue;
      const int have = inv ? inv->GetCount(next->inventoryId) : 0;
      if (gp->PlayerCredits() >= next->costCredits && have >= next->costInventory) run.affordable[key] = expedition;
    }
  }

  // Plays flights until the target galaxy is passed, the limit is reached or no launch is
  // possible. Each round notes what is affordable, shops, launches, flies and then settles the
  // map.
  RunRecord PlayRun(Policy policy, uint64_t seed, int galaxy, int maxExpeditions) {
    RunRecord run;
    run.seed = seed;
    record = &run;
    player = MakePlayer(policy, seed);
    player->script = &script;
    // Map picks have a generator of their own, so they take no numbers from the engine's stream.
    // PlayScripted derives its generator in the same way.
    std::mt19937_64 mapRng(seed ^ 0x5151ULL);
    GamePlayer* gp = NewProfile(seed);
    if (!gp) return run;
    if (galaxy >= 0) PlaceInGalaxy(*gp, galaxy);
    run.galaxyLevels.push_back(gp->m_PlayerLevel);
    // For a single galaxy the run stops on reaching the next one: galaxy 2 stops at 3. A campaign
    // stops at 5.
    const int stopGalaxy = galaxy >= 0 ? galaxy + 1 : 5;
    for (int n = 0; n < maxExpeditions; ++n) {
      gp = GamePlayer::Instance();
      if (!gp || gp->m_CurrentGalaxy >= stopGalaxy) break;
      // Must come before Shop, which spends the credits that these checks look at.
      NoteAffordable(run, n);
      player->Shop(*gp, n, run.purchases);
      ExpeditionRecord rec;
      rec.galaxy = gp->m_CurrentGalaxy;
      rec.level = gp->m_PlayerLevel;
      rec.band = BandIndex(*gp);
      // Read after shopping, so purchases do not lower the flight's winnings: 500 here and 620
      // after Fly gives 120.
      const long long credits = gp->PlayerCredits();
      const long long exp = gp->PlayerExp();
      if (!Launch(mapRng)) break;
      rec.sectorType = static_cast<int>(gp->m_Sector->SectorType());
      if (const Spaceship* s = gp->SpaceShip()) rec.ship = s->m_InternalName;
      Fly(rec);
      gp = GamePlayer::Instance();
      if (!gp) break;
      // Measured before AfterFlight, so whatever restoring lives or the story step changes is not
      // credited to the flight.
      rec.credits = gp->PlayerCredits() - credits;
      rec.exp = gp->PlayerExp() - exp;
      run.expeditions.push_back(rec);
      AfterFlight(run);
    }
    gp = GamePlayer::Instance();
    // For a single-galaxy run this means that the chosen galaxy was left behind, not that the
    // story ended.
    run.finished = gp && gp->m_CurrentGalaxy >= stopGalaxy;
    if (Achievements::AchievementsManager* am = Achievements::AchievementsManager::Instance())
      for (const auto& a : am->Achievements)
        run.achievementValues[a.name] = static_cast<long long>(a.GetCurrentValue());
    // `run` is local to this method, so the pointer to it is dropped before returning.
    record = nullptr;
    return run;
  }

  // A profile that has reached `galaxy` at the level it expects, flying the start ship
  // (the hangar's second half open from the third galaxy on, as the story opens it).
  static void PlaceInGalaxy(GamePlayer& gp, int galaxy) {
    GameData* gd = GameData::Instance();
    const int level = ExpectedLevel(galaxy);
    long long exp = 0;
    // Adds up the experience of every level already passed. Level 7 sums entries 0 to 5, while
    // level 1 adds nothing.
    if (gd)
      for (int l = 1; l < level && l <= static_cast<int>(gd->m_LevelUpsExp.size()); ++l)
        exp += gd->m_LevelUpsExp[static_cast<size_t>(l - 1)];
    gp.m_PlayerLevel = level;
    gp.m_PlayerLevelPrev = level;
    // Both totals get the same value, which places the player exactly at the start of the level.
    gp.m_PlayerExp = exp;
    gp.m_CurrentLevelExp = exp;
    gp.m_ExpeditionsDone = std::max(gp.m_ExpeditionsDone, 1);
    for (int g = 0; g < galaxy; ++g) gp.m_EpisodeDynamics.UsedQuests.clear();
    gp.m_CurrentGalaxy = galaxy;
    gp.m_DisplayedGalaxy = galaxy;
    gp.m_EpisodeDynamics.Reset();
    // No galaxy has index -1, so this matches none of them when LoadEpisodeMap runs below.
    gp.lastLoadedMap = -1;
    gp.InitEpisodeData();
    gp.LoadEpisodeMap();
    // Saved last, so that the store holds the finished placement and not a half-changed profile.
    gp.SaveData();
  }
};

World::World(const std::string& dataDir, const std::function<void()>& registerTypes) : impl_(new Impl) {
  impl_->registerTypes = registerTypes;
  // The root must be set before CabinModelScene, which reads its file through the asset database.
  engine::AssetDatabase::SetRoot(dataDir);
  if (registerTypes) registerTypes();
  engine::Engine::Reset();
  engine::InstallSceneFileReaders();
  InstallGameEventsLoader();
  impl_->cabinScene = CabinModelScene(&impl_->problem);
  // A problem is only logged: construction goes on, with an empty cabin scene text.
  if (!impl_->problem.empty()) engine::Log::Error("simulate: " + impl_->problem);
  impl_->InstallBuilders();
}

World::~World() {
  // The engine is reset while the platform doubles and Impl still exist, since its objects may use
  // the first and its builders point into the second.
  engine::Engine::Reset();
  impl_->platform.reset();
  delete impl_;
}

RunRecord World::Play(Policy policy, uint64_t seed, int galaxy, int maxExpeditions) {
  return impl_->PlayRun(policy, seed, galaxy, maxExpeditions);
}

// Follows the same path as PlayRun but without shopping or a kept record. An empty string means
// that the profile could not be created.
std::string World::PlayScripted(Policy policy, uint64_t seed, int flights, const ScriptSink& script) {
  impl_->player = MakePlayer(policy, seed);
  impl_->player->script = &impl_->script;
  GamePlayer* gp = impl_->NewProfile(seed);
  if (!gp) return {};
  // Set only after the profile exists, so nothing from its creation reaches the script. The player
  // already points at this member and sees the change.
  impl_->script = script;
  impl_->Line("load-scene LaunchExpedition");
  impl_->Line("wait 1");
  impl_->Line("expect-scene LaunchExpedition");
  impl_->Tap("Canvas/Buttons/Start", 2);
  impl_->Line("expect-scene Cabin");
  std::mt19937_64 mapRng(seed ^ 0x5151ULL);
  // Needed only because AfterFlight writes into a run. It is thrown away, as is each flight's
  // record below.
  RunRecord run;
  for (int n = 0; n < flights; ++n) {
    if (n == 0) {
      // The counterpart of the Start press written above. The first flight begins without choosing
      // a cell, and Fly waits for the cabin to be built.
      gp->OpenGlobalMap("LaunchExpedition");
    } else if (!impl_->Launch(mapRng)) {
      break;
    }
    ExpeditionRecord rec;
    impl_->Fly(rec);
    impl_->Line("expect-scene GlobalMap");
    impl_->AfterFlight(run);
  }
  impl_->Line("save-prefs");
  // The sink belongs to the caller, so it is let go before returning, and later runs write no
  // script.
  impl_->script = nullptr;
  return engine::PrefsStore::Current().ToJsonObject();
}

}  // namespace sim
