// The tutorial engine over a small screen built in code: which touches the overlay
// takes in each input mode, the marked areas (inactive ones let nothing through),
// the standard step sequence with its real-time delays, the stored progress (a step
// that does not save is shown again after a restart), the removal of a finished
// tutorial, the first flight's step analytics and the steps that wait, invisible,
// for a hub message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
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

// Builds the game screen and the overlay in code, so a test can alter the steps before any frame
// has run. Frame counts stand for real time at 60 a second: 18 frames are 0.3 s.
class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    engine::PrefsStore::Open(":memory:");
    engine::Screen::SetSize(1920, 1080);
    engine::RegisterUiTypes();
    engine::InstallUiRuntime();
    engine::Input::Reset();
    // The doubles record what is sent to analytics, which lets a test count the reports.
    doubles = std::make_unique<engine::ScopedPlatformDoubles>();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::RemoveUiRuntime();
    // The time scale is global and one test stops the clock, so it is set back here to keep later
    // tests from running with a stopped clock.
    engine::Time::SetTimeScale(1.0f);
    doubles.reset();
  }

  // The centre is an offset from the middle of the parent, not a screen point: on the 1920x1080
  // screen, {-400, 0} comes out at 560, 540.
  static engine::GameObject* Rect(engine::GameObject* parent, const std::string& name, engine::Vec2 centre,
                                  engine::Vec2 size) {
    engine::GameObject* o = parent->CreateChild(name);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->m_sizeDelta = size;
    rt->SetAnchoredPosition(centre);
    return o;
  }
  // The press and the release each get a frame of their own, so that they are handled one after
  // the other. A tap thus costs two frames, which counts in tests that measure delays.
  static void Tap(engine::Vec2 p) {
    engine::Input::InjectPointerMove(p);
    engine::Input::InjectPointerDown(p);
    engine::Engine::RunFrames(1);
    engine::Input::InjectPointerUp(p);
    engine::Engine::RunFrames(1);
  }

  // The screen: two buttons, "Target" at the left and "Other" at the right.
  void MakeScreen() {
    engine::GameObject* canvas = engine::CreateObject("Screen");
    canvas->AddComponent<engine::Canvas>();
    for (auto [name, x] : {std::pair{"Target", -400.0f}, std::pair{"Other", 400.0f}}) {
      engine::GameObject* b = Rect(canvas, name, {x, 0}, {200, 100});
      b->AddComponent<engine::Image>();
      // A structured binding cannot be captured by a lambda before C++20, so the name is copied
      // into a plain string that the listener then owns.
      std::string n = name;
      b->AddComponent<engine::Button>()->onClick.AddListener([this, n] { clicks.push_back(n); });
    }
  }

  // A tutorial overlay of `steps` steps, each with a dialog and a highlight over
  // "Target" that is also a marked area; the step list is filled by the caller.
  template <typename T = TutorialBase>
  T* MakeTutorial(int steps, bool active = true) {
    // The root is put together outside the scene and handed over at the end, so the tutorial finds
    // its arrow and steps in place when it comes to life. The stored step index has already been
    // read when this method returns.
    auto root = engine::GameObject::MakeDetached("Tutorial");
    auto* canvas = root->AddComponent<engine::Canvas>();
    // Puts the overlay above the button screen, whose order is left at its default, so that the
    // overlay is asked about a press first.
    canvas->m_sortingOrder = 50;
    auto* rt = root->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the root over the whole screen, so a
    // press anywhere can land on the overlay.
    rt->m_anchorMin = {0, 0};
    rt->m_anchorMax = {1, 1};
    rt->m_sizeDelta = {0, 0};
    auto* overlay = root->AddComponent<TutorialOverlay>();
    overlay->SetColor({0, 0, 0, 0.5f});
    root->AddComponent<TutorialRaycastFilter>();
    T* t = root->AddComponent<T>();
    engine::GameObject* arrow = Rect(root.get(), "Arrow", {0, 0}, {60, 60});
    arrow->SetActive(false);
    t->m_arrow = arrow;
    for (int i = 0; i < steps; ++i) {
      TutorialStep s;
      s.name = "Step" + std::to_string(i + 1);
      engine::GameObject* dialog = Rect(root.get(), "Dialog" + std::to_string(i + 1), {0, 300}, {600, 200});
      dialog->SetActive(false);
      // Centred on "Target" and 10 units larger on each side, 220x120 over 200x100, so a press on
      // that button is always within the marked area.
      engine::GameObject* highlight = Rect(root.get(), "Highlight" + std::to_string(i + 1), {-400, 0}, {220, 120});
      highlight->AddComponent<TutorialRaycastRect>();
      // The arrow is moved under this child when the step shows it, so it appears and disappears
      // together with the highlight.
      Rect(highlight, "ArrowHolder", {0, 80}, {10, 10});
      highlight->SetActive(false);
      s.m_dialog = dialog;
      s.m_clickRect = highlight;
      t->m_tutorialSteps.push_back(std::move(s));
    }
    // Switched off before it joins the scene, for tests that still have to add calls to a step
    // before the tutorial starts. They turn it on themselves through tutorialRoot.
    if (!active) root->SetActive(false);
    // Taken before the move: ownership passes to the scene, but the object stays where it is. The
    // pointer is dead once a finished tutorial has removed itself.
    tutorialRoot = root.get();
    engine::SceneManager::Active().AddRoot(std::move(root));
    return t;
  }

  // Screen points that match the offsets in MakeScreen: 960 - 400 = 560 and 960 + 400 = 1360, both
  // at half the height, 540. The third point lies on neither button.
  engine::Vec2 target{560, 540};
  engine::Vec2 other{1360, 540};
  engine::Vec2 empty{960, 900};
  std::vector<std::string> clicks;
  engine::GameObject* tutorialRoot = nullptr;
  std::unique_ptr<engine::ScopedPlatformDoubles> doubles;
};

// Sets the modes directly instead of waiting for a step to reach them, and taps both buttons in
// each. Counting exact clicks also catches a press that gets through twice.
TEST_F(TutorialTest, EachInputModeLetsThroughWhatItShould) {
  MakeScreen();
  TutorialBase* t = MakeTutorial(1);
  t->m_tutorialSteps[0].m_customStepLogic.AddListener([] {});  // no persistent call: a simple step
  engine::Engine::RunFrames(1);
  struct Case {
    Mode mode;
    bool targetClicks;
    bool otherClicks;
  } cases[] = {{Mode::NotAllowed, false, false}, {Mode::RectsAllowed, true, false}, {Mode::Allowed, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The highlight (a marked area) is shown while its step runs.
    t->m_tutorialSteps[0].m_clickRect->SetActive(true);
    t->SetInputMode(c.mode);
    clicks.clear();
    Tap(target);
    Tap(other);
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "Target"), c.targetClicks ? 1 : 0);
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "Other"), c.otherClicks ? 1 : 0);
  }
  // A marked area whose object is inactive lets nothing through.
  t->m_tutorialSteps[0].m_clickRect->SetActive(false);
  // The same mode let the tap on "Target" through in the loop above, so the inactive highlight is
  // the one thing that can stop it here.
  t->SetInputMode(Mode::RectsAllowed);
  clicks.clear();
  Tap(target);
  EXPECT_TRUE(clicks.empty());
}

// Follows two steps from the first frame to the removal of the overlay, checking mode, dialog,
// arrow and stored index at each stage.
TEST_F(TutorialTest, ASimpleStepGatesInputAndEndsOnItsMessage) {
  MakeScreen();
  TutorialBase* t = MakeTutorial(2);
  t->m_tutorialSteps[0].m_event = SimpleEvents::Tutorial1;
  t->m_tutorialSteps[1].m_event = SimpleEvents::Tutorial_ExpeditionCompletePressed;
  engine::GameObject* dialog1 = t->m_tutorialSteps[0].m_dialog.Get();
  engine::Engine::RunFrames(1);
  // While a step is still opening, the whole screen is blocked, marked area included, so an early
  // press cannot reach the game before the text is up.
  EXPECT_EQ(t->Mode(), Mode::NotAllowed);
  EXPECT_FALSE(dialog1->activeSelf());
  engine::Engine::RunFrames(18);  // 0.3 s
  EXPECT_TRUE(dialog1->activeSelf()) << "the dialog opens after 0.3 s";
  // The dialog has just been switched on and is still growing, so its scale is well below its
  // final 1.
  EXPECT_LT(dialog1->transform().localScale.x, 0.5f);
  // Now 37 frames in, a little over 0.6 s: the 0.3 s wait and the opening are both over, and the
  // step takes input.
  engine::Engine::RunFrames(18);
  EXPECT_EQ(t->Mode(), Mode::RectsAllowed);
  EXPECT_TRUE(t->m_arrow->activeInHierarchy());
  EXPECT_EQ(t->m_arrow->Parent()->Name(), "ArrowHolder");
  EXPECT_TRUE(t->m_tutorialSteps[0].m_clickRect->activeSelf());
  // Another message does not end the step, and a tap outside the target is swallowed.
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial_Powerups);
  Tap(other);
  engine::Engine::RunFrames(2);
  EXPECT_EQ(t->m_stepIndex, 0);
  EXPECT_TRUE(clicks.empty());
  // The target takes the press; its message ends the step.
  Tap(target);
  EXPECT_EQ(clicks, std::vector<std::string>{"Target"});
  // The click alone does not end the step. In this small screen nothing sends the message in
  // answer to the button, so the test sends it.
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
  engine::Engine::RunFrames(2);
  EXPECT_EQ(t->m_stepIndex, 1);
  // The key begins with the tutorial's class name, and the value is the index of the next step to
  // show: 1 after the first of two.
  EXPECT_EQ(engine::Prefs::GetInt("TutorialBase.TutorialStepIndex"), 1);
  EXPECT_FALSE(t->m_tutorialSteps[0].m_clickRect->activeSelf());
  EXPECT_EQ(t->Mode(), Mode::NotAllowed);
  // Half a second, enough for the old dialog to close. The 40 frames further down give the second
  // step time to open, since a message sent before it listens would not end it.
  engine::Engine::RunFrames(30);
  EXPECT_FALSE(dialog1->activeSelf()) << "closed after 0.3 s";
  // The last step; its end removes the whole overlay.
  engine::Engine::RunFrames(40);
  EXPECT_EQ(t->Mode(), Mode::RectsAllowed);
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial_ExpeditionCompletePressed);
  engine::Engine::RunFrames(30);
  // A stored index equal to the number of steps marks the tutorial as finished.
  EXPECT_EQ(engine::Prefs::GetInt("TutorialBase.TutorialStepIndex"), 2);
  // The overlay and all below it are gone from here on, so t and dialog1 must not be used any
  // more.
  EXPECT_EQ(engine::SceneManager::Active().FindRoot("Tutorial"), nullptr);
  clicks.clear();
  Tap(other);
  EXPECT_EQ(clicks, std::vector<std::string>{"Other"}) << "the game is usable again";
}

// Covers a step that waits for no message. What ends it is a tap the overlay itself receives, so a
// tap let through by the marked area does not count.
TEST_F(TutorialTest, AnyTapStepEndsOnATapOutsideTheTargetOnly) {
  MakeScreen();
  TutorialBase* t = MakeTutorial(2);
  t->m_tutorialSteps[0].m_waitForEvent = false;
  engine::Engine::RunFrames(40);
  ASSERT_EQ(t->Mode(), Mode::RectsAllowed);
  Tap(target);
  engine::Engine::RunFrames(1);
  EXPECT_EQ(clicks, std::vector<std::string>{"Target"});
  EXPECT_EQ(t->m_stepIndex, 0) << "a tap that reached the control is not a tap on the overlay";
  Tap(empty);
  engine::Engine::RunFrames(1);
  EXPECT_EQ(t->m_stepIndex, 1);
}

TEST_F(TutorialTest, AStepThatDoesNotSaveIsShownAgainAfterARestart) {
  TutorialBase* t = MakeTutorial(3);
  // Finishing this step still moves the tutorial on in memory, but leaves the stored index as it
  // was.
  t->m_tutorialSteps[1].m_saveStepIndex = false;
  engine::Engine::RunFrames(40);
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);  // step 1 done, saved
  // One second lets the first dialog close and the second step open, so that the next message
  // finds a step that is listening.
  engine::Engine::RunFrames(60);
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);  // step 2 done, not saved
  engine::Engine::RunFrames(10);
  EXPECT_EQ(t->m_stepIndex, 2);
  // Memory and store now differ on purpose: the running tutorial is at index 2, while a restart
  // would begin at 1.
  EXPECT_EQ(engine::Prefs::GetInt("TutorialBase.TutorialStepIndex"), 1);
  // A restart: the scene is built again over the same store.
  engine::DestroyImmediate(tutorialRoot);
  t = MakeTutorial(3);
  // The flag belongs to the step objects, which were built anew, so it has to be set again.
  t->m_tutorialSteps[1].m_saveStepIndex = false;
  EXPECT_EQ(t->m_stepIndex, 1) << "resumes at step 2";
  engine::Engine::RunFrames(40);
  EXPECT_TRUE(t->m_tutorialSteps[1].m_dialog->activeSelf());
}

TEST_F(TutorialTest, AFinishedTutorialRemovesItselfAtOnceAndIgnoresItsMessage) {
  // Written before the tutorial is made, because the index is read as soon as it joins the scene.
  // With two steps, 2 means nothing is left to show.
  engine::Prefs::SetInt("TutorialHangar2.TutorialStepIndex", 2);
  MakeScreen();
  auto* t = MakeTutorial<TutorialHangar2>(2);
  EXPECT_EQ(t->KeyStepIndex(), "TutorialHangar2.TutorialStepIndex");
  engine::Engine::RunFrames(2);
  EXPECT_EQ(engine::SceneManager::Active().FindRoot("Tutorial"), nullptr);
  // A listener left behind would be called for an object that no longer exists, so the count must
  // drop to zero along with the removal.
  EXPECT_EQ(EventHub::ListenerCount(SimpleEvents::Tutorial_NewShipsAvailable), 0u);
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial_NewShipsAvailable);
  engine::Engine::RunFrames(40);
  Tap(other);
  EXPECT_EQ(clicks, std::vector<std::string>{"Other"});
}

TEST_F(TutorialTest, DelaysAndDialogsRunWithTheGameClockStopped) {
  TutorialBase* t = MakeTutorial(1);
  engine::Time::SetTimeScale(0.0f);
  // One frame more than the 18 that make up 0.3 s. With the game clock at zero, the dialog can
  // open by now only if the delay is measured in real time.
  engine::Engine::RunFrames(19);
  engine::GameObject* dialog = t->m_tutorialSteps[0].m_dialog.Get();
  EXPECT_TRUE(dialog->activeSelf());
  engine::Engine::RunFrames(40);
  EXPECT_NEAR(dialog->transform().localScale.x, 1.0f, 1e-4f);
  EXPECT_EQ(t->Mode(), Mode::RectsAllowed);
}

// A step is reported when it starts, once to each of the two recorders, and counted from one:
// index 0 gives step 1 and the event "tutorial_step_1".
TEST_F(TutorialTest, TheFirstFlightReportsTheStartOfStepsWithADialog) {
  auto* t = MakeTutorial<TutorialExpedition>(2);
  EXPECT_TRUE(t->m_SendEventToAnalytics);
  engine::Engine::RunFrames(40);
  EXPECT_EQ(doubles->analytics->tutorialSteps, std::vector<int>{1});
  ASSERT_EQ(doubles->client->events.size(), 1u);
  EXPECT_EQ(doubles->client->events[0].name, "tutorial_step_1");
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
  // Two frames are too few for the second step to open its dialog, so a new report at this point
  // could come only from the completion of the first.
  engine::Engine::RunFrames(2);
  EXPECT_EQ(doubles->analytics->tutorialSteps.size(), 1u) << "completing a step logs nothing";
  EXPECT_EQ(doubles->client->events.size(), 1u);
}

// Such a step has a stored call in its step logic that names a method of the tutorial. That method
// holds the step back until its message arrives.
TEST_F(TutorialTest, AHookStepStaysInvisibleUntilItsSituation) {
  MakeScreen();
  // Created inactive because the call must be in the step before the tutorial starts. Otherwise it
  // would run as an ordinary step and open after 0.3 s.
  auto* t = MakeTutorial<TutorialExpedition>(1, false);
  engine::PersistentCall call;
  call.target = tutorialRoot;
  call.component = "TutorialExpedition";
  call.method = "GameParameterChanged";
  t->m_tutorialSteps[0].m_customStepLogic.persistent.push_back(call);
  // SetUp does not do this. The call names its component and method as strings, so the types are
  // registered before the object is switched on.
  RegisterTutorialTypes();
  tutorialRoot->SetActive(true);
  // A full second, longer than an ordinary step needs to open, so a dialog still closed shows that
  // the step is really waiting.
  engine::Engine::RunFrames(60);
  EXPECT_EQ(t->Mode(), Mode::Allowed);
  EXPECT_FALSE(t->m_tutorialSteps[0].m_dialog->activeSelf());
  Tap(other);
  EXPECT_EQ(clicks, std::vector<std::string>{"Other"}) << "the game is usable while the step waits";
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial_Parameter_Changed);
  engine::Engine::RunFrames(1);
  // The message starts the ordinary sequence: input is blocked at once, and the dialog follows
  // after the usual 0.3 s.
  EXPECT_EQ(t->Mode(), Mode::NotAllowed);
  engine::Engine::RunFrames(19);
  EXPECT_TRUE(t->m_tutorialSteps[0].m_dialog->activeSelf());
}

// Uses the same kind of stored call as the test above, and also checks that a repeated message
// does no harm.
TEST_F(TutorialTest, TheMapTutorialWaitsForAPressOnAnOpenCell) {
  auto* t = MakeTutorial<TutorialGlobalMap>(1, false);
  engine::PersistentCall call;
  call.target = tutorialRoot;
  call.component = "TutorialGlobalMap";
  call.method = "FirstEntry";
  t->m_tutorialSteps[0].m_customStepLogic.persistent.push_back(call);
  RegisterTutorialTypes();
  tutorialRoot->SetActive(true);
  engine::Engine::RunFrames(60);
  EXPECT_FALSE(t->m_tutorialSteps[0].m_dialog->activeSelf()) << "nothing shows before the press";
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial_GM_FirstSector);
  // The two checks close in on the delay: after 17 frames, about 0.28 s, the dialog is still shut,
  // and after 19, about 0.32 s, it is open.
  engine::Engine::RunFrames(17);
  EXPECT_FALSE(t->m_tutorialSteps[0].m_dialog->activeSelf());
  engine::Engine::RunFrames(2);
  EXPECT_TRUE(t->m_tutorialSteps[0].m_dialog->activeSelf()) << "the dialog opens 0.3 s after the press";
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial_GM_FirstSector);  // a second press: no second sequence
  engine::Engine::RunFrames(30);
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
  engine::Engine::RunFrames(30);
  // Exactly 1 shows that the step was completed once, although its starting message came twice.
  EXPECT_EQ(engine::Prefs::GetInt("TutorialGlobalMap.TutorialStepIndex"), 1);
}

// No frame runs in this test: the answer changes as soon as the overlay joins the scene or is
// switched off, without waiting for an update.
TEST_F(TutorialTest, OnlyAnEnabledTutorialCountsAsActive) {
  EXPECT_FALSE(TutorialBase::IsTutorialActive());
  MakeTutorial(1);
  EXPECT_TRUE(TutorialBase::IsTutorialActive());
  tutorialRoot->SetActive(false);
  EXPECT_FALSE(TutorialBase::IsTutorialActive());
}

}  // namespace
