/*
 * Draws the cabin's resources, crew parameters, flight progress, penalty sign and power-ups, and
 * passes presses on to the expedition, its resources and the inventory. The widgets that follow
 * the game connect handlers to EventHub and disconnect them in OnDestroy. Events carry no values
 * here: each handler reads the current state from the resource, expedition or inventory it refers
 * to. Value changes redraw numbers, bars and alarm lights, while expense changes redraw predicted
 * deltas, the speed token and the level buttons. ShowResource and AlarmLight hold the drawing that
 * several widgets share.
 */
#include "screens/cabin/CabinWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "expedition/Expedition.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/ExpeditionFields.h"
#include "foundation/Constants.h"
#include "foundation/EventHub.h"
#include "foundation/GameServices.h"
#include "progression/GamePlayer.h"
#include "ui/LongPressEventTrigger.h"

namespace {

engine::Color FromColor32(Color32 c) { return engine::Color::FromRgba8(c.r, c.g, c.b, c.a); }

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kRed = engine::Color::FromRgba8(255, 72, 72);
const engine::Color kYellow = engine::Color::FromRgba8(255, 230, 0);
const engine::Color kGreen = engine::Color::FromRgba8(0, 255, 0);

// Like Write below, it accepts null, so callers can pass an optional label straight from its
// reference.
void SetTextColor(engine::Text* text, engine::Color c) {
  if (text) text->SetColor(c);
}

void Write(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

// Gives "+5" for 5, "0" for 0 and "-3" for -3; the minus comes from to_string.
std::string Signed(int v) { return v > 0 ? "+" + std::to_string(v) : std::to_string(v); }

// Fades a widget to a quarter opacity and back three times, then plays its sound.
void BlinkObject(engine::GameObject* obj, const engine::AudioClipRef& sound) {
  if (!obj) return;
  // The callback captures the sound by value, because it runs after this function has returned and
  // its reference parameter is gone.
  engine::Tween::Alpha(obj, 0.25f, 0.5f).SetFrom(1.0f).SetLoopPingPong(3).SetOnComplete([sound] {
    game_services::PlaySfx(sound);
  });
}

// Without a text service the id itself is returned, so a missing translation source shows up as
// the raw id.
std::string LocalizedText(const std::string& id) {
  auto& f = GameServices::Get().localizedText;
  return f ? f(id) : id;
}

}  // namespace

// ---- bars ----

int ProgressBar::Value() const {
  // No number is stored: the value is read back from the picture's fill, with the fraction
  // dropped. A fill of 0.5 gives 50, and a missing picture gives 0.
  engine::Image* img = foregroundImage.Get();
  return img ? static_cast<int>(img->fillAmount() * 100.0f) : 0;
}

void ProgressBar::SetValue(int value) {
  // A value may arrive before Start has run, so the picture is looked up here too. Values are
  // percentages: 45 sets a fill of 0.45.
  if (!foregroundImage) foregroundImage = engine::Ref<engine::Image>(gameObject()->GetComponent<engine::Image>());
  if (engine::Image* img = foregroundImage.Get()) img->SetFillAmount(static_cast<float>(value) / 100.0f);
}

// An Image on the widget itself replaces whatever foregroundImage was set to; without one the set
// reference stays.
void ProgressBar::Start() {
  // The widget's own picture is the bar.
  if (auto* own = gameObject()->GetComponent<engine::Image>()) foregroundImage = engine::Ref<engine::Image>(own);
}

// Takes a fraction, where ProgressBar takes a percentage. Negative values become 0; there is no
// upper limit here, so m_value can exceed 1.
void ProgressBarCircle::SetValue(float value) {
  m_value = std::max(value, 0.0f);
  if (engine::Image* img = m_progressBarImage.Get()) img->SetFillAmount(m_value);
}

void ProgressBarCircle::Awake() {
  if (!m_progressBarImage) m_progressBarImage = engine::Ref<engine::Image>(gameObject()->GetComponent<engine::Image>());
  // Clears the fill that the picture was set up with, so the ring starts empty.
  if (engine::Image* img = m_progressBarImage.Get()) img->SetFillAmount(0);
}

// ---- penalty sign ----

engine::Image* PenaltySign::Picture() const {
  // A picture set in m_image wins; otherwise the sign's own Image is used, which may be null.
  return m_image ? m_image.Get() : gameObject()->GetComponent<engine::Image>();
}

std::string PenaltySign::GetSprite(Sector::Type type) const {
  if (!Sector::IsPenalty(type)) return {};
  // The icons follow the order of the enum, starting at Penalty_HardJump: that type takes icons[0]
  // and the type one higher takes icons[1]. Reordering the enum means reordering the icons. A list
  // that is too short gives an empty name instead of reading past its end.
  size_t i = static_cast<size_t>(static_cast<int>(type) - static_cast<int>(Sector::Type::Penalty_HardJump));
  return i < icons.size() ? icons[i] : std::string();
}

// A type without a case here gets an empty tip id, so a new penalty needs its own line.
const char* PenaltySign::TipId(Sector::Type type) {
  switch (type) {
    case Sector::Type::Penalty_HardJump: return "ID_TIPS_PENALTY_HARDJUMP";
    case Sector::Type::Penalty_DangerousRadiation: return "ID_TIPS_PENALTY_DANGRADIATION";
    case Sector::Type::Penalty_UnknownRadiation: return "ID_TIPS_PENALTY_UNKNOWNRADIATION";
    case Sector::Type::Penalty_DarkSector: return "ID_TIPS_PENALTY_DARKSECTOR";
    default: return "";
  }
}

void PenaltySign::Setup(const Sector& sector, bool animate) { Setup(sector.SectorType(), animate); }

// For a sector without a penalty the whole object is switched off, and the picture and tip keep
// their last values. Otherwise the object is activated before the picture, fade and tip are set.
void PenaltySign::Setup(Sector::Type type, bool animate) {
  if (!Sector::IsPenalty(type)) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  engine::Image* img = Picture();
  if (img) img->SetSprite(GetSprite(type));
  // The fade loops without end, so a second Setup must not add another one on top; the running
  // fade simply carries on under the new picture.
  if (animate && img && !m_fade.IsRunning())
    m_fade = engine::Tween::Alpha(img, 0.5f, 1.5f).SetLoopPingPong(-1).SetOwner(this);
  // Set on each call, so that the long-press tip matches the penalty being shown.
  if (auto* tip = GetComponent<TipLongPressEventTrigger>()) tip->m_tipTextId = TipId(type);
}

// ---- alarm ----

void AlarmLight::Update(engine::GameObject* alarm, bool on) {
  if (!alarm) return;
  // m_known separates "not drawn yet" from "off", so the first call applies its state whatever it
  // is. Later calls with the same state return here; otherwise the pulse would start over with
  // each value change.
  if (m_known && on == m_on) return;
  m_known = true;
  m_on = on;
  // Ends the old pulse before the alpha is set by hand below, or the tween would write over it.
  engine::Tween::Cancel(alarm);
  auto* img = alarm->GetComponent<engine::Image>();
  if (on) {
    if (img) {
      // The light becomes transparent before it is activated, so it does not show at full strength
      // before the pulse begins.
      engine::Color c = img->GetColor();
      c.a = 0;
      img->SetColor(c);
    }
    alarm->SetActive(true);
    // "PeopleCalmAlarms" (the settings for people, app/PeopleSettings.h): a slow pulse
    // that never goes dark instead of the one-second flash.
    if (engine::Prefs::GetInt("PeopleCalmAlarms", 0) != 0)
      engine::Tween::Alpha(alarm, 1.0f, 2.5f).SetFrom(0.6f).SetLoopPingPong(-1);
    else engine::Tween::Alpha(alarm, 1.0f, 1.0f).SetFrom(0.0f).SetLoopPingPong(-1);
  } else {
    alarm->SetActive(false);
    if (img) {
      // The pulse may have been stopped at any alpha, so the picture is put back to opaque.
      engine::Color c = img->GetColor();
      c.a = 1;
      img->SetColor(c);
    }
  }
}

// Both targets are optional. The bar gets a percentage: 37 of 50 is 3700 / 50 = 74. Multiplying
// before dividing keeps the share that whole-number division would lose, and a maximum of 0 draws
// an empty bar instead of dividing by zero.
void ShowResource(const BasicResource& resource, engine::Text* value, ProgressBar* bar) {
  if (value) resource.showParameter(*value);
  if (bar) bar->SetValue(resource.MaxValue() == 0 ? 0 : resource.CurrentValue() * 100 / resource.MaxValue());
}

// ---- energy ----

void CabinEnergyResource::Awake() {
  // Each Connect here needs the matching Disconnect in OnDestroy, with the same event and method,
  // so that the hub does not keep a handler of a destroyed widget. The other widgets below follow
  // the same pairing.
  EventHub::Connect(SimpleEvents::ParameterValueChanged, this, &CabinEnergyResource::Redraw);
  EventHub::Connect(SimpleEvents::NotEnoughEnergy, this, &CabinEnergyResource::Blink);
}

void CabinEnergyResource::OnDestroy() {
  EventHub::Disconnect(SimpleEvents::ParameterValueChanged, this, &CabinEnergyResource::Redraw);
  EventHub::Disconnect(SimpleEvents::NotEnoughEnergy, this, &CabinEnergyResource::Blink);
}

void CabinEnergyResource::Redraw() {
  PrimaryResource* r = m_resource.Get();
  if (!r) return;
  ShowResource(*r, m_Value.Get(), m_ProgressBar.Get());
  Write(m_Delta.Get(), "+" + std::to_string(r->Delta()));
  // The alarm includes the limit itself: with a limit of 20, a value of 20 already lights it and
  // 21 does not.
  m_alarm.Update(m_Alarm.Get(), r->CurrentValue() <= r->MinAlarmValue());
}

void CabinEnergyResource::Blink() { BlinkObject(gameObject(), m_NotEnoughSound); }

// ---- drones ----

void CabinDrones::Awake() {
  EventHub::Connect(SimpleEvents::ParameterValueChanged, this, &CabinDrones::Redraw);
  EventHub::Connect(SimpleEvents::NotEnoughDrones, this, &CabinDrones::Blink);
  // Draws at once, without waiting for the first event as the energy widget does.
  Redraw();
}

void CabinDrones::OnDestroy() {
  EventHub::Disconnect(SimpleEvents::ParameterValueChanged, this, &CabinDrones::Redraw);
  EventHub::Disconnect(SimpleEvents::NotEnoughDrones, this, &CabinDrones::Blink);
}

// Drones have neither a delta label nor an alarm light, so the shared value and bar are all there
// is to draw.
void CabinDrones::Redraw() {
  if (SpecialResource* r = m_resource.Get()) ShowResource(*r, m_Value.Get(), m_ProgressBar.Get());
}

void CabinDrones::Blink() { BlinkObject(gameObject(), m_NotEnoughSound); }

// ---- air, food, fuel ----

void CabinSecondaryResource::Awake() {
  EventHub::Connect(SimpleEvents::ParameterValueChanged, this, &CabinSecondaryResource::Redraw);
  EventHub::Connect(SimpleEvents::ExpensesTypeChanged, this, &CabinSecondaryResource::RedrawDelta);
}

void CabinSecondaryResource::OnDestroy() {
  EventHub::Disconnect(SimpleEvents::ParameterValueChanged, this, &CabinSecondaryResource::Redraw);
  EventHub::Disconnect(SimpleEvents::ExpensesTypeChanged, this, &CabinSecondaryResource::RedrawDelta);
}

// Leaves the delta alone: it is written by RedrawDelta, which has its own event,
// ExpensesTypeChanged.
void CabinSecondaryResource::Redraw() {
  SecondaryResource* r = m_resource.Get();
  if (!r) return;
  ShowResource(*r, m_Value.Get(), m_ProgressBar.Get());
  m_alarm.Update(m_Alarm.Get(), r->CurrentValue() <= r->MinAlarmValue());
}

void CabinSecondaryResource::RedrawDelta() {
  if (SecondaryResource* r = m_resource.Get()) Write(m_Delta.Get(), Signed(r->TurnDelta()));
}

// ---- health, strength ----

void CabinParameterWidget::Awake() {
  // The shared part of the health and strength widgets. The derived classes supply only Parameter
  // and PredictDelta; connecting, drawing and the alarm are done here.
  EventHub::Connect(SimpleEvents::ParameterValueChanged, this, &CabinParameterWidget::Redraw);
  EventHub::Connect(SimpleEvents::ExpensesTypeChanged, this, &CabinParameterWidget::RedrawDelta);
}

void CabinParameterWidget::OnDestroy() {
  EventHub::Disconnect(SimpleEvents::ParameterValueChanged, this, &CabinParameterWidget::Redraw);
  EventHub::Disconnect(SimpleEvents::ExpensesTypeChanged, this, &CabinParameterWidget::RedrawDelta);
}

// The repair costs are written once, as negative numbers: a cost of 15 reads "-15". Redraw later
// changes only their colour.
void CabinParameterWidget::Start() {
  if (GameParameter* p = Parameter()) {
    Write(m_Energy.Get(), std::to_string(-p->EnergyForRepairing()));
    Write(m_Drones.Get(), std::to_string(-p->DronesForRepairing()));
  }
}

void CabinParameterWidget::Redraw() {
  GameParameter* p = Parameter();
  Expedition* e = m_Expedition.Get();
  if (!p || !e) return;
  ShowResource(*p, m_Value.Get(), m_ProgressBar.Get());
  // A cost turns red when the expedition holds less than it; holding exactly the cost counts as
  // enough.
  SetTextColor(m_Energy.Get(), e->CurrentEnergy() < p->EnergyForRepairing() ? kRed : kWhite);
  SetTextColor(m_Drones.Get(), e->DronesAvailable() < p->DronesForRepairing() ? kRed : kWhite);
  // The prediction is redrawn on value changes too, not only when an expenses level changes.
  RedrawDelta();
  m_alarm.Update(m_Alarm.Get(), p->CurrentValue() <= p->MinAlarmValue());
}

// Shows what the expedition predicts for the parameter. A loss is red; zero and gains are white,
// and gains carry no plus sign.
void CabinParameterWidget::RedrawDelta() {
  if (!Parameter() || !m_Expedition) return;
  int d = PredictDelta();
  Write(m_Delta.Get(), std::to_string(d));
  SetTextColor(m_Delta.Get(), d < 0 ? kRed : kWhite);
}

// The parameter is looked up through the expedition on each call, so the widget needs no reference
// of its own. Null when the expedition or its parameter is missing, which the callers in the base
// class check.
GameParameter* CabinHealthParameter::Parameter() const {
  Expedition* e = m_Expedition.Get();
  return e ? e->m_Health.Get() : nullptr;
}
int CabinHealthParameter::PredictDelta() const { return m_Expedition ? m_Expedition->PredictHealthDelta() : 0; }

// Works as in the health widget, with the expedition's strength in place of its health.
GameParameter* CabinStrengthParameter::Parameter() const {
  Expedition* e = m_Expedition.Get();
  return e ? e->m_Strength.Get() : nullptr;
}
int CabinStrengthParameter::PredictDelta() const { return m_Expedition ? m_Expedition->PredictStrengthDelta() : 0; }

// ---- expedition info ----

void CabinExpeditionInfo::Start() {
  Expedition* e = m_Expedition.Get();
  GamePlayer* gp = GamePlayer::Instance();
  // The number shown is one more than the player's count: a count of 4 gives expedition 5, and
  // without a player it is 1.
  game_services::SetToken("%EXP_NUMBER%",
                          std::to_string((gp ? static_cast<long long>(gp->ExpeditionCount()) : 0LL) + 1));
  if (e) Write(m_EnergyLabel.Get(), std::to_string(-e->EnergyToJumpOut()));
  // Connecting happens in Start, so the panel can be destroyed before it ever connected. The flag
  // tells OnDestroy whether there is anything to undo, and keeps a repeated Start from connecting
  // twice.
  if (!m_connected) {
    m_connected = true;
    EventHub::Connect(SimpleEvents::ExpeditionTurnEnd, this, &CabinExpeditionInfo::OnTurnEnd);
    EventHub::Connect(SimpleEvents::ExpensesTypeChanged, this, &CabinExpeditionInfo::OnExpensesChanged);
    EventHub::Connect(SimpleEvents::ParameterValueChanged, this, &CabinExpeditionInfo::OnParameterChanged);
    EventHub::Connect(SimpleEvents::LeaveSector, this, &CabinExpeditionInfo::OnLeaveSector);
  }
  // The expedition may have announced its start before this panel started: draw once now.
  if (e && e->CurrentSector()) {
    OnTurnEnd();
    OnExpensesChanged();
    OnParameterChanged();
  }
}

void CabinExpeditionInfo::OnDestroy() {
  if (!m_connected) return;
  EventHub::Disconnect(SimpleEvents::ExpeditionTurnEnd, this, &CabinExpeditionInfo::OnTurnEnd);
  EventHub::Disconnect(SimpleEvents::ExpensesTypeChanged, this, &CabinExpeditionInfo::OnExpensesChanged);
  EventHub::Disconnect(SimpleEvents::ParameterValueChanged, this, &CabinExpeditionInfo::OnParameterChanged);
  EventHub::Disconnect(SimpleEvents::LeaveSector, this, &CabinExpeditionInfo::OnLeaveSector);
}

// Without a set button, takes one found among the panel's children; the result may still be null.
engine::Button* CabinExpeditionInfo::LeaveButton() const {
  if (m_LeaveButton) return m_LeaveButton.Get();
  return gameObject()->GetComponentInChildren<engine::Button>();
}

void CabinExpeditionInfo::OnTurnEnd() {
  Expedition* e = m_Expedition.Get();
  if (!e) return;
  // Steps count from 0 and turns are shown from 1, so step 0 reads as turn 1.
  game_services::SetToken("%TURN_NUMBER%", std::to_string(e->Step() + 1));
  Sector* s = e->CurrentSector();
  // Hundredths as whole numbers, rounded like the speed label: 2.1 is 209.99998 in float.
  const long long covered = RoundedFloatProduct(e->CurrentDistance(), 100.0f);
  const long long full = RoundedFloatProduct(e->FullDistance(), 100.0f);
  if (s && s->SectorType() == Sector::Type::Penalty_DarkSector) {
    Write(m_Value.Get(), std::to_string(covered) + "/???");
    SetTextColor(m_Value.Get(), kYellow);
    if (m_ProgressBar) m_ProgressBar->SetValue(0);
  } else {
    // A distance of 2.1 out of 7 reads "210/700" and fills the bar to 30. The bar divides by the
    // full distance, so a distance of 0 is caught and drawn as empty.
    Write(m_Value.Get(), std::to_string(covered) + "/" + std::to_string(full));
    SetTextColor(m_Value.Get(), kWhite);
    if (m_ProgressBar)
      m_ProgressBar->SetValue(e->FullDistance() > 0 ? static_cast<int>(RoundHalfEven(
                                                          e->CurrentDistance() * 100.0f / e->FullDistance()))
                                                    : 0);
  }
  // This handler runs at each turn end, and the flag keeps the endless colour and scale loops from
  // being started again. It is set only once a button is found, so a later turn end can still
  // start them.
  if (e->WeMadeIt() && !m_leaveAnimating) {
    if (engine::Button* b = LeaveButton()) {
      m_leaveAnimating = true;
      engine::GameObject* obj = b->gameObject();
      if (auto* img = obj->GetComponent<engine::Image>())
        engine::Tween::Color(img, kGreen, 1.0f).SetLoopPingPong(-1).SetOwner(this);
      engine::Tween::Scale(obj, {1.25f, 1.25f, 1}, 1.0f).SetLoopPingPong(-1).SetOwner(this);
    }
  }
}

void CabinExpeditionInfo::OnExpensesChanged() {
  Expedition* e = m_Expedition.Get();
  if (!e) return;
  game_services::SetToken("%EXP_SPEED%",
                          "+" + std::to_string(RoundedFloatProduct(e->CurrentSpeed(), 100.0f)));
}

// The jump cost turns red while the energy does not cover it; its text was written in Start and
// does not change here.
void CabinExpeditionInfo::OnParameterChanged() {
  Expedition* e = m_Expedition.Get();
  if (!e) return;
  SetTextColor(m_EnergyLabel.Get(),
               e->CurrentEnergy() < e->EnergyToJumpOut() ? kRed : FromColor32(Constants::UiColors::SectorInfoDelta));
}

// Reached through the LeaveSector event and by name through the type registry. The tutorial event
// is sent before the expedition acts on the request.
void CabinExpeditionInfo::OnLeaveSector() {
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial_ExpeditionCompletePressed);
  if (Expedition* e = m_Expedition.Get()) e->LeaveSector();
}

// ---- power-ups ----

int PowerUpButton::GetCount() const {
  // Without an inventory the count is 0, which Setup draws as the switched-off look.
  Inventory* inv = Inventory::Instance();
  return inv ? inv->GetCount(m_InventoryItemId) : 0;
}

void PowerUpButton::Setup() { Setup(GetCount()); }

// The count is a parameter so that CabinPowerupsPanel can show a sum on its short panel's button
// instead of the count of a single item. The parts are found by name, so "Icon", "TextPanel" and
// "TextPanel/Text" must keep their names; a missing part is skipped.
void PowerUpButton::Setup(int count) {
  if (engine::GameObject* icon = gameObject()->Find("Icon"))
    if (auto* img = icon->GetComponent<engine::Image>()) img->SetSprite(count > 0 ? m_PowerButtonOn : m_PowerButtonOff);
  if (auto* back = gameObject()->GetComponent<engine::Image>()) back->SetSprite(count > 0 ? m_BackOn : m_BackOff);
  engine::GameObject* panel = gameObject()->Find("TextPanel");
  if (!panel) return;
  // A count that comes back from zero shows its panel again.
  panel->SetActive(count != 0);
  if (count != 0)
    if (engine::GameObject* t = gameObject()->Find("TextPanel/Text"))
      if (auto* text = t->GetComponent<engine::Text>()) text->SetText(std::to_string(count));
}

void PowerUpButton::ApplyPowerUp() {
  // After the flight's result a power-up would be spent for nothing.
  if (Expedition* e = Expedition::Running(); e && e->Ended()) return;
  Inventory* inv = Inventory::Instance();
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  // The question belongs to the flight: it closes when the flight ends.
  dlg.SetOwner(Expedition::Running());
  InventoryItemBase* item = inv ? inv->GetItem(m_InventoryItemId) : nullptr;
  // Both conditions are needed: the count shows that there is one to spend, and the item supplies
  // the texts of the question.
  if (GetCount() >= 1 && item) {
    EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
    game_services::SetToken("%POWERUP_NAME%", LocalizedText(item->NameId()));
    // The answer comes later, so the callback copies the id and fetches the inventory again
    // instead of relying on this button or the pointer above. Nothing is spent until the callback
    // runs.
    const InventoryItemId id = m_InventoryItemId;
    dlg.SetQuestion(item->DescriptionId() + "+ID_POWERUP_APPLY_Q", "ID_YES", "ID_NO", [id] {
      if (Inventory* i = Inventory::Instance()) i->ConsumeItem(id, 1);
    });
    dlg.Open();
    return;
  }
  // Reached when the count is 0, the item is unknown or there is no inventory.
  dlg.SetNotice("ID_CABIN_NOPOWERUP", "ID_RESUME");
  dlg.Open();
}

void CabinPowerupsPanel::Awake() {
  m_panelsShownState = false;
  UpdatePanel();
  EventHub::Connect(SimpleEvents::InventoryChanged, this, &CabinPowerupsPanel::UpdatePanel);
}

void CabinPowerupsPanel::OnDestroy() {
  EventHub::Disconnect(SimpleEvents::InventoryChanged, this, &CabinPowerupsPanel::UpdatePanel);
}

// Redraws each button of the long panel and adds up their counts for the short one. Without the
// long panel or its "Content" child nothing is drawn, the short panel included.
void CabinPowerupsPanel::UpdatePanel() {
  engine::GameObject* longPanel = m_longPanel.Get();
  engine::GameObject* content = longPanel ? longPanel->Find("Content") : nullptr;
  if (!content) return;
  int sum = 0;
  std::vector<engine::GameObject*> children = content->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* b = (*it)->GetComponent<PowerUpButton>()) {
      sum += b->GetCount();
      b->Setup();
    }
  }
  // The total is capped at two digits: counts of 60 and 55 add up to 115 and show as 99.
  if (engine::GameObject* shortPanel = m_shortPanel.Get())
    if (auto* b = shortPanel->GetComponentInChildren<PowerUpButton>(true)) b->Setup(std::min(sum, 99));
}

void CabinPowerupsPanel::ShowLongPanel() {
  // A call while the panel is already shown must not play the sound again.
  if (m_panelsShownState) return;
  game_services::PlaySfx(m_itemsPanelOpenCloseClip);
  m_panelsShownState = true;
  if (m_shortPanel) m_shortPanel->SetActive(false);
  if (engine::GameObject* lp = m_longPanel.Get()) {
    lp->SetActive(true);
    UpdatePanel();
    // Drops a hide that has not finished, whose callback would switch the panel off again. The
    // position is then reset, because HideLongPanel moves the panel to x = 350.
    engine::Tween::Cancel(lp);
    lp->transform().localPosition = {0, 0, 0};
  }
}

// The state flag flips at once, but the panels change places only in the completion callback,
// after the panel has been moved aside. The move takes no time, so it is a jump and not a slide.
void CabinPowerupsPanel::HideLongPanel() {
  if (!m_panelsShownState) return;
  game_services::PlaySfx(m_itemsPanelOpenCloseClip);
  m_panelsShownState = false;
  engine::GameObject* lp = m_longPanel.Get();
  if (!lp) return;
  engine::Tween::Move(lp, {350, 0, 0}, 0.0f).SetOwner(this).SetOnComplete([this] {
    if (m_shortPanel) m_shortPanel->SetActive(true);
    if (m_longPanel) m_longPanel->SetActive(false);
    UpdatePanel();
  });
}

void CabinPowerupsPanel::TogglePanel() {
  if (m_panelsShownState) HideLongPanel();
  else ShowLongPanel();
}

// ---- expenses levels ----

void ExpensesLevelButton::Awake() {
  EventHub::Connect(SimpleEvents::ExpensesTypeChanged, this, &ExpensesLevelButton::Redraw);
  // A click only sets the level on the resource. The look changes when ExpensesTypeChanged comes
  // back, so the button that loses the selection is redrawn by the same event as the one that
  // gains it.
  if (auto* b = gameObject()->GetComponent<engine::Button>()) b->onClick.AddListener([this] { Select(); });
}

void ExpensesLevelButton::OnDestroy() {
  EventHub::Disconnect(SimpleEvents::ExpensesTypeChanged, this, &ExpensesLevelButton::Redraw);
}

// Asks the resource each time instead of remembering the click, so a level set from elsewhere
// shows correctly too. Without a resource no button counts as selected.
bool ExpensesLevelButton::Selected() const {
  SecondaryResource* r = m_resource.Get();
  return r && r->ExpensesIndex() == m_level;
}

void ExpensesLevelButton::Select() {
  if (SecondaryResource* r = m_resource.Get()) r->setExpensesType(m_level);
}

void ExpensesLevelButton::Redraw() {
  auto* img = gameObject()->GetComponent<engine::Image>();
  if (img) img->SetSprite(Selected() ? m_selectedSprite : m_normalSprite);
}

// ---- registration ----

namespace {
// The address of an inherited member has the base class in its type, while the registrar of D is
// given members of D. Template deduction does not make that conversion by itself, so the cast does
// it explicitly.
template <typename D, typename B, typename M>
M D::*AsDerived(M B::*member) {
  return static_cast<M D::*>(member);
}

// Lists the fields that health and strength inherit, once for both. A new field in
// CabinParameterWidget that needs registering belongs here.
template <typename D>
void ParameterWidgetFields(engine::Registrar<D>& r) {
  r.Field("m_Expedition", AsDerived<D>(&CabinParameterWidget::m_Expedition))
      .Field("m_Delta", AsDerived<D>(&CabinParameterWidget::m_Delta))
      .Field("m_Value", AsDerived<D>(&CabinParameterWidget::m_Value))
      .Field("m_Energy", AsDerived<D>(&CabinParameterWidget::m_Energy))
      .Field("m_Drones", AsDerived<D>(&CabinParameterWidget::m_Drones))
      .Field("m_ProgressBar", AsDerived<D>(&CabinParameterWidget::m_ProgressBar))
      .Field("m_Alarm", AsDerived<D>(&CabinParameterWidget::m_Alarm));
}
}  // namespace

void RegisterCabinWidgetTypes() {
  engine::Register<ProgressBar>().Field("foregroundImage", &ProgressBar::foregroundImage);
  engine::Register<ProgressBarCircle>()
      .Field("m_progressBarImage", &ProgressBarCircle::m_progressBarImage)
      .Field("m_value", &ProgressBarCircle::m_value);
  engine::Register<PenaltySign>().Field("icons", &PenaltySign::icons).Field("m_image", &PenaltySign::m_image);
  engine::Register<CabinEnergyResource>()
      .Field("m_resource", &CabinEnergyResource::m_resource)
      .Field("m_Delta", &CabinEnergyResource::m_Delta)
      .Field("m_Value", &CabinEnergyResource::m_Value)
      .Field("m_ProgressBar", &CabinEnergyResource::m_ProgressBar)
      .Field("m_Alarm", &CabinEnergyResource::m_Alarm)
      .Field("m_NotEnoughSound", &CabinEnergyResource::m_NotEnoughSound);
  engine::Register<CabinDrones>()
      .Field("m_resource", &CabinDrones::m_resource)
      .Field("m_Value", &CabinDrones::m_Value)
      .Field("m_ProgressBar", &CabinDrones::m_ProgressBar)
      .Field("m_NotEnoughSound", &CabinDrones::m_NotEnoughSound);
  engine::Register<CabinSecondaryResource>()
      .Field("m_resource", &CabinSecondaryResource::m_resource)
      .Field("m_Delta", &CabinSecondaryResource::m_Delta)
      .Field("m_Value", &CabinSecondaryResource::m_Value)
      .Field("m_ProgressBar", &CabinSecondaryResource::m_ProgressBar)
      .Field("m_Alarm", &CabinSecondaryResource::m_Alarm);
  {
    // The registrar is kept in a variable because ParameterWidgetFields takes it by non-const
    // reference, which a temporary cannot bind to.
    auto r = engine::Register<CabinHealthParameter>();
    ParameterWidgetFields(r);
  }
  {
    auto r = engine::Register<CabinStrengthParameter>();
    ParameterWidgetFields(r);
  }
  engine::Register<CabinExpeditionInfo>()
      .Field("m_Expedition", &CabinExpeditionInfo::m_Expedition)
      .Field("m_Value", &CabinExpeditionInfo::m_Value)
      .Field("m_EnergyLabel", &CabinExpeditionInfo::m_EnergyLabel)
      .Field("m_ProgressBar", &CabinExpeditionInfo::m_ProgressBar)
      .Field("m_LeaveButton", &CabinExpeditionInfo::m_LeaveButton)
      .Method("OnLeaveSector", &CabinExpeditionInfo::OnLeaveSector);
  // Setup is overloaded, so the cast below picks the version without arguments, which reads the
  // count itself.
  engine::Register<PowerUpButton>()
      .Field("m_PowerButtonOn", &PowerUpButton::m_PowerButtonOn)
      .Field("m_PowerButtonOff", &PowerUpButton::m_PowerButtonOff)
      .Field("m_BackOn", &PowerUpButton::m_BackOn)
      .Field("m_BackOff", &PowerUpButton::m_BackOff)
      .Field("m_InventoryItemId", &PowerUpButton::m_InventoryItemId)
      .Method("ApplyPowerUp", &PowerUpButton::ApplyPowerUp)
      .Method("Setup", static_cast<void (PowerUpButton::*)()>(&PowerUpButton::Setup));
  // The show and hide methods are registered beside the toggle, so each can be called by name;
  // their checks of the state flag make repeated calls harmless.
  engine::Register<CabinPowerupsPanel>()
      .Field("m_shortPanel", &CabinPowerupsPanel::m_shortPanel)
      .Field("m_longPanel", &CabinPowerupsPanel::m_longPanel)
      .Field("m_itemsPanelOpenCloseClip", &CabinPowerupsPanel::m_itemsPanelOpenCloseClip)
      .Method("TogglePanel", &CabinPowerupsPanel::TogglePanel)
      .Method("ShowLongPanel", &CabinPowerupsPanel::ShowLongPanel)
      .Method("HideLongPanel", &CabinPowerupsPanel::HideLongPanel);
  engine::Register<ExpensesLevelButton>()
      .Field("m_resource", &ExpensesLevelButton::m_resource)
      .Field("m_level", &ExpensesLevelButton::m_level)
      .Field("m_selectedSprite", &ExpensesLevelButton::m_selectedSprite)
      .Field("m_normalSprite", &ExpensesLevelButton::m_normalSprite)
      .Method("Select", &ExpensesLevelButton::Select);
}
