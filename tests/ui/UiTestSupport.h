/*
 * Builds small dialog trees by hand and puts the engine into a known state around each test.
 * UiFixture::SetUp registers the component types and then three templates, whose lambdas call the
 * Build functions; MakeManager hands the same template names to a DialogManager in the active
 * scene. The Build functions fill the dialogs' fields directly, so a field a test relies on has to
 * be set there. CallLog is program-wide state, which the fixture empties before and after each
 * test.
 */
#pragma once
// Shared set-up of the dialog and input tests: a clean engine with the UI
// runtime, a 1280x720 screen, the test strings, and dialogs built in code
// (registered as templates) so each test sees exactly the layout it checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/TypeFields.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRuntime.h"
#include "support/GameFixture.h"
#include "text/LocalizationManager.h"
#include "text/TextLocalization.h"
#include "ui/DialogActionConfirm.h"
#include "ui/DialogManager.h"
#include "ui/DialogPopup.h"
#include "ui/UiRegistration.h"

namespace ui_test {

// Records calls made through MethodCall and designer callbacks.
inline std::vector<std::string>& CallLog() {
  // A static local of an inline function is one object for the whole program, so all source files
  // that include this header share the same log.
  static std::vector<std::string> log;
  return log;
}

// The entry carries the object's name, so a test can tell who was called: on an object named
// Button1, Record logs "call:Button1".
struct UiTestRecorder : engine::Component {
  ENGINE_COMPONENT(UiTestRecorder)
  void Record() { CallLog().push_back("call:" + gameObject()->Name()); }
};

struct UiTestRecorderChild : UiTestRecorder {
  ENGINE_COMPONENT(UiTestRecorderChild)
  void Other() { CallLog().push_back("other:" + gameObject()->Name()); }
};

// Record is registered on the base type alone; the child names that base and adds just Other.
inline void RegisterTestTypes() {
  engine::Register<UiTestRecorder>().Method("Record", &UiTestRecorder::Record);
  engine::Register<UiTestRecorderChild>().Base<UiTestRecorder>().Method("Other", &UiTestRecorderChild::Other);
}

// Both anchors get the same point, by default the parent's centre, so the size given is the
// object's own and does not follow the parent. Layer 5 matches the roots and canvases made here.
inline engine::GameObject* AddUiChild(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                                      engine::Vec2 anchor = {0.5f, 0.5f}) {
  engine::GameObject* o = parent->CreateChild(name);
  o->layer = 5;
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->m_sizeDelta = size;
  return o;
}

// The object must already have a RectTransform. Anchors at opposite corners with a zero size delta
// make the rect fill its parent, replacing what AddUiChild set.
inline void Stretch(engine::GameObject* o) {
  auto* rt = o->GetComponent<engine::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->m_sizeDelta = {0, 0};
}

// A localized label: a UI text with a TextLocalization.
inline TextUtils::TextLocalization* AddLabel(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* o = AddUiChild(parent, name, {300, 60});
  o->AddComponent<engine::Text>();
  return o->AddComponent<TextUtils::TextLocalization>();
}

inline engine::Button* AddButton(engine::GameObject* parent, const std::string& name, engine::Vec2 pos) {
  engine::GameObject* o = AddUiChild(parent, name, {160, 60});
  o->transform().localPosition = {pos.x, pos.y, 0};
  o->AddComponent<engine::Image>();
  return o->AddComponent<engine::Button>();
}

// Test clips: silent, with a length.
inline engine::AudioClip* TestClip(const std::string& name) { return engine::Audio::CreateClip(name, 5.0f); }

// The confirmation dialog: overlay, panel with message, confirm (label, coin
// amount, coin picture), reject (label), close button and icon.
inline std::unique_ptr<engine::GameObject> BuildConfirm() {
  // A root does not go through AddUiChild, so its layer and RectTransform are set by hand, the
  // latter before Stretch needs it. The caller owns the whole tree through the returned pointer.
  auto root = engine::GameObject::MakeDetached("Confirm");
  root->layer = 5;
  root->AddComponent<engine::RectTransform>();
  Stretch(root.get());
  auto* audio = root->AddComponent<engine::AudioSource>();
  auto* d = root->AddComponent<DialogActionConfirm>();
  engine::GameObject* overlay = AddUiChild(root.get(), "Overlay", {0, 0});
  Stretch(overlay);
  auto* overlayImage = overlay->AddComponent<engine::Image>();
  overlayImage->m_color = {0, 0, 0, 1};
  engine::GameObject* panel = AddUiChild(root.get(), "Panel", {600, 400});
  d->m_messageField = AddLabel(panel, "Message");
  // Confirm and Reject sit 240 units apart and are 160 wide, which leaves 80 between them.
  engine::Button* confirm = AddButton(panel, "Confirm", {-120, -140});
  d->m_confirmTextLoc = AddLabel(confirm->gameObject(), "Label");
  engine::GameObject* coins = AddUiChild(confirm->gameObject(), "Coins", {80, 40});
  d->m_confirmText = coins->AddComponent<engine::Text>();
  d->m_confirmCoinImage = AddUiChild(confirm->gameObject(), "Coin", {40, 40})->AddComponent<engine::Image>();
  engine::Button* reject = AddButton(panel, "Reject", {120, -140});
  d->m_rejectTextLoc = AddLabel(reject->gameObject(), "Label");
  engine::Button* close = AddButton(panel, "Close", {280, 180});
  d->m_icon = AddUiChild(panel, "Icon", {120, 120})->AddComponent<engine::Image>();
  d->m_confirmButton = confirm;
  d->m_rejectButton = reject;
  d->m_closeButton = close;
  d->m_overlay = overlayImage;
  d->m_animTarget = panel;
  // The same three buttons as in the fields above, here as game objects; a button added to this
  // dialog has to be listed here too.
  d->m_buttons = {confirm->gameObject(), reject->gameObject(), close->gameObject()};
  d->m_audioSource = audio;
  return root;
}

// A plain dialog with an overlay, a panel and three buttons.
inline std::unique_ptr<engine::GameObject> BuildPlain() {
  auto root = engine::GameObject::MakeDetached("Plain");
  root->layer = 5;
  root->AddComponent<engine::RectTransform>();
  Stretch(root.get());
  auto* audio = root->AddComponent<engine::AudioSource>();
  auto* d = root->AddComponent<DialogBase>();
  engine::GameObject* overlay = AddUiChild(root.get(), "Overlay", {0, 0});
  Stretch(overlay);
  d->m_overlay = overlay->AddComponent<engine::Image>();
  engine::GameObject* panel = AddUiChild(root.get(), "Panel", {600, 400});
  d->m_animTarget = panel;
  d->m_initialPosition = {0, -800, 0};
  // Gives Button0 to Button2 at x = -200, 0 and 200; at 160 wide they stay 40 apart.
  for (int i = 0; i < 3; ++i)
    d->m_buttons.emplace_back(AddButton(panel, "Button" + std::to_string(i), {-200.0f + 200.0f * i, -140})->gameObject());
  d->m_audioSource = audio;
  return root;
}

// The tip bubble: a 200x100 panel with a picture and a text, no overlay, no buttons.
inline std::unique_ptr<engine::GameObject> BuildPopup() {
  auto root = engine::GameObject::MakeDetached("Popup");
  root->layer = 5;
  root->AddComponent<engine::RectTransform>();
  Stretch(root.get());
  auto* d = root->AddComponent<DialogPopup>();
  engine::GameObject* bubble = AddUiChild(root.get(), "Bubble", {200, 100});
  auto* image = bubble->AddComponent<engine::Image>();
  image->m_color = {0.2f, 0.3f, 0.6f, 1};
  engine::GameObject* text = AddUiChild(bubble, "Text", {180, 80});
  auto* t = text->AddComponent<engine::Text>();
  t->m_color = {1, 0.8f, 0.4f, 1};
  d->m_animTarget = bubble;
  d->m_imageCtl = image;
  d->m_textCtl = t;
  return root;
}

// A dialog type that no template makes.
struct UiTestUnusedDialog : DialogBase {
  ENGINE_COMPONENT(UiTestUnusedDialog)
};

class UiFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Read before the next line replaces it, so TearDown can put back the root that
    // GameTest::SetUp left in force.
    previousRoot_ = engine::AssetDatabase::Root();
    engine::AssetDatabase::SetRoot(std::string(STARHIVE_TESTS_DIR) + "/ui/fixtures");
    engine::Screen::SetSize(1280, 720);
    engine::InstallUiRuntime();
    RegisterDialogAndInputTypes();
    RegisterTestTypes();
    CallLog().clear();
    // Each lambda builds a fresh tree per call and ignores its string argument, so two dialogs
    // made from one template share no objects.
    engine::Templates::Register("ui_test.Confirm", [](const std::string&) { return BuildConfirm(); });
    engine::Templates::Register("ui_test.Plain", [](const std::string&) { return BuildPlain(); });
    engine::Templates::Register("ui_test.Popup", [](const std::string&) { return BuildPopup(); });
  }
  // A time scale changed by a test would otherwise carry over to the next. The asset root is
  // restored after GameTest::TearDown, so the base tear-down still runs with the fixture folder,
  // and the log is cleared last to drop entries made on the way.
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    GameTest::TearDown();
    engine::AssetDatabase::SetRoot(previousRoot_);
    CallLog().clear();
  }

  TextUtils::LocalizationManager* MakeLocalization() {
    auto tree = engine::GameObject::MakeDetached("Localization");
    auto* manager = tree->AddComponent<TextUtils::LocalizationManager>();
    // Set while the tree is still detached, so the file name is in place before the manager enters
    // the scene. The pointer returned does not own the object.
    manager->localizationFile = "strings.xml";
    engine::SceneManager::Active().AddRoot(std::move(tree));
    return manager;
  }

  // A dialog manager on an overlay canvas, with the three test dialogs.
  DialogManager* MakeManager(std::vector<std::string> templates = {"ui_test.Confirm", "ui_test.Plain", "ui_test.Popup"},
                             const std::string& name = "Dialogs") {
    auto tree = engine::GameObject::MakeDetached(name);
    tree->layer = 5;
    tree->AddComponent<engine::RectTransform>();
    tree->AddComponent<engine::Canvas>();
    auto* manager = tree->AddComponent<DialogManager>();
    // Filled before AddRoot, as in MakeLocalization; the default names are the three that SetUp
    // registers.
    manager->m_dialogTemplates = std::move(templates);
    engine::SceneManager::Active().AddRoot(std::move(tree));
    return manager;
  }

  // A root canvas for controls of a screen.
  engine::GameObject* MakeScreenCanvas(const std::string& name = "Screen") {
    // Made with CreateObject rather than as a detached tree, so there is no AddRoot step. The
    // caller can hang controls on the result, for example with AddButton.
    engine::GameObject* o = engine::CreateObject(name);
    o->layer = 5;
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::Canvas>();
    return o;
  }

  static void Frames(int n) { engine::Engine::RunFrames(n); }

 private:
  std::string previousRoot_;
};

}  // namespace ui_test
