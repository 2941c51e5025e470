// Draws the main menu, the expedition screens, the galaxy map, the hangar and the settings in each of their states at
// one screen size and language, writes every state as a PNG for people to look at, and checks what a player would see
// in it:
//   - the dialog the state is about is open;
//   - no text shows a raw token ("%NAME%") or a text id ("ID_...");
//   - no text lies outside the screen (unless a mask clips it on purpose);
//   - no text needs more room than its box: wrapped lines taller than the box,
//     or an unwrapped line wider than it.
// Usage: screen_capture WIDTH HEIGHT LANGUAGE OUT_DIR
// Exits 1 listing every problem found, 2 on a bad command line or when a state
// cannot be reached.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "CaptureChecks.h"
#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "expedition/Expedition.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/Inventory.h"
#include "foundation/EventHub.h"
#include "galaxy/Honeycomb.h"
#include "progression/Episode.h"
#include "progression/GamePlayer.h"
#include "screens/globalmap/GlobalMap.h"
#include "screens/globalmap/GlobalMapSurface.h"
#include "screens/hangar/SpaceshipScreen.h"
#include "screens/settings/SettingsScreen.h"
#include "ships/Spaceship.h"
#include "text/LocalizationManager.h"
#include "ui/DialogKeys.h"
#include "ui/DialogManager.h"

using namespace capture;

namespace {

// The known sectors of one galaxy: `count` cells of its map from the start cell outwards
// (the honeycomb's order), with results and kinds taken in turn from the lists.
void ChartGalaxy(GamePlayer& gp, int galaxy, int count, const std::vector<Sector::ResultType>& results,
                 const std::vector<Sector::Type>& types) {
  gp.LoadEpisodeMap(galaxy);
  std::vector<std::pair<int, int>> order{{gp.START_GLOBALMAP_ROW, gp.START_GLOBALMAP_COLUMN}};
  for (size_t i = 0; i < order.size() && static_cast<int>(order.size()) < count; ++i)
    for (auto [r, c] : HoneycombNeighbours(order[i].first, order[i].second)) {
      GlobalMapCell* cell = gp.Cell(r, c);
      if (!cell || cell->Type() != GlobalMapSectorType::Sector) continue;
      if (std::find(order.begin(), order.end(), std::pair{r, c}) != order.end()) continue;
      if (static_cast<int>(order.size()) < count) order.push_back({r, c});
    }
  for (size_t i = 0; i < order.size(); ++i) {
    auto s = std::make_shared<Sector>();
    s->SetSectorName("KLM" + std::to_string(4100 + galaxy * 100 + static_cast<int>(i)) + "-QX");
    s->SetGalaxy(galaxy);
    s->SetGlobalMapRow(order[i].first);
    s->SetGlobalMapColumn(order[i].second);
    s->SetResult(results[i % results.size()]);
    s->SetSectorType(types[i % types.size()]);
    s->SetLength(14 + static_cast<int>(i));
    s->SetDistance(1.4f + 0.1f * static_cast<float>(i));
    s->SetDistanceBest(s->Result() == Sector::ResultType::Passed ? s->Distance() : s->Distance() * 0.45f);
    s->SetDifficulty(1 + static_cast<int>(i) % 5);
    s->SetAttempts(1 + static_cast<int>(i) % 3);
    s->SetSpaceshipName("Kestrel");
    gp.Sectors().Set(s->SectorName(), s);
  }
}

// Opens the galaxy map afresh, with no flight result waiting for it.
void OpenMap(GamePlayer& gp) {
  gp.m_RecentExpeditionFailed = false;
  gp.m_ExpeditionTrigger = GamePlayer::ExpeditionTrigger::None;
  gp.m_ShowRateMe = false;
  if (!engine::SceneManager::LoadNow("GlobalMap")) Unreachable("the galaxy map did not load");
  Frames(2);
}

GlobalMapScrollList& MapSurface() {
  auto lists = engine::FindObjectsOfType<GlobalMapScrollList>();
  if (lists.empty()) Unreachable("the galaxy map has no surface");
  return *lists.front();
}

Expedition& Running() {
  Expedition* e = Expedition::Running();
  if (!e) Unreachable("no expedition is running");
  return *e;
}

// The hangar: the main ship with a row selected, a ship to buy and the purchase, a ship
// owned but not main, a locked ship, a fully improved row; then the menu's player panel.
void CaptureHangar(GamePlayer& gp) {
  gp.SetPlayerLevel(3);
  gp.m_PlayerCredits = 1450;
  gp.m_MainShipIndex = gp.m_CurrentShipIndex = 0;
  if (Inventory* inv = Inventory::Instance()) {
    inv->AddItem(InventoryItemId::Mineral1, 6);
    inv->AddItem(InventoryItemId::Mineral2, 3);
    inv->AddItem(InventoryItemId::Mineral3, 1);
  }
  if (!engine::SceneManager::LoadNow("Spaceship")) Unreachable("the hangar did not load");
  Frames(2);
  auto* hangar = engine::FindObjectOfType<SpaceshipUpdater>();
  if (!hangar || !hangar->Row(0)) Unreachable("the hangar has no controller or no rows");
  Shot("hangar_main");
  hangar->Row(0)->SelectionHandler();
  Shot("hangar_row_details");
  hangar->NextShip();
  Shot("hangar_available");
  hangar->SetMainShip();
  Shot("hangar_bought", "DialogActionConfirm");
  ExpeditionDialogs::Confirm().OnConfirmButtonClicked();
  Frames(90);
  Shot("hangar_owned");
  hangar->NextShip();
  Shot("hangar_locked");
  hangar->PrevShip();
  hangar->Cheats_Pumpitup();
  hangar->Row(5)->SelectionHandler();
  Shot("hangar_fully_improved");
  hangar->CloseScene();
  Frames(3);
  if (engine::SceneManager::ActiveName() != "LaunchExpedition") Unreachable("the hangar did not return to the menu");
  Shot("menu_after_hangar");
}

}  // namespace

int main(int argc, char** argv) {
  if (!ReadCommandLine(argc, argv, "screen_capture")) return 2;
  SDL_Init(0);

  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::PrefsStore::Open(":memory:");
  engine::Random::Seed(1);
  engine::Prefs::SetString("currentLangugeId", lang);
  engine::Prefs::SetInt("SettingCheats", 1);
  starhive::InstallOffscreenGame(W, H);

  if (!engine::SceneManager::LoadNow("LaunchExpedition")) Unreachable("the main menu did not load");
  Frames(2);
  if (auto* lm = TextUtils::LocalizationManager::Instance()) lm->SetLanguage(lang);
  Shot("menu");

  GamePlayer* gp = GamePlayer::Instance();
  if (!gp) Unreachable("no GamePlayer");
  gp->OpenGlobalMap("LaunchExpedition");
  Frames(60);
  if (engine::SceneManager::ActiveName() != "Cabin") Unreachable("the first expedition did not open the cabin");
  Shot("cabin_start");

  Running().makeStepImplementation();
  Shot("event", "DialogExpeditionEvent");
  ExpeditionDialogs::Event().OnConfirmButtonClicked();
  Shot("result", "DialogExpeditionEventResult");
  if (ExpeditionDialogs::EventResult().rows.empty()) Problem("result", "the result has no change rows");
  ExpeditionDialogs::EventResult().OnConfirmButtonClicked();
  Frames(90);
  // Whatever else the turn opened (tips, notices) is answered.
  for (int i = 0; i < 5 && ExpeditionDialogs::Confirm().IsOpen(); ++i) {
    ExpeditionDialogs::Confirm().OnConfirmButtonClicked();
    Frames(90);
  }

  // A turn without an event: the message alone, across the dialog.
  EventDialogModel& quiet = ExpeditionDialogs::Event();
  quiet.MessageID = "ID_NO_EVENT";
  quiet.ConfirmButtonTextId = "ID_NO_EVENT_CONFIRM";
  quiet.RejectButtonTextId = "ID_NO_EVENT_REJECT";
  quiet.Icon.clear();
  quiet.HideConfirmButton = false;
  quiet.HideRejectButton = false;
  quiet.SetConfirmHandler({});
  quiet.SetRejectHandler({});
  quiet.Open();
  Shot("no_event", "DialogExpeditionEvent");
  quiet.Close();
  Frames(90);

  Expedition& e = Running();
  e.m_Air->SetCurrentValue(6);
  e.m_Food->SetCurrentValue(12);
  e.OnParameterValueChanged();
  Shot("alarm");
  e.m_Air->SetCurrentValue(50);
  e.m_Food->SetCurrentValue(50);
  e.OnParameterValueChanged();

  Sector* sector = e.CurrentSector();
  if (!sector || !e.m_View) Unreachable("the cabin has no sector or no view");
  sector->SetSectorType(Sector::Type::Penalty_DarkSector);
  sector->SetDistanceDone(0.35f);
  e.m_View->SetupPenaltySign(*sector, true);
  EventHub::SendSimpleEvent(SimpleEvents::ExpeditionTurnEnd);
  Shot("dark_sector");
  ConfirmDialogModel& notice = ExpeditionDialogs::Confirm();
  notice.MessageID = GamePlayer::GetPanaltyDescriptionID(static_cast<int>(Sector::Type::Penalty_DarkSector));
  notice.ConfirmButtonTextId = "ID_RESUME";
  notice.HideRejectButton = true;
  notice.CloseOnConfirm = true;
  notice.Icon = e.m_View->PenaltySignPicture(Sector::Type::Penalty_DarkSector);
  notice.Open();
  Shot("penalty_dialog", "DialogActionConfirm");
  notice.OnConfirmButtonClicked();
  Frames(90);

  sector->SetSectorType(Sector::Type::Normal);
  gp->m_PlayerExp = 50;  // this flight's experience reaches level 2
  e.Cheats_Win();
  Shot("complete", "DialogExpeditionComplete");
  ExpeditionDialogs::Complete().OnConfirmButtonClicked();
  Shot("levelup", "DialogLevelUp");
  ExpeditionDialogs::LevelUp().Close();
  Frames(90);

  // A second flight that ends in failure: air and food run out.
  if (!engine::SceneManager::LoadNow("Cabin")) Unreachable("the cabin did not load again");
  Frames(90);
  Expedition& second = Running();
  // Enter on full energy banks: the casual-help question, its buttons showing
  // Enter (end the turn anyway) and Esc (cancel).
  engine::Prefs::SetInt("SettingCasual", 1);
  second.m_Energy->SetCurrentValue(second.m_Energy->MaxValue());
  second.OnParameterValueChanged();
  {
    RaisedByKey raised(engine::Key::Enter);
    second.makeStep();
  }
  Shot("casual_question", "DialogActionConfirm");
  if (ExpeditionDialogs::Confirm().MessageID != "ID_CASUAL_ENERGY_TIP")
    Problem("casual_question", "the question is " + ExpeditionDialogs::Confirm().MessageID);
  ExpeditionDialogs::Confirm().OnConfirmButtonClicked();
  Frames(90);
  second.m_Air->SetCurrentValue(0);
  second.m_Food->SetCurrentValue(0);
  second.AfterEventDialog();
  Shot("failure", "DialogExpeditionFail");
  ExpeditionDialogs::Fail().Close();
  Frames(90);

  // The galaxy map at the start of galaxy 1: the first sector passed.
  using R = Sector::ResultType;
  using T = Sector::Type;
  gp->Sectors().Clear();
  gp->m_EpisodeDynamics = EpisodeDynamics();
  gp->m_CurrentGalaxy = gp->m_DisplayedGalaxy = 0;
  ChartGalaxy(*gp, 0, 1, {R::Passed}, {T::Normal});
  OpenMap(*gp);
  Shot("map_start");

  // A dozen sectors of every result and kind, two lives lost.
  gp->Sectors().Clear();
  ChartGalaxy(*gp, 0, 12, {R::Passed, R::Failed, R::Passed, R::Skipped, R::Passed, R::Failed},
              {T::Normal, T::Penalty_HardJump, T::Bonus, T::Penalty_DarkSector, T::Normal, T::Story,
               T::Penalty_DangerousRadiation, T::Penalty_UnknownRadiation, T::Normal, T::Penalty_DarkSector});
  gp->m_EpisodeDynamics.Failures = 2;
  OpenMap(*gp);
  Shot("map_mixed");

  // The information of a failed dark sector, with the fly-again button.
  std::shared_ptr<Sector> dark;
  for (const auto& [name, s] : gp->Sectors())
    if (s->SectorType() == T::Penalty_DarkSector && s->Result() != R::Passed) dark = s;
  GlobalMapSector* darkCell = nullptr;
  for (GlobalMapSector* cell : engine::FindObjectsOfType<GlobalMapSector>())
    if (dark && cell->GetSector() == dark) darkCell = cell;
  if (!darkCell) Unreachable("the map shows no dark sector");
  MapSurface().ProcessButtonClick(dark, darkCell);
  Shot("map_sector_info", "DialogGlobalMapSectorInfo");
  DialogManager::Instance()->CloseDialogs();
  Frames(90);

  // No life left: the choice.
  if (const Episode* ep = gp->CurrentEpisode()) gp->m_EpisodeDynamics.Failures = ep->m_Attempts;
  OpenMap(*gp);
  Frames(60);
  Shot("map_no_lives", "DialogGalaxyNoLives");
  DialogManager::Instance()->CloseDialogs();
  Frames(90);

  // A past galaxy's page: galaxy 2 is played, galaxy 1 looked at.
  gp->m_EpisodeDynamics.Failures = 0;
  gp->m_CurrentGalaxy = 1;
  gp->m_DisplayedGalaxy = 0;
  if (gp->m_GalaxyMapIndexes[1] < 0) gp->m_GalaxyMapIndexes[1] = 0;
  ChartGalaxy(*gp, 1, 3, {R::Passed, R::Failed}, {T::Normal});
  OpenMap(*gp);
  Shot("map_past_galaxy");

  CaptureHangar(*gp);
  // Settings with the cheats shown (the capture's profile has them on), its two
  // questions, and the about screen opened from it.
  if (!engine::SceneManager::LoadNow("Settings")) Unreachable("the settings did not load");
  Frames(30);
  Shot("settings");
  auto settings = engine::FindObjectsOfType<SettingsUpdater>();
  if (settings.empty()) Unreachable("the settings scene has no SettingsUpdater");
  settings.front()->ToggleCasualHelp();
  Shot("settings_casual_help", "DialogActionConfirm");
  ExpeditionDialogs::Confirm().Close();
  Frames(90);
  settings.front()->ResetProgress();
  Shot("settings_reset", "DialogActionConfirm");
  ExpeditionDialogs::Confirm().Close();
  Frames(90);
  gp->OpenScene("About", "Settings");
  Frames(30);
  Shot("about");

  engine::Engine::Reset();
  for (const std::string& p : problems) std::fprintf(stderr, "%s %dx%d: %s\n", lang.c_str(), W, H, p.c_str());
  std::printf("screen_capture: %d pictures in %s, %zu problems\n", shotNumber, outDir.c_str(), problems.size());
  return problems.empty() ? 0 : 1;
}
