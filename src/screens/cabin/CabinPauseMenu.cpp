/*
 * Shows and hides the cabin's pause panel and carries out its buttons. Whether the menu is open is
 * read from the panel's active state, not from a flag, so Open, Close, Toggle and Update agree.
 * Open also stores the menu in a static reference, through which AnyOpen answers CabinScreen. Open
 * and Close stamp the frame number, and Update ignores a back key released in that frame.
 */
#include "screens/cabin/CabinPauseMenu.h"

#include "audio/AudioManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeFields.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "foundation/GameServices.h"
#include "progression/GamePlayer.h"
#include "text/TextLocalization.h"
#include "ui/DialogManager.h"

namespace {
// The open menus, so the cabin's key handling can ask without a reference. A Ref
// reads as empty once its menu is gone, so it needs no reset.
engine::Ref<CabinPauseMenu>& OpenMenu() {
  static engine::Ref<CabinPauseMenu> menu;
  return menu;
}
}  // namespace

void CabinPauseMenu::Awake() {
  if (engine::GameObject* panel = m_Panel.Get()) panel->SetActive(false);
}

bool CabinPauseMenu::IsOpen() const {
  const engine::GameObject* panel = m_Panel.Get();
  return panel && panel->activeSelf();
}

bool CabinPauseMenu::AnyOpen() {
  CabinPauseMenu* m = OpenMenu().Get();
  return m && m->IsOpen();
}

// Does nothing without a panel, when already open or while a dialog is up. The sound label is
// refreshed on each opening, from the stored settings.
void CabinPauseMenu::Open() {
  engine::GameObject* panel = m_Panel.Get();
  if (!panel || IsOpen() || DialogManager::IsAnyDialogOpen()) return;
  ShowSound();
  panel->SetActive(true);
  OpenMenu() = engine::Ref<CabinPauseMenu>(this);
  openedFrame_ = engine::Time::frameCount();
}

void CabinPauseMenu::Close() {
  if (engine::GameObject* panel = m_Panel.Get()) panel->SetActive(false);
  openedFrame_ = engine::Time::frameCount();
}

void CabinPauseMenu::Toggle() {
  if (IsOpen()) Close();
  else Open();
}

void CabinPauseMenu::Update() {
  // The back key opens the menu when no dialog answers it, and closes it again; a
  // key released in the frame the menu changed belongs to that change.
  if (!engine::Input::GetKeyUp(engine::Key::Back) || openedFrame_ == engine::Time::frameCount()) return;
  if (IsOpen()) Close();
  else if (!DialogManager::IsAnyDialogOpen()) Open();
}

// The menu closes even when the Leave button is missing or hidden; the press is then left out.
void CabinPauseMenu::LeaveSector() {
  Close();
  if (engine::Button* leave = m_LeaveButton.Get(); leave && leave->gameObject()->activeInHierarchy()) leave->Press();
}

// With music off and effects on, the expression gives false and both go off; the next press finds
// both off and turns both on.
void CabinPauseMenu::ToggleSound() {
  const bool on = !(GamePlayer::GetSoundSetting() || GamePlayer::GetSfxSetting());
  GamePlayer::SetSoundSetting(on);
  GamePlayer::SetSfxSetting(on);
  engine::Prefs::Save();
  // Applies the change to the running audio as well; without an AudioManager only the stored
  // settings change.
  if (AudioManager* am = AudioManager::Instance()) {
    am->SetMusic(on);
    am->SetSfx(on);
  }
  ShowSound();
}

// Counts sound as on when either switch is on, the same rule as ToggleSound.
void CabinPauseMenu::ShowSound() {
  engine::GameObject* label = m_SoundLabel.Get();
  auto* text = label ? label->GetComponent<TextUtils::TextLocalization>() : nullptr;
  if (!text) return;
  const bool on = GamePlayer::GetSoundSetting() || GamePlayer::GetSfxSetting();
  text->SetTextID(on ? "ID_PAUSE_SOUND_ON" : "ID_PAUSE_SOUND_OFF");
}

void CabinPauseMenu::QuitGame() {
  auto& quit = GameServices::Get().quitApplication;
  if (quit) quit();
}

void RegisterCabinPauseMenuTypes() {
  engine::Register<CabinPauseMenu>()
      .Field("m_Panel", &CabinPauseMenu::m_Panel)
      .Field("m_LeaveButton", &CabinPauseMenu::m_LeaveButton)
      .Field("m_SoundLabel", &CabinPauseMenu::m_SoundLabel)
      .Method("Open", &CabinPauseMenu::Open)
      .Method("Close", &CabinPauseMenu::Close)
      .Method("Toggle", &CabinPauseMenu::Toggle)
      .Method("LeaveSector", &CabinPauseMenu::LeaveSector)
      .Method("ToggleSound", &CabinPauseMenu::ToggleSound)
      .Method("QuitGame", &CabinPauseMenu::QuitGame);
}
