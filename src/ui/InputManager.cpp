/*
 * Turns the state of mouse button 0 into pointer events, once per frame, for the objects that the
 * registered cameras see. Update goes through down, up and held in that order; the press stores
 * the object, time and position that the later release, long press and drag are measured against.
 * Delivering an event to a handler raises m_isHandling, a hold can become a long press or drag
 * only while it is raised, and a routine lowers it at the end of the release frame. Cameras
 * register themselves when they start, or are collected when the manager wakes.
 */
#include "ui/InputManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene2d/Camera.h"
#include "engine/scene2d/Collider.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Singleton.h"

using engine::GameObject;
using engine::Input;
using Event = InputHandler::InputEvent;

// ---- InputCamera -------------------------------------------------------------

engine::Camera* InputCamera::GetCamera() const { return GetComponent<engine::Camera>(); }

void InputCamera::Start() {
  if (InputManager* manager = InputManager::Instance()) {
    manager->AddInputCamera(this);
    m_registered = true;
  }
}

void InputCamera::OnDestroy() {
  if (InputManager* manager = InputManager::Instance()) manager->RemoveInputCamera(this);
  m_registered = false;
}

// ---- InputManager ------------------------------------------------------------

void InputManager::Awake() {
  if (!InitSimpleSingleton<InputManager>(this, m_instance)) return;
  // Cameras that started before the manager existed.
  for (InputCamera* camera : engine::FindObjectsOfType<InputCamera>())
    if (camera->IsStarted()) AddInputCamera(camera);
}

void InputManager::OnDestroy() {
  // A duplicate manager that goes away must not clear the reference to the one in use.
  if (m_instance.Get() == this) m_instance.Reset();
}

void InputManager::SortCameras() {
  // Dead references have to go first, because the depth lookup below dereferences each entry. A
  // camera marker without a Camera component sorts as depth 0.
  std::erase_if(m_cameras, [](const engine::Ref<InputCamera>& c) { return !c; });
  auto depth = [](const engine::Ref<InputCamera>& c) {
    engine::Camera* cam = c->GetCamera();
    return cam ? cam->m_depth : 0.0f;
  };
  std::stable_sort(m_cameras.begin(), m_cameras.end(),
                   [&](const auto& a, const auto& b) { return depth(a) < depth(b); });
}

void InputManager::AddInputCamera(InputCamera* inputCamera) {
  if (!inputCamera) return;
  for (const auto& c : m_cameras)
    if (c.Get() == inputCamera) return;
  m_cameras.emplace_back(inputCamera);
  SortCameras();
}

bool InputManager::RemoveInputCamera(InputCamera* inputCamera) {
  auto it = std::find_if(m_cameras.begin(), m_cameras.end(),
                         [inputCamera](const engine::Ref<InputCamera>& c) { return c.Get() == inputCamera; });
  bool found = it != m_cameras.end();
  if (found) m_cameras.erase(it);
  // Sorting also drops destroyed cameras, so the list is tidied even when the given one was not
  // registered.
  SortCameras();
  return found;
}

std::vector<InputCamera*> InputManager::Cameras() const {
  std::vector<InputCamera*> out;
  for (const auto& c : m_cameras)
    if (InputCamera* camera = c.Get()) out.push_back(camera);
  return out;
}

bool InputManager::PointerPressed() { return Input::GetMouseButtonUp(0); }

bool InputManager::IsPointerOverUI() { return engine::EventSystem::IsPointerOverUI(Input::mousePosition()); }

void InputManager::UodateHitObjectsList(std::vector<GameObject*>& list, engine::Camera* camera, engine::Vec2 screenPos) {
  // A switched-off camera shows nothing, so nothing can be pointed at through it.
  if (!camera || !camera->isActiveAndEnabled()) return;
  engine::Ray ray = camera->ScreenPointToRay(screenPos);
  auto add = [&list](GameObject* o) {
    if (o && std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
  };
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray)) add(hit.gameObject);
  for (const engine::RaycastHit& hit : engine::Physics2D::GetRayIntersectionAll(ray)) add(hit.gameObject);
}

void InputManager::UpdateHitObject(engine::Vec2 screenPos, bool updateDragNDropTarget) {
  m_hitObject.Reset();
  m_hitObjectDropTarget.Reset();
  if (IsPointerOverUI()) return;
  std::vector<GameObject*> list;
  SortCameras();
  // Cameras are visited from the highest depth down. The z sort below is stable, so of two objects
  // at the same z the one seen by the higher camera stays in front.
  for (auto it = m_cameras.rbegin(); it != m_cameras.rend(); ++it)
    if (InputCamera* camera = it->Get()) UodateHitObjectsList(list, camera->GetCamera(), screenPos);
  if (list.empty()) return;
  // Hits at z 2, -1 and 0 become -1, 0, 2: the object at -1 is the hit and the one at 0 the drop
  // target.
  std::stable_sort(list.begin(), list.end(), [](GameObject* a, GameObject* b) {
    return a->transform().Position().z < b->transform().Position().z;
  });
  m_hitObject = engine::Ref<GameObject>(list[0]);
  if (updateDragNDropTarget && list.size() >= 2) m_hitObjectDropTarget = engine::Ref<GameObject>(list[1]);
}

void InputManager::HandleEvent(GameObject* targetObject, Event inEvent) {
  if (!targetObject) return;
  InputHandler* handler = targetObject->GetComponent<InputHandler>();
  if (!handler) return;
  // Raised for any object that has an InputHandler, even one with no entry for this event. That is
  // what lets a handler with only a LongPress or DragStart entry get past the hold check in
  // Update.
  m_isHandling = true;
  handler->HandleEvent(inEvent);
}

engine::Routine InputManager::ResetHandling() {
  // Waiting for the end of the frame lets other code that runs in the release frame still see
  // IsHandling as true.
  co_await engine::EndOfFrame();
  m_isHandling = false;
}

// Ends a press whose release falls on the interface: no Release, ReleaseOutside, Click or DragDrop
// is sent, only DragStop when a drag was running.
void InputManager::EndPressOverUI() {
  // A drag that ends over the interface still ends, so the dragged object is not left mid-drag.
  if (m_isDragging) {
    m_isDragging = false;
    HandleEvent(m_hitObjectPress.Get(), Event::DragStop);
  }
  m_wasLongPress = false;
  StartRoutine(ResetHandling());
}

void InputManager::Update() {
  if (m_instance.Get() != this) return;
  const engine::Vec2 pos = Input::mousePosition();
  const double now = engine::Time::time();

  // 1. The pointer went down.
  if (Input::GetMouseButtonDown(0)) {
    UpdateHitObject(pos, false);
    if (IsPointerOverUI()) {
      // No world object takes part in a press that began on the interface.
      m_hitObjectPress.Reset();
      return;
    }
    m_hitObjectPress = m_hitObject;
    m_pressTime = now;
    m_lastPressPosition = {pos.x, pos.y, 0};
    HandleEvent(m_hitObject.Get(), Event::Press);
  }

  // 2. The pointer went up.
  if (Input::GetMouseButtonUp(0)) {
    // After a long press the release takes the full path even over the interface. The hit test
    // then finds nothing, so the pressed object, if it still exists, gets ReleaseOutside.
    if (IsPointerOverUI() && !m_wasLongPress) {
      EndPressOverUI();
      return;
    }
    UpdateHitObject(pos, m_isDragging);
    // Local copies, because a handler may start another hit test and overwrite the members. Each
    // still reads as empty if an earlier event in this sequence destroyed its object.
    engine::Ref<GameObject> hit = m_hitObject;
    engine::Ref<GameObject> pressed = m_hitObjectPress;
    engine::Ref<GameObject> dropTarget = m_hitObjectDropTarget;
    // Two empty references also count as the same, which does no harm because HandleEvent ignores
    // a null object.
    const bool samePressed = hit.Get() == pressed.Get();
    HandleEvent(hit.Get(), Event::Release);
    if (!samePressed) HandleEvent(pressed.Get(), Event::ReleaseOutside);
    // With the default 0.2 a press at 10.00 and a release at 10.15 click, while a release at 10.25
    // does not. Release is delivered before Click.
    if (!m_wasLongPress && samePressed && now - m_pressTime < m_clickDuration) HandleEvent(hit.Get(), Event::Click);
    if (m_isDragging) {
      // Lowered before the events go out, so handlers of DragDrop and DragStop see IsDragging as
      // false. The drop target hears of the drop before the dragged object hears that the drag
      // ended.
      m_isDragging = false;
      HandleEvent(dropTarget.Get(), Event::DragDrop);
      HandleEvent(pressed.Get(), Event::DragStop);
    }
    m_wasLongPress = false;
    StartRoutine(ResetHandling());
  }

  // 3. The pointer is held.
  if (Input::GetMouseButton(0) && m_isHandling && !m_isDragging && !IsPointerOverUI()) {
    // Update makes no hit test during a hold, so this is normally the object found at the press,
    // even if the pointer has since slipped off it. Comparing it with m_hitObjectPress covers a
    // hit test made from elsewhere.
    GameObject* hit = m_hitObject.Get();
    if (!m_wasLongPress && hit && hit == m_hitObjectPress.Get() && now - m_pressTime >= m_longPressDuration) {
      m_wasLongPress = true;
      HandleEvent(hit, Event::LongPress);
    }
    float dx = pos.x - m_lastPressPosition.x, dy = pos.y - m_lastPressPosition.y;
    // The distance must exceed the threshold: with the default 5, a move of (3, 4) is exactly 5
    // and starts nothing, while (4, 4) is about 5.66 and starts a drag.
    if (std::sqrt(dx * dx + dy * dy) > static_cast<float>(m_dragThreshold)) {
      m_isDragging = true;
      HandleEvent(m_hitObject.Get(), Event::DragStart);
    }
  }
}
