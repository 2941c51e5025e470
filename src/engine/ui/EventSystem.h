#pragma once
// The UI event system: once a frame it casts the primary pointer into the UI
// (from the topmost drawn element down, only raycast targets, honouring
// CanvasGroup.blocksRaycasts and RectMask2D clipping) and delivers enter/exit,
// down/up/click, begin-drag/drag/end-drag, drop and scroll to the handler
// interfaces of EventHandlers.h. A press that turns into a drag is not a click.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  int depth = 0;  // 0 is the topmost
};

class EventSystem {
 public:
  // One frame of pointer processing (after Input::Update; see UiRuntime).
  static void Process();
  static void Reset();

  static bool enabled();
  static void SetEnabled(bool value);

  // Every UI element under a screen point, topmost first.
  static std::vector<RaycastResult> RaycastAll(Vec2 screen);
  // The topmost UI element under a screen point, or null.
  static GameObject* HitTest(Vec2 screen);
  // Whether the pointer was over a UI element at this frame's processing.
  static bool IsPointerOverUI();
  static bool IsPointerOverUI(Vec2 screen) { return HitTest(screen) != nullptr; }

  static GameObject* currentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* object);
  static const PointerEventData& pointer();

  // Movement in pixels from the press point that starts a drag (default 10).
  static float dragThreshold();
  static void SetDragThreshold(float pixels);
};

}  // namespace engine
