// The world input path: pointer events on game objects with colliders, the
// input handlers that answer them, and the user interface above them.
#include <gmock/gmock.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene2d/Camera.h"
#include "engine/scene2d/Collider.h"
#include "foundation/EventHub.h"
#include "ui/InputManager.h"
#include "UiTestSupport.h"

using namespace ui_test;
using engine::GameObject;
using engine::Input;
using engine::Vec2;
using Event = InputHandler::InputEvent;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives objects in the world with injected pointer events and compares the resulting call log
// with the expected order. The fixture sets up one InputManager and one camera; Target makes an
// object that logs its events, and Down, Move, Up and Tap inject input and then run frames so that
// the manager can react. World positions go through Screen first, because the pointer works in
// screen coordinates. Handlers, buttons and event listeners append to one shared log, so entries
// from an earlier part of a test remain until it is cleared.
class WorldInput : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    GameObject* m = engine::CreateObject("Input");
    manager = m->AddComponent<InputManager>();
    GameObject* cam = engine::CreateObject("MainCamera");
    // The camera stands at z -10 and the objects at z 0 or more, so a larger z is farther away.
    // That is what puts C behind B in the drag test.
    cam->transform().localPosition = {0, 0, -10};
    camera = cam->AddComponent<engine::Camera>();
    cam->AddComponent<InputCamera>();
    Frames(1);  // the input camera registers when it starts
  }

  // A world object with a 2x2 collider whose handler logs every event.
  GameObject* Target(const std::string& name, engine::Vec3 pos, bool withHandler = true) {
    GameObject* o = engine::CreateObject(name);
    o->transform().localPosition = pos;
    o->AddComponent<engine::BoxCollider2D>()->m_size = {2, 2};
    if (withHandler) {
      auto* h = o->AddComponent<InputHandler>();
      // Counts from 0 to LongPress, so it relies on the events being numbered without gaps and on
      // LongPress being the last. An event added after it would go unlogged.
      for (int e = 0; e <= static_cast<int>(Event::LongPress); ++e)
        h->AddHandler(static_cast<Event>(e)).m_callMethod.AddListener([name, e] {
          CallLog().push_back(name + ":" + InputEventName(static_cast<Event>(e)));
        });
    }
    return o;
  }

  Vec2 Screen(engine::Vec3 world) const { return camera->WorldToScreenPoint(world); }

  static void Down(Vec2 p) {
    Input::InjectPointerMove(p);
    Input::InjectPointerDown(p);
    Frames(1);
  }
  static void Move(Vec2 p) {
    Input::InjectPointerMove(p);
    Frames(1);
  }
  // Injects no move of its own. A test that releases elsewhere moves the pointer first, and
  // without a frame in between the manager sees the move and the release together.
  static void Up(Vec2 p) {
    Input::InjectPointerUp(p);
    Frames(1);
  }
  // Press, hold, release: the release is seen `seconds` after the press.
  void Tap(Vec2 p, double seconds) {
    Down(p);
    // Adding 0.5 rounds to the nearest frame instead of truncating. For 0.1 s this gives 6 - 1 = 5
    // frames here, and the frame inside Up is the sixth after the press frame.
    Frames(static_cast<int>(seconds * 60 + 0.5) - 1);
    Up(p);
  }

  InputManager* manager = nullptr;
  engine::Camera* camera = nullptr;
};

struct TapCase {
  const char* name;
  double seconds;
  std::vector<std::string> events;
  // GoogleTest finds this by argument-dependent lookup and prints the case name in failure
  // messages instead of raw bytes.
  friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }
};

class WorldTaps : public WorldInput, public ::testing::WithParamInterface<TapCase> {};

// The two cases put the click limit somewhere between 0.1 and 0.3 s. Release comes in both, and
// Click follows it only in the short one.
TEST_P(WorldTaps, QuickReleaseIsAClickSlowOneIsNot) {
  GameObject* a = Target("A", {0, 0, 0});
  Tap(Screen(a->transform().Position()), GetParam().seconds);
  EXPECT_EQ(CallLog(), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Durations, WorldTaps,
                         ::testing::Values(TapCase{"After100ms", 0.1, {"A:Press", "A:Release", "A:Click"}},
                                           TapCase{"After300ms", 0.3, {"A:Press", "A:Release"}}),
                         [](const auto& test) { return std::string(test.param.name); });

// The long press falls between 54 and 60 frames after the press. The further 60 frames show that
// it does not repeat while the pointer stays down, and the release then gives no Click.
TEST_F(WorldInput, HoldingGivesOneLongPressAndNoClick) {
  GameObject* a = Target("A", {0, 0, 0});
  Vec2 p = Screen(a->transform().Position());
  Down(p);
  Frames(54);  // 0.9 s after the press
  EXPECT_THAT(CallLog(), ElementsAre("A:Press"));
  Frames(6);  // 1.0 s
  EXPECT_THAT(CallLog(), ElementsAre("A:Press", "A:LongPress"));
  Frames(60);
  Up(p);
  EXPECT_THAT(CallLog(), ElementsAre("A:Press", "A:LongPress", "A:Release"));
  EXPECT_FALSE(manager->IsHandling());  // cleared at the end of the release frame
}

// The distance is measured from the press point: the second move adds just 1 pixel to the 5 before
// it, yet starts the drag. On release, B in front gets Release although it was never pressed, A
// gets ReleaseOutside, and the drop goes past B to C.
TEST_F(WorldInput, MovingBeyondTheThresholdDragsAndDropsOnTheObjectBehind) {
  GameObject* a = Target("A", {-3, 0, 0});
  Target("B", {3, 0, 0});
  Target("C", {3, 0, 1});  // behind B
  Vec2 p = Screen(a->transform().Position());
  Down(p);
  Move({p.x + 5, p.y});  // not beyond 5 pixels
  EXPECT_THAT(CallLog(), ElementsAre("A:Press"));
  Move({p.x + 6, p.y});
  EXPECT_THAT(CallLog(), ElementsAre("A:Press", "A:DragStart"));
  EXPECT_TRUE(manager->IsDragging());
  Vec2 over = Screen({3, 0, 0});
  Move(over);
  Up(over);
  EXPECT_THAT(CallLog(), ElementsAre("A:Press", "A:DragStart", "B:Release", "A:ReleaseOutside", "C:DragDrop",
                                     "A:DragStop"));
  EXPECT_FALSE(manager->IsDragging());
  // Both results stay readable after the release, so the hit and the drop target can be checked
  // once the gesture has ended.
  EXPECT_EQ(manager->HitObject()->Name(), "B");
  EXPECT_EQ(manager->DropTargetObject()->Name(), "C");
}

TEST_F(WorldInput, ReleasingOffTheObjectIsAReleaseOutside) {
  GameObject* a = Target("A", {0, 0, 0});
  Vec2 p = Screen(a->transform().Position());
  Down(p);
  // No frame runs between this move and the release, so the 200 pixels never start a drag and the
  // log holds no DragStart or DragStop.
  Input::InjectPointerMove({p.x + 3, p.y + 200});
  Up({p.x + 3, p.y + 200});
  EXPECT_THAT(CallLog(), ElementsAre("A:Press", "A:ReleaseOutside"));
}

// The manager still records the object as hit, but without a handler no gesture begins. Holding
// for 90 frames and moving 40 pixels would otherwise be enough for a long press and a drag.
TEST_F(WorldInput, ObjectsWithoutHandlersGetNothingAndStartNoGesture) {
  GameObject* plain = Target("Plain", {0, 0, 0}, false);
  Vec2 p = Screen(plain->transform().Position());
  Down(p);
  EXPECT_EQ(manager->HitObject(), plain);
  EXPECT_FALSE(manager->IsHandling());
  Frames(90);
  Move({p.x + 40, p.y});
  EXPECT_FALSE(manager->IsDragging());
  Up({p.x + 40, p.y});
  EXPECT_THAT(CallLog(), IsEmpty());
}

class WorldUnderInterface : public WorldInput {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since Target and Screen depend on the camera made there.
    WorldInput::SetUp();
    GameObject* canvas = MakeScreenCanvas("Hud");
    button = AddButton(canvas, "Pause", {0, 0});  // 160x60 at the screen centre
    button->onClick.AddListener([] { CallLog().push_back("button:Click"); });
    a = Target("A", {0, 0, 0});
  }
  engine::Button* button = nullptr;
  GameObject* a = nullptr;
};

TEST_F(WorldUnderInterface, APressOnAButtonReachesNoWorldObject) {
  Vec2 centre = Screen({0, 0, 0});
  Tap(centre, 0.1);
  EXPECT_THAT(CallLog(), ElementsAre("button:Click"));
  EXPECT_EQ(manager->HitObject(), nullptr);
  // Held on the button, nothing long-presses or drags the object below; the button still clicks.
  CallLog().clear();
  Down(centre);
  Frames(90);
  // 30 pixels is well beyond the drag threshold but inside the button's half width of 80, so the
  // button still clicks on release.
  Move({centre.x + 30, centre.y});
  Up({centre.x + 30, centre.y});
  EXPECT_THAT(CallLog(), ElementsAre("button:Click"));
}

// Releasing over the button gives A neither Release nor ReleaseOutside, and there is no DragDrop.
// DragStop alone closes the gesture.
TEST_F(WorldUnderInterface, ADragReleasedOverTheInterfaceEndsAndLeavesNothingBehind) {
  Vec2 edge = Screen({0, -0.9f, 0});  // inside A, below the button
  Down(edge);
  Move({edge.x, edge.y - 10});
  Vec2 centre = Screen({0, 0, 0});
  Move(centre);
  Up(centre);
  EXPECT_THAT(CallLog(), ElementsAre("A:Press", "A:DragStart", "A:DragStop"));
  EXPECT_FALSE(manager->IsDragging());
  Frames(1);
  EXPECT_FALSE(manager->IsHandling());
  // The next tap on the object is a plain click again.
  CallLog().clear();
  Tap(edge, 0.1);
  EXPECT_THAT(CallLog(), ElementsAre("A:Press", "A:Release", "A:Click"));
}

// Calls HandleEvent directly, without the pointer. Both Click entries run, in the order they were
// added, and the Release entry between them is skipped.
TEST_F(WorldInput, HandlerEntriesRunCallThenMessageThenCallbacksInListOrder) {
  GameObject* a = engine::CreateObject("A");
  a->AddComponent<engine::BoxCollider2D>()->m_size = {2, 2};
  a->AddComponent<UiTestRecorder>();
  auto* h = a->AddComponent<InputHandler>();
  EventHub::Connect(SimpleEvents::Tutorial_GM_FirstSector, this, "ui_test", [] { CallLog().push_back("event"); });
  auto& first = h->AddHandler(Event::Click);
  first.m_call = MethodCall(a, "UiTestRecorder", "Record");
  first.m_sendEvent = true;
  first.m_simpleEvent = SimpleEvents::Tutorial_GM_FirstSector;
  first.m_callMethod.AddListener([] { CallLog().push_back("callback1"); });
  h->AddHandler(Event::Release).m_callMethod.AddListener([] { CallLog().push_back("release"); });
  h->AddHandler(Event::Click).m_callMethod.AddListener([] { CallLog().push_back("callback2"); });
  h->HandleEvent(Event::Click);
  EXPECT_THAT(CallLog(), ElementsAre("call:A", "event", "callback1", "callback2"));
  // Uses the same event, owner and name as the Connect above, so the registration does not outlive
  // the fixture. The check before it is an EXPECT, so this line is reached even when the check
  // fails.
  EventHub::Disconnect(SimpleEvents::Tutorial_GM_FirstSector, this, "ui_test");
}

// High is added before Low, so creation order would fail here. The fixture's own camera is the
// third entry and sorts between depths -2 and 5.
TEST_F(WorldInput, CamerasAreKeptInDepthOrder) {
  auto make = [](const std::string& name, float depth) {
    GameObject* o = engine::CreateObject(name);
    o->AddComponent<engine::Camera>()->m_depth = depth;
    return o->AddComponent<InputCamera>();
  };
  InputCamera* high = make("High", 5);
  InputCamera* low = make("Low", -2);
  Frames(1);
  std::vector<InputCamera*> cams = manager->Cameras();
  // Stops the test on a wrong size, because front and back are undefined on an empty vector.
  ASSERT_EQ(cams.size(), 3u);
  EXPECT_EQ(cams.front(), low);
  EXPECT_EQ(cams.back(), high);
  EXPECT_TRUE(manager->RemoveInputCamera(high));
  EXPECT_FALSE(manager->RemoveInputCamera(high));
  EXPECT_EQ(manager->Cameras().size(), 2u);
}

// The screen point is taken while the camera is still on. Switching the camera back on is enough
// for hits to work again; nothing is registered anew.
TEST_F(WorldInput, NothingIsHitThroughASwitchedOffCamera) {
  GameObject* a = Target("A", {0, 0, 0});
  Vec2 p = Screen(a->transform().Position());
  camera->SetEnabled(false);
  Tap(p, 0.1);
  EXPECT_THAT(CallLog(), IsEmpty());
  camera->SetEnabled(true);
  Tap(p, 0.1);
  EXPECT_THAT(CallLog(), ElementsAre("A:Press", "A:Release", "A:Click"));
}

TEST_F(WorldInput, ASecondManagerIsReportedAndIgnored) {
  // The capture must exist before the second manager is added, because no frame runs before the
  // log is checked.
  engine::LogCapture log;
  GameObject* other = engine::CreateObject("Input2");
  other->AddComponent<InputManager>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Attempt to initialize singleton Input2 second time."));
  EXPECT_EQ(InputManager::Instance(), manager);
  GameObject* a = Target("A", {0, 0, 0});
  Tap(Screen(a->transform().Position()), 0.1);
  EXPECT_THAT(CallLog(), ElementsAre("A:Press", "A:Release", "A:Click"));  // once, not twice
}

}  // namespace
