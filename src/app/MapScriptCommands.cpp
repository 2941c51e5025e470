/*
 * Adds script commands that tap, drag and scroll the galaxy map, compare its cells, lives and the
 * alerts with what a script line expects, and put a stored profile in place. Each command is a
 * ScriptCommand whose run, and check where it has one, returns nullopt for success or the text of
 * the problem. The integer arguments are parsed again in run without a test, because check has
 * refused bad ones. Nothing is kept here between commands: each run looks up the live objects
 * anew. set-pref-json writes only to the preferences, so reload-profile must follow it before the
 * running game sees the value.
 */
#include "app/MapScriptCommands.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/UiScriptCommands.h"
#include "engine/core/Scene.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "expedition/Inventory.h"
#include "progression/EpisodeDynamics.h"
#include "progression/GamePlayer.h"
#include "progression/Statistics.h"
#include "screens/globalmap/GlobalMap.h"
#include "screens/globalmap/GlobalMapSurface.h"
#include "ships/Spaceship.h"

// reload-profile reads these too.
#include "achievements/AchievementsManager.h"
#include "progression/GameData.h"

namespace starhive {
namespace {

using Result = std::optional<std::string>;

// Succeeds only when the whole text is one integer that fits an int: "-3" passes, while "12a"
// stops at the "a" and fails, as do an empty text and "+5". After a failure out must not be used,
// since "12a" still leaves 12 in it.
bool ParseInt(const std::string& s, int& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// What a shown cell is: "passed", "failed" (a sector not passed), "open" or "closed".
std::string KindOf(const GlobalMapSector& cell) {
  // A cell with a sector is never "open" or "closed", and every result other than Passed counts as
  // "failed".
  if (const auto& s = cell.GetSector()) return s->Result() == Sector::ResultType::Passed ? "passed" : "failed";
  return cell.IsLaunchable() ? "open" : "closed";
}

// A sector's own map position goes before the position of the cell that shows it. Scripts
// therefore address a cell by its sector's place where it has one.
int RowOf(const GlobalMapSector& cell) { return cell.GetSector() ? cell.GetSector()->GlobalMapRow() : cell.Row(); }
int ColumnOf(const GlobalMapSector& cell) {
  return cell.GetSector() ? cell.GetSector()->GlobalMapColumn() : cell.Column();
}

// A cell under an inactive parent is left out, so the cell commands neither tap nor count what the
// player cannot see.
std::vector<GlobalMapSector*> ShownCells() {
  std::vector<GlobalMapSector*> out;
  for (GlobalMapSector* cell : engine::FindObjectsOfType<GlobalMapSector>())
    if (cell->gameObject()->activeInHierarchy()) out.push_back(cell);
  return out;
}

// Matches the position from RowOf and ColumnOf, not the cell's own fields. Should two shown cells
// give the same position, the first one found is returned; with no match the result is null and
// the caller reports it.
GlobalMapSector* CellAt(int row, int column) {
  for (GlobalMapSector* cell : ShownCells())
    if (RowOf(*cell) == row && ColumnOf(*cell) == column) return cell;
  return nullptr;
}

// The argument's index is passed in because the kind stands third in expect-cell but first in
// expect-cells. The four words must stay the same as those KindOf returns, or a script could
// expect a kind that no cell has.
Result CheckKind(const ScriptLine& l, size_t at) {
  const std::string& k = l.args[at];
  if (k == "passed" || k == "failed" || k == "open" || k == "closed") return std::nullopt;
  return "unknown cell kind \"" + k + "\" (passed, failed, open or closed)";
}

// Takes the first scroll list whose content panel resolves and skips lists without one. Null means
// that no map is there to move, which drag-map and wheel-map report as a failure.
engine::RectTransform* MapContent() {
  for (GlobalMapScrollList* list : engine::FindObjectsOfType<GlobalMapScrollList>())
    if (engine::RectTransform* content = list->m_contentPanel.Get()) return content;
  return nullptr;
}

// An unknown word also returns Neutral, so the result means something only while ok is true.
engine::AlertButton ParseAnswer(const std::string& s, bool& ok) {
  ok = true;
  if (s == "negative") return engine::AlertButton::Negative;
  if (s == "positive") return engine::AlertButton::Positive;
  ok = s == "neutral";
  return engine::AlertButton::Neutral;
}

}  // namespace

// Replaces the live profile with the stored one, part by part, and returns false without changing
// anything when there is no GamePlayer. Statistics and episode dynamics fall back to fresh values
// when their stored form is empty or cannot be read.
bool ReloadStoredProfile() {
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp) return false;
  gp->m_Statistics = Statistics();
  const std::string stats = engine::Prefs::GetString("Statistics");
  if (stats.empty() || !Statistics::FromJson(stats, gp->m_Statistics)) {
    // Reset a second time so that nothing a failed read has already filled in survives into the
    // fresh statistics.
    gp->m_Statistics = Statistics();
    gp->m_Statistics.Init();
  }
  gp->m_EpisodeDynamics = EpisodeDynamics();
  const std::string dyn = engine::Prefs::GetString("EpisodeDynamics");
  if (dyn.empty() || !EpisodeDynamics::FromJson(dyn, gp->m_EpisodeDynamics)) gp->m_EpisodeDynamics = EpisodeDynamics();
  gp->m_BaseSectorName = engine::Prefs::GetString("BaseSector");
  gp->LoadData();
  // Emptied first, so that sectors known only to the profile being replaced do not stay in the
  // list.
  gp->m_KnownSectors.Clear();
  gp->LoadKnownSectors();
  for (const auto& ref : gp->m_SpaceShips)
    if (Spaceship* ship = ref.Get()) ship->LoadData();
  // The stock too, so a script can start from a stored inventory (minerals for the hangar).
  if (Inventory* inv = Inventory::Instance()) {
    const std::string stock = engine::Prefs::GetString(Inventory::kPrefKey);
    // Without a stored stock the current inventory stays as it is, unlike the statistics above,
    // which start afresh.
    if (!stock.empty()) inv->SetJson(stock);
  }
  // The two limits differ: galaxy 4 loads its episode map and is displayed as 4, while galaxy 5
  // loads no map here and is still displayed as 4, the highest value the display gets.
  if (gp->m_CurrentGalaxy < 5) gp->LoadEpisodeMap();
  gp->m_DisplayedGalaxy = gp->m_CurrentGalaxy < 4 ? gp->m_CurrentGalaxy : 4;
  // The discovered causes of death and the achievement states, as a new start reads them.
  if (GameData* gd = GameData::Instance()) gd->LoadCODFlags();
  if (auto* am = Achievements::AchievementsManager::Instance())
    for (auto& a : am->Achievements) a.Load();
  return true;
}

void RegisterMapScriptCommands() {
  ScriptCommand tapCell;
  tapCell.minArgs = tapCell.maxArgs = 2;
  tapCell.usage = "tap-cell ROW COLUMN";
  tapCell.check = [](const ScriptLine& l) -> Result {
    int v = 0;
    if (!ParseInt(l.args[0], v) || !ParseInt(l.args[1], v)) return "row and column must be integers";
    return std::nullopt;
  };
  tapCell.run = [](ScriptRunner& r, const ScriptLine& l) -> Result {
    int row = 0, column = 0;
    ParseInt(l.args[0], row);
    ParseInt(l.args[1], column);
    GlobalMapSector* cell = CellAt(row, column);
    if (!cell) return "tap-cell: no map cell is shown at row " + l.args[0] + ", column " + l.args[1];
    // TapObject gets the runner and does the tap; its problem text, if any, becomes the result of
    // this command.
    if (auto problem = TapObject(r, cell->gameObject(), "tap-cell")) return problem;
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("tap-cell", tapCell);

  ScriptCommand expectCell;
  expectCell.minArgs = 3;
  expectCell.maxArgs = 4;
  expectCell.usage = "expect-cell ROW COLUMN passed|failed|open|closed [ALPHA]";
  expectCell.check = [](const ScriptLine& l) -> Result {
    int v = 0;
    if (!ParseInt(l.args[0], v) || !ParseInt(l.args[1], v)) return "row and column must be integers";
    return CheckKind(l, 2);
  };
  // Checks the kind first and the alpha only when a fourth argument is given, so a wrong kind is
  // reported before a wrong alpha.
  expectCell.run = [](ScriptRunner&, const ScriptLine& l) -> Result {
    int row = 0, column = 0;
    ParseInt(l.args[0], row);
    ParseInt(l.args[1], column);
    GlobalMapSector* cell = CellAt(row, column);
    if (!cell) return "expect-cell: no map cell is shown at row " + l.args[0] + ", column " + l.args[1];
    const std::string kind = KindOf(*cell);
    if (kind != l.args[2]) return "expect-cell: the cell at " + l.args[0] + "," + l.args[1] + " is " + kind;
    if (l.args.size() == 4) {
      const float want = std::stof(l.args[3]), got = cell->Tint().a;
      // The tolerance lets a script write a rounded alpha: 0.5 accepts a tint of 0.503 but not one
      // of 0.51.
      if (std::fabs(want - got) > 0.005f)
        return "expect-cell: the cell at " + l.args[0] + "," + l.args[1] + " has alpha " + std::to_string(got);
    }
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("expect-cell", expectCell);

  ScriptCommand expectCells;
  expectCells.minArgs = expectCells.maxArgs = 2;
  expectCells.usage = "expect-cells passed|failed|open|closed N";
  expectCells.check = [](const ScriptLine& l) -> Result {
    int v = 0;
    if (!ParseInt(l.args[1], v)) return "the count must be an integer";
    return CheckKind(l, 0);
  };
  expectCells.run = [](ScriptRunner&, const ScriptLine& l) -> Result {
    int want = 0, got = 0;
    ParseInt(l.args[1], want);
    // Counts over the shown cells only, so "expect-cells open 0" states that no open cell is
    // visible.
    for (GlobalMapSector* cell : ShownCells()) got += KindOf(*cell) == l.args[0] ? 1 : 0;
    if (got != want) return "expect-cells: " + std::to_string(got) + " " + l.args[0] + " cells are shown";
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("expect-cells", expectCells);

  // Reads the stored profile again, as a start of the game would, so that a script
  // can set the stored forms with set-pref and then play from them.
  ScriptCommand reload;
  reload.usage = "reload-profile";
  reload.run = [](ScriptRunner&, const ScriptLine&) -> Result {
    if (!ReloadStoredProfile()) return "reload-profile: there is no GamePlayer";
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("reload-profile", reload);

  // A stored form in JSON, written as it stands (the arguments of other commands lose
  // their double quotes).
  ScriptCommand setJson;
  setJson.minArgs = 2;
  // No upper limit, because blanks inside the JSON split it into several arguments.
  setJson.maxArgs = -1;
  setJson.usage = "set-pref-json KEY JSON";
  setJson.check = [](const ScriptLine& l) -> Result {
    // Everything after the first blank is the value, taken from the raw rest of the line so that
    // its quotes are kept. Further leading blanks do no harm here, since JSON allows white space
    // before a value.
    const std::string text = l.rest.substr(l.rest.find_first_of(" \t") + 1);
    if (!nlohmann::json::accept(text)) return "the value is not valid JSON";
    return std::nullopt;
  };
  setJson.run = [](ScriptRunner&, const ScriptLine& l) -> Result {
    const size_t sp = l.rest.find_first_of(" \t");
    std::string text = l.rest.substr(sp + 1);
    const size_t first = text.find_first_not_of(" \t");
    // Cuts the blanks left between key and value, so with two blanks after the key the stored text
    // still begins at the JSON itself.
    engine::Prefs::SetString(l.rest.substr(0, sp), first == std::string::npos ? text : text.substr(first));
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("set-pref-json", setJson);

  ScriptCommand lives;
  lives.minArgs = lives.maxArgs = 2;
  lives.usage = "expect-lives ALIVE LOST";
  lives.check = [](const ScriptLine& l) -> Result {
    int v = 0;
    if (!ParseInt(l.args[0], v) || !ParseInt(l.args[1], v)) return "the counts must be integers";
    return std::nullopt;
  };
  // Adds up the lives of all panels found. With no panel both counts stay 0, so "expect-lives 0 0"
  // passes then.
  lives.run = [](ScriptRunner&, const ScriptLine& l) -> Result {
    int alive = 0, lost = 0, wantAlive = 0, wantLost = 0;
    ParseInt(l.args[0], wantAlive);
    ParseInt(l.args[1], wantLost);
    for (GlobalMapLivesPanel* panel : engine::FindObjectsOfType<GlobalMapLivesPanel>())
      for (GlobalMapLife* life : panel->Lives()) (life->IsDead() ? lost : alive) += 1;
    if (alive != wantAlive || lost != wantLost)
      return "expect-lives: the lives panel shows " + std::to_string(alive) + " alive and " + std::to_string(lost) +
             " lost";
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("expect-lives", lives);

  ScriptCommand hidden;
  hidden.minArgs = hidden.maxArgs = 1;
  hidden.usage = "expect-hidden PATH";
  // A path that leads to no active object passes as well as one whose object is inactive, so a
  // misspelt path also counts as hidden.
  hidden.run = [](ScriptRunner&, const ScriptLine& l) -> Result {
    engine::GameObject* o = FindActiveObjectByPath(l.args[0]);
    if (o && o->activeInHierarchy()) return "expect-hidden: " + l.args[0] + " is shown";
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("expect-hidden", hidden);

  // Drags the map surface from the middle of the screen by (DX, DY) screen pixels in
  // ten moves, lets go, and checks that the surface followed the pointer and kept
  // gliding after the release (inertia).
  ScriptCommand drag;
  drag.minArgs = drag.maxArgs = 2;
  drag.usage = "drag-map DX DY";
  drag.check = [](const ScriptLine& l) -> Result {
    int v = 0;
    if (!ParseInt(l.args[0], v) || !ParseInt(l.args[1], v)) return "the distances must be integers";
    return std::nullopt;
  };
  drag.run = [](ScriptRunner& r, const ScriptLine& l) -> Result {
    int dx = 0, dy = 0;
    ParseInt(l.args[0], dx);
    ParseInt(l.args[1], dy);
    engine::RectTransform* content = MapContent();
    if (!content) return "drag-map: no galaxy map is shown";
    // Three positions are compared: before the press, at the release and six frames later. The
    // first pair shows that the map followed the pointer, the second that it went on gliding.
    const engine::Vec2 start = content->anchoredPosition();
    const engine::Vec2 from = engine::Screen::size() * 0.5f;
    engine::Input::InjectPointerMove(from);
    engine::Input::InjectPointerDown(from, 0);
    // The press gets a frame of its own before the pointer moves, so the drag starts from the
    // middle of the screen.
    r.Step();
    for (int i = 1; i <= 10; ++i) {
      // Each move is measured from the starting point, so rounding does not add up: with DX 25 the
      // first move is at 2.5 pixels and the tenth at exactly 25.
      engine::Input::InjectPointerMove({from.x + static_cast<float>(dx * i) / 10, from.y + static_cast<float>(dy * i) / 10});
      r.Step();
    }
    const engine::Vec2 released = content->anchoredPosition();
    // Released where the tenth move ended, so letting go adds no further movement of the pointer.
    engine::Input::InjectPointerUp({from.x + static_cast<float>(dx), from.y + static_cast<float>(dy)}, 0);
    r.StepFrames(6);
    const engine::Vec2 after = content->anchoredPosition();
    // Screen points have y up, as the canvas has.
    auto moved = [](float by, float want) { return want == 0 || (want > 0 ? by > 0 : by < 0); };
    if (!moved(released.x - start.x, static_cast<float>(dx)) || !moved(released.y - start.y, static_cast<float>(dy)))
      return "drag-map: the map did not follow the pointer";
    if (!moved(after.x - released.x, static_cast<float>(dx)) || !moved(after.y - released.y, static_cast<float>(dy)))
      return "drag-map: the map stopped at the release";
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("drag-map", drag);

  ScriptCommand wheel;
  wheel.minArgs = wheel.maxArgs = 1;
  wheel.usage = "wheel-map STEPS";
  wheel.check = [](const ScriptLine& l) -> Result {
    int v = 0;
    if (!ParseInt(l.args[0], v)) return "the steps must be an integer";
    return std::nullopt;
  };
  wheel.run = [](ScriptRunner& r, const ScriptLine& l) -> Result {
    int steps = 0;
    ParseInt(l.args[0], steps);
    engine::RectTransform* content = MapContent();
    if (!content) return "wheel-map: no galaxy map is shown";
    const engine::Vec2 start = content->anchoredPosition();
    // The pointer is put over the middle of the screen first, so that the wheel turns above the
    // map and not wherever an earlier command left the pointer.
    engine::Input::InjectPointerMove(engine::Screen::size() * 0.5f);
    engine::Input::InjectScroll({0, static_cast<float>(steps)});
    r.StepFrames(2);
    // Any change of position passes, whatever its direction or size.
    if (content->anchoredPosition() == start) return "wheel-map: the map did not move";
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("wheel-map", wheel);

  ScriptCommand answer;
  answer.minArgs = answer.maxArgs = 1;
  answer.usage = "alert-answer negative|neutral|positive";
  answer.check = [](const ScriptLine& l) -> Result {
    bool ok = false;
    ParseAnswer(l.args[0], ok);
    if (!ok) return "unknown answer \"" + l.args[0] + "\"";
    return std::nullopt;
  };
  answer.run = [](ScriptRunner&, const ScriptLine& l) -> Result {
    bool ok = false;
    // ok is not looked at here, because check has already refused any word but the three answers.
    engine::Platform::SetHeadlessAlertAnswer(ParseAnswer(l.args[0], ok));
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("alert-answer", answer);

  ScriptCommand expectAlert;
  expectAlert.minArgs = 1;
  expectAlert.maxArgs = -1;
  expectAlert.usage = "expect-alert TEXT";
  expectAlert.run = [](ScriptRunner&, const ScriptLine& l) -> Result {
    std::string text;
    // Joins the arguments with single blanks, so a text of several words needs no quotes.
    for (const std::string& a : l.args) text += (text.empty() ? "" : " ") + a;
    const auto& shown = engine::Platform::ShownAlerts();
    if (shown.empty()) return "expect-alert: no alert was shown";
    const engine::AlertRequest& last = shown.back().request;
    // Only the latest alert is searched, and the text may be any part of its title or its message,
    // in the same upper and lower case.
    if (last.title.find(text) == std::string::npos && last.message.find(text) == std::string::npos)
      return "expect-alert: the last alert \"" + last.title + "\" does not show \"" + text + "\"";
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("expect-alert", expectAlert);

  ScriptCommand noAlert;
  noAlert.minArgs = noAlert.maxArgs = 1;
  noAlert.usage = "expect-alerts N";
  noAlert.check = [](const ScriptLine& l) -> Result {
    int v = 0;
    if (!ParseInt(l.args[0], v)) return "the count must be an integer";
    return std::nullopt;
  };
  noAlert.run = [](ScriptRunner&, const ScriptLine& l) -> Result {
    int want = 0;
    ParseInt(l.args[0], want);
    // Compares the whole list of shown alerts, which this command does not empty, so N is a
    // running total and not the number since the last check.
    const int got = static_cast<int>(engine::Platform::ShownAlerts().size());
    if (got != want) return "expect-alerts: " + std::to_string(got) + " alerts were shown";
    return std::nullopt;
  };
  ScriptRunner::RegisterCommand("expect-alerts", noAlert);
}

}  // namespace starhive
