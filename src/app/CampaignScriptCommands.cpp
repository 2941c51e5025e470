#include "app/CampaignScriptCommands.h"

#include <charconv>
#include <optional>
#include <string>

#include "app/ScriptRunner.h"
#include "app/UiScriptCommands.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/PrefsStore.h"
#include "progression/GamePlayer.h"
#include "screens/globalmap/GlobalMapSurface.h"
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

int32_t FlightsDone() { return engine::Prefs::GetInt("ExpeditionsDone", 0); }

// One whole flight through the real screens, from the menu, the map or the cabin: "Fly" on the
// menu, the first open cell of the map and its launch question, the cabin's cheat control to
// win or lose, every dialog after it, until the flight is counted in the store and the game
// waits on the map or the menu again. At most `budgetSeconds` of game time.
Result FlyOnce(ScriptRunner& r, bool win, double budgetSeconds) {
  const int32_t before = FlightsDone();
  bool flown = false;
  for (double t = 0; t < budgetSeconds && !engine::Application::IsQuitRequested(); t += 0.5) {
    const std::string& scene = engine::SceneManager::ActiveName();
    const bool counted = FlightsDone() > before;
    if (GoOn(r)) {
      r.StepSeconds(0.5);
      continue;
    }
    if (counted && !DialogManager::IsAnyDialogOpen() && (scene == "GlobalMap" || scene == "LaunchExpedition"))
      return std::nullopt;  // the flight is stored and the game waits for the next one
    if (scene == "Cabin" && !flown && !counted) {
      flown = TapIfShown(r, win ? "Canvas/Cabin/Cheats/Win" : "Canvas/Cabin/Cheats/Lose");
      if (!flown) return "fly: the cabin shows no cheat controls (store SettingCheats 1 before)";
    } else if (scene == "LaunchExpedition" && !counted) {
      TapIfShown(r, "Canvas/Buttons/Start");
    } else if (scene == "GlobalMap" && !counted && !DialogManager::IsAnyDialogOpen()) {
      GlobalMapSector* cell = OpenCell();
      if (!cell) return "fly: the galaxy map shows no open sector";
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
    for (int i = 0; i < n && !engine::Application::IsQuitRequested(); ++i) {
      if (auto problem = FlyOnce(r, l.args[0] == "win", 120.0))
        return *problem + " (flight " + std::to_string(i + 1) + " of " + std::to_string(n) + ")";
    }
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("fly", fly);
}

}  // namespace starhive
