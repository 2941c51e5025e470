#pragma once
// The tutorial engine. A tutorial is an overlay that a scene holds: a full-screen
// image on its own canvas above the screen that dims it and takes every touch,
// speech panels (the steps' dialogs), highlight rectangles and one arrow. It runs
// its designer-made steps one after the other: a step opens its dialog, shows the
// arrow on the control to use, lets touches through only inside the marked areas
// (`TutorialRaycastRect`) and waits for a hub message or a tap on the overlay. How
// far the player got is stored per tutorial class ("<class>.TutorialStepIndex"),
// so a finished tutorial removes itself at once whenever its scene starts again.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Signal.h"
#include "foundation/SimpleEvents.h"

namespace engine {
class Camera;
class Canvas;
class Collider2D;
class RectTransform;
}  // namespace engine

// One step of a tutorial (designer data).
struct TutorialStep {
  std::string name;
  engine::Ref<engine::GameObject> m_dialog;     // the speech panel, or none
  engine::Ref<engine::GameObject> m_clickRect;  // the highlight; its first child carries the arrow
  engine::Signal<> m_customStepLogic;           // when set, runs the step instead of SimpleStep
  bool m_waitForEvent = true;                   // false: ends on a tap on the overlay
  SimpleEvents m_event = SimpleEvents::Tutorial1;
  bool m_saveStepIndex = true;
};

// Marks an area of the overlay that may let touches through to the control below.
class TutorialRaycastRect : public engine::Component {
 public:
  ENGINE_COMPONENT(TutorialRaycastRect)
};

// Decides for every touch on the overlay whether the overlay takes it.
class TutorialRaycastFilter : public engine::Component {
 public:
  ENGINE_COMPONENT(TutorialRaycastFilter)
  struct RectCollider {
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Collider2D> collider;
  };
  std::vector<RectCollider> m_rects;
  bool m_isPredefined = false;
  bool m_isValid = true;

  void Start() override { CollectRects(); }
  // Every marked area below the filter's object, active or not.
  void CollectRects();
  // True: the overlay takes the touch; false: it reaches what lies below.
  bool TakesTouchAt(engine::Vec2 screenPoint, const engine::Camera* eventCamera) const;
  void SetLocationAlwaysValid(bool isValid) {
    m_isPredefined = true;
    m_isValid = isValid;
  }
  void ResetLocationAlwaysValid() { m_isPredefined = false; }

 private:
  bool m_collected = false;
};

// The overlay picture: an image whose hit test asks the filter on its object.
class TutorialOverlay : public engine::Image {
 public:
  ENGINE_COMPONENT(TutorialOverlay)
  bool HitTestLocal(engine::Vec2 local) const override;
};

class TutorialBase : public engine::Component, public engine::IPointerClickHandler {
 public:
  ENGINE_COMPONENT(TutorialBase)
  enum class InputMode { NotAllowed = 0, RectsAllowed = 1, Allowed = 2 };
  enum class StepStates { Start = 0, Complete = 1 };
  static constexpr double kStepDelay = 0.3;

  // ---- designer data ----
  engine::Ref<engine::GameObject> m_arrow;
  std::vector<TutorialStep> m_tutorialSteps;
  engine::Ref<engine::Image> m_image;                  // the overlay (default: the object's own)
  engine::Ref<TutorialRaycastFilter> m_raycastFilter;  // default: the object's own
  engine::Ref<engine::Canvas> m_canvas;                // default: the object's own
  engine::Ref<engine::Image> m_dim;  // the dimming picture, shown while input is gated (none: no dimming)

  int m_stepIndex = 0;
  bool m_isAnyClick = false;
  bool m_SendEventToAnalytics = false;

  std::string KeyStepIndex() const { return std::string(TypeName()) + ".TutorialStepIndex"; }
  int StepsCount() const { return static_cast<int>(m_tutorialSteps.size()); }
  TutorialStep& CurrentStep() { return m_tutorialSteps[static_cast<size_t>(m_stepIndex)]; }
  bool IsComplete() const { return m_stepIndex >= StepsCount(); }
  bool IsOnLastStep() const { return m_stepIndex + 1 == StepsCount(); }
  InputMode Mode() const { return m_mode; }
  // Whether some tutorial object is enabled now.
  static bool IsTutorialActive() { return s_activeCount > 0; }
  static void ResetActive() {
    s_activeCount = 0;
    Enabled().clear();
  }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(engine::PointerEventData& e) override { OnTap(e); }

  virtual void OnTap(engine::PointerEventData& eventData);
  virtual void SendStepToAnalytics(const TutorialStep& step, StepStates stepState);

  void StartCurrentStep();
  void GoToNextStep();
  void StartNextStep();
  engine::Routine SimpleStep(TutorialStep* step);
  void SetInputMode(InputMode mode);
  void OpenDialog(engine::GameObject* dialog);
  void CloseDialog(engine::GameObject* dialog);
  void ShowArrow(engine::GameObject* clickRect);
  void HideArrow(engine::GameObject* clickRect);
  engine::Routine WaitForEvent(SimpleEvents eventToWait);
  engine::Routine WaitForSeconds(double seconds);
  engine::Routine WaitForAnyClick();
  void TutorialComplete();
  void DisableTutorial();

  // Whether a step's sequence is running now (a listener does not start a second one).
  bool StepRunning() const { return m_stepRunning; }

  // ---- keys and controllers (the focus navigation asks these) ----
  // An enabled tutorial whose overlay takes the input now (a step shows or is changing),
  // or nullptr when the game is usable.
  static TutorialBase* Gating();
  // The shown step ends on a tap on the overlay.
  bool WaitsForTap() const { return m_mode == InputMode::RectsAllowed && m_tapWait; }
  // A key or a controller's A did what a tap on the overlay does; false when no step waits for one.
  bool TapByKey();
  // The marked area of a shown step that waits for its control to be used, or nullptr.
  engine::GameObject* ShownTarget();

 protected:
  // The creation work of every tutorial; specialisations add to it.
  virtual void OnCreate();
  // Runs the current step as a simple step unless one is running or the tutorial is done.
  void RunCurrentStepAsSimple();
  // Lets the game go on until `e` arrives, then runs the current step as a simple step.
  void AllowUntil(SimpleEvents e);

 private:
  engine::Routine WaitThenStep(SimpleEvents e);
  // Connects a listener for `e` and returns the wait's condition: true once `e` was
  // sent after this call (the listener is then disconnected).
  std::function<bool()> ListenFor(SimpleEvents e);
  static int s_activeCount;
  static std::vector<TutorialBase*>& Enabled();
  bool m_tapWait = false;  // the running wait is for a tap on the overlay
  InputMode m_mode = InputMode::Allowed;
  engine::Color m_dimColor{0, 0, 0, 0.5f};  // the dimming picture's designer colour
  bool m_stepRunning = false;
  bool m_enabledCounted = false;
  int m_waitSerial = 0;
  struct Wait {
    SimpleEvents event;
    std::string key;
    int id;
    bool fired;
  };
  std::vector<Wait> m_waits;  // hub listeners of running waits
};

// The first flight: step analytics and four hooks that wait for game situations.
class TutorialExpedition : public TutorialBase {
 public:
  ENGINE_COMPONENT(TutorialExpedition)
  void SendStepToAnalytics(const TutorialStep& step, StepStates stepState) override;
  void GameParameterChanged() { AllowUntil(SimpleEvents::Tutorial_Parameter_Changed); }
  void TutorialTips() { AllowUntil(SimpleEvents::Tutorial_After_Event_Result); }
  void FirstPowerUps() { AllowUntil(SimpleEvents::Tutorial_Powerups); }
  void ApplyPowerUps() { AllowUntil(SimpleEvents::Tutorial_Powerups_Apply); }

 protected:
  void OnCreate() override;
};

// A tutorial whose steps wait, invisible, for one hub message each.
class ListeningTutorial : public TutorialBase {
 public:
  void Awake() override;
  void OnDestroy() override;
  virtual void FirstEntry() { SetInputMode(InputMode::Allowed); }

 protected:
  virtual SimpleEvents ListenedEvent() const = 0;
  void OnListenedEvent() { RunCurrentStepAsSimple(); }
};

// After the first completed expedition.
class TutorialExpedition2 : public ListeningTutorial {
 public:
  ENGINE_COMPONENT(TutorialExpedition2)
  void OnExpeditionComplete() { OnListenedEvent(); }

 protected:
  SimpleEvents ListenedEvent() const override { return SimpleEvents::Tutorial_ExpeditionComplete; }
};

// The galaxy map: its steps start when the player presses an open empty cell.
class TutorialGlobalMap : public ListeningTutorial {
 public:
  ENGINE_COMPONENT(TutorialGlobalMap)
  void FirstEntry() override {
    if (m_stepIndex > 1) SetInputMode(InputMode::Allowed);
  }
  void OnOpenSector() { OnListenedEvent(); }

 protected:
  SimpleEvents ListenedEvent() const override { return SimpleEvents::Tutorial_GM_FirstSector; }
};

// The galaxy map: the information of a sector not yet passed.
class TutorialGlobalMap2 : public ListeningTutorial {
 public:
  ENGINE_COMPONENT(TutorialGlobalMap2)
  void OnOpenSectorInfo() { OnListenedEvent(); }

 protected:
  SimpleEvents ListenedEvent() const override { return SimpleEvents::Tutorial_GM_FirstInfo; }
};

// The hangar: a plain list of steps.
class TutorialHangar : public TutorialBase {
 public:
  ENGINE_COMPONENT(TutorialHangar)
};

// The hangar once the extra ships are available.
class TutorialHangar2 : public ListeningTutorial {
 public:
  ENGINE_COMPONENT(TutorialHangar2)
  void OnNewShipsAvailable() { OnListenedEvent(); }

 protected:
  SimpleEvents ListenedEvent() const override { return SimpleEvents::Tutorial_NewShipsAvailable; }
};

void RegisterTutorialTypes();

// Stores every shipped tutorial as finished, as for a player who has seen them all: for
// tools that play whole flights through the screens and are about something else. Their
// overlays then remove themselves when their scene starts.
void MarkEveryTutorialSeen();
