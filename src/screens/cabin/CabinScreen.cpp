/*
 * Acts as the expedition's view and keeps the cabin window alive. Awake puts this object into the
 * expedition's m_View and OnDestroy takes it out, and in between the expedition calls the view
 * methods. ShipImageCreated hands over the ship picture, which Update then sets drifting through
 * two separate tweens, while LateUpdate holds it inside the content area. Update also turns key
 * presses into button presses, unless a dialog or the pause menu is open.
 */
#include "screens/cabin/CabinScreen.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/TypeFields.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progression/GamePlayer.h"
#include "screens/cabin/CabinPauseMenu.h"
#include "screens/cabin/CabinWidgets.h"
#include "ui/DialogKeys.h"
#include "ui/DialogManager.h"

void CabinScreen::Awake() {
  if (!m_Expedition) m_Expedition = engine::Ref<Expedition>(gameObject()->GetComponent<Expedition>());
  // The expedition starts in its own Start: the view must be in place before.
  if (Expedition* e = m_Expedition.Get()) e->m_View = this;
}

// The galaxy number is the index into m_SpaceViews, held to the range at both ends. With three
// pictures, galaxy 5 shows picture 2; a negative number or a missing player shows picture 0. The
// check for an empty list must come first, since size() - 1 would wrap around.
void CabinScreen::Start() {
  GamePlayer* gp = GamePlayer::Instance();
  if (engine::Image* view = m_SpaceView.Get(); view && !m_SpaceViews.empty()) {
    size_t galaxy = static_cast<size_t>(std::max(0, gp ? gp->CurrentGalaxy() : 0));
    view->SetSprite(m_SpaceViews[std::min(galaxy, m_SpaceViews.size() - 1)]);
  }
}

// Clears the pointer only while it still names this view, so a view that has since taken its place
// stays connected.
void CabinScreen::OnDestroy() {
  if (Expedition* e = m_Expedition.Get(); e && e->m_View == this) e->m_View = nullptr;
}

// The drift runs before the early return, so the ship keeps moving behind an open dialog or pause
// menu.
void CabinScreen::Update() {
  DriftShip();
  if (DialogManager::IsAnyDialogOpen() || CabinPauseMenu::AnyOpen()) return;
  // A question the press raises takes the same key again to go on.
  auto press = [](engine::Button* b, engine::Key key) {
    if (!b || !b->gameObject()->activeInHierarchy()) return;
    // Stays in scope until the lambda returns, so it covers the whole of Press.
    RaisedByKey raised(key);
    b->Press();
  };
  // At most one button is pressed per frame; Enter wins over L.
  if (engine::Input::GetKeyDown(engine::Key::Enter)) press(m_EndTurnButton.Get(), engine::Key::Enter);
  else if (engine::Input::GetKeyDown(engine::Key::L)) press(m_LeaveButton.Get(), engine::Key::L);
  // The back key opens the pause menu (CabinPauseMenu), whose Leave sector asks the same.
}

// Turn and move have their own handles and durations, so each restarts on its own when it ends.
// Both begin at the ship's present angle or position, which avoids a jump.
void CabinScreen::DriftShip() {
  engine::GameObject* ship = m_ship.Get();
  engine::GameObject* window = ship ? ship->Parent() : nullptr;
  if (!ship || !window) return;
  using engine::CosmeticRandom;
  if (!m_shipTurn.IsRunning()) {
    const float from = ship->transform().localEulerAngles.z;
    const float to = CosmeticRandom::Range(-30.0f, 30.0f);
    m_shipTurn = engine::Tween::Value(ship, from, to, CosmeticRandom::Range(10.0f, 20.0f), [ship](float z) {
                   ship->transform().localEulerAngles.z = z;
                 })
                     .SetEase(engine::Ease::InOutSine)
                     .SetOwner(this);
  }
  if (!m_shipMove.IsRunning()) {
    auto* rect = window->GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Vec2 size = rect->size();
    const float w = size.x, h = size.y;
    const engine::Vec3 from = ship->transform().localPosition;
    // The window's local space has its centre at the origin (see LateUpdate).
    auto next = [](float at, float extent) {
      // In a window 400 wide, a ship at 150 may step by up to 100 either way. A step of 80 would
      // give 230, past the edge at 200, so the target becomes 0.
      float v = at + CosmeticRandom::Range(-0.25f * extent, 0.25f * extent);
      if (v < -0.5f * extent || v > 0.5f * extent) v = 0;  // back to the centre
      return v;
    };
    const float x = next(from.x, w);
    const float y = next(from.y, h);
    m_shipMove = engine::Tween::Value(ship, from, engine::Vec3{x, y, from.z}, CosmeticRandom::Range(7.0f, 15.0f),
                                      [ship](engine::Vec3 p) { ship->transform().localPosition = p; })
                     .SetEase(engine::Ease::InOutSine)
                     .SetOwner(this);
  }
}

// Works on the expedition's own image and content references, not on m_ship. The limits are half
// the content size: an area of 400 by 200 keeps x within 200 and y within 100 of the centre. p is
// a reference, so the clamp writes straight to the transform.
void CabinScreen::LateUpdate() {
  Expedition* e = m_Expedition.Get();
  engine::GameObject* ship = e ? e->m_ShipImage.Get() : nullptr;
  engine::GameObject* content = e ? e->m_Content.Get() : nullptr;
  if (!ship || !content) return;
  auto* rect = content->GetComponent<engine::RectTransform>();
  if (!rect) return;
  const engine::Vec2 half = rect->size() * 0.5f;
  engine::Vec3& p = ship->transform().localPosition;
  p.x = std::clamp(p.x, -half.x, half.x);
  p.y = std::clamp(p.y, -half.y, half.y);
}

// Setup runs first because it decides whether the sign is active, and the holder copies that
// state. A parent with another name is left alone.
void CabinScreen::SetupPenaltySign(const Sector& sector, bool animate) {
  if (PenaltySign* sign = m_PenaltySign.Get()) sign->Setup(sector, animate);
  // The sign's holder frame shows with the sign.
  if (PenaltySign* sign = m_PenaltySign.Get())
    if (engine::GameObject* holder = sign->gameObject()->Parent(); holder && holder->Name() == "PenaltyHolder")
      holder->SetActive(sign->gameObject()->activeSelf());
}

std::string CabinScreen::PenaltySignPicture(Sector::Type type) const {
  PenaltySign* sign = m_PenaltySign.Get();
  return sign ? sign->GetSprite(type) : std::string();
}

// Cancelling the earlier pulse first keeps repeated calls from running several fades on one
// object.
void CabinScreen::TotalAlarmShown() {
  engine::GameObject* alarm = m_TotalAlarm.Get();
  if (!alarm) return;
  m_alarmPulse.Cancel();
  alarm->SetActive(true);
  m_alarmPulse = engine::Tween::Alpha(alarm, 1.0f, 1.0f).SetFrom(0.0f).SetLoopPingPong(-1).SetOwner(this);
}

void CabinScreen::TotalAlarmHidden() {
  m_alarmPulse.Cancel();
  if (engine::GameObject* alarm = m_TotalAlarm.Get()) alarm->SetActive(false);
}

void CabinScreen::FuelLevelForcedToBasic() {
  // The level controls follow ExpensesTypeChanged, which the fuel sends when its level is set.
}

// Both tweens hold a pointer to the image they move, so they are cancelled before a new picture
// takes over; the next Update starts fresh ones. At the default m_ShipWidth of 360 the picture is
// 180 high.
void CabinScreen::ShipImageCreated(engine::GameObject* image, const std::string& picture) {
  if (!image) return;
  m_ship = engine::Ref<engine::GameObject>(image);
  m_shipTurn.Cancel();
  m_shipMove.Cancel();
  image->layer = gameObject()->layer;
  auto* rect = image->GetComponent<engine::RectTransform>();
  if (!rect) rect = image->AddComponent<engine::RectTransform>();
  auto* img = image->AddComponent<engine::Image>();
  img->SetSprite(picture);
  img->m_preserveAspect = true;
  // The ship is only scenery, so it must not catch presses.
  img->m_raycastTarget = false;
  // Ship pictures are 2:1 side views.
  rect->m_sizeDelta = {m_ShipWidth, m_ShipWidth * 0.5f};
}

void RegisterCabinScreenTypes() {
  engine::Register<CabinScreen>()
      .Field("m_Expedition", &CabinScreen::m_Expedition)
      .Field("m_PenaltySign", &CabinScreen::m_PenaltySign)
      .Field("m_TotalAlarm", &CabinScreen::m_TotalAlarm)
      .Field("m_SpaceView", &CabinScreen::m_SpaceView)
      .Field("m_SpaceViews", &CabinScreen::m_SpaceViews)
      .Field("m_ShipWidth", &CabinScreen::m_ShipWidth)
      .Field("m_EndTurnButton", &CabinScreen::m_EndTurnButton)
      .Field("m_LeaveButton", &CabinScreen::m_LeaveButton);
}
