#pragma once
// Pointer events of the UI event system and the small interfaces that receive
// them. A component implements the interfaces it needs; the event system finds
// the nearest active, enabled handler on the element hit or its ancestors.
#include "engine/core/GameObject.h"

namespace engine {

class Camera;

struct PointerEventData {
  int pointerId = -1;  // the primary pointer
  Vec2 position{};
  Vec2 delta{};
  Vec2 pressPosition{};
  Vec2 scrollDelta{};
  float pressure = 1.0f;
  bool fromTouch = false;

  Ref<GameObject> pointerEnter;     // the element under the pointer (the hit graphic's object)
  Ref<GameObject> pointerPress;     // the handler that received the press
  Ref<GameObject> rawPointerPress;  // the element hit at the press
  Ref<GameObject> pointerDrag;      // the drag handler
  Ref<GameObject> pointerClick;     // the handler that would receive a click
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  double pressTime = 0;  // real time of the press
  int clickCount = 0;
  Camera* eventCamera = nullptr;  // the camera of the hit element's canvas (null for overlay)

  bool used = false;
  void Use() { used = true; }
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
// Told when the event system selects or deselects the element (a press on it or elsewhere).
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

// The nearest object from `start` up whose active, enabled component implements T.
template <typename T>
GameObject* FindEventHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->Parent()) {
    for (auto& c : o->Components())
      if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled()) return o;
  }
  return nullptr;
}

// Calls `fn` on every active, enabled component of `target` implementing T; false when there is none.
template <typename T, typename F>
bool ExecuteEvent(GameObject* target, F&& fn) {
  if (!target) return false;
  std::vector<Ref<Component>> comps;
  for (auto& c : target->Components())
    if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled()) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<T*>(c));
  return !comps.empty();
}

// Finds the handler up from `start` and executes the event on it; returns the handler object.
template <typename T, typename F>
GameObject* ExecuteHierarchy(GameObject* start, F&& fn) {
  GameObject* h = FindEventHandler<T>(start);
  if (h) ExecuteEvent<T>(h, fn);
  return h;
}

}  // namespace engine
