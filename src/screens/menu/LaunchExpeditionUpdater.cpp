/*
 * Fills in and drives the main menu. Start takes one snapshot of the profile for the displayed
 * galaxy, the news badge and the credits; Update just waits for the back key, so a later change in
 * the profile does not reach those texts by itself. The handlers that lead to other scenes do
 * nothing while a dialog is shown. RegisterMenuTypes publishes the fields and handlers of both
 * components under string names.
 */
#include "screens/menu/LaunchExpeditionUpdater.h"

#include "achievements/AchievementsManager.h"
#include "engine/audio/AudioFields.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeFields.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "expedition/ExpeditionDialogs.h"
#include "foundation/GameServices.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "ui/DialogManager.h"

// A player set on the component wins over the global instance. The result can still be null, so
// callers test it.
GamePlayer* LaunchExpeditionUpdater::Player() const {
  return m_GamePlayer ? m_GamePlayer.Get() : GamePlayer::Instance();
}

// A manager that is absent counts as 0: 3 causes and 2 rewards give 5, or 3 without the
// achievements manager.
int LaunchExpeditionUpdater::LibraryNewsCount() {
  GameData* gd = GameData::Instance();
  auto* am = Achievements::AchievementsManager::Instance();
  return (gd ? gd->NotReviewedCODs() : 0) + (am ? am->AchievedButNotTaken() : 0);
}

bool LaunchExpeditionUpdater::LibraryHasNews() { return LibraryNewsCount() > 0; }

void LaunchExpeditionUpdater::Start() {
  if (GamePlayer* gp = Player()) {
    int galaxy = gp->m_CurrentGalaxy;
    // Once the game is finished the menu displays the galaxy before the current one: 5 is shown as
    // 4, while m_CurrentGalaxy keeps its 5.
    if (!gp->GameNotFinished()) galaxy -= 1;
    gp->m_DisplayedGalaxy = galaxy;
    // The menu's "Fly" flies the main ship. The stored current ship is the one the hangar
    // showed when the profile was last saved (a purchase saves it with the bought ship
    // shown), so a game restarted after buying a ship would otherwise fly the new ship.
    gp->ActivateMainShip();
  }
  if (engine::GameObject* badge = m_StatsNotificationIcon.Get()) {
    const int news = LibraryNewsCount();
    // With no news the whole badge is hidden. The number is capped to fit: 9 reads "9", 10 and
    // above read "9+".
    badge->SetActive(news > 0);
    // The badge counts what waits in the library: causes not looked at, rewards not taken.
    if (engine::GameObject* mark = badge->Find("Mark"))
      if (auto* text = mark->GetComponent<engine::Text>()) text->SetText(news > 9 ? "9+" : std::to_string(news));
  }
  if (engine::Text* credits = m_Credits.Get())
    if (GamePlayer* gp = Player()) credits->SetText(std::to_string(gp->PlayerCredits()));
}

void LaunchExpeditionUpdater::Update() {
  if (engine::Input::GetKeyUp(engine::Key::Back) && !DialogManager::IsAnyDialogOpen()) AskExit();
}

void LaunchExpeditionUpdater::AskExit() {
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  dlg.SetQuestion("ID_EXIT_GAME_CONFIRMATION", "ID_YES", "ID_NO", [] {
    // The quit hook is looked up when the callback runs, not when the question is built; if none
    // is set, the game stays open.
    auto& quit = GameServices::Get().quitApplication;
    if (quit) quit();
  });
  dlg.Open();
}

void LaunchExpeditionUpdater::StartExpedition() {
  if (DialogManager::IsAnyDialogShown()) return;
  if (GamePlayer* gp = Player()) gp->OpenGlobalMap("LaunchExpedition");
}

void LaunchExpeditionUpdater::ShowSpaceshipScene() {
  if (!DialogManager::IsAnyDialogShown()) engine::SceneManager::Load("Spaceship");
}
void LaunchExpeditionUpdater::ShowLibraryScene() {
  if (!DialogManager::IsAnyDialogShown()) engine::SceneManager::Load("Statistics");
}
void LaunchExpeditionUpdater::ShowSettings() {
  if (!DialogManager::IsAnyDialogShown()) engine::SceneManager::Load("Settings");
}
void LaunchExpeditionUpdater::ShowComics() {
  if (!DialogManager::IsAnyDialogShown()) engine::SceneManager::Load("Comics");
}

void SpaceShipUpgradeIcon::Start() {
  GamePlayer* gp = GamePlayer::Instance();
  // Without a player the icon is switched off rather than left as the scene had it.
  if (engine::GameObject* icon = m_upgradeIcon.Get()) icon->SetActive(gp && gp->AnyUpgradesInSpaceships());
}

void RegisterMenuTypes() {
  // The quoted names are independent of the C++ ones, so a renamed member has to keep its string
  // for whatever looks it up by name.
  engine::Register<LaunchExpeditionUpdater>()
      .Field("m_GamePlayer", &LaunchExpeditionUpdater::m_GamePlayer)
      .Field("m_OpenSettings", &LaunchExpeditionUpdater::m_OpenSettings)
      .Field("m_StatsNotificationIcon", &LaunchExpeditionUpdater::m_StatsNotificationIcon)
      .Field("m_Credits", &LaunchExpeditionUpdater::m_Credits)
      .Method("StartExpedition", &LaunchExpeditionUpdater::StartExpedition)
      .Method("ShowSpaceshipScene", &LaunchExpeditionUpdater::ShowSpaceshipScene)
      .Method("ShowLibraryScene", &LaunchExpeditionUpdater::ShowLibraryScene)
      .Method("ShowSettings", &LaunchExpeditionUpdater::ShowSettings)
      .Method("ShowComics", &LaunchExpeditionUpdater::ShowComics)
      .Method("AskExit", &LaunchExpeditionUpdater::AskExit);
  engine::Register<SpaceShipUpgradeIcon>().Field("m_upgradeIcon", &SpaceShipUpgradeIcon::m_upgradeIcon);
}
