/*
 * Runs one flight through a sector, from loading the ship's quantities to handing the result to
 * the player profile. A turn passes from makeStep to makeStepImplementation, generateEvent,
 * EventResultHandler and AfterEventDialog, with dialog answers carrying control from one stage to
 * the next. Distance, step count and story progress live in the sector held by the profile, so
 * without a profile or a sector no turn is made. Finish sets m_ended, the latch that the turn,
 * leave, cheat and after-event methods test before they act.
 */
#include "expedition/Expedition.h"

#include <algorithm>
#include <cmath>

#include "achievements/AchievementsManager.h"
#include "engine/core/Checked.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/GameEvent.h"
#include "expedition/Inventory.h"
#include "foundation/Constants.h"
#include "foundation/DataProblems.h"
#include "foundation/EventHub.h"
#include "foundation/GameServices.h"
#include "foundation/Helpers.h"
#include "progression/Episode.h"
#include "progression/GamePlayer.h"
#include "progression/ProbabilityByLevel.h"
#include "progression/Statistics.h"
#include "ships/Spaceship.h"

namespace {
// The static sits inside the function, so it is built on the first call and can be used by other
// static initialisers whatever order they run in.
engine::Ref<Expedition>& RunningSlot() {
  // No reset: a Ref reads as empty once its object is gone.
  static engine::Ref<Expedition> running;
  return running;
}

using TextIds = Constants::TextIds;

using game_services::ReportStatistic;

// A missing inventory counts as owning no power-ups, so callers need no check of their own.
int PowerUps(InventoryItemId id) {
  Inventory* inv = Inventory::Instance();
  return inv ? inv->GetCount(id) : 0;
}

// An empty reference reads as 0. Failed() inherits this: a missing food, air, strength or health
// counts as one that has run out.
template <typename R>
int Value(const engine::Ref<R>& r) {
  return r ? r->CurrentValue() : 0;
}

// Repairs needed to bring `value + delta` above 0 with repairs of `qty` each; -1
// when repairs cannot help (an amount of 0 or less).
long long RepairsNeeded(long long value, long long delta, long long qty) {
  // The result must end strictly above 0, hence the + 1 below. With value 3, delta -10 and qty 4
  // the sum is -7, so 7 / 4 + 1 = 2 repairs, which leave 1. A sum of exactly 0 still needs 0 / 4 +
  // 1 = 1 repair. The long long parameters let two int values be added without overflow.
  if (value + delta > 0) return 0;
  if (qty <= 0) return -1;
  return (-(value + delta)) / qty + 1;
}
}  // namespace

Expedition* Expedition::Running() { return RunningSlot().Get(); }

void Expedition::ResetForTests() { RunningSlot().Reset(); }

// ---- lifecycle ----

void Expedition::Awake() {
  // The latest cabin to wake takes the slot, whatever it held before. The profile gets a link back
  // to the controller in the same way, and OnDestroy undoes both.
  RunningSlot() = engine::Ref<Expedition>(this);
  GamePlayer* gp = GamePlayer::Instance();
  m_GamePlayer = engine::Ref<GamePlayer>(gp);
  if (gp) gp->m_Expedition = engine::Ref<Expedition>(this);
  // With cheats off, the scene's objects named exactly "Cheats" are switched off, so renaming such
  // an object would leave it on screen.
  if (!GamePlayer::GetCheatsSetting()) {
    if (engine::Scene* scene = gameObject()->GetScene()) {
      scene->ForEachObject([](engine::GameObject* o) {
        if (o->Name() == "Cheats") o->SetActive(false);
      });
    }
  }
  // Paired with the Disconnect in OnDestroy. The hub is handed a plain this pointer, so both calls
  // must name the same event and handler.
  EventHub::Connect(SimpleEvents::InventoryChanged, this, &Expedition::OnInventoryChanged);
}

void Expedition::Start() { StartExpedition(); }

void Expedition::OnDestroy() {
  EventHub::Disconnect(SimpleEvents::InventoryChanged, this, &Expedition::OnInventoryChanged);
  // No dialog action may outlive this controller (the cabin left by other means).
  ExpeditionDialogs::CloseOwnedBy(this);
  // Both links are cleared only while they still point here. If another cabin woke before this one
  // was destroyed, they already hold the new controller, and a plain reset would lose it.
  if (RunningSlot().Get() == this) RunningSlot().Reset();
  if (GamePlayer* gp = m_GamePlayer.Get(); gp && gp->m_Expedition.Get() == this) gp->m_Expedition.Reset();
}

// ---- properties ----

Sector* Expedition::CurrentSector() const {
  // The pointer is borrowed from the profile, which holds the sector. Methods here fetch it again
  // when they need it and test it for null instead of storing it.
  GamePlayer* gp = m_GamePlayer.Get();
  return gp ? gp->m_Sector.get() : nullptr;
}

Episode* Expedition::CurrentEpisode() const {
  GamePlayer* gp = m_GamePlayer.Get();
  return gp ? gp->CurrentEpisode() : nullptr;
}

const Spaceship* Expedition::LaunchedShip() const {
  GamePlayer* gp = m_GamePlayer.Get();
  return gp ? gp->SpaceShip() : nullptr;
}

// The step count is the sector's LengthDone. It is separate from stepCounter, which belongs to
// this controller, starts at 0 in StartExpedition and paces the story events.
int Expedition::Step() const {
  Sector* s = CurrentSector();
  return s ? s->LengthDone() : 0;
}

void Expedition::SetStep(int step) {
  if (Sector* s = CurrentSector()) s->SetLengthDone(step);
}

int Expedition::EnergyToJumpOut() const {
  const Spaceship* ship = LaunchedShip();
  return ship ? ship->m_EnergyToJumpOut : 0;
}

float Expedition::FullDistance() const {
  Sector* s = CurrentSector();
  return s ? s->Distance() : 0.0f;
}

float Expedition::CurrentDistance() const {
  Sector* s = CurrentSector();
  return s ? s->DistanceDone() : 0.0f;
}

float Expedition::CurrentSpeed() const {
  if (!m_Fuel) return 0.0f;
  // Fuel that lands on exactly 0 still carries the ship through the turn. With a TurnDelta of -5,
  // a stock of 5 flies and a stock of 4 stands still.
  if (m_Fuel->CurrentValue() + m_Fuel->TurnDelta() < 0) return 0.0f;
  // The penalty is the number of turns needed for one unit of distance: 4 gives a speed of 0.25,
  // and 0.5 gives a speed of 2.
  float p = m_Fuel->Penalty();
  // A penalty of 0 or less (a ship without speed) stands still.
  if (!(p > 0.0f) || !std::isfinite(p)) return 0.0f;
  return 1.0f / p;
}

int Expedition::DronesAvailable() const { return Value(m_Drones); }

int Expedition::CurrentEnergy() const { return Value(m_Energy); }

int Expedition::SpeedIndex() const {
  // Standing still has an index of its own, 3, whatever fuel level is selected. The health and
  // strength changes of a turn take this index.
  if (CurrentSpeed() <= 0.0f) return 3;
  return m_Fuel ? m_Fuel->ExpensesIndex() : 1;
}

// ---- used by the resources ----

void Expedition::ChangeEnergy(int delta) {
  // The addition saturates, so an extreme delta cannot wrap round. The statistics below book the
  // requested delta, not the difference seen in the quantity, and they do so even when the energy
  // reference is empty.
  if (m_Energy) m_Energy->SetCurrentValue(SaturatingAdd(m_Energy->CurrentValue(), delta));
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp) return;
  Statistics& st = gp->m_Statistics;
  if (delta >= 0) st.Add(&Statistics::SetExpeditions_Energy_Produced, &Statistics::Expeditions_Energy_Produced, delta);
  else
    st.Add(&Statistics::SetExpeditions_Energy_Consumed, &Statistics::Expeditions_Energy_Consumed,
           -static_cast<long long>(delta));
}

void Expedition::ChangeDrones(int delta) {
  if (m_Drones) m_Drones->SetCurrentValue(SaturatingAdd(m_Drones->CurrentValue(), delta));
  GamePlayer* gp = m_GamePlayer.Get();
  // Only spending is counted; drones gained leave the statistic alone. The delta is widened before
  // it is negated because the lowest int has no positive counterpart in int.
  if (gp && delta < 0) {
    Statistics& st = gp->m_Statistics;
    st.Add(&Statistics::SetExpeditions_Drones_Used, &Statistics::Expeditions_Drones_Used,
           -static_cast<long long>(delta));
  }
}

void Expedition::OnParameterValueChanged() {
  EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
  checkTotalAlarm();
}

void Expedition::OnInventoryChanged() { checkTotalAlarm(); }

void Expedition::PlaySound(const engine::AudioClipRef& clip) const { game_services::PlaySfx(clip); }

// ---- start ----

void Expedition::LoadShipParameters(const Spaceship& ship) {
  if (m_Energy) {
    // The ship's value serves as both the limit and the starting stock, so a flight begins full.
    // The maximum goes in first, so the new stock is not set while an earlier limit is still in
    // place.
    m_Energy->SetMaxValue(ship.m_Energy.m_CurrentValue);
    m_Energy->SetCurrentValue(ship.m_Energy.m_CurrentValue);
  }
  if (m_Air) {
    m_Air->SetMaxValue(ship.m_Air.m_CurrentValue);
    m_Air->SetCurrentValue(ship.m_Air.m_CurrentValue);
    m_Air->SetExpencesCoeff(ship.m_AirExpencesCoeff);
    m_Air->SetPenaltyCoeff(ship.m_AirPenalties);
  }
  if (m_Food) {
    m_Food->SetMaxValue(ship.m_Food.m_CurrentValue);
    m_Food->SetCurrentValue(ship.m_Food.m_CurrentValue);
    m_Food->SetExpencesCoeff(ship.m_FoodExpencesCoeff);
    m_Food->SetPenaltyCoeff(ship.m_FoodPenalties);
  }
  if (m_Fuel) {
    m_Fuel->SetMaxValue(ship.m_Fuel.m_CurrentValue);
    m_Fuel->SetCurrentValue(ship.m_Fuel.m_CurrentValue);
    m_Fuel->SetExpencesCoeff(ship.m_FuelExpencesCoeff);
    m_Fuel->SetPenaltyCoeff(ship.m_CalculatedFuelPenalties);
  }
  if (m_Drones) {
    m_Drones->SetMaxValue(ship.m_Drones.m_CurrentValue);
    m_Drones->SetCurrentValue(ship.m_Drones.m_CurrentValue);
  }
  if (m_Health) {
    // Health and strength take no capacity from the ship. They return to their own reset value,
    // and the ship supplies only the speed penalty.
    m_Health->ResetCurrentValue();
    m_Health->SetSpeedPenalty(ship.m_HealthSpeedPenalty);
  }
  if (m_Strength) {
    m_Strength->ResetCurrentValue();
    m_Strength->SetSpeedPenalty(ship.m_StrengthSpeedPenalty);
  }
}

// Goes through the catalogue once and keeps its order, however the list names are ordered. For a
// story sector QuestStep indexes the result, so reordering the catalogue reorders the story.
std::vector<std::shared_ptr<GameEvent>> Expedition::GetEventsByIDs(const std::vector<std::string>& listsID) const {
  std::vector<std::shared_ptr<GameEvent>> out;
  GameData* gd = GameData::Instance();
  if (!gd) return out;
  for (const auto& e : gd->gameEvents)
    if (e && std::find(listsID.begin(), listsID.end(), e->list) != listsID.end()) out.push_back(e);
  return out;
}

void Expedition::CreateShipImage(const Spaceship& ship) {
  engine::GameObject* parent = m_Content.Get();
  if (!parent) return;
  engine::GameObject* image = parent->CreateChild("ShipImage");
  image->transform().localPosition = {0, 0, 0};
  // The ship's own scale is applied on top of a fixed 0.75: a picture scale of 2 gives 1.5 on both
  // axes.
  float scale = 0.75f * ship.m_PictureScale;
  image->transform().localScale = {scale, scale, 1};
  m_ShipImage = engine::Ref<engine::GameObject>(image);
  if (m_View) m_View->ShipImageCreated(image, ship.m_Picture);
}

void Expedition::StartExpedition() {
  m_started = true;
  GamePlayer* gp = m_GamePlayer.Get();
  Sector* sector = CurrentSector();
  const Spaceship* ship = LaunchedShip();
  if (!gp || !sector) {
    // m_started is already true at this point, so the flag tells that a start was attempted, not
    // that the flight was set up.
    engine::Log::Error("Expedition: no player profile or sector; the expedition cannot start.");
    return;
  }
  if (ship) LoadShipParameters(*ship);
  else DataProblems::ReportOnce("expedition-noship", "Expedition: the current ship index names no ship of the fleet.");
  if (m_View) m_View->SetupPenaltySign(*sector, true);
  sector->SetDistanceDone(0);
  stepCounter = 0;
  // The jump-in cost comes off after LoadShipParameters has filled the energy: a ship with 100 and
  // a cost of 20 starts on 80. Taken earlier, it would be overwritten by the load. Without a ship
  // the cost is 0.
  ChangeEnergy(-(ship ? ship->m_EnergyToJumpIn : 0));

  m_ProbByLevel = gp->GetProbabilities();
  m_RandomEvents = m_ProbByLevel ? GetEventsByIDs(m_ProbByLevel->m_EventLists) : std::vector<std::shared_ptr<GameEvent>>{};
  m_StoryEvents.clear();
  if (sector->SectorType() == Sector::Type::Story) m_StoryEvents = GetEventsByIDs({sector->QuestName});

  if (ship) CreateShipImage(*ship);
  if (sector->SectorType() == Sector::Type::Bonus) {
    // A bonus sector needs no flying. With the full distance marked as done WeMadeIt() holds from
    // the start, and the answer to the notice opened by BonusSequence ends the flight as passed.
    sector->SetDistanceDone(FullDistance());
    StartRoutine(BonusSequence());
  }
  if (Sector::IsPenalty(sector->SectorType())) StartRoutine(PenaltySequence());
  else StartRoutine(PowerUpHintSequence());

  // Sent after the quantities, distance and event lists are set, so listeners that read the
  // controller find the state of the new flight.
  EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
  checkTotalAlarm();
  EventHub::SendSimpleEvent(SimpleEvents::ExpensesTypeChanged);
  EventHub::SendSimpleEvent(SimpleEvents::ExpeditionTurnEnd);
  PlaySound(m_OpenSound);
}

// ---- timed sequences ----

engine::Routine Expedition::PowerUpHintSequence() {
  co_await engine::Seconds(0.5);
  OnExpeditionWithPowerUps();
}

// The notice shares the confirmation dialog with the player's own questions (a
// leave request, a casual-help question) that may be open by then: it waits for
// the answer instead of taking over the open question's buttons.
engine::Routine Expedition::PenaltySequence() {
  co_await engine::Seconds(0.5);
  co_await engine::Until([] { return !ExpeditionDialogs::Confirm().IsOpen(); });
  OpenPenaltyDialog();
}

engine::Routine Expedition::BonusSequence() {
  co_await engine::Seconds(0.5);
  co_await engine::Until([] { return !ExpeditionDialogs::Confirm().IsOpen(); });
  // The wait above can last as long as the player leaves a question open, and the answer to a
  // leave request may end the flight meanwhile. A bonus notice opened after that would belong to a
  // finished flight.
  if (m_ended) co_return;
  OpenBonusDialog();
}

void Expedition::OnExpeditionWithPowerUps() {
  Inventory* inv = Inventory::Instance();
  if (inv && inv->GetGroupCount(InventoryItemGroup::PowerUps) > 0)
    EventHub::SendSimpleEvent(SimpleEvents::Tutorial_Powerups);
}

void Expedition::OpenPenaltyDialog() {
  Sector* sector = CurrentSector();
  if (!sector) return;
  Sector::Type type = sector->SectorType();
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  // The sector type is captured by value, so the answer does not depend on the sector pointer
  // still being good. Only a hard jump costs something here, and only once the notice is
  // confirmed. The two radiation types take their toll turn by turn in makeStepImplementation.
  dlg.SetNotice(GamePlayer::GetPanaltyDescriptionID(static_cast<int>(type)), TextIds::c_RESUME, [this, type] {
    if (type == Sector::Type::Penalty_HardJump) {
      Episode* ep = CurrentEpisode();
      ChangeEnergy(-(ep ? ep->m_PSectorEnergyPenalty : 0));
      EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
      checkTotalAlarm();
    }
    OnExpeditionWithPowerUps();
  });
  dlg.Icon = m_View ? m_View->PenaltySignPicture(type) : std::string();
  OpenOwned(dlg);
}

void Expedition::OpenBonusDialog() {
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  dlg.SetNotice(TextIds::c_BONUS_SECTOR_DLG, TextIds::c_RESUME, [this] { Finish(Sector::ResultType::Passed); });
  OpenOwned(dlg);
  PlaySound(m_SoundWin);
}

// ---- the end of the flight ----

void Expedition::OpenOwned(DialogModelBase& dialog) {
  // The owner is set before opening because CloseOwnedBy(this), called from Finish and OnDestroy,
  // finds dialogs by it. The handlers capture this, so a dialog opened without an owner could call
  // back into a controller that is gone.
  dialog.SetOwner(this);
  dialog.Open();
}

void Expedition::Finish(Sector::ResultType result) {
  // A flight ends once: a second answer (a repeated press, or the cabin still on screen
  // after the result) must not pay out the sector again.
  if (m_ended) {
    engine::Log::Warning("Expedition: the flight has ended already; a second result is ignored");
    return;
  }
  // Set before the dialogs close and the profile is told, so a call that comes back into Finish
  // from either of them stops at the check above.
  m_ended = true;
  // Every dialog of the flight still open (an event answered late, a penalty or bonus
  // notice on top of it) closes now, dropping its actions: they would act on a
  // flight that is over, and on this controller after the cabin has gone.
  ExpeditionDialogs::CloseOwnedBy(this);
  if (GamePlayer* gp = m_GamePlayer.Get()) gp->CompleteExpedition(result, this);
}

// ---- one turn ----

void Expedition::makeStepImplementation() {
  // Tested here as well as in makeStep, because the end-turn answer of a casual question calls
  // this method directly.
  if (m_ended) return;
  GamePlayer* gp = m_GamePlayer.Get();
  Sector* sector = CurrentSector();
  if (!gp || !sector || !m_Energy || !m_Air || !m_Food || !m_Fuel || !m_Drones || !m_Health || !m_Strength) {
    DataProblems::ReportOnce("expedition-incomplete",
                             "Expedition: the cabin lacks the profile, the sector or one of the seven quantities; "
                             "no turn is made.");
    return;
  }
  Statistics& st = gp->m_Statistics;
  Episode* ep = CurrentEpisode();
  // The step number moves on before health and strength are worked out. That is why the Predict
  // methods pass Step() + 1: they look at the same turn from before this line.
  SetStep(Step() + 1);
  ++stepCounter;
  st.Add(&Statistics::SetExpeditions_Total_Moves, &Statistics::Expeditions_Total_Moves, 1);

  if (CurrentSpeed() <= 0.0f) {
    // The Basic fuel control is switched off and on again: Basic is selected.
    m_Fuel->setExpensesType(static_cast<int>(SecondaryResource::ExpensesLevelType::Basic));
    if (m_View) m_View->FuelLevelForcedToBasic();
  }
  // Read again because the switch to Basic may have set the ship moving. Speed and index then stay
  // fixed for the whole turn: air, food and fuel change further down, and a later reading could
  // differ from the speed that was flown.
  const float speed = CurrentSpeed();
  const int speedIndex = SpeedIndex();

  m_Energy->CurrentValueProgress();
  st.Add(&Statistics::SetExpeditions_Energy_Produced, &Statistics::Expeditions_Energy_Produced,
         std::abs(m_Energy->Delta()));

  // Health is charged with the air and food penalties as they stand before this turn's
  // consumption, which are also the values PredictHealthDelta reads. Running the air and food
  // progress first could make the outcome differ from the prediction.
  m_Health->CurrentValueProgress(m_Air->Penalty() + m_Food->Penalty(), speedIndex, Step());
  // The extra loss comes on top of the normal change. PredictHealthDelta subtracts the same
  // penalty, so the two must be changed together; strength and its prediction form a second such
  // pair.
  if (sector->SectorType() == Sector::Type::Penalty_DangerousRadiation && ep)
    m_Health->SetCurrentValue(
        SaturatingAdd(m_Health->CurrentValue(), -static_cast<long long>(ep->m_PSectorHealthPenalty)));
  m_Strength->CurrentValueProgress(0.0f, speedIndex, Step());
  if (sector->SectorType() == Sector::Type::Penalty_UnknownRadiation && ep)
    m_Strength->SetCurrentValue(
        SaturatingAdd(m_Strength->CurrentValue(), -static_cast<long long>(ep->m_PSectorStrengthPenalty)));

  sector->SetDistanceDone(sector->DistanceDone() + speed);
  if (speed <= 0.0f) st.Add(&Statistics::SetExpeditions_Moves_Zero_Speed, &Statistics::Expeditions_Moves_Zero_Speed, 1);
  if (m_Fuel->ExpensesType() == SecondaryResource::ExpensesLevelType::Enhanced)
    st.Expeditions_Distance_Turbo_Mode += speed;

  m_Air->CurrentValueProgress();
  st.Add(&Statistics::SetExpeditions_Air_Consumed, &Statistics::Expeditions_Air_Consumed, std::abs(m_Air->TurnDelta()));
  m_Food->CurrentValueProgress();
  st.Add(&Statistics::SetExpeditions_Food_Consumed, &Statistics::Expeditions_Food_Consumed,
         std::abs(m_Food->TurnDelta()));
  // A ship that stands still burns no fuel, while air and food above are used up in either case.
  if (speed > 0.0f) {
    m_Fuel->CurrentValueProgress();
    st.Add(&Statistics::SetExpeditions_Fuel_Burned, &Statistics::Expeditions_Fuel_Burned,
           std::abs(m_Fuel->TurnDelta()));
  }
  // Drones are reset every turn, before the event is drawn, so an event outcome and the repair
  // forecast after it start from the reset number.
  m_Drones->ResetCurrentValue();

  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
  generateEvent();

  EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
  checkTotalAlarm();
  EventHub::SendSimpleEvent(SimpleEvents::ExpensesTypeChanged);
  EventHub::SendSimpleEvent(SimpleEvents::ExpeditionTurnEnd);
}

// ---- predictions ----

int Expedition::PredictStrengthDelta() const {
  // Follows the strength part of makeStepImplementation: no air or food penalty, the coming step
  // number and the same radiation loss. makeStep warns by this figure and CheckInevitableFail
  // judges by it.
  if (!m_Strength) return 0;
  int d = m_Strength->GetDelta(0.0f, SpeedIndex(), Step() + 1);
  Sector* s = CurrentSector();
  Episode* ep = CurrentEpisode();
  if (s && ep && s->SectorType() == Sector::Type::Penalty_UnknownRadiation) d -= ep->m_PSectorStrengthPenalty;
  return d;
}

int Expedition::PredictHealthDelta() const {
  if (!m_Health) return 0;
  // The same sum that makeStepImplementation passes to health. A missing air or food adds no
  // penalty here, whereas a real turn is refused without them.
  float penalty = (m_Air ? m_Air->Penalty() : 0.0f) + (m_Food ? m_Food->Penalty() : 0.0f);
  int d = m_Health->GetDelta(penalty, SpeedIndex(), Step() + 1);
  Sector* s = CurrentSector();
  Episode* ep = CurrentEpisode();
  if (s && ep && s->SectorType() == Sector::Type::Penalty_DangerousRadiation) d -= ep->m_PSectorHealthPenalty;
  return d;
}

bool Expedition::Failed() const {
  return Value(m_Food) <= 0 || Value(m_Air) <= 0 || Value(m_Strength) <= 0 || Value(m_Health) <= 0;
}

// The distance is a sum of float speeds and may fall a hair short, so 0.01 is allowed: with 5 to
// fly, 4.995 counts as arrived. Without a sector both distances are 0 and the test holds.
bool Expedition::WeMadeIt() const { return FullDistance() <= CurrentDistance() + 0.01f; }

// True when the coming turn would bring the quantity to 0 or below and the player can still act on
// it. Take a value of 3, delta -5 and repairs of 2: two repairs are needed. At 1 drone and 10
// energy each, 3 drones suffice but 15 energy does not, so without a power-up the answer is false
// and no warning is given.
bool Expedition::WorthNotice(const GameParameter& p, int delta, bool hasPowerUps, int drones, int energy) {
  if (static_cast<long long>(p.CurrentValue()) + delta > 0) return false;
  long long n = RepairsNeeded(p.CurrentValue(), delta, p.RepairQty());
  // Repairs of 0 or less cannot help: worth a word in any case.
  if (n < 0) return true;
  long long d = drones - n * p.DronesForRepairing();
  long long e = energy - n * p.EnergyForRepairing();
  return hasPowerUps || (d >= 0 && e >= 0);
}

bool Expedition::WorthNotice(const GameParameter& p, int delta, bool hasPowerUps) const {
  return WorthNotice(p, delta, hasPowerUps, DronesAvailable(), CurrentEnergy());
}

void Expedition::checkTotalAlarm() {
  int low = 0;
  for (OutcomeParameter p :
       {OutcomeParameter::Strength, OutcomeParameter::Health, OutcomeParameter::Air, OutcomeParameter::Food}) {
    const BasicResource* r = Quantity(p);
    // A quantity counts as critical at half its own alarm level or less, in whole numbers: a level
    // of 25 gives 12. Energy, fuel and drones do not raise this alarm, since running out of them
    // is not a loss in Failed().
    if (r && r->CurrentValue() <= r->MinAlarmValue() / 2) ++low;
  }
  if (low == 0) {
    // The object and the view are touched only when the state flips. This method runs after every
    // parameter or inventory change, and without the flag each call would trigger the show or hide
    // again.
    if (m_totalAlarmOn) {
      m_totalAlarmOn = false;
      if (m_TotalAlarm) m_TotalAlarm->SetActive(false);
      if (m_View) m_View->TotalAlarmHidden();
    }
  } else if (!m_totalAlarmOn) {
    m_totalAlarmOn = true;
    if (m_TotalAlarm) m_TotalAlarm->SetActive(true);
    if (m_View) m_View->TotalAlarmShown();
  }
}

// ---- end-turn control ----

void Expedition::AskCasualQuestion(const char* tipId) {
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  // The buttons are turned round: confirming means "cancel" and keeps the player in the cabin,
  // while the second answer ends the turn. That answer goes straight to makeStepImplementation,
  // because going through makeStep would ask the same question again.
  dlg.SetQuestion(tipId, TextIds::c_CANCEL, TextIds::c_END_TURN, nullptr, [this] { makeStepImplementation(); });
  dlg.ConfirmCancels = true;
  dlg.SetConfirmHandler(nullptr);  // "Cancel" only closes, whatever was set before
  OpenOwned(dlg);
}

void Expedition::makeStep() {
  if (m_ended) return;
  // Without the casual setting the turn is made unasked. An incomplete cabin takes the same way,
  // since makeStepImplementation reports the gap and makes no turn.
  if (!GamePlayer::GetCasualSetting() || !m_Energy || !m_Air || !m_Food || !m_Fuel || !m_Health || !m_Strength) {
    makeStepImplementation();
    return;
  }
  const int strengthPowerUps = PowerUps(InventoryItemId::PowerUpStrength);
  const int healthPowerUps = PowerUps(InventoryItemId::PowerUpHealth);
  const int energyPowerUps = PowerUps(InventoryItemId::PowerUpEnergy);
  // A warning about food, air or fuel is given only if a repair could be paid for, either with
  // energy in stock or with an energy power-up.
  const bool canPayRepair = energyPowerUps > 0 || m_Energy->CurrentValue() > 0;
  auto runsOut = [](const SecondaryResource& r) { return r.CurrentValue() + r.TurnDelta() <= 0; };

  // The first match wins, so one press raises at most one question. If food and air both run out,
  // only food is named; once the player has dealt with it, the next press can name air.
  if (runsOut(*m_Food) && canPayRepair) return AskCasualQuestion(TextIds::c_CASUAL_FOOD_TIP);
  if (runsOut(*m_Air) && canPayRepair) return AskCasualQuestion(TextIds::c_CASUAL_AIR_TIP);
  // No canPayRepair here: WorthNotice weighs the drone and energy cost of the repairs itself.
  if (WorthNotice(*m_Strength, PredictStrengthDelta(), strengthPowerUps > 0))
    return AskCasualQuestion(TextIds::c_CASUAL_STRENGTH_TIP);
  if (WorthNotice(*m_Health, PredictHealthDelta(), healthPowerUps > 0))
    return AskCasualQuestion(TextIds::c_CASUAL_HEALTH_TIP);
  if (runsOut(*m_Fuel) && canPayRepair) return AskCasualQuestion(TextIds::c_CASUAL_FUEL_TIP);
  // Warns when the coming gain would go past the limit, for example 95 + 10 with a maximum of 100.
  // The sum is taken in long long so it cannot overflow.
  if (static_cast<long long>(m_Energy->CurrentValue()) + m_Energy->Delta() > m_Energy->MaxValue())
    return AskCasualQuestion(TextIds::c_CASUAL_ENERGY_TIP);
  makeStepImplementation();
}

// ---- leaving ----

void Expedition::OnExpeditionLeaveSector() { EventHub::SendSimpleEvent(SimpleEvents::LeaveSector); }

void Expedition::LeaveSector() {
  if (m_ended) return;
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp) return;
  ConfirmDialogModel& dlg = ExpeditionDialogs::Confirm();
  // With no expedition on record yet the player cannot give up: until the distance is flown, a
  // leave request brings only a notice with no action behind it.
  if (gp->ExpeditionCount() == 0 && !WeMadeIt()) {
    dlg.SetNotice(TextIds::c_NOESCAPE_1ST_FLIGHT, TextIds::c_RESUME);
    OpenOwned(dlg);
    PlaySound(m_SoundJumpOutNoEnergy);
    return;
  }
  // Energy for the jump out is needed in both cases. With the distance flown the sector is passed
  // at once, without a question; short of it the player must confirm, and the sector counts as
  // skipped.
  if (CurrentEnergy() >= EnergyToJumpOut()) {
    if (WeMadeIt()) {
      PlaySound(m_SoundWin);
      Finish(Sector::ResultType::Passed);
      return;
    }
    dlg.SetQuestion(TextIds::c_CONFIRM_CANCEL, TextIds::c_YES, TextIds::c_NO, [this] {
      PlaySound(m_SoundJumpOut);
      Finish(Sector::ResultType::Skipped);
    });
    OpenOwned(dlg);
    PlaySound(m_SoundAnswer);
    return;
  }
  // The tokens are filled before the notice is opened, so the figures are in place by the time its
  // text is shown.
  game_services::SetToken("%NEED_ENERGY%", std::to_string(EnergyToJumpOut()));
  game_services::SetToken("%HAVE_ENERGY%", std::to_string(CurrentEnergy()));
  dlg.SetNotice(TextIds::c_NOT_ENOUGH_ENERGY, TextIds::c_RESUME);
  OpenOwned(dlg);
  PlaySound(m_SoundJumpOutNoEnergy);
}

// ---- cheats ----

void Expedition::Cheats_Win() {
  if (m_ended) return;
  // Meets the two conditions of LeaveSector and then takes the ordinary way out. If even full
  // energy is below the jump-out cost, the player still gets the not-enough-energy notice.
  if (m_Energy) m_Energy->SetCurrentValue(m_Energy->MaxValue());
  if (Sector* s = CurrentSector()) s->SetDistanceDone(FullDistance());
  LeaveSector();
}

void Expedition::Cheats_Lose() {
  if (m_ended) return;
  // Which quantities run out, by a draw of 1..14: bits food, air, health, strength.
  enum { F = 1, A = 2, H = 4, S = 8 };
  static constexpr int kRows[15] = {0,         F | A | S, F | S,     A,     A | S, A | H | S, F | A, A | H,
                                    F | A | H | S, F | A | H, F | H, S, H | S, F,         H};
  // Row 0 is a filler that would empty nothing. The clamp keeps the draw on rows 1 to 14, each of
  // which names at least one quantity, and also keeps the index inside the table. A draw of 1
  // empties food, air and strength.
  int r = engine::Random::Range(1, 15);
  int row = kRows[std::clamp(r, 1, 14)];
  if ((row & F) && m_Food) m_Food->SetCurrentValue(0);
  if ((row & A) && m_Air) m_Air->SetCurrentValue(0);
  if ((row & H) && m_Health) m_Health->SetCurrentValue(0);
  if ((row & S) && m_Strength) m_Strength->SetCurrentValue(0);
  // Goes on as if an event had just been answered, so the loss is detected and shown by the
  // ordinary code.
  AfterEventDialog();
}

void Expedition::Cheats_Pumpitup() {
  if (m_ended) return;
  for (OutcomeParameter p :
       {OutcomeParameter::Energy, OutcomeParameter::Air, OutcomeParameter::Food, OutcomeParameter::Fuel,
        OutcomeParameter::Drones, OutcomeParameter::Health, OutcomeParameter::Strength}) {
    if (BasicResource* r = Quantity(p)) r->SetCurrentValue(r->MaxValue());
  }
  EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
  checkTotalAlarm();
}

// ---- events ----

void Expedition::MarkSeen(const GameEvent& e) const {
  GamePlayer* gp = m_GamePlayer.Get();
  if (!gp) return;
  auto& seen = gp->m_Statistics.Events_Open;
  // The description text is the key, so two events that share a description count as one. An event
  // is reported once per profile, however often it comes up.
  if (std::find(seen.begin(), seen.end(), e.description) != seen.end()) return;
  seen.push_back(e.description);
  ReportStatistic(SimpleEvents::StatisticEventsOpen, 1, false);
}

std::shared_ptr<GameEvent> Expedition::PickRandomEvent() {
  if (!m_ProbByLevel) return nullptr;
  const auto& probs = m_ProbByLevel->m_RandomEventProbabilities;
  const std::string band =
      "level band " + std::to_string(m_ProbByLevel->m_minLevel) + ".." + std::to_string(m_ProbByLevel->m_maxLevel);
  if (probs.empty()) {
    DataProblems::ReportOnce("band-noprob:" + band,
                             "GamePlayer.m_ProbabilitiesByLevel: " + band +
                                 ": m_RandomEventProbabilities is empty; no random events are drawn.");
    return nullptr;
  }
  const int step = Step();
  // The table repeats when the flight is longer than it: with 5 entries, step 7 uses entry 2. The
  // max keeps a negative step from turning into a huge index.
  const float p = probs[static_cast<size_t>(std::max(0, step)) % probs.size()];
  const int count = static_cast<int>(m_RandomEvents.size());
  // Remembers the event as the latest one and marks it seen. The repeat count in the history is
  // left to the callers, which must raise it before calling.
  auto take = [this](int key) {
    _previousRandomEvent = key;
    MarkSeen(*m_RandomEvents[static_cast<size_t>(key)]);
    return m_RandomEvents[static_cast<size_t>(key)];
  };
  for (int attempt = 0; attempt < 4; ++attempt) {
    float u = engine::Random::Value();
    // Step 1 skips the roll, so the first turn goes straight to choosing an event. On other steps
    // each of the four attempts rolls anew: with p = 0.5 at least one passes in about 15 of 16
    // turns.
    if (!(u < p) && step != 1) continue;
    if (count == 0) {
      DataProblems::ReportOnce("band-noevents:" + band,
                               "GamePlayer.m_ProbabilitiesByLevel: " + band +
                                   ": its m_EventLists name no event of the catalogue; no random events are drawn.");
      return nullptr;
    }
    // Draws from a range a hundred times wider and divides: 3 events give 0 to 299 and so keys 0
    // to 2. The clamp covers a draw that lands on the upper bound.
    int key = engine::Random::Range(0, count * 100) / 100;
    key = std::clamp(key, 0, count - 1);
    // The same event does not come twice in a row. The attempt is used up, so with a single event
    // in the list a repeat is ruled out until another key has been taken.
    if (key == _previousRandomEvent) continue;
    auto it = std::find_if(_randomEventsHistory.begin(), _randomEventsHistory.end(),
                           [key](const auto& h) { return h.first == key; });
    if (it == _randomEventsHistory.end()) {
      _randomEventsHistory.emplace_back(key, 1);
      return take(key);
    }
    if (it->second < MAX_EVENT_REPEATS) {
      ++it->second;
      return take(key);
    }
  }
  // Reached when four attempts gave nothing. While some event has not been shown yet, the turn
  // stays without one. Once all are in the history, the earliest entry with repeats left is taken,
  // other than the latest event.
  if (static_cast<int>(_randomEventsHistory.size()) < count) return nullptr;
  for (auto& [index, times] : _randomEventsHistory) {
    // The check against count keeps an index recorded for a longer list from reaching past the end
    // of the present one.
    if (times < MAX_EVENT_REPEATS && index != _previousRandomEvent && index < count) {
      ++times;
      return take(index);
    }
  }
  return nullptr;
}

void Expedition::generateEvent() {
  m_CurrentEvent.reset();
  Sector* sector = CurrentSector();
  if (sector && sector->SectorType() == Sector::Type::Story) {
    Episode* ep = CurrentEpisode();
    // With a step of 3, story events fall on turns 3, 6 and 9 of the flight. A value of 0 or less
    // must not get past the next check, because it would be the divisor of the remainder below.
    int every = ep ? ep->m_SSectorEventStep : 0;
    if (every <= 0) {
      DataProblems::ReportOnce("episode-storystep",
                               "Episode: m_SSectorEventStep must be above 0 in a galaxy with story sectors; "
                               "no story event is given.");
    } else if (stepCounter % every == 0 && sector->QuestStep >= 0 &&
               sector->QuestStep < static_cast<int>(m_StoryEvents.size())) {
      m_CurrentEvent = m_StoryEvents[static_cast<size_t>(sector->QuestStep)];
      MarkSeen(*m_CurrentEvent);
      // Progress is kept in the sector, not in this controller. When the list is used up, or on
      // turns between story events, the code falls through to a random event.
      ++sector->QuestStep;
    }
  }
  if (!m_CurrentEvent) m_CurrentEvent = PickRandomEvent();

  EventDialogModel& dlg = ExpeditionDialogs::Event();
  if (m_CurrentEvent) {
    const GameEvent& e = *m_CurrentEvent;
    dlg.SetQuestion(
        e.description, e.answer[0], e.answer[1], [this] { EventResultHandler(true); },
        [this] { EventResultHandler(false); });
    dlg.Icon.clear();
    // Image numbers start at 1, so image 1 is sprite 0, and a number equal to the list size is
    // still valid. A value of 0 or less means the event has no picture and is not reported.
    if (e.image > 0) {
      GameData* gd = GameData::Instance();
      if (gd && static_cast<size_t>(e.image) <= gd->m_EventSprites.size())
        dlg.Icon = gd->m_EventSprites[static_cast<size_t>(e.image - 1)];
      else
        DataProblems::ReportOnce("event-image:" + std::to_string(e.number),
                                 "Event " + std::to_string(e.number) + " (\"" + engine::Log::Neutralize(e.description) +
                                     "\"): image " + std::to_string(e.image) +
                                     " is beyond GameData.m_EventSprites; shown without a picture.");
    }
  } else {
    // A turn without an event still opens a dialog, and both answers lead to AfterEventDialog, so
    // losses and arrival are checked on quiet turns too.
    dlg.SetQuestion(
        TextIds::c_NO_EVENT, TextIds::c_NO_EVENT_CONFIRM, TextIds::c_NO_EVENT_REJECT, [this] { AfterEventDialog(); },
        [this] { AfterEventDialog(); });
    dlg.Icon.clear();
  }
  OpenOwned(dlg);
}

void Expedition::EventResultHandler(bool confirm) {
  if (!m_CurrentEvent) {
    AfterEventDialog();
    return;
  }
  // Set 0 belongs to the confirming answer and set 1 to the other. The probabilities are relative
  // weights and need not add up to 100; a negative one counts as 0.
  const auto& slots = m_CurrentEvent->consequences[confirm ? 0 : 1];
  long long total = 0;
  for (const auto& s : slots)
    if (s) total += std::max(0, s->probability);
  const int r = total > 0 ? engine::Random::Range(0, static_cast<int>(std::min<long long>(total, INT32_MAX))) : 0;
  const GameEvent::Consequence* chosen = nullptr;
  long long cumulative = 0;
  for (const auto& s : slots) {
    if (!s) continue;  // a gap in the numbering: never chosen
    cumulative += std::max(0, s->probability);
    if (cumulative >= r) {
      chosen = &*s;
      break;
    }
  }
  if (!chosen) {
    // An answer without outcomes (logged when the catalogue was read): nothing happens.
    AfterEventDialog();
    return;
  }
  // Keep the event alive while its outcome is applied.
  std::shared_ptr<GameEvent> keep = m_CurrentEvent;
  // The order matters from here on. Old icon values go before ApplyEvent adds the new ones,
  // CheckInevitableFail has to see the changed quantities, and the sound played last is the one
  // ApplyEvent picked.
  EventResultDialogModel& dlg = ExpeditionDialogs::EventResult();
  dlg.SetModeSimpleYesConfirm(chosen->resultText);
  dlg.RemoveIconValues();
  dlg.SetConfirmHandler([this] { AfterEventDialog(); });
  ApplyEvent(chosen->result, dlg);
  CheckInevitableFail();
  OpenOwned(dlg);
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
  PlaySound(m_SoundEventResult);
}

int Expedition::GetActionValue(const std::string& operation, const std::string& value,
                               const GameData::Parameter_XYZ& parameter, float modXYZ) {
  // The sound follows the operation, not the sign of the result. An outcome with several steps
  // ends up with the sound of the last one evaluated.
  const bool minus = operation == "min";
  auto setSound = [&] { m_SoundEventResult = minus ? m_SoundEventNegative : m_SoundEventPositive; };
  int base;
  // The letter picks one of the set's magnitudes, which is then scaled. For "y" with Y = 10, a
  // multiplier of 1.5 and the operation "min", the result is -15.
  if (value == "x") base = parameter.X;
  else if (value == "y") base = parameter.Y;
  else if (value == "z") base = parameter.Z;
  else if (value == "c") base = parameter.C;
  else if (value == "d") base = parameter.D;
  else {
    // An unknown letter changes nothing but still sets the sound, as a real amount would.
    setSound();
    return 0;
  }
  long long amount = RoundedFloatProduct(modXYZ, static_cast<float>(base));
  // The limit of a thousand million keeps the amount, and its negation, inside the range of int
  // for the cast below.
  amount = std::clamp<long long>(amount, -1000000000LL, 1000000000LL);
  setSound();
  return static_cast<int>(minus ? -amount : amount);
}

void Expedition::ApplyEventToParameter(BasicResource& resource, int value, EventResultDialogModel& dialog) {
  // The dialog shows the amount named by the outcome, even where saturation makes the real change
  // smaller.
  resource.SetCurrentValue(SaturatingAdd(resource.CurrentValue(), value));
  dialog.AddIconValue(resource.m_Icon, value);
}

void Expedition::ApplyEventToCredits(int value, EventResultDialogModel& dialog) {
  if (GamePlayer* gp = m_GamePlayer.Get()) gp->SetPlayerCredits(engine::SaturatingAdd(gp->PlayerCredits(), value));
  dialog.AddIconValue(m_MoneySprite, value);
}

void Expedition::ApplyEventToMinerals(int value, EventResultDialogModel& dialog) {
  // Here the value is the number of pieces; what is found comes from a loot list of the level
  // band. Without a band or lists nothing is given and the dialog gets no icon.
  if (!m_ProbByLevel || m_ProbByLevel->m_LootLists.empty()) return;
  const auto& names = m_ProbByLevel->m_LootLists;
  // Every named list has the same weight; a list named twice is twice as likely. The clamp keeps
  // the index inside the names, which the check above has shown not to be empty.
  const std::string& name = names[static_cast<size_t>(
      std::clamp(engine::Random::Range(0, static_cast<int>(names.size())), 0, static_cast<int>(names.size()) - 1))];
  const LootList* list = LootTables::Find(name);
  if (!list) {
    DataProblems::ReportOnce("loot-missing:" + name, "Loot list \"" + engine::Log::Neutralize(name) +
                                                         "\" named by a level band is not in " +
                                                         LootTables::kDefaultFile + "; nothing is found.");
    return;
  }
  std::optional<LootItem> item = list->GenerateItem();
  Inventory* inv = Inventory::Instance();
  if (!item || !inv) return;
  if (!inv->GetItem(item->m_item)) {
    inv->AddItem(item->m_item, value);  // logs the unknown id once
    return;
  }
  // The icon and the statistic follow only for an item the inventory knows, so the dialog does not
  // show a find that has no entry.
  inv->AddItem(item->m_item, value);
  dialog.AddIconValue(inv->GetItemIcon(item->m_item), value);
  if (GamePlayer* gp = m_GamePlayer.Get())
    gp->m_Statistics.Add(&Statistics::SetMinerals_Found, &Statistics::Minerals_Found, value);
}

BasicResource* Expedition::Quantity(OutcomeParameter p) const {
  // There is no default case, so a compiler that checks switches over enums can point out a newly
  // added parameter. Minerals and credits have no gauge, and ApplyEvent deals with them before it
  // asks for one.
  switch (p) {
    case OutcomeParameter::Fuel:
      return m_Fuel.Get();
    case OutcomeParameter::Food:
      return m_Food.Get();
    case OutcomeParameter::Air:
      return m_Air.Get();
    case OutcomeParameter::Health:
      return m_Health.Get();
    case OutcomeParameter::Strength:
      return m_Strength.Get();
    case OutcomeParameter::Drones:
      return m_Drones.Get();
    case OutcomeParameter::Energy:
      return m_Energy.Get();
    case OutcomeParameter::Mineral:
    case OutcomeParameter::Credits:
      return nullptr;
  }
  return nullptr;
}

void Expedition::ApplyEvent(const std::string& action, EventResultDialogModel& dialog) {
  // An outcome with no usable step keeps the positive sound; otherwise GetActionValue replaces it
  // step by step.
  m_SoundEventResult = m_SoundEventPositive;
  GameData* gd = GameData::Instance();
  for (const OutcomeStep& step : ParseOutcome(action)) {
    // A step that cannot be parsed is logged and passed over, and the remaining steps of the
    // outcome still apply.
    if (!step.action) {
      engine::Log::Info(engine::Log::Neutralize(step.problem));
      continue;
    }
    const OutcomeAction& a = *step.action;
    const GameData::Parameter_XYZ* set = gd ? gd->MagnitudeSet(a.parameterName) : nullptr;
    // Without a magnitude set the step goes on with this empty one. It is static because its
    // address is not tied to one pass of the loop, and building it once is enough.
    static const GameData::Parameter_XYZ kNone{};
    const float mod = m_ProbByLevel ? GameData::BandMultiplier(a.parameterName, *m_ProbByLevel) : 1.0f;
    const std::string operation = a.operation == OutcomeOperation::Minus ? "min" : "plus";
    const int amount = GetActionValue(operation, a.value, set ? *set : kNone, mod);
    if (a.parameter == OutcomeParameter::Mineral) {
      ApplyEventToMinerals(amount, dialog);
      continue;
    }
    if (a.parameter == OutcomeParameter::Credits) {
      ApplyEventToCredits(amount, dialog);
      continue;
    }
    BasicResource* target = Quantity(a.parameter);
    if (!target) continue;
    ApplyEventToParameter(*target, amount, dialog);
    if (a.parameter == OutcomeParameter::Energy) {
      // The energy was changed through ApplyEventToParameter, which keeps no statistics, so the
      // amount is booked here. Calling ChangeEnergy on top would apply it twice.
      if (GamePlayer* gp = m_GamePlayer.Get()) {
        Statistics& st = gp->m_Statistics;
        if (amount < 0)
          st.Add(&Statistics::SetExpeditions_Energy_Consumed, &Statistics::Expeditions_Energy_Consumed,
                 -static_cast<long long>(amount));
        else st.Add(&Statistics::SetExpeditions_Energy_Produced, &Statistics::Expeditions_Energy_Produced, amount);
      }
    }
  }
}

void Expedition::CheckInevitableFail() {
  // One purse pays for both repairs, unlike WorthNotice, which looks at each quantity alone. With
  // 2 drones and 1 per repair, strength needing 1 and health needing 2 leaves -1, so the loss is
  // inevitable although either could be saved on its own.
  long long d = DronesAvailable(), e = CurrentEnergy();
  bool unavoidable = false;
  auto simulate = [&](const engine::Ref<GameParameter>& p, int delta) {
    if (!p) return;
    long long n = RepairsNeeded(p->CurrentValue(), delta, p->RepairQty());
    if (n < 0) {
      unavoidable = true;  // repairs cannot help
      return;
    }
    d -= n * p->DronesForRepairing();
    e -= n * p->EnergyForRepairing();
  };
  // A quantity with a power-up at hand is left out, since the power-up can save it without drones
  // or energy from the purse.
  if (PowerUps(InventoryItemId::PowerUpStrength) == 0) simulate(m_Strength, PredictStrengthDelta());
  if (PowerUps(InventoryItemId::PowerUpHealth) == 0) simulate(m_Health, PredictHealthDelta());
  // An energy power-up makes up for missing energy but not for missing drones, nor for repairs
  // that cannot help.
  m_InevitableFail = unavoidable || d < 0 || (e < 0 && PowerUps(InventoryItemId::PowerUpEnergy) == 0);
}

void Expedition::RescueFirstFlight() {
  for (OutcomeParameter p : {OutcomeParameter::Energy, OutcomeParameter::Health, OutcomeParameter::Strength,
                             OutcomeParameter::Air, OutcomeParameter::Food, OutcomeParameter::Fuel}) {
    BasicResource* r = Quantity(p);
    // Lifts each quantity to half its maximum, 50 of 100, and leaves higher ones alone. Drones are
    // not in the list because makeStepImplementation resets them every turn.
    if (r && r->CurrentValue() < r->MaxValue() / 2) r->SetCurrentValue(r->MaxValue() / 2);
  }
  EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
  checkTotalAlarm();
}

void Expedition::AfterEventDialog() {
  if (m_ended) return;
  GamePlayer* gp = m_GamePlayer.Get();
  // Tutorial and gauge listeners are told before the profile check, so they hear of the change
  // even when nothing is decided below.
  if (m_Health && m_Health->CurrentValue() < m_Health->MaxValue())
    EventHub::SendSimpleEvent(SimpleEvents::Tutorial_Parameter_Changed);
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial_After_Event_Result);
  EventHub::SendSimpleEvent(SimpleEvents::ParameterValueChanged);
  checkTotalAlarm();
  if (!gp) return;

  ConfirmDialogModel& confirm = ExpeditionDialogs::Confirm();
  auto openResume = [this, &confirm](const char* messageId, std::function<void()> onConfirm) {
    confirm.SetNotice(messageId, TextIds::c_RESUME);
    confirm.SetConfirmHandler(std::move(onConfirm));  // null clears: the inevitable-fail notice only closes
    OpenOwned(confirm);
  };

  // The order of the branches sets the priorities. A loss is tested before arrival, so running out
  // on the last stretch is still a loss, and only the first flight turns it into a rescue instead
  // of an end.
  if (gp->ExpeditionCount() == 0 && Failed()) {
    openResume(TextIds::c_DEATH_IN_FIRST_FLIGHT, [this] { RescueFirstFlight(); });
    PlaySound(m_SoundDeath);
  } else if (Failed()) {
    gp->IssueDeathCertificate(this);
    FailDialogModel& fail = ExpeditionDialogs::Fail();
    GameData* gd = GameData::Instance();
    // Read after the certificate has been issued, so that the dialog shows the cause of this loss.
    // The index is checked because the profile and the catalogue are separate data.
    const int cod = gp->CauseOfDeath;
    if (gd && cod >= 0 && static_cast<size_t>(cod) < gd->m_CauseOfDeathes.size()) {
      const auto& c = gd->m_CauseOfDeathes[static_cast<size_t>(cod)];
      fail.Setup(cod, c.Id, c.DescId, c.Image);
    } else {
      DataProblems::ReportOnce("cod-missing:" + std::to_string(cod),
                               "GameData.m_CauseOfDeathes has no cause " + std::to_string(cod) +
                                   "; the loss is shown without it.");
      fail.Setup(cod, {}, {}, {});
    }
    fail.MessageID = TextIds::c_EXPEDITION_FAILED;
    fail.ConfirmButtonTextId = TextIds::c_RESUME;
    fail.CloseOnConfirm = true;
    // The flight ends when the player confirms, not when the loss is found; until then m_ended
    // stays false and the cabin remains.
    fail.SetConfirmHandler([this] {
      Finish(Sector::ResultType::Failed);
    });
    OpenOwned(fail);
    PlaySound(m_SoundDeath);
  } else if (WeMadeIt()) {
    // Arriving does not end the flight. The notice only sends a tutorial event, and the player
    // passes the sector through LeaveSector, which still asks for the jump-out energy.
    openResume(TextIds::c_EXPEDITION_FINISHED,
               [] { EventHub::SendSimpleEvent(SimpleEvents::Tutorial_ExpeditionComplete); });
    PlaySound(m_SoundWin);
  } else if (!m_InevitableFail) {
    // Hints at power-ups when strength is below 40 percent and one is in stock: 19 of 50 gives 38
    // and qualifies, 20 of 50 gives 40 and does not. The maximum is tested first because it is the
    // divisor, and long long keeps the product with 100 from overflowing.
    if (m_Strength && m_Strength->MaxValue() > 0 &&
        static_cast<long long>(m_Strength->CurrentValue()) * 100 / m_Strength->MaxValue() < 40 &&
        PowerUps(InventoryItemId::PowerUpStrength) >= 1)
      EventHub::SendSimpleEvent(SimpleEvents::Tutorial_Powerups_Apply);
  } else {
    // Only a warning: nothing is taken away and the flight goes on until a quantity really runs
    // out or the player leaves.
    openResume(TextIds::c_INEVITABLE_FAIL, nullptr);
    PlaySound(m_SoundDeath);
  }
}

namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the running expedition.
[[maybe_unused]] const int kResetListener = engine::Engine::AddResetListener([] { Expedition::ResetForTests(); });
}  // namespace
