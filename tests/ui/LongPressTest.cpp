// Long presses on interface controls (with touch pressure levels), the tip
// bubble shown on a long press, and clicks outside a group of panels.
#include <gmock/gmock.h>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "ui/LongPressEventTrigger.h"
#include "ui/TouchManager.h"
#include "UiTestSupport.h"

using namespace ui_test;
using engine::GameObject;
using engine::Input;
using engine::Vec2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Checks how long presses, hover tips and outside clicks respond to injected pointer and touch
// input. The LongPress fixture puts a TouchManager and one control on a canvas, and AddTrigger
// attaches the trigger under test with listeners that write to the shared log. Tests then count
// frames at 60 per second around the long-press time and compare the log or the popup's state. The
// outside-click tests use their own canvas, with a panel, two buttons and optionally an open
// dialog.
constexpr Vec2 kCentre{640, 360};

class LongPress : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    engine::CreateObject("Touch")->AddComponent<TouchManager>();
    GameObject* canvas = MakeScreenCanvas();
    control = AddUiChild(canvas, "Control", {200, 100});
    control->AddComponent<engine::Image>();
  }

  // Works for the tip trigger too, which offers the same two events. The listeners are added at
  // once, so they are in place before the trigger's first frame.
  template <typename T = LongPressEventTrigger>
  T* AddTrigger() {
    T* t = control->AddComponent<T>();
    t->onLongPress.AddListener([] { CallLog().push_back("long"); });
    t->onClick.AddListener([] { CallLog().push_back("click"); });
    return t;
  }

  // A finger on the control with the given pressure (the pointer follows the first touch).
  static void TouchDown(float pressure) {
    // The touch carries the pressure, while the pointer event makes the press on the control. Both
    // are injected before the frame so that they arrive together.
    Input::SetPressureSupported(true);
    Input::InjectTouch(1, engine::TouchPhase::Began, kCentre, pressure);
    Input::InjectPointerDown(kCentre, 0, true);
    Frames(1);
  }
  static void TouchUp() {
    Input::InjectTouch(1, engine::TouchPhase::Ended, kCentre);
    Input::InjectPointerUp(kCentre, 0, true);
    Frames(1);
  }

  GameObject* control = nullptr;
};

struct PressureCase {
  const char* name;
  std::vector<float> levels;  // in array order
  float pressure;
  std::vector<std::string> fired;
  friend void PrintTo(const PressureCase& c, std::ostream* os) { *os << c.name; }
};

class PressureLevels : public LongPress, public ::testing::WithParamInterface<PressureCase> {};

// With levels 0.8 and 0.3 and pressure 0.5, just 0.3 is reached, so index 1 fires. At 0.9 both of
// 0.3 and 0.8 are reached and the higher wins, again index 1. Once levels exist, the plain long
// press stays silent, even when no level is reached.
TEST_P(PressureLevels, HighestReachedLevelFiresOnce) {
  auto* trigger = AddTrigger();
  for (size_t i = 0; i < GetParam().levels.size(); ++i) {
    LongPressEventTrigger::PressureActionPair pair;
    pair.m_key = GetParam().levels[i];
    std::string tag = "level" + std::to_string(i);
    // The listener goes in before the push, because push_back stores a copy of the pair. The tag
    // is captured by value since it ends with each loop pass.
    pair.m_value.AddListener([tag] { CallLog().push_back(tag); });
    trigger->m_pressuresAndLongPresses.push_back(pair);
  }
  // The levels were filled in after the component was added, so their order is rebuilt before the
  // press.
  trigger->RebuildPressureOrder();
  TouchDown(GetParam().pressure);
  // The count includes the frame inside TouchDown: 41 frames make 0.68 s and 51 make 0.85 s, so
  // the long press falls between them. The 60 frames after that show that it does not repeat.
  Frames(40);  // 0.68 s
  EXPECT_THAT(CallLog(), IsEmpty());
  Frames(10);  // 0.85 s
  EXPECT_EQ(CallLog(), GetParam().fired);
  Frames(60);
  EXPECT_EQ(CallLog(), GetParam().fired);
  EXPECT_NEAR(TouchManager::Instance()->PressureCoef(), GetParam().pressure, 1e-6);
  TouchUp();
  Frames(1);
  EXPECT_EQ(TouchManager::Instance()->PressureCoef(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Touch, PressureLevels,
                         ::testing::Values(PressureCase{"MiddlePressure", {0.8f, 0.3f}, 0.5f, {"level1"}},
                                           PressureCase{"LevelsInAnyOrder", {0.3f, 0.8f}, 0.9f, {"level1"}},
                                           PressureCase{"BelowEveryLevel", {0.8f, 0.3f}, 0.1f, {}},
                                           PressureCase{"EqualLevelsKeepTheirOrder", {0.3f, 0.3f}, 0.5f, {"level0"}},
                                           PressureCase{"NoLevels", {}, 0.5f, {"long"}}),
                         [](const auto& test) { return std::string(test.param.name); });

struct ClickCase {
  const char* name;
  double heldSeconds;
  bool interrupt;
  std::vector<std::string> fired;
  friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class LongPressClicks : public LongPress, public ::testing::WithParamInterface<ClickCase> {};

// The interrupt flag changes nothing in these four cases: a short hold clicks, and a hold past the
// threshold gives the long press without a click.
TEST_P(LongPressClicks, ClickFiresOnlyBeforeTheThreshold) {
  auto* trigger = AddTrigger();
  trigger->m_longPressInterruptClick = GetParam().interrupt;
  Input::InjectPointerMove(kCentre);
  Input::InjectPointerDown(kCentre);
  Frames(1);
  // The press frame has already run, so one is taken off: 0.3 s gives 17 frames here, and the
  // release is seen in the eighteenth.
  Frames(static_cast<int>(GetParam().heldSeconds * 60 + 0.5) - 1);
  Input::InjectPointerUp(kCentre);
  Frames(1);
  EXPECT_EQ(CallLog(), GetParam().fired);
}

INSTANTIATE_TEST_SUITE_P(Pointer, LongPressClicks,
                         ::testing::Values(ClickCase{"Quick", 0.3, false, {"click"}},
                                           ClickCase{"QuickWithInterrupt", 0.3, true, {"click"}},
                                           ClickCase{"AfterThreshold", 1.0, false, {"long"}},
                                           ClickCase{"AfterThresholdWithInterrupt", 1.0, true, {"long"}}),
                         [](const auto& test) { return std::string(test.param.name); });

// The log is checked once at the end, so it covers both parts. Each press lasts 10 frames before
// it is cancelled, well short of the threshold.
TEST_F(LongPress, LeavingTheControlOrDisablingItCancelsThePress) {
  auto* trigger = AddTrigger();
  Input::InjectPointerMove(kCentre);
  Input::InjectPointerDown(kCentre);
  Frames(10);
  Input::InjectPointerMove({10, 10});  // off the control
  Frames(60);
  EXPECT_FALSE(trigger->IsPointerDown());
  // Ends the first press, so that the next pointer down counts as a new one.
  Input::InjectPointerUp({10, 10});
  Frames(1);

  Input::InjectPointerMove(kCentre);
  Input::InjectPointerDown(kCentre);
  Frames(10);
  trigger->SetEnabled(false);
  Frames(60);
  trigger->SetEnabled(true);
  // The pointer is still down here. Had the press resumed with its old start time, more than 70
  // frames would have passed and the long press would fire.
  Frames(2);
  EXPECT_THAT(CallLog(), IsEmpty());
}

TEST_F(LongPress, TipTriggerOpensTheBubbleWithTheLocalizedTip) {
  MakeLocalization();
  DialogManager* manager = MakeManager({"ui_test.Popup"});
  auto* popup = manager->GetDialog<DialogPopup>();
  auto* trigger = AddTrigger<TipLongPressEventTrigger>();
  trigger->m_tipTextId = "ID_TIP_FUEL";
  // One frame lets the trigger find its popup and add its own listener before both are checked.
  Frames(1);
  EXPECT_EQ(trigger->Popup(), popup);
  EXPECT_EQ(trigger->onLongPress.ListenerCount(), 2);  // ShowTip and the test's
  // Disabling removes ShowTip and enabling adds it back once. If it were added without being
  // removed, a later long press would call it twice.
  trigger->SetEnabled(false);
  EXPECT_EQ(trigger->onLongPress.ListenerCount(), 1);
  trigger->SetEnabled(true);
  EXPECT_EQ(trigger->onLongPress.ListenerCount(), 2);

  Input::InjectPointerMove(kCentre);
  Input::InjectPointerDown(kCentre);
  Frames(50);
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->Text(), "Fuel left for the jump");
  EXPECT_EQ(popup->LinkedObject.Get(), control);
  EXPECT_THAT(CallLog(), ElementsAre("long"));
}

// A mouse resting on the control shows the tip after the long-press time, without
// running the designer's long-press calls; leaving closes a tip that hovering opened,
// while a tip that a press opened stays. A finger has no hover.
TEST_F(LongPress, TipTriggerShowsTheTipToAMouseRestingOnTheControl) {
  MakeLocalization();
  DialogManager* manager = MakeManager({"ui_test.Popup"});
  auto* popup = manager->GetDialog<DialogPopup>();
  auto* trigger = AddTrigger<TipLongPressEventTrigger>();
  trigger->m_tipTextId = "ID_TIP_FUEL";
  Frames(1);

  Input::InjectPointerMove(kCentre);
  Frames(30);  // half a second: sooner than the threshold
  EXPECT_FALSE(popup->IsOpen());
  Frames(30);
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->Text(), "Fuel left for the jump");
  EXPECT_EQ(popup->LinkedObject.Get(), control);
  EXPECT_THAT(CallLog(), IsEmpty()) << "hovering is not a long press";

  Input::InjectPointerMove({10, 10});
  Frames(60);
  EXPECT_FALSE(popup->IsOpen()) << "the hover's tip closes when the mouse leaves";

  // Back on the control and pressed: the press's long press shows the tip, once.
  Input::InjectPointerMove(kCentre);
  // The move and the press share a frame, so hovering has no time to open the tip before the press
  // takes over.
  Input::InjectPointerDown(kCentre);
  Frames(60);
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_THAT(CallLog(), ElementsAre("long"));
  Input::InjectPointerMove({10, 10});
  Frames(5);
  EXPECT_TRUE(popup->IsOpen()) << "a tip that a press opened stays after the finger slides off";
  Input::InjectPointerUp({10, 10});
  // A tip opened by a press does not close by itself here, so the test closes it and waits. The
  // finger check below needs a closed popup to mean anything.
  popup->Close();
  Frames(60);
  ASSERT_FALSE(popup->IsOpen());

  // A finger that slides onto the control without pressing it there shows nothing.
  Input::InjectPointerMove(kCentre, true);
  Frames(60);
  EXPECT_FALSE(popup->IsOpen());
}

// A control that comes out from under a cover (a dialog closing) beneath a mouse that
// stands still shows no tip: the player did not point at it. The first movement starts
// the rest, timed from that movement.
TEST_F(LongPress, TipTriggerWaitsForTheMouseToMoveWhenUncoveredBeneathIt) {
  MakeLocalization();
  DialogManager* manager = MakeManager({"ui_test.Popup"});
  auto* popup = manager->GetDialog<DialogPopup>();
  auto* trigger = AddTrigger<TipLongPressEventTrigger>();
  trigger->m_tipTextId = "ID_TIP_FUEL";
  // At 400x300 the cover hides the whole 200x100 control, so the mouse first rests on the cover
  // and not on the trigger.
  GameObject* cover = AddUiChild(control->Parent(), "Cover", {400, 300});
  cover->AddComponent<engine::Image>();
  Input::InjectPointerMove(kCentre);
  Frames(5);
  cover->SetActive(false);
  Frames(90);
  EXPECT_FALSE(popup->IsOpen()) << "uncovered beneath a resting mouse";

  Input::InjectPointerMove({kCentre.x + 3, kCentre.y});
  // The mouse has already been above the control for 90 frames. If that time counted, the tip
  // would be open by now; it needs the second 30 frames as well.
  Frames(30);
  EXPECT_FALSE(popup->IsOpen());
  Frames(30);
  EXPECT_TRUE(popup->IsOpen()) << "a movement onto the control starts the rest";
  EXPECT_THAT(CallLog(), IsEmpty());
}

// ---- clicks outside a group of panels ----------------------------------------------

struct OutsideCase {
  const char* name;
  Vec2 at;                 // where the tap lands
  bool dialogOpen = false;
  bool targetHidden = false;
  bool fires = false;
  friend void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }
};

class ClickOutside : public UiFixture, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(ClickOutside, FiresOnlyForTapsOutsideVisiblePanelsWithoutDialogs) {
  DialogManager* manager = MakeManager({"ui_test.Plain"});
  GameObject* canvas = MakeScreenCanvas();
  GameObject* panel = AddUiChild(canvas, "Panel", {400, 300});  // centred: x 440..840, y 210..510
  panel->AddComponent<engine::Image>();
  AddButton(panel, "Inside", {0, 0});
  AddButton(canvas, "Elsewhere", {-500, -300});  // at (140, 60)
  auto* handler = engine::CreateObject("Outside")->AddComponent<HandleClickOutside>();
  // The null entry comes first to show that an empty slot is skipped and the panel after it is
  // still considered.
  handler->m_targets = {nullptr, panel};
  handler->m_outsideClick.AddListener([] { CallLog().push_back("outside"); });
  if (GetParam().dialogOpen) manager->GetDialog<DialogBase>()->Open();
  if (GetParam().targetHidden) panel->SetActive(false);
  Frames(1);
  Input::InjectPointerMove(GetParam().at);
  Input::InjectPointerDown(GetParam().at);
  // Frames run after both the press and the release, so a handler that reacted to each would log
  // twice and fail the size check.
  Frames(2);
  Input::InjectPointerUp(GetParam().at);
  Frames(2);
  EXPECT_EQ(CallLog().size(), GetParam().fires ? 1u : 0u);
}

// The tap at (1200, 700) lands on no control and still counts as outside. The last two cases tap
// the same button as the first, so the open dialog or the hidden panel alone is what keeps the
// call from firing.
INSTANTIATE_TEST_SUITE_P(Taps, ClickOutside,
                         ::testing::Values(OutsideCase{"OnAnotherButton", {140, 60}, false, false, true},
                                           OutsideCase{"OnEmptyScreen", {1200, 700}, false, false, true},
                                           OutsideCase{"OnAButtonInsideThePanel", {640, 360}, false, false, false},
                                           OutsideCase{"WhileADialogIsOpen", {140, 60}, true, false, false},
                                           OutsideCase{"WithThePanelHidden", {140, 60}, false, true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
