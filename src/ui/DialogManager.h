#pragma once
// Owns one instance of every dialog type for the whole run (made from the
// designer's dialog templates when the manager is created) and the list of open
// dialogs, oldest first. That list is the game's modal state: screens ignore
// their own presses and the back key while it is not empty.
//
//   auto* confirm = DialogManager::Instance()->GetDialog<DialogActionConfirm>();
//   confirm->MessageID("ID_CONFIRM_LAUNCH"); ... confirm->Open();
//   if (DialogManager::IsAnyDialogOpen()) return;  // a screen's press handler
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "ui/DialogBase.h"

namespace engine {
class Camera;
}

class DialogManager : public engine::Component {
 public:
  ENGINE_COMPONENT(DialogManager)

  // ---- designer settings ----
  std::string m_debugPanelTemplate;           // template of the debug panel (debug builds)
  engine::AudioClipRef m_buttonClick;         // click sound of every dialog button
  std::vector<std::string> m_dialogTemplates; // one template per dialog type

  static DialogManager* Instance() { return s_instance.Get(); }
  static engine::AudioClip* ButtonClick();
  // The open dialogs (open or closing), oldest first.
  std::vector<DialogBase*> OpenedDialogs() const;
  // True when a manager exists and some dialog is open or closing.
  static bool IsAnyDialogOpen();
  // True when some dialog is open and not closing. A press handler of a screen
  // control tests this one: a closing dialog lets presses through where its panel
  // no longer covers the screen, and a press that got there is the player's.
  static bool IsAnyDialogShown();
  // True when an open (or closing) dialog is of the registered type `typeName`
  // or of a type registered as derived from it.
  static bool IsTypeOpen(std::string_view typeName);
  static bool IsOfType(const DialogBase& dialog, std::string_view typeName);

  // The first child dialog, in child order, of type T; nullptr when there is none.
  template <typename T>
  T* GetDialog() const {
    for (engine::GameObject* child : gameObject()->Children())
      if (T* d = child->GetComponent<T>()) return d;
    return nullptr;
  }
  // GetDialog<T>() of the manager; nullptr when there is no manager.
  template <typename T>
  static T* FindDialog() {
    DialogManager* m = Instance();
    return m ? m->GetDialog<T>() : nullptr;
  }
  // Every dialog that is open at the moment of the call is asked to close.
  void CloseDialogs();
  // Shows or hides the debug panel (debug builds, and only when it exists).
  void ToggleDebugPanel();
  engine::GameObject* DebugPanel() const { return m_debugPanel.Get(); }

  // Among the cameras that see the "UI" layer, the one of greatest depth (the
  // first found wins a tie); nullptr when there is none.
  static engine::Camera* FindUiCamera();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Used by DialogBase::SetIsOpen.
  void AddOpened(DialogBase* dialog);
  void RemoveOpened(DialogBase* dialog);

 private:
  void AttachCanvasCamera();
  void InstantiateDialogs();
  void CreateDebugPanel();

  // No reset: a Ref reads as empty once its object is gone.
  static inline engine::Ref<DialogManager> s_instance;
  engine::Ref<engine::GameObject> m_debugPanel;
  std::vector<engine::Ref<DialogBase>> m_openedDialogs;
  int m_sceneListener = 0;
};
