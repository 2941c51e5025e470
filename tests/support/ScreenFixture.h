// Setup shared by tests that load the shipped screen scenes: the component types their
// scene files name, the shipped UI runtime and the dialog manager the screens open
// their confirmations through.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "screens/ScreenRegistration.h"
#include "text/TextRegistration.h"
#include "ui/DialogManager.h"
#include "ui/UiRegistration.h"

namespace screen_test {

// Registers every component type a shipped scene file can name, installs the scene file
// readers and clears the input state a previous test left.
inline void RegisterScreenSceneTypes() {
  engine::RegisterUiTypes();
  engine::RegisterAudioTypes();
  TextUtils::RegisterTextTypes();
  RegisterDialogAndInputTypes();
  RegisterScreenTypes();
  engine::InstallSceneFileReaders();
  engine::Input::Reset();
}

// Reads templates, pictures and sounds from the shipped assets and installs the UI
// runtime; the test's TearDown calls engine::RemoveUiRuntime().
inline void UseShippedUi() {
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::InstallUiRuntime();
}

// Adds the active scene's dialog manager with the given dialog templates.
inline DialogManager* AddDialogManager(std::vector<std::string> templates = {"DialogActionConfirm"}) {
  auto obj = engine::GameObject::MakeDetached("DialogManager");
  auto* manager = obj->AddComponent<DialogManager>();
  manager->m_dialogTemplates = std::move(templates);
  engine::SceneManager::Active().AddRoot(std::move(obj));
  return manager;
}

}  // namespace screen_test
