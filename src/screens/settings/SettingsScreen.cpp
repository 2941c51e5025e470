/*
 * Runs the settings and about screens and shifts the layout for a notch. On the settings screen
 * Start copies the stored switches into the toggles without notifying, and from then on each
 * handler reads its toggle and writes the value back, passing music and effects on to the running
 * AudioManager too. The language toggles are wired in code, with listeners added in Start and
 * removed in OnDestroy. Dialogs are shared through ExpeditionDialogs::Confirm, so the handlers
 * that open one first check that no other is shown. Leaving either screen goes through GamePlayer
 * when there is one and loads a scene directly when there is not.
 */
#include "screens/settings/SettingsScreen.h"

#include <algorithm>
#include <cctype>

#include "audio/AudioManager.h"
#include "engine/audio/AudioFields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeFields.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFields.h"
#include "expedition/ExpeditionDialogs.h"
#include "foundation/Constants.h"
#include "progression/GamePlayer.h"
#include "ships/Spaceship.h"
#include "text/LocalizationManager.h"
#include "text/TextLocalization.h"
#include "text/TextTokenManager.h"
#include "ui/DialogManager.h"

namespace {

using Ids = Constants::TextIds;
constexpr const char* kHelloId = "ID_HELLO";  // the notice after the fleet was unlocked

// Used to compare language ids without regard to case. The lambda takes unsigned char because
// std::tolower is undefined for negative char values.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Shared by both screens: a release that comes while a dialog is open is ignored here, so it does
// not also close the screen.
bool BackReleased() { return engine::Input::GetKeyUp(engine::Key::Back) && !DialogManager::IsAnyDialogOpen(); }

}  // namespace

// ---------------------------------------------------------------- settings

GamePlayer* SettingsUpdater::Player() const { return m_GamePlayer ? m_GamePlayer.Get() : GamePlayer::Instance(); }

void SettingsUpdater::Awake() {
  AudioManager::PlaySfx(m_OpenSound);
  // Fills just an empty reference, so a player set on the component wins. Player() has the same
  // fallback in case the reference is empty later.
  if (!m_GamePlayer) m_GamePlayer = engine::Ref<GamePlayer>(GamePlayer::Instance());
}

// Looks at direct children, skips those without a Toggle and returns an empty list when m_Locale
// is not set, so callers can loop without a check.
std::vector<engine::Toggle*> SettingsUpdater::LocaleToggles() const {
  std::vector<engine::Toggle*> out;
  if (engine::GameObject* group = m_Locale.Get())
    for (engine::GameObject* child : group->Children())
      if (auto* t = child->GetComponent<engine::Toggle>()) out.push_back(t);
  return out;
}

void SettingsUpdater::Start() {
  // Setting the toggles silently keeps their handlers from running, so showing the stored values
  // does not write them again or touch the audio.
  if (auto* t = m_ToggleMusic.Get()) t->SetIsOnWithoutNotify(GamePlayer::GetSoundSetting());
  if (auto* t = m_ToggleSfx.Get()) t->SetIsOnWithoutNotify(GamePlayer::GetSfxSetting());
  if (auto* t = m_ToggleCasual.Get()) t->SetIsOnWithoutNotify(GamePlayer::GetCasualSetting());
  if (auto* t = m_ToggleCheats.Get()) {
    t->SetIsOnWithoutNotify(GamePlayer::GetCheatsSetting());
    // The silent set above fires no handler, so this is called by hand to match the cheat buttons
    // to the toggle and to publish the money token.
    ToggleCheats();
    // Only a profile that already has cheats on sees the switch at all.
    t->gameObject()->SetActive(t->isOn());
  }
  ShowCurrentLanguage();
  // Each language toggle asks for the language it is named after when it comes on;
  // afterwards exactly the current language's toggle is on again (pressing the
  // chosen one leaves it on, a refused language falls back).
  for (engine::Toggle* t : LocaleToggles()) {
    const std::string lng = t->gameObject()->Name();
    // The listener holds a reference instead of a bare this, so a call after the component is gone
    // finds null and returns. The name is captured by value because it has to outlive this loop
    // pass.
    engine::Ref<SettingsUpdater> self(this);
    int id = t->onValueChanged.AddListener([self, lng](bool on) {
      SettingsUpdater* s = self.Get();
      if (!s) return;
      if (on) s->ToggleLocale(lng);
      s->ShowCurrentLanguage();
    });
    // The id is kept with its toggle because OnDestroy needs both to take the listener off again.
    localeListeners_.emplace_back(engine::Ref<engine::Toggle>(t), id);
  }
}

void SettingsUpdater::OnDestroy() {
  // A toggle may be destroyed before this component; its reference then yields null and there is
  // nothing to remove.
  for (auto& [toggle, id] : localeListeners_)
    if (engine::Toggle* t = toggle.Get()) t->onValueChanged.RemoveListener(id);
  localeListeners_.clear();
}

void SettingsUpdater::Update() {
  if (BackReleased()) CloseScene();
}

void SettingsUpdater::ShowCurrentLanguage() {
  const std::vector<engine::Toggle*> toggles = LocaleToggles();
  // Everything is cleared first and the match lit afterwards, so two toggles cannot stay on
  // together. Doing it silently matters: this runs inside the toggles' own listeners, and a
  // notifying set would call them again.
  for (engine::Toggle* t : toggles) t->SetIsOnWithoutNotify(false);
  auto* lm = TextUtils::LocalizationManager::Instance();
  // Both sides are lowered, so a toggle named "RU" matches the id "ru". Without a localization
  // manager no language is known and the named toggles stay off.
  const std::string current = lm ? Lower(lm->GetCurrentLangugeId()) : std::string();
  for (engine::Toggle* t : toggles)
    if (Lower(t->gameObject()->Name()) == current) t->SetIsOnWithoutNotify(true);
}

void SettingsUpdater::ToggleMusic() {
  engine::Toggle* t = m_ToggleMusic.Get();
  if (!t) return;
  // The setting is stored even when no AudioManager exists; the second call is what makes the
  // change heard at once.
  GamePlayer::SetSoundSetting(t->isOn());
  if (AudioManager* am = AudioManager::Instance()) am->SetMusic(t->isOn());
}

void SettingsUpdater::ToggleSfx() {
  engine::Toggle* t = m_ToggleSfx.Get();
  if (!t) return;
  GamePlayer::SetSfxSetting(t->isOn());
  if (AudioManager* am = AudioManager::Instance()) am->SetSfx(t->isOn());
}

void SettingsUpdater::ToggleCasual() {
  if (engine::Toggle* t = m_ToggleCasual.Get()) GamePlayer::SetCasualSetting(t->isOn());
}

void SettingsUpdater::ToggleCasualHelp() {
  if (DialogManager::IsAnyDialogShown()) return;
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  dlg.SetNotice(Ids::c_CASUAL_TOGGLE_HELP, Ids::c_OK);
  dlg.Open();
}

void SettingsUpdater::ToggleLocale(const std::string& lng) {
  auto* lm = TextUtils::LocalizationManager::Instance();
  if (!lm) return;
  // Choosing the language already in use ends here, which spares the screen a redraw. The
  // comparison ignores case, but SetLanguage gets the name as the toggle spells it.
  if (Lower(lm->GetCurrentLangugeId()) == Lower(lng)) return;
  // Every TextLocalization on screen listens for the change and redraws in the same call.
  lm->SetLanguage(lng);  // an unknown id is logged by the manager and changes nothing
  ShowCurrentLanguage();
}

// Runs from the cheats toggle, from Start and after Cheats_AddMoney, so it must be harmless to
// repeat: it shows or hides the buttons, refreshes the money token and stores the switch just when
// it differs from the saved one.
void SettingsUpdater::ToggleCheats() {
  engine::Toggle* t = m_ToggleCheats.Get();
  if (!t) return;
  if (engine::GameObject* buttons = t->gameObject()->Find("Cheats")) buttons->SetActive(t->isOn());
  const GamePlayer* gp = Player();
  // The token holds a copied number, so it has to be set again after the credits change. Without a
  // player it reads 0.
  TextUtils::TextTokenManager::SetGlobalToken("%TOTAL_MONEY%",
                                              TextUtils::TokenValue(gp ? gp->PlayerCredits() : int64_t{0}));
  if (GamePlayer::GetCheatsSetting() != t->isOn()) GamePlayer::SetCheatsSetting(t->isOn());
}

void SettingsUpdater::Cheats_AddMoney() {
  GamePlayer* gp = Player();
  if (!gp) return;
  gp->SetPlayerCredits(gp->PlayerCredits() + kCheatCredits);
  gp->SaveData();
  // Called after the credits are changed so that the token picks up the new total: 2500 becomes
  // 3500 with kCheatCredits at 1000. The toggle itself has not moved, so nothing else changes.
  ToggleCheats();
}

void SettingsUpdater::Cheats_UnlockFleet() {
  GamePlayer* gp = Player();
  if (!gp) return;
  // Collects the highest level that a ship asks for: ships available at levels 1, 4 and 7 give 7,
  // so the player meets the requirement of each ship unlocked here. Empty references are skipped.
  int32_t level = 0;
  for (const auto& ref : gp->m_SpaceShips)
    if (Spaceship* ship = ref.Get()) {
      ship->SetSpaceShipOwned(true);  // saves the ship
      level = std::max(level, ship->m_AvailableAtLevel);
    }
  gp->SetPlayerLevel(level);
  gp->SaveData();
  // This check comes after the saving, so the unlock stands even when another dialog keeps the
  // notice from being shown.
  if (DialogManager::IsAnyDialogShown()) return;
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  dlg.SetNotice(kHelloId, Ids::c_OK);
  dlg.Open();
}

void SettingsUpdater::ResetProgress() {
  if (DialogManager::IsAnyDialogShown()) return;
  // The callback runs later, when the question is answered, so it holds a reference and does
  // nothing if the player is gone by then.
  engine::Ref<GamePlayer> player(Player());
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  dlg.SetQuestion(Ids::c_RESET_PROGRESS, Ids::c_YES, Ids::c_NO, [player] {
    if (GamePlayer* gp = player.Get()) gp->ResetGame();
  });
  dlg.Open();
}

void SettingsUpdater::About() {
  if (DialogManager::IsAnyDialogShown()) return;
  // The leading :: is needed because inside this class About means the method, not the screen
  // class. About::closeScene compares m_sceneToReturn with the second name to find its way back.
  if (GamePlayer* gp = Player()) gp->OpenScene(::About::kSceneName, kSceneName);
}

void SettingsUpdater::PricacyPolicy() {
  if (!engine::OpenPrivacyPolicy()) engine::Log::Info("Settings: the privacy page was not opened");
}

void SettingsUpdater::CloseScene() {
  if (DialogManager::IsAnyDialogShown()) return;
  // Without a player there is no return scene to ask for, so the main menu is loaded by name.
  if (GamePlayer* gp = Player()) gp->CloseScene();
  else engine::SceneManager::Load("LaunchExpedition");
}

// ---------------------------------------------------------------- about

void About::Start() {
  // The token is set before the text id, so the version is already in place when the text is
  // looked up.
  TextUtils::TextTokenManager::SetGlobalToken("%BUILD_VER%", TextUtils::TokenValue(engine::PackageVersionName()));
  if (auto* text = m_AboutText.Get()) text->SetTextID(kAboutTextId);
}

void About::Update() {
  if (BackReleased()) closeScene();
}

void About::closeScene() {
  if (DialogManager::IsAnyDialogShown()) return;
  GamePlayer* gp = GamePlayer::Instance();
  // With no player the return scene is unknown, and the settings screen is the fallback.
  if (!gp) {
    engine::SceneManager::Load(SettingsUpdater::kSceneName);
    return;
  }
  if (gp->m_sceneToReturn == SettingsUpdater::kSceneName) gp->CloseScene();
  else gp->OpenGlobalMap("LaunchExpedition");
}

// ---------------------------------------------------------------- notch

bool NotchHandler::NotchDisabled() { return engine::Prefs::GetInt(kNotchPref, 0) == 0; }

void NotchHandler::Start() {
  engine::RectTransform* curtain = m_Curtain.Get();
  // Nothing moves unless the preference is on, the curtain exists and there are rectangles to
  // shift, so the curtain is not widened alone.
  if (NotchDisabled() || !curtain || m_Objects.empty()) return;
  curtain->SetSizeWithCurrentAnchors(0, kNotchWidth);
  engine::Vec2 at = curtain->anchoredPosition();
  // Half the width, 120 / 2 = 60, makes a curtain with a centred pivot and a left anchor start at
  // the left edge and end at 120.
  at.x = kNotchWidth / 2;
  curtain->SetAnchoredPosition(at);
  for (const auto& ref : m_Objects)
    if (engine::RectTransform* rect = ref.Get()) {
      engine::Vec3 p = rect->transform().localPosition;
      // The shift is added to the present position: x -300 becomes -180. It is therefore not
      // repeatable; a second run, or a rectangle listed twice, would shift by 240.
      p.x += kNotchWidth;
      rect->transform().localPosition = p;
    }
}

// ---------------------------------------------------------------- registration

void RegisterSettingsTypes() {
  // ToggleLocale is absent from this list because it needs a language id; Start connects it
  // through listeners instead. The strings have to keep their exact spelling, "PricacyPolicy"
  // included, for lookups by name to work.
  engine::Register<SettingsUpdater>()
      .Field("m_GamePlayer", &SettingsUpdater::m_GamePlayer)
      .Field("m_OpenSound", &SettingsUpdater::m_OpenSound)
      .Field("m_ToggleMusic", &SettingsUpdater::m_ToggleMusic)
      .Field("m_ToggleSfx", &SettingsUpdater::m_ToggleSfx)
      .Field("m_ToggleCasual", &SettingsUpdater::m_ToggleCasual)
      .Field("m_ToggleCheats", &SettingsUpdater::m_ToggleCheats)
      .Field("m_Locale", &SettingsUpdater::m_Locale)
      .Method("ToggleMusic", &SettingsUpdater::ToggleMusic)
      .Method("ToggleSfx", &SettingsUpdater::ToggleSfx)
      .Method("ToggleCasual", &SettingsUpdater::ToggleCasual)
      .Method("ToggleCasualHelp", &SettingsUpdater::ToggleCasualHelp)
      .Method("ToggleCheats", &SettingsUpdater::ToggleCheats)
      .Method("Cheats_AddMoney", &SettingsUpdater::Cheats_AddMoney)
      .Method("Cheats_UnlockFleet", &SettingsUpdater::Cheats_UnlockFleet)
      .Method("ResetProgress", &SettingsUpdater::ResetProgress)
      .Method("About", &SettingsUpdater::About)
      .Method("PricacyPolicy", &SettingsUpdater::PricacyPolicy)
      .Method("CloseScene", &SettingsUpdater::CloseScene);
  engine::Register<About>().Field("m_AboutText", &About::m_AboutText).Method("closeScene", &About::closeScene);
  engine::Register<NotchHandler>()
      .Field("m_Curtain", &NotchHandler::m_Curtain)
      .Field("m_Objects", &NotchHandler::m_Objects);
}
