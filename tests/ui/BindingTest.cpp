// Designer bindings of the dialog and input types: method calls by name, the
// readers of their designer data, and the shipped templates.
#include <gmock/gmock.h>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/UiTypes.h"
#include "expedition/Expedition.h"
#include "screens/ScreenRegistration.h"
#include "text/TextRegistration.h"
#include "ui/InputHandler.h"
#include "ui/InputManager.h"
#include "ui/LongPressEventTrigger.h"
#include "UiTestSupport.h"

using namespace ui_test;
using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Checks that method calls and values written as text in designer data reach the right C++
// objects. The tests work outwards: a MethodCall is first built by hand and run, then small JSON
// texts are read into object trees and compared field by field, and last the shipped template
// files are read and two of their dialogs are used through injected taps. UiTestRecorder
// components write what ran into the shared CallLog. Messages are checked through a LogCapture,
// which has to exist before the step whose messages it should hold.
class MethodCalls : public UiFixture {};

struct CallCase {
  const char* name;
  bool addChild;           // the target carries UiTestRecorderChild instead of UiTestRecorder
  const char* component;
  const char* method;
  // The expected return value of Run. It also decides whether CallLog holds one entry or none
  // afterwards.
  bool runs;
  const char* logged;      // a text the log must hold
};

class MethodCallBinding : public UiFixture, public ::testing::WithParamInterface<CallCase> {};

// IsValid is expected to be true in all rows, even where the type or method does not exist. It
// therefore says only that a target is set; whether the names can be bound shows in the result of
// Run and in the log.
TEST_P(MethodCallBinding, BindsByTypeAndOwnMethodName) {
  const CallCase& c = GetParam();
  GameObject* target = engine::CreateObject("Target");
  if (c.addChild) target->AddComponent<UiTestRecorderChild>();
  else target->AddComponent<UiTestRecorder>();
  // Capturing starts before the call is constructed, so a message counts whether it comes from the
  // constructor or from Run.
  engine::LogCapture log;
  MethodCall call(target, c.component, c.method);
  EXPECT_TRUE(call.IsValid());
  EXPECT_EQ(call.Run(), c.runs);
  EXPECT_EQ(CallLog().size(), c.runs ? 1u : 0u);
  EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
}

// The second and third rows belong together. With a UiTestRecorderChild on the target, naming the
// base type finds the component and its Record method, but naming the child type does not find
// Record, because only methods of the named type itself are bound. The lambda turns the name into
// a test name, so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MethodCallBinding,
    ::testing::Values(
        CallCase{"OwnMethod", false, "UiTestRecorder", "Record", true, "Run call Target.UiTestRecorder.Record"},
        CallCase{"BaseTypeNameFindsDerivedComponent", true, "UiTestRecorder", "Record", true,
                 "Run call Target.UiTestRecorder.Record"},
        CallCase{"MethodOfTheBaseOnly", true, "UiTestRecorderChild", "Record", false, "has no method \"Record\""},
        CallCase{"UnknownMethod", false, "UiTestRecorder", "Nope", false, "has no method \"Nope\""},
        CallCase{"UnknownType", false, "NoSuchType", "Record", false, "no component type named \"NoSuchType\""},
        CallCase{"ObjectLacksTheComponent", false, "UiTestRecorderChild", "Other", false,
                 "the object has no UiTestRecorderChild component"}),
    [](const auto& test) { return std::string(test.param.name); });

// The call runs once while the target lives, so the later failure can only come from the destroyed
// object. A gone target gives the same warning as one that was never set, and the single CallLog
// entry proves that the second Run did nothing.
TEST_F(MethodCalls, AGoneTargetIsReportedAndNothingRuns) {
  GameObject* target = engine::CreateObject("Target");
  target->AddComponent<UiTestRecorder>();
  MethodCall call(target, "UiTestRecorder", "Record");
  EXPECT_TRUE(call.Run());
  engine::DestroyImmediate(target);
  engine::LogCapture log;
  EXPECT_FALSE(call.IsValid());
  EXPECT_FALSE(call.Run());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Can't run call. Target is not set!"));
  EXPECT_EQ(CallLog().size(), 1u);
}

// SetCall is given a component but keeps its owner and its type name. That is why the call
// survives the replacement of the component: the object is still there, and the name leads to the
// new instance.
TEST_F(MethodCalls, SetCallTargetsTheComponentAndRebindsAfterItIsReplaced) {
  GameObject* target = engine::CreateObject("Target");
  auto* child = target->AddComponent<UiTestRecorderChild>();
  MethodCall call;
  EXPECT_FALSE(call.IsValid());
  call.SetCall(child, "Other");
  EXPECT_EQ(call.m_target.Get(), target);
  EXPECT_EQ(call.m_targetComponent, "UiTestRecorderChild");
  EXPECT_TRUE(call.Run());
  // Only the component is destroyed here, not its object. A call that held on to the first
  // component would fail at the next Run.
  engine::DestroyImmediate(child);
  target->AddComponent<UiTestRecorderChild>();
  EXPECT_TRUE(call.Run());
  EXPECT_THAT(CallLog(), ElementsAre("other:Target", "other:Target"));
}

// ---- designer data -------------------------------------------------------------------

class DesignerData : public UiFixture {
 protected:
  // The name passed along is what problems quote as their place, so the tests for bad values can
  // look for it. The caller owns the returned tree, which is not yet part of a scene.
  std::unique_ptr<GameObject> Read(const std::string& text, engine::SceneFileResult& result) {
    return engine::ReadTemplateText(text, "ui_test.json", &result);
  }
};

TEST_F(DesignerData, MethodCallsHandlerEntriesAndPressureLevelsReadFromTemplates) {
  engine::SceneFileResult result;
  // Enum values may be written as names or as numbers: the asserts below expect 2005 to read as
  // LeaveSector and 2 as Click. The calls name the object "Target", which appears only later in
  // the text as a child, so targets can be resolved only once the whole tree exists.
  auto tree = Read(R"({
    "name": "Root",
    "components": [
      { "type": "DialogActionConfirm",
        "ConfirmCallback": { "target": "Target", "component": "UiTestRecorder", "method": "Record" },
        "ConfirmEvent": "Tutorial1", "RejectEvent": 2005 },
      { "type": "InputHandler", "m_handlers": [
        { "m_event": "LongPress", "m_sendEvent": true, "m_simpleEvent": "PlayDead",
          "m_call": { "target": "Target", "component": "UiTestRecorder", "method": "Record" } },
        { "m_event": 2 } ] },
      { "type": "LongPressEventTrigger", "durationThreshold": 0.5,
        "m_pressuresAndLongPresses": [ { "m_key": 0.3, "m_value": [] }, { "m_key": 0.8, "m_value": [] } ] }
    ],
    "children": [ { "name": "Target", "components": [ { "type": "UiTestRecorder" } ] } ]
  })", result);
  ASSERT_TRUE(tree);
  EXPECT_THAT(result.problems, IsEmpty());
  GameObject* target = tree->Find("Target");
  auto* confirm = tree->GetComponent<DialogActionConfirm>();
  EXPECT_EQ(confirm->ConfirmCallback.m_target.Get(), target);
  EXPECT_EQ(confirm->ConfirmCallback.m_targetMethod, "Record");
  EXPECT_EQ(confirm->ConfirmEvent, SimpleEvents::Tutorial1);
  EXPECT_EQ(confirm->RejectEvent, SimpleEvents::LeaveSector);
  auto* handler = tree->GetComponent<InputHandler>();
  // The size is asserted, not just expected, because the following lines index into the list.
  ASSERT_EQ(handler->m_handlers.size(), 2u);
  EXPECT_EQ(handler->m_handlers[0].m_event, InputHandler::InputEvent::LongPress);
  EXPECT_TRUE(handler->m_handlers[0].m_sendEvent);
  EXPECT_EQ(handler->m_handlers[0].m_simpleEvent, SimpleEvents::PlayDead);
  EXPECT_EQ(handler->m_handlers[0].m_call.m_target.Get(), target);
  EXPECT_EQ(handler->m_handlers[1].m_event, InputHandler::InputEvent::Click);
  auto* trigger = tree->GetComponent<LongPressEventTrigger>();
  ASSERT_EQ(trigger->m_pressuresAndLongPresses.size(), 2u);
  EXPECT_FLOAT_EQ(trigger->m_pressuresAndLongPresses[1].Key(), 0.8f);

  // Alive, the trigger orders its levels and the call runs.
  engine::SceneManager::Active().AddRoot(std::move(tree));
  // The result holds indexes into the list, highest pressure first: entry 1 has key 0.8 and entry
  // 0 has key 0.3, which gives 1, 0. The raw pointers stay usable after the move, since only the
  // ownership of the tree changed hands.
  EXPECT_THAT(trigger->OrderedPressureLevels(), ElementsAre(1u, 0u));
  EXPECT_TRUE(confirm->ConfirmCallback.Run());
}

// A bad value must not cost the whole object: the tree is still returned, with exactly one
// problem. In the first row Root has no UiTestRecorder, yet the only problem is the missing
// method, so the reader checks the method against the named type and not against the object.
TEST_F(DesignerData, BadValuesAreReportedWithTheirPlace) {
  struct Case {
    const char* component;
    const char* problem;
  } cases[] = {
      {R"({ "type": "DialogActionConfirm", "ConfirmCallback": { "target": "Root", "component": "UiTestRecorder", "method": "Nope" } })",
       "has no method \"Nope\""},
      {R"({ "type": "DialogActionConfirm", "RejectCallback": { "target": "Root", "method": "Record" } })",
       "\"component\" must be a non-empty string"},
      {R"({ "type": "DialogActionConfirm", "ConfirmEvent": "NoSuchMessage" })", "unknown hub message \"NoSuchMessage\""},
      {R"({ "type": "InputHandler", "m_handlers": [ { "m_event": "Tap" } ] })", "unknown value \"Tap\""},
      {R"({ "type": "InputHandler", "m_handlers": [ { "m_evnt": "Click" } ] })", "unknown member \"m_evnt\""},
      {R"({ "type": "LongPressEventTrigger", "m_pressuresAndLongPresses": [ { "m_value": [] } ] })",
       "needs a number \"m_key\""},
      {R"({ "type": "DialogActionConfirm", "m_confirmButton": "Missing" })", "no object at \"Missing\""},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    engine::SceneFileResult result;
    // The rows contain no line breaks, so the whole text is one line and the place must begin with
    // the file name and a 1.
    auto tree = Read(std::string(R"({ "name": "Root", "components": [ )") + c.component + " ] }", result);
    ASSERT_TRUE(tree) << c.component;
    ASSERT_EQ(result.problems.size(), 1u) << c.component;
    EXPECT_THAT(result.problems[0], HasSubstr(c.problem));
    EXPECT_THAT(result.problems[0], HasSubstr("ui_test.json:1"));
  }
}

// ---- the shipped templates -----------------------------------------------------------

class ShippedTemplates : public UiFixture {
 protected:
  // The asset root and the component types have to be in place before a test reads a template, as
  // the files refer to components by type name.
  void SetUp() override {
    UiFixture::SetUp();
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    TextUtils::RegisterTextTypes();
    RegisterDialogAndInputTypes();
    // The shipped manager template also lists the expedition dialogs of the screens.
    RegisterExpeditionTypes();
    RegisterScreenTypes();
    engine::InstallSceneFileReaders();
  }
};

TEST_F(ShippedTemplates, ReadWithoutProblems) {
  for (const char* name :
       {"DialogManager", "DialogActionConfirm", "DialogPopup", "DebugPanel", "InputManager", "TouchManager"}) {
    // A fresh result for each template keeps the problems of one file from being blamed on the
    // next. The checks below do not stop the loop, so one run reports all the broken templates.
    engine::SceneFileResult result;
    auto tree = engine::ReadTemplateFile(std::string("templates/") + name + ".json", &result);
    EXPECT_TRUE(tree) << name;
    EXPECT_TRUE(result.found) << name;
    EXPECT_THAT(result.problems, IsEmpty()) << name;
  }
}

TEST_F(ShippedTemplates, TheManagerMakesWorkingConfirmAndTipDialogs) {
  engine::LogCapture log;
  // The manager is built detached so that its file name is set before AddRoot brings it into the
  // scene. The lambda is called at once and hands back a borrowed pointer.
  auto* localization = [&] {
    auto tree = engine::GameObject::MakeDetached("Localization");
    auto* m = tree->AddComponent<TextUtils::LocalizationManager>();
    m->localizationFile = "localization/strings.xml";
    engine::SceneManager::Active().AddRoot(std::move(tree));
    return m;
  }();
  ASSERT_TRUE(localization->Initialized());
  GameObject* root = engine::Templates::Instantiate("DialogManager");
  ASSERT_NE(root, nullptr);
  auto* manager = root->GetComponent<DialogManager>();
  auto* confirm = manager->GetDialog<DialogActionConfirm>();
  auto* popup = manager->GetDialog<DialogPopup>();
  ASSERT_TRUE(confirm && popup);
  EXPECT_EQ(manager->DebugPanel() != nullptr, BuildInfo::IsEditorOrDebug);

  int confirmed = 0;
  confirm->SetMessageID("ID_CONFIRM_LAUNCH");
  confirm->SetConfirmButtonTextId("ID_YES");
  confirm->SetRejectButtonTextId("ID_NO");
  confirm->SetHideRejectButton(false);
  confirm->CloseOnConfirm = confirm->CloseOnReject = true;
  confirm->SetConfirmHandler([&] { ++confirmed; });
  confirm->Open();
  // Waits for the opening animation to end, so that the confirm button has its full size and place
  // when it is tapped.
  Frames(90);
  EXPECT_NE(confirm->MessageText(), "ID_CONFIRM_LAUNCH");  // the localized text
  EXPECT_FALSE(confirm->MessageText().empty());
  EXPECT_TRUE(confirm->m_rejectButton->gameObject()->activeSelf());
  EXPECT_FALSE(confirm->m_closeButton->gameObject()->activeSelf());
  EXPECT_FALSE(confirm->Icon()->gameObject()->activeSelf());
  // A tap on the confirm button through the event system.
  engine::Vec2 at = confirm->m_confirmButton->GetComponent<engine::RectTransform>()->ScreenCenter();
  engine::Input::InjectPointerMove(at);
  engine::Input::InjectPointerDown(at);
  // Press and release are separated by frames so that the event system sees them as two steps of
  // one click.
  Frames(2);
  engine::Input::InjectPointerUp(at);
  Frames(2);
  EXPECT_EQ(confirmed, 1);
  EXPECT_TRUE(confirm->IsClosing());
  Frames(120);
  EXPECT_FALSE(DialogManager::IsAnyDialogOpen());

  // The tip bubble grows to fit its text, and a tap anywhere closes it.
  GameObject* control = AddUiChild(MakeScreenCanvas(), "Control", {80, 80});
  popup->SetText("Short");
  popup->LinkedObject = control;
  popup->Open();
  Frames(30);
  float shortHeight = popup->m_animTarget->GetComponent<engine::RectTransform>()->size().y;
  engine::Input::InjectPointerMove({50, 50});
  engine::Input::InjectPointerDown({50, 50});
  Frames(2);
  engine::Input::InjectPointerUp({50, 50});
  Frames(2);
  EXPECT_FALSE(popup->IsOpen());
  // Text and control are set again because a closed bubble forgets both. The margin of 20 in the
  // height check makes sure that the bubble really gained height, not just a rounding difference.
  popup->SetText("A much longer tip that has to wrap over several lines of the bubble to fit in it at all");
  popup->LinkedObject = control;
  popup->Open();
  Frames(30);
  EXPECT_GT(popup->m_animTarget->GetComponent<engine::RectTransform>()->size().y, shortHeight + 20);
  // Nothing goes wrong on the way (the singleton look-up may note that it found the manager).
  for (const engine::LogEntry& e : log.Entries()) {
    // Calling rfind with position 0 tests for a prefix: it gives 0 only if the message starts with
    // the tag. Any other message above or below Info level fails the test.
    if (e.message.rfind("[Singleton]", 0) != 0) {
      EXPECT_EQ(e.level, engine::LogLevel::Info) << e.message;
    }
  }
}

}  // namespace
