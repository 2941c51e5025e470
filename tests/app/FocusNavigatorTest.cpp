// The keyboard and controller navigation under a tutorial's overlay, over a small screen
// built in code: Enter never presses a control the overlay blocks (neither a focused
// button nor the screen's own meaning of the key), a step that waits for a tap on the
// overlay ends on Enter, a step that waits for its control gets the focus on it (for a
// keyboard or controller player, not for a pointer's) and Enter presses it; and a
// focused button that a dialog's shade has covered since is not pressed through it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FocusNavigator.h"
#include "engine/backend/KeyRouting.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformDoubles.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"
#include "foundation/EventHub.h"
#include "tutorial/TutorialBase.h"

namespace {

using Mode = TutorialBase::InputMode;
using engine::Key;

// Counts the frames on which the screen itself saw Enter go down (the cabin's End turn).
class EnterListener : public engine::Component {
 public:
  ENGINE_COMPONENT(EnterListener)
  int seen = 0;
  void Update() override {
    if (engine::Input::GetKeyDown(Key::Enter)) ++seen;
  }
};

class FocusNavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    engine::PrefsStore::Open(":memory:");
    engine::Screen::SetSize(1920, 1080);
    engine::RegisterUiTypes();
    engine::InstallUiRuntime();
    engine::Input::Reset();
    doubles = std::make_unique<engine::ScopedPlatformDoubles>();
    starhive::InstallFocusNavigation();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::RemoveUiRuntime();
    doubles.reset();
  }

  static engine::GameObject* Rect(engine::GameObject* parent, const std::string& name, engine::Vec2 centre,
                                  engine::Vec2 size) {
    engine::GameObject* o = parent->CreateChild(name);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->m_sizeDelta = size;
    rt->SetAnchoredPosition(centre);
    return o;
  }
  static void Key(engine::Key k) {
    engine::RouteKey(k, true);
    engine::Engine::RunFrames(1);
    engine::RouteKey(k, false);
    engine::Engine::RunFrames(1);
  }
  static std::string Focused() {
    engine::GameObject* o = starhive::FocusedObject();
    return o ? o->Name() : "none";
  }

  // The screen: "Target" (the larger, so the first focus) at the left, "Other" at the right.
  void MakeScreen() {
    engine::GameObject* canvas = engine::CreateObject("Screen");
    canvas->AddComponent<engine::Canvas>();
    listener = canvas->AddComponent<EnterListener>();
    for (auto [name, x, w] : {std::tuple{"Target", -400.0f, 260.0f}, std::tuple{"Other", 400.0f, 200.0f}}) {
      engine::GameObject* b = Rect(canvas, name, {x, 0}, {w, 100});
      b->AddComponent<engine::Image>();
      std::string n = name;
      b->AddComponent<engine::Button>()->onClick.AddListener([this, n] { clicks.push_back(n); });
    }
  }

  // A tutorial of one step whose highlight over "Target" is a marked area.
  TutorialBase* MakeTutorial(bool waitForTap) {
    auto root = engine::GameObject::MakeDetached("Tutorial");
    root->AddComponent<engine::Canvas>()->m_sortingOrder = 50;
    auto* rt = root->AddComponent<engine::RectTransform>();
    rt->m_anchorMin = {0, 0};
    rt->m_anchorMax = {1, 1};
    rt->m_sizeDelta = {0, 0};
    root->AddComponent<TutorialOverlay>()->SetColor({0, 0, 0, 0.5f});
    root->AddComponent<TutorialRaycastFilter>();
    auto* t = root->AddComponent<TutorialBase>();
    TutorialStep s;
    s.name = "Step";
    engine::GameObject* dialog = Rect(root.get(), "Dialog", {0, 300}, {600, 200});
    dialog->SetActive(false);
    engine::GameObject* highlight = Rect(root.get(), "Highlight", {-400, 0}, {280, 120});
    highlight->AddComponent<TutorialRaycastRect>();
    highlight->SetActive(false);
    s.m_dialog = dialog;
    s.m_clickRect = highlight;
    s.m_waitForEvent = !waitForTap;
    t->m_tutorialSteps.push_back(std::move(s));
    engine::SceneManager::Active().AddRoot(std::move(root));
    return t;
  }

  std::vector<std::string> clicks;
  EnterListener* listener = nullptr;
  std::unique_ptr<engine::ScopedPlatformDoubles> doubles;
};

TEST_F(FocusNavigatorTest, WithoutATutorialEnterKeepsTheScreensMeaningAndPressesAVisibleFocus) {
  MakeScreen();
  engine::Engine::RunFrames(2);
  Key(Key::Enter);
  EXPECT_EQ(listener->seen, 1) << "no ring shown: the screen hears Enter";
  EXPECT_TRUE(clicks.empty());
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "Target");
  Key(Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"Target"});
  EXPECT_EQ(listener->seen, 1) << "the navigation took the key";
}

TEST_F(FocusNavigatorTest, UnderATapStepEnterEndsTheStepAndReachesNoBlockedControl) {
  MakeScreen();
  engine::Engine::RunFrames(2);
  Key(Key::Tab);
  Key(Key::Right);
  ASSERT_EQ(Focused(), "Other");  // focused before the overlay came
  TutorialBase* t = MakeTutorial(/*waitForTap=*/true);
  engine::Engine::RunFrames(5);
  ASSERT_EQ(TutorialBase::Gating(), t);
  ASSERT_EQ(t->Mode(), Mode::NotAllowed);
  // While the step is changing nothing takes a key.
  Key(Key::Enter);
  Key(Key::Back);
  Key(Key::L);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(listener->seen, 0);
  EXPECT_EQ(t->m_stepIndex, 0);
  engine::Engine::RunFrames(40);
  ASSERT_TRUE(t->WaitsForTap());
  EXPECT_EQ(t->ShownTarget(), nullptr) << "a tap step's area is only shown, not the focus's target";
  // The focus on "Other" lies under the overlay: Enter is the tap on the overlay instead.
  Key(Key::Enter);
  engine::Engine::RunFrames(2);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(listener->seen, 0);
  EXPECT_EQ(t->m_stepIndex, 1);
}

TEST_F(FocusNavigatorTest, UnderAControlStepTheFocusGoesToTheTargetAndOnlyItTakesPresses) {
  MakeScreen();
  engine::Engine::RunFrames(2);
  Key(Key::Space);  // a key player (the splash's key)
  TutorialBase* t = MakeTutorial(/*waitForTap=*/false);
  engine::Engine::RunFrames(60);
  ASSERT_EQ(t->Mode(), Mode::RectsAllowed);
  EXPECT_FALSE(t->WaitsForTap());
  EXPECT_EQ(Focused(), "Target") << "the ring goes to the step's control by itself";
  // Neither Tab nor the arrows can move it to a blocked control.
  Key(Key::Tab);
  Key(Key::Right);
  EXPECT_EQ(Focused(), "Target");
  Key(Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"Target"});
  EXPECT_EQ(listener->seen, 0);
  EXPECT_FALSE(t->TapByKey()) << "a control step is not ended by a tap";
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
  engine::Engine::RunFrames(40);
  EXPECT_EQ(TutorialBase::Gating(), nullptr) << "finished: the game is usable";
  Key(Key::Back);  // hides the ring
  Key(Key::Enter);
  EXPECT_EQ(listener->seen, 1);
}

TEST_F(FocusNavigatorTest, APointerPlayerGetsNoRingAndEnterShowsItOnTheTarget) {
  MakeScreen();
  engine::Engine::RunFrames(2);
  engine::RoutePointerActivity();
  TutorialBase* t = MakeTutorial(/*waitForTap=*/false);
  engine::Engine::RunFrames(60);
  ASSERT_EQ(t->Mode(), Mode::RectsAllowed);
  EXPECT_EQ(Focused(), "none");
  Key(Key::Enter);
  EXPECT_TRUE(clicks.empty()) << "the first Enter shows where the press goes";
  EXPECT_EQ(Focused(), "Target");
  Key(Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"Target"});
}

TEST_F(FocusNavigatorTest, AFocusCoveredByAShadeIsNotPressedThroughIt) {
  MakeScreen();
  engine::Engine::RunFrames(2);
  Key(Key::Tab);
  ASSERT_EQ(Focused(), "Target");
  engine::GameObject* dialog = engine::CreateObject("Dialog");
  dialog->AddComponent<engine::Canvas>()->m_sortingOrder = 10;
  engine::GameObject* shade = Rect(dialog, "Shade", {0, 0}, {1920, 1080});
  shade->AddComponent<engine::Image>();
  engine::GameObject* ok = Rect(dialog, "Ok", {0, -200}, {200, 80});
  ok->AddComponent<engine::Image>();
  ok->AddComponent<engine::Button>()->onClick.AddListener([this] { clicks.push_back("Ok"); });
  engine::Engine::RunFrames(1);
  Key(Key::Enter);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(Focused(), "Ok") << "the focus moves to what can take the press";
  Key(Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
}

}  // namespace
