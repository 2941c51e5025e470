/*
 * Runs the hangar screen, where the player looks through ships, buys them, chooses the main one,
 * improves parameters and leaves for the map. SpaceshipUpdater holds the ship on show and hands it
 * with an index to the parameter rows; the rows redraw when the UpdateControls event arrives, and
 * a selected row then refills the details panel. Presses on rows travel through the
 * ActivateParameter event, which carries no sender, so the pressed row marks itself first. After a
 * change of ship the order is AssignData, UpdateControls, UpdateControlsChangable, because the
 * event sent by the last makes the rows read the ship given by the first.
 */
#include "screens/hangar/SpaceshipScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioFields.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeFields.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/Inventory.h"
#include "foundation/Constants.h"
#include "foundation/EventHub.h"
#include "foundation/GameServices.h"
#include "foundation/PrefsExtensions.h"
#include "progression/GamePlayer.h"
#include "screens/cabin/CabinWidgets.h"
#include "screens/cabin/ExpeditionDialogViews.h"
#include "text/TextLocalization.h"
#include "ui/DialogManager.h"

namespace {

engine::Color ToColor(Color32 c) { return engine::Color::FromRgba8(c.r, c.g, c.b, c.a); }
const engine::Color kWhite{1, 1, 1, 1};
// Marks a cost that the player can't pay at present; costs that can be met are drawn in kWhite.
const engine::Color kShortRed = engine::Color::FromRgba8(255, 80, 80, 255);

// Until a localizing function is installed the id itself comes back, so a label shows the raw id
// and not an empty text.
std::string Localized(const std::string& id) {
  auto& localized = GameServices::Get().localizedText;
  return localized ? localized(id) : id;
}

IconValue* IconValueOf(engine::GameObject* o) { return o ? o->GetComponent<IconValue>() : nullptr; }

// Depth-first search below root, which is not tested itself. Everything under the first child is
// searched before the second child is looked at, so with duplicate names the earlier branch wins
// even when its match lies deeper.
engine::GameObject* FindNamed(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (engine::GameObject* c : root->Children()) {
    if (c->Name() == name) return c;
    if (engine::GameObject* deeper = FindNamed(c, name)) return deeper;
  }
  return nullptr;
}

// The row's label: the text of the button's label, in the designer colours.
engine::Text* ButtonLabel(engine::Button* b) {
  return b ? b->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- parameter row

Spaceship::SpaceshipParameter* SpaceshipUIParameter::Parameter() const {
  // The parameter is looked up again at each call from the ship and the index, so the row keeps no
  // pointer into a ship that may be swapped or gone. Callers must expect null.
  Spaceship* ship = m_Spaceship.Get();
  return ship ? ship->ParameterByIndex(m_parameterIndex) : nullptr;
}

// Only stores the pair. The figures on the row stay those of the former ship until the next
// UpdateControls event.
void SpaceshipUIParameter::SetParameter(Spaceship* ship, int parameterIndex) {
  m_Spaceship = engine::Ref<Spaceship>(ship);
  m_parameterIndex = parameterIndex;
}

SpaceshipParameterDetails* SpaceshipUIParameter::Details() const {
  engine::GameObject* o = m_ParameterDetails.Get();
  return o ? o->GetComponent<SpaceshipParameterDetails>() : nullptr;
}

void SpaceshipUIParameter::Awake() {
  // The resting position is taken here, before any tween has moved the row. OnActivateParameter
  // later compares against it to tell a shifted row from a resting one, so reading it after a move
  // would make the shifted place the new rest.
  normX = gameObject()->transform().localPosition.x;
  selectedX = normX - kSelectedShift;
  EventHub::Connect(SimpleEvents::UpdateControls, this, &SpaceshipUIParameter::OnUpdateControls);
  EventHub::Connect(SimpleEvents::ActivateParameter, this, &SpaceshipUIParameter::OnActivateParameter);
  m_connected = true;
}

// The panel starts hidden without a fade. The fast form also skips the ownership test, which
// matters as no row has to be connected to the panel yet.
void SpaceshipUIParameter::Start() { HideParameterDetails(true); }

void SpaceshipUIParameter::OnDestroy() {
  // The hub was given this object's address, so the handlers must be removed before it goes. The
  // flag limits that to a row whose Awake has run, and makes a second call do nothing.
  if (!m_connected) return;
  EventHub::Disconnect(SimpleEvents::UpdateControls, this, &SpaceshipUIParameter::OnUpdateControls);
  EventHub::Disconnect(SimpleEvents::ActivateParameter, this, &SpaceshipUIParameter::OnActivateParameter);
  m_connected = false;
}

void SpaceshipUIParameter::SelectionHandler() {
  if (DialogManager::IsAnyDialogShown()) return;
  // The flag must be up before the event goes out: each connected row receives the same event, and
  // the flag is all that tells the pressed row from the rest.
  clickedOnMe = true;
  EventHub::SendSimpleEvent(SimpleEvents::ActivateParameter);
  game_services::PlaySfx(m_SoundParameter);
}

void SpaceshipUIParameter::OnUpdateControls() {
  Spaceship::SpaceshipParameter* p = Parameter();
  Spaceship* ship = m_Spaceship.Get();
  if (!p || !ship) return;
  if (engine::Text* t = m_Values.Get())
    t->SetText(std::to_string(p->m_CurrentValue) + " / " + std::to_string(p->MaxValue()));
  if (engine::Image* icon = m_UpgradeIcon.Get()) {
    // The two sprite lists count in opposite ways: for the upgrade icon 0 means ready to upgrade
    // and 1 not ready, while for the background below 0 means no improvement possible and 1
    // possible. A list that is too short leaves the old sprite in place.
    size_t state = ship->IsReadyToUpgrade(*p, true) ? 0 : 1;
    if (state < m_UpgradeIconStates.size()) icon->SetSprite(m_UpgradeIconStates[state]);
  }
  if (engine::Image* back = m_Background.Get()) {
    size_t state = p->CanBeImproved() ? 1 : 0;
    if (state < m_ProgressBarBack.size()) back->SetSprite(m_ProgressBarBack[state]);
  }
  // The open panel shows costs, colours and a button state that depend on credits and minerals, so
  // the selected row fills it again whenever those may have changed.
  if (isSelected)
    if (SpaceshipParameterDetails* d = Details()) d->Connect(this);
}

// Runs on the pressed row and on the others alike. With row A open and row B pressed, B finds its
// flag up, selects itself and takes the panel, while A finds no flag, drops its selection and
// heads back to normX. Pressing B again finds it selected, so it closes and fades the panel out.
void SpaceshipUIParameter::OnActivateParameter() {
  engine::GameObject* go = gameObject();
  float currentX = go->transform().localPosition.x;
  float targetX = currentX;
  if (clickedOnMe) {
    // Cleared at once, so that the next event, meant for another row, isn't taken for a second
    // press on this one.
    clickedOnMe = false;
    if (isSelected) {
      isSelected = false;
      targetX = normX;
      HideParameterDetails(false);
    } else {
      isSelected = true;
      targetX = selectedX;
      ShowParameterDetails();
    }
  } else {
    // A row that loses its selection to another leaves the details panel alone, since the pressed
    // row is the one that shows or hides it.
    if (isSelected) targetX = normX;
    isSelected = false;
  }
  // Earlier tweens on this object are dropped first; otherwise they would go on pulling it towards
  // the old target.
  engine::Tween::Cancel(go);
  engine::Vec3 to = go->transform().localPosition;
  to.x = targetX;
  // The move waits 0.1 and then takes 0.1, so it begins as the scaling, which has no delay, comes
  // to its end.
  engine::Tween::Move(go, to, 0.1f).SetDelay(0.1f);
  float s = targetX != normX ? kSelectedScale : 1.0f;
  engine::Tween::Scale(go, {s, s, 1}, 0.1f);
}

void SpaceshipUIParameter::ShowParameterDetails() {
  if (SpaceshipParameterDetails* d = Details()) {
    // The panel is filled before it fades in, so the values of the row shown before don't appear.
    // Connect also makes this row the panel's parent, which HideParameterDetails checks later.
    d->Connect(this);
    d->FadeIn();
  }
}

void SpaceshipUIParameter::HideParameterDetails(bool fast) {
  SpaceshipParameterDetails* d = Details();
  if (!d) return;
  // Another row may have taken the panel over in the same press.
  if (!fast && d->Parent() && d->Parent() != this) return;
  d->FadeOut(fast);
}

// ---------------------------------------------------------------- details panel

void SpaceshipParameterDetails::Connect(SpaceshipUIParameter* row) {
  // The parent is stored before the checks below, so it changes even when the row has no parameter
  // or ship and the rest of the panel keeps its old contents. ImproveBtnPressed reads it to learn
  // which row to upgrade.
  parent = engine::Ref<SpaceshipUIParameter>(row);
  Spaceship::SpaceshipParameter* p = row ? row->Parameter() : nullptr;
  Spaceship* ship = row ? row->GetSpaceship() : nullptr;
  if (!p || !ship) return;
  if (engine::Image* icon = m_Icon.Get()) {
    if (engine::Image* rowIcon = row->m_Icon.Get()) {
      icon->SetSprite(rowIcon->sprite());
      engine::RectTransform* rt = icon->rectTransform();
      engine::RectTransform* rowRt = rowIcon->rectTransform();
      if (rt && rowRt) {
        // Axis 0 takes the width and axis 1 the height, so the panel's icon gets the size of the
        // row's icon along with its sprite.
        rt->SetSizeWithCurrentAnchors(0, rowRt->rect().w);
        rt->SetSizeWithCurrentAnchors(1, rowRt->rect().h);
      }
    }
  }
  std::string progress = std::to_string(p->m_CurrentValue);
  // Levels are counted from 1 and the ship's unimproved state is the first, hence the + 1 on both
  // numbers. With four improvements and an improvement index of 2 the line ends in "3 (5)": level
  // 3 of 5. The total is left out when the parameter has no improvements.
  std::string name =
      Localized(row->m_NameID) + " " + Localized("ID_LEVEL_SHORT") + " " + std::to_string(p->ImprovementIdx() + 1);
  if (!p->NoImprovements()) name += " (" + std::to_string(static_cast<int>(p->m_Improvements.size()) + 1) + ")";
  const Spaceship::Improvement* next = p->NextImprovement();
  GamePlayer* gp = GamePlayer::Instance();
  Inventory* inv = Inventory::Instance();
  if (next) {
    // A current value of 40 and a next step of 10 read "40 +10"; at the last level only "40"
    // remains.
    progress += " +" + std::to_string(next->improveValue);
    if (engine::GameObject* bottom = m_BottomPanel.Get()) bottom->SetActive(true);
    if (engine::GameObject* money = m_Money.Get()) {
      // A part of the price that is zero is hidden altogether, so an improvement may show credits,
      // minerals, both or neither.
      money->SetActive(next->costCredits > 0);
      if (IconValue* iv = IconValueOf(money); iv && next->costCredits > 0)
        if (engine::Text* t = iv->Value.Get()) {
          t->SetText(std::to_string(next->costCredits));
          // Having exactly the cost is enough: 500 credits against 500 stay white, 499 turn red.
          // With no player to ask, the cost counts as not met.
          bool shortOf = !gp || gp->PlayerCredits() < next->costCredits;
          engine::Tween::Color(t, shortOf ? kShortRed : kWhite, kColorTime).SetDelay(kColorDelay);
        }
    }
    if (engine::GameObject* mineral = m_Mineral.Get()) {
      mineral->SetActive(next->costInventory > 0);
      if (IconValue* iv = IconValueOf(mineral); iv && next->costInventory > 0) {
        if (engine::Image* img = iv->Icon.Get(); img && inv) img->SetSprite(inv->GetItemIcon(next->inventoryId));
        if (engine::Text* t = iv->Value.Get()) {
          t->SetText(std::to_string(next->costInventory));
          // The same rule as for credits, applied to the one mineral this improvement asks for; a
          // missing inventory counts as not having it.
          bool shortOf = !inv || inv->GetCount(next->inventoryId) < next->costInventory;
          engine::Tween::Color(t, shortOf ? kShortRed : kWhite, kColorTime).SetDelay(kColorDelay);
        }
      }
    }
    if (engine::Button* b = m_UpgradeButton.Get()) {
      b->gameObject()->SetActive(true);
      // The same call picks the row's upgrade icon in OnUpdateControls, so the icon and this
      // button agree about whether the upgrade can be had.
      bool ready = ship->IsReadyToUpgrade(*p, true);
      b->SetInteractable(ready);
      if (engine::Text* label = ButtonLabel(b))
        engine::Tween::Color(
            label, ToColor(ready ? Constants::UiColors::ButtonTextEnabled : Constants::UiColors::ButtonTextDisabled),
            kColorTime)
            .SetDelay(kColorDelay);
    }
  } else if (engine::GameObject* bottom = m_BottomPanel.Get()) {
    bottom->SetActive(false);
  }
  // Set on both paths, because the one panel is refilled for different parameters and the mark
  // would otherwise stay on after a parameter that has no next improvement.
  if (engine::GameObject* full = m_FullyUpgraded.Get()) full->SetActive(next == nullptr);
  if (engine::Text* t = m_Progress.Get()) t->SetText(progress);
  if (engine::Text* t = m_NameAndLevel.Get()) t->SetText(name);
}

// The panel is hidden by its alpha and its object stays active, so the canvas group must also stop
// taking presses; an invisible panel would otherwise catch those meant for what lies behind it.
void SpaceshipParameterDetails::SetTakesPresses(bool on) {
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) {
    group->m_interactable = on;
    group->m_blocksRaycasts = on;
  }
}

void SpaceshipParameterDetails::FadeIn() {
  // A fade-out may still be running or waiting out its delay. It is cancelled so that it can't end
  // after this one and leave a panel counted as shown at alpha 0.
  m_fade.Cancel();
  m_shown = true;
  SetTakesPresses(true);
  m_fade = engine::Tween::Alpha(gameObject(), 1.0f, kFadeTime).SetDelay(kFadeDelay);
}

void SpaceshipParameterDetails::FadeOut(bool fast) {
  m_fade.Cancel();
  m_shown = false;
  // Presses are refused from the start of the fade, not from its end, so the upgrade button can't
  // be hit while the panel is disappearing.
  SetTakesPresses(false);
  if (fast) {
    if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) group->SetAlpha(0);
    return;
  }
  m_fade = engine::Tween::Alpha(gameObject(), 0.0f, kFadeTime).SetDelay(kFadeDelay);
}

// ---------------------------------------------------------------- player level

void SpaceshipPlayerLevel::Start() { Refresh(); }

// Reads the player's level and experience afresh at each call and keeps nothing, so it must be
// called again after either has changed. With no player the designer's texts stay.
void SpaceshipPlayerLevel::Refresh() {
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp) return;
  const int level = gp->PlayerLevel();
  if (engine::Text* t = m_CurrentLevel.Get()) t->SetText(std::to_string(level));
  const int64_t needed = gp->ExpToGainLevel();
  // Zero or less is treated as having no further level: the bar is filled and "max" replaces the
  // figures. Returning here also keeps zero out of the divisions below.
  if (needed <= 0) {
    if (engine::Text* t = m_NextLevel.Get()) t->SetText("");
    if (engine::Text* t = m_Progress.Get()) t->SetText("max");
    if (ProgressBar* bar = m_ProgressBar.Get()) bar->SetValue(100);
    return;
  }
  const int64_t have = gp->ExpOnLevel();
  if (engine::Text* t = m_NextLevel.Get()) t->SetText(std::to_string(level + 1));
  if (engine::Text* t = m_Progress.Get()) t->SetText(std::to_string(have) + "/" + std::to_string(needed));
  // Floor of have x 100 / needed, kept inside the bar; experience read from a damaged
  // store can be near the largest number, where have x 100 would overflow (and there a
  // hundredth of `needed` is exact enough for a bar).
  int64_t percent = 0;
  // For example 150 of 400 gives 15000 / 400 = 37. The second form is reached only when have is
  // above INT64_MAX / 100 and needed is larger still, so needed / 100 can't be zero. Negative
  // experience leaves the bar at 0.
  if (have >= needed) percent = 100;
  else if (have > 0) percent = have <= INT64_MAX / 100 ? have * 100 / needed : have / (needed / 100);
  if (ProgressBar* bar = m_ProgressBar.Get()) bar->SetValue(static_cast<int>(std::clamp<int64_t>(percent, 0, 100)));
}

// ---------------------------------------------------------------- hangar

GamePlayer* SpaceshipUpdater::Player() const { return m_GamePlayer ? m_GamePlayer.Get() : GamePlayer::Instance(); }

bool SpaceshipUpdater::Busy() const { return DialogManager::IsAnyDialogShown(); }

// Null covers an index out of range, an empty slot and an object without the row component alike,
// so the loops over six rows can run on a scene that has fewer.
SpaceshipUIParameter* SpaceshipUpdater::Row(int index) const {
  if (index < 0 || index >= static_cast<int>(m_SpaceshipParameters.size())) return nullptr;
  engine::GameObject* o = m_SpaceshipParameters[static_cast<size_t>(index)].Get();
  return o ? o->GetComponent<SpaceshipUIParameter>() : nullptr;
}

void SpaceshipUpdater::Awake() {
  if (engine::GameObject* cheats = FindNamed(gameObject(), "Cheats")) cheats->SetActive(GamePlayer::GetCheatsSetting());
  // The curtain stays off for as long as the screen is in use; CloseScene turns it on.
  if (engine::GameObject* curtain = m_Curtain.Get()) curtain->SetActive(false);
}

// Takes the player's current ship as the one on show. AssignData and UpdateControls run at once,
// while the part that sends the UpdateControls event waits in Opening for the end of the frame.
void SpaceshipUpdater::Start() {
  if (GamePlayer* gp = Player()) {
    m_GamePlayer = engine::Ref<GamePlayer>(gp);
    m_SpaceShip = engine::Ref<Spaceship>(gp->SpaceShip());
  }
  AssignData();
  UpdateControls();
  StartRoutine(Opening());
}

engine::Routine SpaceshipUpdater::Opening() {
  co_await engine::EndOfFrame();
  UpdateControlsChangable();
  game_services::PlaySfx(m_OpenSound);
  // The preference is only read here, and a missing one counts as false, so the event goes out at
  // each opening for as long as the preference stays set.
  if (PrefsExtensions::GetBool(Constants::PrefKeys::c_ExtraShips, false))
    EventHub::SendSimpleEvent(SimpleEvents::Tutorial_NewShipsAvailable);
}

// Handles at most one key per frame, with Back ahead of the arrows. Back acts on release and the
// arrows on press. The methods called make their own Busy test, which asks the dialog manager a
// different question from the one here.
void SpaceshipUpdater::Update() {
  if (DialogManager::IsAnyDialogOpen()) return;
  if (engine::Input::GetKeyUp(engine::Key::Back)) CloseScene();
  else if (engine::Input::GetKeyDown(engine::Key::Right)) NextShip();
  else if (engine::Input::GetKeyDown(engine::Key::Left)) PrevShip();
}

// Gives the six rows the ship on show, each with its place in m_SpaceshipParameters as the
// parameter index.
void SpaceshipUpdater::AssignData() {
  Spaceship* ship = Ship();
  for (int i = 0; i < 6; ++i) {
    SpaceshipUIParameter* row = Row(i);
    if (!row) continue;
    row->SetParameter(ship, i);
    // A row left open from the former ship is closed by acting out a press on it: with the flag up
    // and the row selected, OnActivateParameter takes its closing branch. SelectionHandler isn't
    // used, as it would do nothing while a dialog is shown.
    if (row->Selected()) {
      row->clickedOnMe = true;
      EventHub::SendSimpleEvent(SimpleEvents::ActivateParameter);
      game_services::PlaySfx(row->m_SoundParameter);
    }
  }
}

// Refreshes what depends on the ship on show and the player's level: class, picture and lock.
// Despite its name it doesn't send the UpdateControls event; UpdateControlsChangable does that.
void SpaceshipUpdater::UpdateControls() {
  Spaceship* ship = Ship();
  GamePlayer* gp = Player();
  if (!ship || !gp) return;
  if (engine::Text* cls = m_ShipClass.Get()) {
    // Where the label has a localization component the id goes to that component; a plain label
    // gets the text already looked up.
    if (auto* loc = cls->gameObject()->GetComponent<TextUtils::TextLocalization>())
      loc->SetTextID(ship->GetSpaceshipTypeID());
    else cls->SetText(Localized(ship->GetSpaceshipTypeID()));
  }
  if (engine::Image* img = m_SpaceshipImage.Get()) {
    img->SetSprite(ship->m_Picture);
    // The size is reset to that of the new sprite before the ship's own scale is applied, so
    // pictures of different sizes don't inherit the former ship's dimensions.
    img->SetNativeSize();
    img->gameObject()->transform().localScale = {ship->m_PictureScale, ship->m_PictureScale, 1};
  }
  // A ship available at level 5 is locked for a player at level 4 and open at level 5.
  const bool locked = gp->PlayerLevel() < ship->m_AvailableAtLevel;
  if (engine::Button* b = m_MainShipButton.Get()) b->SetInteractable(!locked);
  if (engine::Image* lock = m_LockIcon.Get()) lock->gameObject()->SetActive(locked);
  // Only the locked look is set here. For an open ship the choice between price and main-ship text
  // depends on ownership and is made in UpdateControlsChangable.
  if (locked) SetMainShipButton(0);
  if (engine::Image* img = m_SpaceshipImage.Get()) {
    engine::Color c = img->GetColor();
    c.a = locked ? kLockedPictureAlpha : 1.0f;
    img->SetColor(c);
  }
  if (engine::Text* label = m_SetMainLabel.Get())
    label->SetColor(ToColor(locked ? Constants::UiColors::ButtonTextDisabled : Constants::UiColors::ButtonTextEnabled));
}

// Type 0 shows the level at which the ship becomes available, 1 its price, and anything else the
// text for an owned ship. The button's "Money" and "Text" children are switched so that one hides
// as the other shows.
void SpaceshipUpdater::SetMainShipButton(int type) {
  Spaceship* ship = Ship();
  GamePlayer* gp = Player();
  engine::Button* button = m_MainShipButton.Get();
  if (!ship || !gp || !button) return;
  engine::GameObject* money = button->gameObject()->Find("Money");
  engine::GameObject* text = button->gameObject()->Find("Text");
  auto* label = m_SetMainLabel ? m_SetMainLabel->gameObject()->GetComponent<TextUtils::TextLocalization>() : nullptr;
  switch (type) {
    case 0:
      if (money) money->SetActive(false);
      if (text) text->SetActive(true);
      // The token is stored before the text id is set, so that a label building its text during
      // that call finds this ship's level and not that of the ship before.
      game_services::SetToken("%SHIP_AVAIL_LEVEL%", std::to_string(ship->m_AvailableAtLevel));
      if (label) label->SetTextID("ID_SHIP_AVAILABLE_AT");
      break;
    case 1:
      if (text) text->SetActive(false);
      if (money) {
        money->SetActive(true);
        if (IconValue* iv = IconValueOf(money))
          if (engine::Text* t = iv->Value.Get()) t->SetText(std::to_string(ship->m_Price));
      }
      break;
    default:
      if (money) money->SetActive(false);
      if (text) text->SetActive(true);
      if (label) label->SetTextID(gp->IsMainShip() ? "ID_SHIP_MAIN" : "ID_SHIP_SET_MAIN");
      break;
  }
}

// Refreshes what a purchase, an upgrade or a new main ship can alter. The event goes first and is
// sent even without a ship or player, since the rows do their own checks.
void SpaceshipUpdater::UpdateControlsChangable() {
  EventHub::SendSimpleEvent(SimpleEvents::UpdateControls);
  Spaceship* ship = Ship();
  GamePlayer* gp = Player();
  if (!ship || !gp) return;
  // The whole number: the costs beside it are whole numbers too, so "1k" against
  // a price of 1200 would leave the player guessing.
  if (engine::Text* money = m_Money.Get()) money->SetText(std::to_string(gp->PlayerCredits()));
  if (engine::Text* name = m_ShipName.Get()) name->SetText(Localized(ship->m_LocalizedNameID));
  std::vector<Inventory::Record> minerals;
  if (Inventory* inv = Inventory::Instance()) minerals = inv->GetGroup(InventoryItemGroup::Minerals);
  for (size_t i = 0; i < m_Minerals.size(); ++i) {
    engine::GameObject* slot = m_Minerals[i].Get();
    if (!slot) continue;
    // Slots are filled in the order of the inventory's group. With three minerals and five slots,
    // slots 0 to 2 are filled and 3 and 4 are switched off; a record without an item also hides
    // its slot.
    InventoryItemBase* item = i < minerals.size() ? minerals[i].item.Get() : nullptr;
    slot->SetActive(item != nullptr);
    if (!item) continue;
    if (IconValue* iv = IconValueOf(slot)) {
      if (engine::Image* img = iv->Icon.Get()) img->SetSprite(item->Icon());
      if (engine::Text* t = iv->Value.Get()) t->SetText(std::to_string(minerals[i].count));
    }
  }
  if (minerals.size() > m_Minerals.size())
    engine::Log::Warning("Spaceship: " + std::to_string(minerals.size()) + " kinds of mineral but " +
                         std::to_string(m_Minerals.size()) + " slots; the rest are not shown.");
  // A locked ship is passed over so that the level text put there by UpdateControls stays on the
  // button.
  if (gp->PlayerLevel() >= ship->m_AvailableAtLevel) SetMainShipButton(ship->SpaceShipOwned() ? 2 : 1);
  // An expedition can be launched only while the current ship is the main one; StartExpedition
  // relies on this button state.
  if (engine::Button* launch = m_LaunchExpeditionButton.Get()) launch->SetInteractable(gp->IsMainShip());
}

// One button serves two purposes: for an owned ship it makes the ship the main one and saves, for
// any other it tries to buy. The interactable test repeats the lock here, so a call that doesn't
// come from the button itself is held to it too.
void SpaceshipUpdater::SetMainShip() {
  engine::Button* button = m_MainShipButton.Get();
  Spaceship* ship = Ship();
  GamePlayer* gp = Player();
  if (!button || !button->IsInteractable() || !ship || !gp || Busy()) return;
  if (ship->SpaceShipOwned()) {
    gp->SetCurrentAsMainShip();
    gp->SaveData();
    UpdateControlsChangable();
    game_services::PlaySfx(m_SoundMainShip);
    return;
  }
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  // Credits are compared before Buy is tried so that lack of money gets its own notice. A price of
  // 1200 with 1200 credits passes on to Buy.
  if (gp->PlayerCredits() < ship->m_Price) {
    dlg.SetNotice("ID_SHIP_NOT_ENOUGH_MONEY", "ID_RESUME");
    game_services::PlaySfx(m_SoundDisable);
  } else if (ship->Buy()) {
    dlg.SetNotice("ID_SHIP_BOUGHT", "ID_RESUME");
    UpdateControlsChangable();
    game_services::PlaySfx(m_SoundMainShip);
  } else {
    return;  // not buyable for another reason (the level): nothing to say beyond the locked button
  }
  // Shared by both notices above; the branch that has nothing to say returns before it, so no
  // dialog opens with a text left from earlier.
  dlg.Open();
}

// The panel's parent says which row is meant. The row's figures come from the index given by
// AssignData, but the upgrade is chosen by the designer's ParameterId, so the two must stand for
// the same parameter in each row.
void SpaceshipUpdater::ImproveBtnPressed(SpaceshipParameterDetails* spd) {
  Spaceship* ship = Ship();
  SpaceshipUIParameter* row = spd ? spd->Parent() : nullptr;
  if (!ship || !row || Busy()) return;
  switch (row->ParameterId) {
    case 0:
      ship->UpgradeEnergy();
      break;
    case 1:
      ship->UpgradeAir();
      break;
    case 2:
      ship->UpgradeFood();
      break;
    case 3:
      ship->UpgradeFuel();
      break;
    case 4:
      ship->UpgradeDrones();
      break;
    case 5:
      ship->UpgradeFuelPenalties();
      break;
    default:
      engine::Log::Error("Spaceship: a parameter row has the unknown id " + std::to_string(row->ParameterId));
      // An unknown id leaves before the refresh, the sound and the tutorial event, so nothing
      // suggests that an upgrade took place.
      return;
  }
  UpdateControlsChangable();
  game_services::PlaySfx(m_SoundUpgrade);
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
  engine::PrefsStore::Current().Flush();
}

// Depends on the rows sharing one details panel. It takes the panel from the first row that has
// one, and the panel's parent, not the row found here, decides what is improved.
void SpaceshipUpdater::ImproveSelected() {
  for (int i = 0; i < 6; ++i)
    if (SpaceshipUIParameter* row = Row(i))
      if (SpaceshipParameterDetails* d = row->Details()) {
        ImproveBtnPressed(d);
        return;
      }
}

void SpaceshipUpdater::NextShip() {
  GamePlayer* gp = Player();
  if (!gp || Busy()) return;
  // The player object moves on to another ship and returns it. The new reference must be stored
  // before AssignData, which hands the rows whatever ship is on show.
  m_SpaceShip = engine::Ref<Spaceship>(gp->NextShip());
  AssignData();
  UpdateControls();
  UpdateControlsChangable();
  game_services::PlaySfx(m_SoundNextShip);
}

// The mirror of NextShip; the order of the refreshing calls matters here in the same way.
void SpaceshipUpdater::PrevShip() {
  GamePlayer* gp = Player();
  if (!gp || Busy()) return;
  m_SpaceShip = engine::Ref<Spaceship>(gp->PrevShip());
  AssignData();
  UpdateControls();
  UpdateControlsChangable();
  game_services::PlaySfx(m_SoundNextShip);
}

void SpaceshipUpdater::StartExpedition() {
  GamePlayer* gp = Player();
  if (!gp || Busy()) return;
  // The button's state is checked again because the method can be called by name as well; a scene
  // without the button isn't held back.
  if (engine::Button* launch = m_LaunchExpeditionButton.Get(); launch && !launch->IsInteractable()) return;
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
  // Set before the map is opened, so that the map comes up on the galaxy the player is in and not
  // on one displayed earlier.
  gp->m_DisplayedGalaxy = gp->m_CurrentGalaxy;
  gp->OpenGlobalMap("Spaceship");
}

void SpaceshipUpdater::CloseScene() {
  GamePlayer* gp = Player();
  if (!gp || Busy()) return;
  if (engine::GameObject* curtain = m_Curtain.Get()) curtain->SetActive(true);
  // Looking through the ships changes the player's current one, so the main ship is made active
  // again before the scene closes.
  gp->ActivateMainShip();
  gp->CloseScene();
}

void SpaceshipUpdater::InfoButtonClick() { game_services::PlaySfx(m_SoundInfo); }
void SpaceshipUpdater::ChangeNameButtonClick() { game_services::PlaySfx(m_SoundChangeName); }

void SpaceshipUpdater::Cheats_Pumpitup() {
  if (Spaceship* ship = Ship()) ship->Cheats_Pumpitup();
  // Only the rows and an open details panel follow this event; the credits, minerals and main-ship
  // button are not redrawn.
  EventHub::SendSimpleEvent(SimpleEvents::UpdateControls);
}

void RegisterHangarTypes() {
  engine::Register<SpaceshipUIParameter>()
      .Field("ParameterId", &SpaceshipUIParameter::ParameterId)
      .Field("m_ProgressBarBack", &SpaceshipUIParameter::m_ProgressBarBack)
      .Field("m_Values", &SpaceshipUIParameter::m_Values)
      .Field("m_Background", &SpaceshipUIParameter::m_Background)
      .Field("m_UpgradeIcon", &SpaceshipUIParameter::m_UpgradeIcon)
      .Field("m_UpgradeIconStates", &SpaceshipUIParameter::m_UpgradeIconStates)
      .Field("m_Icon", &SpaceshipUIParameter::m_Icon)
      .Field("m_ParameterDetails", &SpaceshipUIParameter::m_ParameterDetails)
      .Field("m_NameID", &SpaceshipUIParameter::m_NameID)
      .Field("m_SoundParameter", &SpaceshipUIParameter::m_SoundParameter)
      .Method("SelectionHandler", &SpaceshipUIParameter::SelectionHandler);
  engine::Register<SpaceshipParameterDetails>()
      .Field("parent", &SpaceshipParameterDetails::parent)
      .Field("m_NameAndLevel", &SpaceshipParameterDetails::m_NameAndLevel)
      .Field("m_Progress", &SpaceshipParameterDetails::m_Progress)
      .Field("m_Icon", &SpaceshipParameterDetails::m_Icon)
      .Field("m_Money", &SpaceshipParameterDetails::m_Money)
      .Field("m_Mineral", &SpaceshipParameterDetails::m_Mineral)
      .Field("m_BottomPanel", &SpaceshipParameterDetails::m_BottomPanel)
      .Field("m_UpgradeButton", &SpaceshipParameterDetails::m_UpgradeButton)
      .Field("m_FullyUpgraded", &SpaceshipParameterDetails::m_FullyUpgraded);
  engine::Register<SpaceshipPlayerLevel>()
      .Field("m_CurrentLevel", &SpaceshipPlayerLevel::m_CurrentLevel)
      .Field("m_NextLevel", &SpaceshipPlayerLevel::m_NextLevel)
      .Field("m_Progress", &SpaceshipPlayerLevel::m_Progress)
      .Field("m_ProgressBar", &SpaceshipPlayerLevel::m_ProgressBar);
  // The name "ImproveBtnPressed" is bound to ImproveSelected, which takes no argument and finds
  // the panel itself; the method really called ImproveBtnPressed needs a panel passed in.
  engine::Register<SpaceshipUpdater>()
      .Field("m_SpaceShip", &SpaceshipUpdater::m_SpaceShip)
      .Field("m_GamePlayer", &SpaceshipUpdater::m_GamePlayer)
      .Field("m_SpaceshipParameters", &SpaceshipUpdater::m_SpaceshipParameters)
      .Field("m_Money", &SpaceshipUpdater::m_Money)
      .Field("m_Minerals", &SpaceshipUpdater::m_Minerals)
      .Field("m_ShipName", &SpaceshipUpdater::m_ShipName)
      .Field("m_ShipClass", &SpaceshipUpdater::m_ShipClass)
      .Field("m_SetMainLabel", &SpaceshipUpdater::m_SetMainLabel)
      .Field("m_MainShipButton", &SpaceshipUpdater::m_MainShipButton)
      .Field("m_LaunchExpeditionButton", &SpaceshipUpdater::m_LaunchExpeditionButton)
      .Field("m_ResourcesPanel", &SpaceshipUpdater::m_ResourcesPanel)
      .Field("m_SpaceshipImage", &SpaceshipUpdater::m_SpaceshipImage)
      .Field("m_LockIcon", &SpaceshipUpdater::m_LockIcon)
      .Field("m_Curtain", &SpaceshipUpdater::m_Curtain)
      .Field("m_OpenSound", &SpaceshipUpdater::m_OpenSound)
      .Field("m_SoundNextShip", &SpaceshipUpdater::m_SoundNextShip)
      .Field("m_SoundMainShip", &SpaceshipUpdater::m_SoundMainShip)
      .Field("m_SoundInfo", &SpaceshipUpdater::m_SoundInfo)
      .Field("m_SoundUpgrade", &SpaceshipUpdater::m_SoundUpgrade)
      .Field("m_SoundChangeName", &SpaceshipUpdater::m_SoundChangeName)
      .Field("m_SoundDisable", &SpaceshipUpdater::m_SoundDisable)
      .Method("NextShip", &SpaceshipUpdater::NextShip)
      .Method("PrevShip", &SpaceshipUpdater::PrevShip)
      .Method("SetMainShip", &SpaceshipUpdater::SetMainShip)
      .Method("StartExpedition", &SpaceshipUpdater::StartExpedition)
      .Method("CloseScene", &SpaceshipUpdater::CloseScene)
      .Method("ImproveBtnPressed", &SpaceshipUpdater::ImproveSelected)
      .Method("InfoButtonClick", &SpaceshipUpdater::InfoButtonClick)
      .Method("ChangeNameButtonClick", &SpaceshipUpdater::ChangeNameButtonClick)
      .Method("Cheats_Pumpitup", &SpaceshipUpdater::Cheats_Pumpitup);
}
