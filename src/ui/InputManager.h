#pragma once
// The world input path: turns the primary pointer (mouse button 0 or the first
// touch) into press, release, click, drag start/stop, drag-and-drop, release
// outside and long press, and delivers them to the InputHandler of the game
// object under the pointer. Objects are found by casting a ray through each
// registered input camera into the colliders; the nearest object (smallest world
// z) is the hit, the one behind it the drop target. The pointer is ignored while
// it is over a user-interface element.
//
// Long presses and drags happen only for objects whose handler received the press.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "ui/InputHandler.h"

namespace engine {
class Camera;
}

// A marker on a camera that sees game objects with input handlers.
class InputCamera : public engine::Component {
 public:
  ENGINE_COMPONENT(InputCamera)

  engine::Camera* GetCamera() const;
  void Start() override;
  void OnDestroy() override;

 private:
  bool m_registered = false;
};

class InputManager : public engine::Component {
 public:
  ENGINE_COMPONENT(InputManager)

  // ---- designer settings ----
  float m_clickDuration = 0.2f;     // a release sooner than this after the press is a click
  int32_t m_dragThreshold = 5;      // pixels from the press point that start a drag
  float m_longPressDuration = 1.0f; // holding this long is a long press

  static InputManager* Instance() { return m_instance.Get(); }
  engine::GameObject* HitObject() const { return m_hitObject.Get(); }
  engine::GameObject* DropTargetObject() const { return m_hitObjectDropTarget.Get(); }
  engine::GameObject* PressedObject() const { return m_hitObjectPress.Get(); }
  // Some handler received an event since the last release.
  bool IsHandling() const { return m_isHandling; }
  bool IsDragging() const { return m_isDragging; }

  // Registered cameras, by depth (lowest first).
  void AddInputCamera(InputCamera* inputCamera);
  bool RemoveInputCamera(InputCamera* inputCamera);
  std::vector<InputCamera*> Cameras() const;

  // True in the frame the primary pointer is released.
  static bool PointerPressed();
  // Hit test at a screen point; fills HitObject (and DropTargetObject when asked).
  void UpdateHitObject(engine::Vec2 screenPos, bool updateDragNDropTarget);
  // Adds every object whose collider the camera's ray through screenPos crosses
  // (3D colliders first, then 2D ones), each object once.
  static void UodateHitObjectsList(std::vector<engine::GameObject*>& list, engine::Camera* camera,
                                   engine::Vec2 screenPos);
  // The pointer is over a user-interface element.
  static bool IsPointerOverUI();
  // Delivers an event to the object's InputHandler; nothing without one.
  void HandleEvent(engine::GameObject* targetObject, InputHandler::InputEvent inEvent);
  // Clears IsHandling at the end of the frame.
  engine::Routine ResetHandling();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SortCameras();
  void EndPressOverUI();

  std::vector<engine::Ref<InputCamera>> m_cameras;
  engine::Ref<engine::GameObject> m_hitObject;
  engine::Ref<engine::GameObject> m_hitObjectPress;
  engine::Ref<engine::GameObject> m_hitObjectDropTarget;
  double m_pressTime = 0;  // game time
  bool m_isHandling = false;
  bool m_isDragging = false;
  engine::Vec3 m_lastPressPosition{};
  bool m_wasLongPress = false;
  // No reset: a Ref reads as empty once its object is gone, and the engine's reset destroys every scene.
  static inline engine::Ref<InputManager> m_instance;
};
