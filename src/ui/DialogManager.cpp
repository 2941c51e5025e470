/*
 * Keeps the list of open dialogs and creates the dialog objects as inactive children of the
 * manager. Dialogs enter and leave the list themselves through DialogBase::SetIsOpen, and the
 * static queries read it through Instance, answering false or null when there is no manager. The
 * list holds references that read as empty once a dialog is destroyed, so readers skip such
 * entries and AddOpened and RemoveOpened sweep them out. Awake has to claim the instance before it
 * attaches the camera and makes the dialogs.
 */
#include "ui/DialogManager.h"

#include <algorithm>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene2d/Camera.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Constants.h"
#include "foundation/Helpers.h"
#include "foundation/Singleton.h"

namespace {
// The debug panel's key in debug builds.
constexpr engine::Key kDebugPanelKey = engine::Key::F3;
}  // namespace

engine::AudioClip* DialogManager::ButtonClick() {
  DialogManager* m = Instance();
  return m ? m->m_buttonClick.Get() : nullptr;
}

// Returns a separate list, so callers can go on looping while dialogs open or close and change
// m_openedDialogs. The plain pointers are good only as long as the dialogs exist.
std::vector<DialogBase*> DialogManager::OpenedDialogs() const {
  std::vector<DialogBase*> out;
  out.reserve(m_openedDialogs.size());
  for (const auto& d : m_openedDialogs)
    if (DialogBase* dialog = d.Get()) out.push_back(dialog);
  return out;
}

bool DialogManager::IsAnyDialogOpen() {
  DialogManager* m = Instance();
  if (!m) return false;
  return std::any_of(m->m_openedDialogs.begin(), m->m_openedDialogs.end(),
                     [](const engine::Ref<DialogBase>& d) { return static_cast<bool>(d); });
}

bool DialogManager::IsAnyDialogShown() {
  DialogManager* m = Instance();
  if (!m) return false;
  for (DialogBase* d : m->OpenedDialogs())
    if (!d->IsClosing()) return true;
  return false;
}

// The dialog's own name is compared first, so an exact match needs no registry entry. Otherwise
// the walk starts at the object's run-time type and follows the registered base links; the limit
// of 64 steps ends it even if those links form a loop.
bool DialogManager::IsOfType(const DialogBase& dialog, std::string_view typeName) {
  if (dialog.TypeName() == typeName) return true;
  const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(std::type_index(typeid(dialog)));
  for (int depth = 0; info && depth < 64; info = info->base, ++depth)
    if (info->name == typeName) return true;
  return false;
}

bool DialogManager::IsTypeOpen(std::string_view typeName) {
  DialogManager* m = Instance();
  if (!m) return false;
  for (DialogBase* d : m->OpenedDialogs())
    if (IsOfType(*d, typeName)) return true;
  return false;
}

void DialogManager::AddOpened(DialogBase* dialog) {
  if (!dialog) return;
  std::erase_if(m_openedDialogs, [](const engine::Ref<DialogBase>& d) { return !d; });
  // A dialog already listed keeps its place, so adding it again does not make it the newest.
  for (const auto& d : m_openedDialogs)
    if (d.Get() == dialog) return;
  m_openedDialogs.emplace_back(dialog);
}

void DialogManager::RemoveOpened(DialogBase* dialog) {
  std::erase_if(m_openedDialogs, [dialog](const engine::Ref<DialogBase>& d) { return !d || d.Get() == dialog; });
}

void DialogManager::CloseDialogs() {
  // Loops over a snapshot, because Close may finish at once and remove the dialog from
  // m_openedDialogs. Dialogs that a close callback opens meanwhile are not in the snapshot and
  // stay open, and those already closing ignore the call.
  for (DialogBase* dialog : OpenedDialogs()) {
    engine::Ref<DialogBase> alive(dialog);
    if (alive) alive->Close();
  }
}

void DialogManager::ToggleDebugPanel() {
  if (!BuildInfo::IsEditorOrDebug) return;
  engine::GameObject* panel = m_debugPanel.Get();
  if (!panel) return;
  panel->SetActive(!panel->activeSelf());
}

engine::Camera* DialogManager::FindUiCamera() {
  const int uiLayer = engine::LayerFromName(Constants::UiLayer::c_ui);
  engine::Camera* best = nullptr;
  for (engine::Camera* camera : engine::Camera::allCameras()) {
    if (!camera->SeesLayer(uiLayer)) continue;
    if (!best || camera->m_depth > best->m_depth) best = camera;
  }
  return best;
}

// Called again after each scene load, since the manager may outlive the camera it found earlier.
// When no camera sees the UI layer, the canvas is left with an empty camera reference.
void DialogManager::AttachCanvasCamera() {
  engine::Canvas* canvas = GetComponent<engine::Canvas>();
  if (!canvas) return;
  canvas->m_worldCamera = engine::Ref<engine::Camera>(FindUiCamera());
  canvas->m_sortingLayer = Constants::UiLayer::c_ui;
}

void DialogManager::Awake() {
  // An object that fails to become the instance stops here: it makes no dialogs and adds no
  // listener, so its m_sceneListener stays 0.
  if (!InitSimpleSingleton<DialogManager>(this, s_instance)) return;
  AttachCanvasCamera();
  // The listener holds a reference instead of this, so a call that comes after the manager is gone
  // does nothing.
  engine::Ref<DialogManager> self(this);
  m_sceneListener = engine::SceneManager::AddLoadedListener([self](const std::string&) {
    if (DialogManager* m = self.Get()) m->AttachCanvasCamera();
  });
  InstantiateDialogs();
  CreateDebugPanel();
}

void DialogManager::InstantiateDialogs() {
  // A template that cannot be made is logged and skipped, and the remaining ones are still
  // created.
  for (const std::string& name : m_dialogTemplates) {
    engine::GameObject* dialog = engine::Templates::Instantiate(name, gameObject());
    if (!dialog) {
      engine::Log::Error("DialogManager: the dialog template \"" + name + "\" could not be made");
      continue;
    }
    engine::Transform& t = dialog->transform();
    // Overwrites the placement that came with the template, so the dialog sits at the manager's
    // origin, unrotated and at scale 1.
    t.localPosition = {0, 0, 0};
    t.localEulerAngles = {0, 0, 0};
    t.localScale = {1, 1, 1};
    if (auto* rect = dialog->GetComponent<engine::RectTransform>()) {
      rect->m_sizeDelta = {0, 0};
      rect->SetAnchoredPosition({0, 0});
    }
    if (!dialog->GetComponent<DialogBase>())
      engine::Log::Warning("DialogManager: the template \"" + name + "\" has no dialog component");
    // Objects without a dialog component are hidden too; they stay as children after the warning.
    dialog->SetActive(false);
  }
}

void DialogManager::CreateDebugPanel() {
  if (!BuildInfo::IsEditorOrDebug || m_debugPanelTemplate.empty()) return;
  engine::GameObject* panel = engine::Templates::Instantiate(m_debugPanelTemplate, gameObject());
  if (!panel) {
    engine::Log::Error("DialogManager: the debug panel template \"" + m_debugPanelTemplate + "\" could not be made");
    return;
  }
  panel->SetActive(false);
  // Stored only on success. While the reference is empty, ToggleDebugPanel does nothing.
  m_debugPanel = engine::Ref<engine::GameObject>(panel);
}

void DialogManager::Update() {
  // A second manager that is still alive must not react to the key, or one press would toggle
  // twice.
  if (s_instance.Get() != this) return;
  if (BuildInfo::IsEditorOrDebug && engine::Input::GetKeyDown(kDebugPanelKey)) ToggleDebugPanel();
}

void DialogManager::OnDestroy() {
  if (m_sceneListener) engine::SceneManager::RemoveLoadedListener(m_sceneListener);
  m_sceneListener = 0;
  // A manager that is not the current instance must leave the reference alone when it is
  // destroyed, or the working one could no longer be found.
  if (s_instance.Get() == this) s_instance.Reset();
  m_openedDialogs.clear();
}
