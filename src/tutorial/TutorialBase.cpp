/*
 * Runs step-by-step tutorials laid over a scene: each step opens a dialog, highlights a rectangle,
 * waits for a tap or a game message, then closes up and moves on. StartCurrentStep picks the way a
 * step runs: its own configured calls if it has them, otherwise the SimpleStep routine, which ends
 * by starting the next step. SetInputMode drives the overlay image and its raycast filter
 * together, so touches are blocked, let through at marked rectangles only, or left to the game.
 * The step index is restored from the preferences in OnCreate and written back by GoToNextStep.
 * The end of the code registers the types, their fields and the methods that can be called by
 * name.
 */
#include "tutorial/TutorialBase.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeFields.h"
#include "engine/data/PrefsStore.h"
#include "engine/platform/Platform.h"
#include "engine/scene2d/Camera.h"
#include "engine/scene2d/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFields.h"
#include "foundation/EventHub.h"

// Moves together with the list in Enabled(): OnEnable and OnDisable change both under the same
// flag.
int TutorialBase::s_activeCount = 0;

namespace {
// A reset ends the run's objects, so no tutorial is enabled any more.
[[maybe_unused]] const int kResetActive = engine::Engine::AddResetListener([] { TutorialBase::ResetActive(); });
}  // namespace

std::vector<TutorialBase*>& TutorialBase::Enabled() {
  // The enabled tutorials, in the order they were enabled (cleared with the count on a reset).
  static std::vector<TutorialBase*> v;
  return v;
}

// ================================================================ filter and overlay

void TutorialRaycastFilter::CollectRects() {
  // Starting from an empty list lets a repeated call replace the old entries instead of doubling
  // them.
  m_rects.clear();
  std::vector<TutorialRaycastRect*> marks;
  gameObject()->GetComponentsInChildren(marks, true);
  for (TutorialRaycastRect* m : marks) {
    // Either reference may come out empty. TakesTouchAt skips an entry without a rectangle and
    // uses the rectangle itself when there is no collider.
    RectCollider rc;
    rc.rect = m->gameObject()->GetComponent<engine::RectTransform>();
    rc.collider = m->gameObject()->GetComponent<engine::Collider2D>();
    m_rects.push_back(rc);
  }
  m_collected = true;
}

// True means the overlay keeps the touch, false lets it fall through to what lies below. A preset
// answer wins; otherwise the marks are gathered on first use and one active mark under the point
// is enough to let the touch through.
bool TutorialRaycastFilter::TakesTouchAt(engine::Vec2 screenPoint, const engine::Camera* eventCamera) const {
  if (m_isPredefined) return m_isValid;
  if (!m_collected) const_cast<TutorialRaycastFilter*>(this)->CollectRects();
  for (const RectCollider& rc : m_rects) {
    engine::RectTransform* rect = rc.rect.Get();
    // Activity is checked at every touch, not when collecting, because ShowArrow and HideArrow
    // switch the highlight rectangles on and off during the tutorial.
    if (!rect || !rect->gameObject()->activeInHierarchy()) continue;
    // A collider replaces the rectangle test, so the hole can have another shape than the
    // rectangle. The point is projected at the mark's own depth, and without any camera the mark
    // lets nothing through.
    if (engine::Collider2D* col = rc.collider.Get()) {
      const engine::Camera* cam = eventCamera ? eventCamera : engine::Camera::main();
      if (!cam) continue;
      const engine::Vec3 p = cam->ScreenToWorldPoint(screenPoint, rect->gameObject()->transform().Position().z);
      if (col->OverlapPoint({p.x, p.y})) return false;
    } else if (rect->ContainsScreenPoint(screenPoint)) {
      return false;
    }
  }
  return true;
}

// The image's own test comes first, so the filter can only narrow the area that takes touches.
// Without a filter the overlay behaves like a plain image.
bool TutorialOverlay::HitTestLocal(engine::Vec2 local) const {
  if (!Image::HitTestLocal(local)) return false;
  auto* filter = gameObject()->GetComponent<TutorialRaycastFilter>();
  if (!filter) return true;
  engine::RectTransform* rt = rectTransform();
  const engine::Vec2 screen = rt ? rt->LocalToScreen().Apply(local) : local;
  // The null camera makes the filter fall back to the main camera for marks with colliders.
  return filter->TakesTouchAt(screen, nullptr);
}

// ================================================================ the engine

void TutorialBase::Awake() { OnCreate(); }

void TutorialBase::OnCreate() {
  // References set in the scene data are kept; only empty ones are looked up on the tutorial's own
  // object.
  if (!m_canvas) m_canvas = gameObject()->GetComponent<engine::Canvas>();
  if (engine::Canvas* c = m_canvas.Get()) {
    if (engine::Camera* cam = engine::Camera::main()) c->m_worldCamera = cam;
    c->m_sortingLayer = "UI";
  }
  if (!m_raycastFilter) m_raycastFilter = gameObject()->GetComponent<TutorialRaycastFilter>();
  if (!m_image) m_image = gameObject()->GetComponent<engine::Image>();
  // Remembered before SetInputMode first changes the alpha, since the gated look is always
  // restored from this copy.
  if (engine::Image* dim = m_dim.Get()) m_dimColor = dim->GetColor();
  // A missing entry starts at step 0, and a negative stored index is raised to 0 as well.
  m_stepIndex = std::max(0, engine::Prefs::GetInt(KeyStepIndex(), 0));
  m_SendEventToAnalytics = false;
}

void TutorialBase::Start() { StartCurrentStep(); }

void TutorialBase::OnEnable() {
  // The flag keeps the object in the count and the list at most once, and lets OnDisable be called
  // twice without counting down twice.
  if (!m_enabledCounted) {
    m_enabledCounted = true;
    ++s_activeCount;
    Enabled().push_back(this);
  }
}

void TutorialBase::OnDisable() {
  if (m_enabledCounted) {
    m_enabledCounted = false;
    --s_activeCount;
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

void TutorialBase::OnDestroy() {
  // Takes the tutorial out of the enabled list even if it is still counted, so Gating never meets
  // a pointer to a destroyed object.
  OnDisable();
  // The loop works on a copy and m_waits is already empty, so a wait predicate polled after this
  // finds no entry and reports itself finished.
  const auto waits = m_waits;
  m_waits.clear();
  for (const Wait& w : waits) EventHub::Disconnect(w.event, this, w.key);
}

void TutorialBase::OnTap(engine::PointerEventData&) { m_isAnyClick = true; }

// Walks from the newest to the oldest and skips tutorials that leave input free. With A enabled
// before B and B in mode Allowed, a blocking A is returned; null means nothing holds back the
// input.
TutorialBase* TutorialBase::Gating() {
  // The last enabled is the one on top when two scenes' tutorials overlap.
  const auto& v = Enabled();
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if ((*it)->m_mode != InputMode::Allowed && (*it)->gameObject()->activeInHierarchy()) return *it;
  return nullptr;
}

// Sets the same flag as OnTap, so a key press ends a tap wait exactly as a touch does. The result
// tells the caller whether the press was used.
bool TutorialBase::TapByKey() {
  if (!WaitsForTap()) return false;
  m_isAnyClick = true;
  return true;
}

// Null during a tap wait, because any tap then ends the step and the highlighted area is not
// something the player has to hit.
engine::GameObject* TutorialBase::ShownTarget() {
  if (m_mode != InputMode::RectsAllowed || m_tapWait || IsComplete()) return nullptr;
  engine::GameObject* area = CurrentStep().m_clickRect.Get();
  return area && area->activeInHierarchy() ? area : nullptr;
}

void TutorialBase::SendStepToAnalytics(const TutorialStep&, StepStates) {}

void TutorialBase::StartCurrentStep() {
  if (IsComplete()) {
    TutorialComplete();
    return;
  }
  TutorialStep& step = CurrentStep();
  // Such a step gets no SimpleStep from here. Its calls have to move the tutorial on themselves,
  // for example through RunCurrentStepAsSimple, AllowUntil or StartNextStep.
  if (!step.m_customStepLogic.persistent.empty()) {
    // The step's own calls decide when it runs (the hooks of the concrete tutorials).
    step.m_customStepLogic.Invoke();
    return;
  }
  StartRoutine(SimpleStep(&step));
}

void TutorialBase::GoToNextStep() {
  if (IsComplete()) return;
  // Read before the index moves, because afterwards CurrentStep is the following step, or there is
  // none after the last one.
  const bool save = CurrentStep().m_saveStepIndex;
  m_stepIndex += 1;
  // Progress made in steps without the flag is lost on leaving. If only step index 1 saves,
  // quitting during it resumes at 0, while finishing it stores 2.
  if (save) {
    engine::Prefs::SetInt(KeyStepIndex(), m_stepIndex);
    engine::Prefs::Save();
  }
}

void TutorialBase::StartNextStep() {
  GoToNextStep();
  StartCurrentStep();
}

// The pointer is used across every wait below, so the step list must not be resized or refilled
// while this routine runs.
engine::Routine TutorialBase::SimpleStep(TutorialStep* step) {
  m_stepRunning = true;
  SetInputMode(InputMode::NotAllowed);
  co_await engine::RealSeconds(kStepDelay);
  OpenDialog(step->m_dialog.Get());
  co_await engine::RealSeconds(kStepDelay);
  // The rectangle is activated before the mode changes, as the filter lets touches through active
  // marks only.
  ShowArrow(step->m_clickRect.Get());
  SetInputMode(InputMode::RectsAllowed);
  if (m_SendEventToAnalytics) SendStepToAnalytics(*step, StepStates::Start);
  // The waits are written inline (not as nested routines), so that leaving the scene
  // in the middle of a wait ends one routine frame only.
  if (step->m_waitForEvent) {
    // The listener is connected only now, so a message sent while the dialog was still opening
    // does not finish the step.
    co_await engine::Until(ListenFor(step->m_event));
  } else {
    // Clears taps made during the opening delays; otherwise an impatient early tap would end the
    // step at once.
    m_isAnyClick = false;
    m_tapWait = true;
    co_await engine::Until([this] { return m_isAnyClick; });
    m_tapWait = false;
  }
  // Reported before GoToNextStep, so that m_stepIndex still belongs to the step that was
  // completed.
  if (m_SendEventToAnalytics) SendStepToAnalytics(*step, StepStates::Complete);
  GoToNextStep();
  // From here CurrentStep is already the next one, so the closing work goes through the kept
  // pointer. Input stays blocked until the closing delay is over.
  SetInputMode(InputMode::NotAllowed);
  HideArrow(step->m_clickRect.Get());
  CloseDialog(step->m_dialog.Get());
  co_await engine::RealSeconds(kStepDelay);
  SetInputMode(InputMode::Allowed);
  // Must be cleared before the next step starts: its custom calls may use RunCurrentStepAsSimple,
  // which does nothing while this flag is set.
  m_stepRunning = false;
  StartCurrentStep();
}

// Image, filter and m_mode change together, and a null image or filter is skipped. With the
// image's raycast target off the touches reach the game; the two gated modes differ only in what
// the filter answers. An unknown mode changes nothing.
void TutorialBase::SetInputMode(InputMode mode) {
  engine::Image* image = m_image.Get();
  TutorialRaycastFilter* filter = m_raycastFilter.Get();
  switch (mode) {
    case InputMode::NotAllowed:
      if (image) image->m_raycastTarget = true;
      if (filter) filter->SetLocationAlwaysValid(true);
      break;
    case InputMode::RectsAllowed:
      if (image) image->m_raycastTarget = true;
      if (filter) filter->ResetLocationAlwaysValid();
      break;
    case InputMode::Allowed:
      if (image) image->m_raycastTarget = false;
      if (filter) filter->SetLocationAlwaysValid(false);
      break;
    default:
      return;
  }
  m_mode = mode;
  // A usable game is not dimmed; a gated one is.
  if (engine::Image* dim = m_dim.Get()) {
    // Computed from the remembered colour each time, not from the current one. A dim alpha of 0.6
    // becomes 0 in mode Allowed and returns to 0.6 in the next gated mode.
    engine::Color c = m_dimColor;
    if (mode == InputMode::Allowed) c.a = 0;
    dim->SetColor(c);
  }
}

void TutorialBase::OpenDialog(engine::GameObject* dialog) {
  if (!dialog) {
    engine::Log::Warning(std::string(TypeName()) + ": step " + std::to_string(m_stepIndex + 1) + " has no dialog");
    return;
  }
  dialog->SetActive(true);
  // The dialog grows from nothing; the OutBack ease carries it slightly past full size before it
  // settles. The tween uses real time, so a slowed or stopped game clock does not hold it up.
  dialog->transform().localScale = {0, 0, 0};
  engine::Tween::Scale(dialog, {1, 1, 1}, 0.5f).SetEase(engine::Ease::OutBack).SetUseRealtime(true);
}

void TutorialBase::CloseDialog(engine::GameObject* dialog) {
  if (!dialog) return;
  // Ends a growing tween that may still be running, so that two tweens do not pull the scale in
  // opposite directions.
  engine::Tween::Cancel(dialog);
  // The dialog can be destroyed before the shrinking ends, so the callback holds a Ref and checks
  // it instead of keeping the raw pointer.
  engine::Ref<engine::GameObject> d(dialog);
  engine::Tween::Scale(dialog, {0, 0, 0}, 0.3f).SetUseRealtime(true).SetOnComplete([d] {
    if (engine::GameObject* o = d.Get()) o->SetActive(false);
  });
}

void TutorialBase::ShowArrow(engine::GameObject* clickRect) {
  if (!clickRect) {
    engine::Log::Warning(std::string(TypeName()) + ": step " + std::to_string(m_stepIndex + 1) +
                         " has no highlight rectangle");
    return;
  }
  engine::GameObject* arrow = m_arrow.Get();
  const auto& children = clickRect->Children();
  // The first child of the rectangle marks where the arrow goes. Without a child the arrow stays
  // where it was, but the rectangle is still activated below.
  if (arrow && !children.empty()) {
    engine::GameObject* holder = children.front();
    arrow->SetParent(holder, false);
    // The local transform is reset after reparenting, so the holder alone decides the arrow's
    // place, size and direction.
    arrow->transform().localPosition = {0, 0, 0};
    arrow->transform().localScale = {1, 1, 1};
    arrow->transform().localEulerAngles = {0, 0, 0};
    arrow->SetActive(true);
  }
  clickRect->SetActive(true);
}

void TutorialBase::HideArrow(engine::GameObject* clickRect) {
  if (engine::GameObject* arrow = m_arrow.Get()) arrow->SetActive(false);
  if (clickRect) clickRect->SetActive(false);
}

// Connects at once and returns a predicate to poll. The handler only marks the wait as fired; the
// predicate that sees the mark disconnects and removes the entry, so each wait serves one message.
std::function<bool()> TutorialBase::ListenFor(SimpleEvents e) {
  const int id = ++m_waitSerial;
  const std::string key = "tutorial-wait-" + std::to_string(id);
  m_waits.push_back({e, key, id, false});
  // Captures the id, not a pointer to the entry, because m_waits may move its elements when other
  // waits are added or erased. The numbered key keeps several waits for the same event apart.
  EventHub::Connect(e, this, key, [this, id] {
    for (Wait& w : m_waits)
      if (w.id == id) w.fired = true;
  });
  return [this, id] {
    for (auto it = m_waits.begin(); it != m_waits.end(); ++it) {
      if (it->id != id) continue;
      if (!it->fired) return false;
      EventHub::Disconnect(it->event, this, it->key);
      m_waits.erase(it);
      return true;
    }
    return true;  // already gone: nothing to wait for
  };
}

engine::Routine TutorialBase::WaitForEvent(SimpleEvents eventToWait) { co_await engine::Until(ListenFor(eventToWait)); }

// Measures against the real clock, so it also ends while game time is stopped.
engine::Routine TutorialBase::WaitForSeconds(double seconds) {
  const double start = engine::Time::realtimeSinceStartup();
  co_await engine::Until([start, seconds] { return engine::Time::realtimeSinceStartup() - start >= seconds; });
}

engine::Routine TutorialBase::WaitForAnyClick() {
  // The flag is cleared before waiting, so only a tap made from now on counts.
  m_isAnyClick = false;
  m_tapWait = true;
  co_await engine::Until([this] { return m_isAnyClick; });
  m_tapWait = false;
}

void TutorialBase::TutorialComplete() {
  // The tutorial's object is the root of its overlay: everything it shows goes with it.
  engine::Destroy(gameObject());
}

void TutorialBase::DisableTutorial() { gameObject()->SetActive(false); }

// Lets custom step logic hand over to the normal sequence. The guard keeps a second call from
// running the same step twice side by side.
void TutorialBase::RunCurrentStepAsSimple() {
  if (IsComplete() || m_stepRunning) return;
  StartRoutine(SimpleStep(&CurrentStep()));
}

// Leaves the game fully usable until the message arrives, then shows whichever step is current at
// that moment.
void TutorialBase::AllowUntil(SimpleEvents e) {
  SetInputMode(InputMode::Allowed);
  StartRoutine(WaitThenStep(e));
}

engine::Routine TutorialBase::WaitThenStep(SimpleEvents e) {
  co_await engine::Until(ListenFor(e));
  RunCurrentStepAsSimple();
}

// ================================================================ the concrete tutorials

void TutorialExpedition::OnCreate() {
  TutorialBase::OnCreate();
  // Has to follow the base call, which sets this flag to false.
  m_SendEventToAnalytics = true;
}

void TutorialExpedition::SendStepToAnalytics(const TutorialStep& step, StepStates stepState) {
  // Only the start of a step that has a dialog is reported; completions are dropped. Numbers count
  // from 1, so index 0 is sent as 1 and logged as "tutorial_step_1".
  if (stepState != StepStates::Start || !step.m_dialog) return;
  const int number = m_stepIndex + 1;
  engine::Platform::Analytics().TutorialStep(number);
  engine::Platform::AnalyticsClient().LogEvent("tutorial_step_" + std::to_string(number));
}

void ListeningTutorial::Awake() {
  // Connected before the creation work, so a message sent while the scene starts counts.
  EventHub::Connect(ListenedEvent(), this, "tutorial-listener", [this] { OnListenedEvent(); });
  TutorialBase::Awake();
}

void ListeningTutorial::OnDestroy() {
  // Event and key must equal those used in Awake, so ListenedEvent has to give the same answer for
  // the object's whole life.
  EventHub::Disconnect(ListenedEvent(), this, "tutorial-listener");
  TutorialBase::OnDestroy();
}

// ================================================================ registration

namespace {

// Reading goes on after a bad entry, so one pass reports every problem; a step that is not an
// object keeps its defaults. The result is false if anything failed.
bool ReadSteps(std::vector<TutorialStep>& out, const engine::Json& j, engine::FieldContext& ctx) {
  if (!j.is_array()) return ctx.Problem("expected a list of steps"), false;
  out.clear();
  out.resize(j.size());  // sized first: the object references resolve into these slots later
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    const engine::Json& s = j[i];
    TutorialStep& step = out[i];
    if (!s.is_object()) {
      ctx.Problem("step " + std::to_string(i + 1) + ": expected an object");
      ok = false;
      continue;
    }
    for (auto it = s.begin(); it != s.end(); ++it) {
      const std::string& key = it.key();
      const engine::Json& v = it.value();
      // The read stands before "&& ok" on purpose: the other way round, an earlier failure would
      // skip reading all later fields.
      if (key == "name") ok = engine::FieldReader<std::string>::Read(step.name, v, ctx) && ok;
      else if (key == "m_dialog")
        ok = engine::FieldReader<engine::Ref<engine::GameObject>>::Read(step.m_dialog, v, ctx) && ok;
      else if (key == "m_clickRect")
        ok = engine::FieldReader<engine::Ref<engine::GameObject>>::Read(step.m_clickRect, v, ctx) && ok;
      else if (key == "m_customStepLogic")
        ok = engine::FieldReader<engine::Signal<>>::Read(step.m_customStepLogic, v, ctx) && ok;
      else if (key == "m_waitForEvent") ok = engine::FieldReader<bool>::Read(step.m_waitForEvent, v, ctx) && ok;
      else if (key == "m_saveStepIndex") ok = engine::FieldReader<bool>::Read(step.m_saveStepIndex, v, ctx) && ok;
      else if (key == "m_event") {
        // A message may be given as its number or by name.
        if (v.is_number_integer()) step.m_event = static_cast<SimpleEvents>(v.get<int>());
        else if (!v.is_string() || !SimpleEventsFromString(v.get<std::string>(), step.m_event)) {
          ctx.Problem("step " + std::to_string(i + 1) + ": m_event: not a message name or number");
          ok = false;
        }
      } else {
        ctx.Problem("step " + std::to_string(i + 1) + ": unknown key \"" + key + "\"");
        ok = false;
      }
    }
  }
  return ok;
}

template <typename C>
void RegisterTutorial(engine::Registrar<C> r) {
  r.Custom("m_tutorialSteps", "steps",
           [](C& t, const engine::Json& j, engine::FieldContext& ctx) { return ReadSteps(t.m_tutorialSteps, j, ctx); });
  r.template Field<engine::Ref<engine::GameObject>>("m_arrow", &C::m_arrow)
      .template Field<engine::Ref<engine::Image>>("m_image", &C::m_image)
      .template Field<engine::Ref<TutorialRaycastFilter>>("m_raycastFilter", &C::m_raycastFilter)
      .template Field<engine::Ref<engine::Canvas>>("m_canvas", &C::m_canvas)
      .template Field<engine::Ref<engine::Image>>("m_dim", &C::m_dim);
  // The stored wrapper copies the plain function pointer and not the reference to r, so it stays
  // usable after this function returns. The cast relies on being called with a component of type
  // C.
  auto method = [&r](const char* name, void (*fn)(C&)) {
    r.Info().methods.push_back(engine::MethodInfo{name, [fn](engine::Component& c) { fn(static_cast<C&>(c)); }});
  };
  method("StartCurrentStep", [](C& t) { t.StartCurrentStep(); });
  method("StartNextStep", [](C& t) { t.StartNextStep(); });
  method("GoToNextStep", [](C& t) { t.GoToNextStep(); });
  method("TutorialComplete", [](C& t) { t.TutorialComplete(); });
  method("DisableTutorial", [](C& t) { t.DisableTutorial(); });
  method("AllowInput", [](C& t) { t.SetInputMode(TutorialBase::InputMode::Allowed); });
  method("BlockInput", [](C& t) { t.SetInputMode(TutorialBase::InputMode::NotAllowed); });
  // Chosen at compile time, because the calls below would not compile for tutorial classes without
  // these methods.
  if constexpr (std::is_base_of_v<ListeningTutorial, C>) method("FirstEntry", [](C& t) { t.FirstEntry(); });
  if constexpr (std::is_same_v<C, TutorialExpedition>) {
    method("GameParameterChanged", [](C& t) { t.GameParameterChanged(); });
    method("TutorialTips", [](C& t) { t.TutorialTips(); });
    method("FirstPowerUps", [](C& t) { t.FirstPowerUps(); });
    method("ApplyPowerUps", [](C& t) { t.ApplyPowerUps(); });
  }
}

}  // namespace

void MarkEveryTutorialSeen() {
  // Any stored index past a tutorial's last step means finished.
  constexpr int kSeen = 1000;
  for (const char* name : {"TutorialExpedition", "TutorialExpedition2", "TutorialGlobalMap", "TutorialGlobalMap2",
                           "TutorialHangar", "TutorialHangar2"}) {
    const std::string key = std::string(name) + ".TutorialStepIndex";
    // Raises lower values only: a stored 2 becomes 1000, while 1000 or more is left alone. It
    // takes effect only as long as these keys equal the ones KeyStepIndex gives.
    if (engine::Prefs::GetInt(key, 0) < kSeen) engine::Prefs::SetInt(key, kSeen);
  }
}

void RegisterTutorialTypes() {
  engine::Register<TutorialRaycastRect>();
  engine::Register<TutorialRaycastFilter>();
  {
    auto r = engine::Register<TutorialOverlay>();
    r.template Field<engine::Sprite>("m_sprite", &TutorialOverlay::m_sprite)
        .template Field<engine::Color>("m_color", &TutorialOverlay::m_color)
        .template Field<bool>("m_raycastTarget", &TutorialOverlay::m_raycastTarget);
  }
  RegisterTutorial(engine::Register<TutorialBase>());
  RegisterTutorial(engine::Register<TutorialExpedition>());
  RegisterTutorial(engine::Register<TutorialExpedition2>());
  RegisterTutorial(engine::Register<TutorialGlobalMap>());
  RegisterTutorial(engine::Register<TutorialGlobalMap2>());
  RegisterTutorial(engine::Register<TutorialHangar>());
  RegisterTutorial(engine::Register<TutorialHangar2>());
}
