#pragma once
// The cabin screen itself: what the expedition asks of its view (the penalty
// sign, the ship's picture in the window, the pulsing total alarm, the fuel
// level forced back to Basic), the expedition view of the galaxy behind the
// ship, the ship's drift in its window, and the keyboard: Enter ends the turn,
// L leaves, the back key leaves too.
//
// The drift: whenever no turn is running the ship turns to a random angle in
// [-30, 30] degrees over 10 to 20 s; whenever no move is running it moves by up to
// a quarter of the window each way (back to the centre when that would leave the
// window) over 7 to 15 s. It draws from the cosmetic random stream, never from the
// game's, so waiting in the cabin changes nothing the game draws.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "expedition/Expedition.h"

namespace engine {
class Image;
class Button;
}  // namespace engine
class PenaltySign;

class CabinScreen : public engine::Component, public ExpeditionView {
 public:
  ENGINE_COMPONENT(CabinScreen)
  engine::Ref<Expedition> m_Expedition;
  engine::Ref<PenaltySign> m_PenaltySign;
  engine::Ref<engine::GameObject> m_TotalAlarm;
  engine::Ref<engine::Image> m_SpaceView;       // the galaxy's expedition view in the window
  std::vector<std::string> m_SpaceViews;        // one picture per galaxy
  float m_ShipWidth = 360;                      // the ship picture's drawn width before its scale
  engine::Ref<engine::Button> m_EndTurnButton;
  engine::Ref<engine::Button> m_LeaveButton;

  void Awake() override;
  void Start() override;
  void Update() override;
  // Keeps the drifting ship inside its window.
  void LateUpdate() override;
  void OnDestroy() override;

  // ExpeditionView
  void SetupPenaltySign(const Sector& sector, bool animate) override;
  std::string PenaltySignPicture(Sector::Type type) const override;
  void TotalAlarmShown() override;
  void TotalAlarmHidden() override;
  void FuelLevelForcedToBasic() override;
  void ShipImageCreated(engine::GameObject* image, const std::string& picture) override;

  bool TotalAlarmPulsing() const { return m_alarmPulse.IsRunning(); }
  // The ship's running turn and move (tests).
  engine::TweenHandle ShipTurn() const { return m_shipTurn; }
  engine::TweenHandle ShipMove() const { return m_shipMove; }

 private:
  // Starts the next turn or move of the ship when the last one has ended.
  void DriftShip();

  engine::TweenHandle m_alarmPulse;
  engine::Ref<engine::GameObject> m_ship;
  engine::TweenHandle m_shipTurn, m_shipMove;
};

void RegisterCabinScreenTypes();
