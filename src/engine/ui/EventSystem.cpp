/*
 * Turns each frame's mouse or touch state into UI events, keeping one pointer record, the hovered
 * objects and the selection in a static state shared by the functions here. Process reads Input,
 * ray casts for the topmost element, then runs the press, drag, release, hover and scroll steps. A
 * press stores its handlers in the pointer record, and the drag and release steps of later frames
 * read them back. Handlers may destroy objects, so these are held through Ref and looked up again
 * after a dispatch.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/FrameBuilder.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

struct EsState {
  bool enabled = true;
  PointerEventData data;
  std::vector<Ref<GameObject>> hovered;
  Ref<GameObject> selected;
  Ref<GameObject> lastPress;
  double lastClickTime = -1;
  bool overUi = false;
  float dragThreshold = 10.0f;
};

EsState& E() {
  static EsState s;
  return s;
}

GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (GameObject* x = a; x; x = x->Parent())
    if (x->IsAncestorOf(b)) return x;
  return nullptr;
}

// Sends exits from the old element upward, then enters from the new one upward. Both walks stop at
// the common ancestor, so going from one button to its sibling tells the shared panel nothing.
void HandleEnterExit(GameObject* newEnter) {
  auto& s = E();
  auto& d = s.data;
  GameObject* cur = d.pointerEnter.Get();
  if (!newEnter || !cur) {
    // Works on a copy because an exit handler may lead back here and change the list. The list
    // also holds ancestors, so they get their exit even when the hovered element itself was
    // destroyed.
    auto hovered = s.hovered;
    for (auto& h : hovered)
      ExecuteEvent<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
    s.hovered.clear();
    if (!newEnter) {
      d.pointerEnter.Reset();
      return;
    }
    cur = nullptr;
  }
  if (cur == newEnter) return;
  GameObject* common = FindCommonRoot(cur, newEnter);
  if (cur) {
    for (GameObject* t = cur; t && t != common; t = t->Parent()) {
      ExecuteEvent<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
      s.hovered.erase(std::remove_if(s.hovered.begin(), s.hovered.end(),
                                     [t](const Ref<GameObject>& r) { return !r || r.Get() == t; }),
                      s.hovered.end());
    }
  }
  d.pointerEnter = newEnter;
  Ref<GameObject> guard(newEnter);
  for (GameObject* t = newEnter; t && t != common; t = t->Parent()) {
    ExecuteEvent<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
    s.hovered.emplace_back(t);
    if (!guard) break;
  }
}

void Select(GameObject* object) {
  auto& s = E();
  GameObject* old = s.selected.Get();
  if (old == object) return;
  // Stored before the callbacks, so a handler that asks for the selection already sees the new
  // one.
  s.selected = object;
  if (old) ExecuteEvent<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (object) ExecuteEvent<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

}  // namespace

bool EventSystem::enabled() { return E().enabled; }
void EventSystem::SetEnabled(bool v) { E().enabled = v; }
float EventSystem::dragThreshold() { return E().dragThreshold; }
// A negative or NaN threshold becomes 0, which starts a drag on the first held frame after the
// press.
void EventSystem::SetDragThreshold(float px) { E().dragThreshold = px >= 0 ? px : 0; }
bool EventSystem::IsPointerOverUI() { return E().overUi; }
GameObject* EventSystem::currentSelectedGameObject() { return E().selected.Get(); }
void EventSystem::SetSelectedGameObject(GameObject* o) { Select(o); }
const PointerEventData& EventSystem::pointer() { return E().data; }

// Puts back the default enabled flag and drag threshold too, and sends no exit or deselect events.
void EventSystem::Reset() { E() = EsState{}; }

namespace {
// The engine's reset forgets the pointer, the hovered objects and the selection.
[[maybe_unused]] const int kResetListener = Engine::AddResetListener([] { EventSystem::Reset(); });
}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) {
  std::vector<UiHitTarget> targets;
  BuildFrame(nullptr, &targets);
  std::vector<RaycastResult> out;
  int depth = 0;
  // Targets come in drawing order, so walking backwards puts the topmost first; depth counts
  // accepted hits.
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    const UiHitTarget& t = *it;
    if (!t.graphic->m_raycastTarget || !t.blocksRaycasts) continue;
    if (t.clipped && !t.clip.Contains(screen)) continue;
    Affine2 inv;
    // A transform that cannot be inverted, such as one scaled to zero, has no local point to test.
    if (!t.screenFromLocal.Invert(inv)) continue;
    if (!t.graphic->HitTestLocal(inv.Apply(screen))) continue;
    out.push_back({t.graphic->gameObject(), t.graphic, depth++});
  }
  return out;
}

GameObject* EventSystem::HitTest(Vec2 screen) {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

void EventSystem::Process() {
  auto& s = E();
  if (!s.enabled) {
    s.overUi = false;
    return;
  }
  auto& d = s.data;
  Vec2 pos = Input::mousePosition();
  bool pressed = Input::GetMouseButtonDown(0);
  bool released = Input::GetMouseButtonUp(0);
  bool held = Input::GetMouseButton(0);
  d.fromTouch = Input::pointerFromTouch();
  d.delta = pos - d.position;
  d.position = pos;
  d.pressure = Input::touchCount() > 0 ? Input::GetTouch(0).pressure : 1.0f;
  d.scrollDelta = Input::mouseScrollDelta();
  d.used = false;

  GameObject* over = Input::mousePresent() ? HitTest(pos) : nullptr;
  Ref<GameObject> overRef(over);
  s.overUi = over != nullptr;

  if (pressed) {
    d.eligibleForClick = true;
    // The jump from the pointer's last position to a new touch is not movement.
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = pos;
    d.pressTime = Time::unscaledTime();
    // A press with no select handler above it passes null, which clears the selection.
    Select(FindEventHandler<ISelectHandler>(over));
    over = overRef.Get();
    if (d.pointerEnter.Get() != over) HandleEnterExit(over);
    over = overRef.Get();
    GameObject* newPressed =
        ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    over = overRef.Get();
    GameObject* clickHandler = FindEventHandler<IPointerClickHandler>(over);
    // With no down handler the click handler counts as pressed, so an element that handles clicks
    // alone still passes the press test on release.
    if (!newPressed) newPressed = clickHandler;
    double now = Time::unscaledTime();
    // Presses on one handler at 1.0, 1.2 and 1.6 s count 1, 2 and 1, because the gap is measured
    // from the previous press.
    if (newPressed && s.lastPress.Get() == newPressed && now - s.lastClickTime < 0.3) ++d.clickCount;
    else d.clickCount = 1;
    s.lastClickTime = now;
    s.lastPress = newPressed;
    d.pointerPress = newPressed;
    d.rawPointerPress = over;
    d.pointerClick = clickHandler;
    d.pointerDrag = FindEventHandler<IDragHandler>(over);
    if (GameObject* drag = d.pointerDrag.Get())
      ExecuteEvent<IInitializePotentialDragHandler>(
          drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
  }

  // Dragging while held.
  if (held && !pressed && d.pointerDrag) {
    if (!d.dragging) {
      Vec2 moved = pos - d.pressPosition;
      // With the default of 10 pixels, a move of 6 by 8 is just long enough. A handler can skip
      // the wait by clearing useDragThreshold when the press reaches it.
      if (!d.useDragThreshold || moved.Length() >= s.dragThreshold) {
        ExecuteEvent<IBeginDragHandler>(d.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
      }
    }
    if (d.dragging) {
      // A drag taken by a different object, such as a scroll area around a button, releases the
      // pressed one early and cancels its click. Clearing pointerPress keeps the release step from
      // sending a second up.
      if (d.pointerPress && d.pointerPress.Get() != d.pointerDrag.Get()) {
        ExecuteEvent<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
      }
      if (GameObject* drag = d.pointerDrag.Get())
        ExecuteEvent<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
    }
  }

  if (released) {
    over = overRef.Get();
    if (GameObject* press = d.pointerPress.Get())
      ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    over = overRef.Get();
    GameObject* upClick = FindEventHandler<IPointerClickHandler>(over);
    GameObject* press = d.pointerPress.Get();
    if (press && press == upClick && d.eligibleForClick) {
      ExecuteEvent<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (d.dragging && over) {
      ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(d); });
    }
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerClick.Reset();
    // End drag comes after the drop, so drop handlers can still read pointerDrag.
    if (d.dragging)
      if (GameObject* drag = d.pointerDrag.Get())
        ExecuteEvent<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.pointerDrag.Reset();
    // A finger leaves the screen: nothing stays hovered.
    over = overRef.Get();
    if (d.fromTouch) HandleEnterExit(nullptr);
    else if (over != d.pointerEnter.Get()) HandleEnterExit(over);
  } else if (!pressed) {
    over = overRef.Get();
    // A touch only hovers while it is down.
    if ((!d.fromTouch || held) && over != d.pointerEnter.Get()) HandleEnterExit(over);
  }

  if (d.scrollDelta.x != 0 || d.scrollDelta.y != 0)
    if (GameObject* o = overRef.Get()) ExecuteHierarchy<IScrollHandler>(o, [&](IScrollHandler& h) { h.OnScroll(d); });
}

}  // namespace engine
