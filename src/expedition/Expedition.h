#pragma once
// The controller of a running expedition (a component of the cabin screen): it
// loads the launched ship into the seven quantities, runs the turns, draws and
// applies the events, answers the leave request and hands the outcome to the
// player profile.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "expedition/Resources.h"
#include "galaxy/Sector.h"
#include "progression/GameData.h"

class GamePlayer;
class GameEvent;
enum class OutcomeParameter;
class Spaceship;
class EventResultDialogModel;
class DialogModelBase;
struct ProbabilityByLevel;
struct Episode;

// What the expedition asks of its screen beyond the quantities: the penalty sign,
// the pulsing of the total alarm, the fuel's Basic toggle. The cabin screen
// implements it; without one these are not drawn.
class ExpeditionView {
 public:
  virtual ~ExpeditionView() = default;
  virtual void SetupPenaltySign(const Sector& /*sector*/, bool /*animate*/) {}
  // The penalty sign's picture for a penalty type ("" for none).
  virtual std::string PenaltySignPicture(Sector::Type /*type*/) const { return {}; }
  // The total alarm turns on: its pictures start pulsing (transparent to opaque, 1 s each way).
  virtual void TotalAlarmShown() {}
  virtual void TotalAlarmHidden() {}
  // The controller selected the Basic fuel level itself: the level toggles redraw.
  virtual void FuelLevelForcedToBasic() {}
  // The ship's picture was placed in the window (scaled 0.75 x the ship's picture scale).
  virtual void ShipImageCreated(engine::GameObject* /*image*/, const std::string& /*picture*/) {}
};

class Expedition : public ResourceHost {
 public:
  ENGINE_COMPONENT(Expedition)

  // ---- designer data and state ----
  engine::Ref<PrimaryResource> m_Energy;
  engine::Ref<SecondaryResource> m_Air;
  engine::Ref<SecondaryResource> m_Food;
  engine::Ref<SecondaryResource> m_Fuel;
  engine::Ref<SpecialResource> m_Drones;
  engine::Ref<GameParameter> m_Health;
  engine::Ref<GameParameter> m_Strength;
  // The copy of the ship's picture in the window; the screen makes it drift (a
  // presentation matter: it never draws from the game's random stream).
  engine::Ref<engine::GameObject> m_ShipImage;
  engine::Ref<engine::GameObject> m_Content;    // the window in which the ship drifts
  engine::Ref<GamePlayer> m_GamePlayer;
  const ProbabilityByLevel* m_ProbByLevel = nullptr;
  std::vector<std::shared_ptr<GameEvent>> m_RandomEvents;
  std::vector<std::shared_ptr<GameEvent>> m_StoryEvents;
  std::shared_ptr<GameEvent> m_CurrentEvent;
  std::string m_MoneySprite;  // icon beside a credit change
  engine::AudioClipRef m_OpenSound, m_SoundJumpOut, m_SoundJumpOutNoEnergy, m_SoundWin, m_SoundDeath, m_SoundAnswer,
      m_SoundEventNegative, m_SoundEventPositive, m_SoundEventResult;
  engine::Ref<engine::GameObject> m_TotalAlarm;
  bool m_InevitableFail = false;
  int stepCounter = 0;  // turns made since this screen started
  static constexpr int MAX_EVENT_REPEATS = 1;
  int _previousRandomEvent = -1;
  std::vector<std::pair<int, int>> _randomEventsHistory;  // index -> times drawn, in insertion order
  ExpeditionView* m_View = nullptr;

  // The expedition of the cabin that is open, or nullptr.
  static Expedition* Running();

  // ---- lifecycle ----
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- properties ----
  int Step() const override;
  void SetStep(int step);
  int EnergyToJumpOut() const;
  float FullDistance() const;
  float CurrentDistance() const;
  float CurrentSpeed() const;
  int DronesAvailable() const override;
  // 3 when the ship stands still, otherwise the fuel's expenses level.
  int SpeedIndex() const;

  // ---- the controls ----
  void makeStep();
  void makeStepImplementation();
  void OnExpeditionLeaveSector();
  void LeaveSector();
  void Cheats_Win();
  void Cheats_Lose();
  void Cheats_Pumpitup();

  // ---- used by the resources ----
  // True once the flight has a result (passed, skipped or lost): turns, leaving,
  // repairs and cheats do nothing after it.
  bool Ended() const override { return m_ended; }
  int CurrentEnergy() const override;
  void ChangeEnergy(int delta) override;
  void ChangeDrones(int delta) override;
  void OnParameterValueChanged() override;

  // ---- predictions and checks ----
  int PredictHealthDelta() const;
  int PredictStrengthDelta() const;
  bool Failed() const;
  bool WeMadeIt() const;
  static bool WorthNotice(const GameParameter& gameParameter, int delta, bool hasPowerUps, int drones, int energy);
  bool WorthNotice(const GameParameter& gameParameter, int delta, bool hasPowerUps) const;
  void checkTotalAlarm();
  bool TotalAlarmOn() const { return m_totalAlarmOn; }
  void OnInventoryChanged();
  void OnExpeditionWithPowerUps();

  // ---- start ----
  void StartExpedition();
  void LoadShipParameters(const Spaceship& ship);

  // ---- events ----
  std::vector<std::shared_ptr<GameEvent>> GetEventsByIDs(const std::vector<std::string>& listsID) const;
  void generateEvent();
  std::shared_ptr<GameEvent> PickRandomEvent();
  void EventResultHandler(bool confirm);
  void ApplyEvent(const std::string& action, EventResultDialogModel& dialog);
  // The signed amount of one action; also picks the result sound.
  int GetActionValue(const std::string& operation, const std::string& value, const GameData::Parameter_XYZ& parameter,
                     float modXYZ);
  // The expedition's quantity an outcome parameter names; null for the ones that are
  // not a quantity of the expedition (minerals, credits) and before the quantity is made.
  BasicResource* Quantity(OutcomeParameter p) const;
  void ApplyEventToParameter(BasicResource& resource, int value, EventResultDialogModel& dialog);
  void ApplyEventToCredits(int value, EventResultDialogModel& dialog);
  void ApplyEventToMinerals(int value, EventResultDialogModel& dialog);
  void CheckInevitableFail();
  void AfterEventDialog();

  // The sector being flown (never null while the profile exists).
  Sector* CurrentSector() const;
  Episode* CurrentEpisode() const;
  const Spaceship* LaunchedShip() const;

  // Test isolation: forget the running expedition.
  static void ResetForTests();

 private:
  engine::Routine PowerUpHintSequence();
  engine::Routine PenaltySequence();
  engine::Routine BonusSequence();
  void OpenPenaltyDialog();
  void OpenBonusDialog();
  void MarkSeen(const GameEvent& e) const;
  void AskCasualQuestion(const char* tipId);
  void RescueFirstFlight();
  void CreateShipImage(const Spaceship& ship);
  void PlaySound(const engine::AudioClipRef& clip) const;

  void Finish(Sector::ResultType result);
  // Opens a dialog that carries this controller's actions (closed when the flight ends).
  void OpenOwned(DialogModelBase& dialog);

  bool m_totalAlarmOn = false;
  bool m_started = false;
  bool m_ended = false;
};

// Registers the expedition component types and their designer fields with the
// type registry, and installs the events loader of the catalogue.
void RegisterExpeditionTypes();
