/*
 * Runs the galaxy map screen: its pages, its lives and what follows a flight. GlobalMap::Start
 * gets the lives panel built, sets up the page, then asks GamePlayer to settle the last flight and
 * starts the coroutine that fits the answer. The coroutines reach the other components through
 * dialogs and EventHub: PlayDead and LivesRestored go to the lives panel, BackgroundChanged to
 * Background. The page on show lives in GamePlayer::m_DisplayedGalaxy, so the paging buttons
 * change that number and run SetupGalaxy again. The panel must be built before the flight is
 * counted, because it remembers the icon about to be lost.
 */
#include "screens/globalmap/GlobalMap.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "engine/audio/AudioFields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/TypeFields.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene2d/Animation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/EventHub.h"
#include "progression/Episode.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "screens/globalmap/GlobalMapSurface.h"
#include "screens/globalmap/SectorViews.h"
#include "text/LocalizationManager.h"
#include "text/TextLocalization.h"
#include "ui/DialogActionConfirm.h"
#include "ui/DialogManager.h"

namespace {

// Falls back to the id itself when there is no localization manager, so a label shows its key
// rather than nothing.
std::string Localized(const std::string& id) {
  auto* loc = TextUtils::LocalizationManager::Instance();
  if (!loc) return std::string(id);
  return std::string(loc->GetString(id)->stringValue());
}

// The search resumes behind the inserted value, so a value that itself contains "{0}" is not
// expanded again and the loop ends. With "AB" for the value, "{0}-{0}" becomes "AB-{0}", the next
// search starts at 2, and the result is "AB-AB".
std::string ReplaceArg0(std::string text, const std::string& value) {
  for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
    text.replace(at, 3, value);
  return text;
}

// Without a current episode this gives 0, and the lives panel then builds no icons.
int Attempts(const GamePlayer& gp) {
  const Episode* ep = gp.CurrentEpisode();
  return ep ? ep->m_Attempts : 0;
}

// Shows a message with a resume button; what follows the message belongs in onConfirm. When the
// dialog is missing, the error is logged and onConfirm is dropped without being run.
void OpenResume(const std::string& messageId, std::function<void()> onConfirm) {
  auto* d = DialogManager::FindDialog<DialogActionConfirm>();
  if (!d) {
    engine::Log::Error("GlobalMap: no DialogActionConfirm to show \"" + messageId + "\"");
    return;
  }
  d->SetNotice(messageId, "ID_RESUME", std::move(onConfirm));
  d->Open();
}

void PlayAnalytics(const char* name) { engine::Platform::AnalyticsClient().LogEvent(name); }

}  // namespace

// ---------------------------------------------------------------- life icon

engine::Image* GlobalMapLife::Picture() {
  if (!m_Image) m_Image = engine::Ref<engine::Image>(gameObject()->GetComponentInChildren<engine::Image>(true));
  return m_Image.Get();
}

// Only a lost life changes the picture; a living icon keeps the one from its template. Passing
// false later does not bring that picture back, which is why the panel replaces its icons when
// lives are restored.
void GlobalMapLife::Setup(bool dead) {
  m_dead = dead;
  if (dead)
    if (engine::Image* img = Picture()) img->SetSprite(m_DeadShip);
}

// The picture is not swapped here as it is in Setup; the visible change is left to the "PlayDead"
// animation. An icon whose Animation was removed by the panel would only play the sound and take
// the flag.
void GlobalMapLife::PlayDead() {
  AudioManager::PlaySfx(m_PlayDeadClip);
  if (auto* anim = gameObject()->GetComponent<engine::Animation>()) anim->Play("PlayDead");
  m_dead = true;
}

// ---------------------------------------------------------------- lives panel

void GlobalMapLivesPanel::Awake() {
  EventHub::Connect(SimpleEvents::PlayDead, this, &GlobalMapLivesPanel::OnPlayDead);
  EventHub::Connect(SimpleEvents::LivesRestored, this, &GlobalMapLivesPanel::OnLivesRestored);
}

void GlobalMapLivesPanel::OnDestroy() {
  EventHub::Disconnect(SimpleEvents::PlayDead, this, &GlobalMapLivesPanel::OnPlayDead);
  EventHub::Disconnect(SimpleEvents::LivesRestored, this, &GlobalMapLivesPanel::OnLivesRestored);
}

void GlobalMapLivesPanel::Start() { EnsureBuilt(); }

void GlobalMapLivesPanel::EnsureBuilt() {
  if (m_built) return;
  Build();
}

// Creates one icon per attempt, the living ones first. With 3 attempts and 1 failure, alive is 2:
// icons 0 and 1 live, icon 2 is shown lost, and icon 1 is remembered as the next to go. With no
// life left, no icon is remembered and OnPlayDead does nothing.
void GlobalMapLivesPanel::Build() {
  m_globalMapLife.Reset();
  GamePlayer* gp = GamePlayer::Instance();
  engine::GameObject* content = m_contentPanel ? m_contentPanel.Get() : gameObject();
  // Built on the current galaxy's page only; a map opened on a past page builds it
  // when the player pages to the current one (EnsureBuilt from SetupGalaxy).
  if (!gp || gp->m_DisplayedGalaxy != gp->m_CurrentGalaxy) return;
  // Set only after the page check, so a call made on a past page leaves the panel unbuilt and
  // EnsureBuilt can try again later.
  m_built = true;
  const int attempts = Attempts(*gp);
  const int alive = attempts - gp->m_EpisodeDynamics.Failures;
  for (int i = 0; i < attempts; ++i) {
    engine::GameObject* icon = engine::Templates::Instantiate(m_lifeTemplate, content);
    if (!icon) return;
    icon->transform().localScale = {1, 1, 1};
    icon->transform().localPosition = {0, 0, 0};
    auto* life = icon->GetComponent<GlobalMapLife>();
    // Just the last living icon keeps its Animation, as it is the one PlayDead will be asked of;
    // the others lose theirs at once.
    if (i + 1 == alive) m_globalMapLife = engine::Ref<GlobalMapLife>(life);
    else if (auto* anim = icon->GetComponent<engine::Animation>()) engine::DestroyImmediate(anim);
    if (life) life->Setup(i >= alive);
  }
}

std::vector<GlobalMapLife*> GlobalMapLivesPanel::Lives() const {
  std::vector<GlobalMapLife*> out;
  engine::GameObject* content = m_contentPanel ? m_contentPanel.Get() : gameObject();
  for (engine::GameObject* c : content->Children())
    if (!c->IsDestroying())
      if (auto* life = c->GetComponent<GlobalMapLife>()) out.push_back(life);
  return out;
}

void GlobalMapLivesPanel::OnPlayDead() {
  if (GlobalMapLife* life = m_globalMapLife.Get()) life->PlayDead();
}

// Calls Build directly, since m_built is still true and EnsureBuilt would return at once. The old
// icons are destroyed immediately, before the new row is added to the same parent.
void GlobalMapLivesPanel::OnLivesRestored() {
  engine::GameObject* content = m_contentPanel ? m_contentPanel.Get() : gameObject();
  for (engine::GameObject* c : content->Children()) engine::DestroyImmediate(c);
  Build();
}

// ---------------------------------------------------------------- background

void Background::Awake() { EventHub::Connect(SimpleEvents::BackgroundChanged, this, &Background::SetBackground); }
void Background::OnDestroy() {
  EventHub::Disconnect(SimpleEvents::BackgroundChanged, this, &Background::SetBackground);
}
void Background::Start() { SetBackground(); }

void Background::SetBackground() {
  GamePlayer* gp = GamePlayer::Instance();
  GameData* gd = GameData::Instance();
  if (!gp || !gd || gd->m_Galaxies.empty()) return;
  // The lower bound is applied before the cast: -1 turned into size_t would be huge and select the
  // last galaxy instead of the first. An index past the end falls back to the last galaxy.
  const size_t galaxy = std::min(static_cast<size_t>(std::max(0, gp->m_DisplayedGalaxy)), gd->m_Galaxies.size() - 1);
  const Episode& ep = gd->m_Galaxies[galaxy];
  // An empty list is filled once with the object's own image and kept for later redraws.
  if (m_Images.empty())
    if (auto* own = gameObject()->GetComponent<engine::Image>()) m_Images.emplace_back(own);
  for (size_t i = 0; i < m_Images.size(); ++i) {
    engine::Image* img = m_Images[i].Get();
    if (!img) continue;
    // The episode lists the galaxy map's picture first and the expedition's view after it.
    std::string picture;
    // Expedition images skip the first entry: image 0 takes m_Backgrounds[1], image 1 takes
    // m_Backgrounds[2]. On the map, image 0 prefers m_GalaxyBack and uses m_Backgrounds[0] only
    // when that is empty.
    if (Expedition) {
      if (i + 1 < ep.m_Backgrounds.size()) picture = ep.m_Backgrounds[i + 1];
    } else if (i == 0 && !ep.m_GalaxyBack.empty()) {
      picture = ep.m_GalaxyBack;
    } else if (i < ep.m_Backgrounds.size()) {
      picture = ep.m_Backgrounds[i];
    }
    // An image with no matching entry keeps the picture it already has.
    if (!picture.empty()) img->SetSprite(picture);
  }
}

// ---------------------------------------------------------------- the screen

std::string GlobalMap::GetRomanNumber(int number) {
  static const std::pair<int, const char*> kPairs[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                                        {90, "XC"},  {50, "L"},   {40, "XL"},  {10, "X"},   {9, "IX"},
                                                        {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string out;
  for (const auto& [value, letters] : kPairs) {
    while (number >= value) {
      out += letters;
      number -= value;
    }
    if (number <= 0) break;
  }
  return out;
}

// True once the player has answered the rating request with yes or no; "later" leaves it unset.
bool GlobalMap::GetRatemeSetting() { return engine::Prefs::GetInt(kRatemePref, 0) != 0; }

void GlobalMap::SetRatemeSetting(bool isOn) {
  engine::Prefs::SetInt(kRatemePref, isOn ? 1 : 0);
  engine::Prefs::Save();
}

void GlobalMap::Awake() {
  AudioManager::PlaySfx(m_OpenSound);
  m_GamePlayer = engine::Ref<GamePlayer>(GamePlayer::Instance());
}

// Redraws the screen for m_DisplayedGalaxy, which is first brought into range. Pages run from 0 to
// 4, while m_CurrentGalaxy can pass 4, so the upper bound is the smaller of the two.
void GlobalMap::SetupGalaxy() {
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp) return;
  gp->m_DisplayedGalaxy = std::clamp(gp->m_DisplayedGalaxy, 0, std::min(gp->m_CurrentGalaxy, 4));
  // The curtain goes black before the page changes beneath it. A fade still running from a quick
  // earlier page change is cancelled first, or it would go on writing its own colour over the
  // black.
  if (engine::Image* curtain = m_Curtain.Get()) {
    m_curtainFade.Cancel();
    curtain->SetColor({0, 0, 0, 1});
  }
  // Sent after the clamp, because Background reads m_DisplayedGalaxy when it handles the event.
  EventHub::SendSimpleEvent(SimpleEvents::BackgroundChanged);
  const int shown = gp->m_DisplayedGalaxy, current = gp->m_CurrentGalaxy;
  if (engine::GameObject* b = m_PrevMapButton.Get()) b->SetActive(shown > 0);
  // Stops at the newest page. With current at 2, page 1 has a next button and page 2 has none;
  // with current at 5 the limit becomes 4, so page 4 has none either.
  if (engine::GameObject* b = m_NextMapButton.Get()) b->SetActive(shown < current - (current > 4 ? 1 : 0));
  const bool comics = shown < current;
  if (engine::GameObject* b = m_ComicsButton.Get()) b->SetActive(comics);
  if (engine::GameObject* lives = m_LivesPanel.Get()) {
    lives->SetActive(shown == current);
    if (shown == current)
      if (auto* panel = lives->GetComponentInChildren<GlobalMapLivesPanel>(true)) panel->EnsureBuilt();
  }
  // The list stays inactive while its cells are replaced and is switched on again once they are in
  // place.
  if (GlobalMapScrollList* list = m_ScrollList.Get()) {
    list->gameObject()->SetActive(false);
    list->RefreshDisplay();
    list->gameObject()->SetActive(true);
  }
  // The handle is kept so that the next page change can cancel this fade.
  if (engine::Image* curtain = m_Curtain.Get())
    m_curtainFade = engine::Tween::Color(curtain, engine::Color{0, 0, 0, 0}, m_curtainTime).SetOwner(this);
  // The number label is updated just on pages that offer comics; on the current galaxy's page it
  // keeps its earlier text.
  if (comics)
    if (engine::Text* label = m_GalaxyNumberLabel.Get()) label->SetText(GetRomanNumber(shown + 1));
  if (engine::Text* title = m_GalaxyTitle.Get()) title->SetText(Localized("ID_MAP_GALAXY") + " " + GetRomanNumber(shown + 1));
  static const char* const kGalaxyNames[] = {"ID_GALAXY1_NAME", "ID_GALAXY2_NAME", "ID_GALAXY3_NAME",
                                             "ID_GALAXY4_NAME", "ID_GALAXY5_NAME"};
  if (TextUtils::TextLocalization* name = m_GalaxyNameLabel.Get())
    name->SetTextID(kGalaxyNames[std::clamp(shown, 0, 4)]);
}

void GlobalMap::Start() {
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp) {
    engine::Log::Error("GlobalMap: no GamePlayer; the map cannot be shown");
    return;
  }
  // Has to come before CountFlightAgainstLives below: the icons must show the count from before
  // this flight, so that the life being lost is still alive and remembered when PlayDead arrives.
  if (engine::GameObject* lives = m_LivesPanel.Get())
    if (auto* panel = lives->GetComponentInChildren<GlobalMapLivesPanel>(true)) panel->EnsureBuilt();
  SetupGalaxy();
  switch (gp->CountFlightAgainstLives()) {
    case GamePlayer::LivesAfterFlight::LifeLost:
      StartRoutine(RecentFailure());
      break;
    case GamePlayer::LivesAfterFlight::NoLivesLeft:
      StartRoutine(LastFailure());
      break;
    case GamePlayer::LivesAfterFlight::Unchanged:
      break;
  }
  gp->PlayTriggeredStoryStep();
  if (gp->m_ShowRateMe) StartRoutine(RateMe());
}

void GlobalMap::Update() {
  if (DialogManager::IsAnyDialogOpen()) return;
  // While a dialog is open the check above returns first, so the back key does not close the map
  // underneath it.
  if (engine::Input::GetKeyUp(engine::Key::Back)) CloseScene();
}

// The icon dies when the player confirms the message, not before it. The special text needs the
// first galaxy, exactly one failure and a first-fail mark not yet set; setting and saving the mark
// keeps it from appearing again.
engine::Routine GlobalMap::RecentFailure() {
  co_await engine::Seconds(0.75);
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp) co_return;
  std::string message = "ID_GLOBALMAP_FAIL";
  if (gp->m_CurrentGalaxy == 0 && gp->m_EpisodeDynamics.Failures == 1 && GamePlayer::ThisIsFirstFail()) {
    message = "ID_GLOBALMAP_VERYFIRST_FAIL";
    GamePlayer::SetFirstFail();
    engine::Prefs::Save();
  }
  OpenResume(message, [] { EventHub::SendSimpleEvent(SimpleEvents::PlayDead); });
}

// Unlike RecentFailure, the icon dies at once, and the wait gives its animation time to be seen
// before the dialog covers the map.
engine::Routine GlobalMap::LastFailure() {
  EventHub::SendSimpleEvent(SimpleEvents::PlayDead);
  co_await engine::Seconds(1.5);
  OpenNoLivesDialog();
}

void GlobalMap::OpenNoLivesDialog() {
  auto* d = DialogManager::FindDialog<DialogGalaxyNoLives>();
  if (!d) {
    engine::Log::Error("GlobalMap: no DialogGalaxyNoLives to offer the choice in");
    return;
  }
  // The handlers hold a Ref instead of a bare this, so an answer that arrives after the map is
  // gone does nothing. Option 1 restores lives; option 3 starts the galaxy over.
  engine::Ref<GlobalMap> self(this);
  d->SetOpt1Handler([self] {
    if (self) self->StartRoutine(self->NoLivesFollowUp(true));
  });
  d->SetOpt3Handler([self] {
    if (self) self->StartRoutine(self->NoLivesFollowUp(false));
  });
  d->SetupOpt3Texts();
  d->Open();
}

// Nothing changes until the second message is confirmed. The lives are restored before
// LivesRestored is sent, because the panel counts its new icons from GamePlayer while handling
// that event.
engine::Routine GlobalMap::NoLivesFollowUp(bool restore) {
  co_await engine::Seconds(0.75);
  if (restore) {
    OpenResume("ID_NOLIVES_DLG_OPT1_CONFIRMED", [] {
      GamePlayer* gp = GamePlayer::Instance();
      if (!gp) return;
      gp->RestoreTwoLives();
      EventHub::SendSimpleEvent(SimpleEvents::LivesRestored);
    });
  } else {
    OpenResume("ID_NOLIVES_DLG_OPT3_CONFIRMED2", [] {
      if (GamePlayer* gp = GamePlayer::Instance()) gp->ReInitEpisode();
    });
  }
}

// Gives up when the request was already shown or was answered for good. The player is fetched
// again after the wait, since it may have gone meanwhile, and m_RateMeShowed is set only when the
// alert is about to appear.
engine::Routine GlobalMap::RateMe() {
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp || gp->m_RateMeShowed || GetRatemeSetting()) co_return;
  co_await engine::Seconds(0.75);
  gp = m_GamePlayer.Get();
  if (!gp) co_return;
  gp->m_RateMeShowed = true;
  const std::string product = engine::Settings::Current().displayName;
  engine::AlertRequest request;
  request.title = ReplaceArg0(Localized("RATEME_TITLE"), product);
  request.message = ReplaceArg0(Localized("RATEME_TEXT"), product);
  request.negative = Localized("RATEME_NO");
  request.neutral = Localized("RATEME_LATER");
  request.positive = Localized("RATEME_YES");
  // The callback captures nothing, so it does not depend on the map still existing when the answer
  // comes.
  engine::Platform::Alerts().Show(request, [](engine::AlertButton answer) {
    switch (answer) {
      case engine::AlertButton::Negative:
        SetRatemeSetting(true);
        PlayAnalytics("rateme_no");
        break;
      case engine::AlertButton::Neutral:
        PlayAnalytics("rateme_later");
        break;
      case engine::AlertButton::Positive:
        engine::OpenStorePage();
        SetRatemeSetting(true);
        PlayAnalytics("rateme_yes");
        break;
    }
  });
}

// Uses the same upper bound as the clamp in SetupGalaxy, so at the last page there is neither a
// sound nor a redraw.
void GlobalMap::NextMap() {
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp || DialogManager::IsAnyDialogOpen()) return;
  if (gp->m_DisplayedGalaxy < std::min(gp->m_CurrentGalaxy, 4)) {
    gp->m_DisplayedGalaxy += 1;
    AudioManager::PlaySfx(m_PageSound);
    SetupGalaxy();
  }
}

void GlobalMap::PrevMap() {
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp || DialogManager::IsAnyDialogOpen()) return;
  if (gp->m_DisplayedGalaxy > 0) {
    gp->m_DisplayedGalaxy -= 1;
    AudioManager::PlaySfx(m_PageSound);
    SetupGalaxy();
  }
}

void GlobalMap::ShowComics() {
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp || DialogManager::IsAnyDialogOpen()) return;
  if (engine::SceneManager::Exists("ComicsEpisodes")) {
    gp->m_sceneToReturn = "GlobalMap";
    engine::SceneManager::Load("ComicsEpisodes");
    return;
  }
  // A build without the galaxy comics tells the galaxy's story by its message.
  GameData* gd = GameData::Instance();
  const size_t galaxy = static_cast<size_t>(std::max(0, gp->m_DisplayedGalaxy));
  if (gd && galaxy < gd->m_Galaxies.size()) OpenResume(gd->m_Galaxies[galaxy].m_XSectorTextID, nullptr);
}

// The tutorial event goes out even when the scene does not exist. The return target is
// "LaunchExpedition", not the map.
void GlobalMap::ShowSpaceshipScene() {
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp || DialogManager::IsAnyDialogOpen()) return;
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
  if (!engine::SceneManager::Exists("Spaceship")) return;  // the hangar is not in this build
  gp->m_sceneToReturn = "LaunchExpedition";
  engine::SceneManager::Load("Spaceship");
}

// The return target is cleared first, so that GamePlayer::CloseScene does not find a name left by
// ShowComics or ShowSpaceshipScene.
void GlobalMap::CloseScene() {
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp || DialogManager::IsAnyDialogOpen()) return;
  gp->m_sceneToReturn.clear();
  gp->CloseScene();
}

void GlobalMap::Privacy() {
  if (DialogManager::IsAnyDialogOpen()) return;
  engine::OpenInAppBrowser(engine::Settings::Current().privacyPolicyUrl, "Privacy policy", false);
}

void RegisterGlobalMapSurfaceTypes();

// The strings are the names by which the engine knows these members. The compiler does not compare
// them with the identifiers, so a renamed member needs its string checked by hand. The calls at
// the top also register the cell, the list and the sector views.
void RegisterGlobalMapTypes() {
  RegisterGlobalMapSurfaceTypes();
  RegisterSectorViewTypes();
  engine::Register<GlobalMapLife>()
      .Field("m_DeadShip", &GlobalMapLife::m_DeadShip)
      .Field("m_PlayDeadClip", &GlobalMapLife::m_PlayDeadClip)
      .Field("m_Image", &GlobalMapLife::m_Image)
      .Method("PlayDead", &GlobalMapLife::PlayDead);
  engine::Register<GlobalMapLivesPanel>()
      .Field("m_contentPanel", &GlobalMapLivesPanel::m_contentPanel)
      .Field("m_lifeTemplate", &GlobalMapLivesPanel::m_lifeTemplate);
  engine::Register<Background>()
      .Field("m_Images", &Background::m_Images)
      .Field("Expedition", &Background::Expedition)
      .Method("SetBackground", &Background::SetBackground);
  engine::Register<GlobalMap>()
      .Field("m_ScrollList", &GlobalMap::m_ScrollList)
      .Field("m_PrevMapButton", &GlobalMap::m_PrevMapButton)
      .Field("m_NextMapButton", &GlobalMap::m_NextMapButton)
      .Field("m_ComicsButton", &GlobalMap::m_ComicsButton)
      .Field("m_Curtain", &GlobalMap::m_Curtain)
      .Field("m_LivesPanel", &GlobalMap::m_LivesPanel)
      .Field("m_OpenSound", &GlobalMap::m_OpenSound)
      .Field("m_PageSound", &GlobalMap::m_PageSound)
      .Field("m_GalaxyNumberLabel", &GlobalMap::m_GalaxyNumberLabel)
      .Field("m_GalaxyTitle", &GlobalMap::m_GalaxyTitle)
      .Field("m_GalaxyNameLabel", &GlobalMap::m_GalaxyNameLabel)
      .Field("m_curtainTime", &GlobalMap::m_curtainTime)
      .Method("NextMap", &GlobalMap::NextMap)
      .Method("PrevMap", &GlobalMap::PrevMap)
      .Method("ShowComics", &GlobalMap::ShowComics)
      .Method("ShowSpaceshipScene", &GlobalMap::ShowSpaceshipScene)
      .Method("CloseScene", &GlobalMap::CloseScene)
      .Method("Privacy", &GlobalMap::Privacy);
}
