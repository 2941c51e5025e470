#include "app/CampaignScriptCommands.h"

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/MapScriptCommands.h"
#include "app/ScriptRunner.h"
#include "app/UiScriptCommands.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "progression/GamePlayer.h"
#include "screens/globalmap/GlobalMapSurface.h"
#include "tutorial/TutorialBase.h"
#include "ui/DialogBase.h"
#include "ui/DialogManager.h"

namespace starhive {
namespace {

using Result = std::optional<std::string>;

// The buttons that go on from every dialog a flight and the map show, topmost first: the
// level-up and the flight's end over the completion, the completion, then the questions
// (launch this sector? / a life lost / the first loss).
constexpr const char* kGoOnButtons[] = {
    "DialogManager/DialogLevelUp/Panel/Confirm",
    "DialogManager/DialogExpeditionFail/Panel/Confirm",
    "DialogManager/DialogExpeditionComplete/Panel/Confirm",
    "DialogManager/DialogActionConfirm/Panel/Buttons/ConfirmButton",
};

// Taps the first go-on button that is shown and reachable; false when none is.
bool GoOn(ScriptRunner& r) {
  for (const char* path : kGoOnButtons) {
    engine::GameObject* button = FindActiveObjectByPath(path);
    if (!button) continue;
    auto point = TapPointOf(button);
    if (!point || TapProblem(button, *point)) continue;
    if (!TapObject(r, button, "fly")) return true;
  }
  return false;
}

bool TapIfShown(ScriptRunner& r, const char* path) {
  engine::GameObject* object = FindActiveObjectByPath(path);
  return object && !TapObject(r, object, "fly");
}

// The first launchable cell the map shows that a tap reaches (else the first one beyond the
// screen), or null.
GlobalMapSector* OpenCell() {
  GlobalMapSector* beyond = nullptr;
  for (GlobalMapSector* cell : engine::FindObjectsOfType<GlobalMapSector>()) {
    if (!cell->gameObject()->activeInHierarchy() || cell->GetSector() || !cell->IsLaunchable()) continue;
    auto point = TapPointOf(cell->gameObject());
    if (point && !TapProblem(cell->gameObject(), *point)) return cell;
    if (!beyond) beyond = cell;
  }
  return beyond;
}

// Drags the map from the middle of the screen by the way to `point` (at most half a screen),
// then lets its glide settle.
void DragMapToward(ScriptRunner& r, engine::Vec2 point) {
  const engine::Vec2 size = engine::Screen::size();
  const engine::Vec2 from = size * 0.5f;
  auto limit = [](float v, float most) { return v > most ? most : v < -most ? -most : v; };
  const engine::Vec2 by{limit(from.x - point.x, size.x * 0.5f), limit(from.y - point.y, size.y * 0.5f)};
  engine::Input::InjectPointerMove(from);
  engine::Input::InjectPointerDown(from, 0);
  r.Step();
  for (int i = 1; i <= 10; ++i) {
    engine::Input::InjectPointerMove(
        {from.x + by.x * static_cast<float>(i) / 10, from.y + by.y * static_cast<float>(i) / 10});
    r.Step();
  }
  engine::Input::InjectPointerUp({from.x + by.x, from.y + by.y}, 0);
  r.StepSeconds(1.0);
}

// A tap on the story's page where it takes taps (one page of the galaxy comics is shown at a time).
void TapStory(ScriptRunner& r) {
  if (TapIfShown(r, "Canvas/Tap")) return;
  for (const char* page : {"Canvas/Pages/Page1/Tap", "Canvas/Pages/Page2/Tap", "Canvas/Pages/Page3/Tap",
                           "Canvas/Pages/Page4/Tap", "Canvas/Pages/Page5/Tap"})
    if (TapIfShown(r, page)) return;
}

int32_t FlightsDone() { return engine::Prefs::GetInt("ExpeditionsDone", 0); }

// One whole flight through the real screens, from the menu, the map or the cabin: "Fly" on the
// menu, the first open cell of the map and its launch question, the cabin's cheat control to
// win or lose, every dialog after it, until the flight is counted in the store and the game
// waits on the map or the menu again. At most `budgetSeconds` of game time.
Result FlyOnce(ScriptRunner& r, bool win, double budgetSeconds) {
  const int32_t before = FlightsDone();
  bool flown = false;
  bool leftCabin = false;  // the cabin of this flight was left after it
  for (double t = 0; t < budgetSeconds && !engine::Application::IsQuitRequested(); t += 0.5) {
    const std::string& scene = engine::SceneManager::ActiveName();
    // Counted in the store, or (a count already at its limit) the cabin was left after the flight.
    const bool counted = FlightsDone() > before || (flown && scene != "Cabin");
    if (GoOn(r)) {
      r.StepSeconds(0.5);
      continue;
    }
    if (flown && scene != "Cabin") leftCabin = true;
    if (counted && !DialogManager::IsAnyDialogOpen() && (scene == "GlobalMap" || scene == "LaunchExpedition"))
      return std::nullopt;  // the flight is stored and the game waits for the next one
    // The story after a galaxy can go straight on into the new galaxy's first flight.
    if (counted && leftCabin && scene == "Cabin" && !DialogManager::IsAnyDialogOpen()) return std::nullopt;
    if (scene == "Cabin" && !flown && !counted) {
      flown = TapIfShown(r, win ? "Canvas/Cabin/Cheats/Win" : "Canvas/Cabin/Cheats/Lose");
      if (!flown) return "fly: the cabin shows no cheat controls (store SettingCheats 1 before)";
    } else if (scene.rfind("Comics", 0) == 0) {
      // The story between flights: closed once its exit shows, else read on by a tap.
      if (!TapIfShown(r, "Canvas/Exit") && !TapIfShown(r, "Canvas/Close")) TapStory(r);
      r.StepSeconds(2.0);  // a tap within two seconds of a frame is not taken
      continue;
    } else if (scene == "About") {
      // After the last galaxy's story the about screen shows; its back button goes on.
      TapIfShown(r, "Canvas/Frame/Back");
    } else if (scene == "Spaceship") {
      // The story of galaxy 3 opens the hangar (the new ships); its back button goes on.
      TapIfShown(r, "Canvas/Top/Back");
    } else if (scene == "LaunchExpedition" && !counted) {
      TapIfShown(r, "Canvas/Buttons/Start");
    } else if (scene == "GlobalMap" && !counted && !DialogManager::IsAnyDialogOpen()) {
      GlobalMapSector* cell = OpenCell();
      if (!cell) return "fly: the galaxy map shows no open sector";
      auto point = TapPointOf(cell->gameObject());
      if (point && TapProblem(cell->gameObject(), *point)) {
        // Beyond the screen: drag the map to bring it toward the middle, as a player would.
        DragMapToward(r, *point);
        continue;
      }
      if (auto problem = TapObject(r, cell->gameObject(), "fly")) return problem;
    }
    r.StepSeconds(0.5);
  }
  if (engine::Application::IsQuitRequested()) return std::nullopt;
  std::string dialogs;
  if (DialogManager* dm = DialogManager::Instance())
    for (DialogBase* d : dm->OpenedDialogs()) dialogs += (dialogs.empty() ? "" : ", ") + d->gameObject()->Name();
  return "fly: the flight did not end within " + std::to_string(static_cast<int>(budgetSeconds)) + " s (scene '" +
         engine::SceneManager::ActiveName() + "', " + std::to_string(FlightsDone() - before) +
         " flights counted; open dialogs: " + (dialogs.empty() ? std::string("none") : dialogs) + ")";
}

// ---- the soak ----

// The resident memory of this process in kB (0 where /proc is missing).
long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// What is on disk, read through a connection of its own (the game's is not asked): SQLite's
// quick_check, and the profile whole: every counted flight has its sector's attempt, its
// statistics and its galaxy counter stored. Empty when all is well.
std::string StoreProblems() {
  const std::string& path = engine::PrefsStore::Current().Path();
  if (path.empty() || path == ":memory:") return {};
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return "the store cannot be opened: " + why;
  }
  std::string problems;
  auto add = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
  std::map<std::string, std::string> values;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const char* r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!r || std::string(r) != "ok") add(std::string("quick_check: ") + (r ? r : "no answer"));
  } else {
    add(std::string("quick_check failed: ") + sqlite3_errmsg(db));
  }
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db,
                         "SELECT key, value FROM prefs WHERE key IN ('ExpeditionsDone', 'KnownSectors', 'Statistics', "
                         "'EpisodeDynamics', 'Galaxy', 'PlayerExp')",
                         -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      if (k) values[k] = v ? v : "";
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  const long long done = std::atoll(values["ExpeditionsDone"].c_str());
  auto json = [](const std::string& text) { return nlohmann::json::parse(text.empty() ? "{}" : text, nullptr, false); };
  auto known = json(values["KnownSectors"]);
  auto stats = json(values["Statistics"]);
  auto dyn = json(values["EpisodeDynamics"]);
  if (known.is_discarded() || stats.is_discarded() || dyn.is_discarded()) {
    add("a stored record is not JSON");
    return problems;
  }
  long long attempts = 0, byType = 0, passedHere = 0;
  const long long galaxy = std::atoll(values["Galaxy"].c_str());
  for (const auto& [name, s] : known.items()) {
    attempts += s.value("Attempts", 0LL);
    if (s.value("Galaxy", -1LL) == galaxy && s.value("Result", std::string()) == "Passed") ++passedHere;
  }
  if (stats.contains("Spaceships_Flights_By_Type") && stats["Spaceships_Flights_By_Type"].is_array())
    for (const auto& n : stats["Spaceships_Flights_By_Type"]) byType += n.is_number_integer() ? n.get<long long>() : 0;
  if (attempts != done)
    add(std::to_string(done) + " flights counted, " + std::to_string(attempts) + " sector attempts");
  if (byType != done) add(std::to_string(done) + " flights counted, " + std::to_string(byType) + " in the statistics");
  if (done > 0 && !(std::atof(values["PlayerExp"].c_str()) > 0)) add("flights counted but no experience");
  if (galaxy < 5 && dyn.value("SectorsCompleted", 0LL) != passedHere)
    add("the galaxy counts " + std::to_string(dyn.value("SectorsCompleted", 0LL)) + " passed sectors, the map " +
        std::to_string(passedHere));
  return problems;
}

// N whole flights, the store and the memory checked after each. A finished campaign starts over
// from the profile the soak began with (its stored keys put back and read again).
Result Soak(ScriptRunner& r, int flights) {
  const std::vector<engine::PrefEntry> start = engine::PrefsStore::Current().Keys();
  const long rssStart = ResidentKb();
  long rssPeak = rssStart;
  int campaigns = 1;
  const auto began = std::chrono::steady_clock::now();
  for (int i = 1; i <= flights && !engine::Application::IsQuitRequested(); ++i) {
    if (auto problem = FlyOnce(r, true, 120.0)) return "soak: " + *problem + " (flight " + std::to_string(i) + ")";
    engine::PrefsStore::Current().Flush();
    if (std::string problems = StoreProblems(); !problems.empty())
      return "soak: after flight " + std::to_string(i) + " the store is not whole: " + problems;
    const long rss = ResidentKb();
    rssPeak = std::max(rssPeak, rss);
    if (i % 100 == 0 || i == flights)
      engine::Log::Infof("soak: {} flights, {} campaigns, resident memory {} kB", i, campaigns, rss);
    GamePlayer* gp = GamePlayer::Instance();
    if (gp && !gp->GameNotFinished() && i < flights) {
      // The last galaxy is done: the profile the soak began with, read again, from the menu.
      auto& store = engine::PrefsStore::Current();
      store.DeleteAll();
      for (const auto& e : start) {
        if (e.value.type == engine::PrefType::Int) store.SetInt(e.key, e.value.i);
        else if (e.value.type == engine::PrefType::Float) store.SetFloat(e.key, e.value.f);
        else store.SetString(e.key, e.value.s);
      }
      store.Flush();
      ReloadStoredProfile();
      engine::SceneManager::Load("LaunchExpedition");
      r.StepSeconds(1.0);
      ++campaigns;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const long rssEnd = ResidentKb();
  std::cout << "soak: " << flights << " flights in " << campaigns << " campaigns, " << static_cast<long>(seconds)
            << " s; the store was whole after every flight; resident memory " << rssStart / 1024 << " MB at the start, "
            << rssEnd / 1024 << " MB at the end, " << rssPeak / 1024 << " MB at most";
  if (GamePlayer* gp = GamePlayer::Instance(); gp && !gp->GameNotFinished()) std::cout << "; the campaign is finished";
  std::cout << "\n";
  return std::nullopt;
}

bool ParseCount(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 1 && out <= 1000000;
}

}  // namespace

void RegisterCampaignScriptCommands() {
  ScriptCommand fly;
  fly.minArgs = 1;
  fly.maxArgs = 2;
  fly.usage = "fly win|lose [N]";
  fly.check = [](const ScriptLine& l) -> Result {
    if (l.args[0] != "win" && l.args[0] != "lose") return "fly: expected win or lose, got '" + l.args[0] + "'";
    int n = 0;
    if (l.args.size() == 2 && !ParseCount(l.args[1], n))
      return "fly: expected a number of flights from 1 to 1000000, got '" + l.args[1] + "'";
    return std::nullopt;
  };
  fly.run = [](ScriptRunner& r, const ScriptLine& l) -> Result {
    int n = 1;
    if (l.args.size() == 2) ParseCount(l.args[1], n);
    MarkEveryTutorialSeen();  // their overlays would take the presses
    for (int i = 0; i < n && !engine::Application::IsQuitRequested(); ++i) {
      // A finished campaign has nothing left to fly: the command ends there.
      if (GamePlayer* gp = GamePlayer::Instance(); gp && !gp->GameNotFinished()) {
        engine::Log::Info("fly: the campaign is finished after " + std::to_string(i) + " of " + std::to_string(n) +
                          " flights");
        break;
      }
      if (auto problem = FlyOnce(r, l.args[0] == "win", 120.0))
        return *problem + " (flight " + std::to_string(i + 1) + " of " + std::to_string(n) + ")";
    }
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("fly", fly);

  ScriptCommand soak;
  soak.minArgs = soak.maxArgs = 1;
  soak.usage = "soak N";
  soak.check = [](const ScriptLine& l) -> Result {
    int n = 0;
    if (!ParseCount(l.args[0], n))
      return "soak: expected a number of flights from 1 to 1000000, got '" + l.args[0] + "'";
    return std::nullopt;
  };
  soak.run = [](ScriptRunner& r, const ScriptLine& l) -> Result {
    int n = 1;
    ParseCount(l.args[0], n);
    MarkEveryTutorialSeen();
    return Soak(r, n);
  };
  ScriptRunner::RegisterCommand("soak", soak);
}

}  // namespace starhive
