// The dialog system: the manager and its open list, the open and close
// animations, the confirmation dialog and the tip bubble.
#include <gmock/gmock.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene2d/Camera.h"
#include "foundation/EventHub.h"
#include "foundation/Helpers.h"
#include "ui/DebugPanel.h"
#include "ui/TouchManager.h"
#include "UiTestSupport.h"

using namespace ui_test;
using engine::GameObject;
using engine::Vec3;
using ::testing::ElementsAre;

namespace {

// Steps the dialog system frame by frame and checks its state at chosen moments. A frame lasts
// 1/60 s, so 90 frames are 1.5 s, enough for an opening, and 120 frames are 2 s, enough for a
// close. The fixture builds a manager with three dialogs; the tests open and close them and look
// at the open list, transforms, colours and callbacks. Tests that need another set-up reset the
// engine first and then work with a local manager, since the fixture's pointers belong to the
// world before the reset.
constexpr double kFrame = 1.0 / 60.0;

class DialogSystem : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    MakeLocalization();
    manager = MakeManager();
    confirm = manager->GetDialog<DialogActionConfirm>();
    popup = manager->GetDialog<DialogPopup>();
    // The plain dialog is looked up by object name, because asking the manager for a DialogBase
    // would return the confirm dialog, which is also one and comes first.
    for (GameObject* child : manager->gameObject()->Children())
      if (child->Name() == "Plain") plain = child->GetComponent<DialogBase>();
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use the
    // three pointers without checking them.
    ASSERT_TRUE(confirm && popup && plain);
  }

  std::vector<DialogBase*> Open() const { return manager->OpenedDialogs(); }

  // Borrowed pointers: the objects belong to the scene and must not be used after an engine reset.
  DialogManager* manager = nullptr;
  DialogActionConfirm* confirm = nullptr;
  DialogPopup* popup = nullptr;
  DialogBase* plain = nullptr;
};

// ---- the manager -----------------------------------------------------------

TEST_F(DialogSystem, TemplatesBecomeInactiveChildrenThatFillTheManager) {
  std::vector<GameObject*> children = manager->gameObject()->Children();
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0]->Name(), "Confirm");
  EXPECT_EQ(children[1]->Name(), "Plain");
  EXPECT_EQ(children[2]->Name(), "Popup");
  // Position zero, scale one and a size delta of zero mean that the dialog adds no offset or size
  // of its own to what its anchors give it.
  for (GameObject* c : children) {
    EXPECT_FALSE(c->activeSelf()) << c->Name();
    EXPECT_EQ(c->transform().localPosition, (Vec3{0, 0, 0}));
    EXPECT_EQ(c->transform().localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(c->GetComponent<engine::RectTransform>()->m_sizeDelta, (engine::Vec2{0, 0}));
  }
  EXPECT_EQ(DialogManager::Instance(), manager);
  // Asking for a type that no template supplied is allowed and gives null, so callers have to
  // check the result.
  EXPECT_EQ(manager->GetDialog<UiTestUnusedDialog>(), nullptr);
  EXPECT_TRUE(manager->OpenedDialogs().empty());
  EXPECT_FALSE(DialogManager::IsAnyDialogOpen());
}

TEST_F(DialogSystem, GetDialogReturnsTheFirstChildOfTheType) {
  // Both the plain dialog and the confirm dialog are DialogBase; the confirm dialog comes first.
  EXPECT_EQ(manager->GetDialog<DialogBase>(), confirm);
  EXPECT_EQ(manager->GetDialog<DialogPopup>(), popup);
  EXPECT_EQ(DialogManager::FindDialog<DialogPopup>(), popup);
}

// The refusal has three sides: an error is logged, the second manager does not create the dialog
// from its list, and Instance still returns the first one.
TEST_F(DialogSystem, ASecondManagerIsRefusedAndMakesNoDialogs) {
  engine::LogCapture log;
  DialogManager* second = MakeManager({"ui_test.Confirm"}, "Dialogs2");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Attempt to initialize singleton Dialogs2 second time."));
  EXPECT_EQ(second->gameObject()->ChildCount(), 0u);
  EXPECT_EQ(DialogManager::Instance(), manager);
}

TEST_F(DialogSystem, AMissingTemplateIsReportedAndTheOthersAreMade) {
  // Without the reset the fixture's manager would still be the singleton, and the one made below
  // would be refused before it looked at its templates.
  engine::Engine::Reset();
  engine::InstallUiRuntime();
  engine::LogCapture log;
  DialogManager* m = MakeManager({"ui_test.NoSuchDialog", "ui_test.Popup"});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ui_test.NoSuchDialog"));
  EXPECT_EQ(m->gameObject()->ChildCount(), 1u);
  EXPECT_NE(m->GetDialog<DialogPopup>(), nullptr);
}

TEST_F(DialogSystem, OpenListKeepsOpeningOrderAndTheNewestIsDrawnOnTop) {
  confirm->Open();
  popup->Open();
  plain->Open();
  EXPECT_THAT(Open(), ElementsAre(confirm, popup, plain));
  // Later siblings are drawn over earlier ones, so opening a dialog has to move its object to the
  // end of the children as well as its entry to the end of the open list.
  EXPECT_EQ(manager->gameObject()->Children().back(), plain->gameObject());
  confirm->Close();
  // A dialog leaves the list only when its closing animation has ended. Opening confirm again
  // after that counts as new, so it goes behind plain instead of back to its first place.
  Frames(120);
  EXPECT_THAT(Open(), ElementsAre(popup, plain));
  confirm->Open();
  EXPECT_THAT(Open(), ElementsAre(popup, plain, confirm));
  EXPECT_EQ(manager->gameObject()->Children().back(), confirm->gameObject());
  EXPECT_TRUE(DialogManager::IsTypeOpen("DialogActionConfirm"));
  EXPECT_TRUE(DialogManager::IsTypeOpen("DialogBase"));
  EXPECT_FALSE(DialogManager::IsTypeOpen("DialogLevelUp"));
}

TEST_F(DialogSystem, CloseDialogsClosesEveryOpenDialog) {
  int closed = 0;
  confirm->Open([&] { ++closed; });
  plain->Open([&] { ++closed; });
  popup->Open([&] { ++closed; });
  Frames(90);
  manager->CloseDialogs();
  Frames(120);
  EXPECT_EQ(closed, 3);
  EXPECT_TRUE(Open().empty());
  // The casts give the braced list a single element type; a loop over a mixed list of pointer
  // types would not compile.
  for (DialogBase* d : {static_cast<DialogBase*>(confirm), plain, static_cast<DialogBase*>(popup)})
    EXPECT_FALSE(d->gameObject()->activeSelf());
}

TEST_F(DialogSystem, CanvasGetsTheDeepestUiCameraAndTheUiSortingLayer) {
  engine::Engine::Reset();
  engine::InstallUiRuntime();
  auto camera = [](const std::string& name, float depth, bool seesUi) {
    GameObject* o = engine::CreateObject(name);
    auto* c = o->AddComponent<engine::Camera>();
    c->m_depth = depth;
    // A mask of -1 has all bits set, so the camera sees the UI layer too; a mask of 1 leaves only
    // layer 0.
    c->m_cullingMask = seesUi ? -1 : 1;  // layer 0 only
    return c;
  };
  // World has the greatest depth, 9, but does not see the UI and must be passed over. Of the
  // others, two share depth 3, and the one created first is expected to win.
  camera("World", 9, false);
  camera("UiLow", 1, true);
  engine::Camera* first = camera("UiHigh", 3, true);
  camera("UiHighLater", 3, true);
  DialogManager* m = MakeManager({});
  auto* canvas = m->GetComponent<engine::Canvas>();
  EXPECT_EQ(canvas->m_worldCamera.Get(), first);
  EXPECT_EQ(canvas->m_sortingLayer, "UI");

  // The next scene brings its own camera; the manager, kept across loads, takes it.
  engine::Camera* next = nullptr;
  engine::SceneManager::RegisterBuilder("ui_test.Next", [&](const std::string&, engine::Scene& scene) {
    GameObject* o = scene.CreateObject("NextCamera");
    next = o->AddComponent<engine::Camera>();
    // Depth 2 is lower than the 3 of the earlier camera, so this check would fail if the manager
    // simply held on to the deepest camera it had ever found.
    next->m_depth = 2;
    return true;
  });
  ASSERT_TRUE(engine::SceneManager::LoadNow("ui_test.Next"));
  // The manager needs a frame after the load to take the new camera.
  Frames(1);
  EXPECT_EQ(canvas->m_worldCamera.Get(), next);
}

TEST_F(DialogSystem, DebugPanelExistsOnlyInDebugBuildsAndToggles) {
  engine::Engine::Reset();
  engine::InstallUiRuntime();
  engine::Templates::Register("ui_test.DebugPanel", [](const std::string&) {
    auto root = engine::GameObject::MakeDetached("DebugPanel");
    root->AddComponent<engine::RectTransform>();
    auto* panel = root->AddComponent<DebugPanel>();
    panel->m_text = root->AddComponent<engine::Text>();
    return root;
  });
  auto tree = engine::GameObject::MakeDetached("Dialogs");
  tree->AddComponent<engine::RectTransform>();
  auto* m = tree->AddComponent<DialogManager>();
  // The template name is set while the tree is still detached, because the manager makes its panel
  // when it enters the scene.
  m->m_debugPanelTemplate = "ui_test.DebugPanel";
  engine::SceneManager::Active().AddRoot(std::move(tree));
  // In other builds there is no panel, and toggling must then be a harmless no-op, so the call is
  // made without checking anything but that it returns.
  if (!BuildInfo::IsEditorOrDebug) {
    EXPECT_EQ(m->DebugPanel(), nullptr);
    m->ToggleDebugPanel();
    return;
  }
  GameObject* panel = m->DebugPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  // Logged while the panel is still hidden: the text has to be there once the panel is shown, so
  // lines must be collected before that.
  engine::Log::Info("a line for the panel");
  m->ToggleDebugPanel();
  EXPECT_TRUE(panel->activeSelf());
  Frames(1);
  EXPECT_THAT(panel->GetComponent<engine::Text>()->GetText(), ::testing::HasSubstr("a line for the panel"));
  engine::Input::InjectKeyDown(engine::Key::F3);
  Frames(1);
  EXPECT_FALSE(panel->activeSelf());
}

// ---- opening and closing ------------------------------------------------------

// The first frame after `Open` in which each button's scale leaves zero, in
// seconds since the opening.
std::vector<double> ButtonStartTimes(DialogBase* d, int frames) {
  // The value -1 marks a button that has not started. If one never starts, the -1 stays and fails
  // the lower bound in the timing test.
  std::vector<double> starts(d->m_buttons.size(), -1);
  // Counting starts at 1 because the scales are read after the frame has run: after frame f, f/60
  // s have passed.
  for (int f = 1; f <= frames; ++f) {
    engine::Engine::RunFrames(1);
    for (size_t i = 0; i < d->m_buttons.size(); ++i)
      if (starts[i] < 0 && d->m_buttons[i]->transform().localScale.x != 0) starts[i] = f * kFrame;
  }
  return starts;
}

struct TimingCase {
  const char* name;
  // Chooses the clock of the dialog's animations. With a time scale of 0 game time stands still,
  // so only a dialog on real time can still open.
  bool useRealtime;
  float timeScale;
  friend void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }
};

class DialogButtonTiming : public DialogSystem, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(DialogButtonTiming, ButtonsPopInAfterPanelAndOverlayOneAfterAnother) {
  plain->m_useRealtime = GetParam().useRealtime;
  engine::Time::SetTimeScale(GetParam().timeScale);
  plain->Open();
  // Open must set the scales to zero within the call itself, otherwise the buttons would be seen
  // at full size for a moment before they pop in.
  for (auto& b : plain->m_buttons) EXPECT_EQ(b->transform().localScale.x, 0.0f);
  std::vector<double> starts = ButtonStartTimes(plain, 90);
  const double expected[] = {0.63, 0.73, 0.83};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GT(starts[i], expected[i]) << "button " << i;
    // The window is one frame wide. For the first button 0.63 s is 37.8 frames, so it must start
    // in frame 38 at 0.633 s: frame 37 (0.617 s) is too early and frame 39 (0.65 s) is past the
    // upper limit of about 0.647 s. The tiny extra term absorbs rounding.
    EXPECT_LE(starts[i], expected[i] + kFrame + 1e-6) << "button " << i;
  }
  Frames(60);
  EXPECT_FLOAT_EQ(plain->m_overlay->GetColor().a, 0.6f);
  EXPECT_EQ(plain->m_animTarget->transform().localPosition, (Vec3{0, 0, 0}));
  for (auto& b : plain->m_buttons) EXPECT_EQ(b->transform().localScale, (Vec3{1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Clocks, DialogButtonTiming,
                         ::testing::Values(TimingCase{"GameTime", false, 1.0f},
                                           TimingCase{"RealTimeWithGameStopped", true, 0.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DialogSystem, AClosingDialogStaysOpenUntilItsOverlayHasFaded) {
  int closed = 0;
  plain->Open([&] { ++closed; });
  Frames(90);
  plain->Close();
  // Buttons shrink (0.45 s), the panel leaves after 0.225 s, the overlay fades from 0.4 s to 1.1 s.
  Frames(30);  // 0.5 s
  const float fading = plain->m_overlay->GetColor().a;
  // Makes sure that the fade is under way, since the comparison after the second Close means
  // nothing while the overlay is still at its full 0.6.
  ASSERT_LT(fading, 0.6f);
  plain->Close();  // already closing: the animation goes on, it does not start again
  // Had the second Close restarted the animation, the overlay would be waiting for its fade again
  // and its alpha would not have dropped in this frame.
  Frames(1);
  EXPECT_LT(plain->m_overlay->GetColor().a, fading);
  // Together 30 + 1 + 34 = 65 frames, just short of the 66 that make up 1.1 s. Two more frames
  // pass the end, so the test pins the moment of closing to within two frames.
  Frames(34);  // 1.083 s
  EXPECT_TRUE(plain->IsOpen());
  EXPECT_TRUE(plain->IsClosing());
  EXPECT_TRUE(plain->gameObject()->activeSelf());
  EXPECT_TRUE(DialogManager::IsAnyDialogOpen());
  EXPECT_EQ(closed, 0);
  Frames(2);  // 1.117 s
  EXPECT_FALSE(plain->IsOpen());
  EXPECT_FALSE(plain->gameObject()->activeSelf());
  EXPECT_TRUE(Open().empty());
  EXPECT_EQ(closed, 1);
  // Panel and buttons are left where an opening starts, so the next Open does not show them
  // jumping.
  EXPECT_EQ(plain->m_animTarget->transform().localPosition, plain->m_initialPosition);
  for (auto& b : plain->m_buttons) EXPECT_EQ(b->transform().localScale, (Vec3{0, 0, 0}));
}

// A closing dialog stays listed (and the game modal) until its overlay has faded,
// but its overlay no longer takes presses: a press on a screen control beside the
// panel reaches it at once, a press where the panel is still drawn does not, and
// opening again catches presses everywhere again.
TEST_F(DialogSystem, AClosingDialogLetsPressesThroughWhereItNoLongerCovers) {
  GameObject* screen = MakeScreenCanvas();
  screen->GetComponent<engine::Canvas>()->m_sortingOrder = -1;  // below the dialogs
  engine::Button* beside = AddButton(screen, "Beside", {500, 0});   // right of the 600x400 panel
  engine::Button* under = AddButton(screen, "Under", {0, 100});     // under the panel
  std::vector<std::string> pressed;
  beside->onClick.AddListener([&] { pressed.push_back("beside"); });
  under->onClick.AddListener([&] { pressed.push_back("under"); });
  // Presses and releases at the centre of the button in separate frames, so one tap takes two
  // frames. The time comments below depend on this.
  auto tap = [](engine::Button* b) {
    engine::Vec2 p = b->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::Input::InjectPointerMove(p);
    engine::Input::InjectPointerDown(p);
    engine::Engine::RunFrames(1);
    engine::Input::InjectPointerUp(p);
    engine::Engine::RunFrames(1);
  };
  // Without a picture of its own the panel would not stop presses, and the button under it would
  // be reached as soon as the overlay lets go.
  plain->m_animTarget->AddComponent<engine::Image>();  // the panel's picture takes presses
  // Remembered because closing switches this flag off for a while; after the close the designer's
  // value must be back.
  const bool designerRaycast = plain->m_overlay->m_raycastTarget;
  ASSERT_TRUE(designerRaycast);

  plain->Open();
  Frames(90);
  tap(beside);
  tap(under);
  EXPECT_TRUE(pressed.empty()) << "an open dialog covers the whole screen";

  plain->Close();
  tap(beside);  // 2 frames into the close: the panel has not moved yet
  // Two taps take 4 frames, or 0.067 s, while the panel starts to leave only after 0.225 s. It
  // therefore still covers this button, although the overlay has already stopped taking presses.
  tap(under);
  EXPECT_THAT(pressed, ElementsAre("beside"));
  EXPECT_TRUE(plain->IsClosing());
  EXPECT_THAT(Open(), ElementsAre(plain));
  EXPECT_TRUE(DialogManager::IsAnyDialogOpen());
  // The two queries part ways during a close: the dialog still counts as open, so the game stays
  // modal, but it no longer counts as shown.
  EXPECT_FALSE(DialogManager::IsAnyDialogShown());

  Frames(40);  // 0.7 s: the panel has left, the overlay is still fading
  ASSERT_TRUE(plain->IsOpen());
  tap(under);
  EXPECT_THAT(pressed, ElementsAre("beside", "under"));

  Frames(60);
  ASSERT_FALSE(plain->IsOpen());
  // The flag is checked after the dialog has closed and before it opens again, so it is the close
  // that has to restore it.
  EXPECT_EQ(plain->m_overlay->m_raycastTarget, designerRaycast);
  plain->Open();
  EXPECT_TRUE(DialogManager::IsAnyDialogShown());
  Frames(90);
  pressed.clear();
  tap(beside);
  EXPECT_TRUE(pressed.empty()) << "open again, the overlay takes presses again";
}

// With no overlay, no panel and no active button there is no animation whose end could finish the
// close. Close must then hide the dialog and run the callback itself, which is why no frame is run
// here.
TEST_F(DialogSystem, ADialogWithoutAnythingToAnimateClosesWithinTheCall) {
  plain->m_overlay.Reset();
  plain->m_animTarget.Reset();
  for (auto& b : plain->m_buttons) b->SetActive(false);
  int closed = 0;
  plain->Open([&] { ++closed; });
  plain->Close();
  EXPECT_FALSE(plain->IsOpen());
  EXPECT_FALSE(plain->gameObject()->activeSelf());
  EXPECT_EQ(closed, 1);
}

TEST_F(DialogSystem, OpeningAnOpenDialogChangesNothing) {
  int first = 0, second = 0;
  plain->Open([&] { ++first; });
  Frames(30);
  float overlayAlpha = plain->m_overlay->GetColor().a;
  Vec3 panelPos = plain->m_animTarget->transform().localPosition;
  ASSERT_GT(overlayAlpha, 0.0f);
  // An ignored Open also ignores its callback: the first one is kept and runs at the close, and
  // the second never does.
  plain->Open([&] { ++second; });
  Frames(1);
  // Equality is allowed because the overlay may already have reached its final alpha; a restart
  // would show as a lower value.
  EXPECT_GE(plain->m_overlay->GetColor().a, overlayAlpha);
  EXPECT_GE(plain->m_animTarget->transform().localPosition.y, panelPos.y);  // still moving up, not restarted
  EXPECT_THAT(Open(), ElementsAre(plain));
  plain->Close();
  Frames(120);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(DialogSystem, ClosingTwiceOrWhileOpeningEndsCleanlyWithOneCallback) {
  int closed = 0;
  plain->Open([&] { ++closed; });
  // At 20 frames, or 0.333 s, the dialog is still short of the 0.63 s at which the first button
  // starts. The close has to take over from a half-finished opening, whose remaining steps must
  // not bring the buttons back afterwards.
  Frames(20);  // the panel is on its way, no button has popped in yet
  plain->Close();
  Frames(10);
  plain->Close();  // already closing: nothing new starts
  Frames(120);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(plain->IsOpen());
  EXPECT_FLOAT_EQ(plain->m_overlay->GetColor().a, 0.0f);
  EXPECT_EQ(plain->m_animTarget->transform().localPosition, plain->m_initialPosition);
  for (auto& b : plain->m_buttons) EXPECT_EQ(b->transform().localScale, (Vec3{0, 0, 0}));
  // Opening again starts from the beginning.
  plain->Open();
  // Checked before a frame runs: the overlay must be reset by Open and not carry over an alpha
  // from the interrupted run.
  EXPECT_FLOAT_EQ(plain->m_overlay->GetColor().a, 0.0f);
  Frames(90);
  EXPECT_EQ(plain->m_animTarget->transform().localPosition, (Vec3{0, 0, 0}));
}

TEST_F(DialogSystem, TheCloseCallbackMayOpenTheDialogAgain) {
  // The first close callback opens the dialog again with a callback of its own:
  // that one must be kept, and run at the next close (once).
  std::vector<std::string> calls;
  // The inner Open happens while the close is being finished. The old callback has to be taken out
  // before it is called; clearing it afterwards would wipe out the new one that was stored in the
  // meantime.
  plain->Open([&] {
    calls.push_back("first");
    plain->Open([&] { calls.push_back("second"); });
  });
  Frames(90);
  plain->Close();
  Frames(120);
  EXPECT_THAT(calls, ElementsAre("first"));
  EXPECT_TRUE(plain->IsOpen());
  EXPECT_TRUE(plain->gameObject()->activeSelf());
  EXPECT_THAT(Open(), ElementsAre(plain));
  Frames(90);
  plain->Close();
  Frames(120);
  EXPECT_THAT(calls, ElementsAre("first", "second"));
  EXPECT_FALSE(plain->IsOpen());
  // Opened without a callback on purpose: an old one left in place would be called a second time
  // by this close.
  plain->Open();
  plain->Close();
  Frames(120);
  EXPECT_THAT(calls, ElementsAre("first", "second")) << "a callback runs once";
}

TEST_F(DialogSystem, OpeningPlaysAnOpenSoundAndButtonsClick) {
  engine::AudioClip* click = TestClip("click");
  manager->m_buttonClick = click;
  plain->m_openClips = {TestClip("open_a"), TestClip("open_b")};
  auto* source = plain->m_audioSource.Get();
  plain->Open();
  // Two clips are set but a single sound is counted, so an opening plays one of them and not both.
  EXPECT_EQ(source->OneShotCount(), 1);
  Frames(90);  // Start has hooked the buttons
  plain->m_buttons[1]->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(source->OneShotCount(), 2);
}

// ---- the confirmation dialog ----------------------------------------------------

TEST_F(DialogSystem, ConfirmShowsSingleAndCompositeMessages) {
  // A plus sign joins several text ids. The parts are trimmed, looked up one by one and put on
  // lines of their own, so " ID_BETA + ID_ALPHA " shows Beta above Alpha. An id without a text is
  // shown as it is.
  struct Case {
    const char* id;
    const char* shown;
  } cases[] = {{"ID_ALPHA", "Alpha"}, {"ID_ALPHA+ID_BETA", "Alpha\nBeta"}, {" ID_BETA + ID_ALPHA ", "Beta\nAlpha"},
               {"ID_MISSING", "ID_MISSING"}};
  for (const Case& c : cases) {
    confirm->SetMessageID(c.id);
    // MessageID returns the string exactly as it was set, with its spaces; only the shown text is
    // processed.
    EXPECT_EQ(confirm->MessageID(), c.id);
    EXPECT_EQ(confirm->m_messageField->stringValue(), c.shown) << c.id;
    EXPECT_EQ(confirm->MessageText(), c.shown) << c.id;
  }
  confirm->SetConfirmButtonTextId("ID_YES");
  confirm->SetRejectButtonTextId("ID_NO");
  EXPECT_EQ(confirm->ConfirmButtonTextId(), "ID_YES");
  EXPECT_EQ(confirm->m_confirmTextLoc->stringValue(), "Yes");
  EXPECT_EQ(confirm->m_rejectTextLoc->stringValue(), "No");
}

TEST_F(DialogSystem, ConfirmShowsOnlyTheButtonsItIsAskedFor) {
  // The flags stand for the confirm button, the reject button, the close button and the coin
  // image, in this order.
  auto shown = [&] {
    return std::vector<bool>{confirm->m_confirmButton->gameObject()->activeSelf(),
                             confirm->m_rejectButton->gameObject()->activeSelf(),
                             confirm->m_closeButton->gameObject()->activeSelf(),
                             confirm->m_confirmCoinImage->gameObject()->activeSelf()};
  };
  confirm->SetModeSimpleYesConfirm("ID_ALPHA");
  confirm->Open();
  EXPECT_THAT(shown(), ElementsAre(true, false, false, false));
  EXPECT_TRUE(confirm->CloseOnConfirm);
  EXPECT_EQ(confirm->ConfirmButtonTextId(), "ID_YES");
  confirm->Close();
  Frames(120);

  confirm->SetModeBuyWithCoinsConfirm("ID_BETA", 250);
  confirm->Open();
  EXPECT_THAT(shown(), ElementsAre(true, false, false, true));
  EXPECT_EQ(confirm->m_confirmText->GetText(), "250");
  // In the buying mode a press does not close the dialog by itself, so whoever uses it has to call
  // Close.
  EXPECT_FALSE(confirm->CloseOnConfirm);
  confirm->Close();
  Frames(120);

  confirm->SetHideRejectButton(false);
  // The reject button was allowed just before, and this mode has to overrule that: none of the
  // four elements may be left visible.
  confirm->SetModeSimpleClose("ID_ALPHA");
  confirm->Open();
  EXPECT_THAT(shown(), ElementsAre(false, false, false, false));
}

// The notice and the question set their buttons, texts and close flags in one call,
// over whatever the last user left, and run the handlers they are given.
TEST_F(DialogSystem, NoticeAndQuestionSetTheirButtonsInOneCall) {
  auto shown = [&] {
    return std::vector<bool>{confirm->m_confirmButton->gameObject()->activeSelf(),
                             confirm->m_rejectButton->gameObject()->activeSelf()};
  };
  int answers = 0;
  // Simulates leftovers of an earlier user. SetNotice has to overwrite both values, or the notice
  // would have no visible button and would stay open when it is answered.
  confirm->HideConfirmButton = true;
  confirm->CloseOnConfirm = false;
  confirm->SetNotice("ID_ALPHA", "ID_NO", [&answers] { answers += 1; });
  confirm->Open();
  EXPECT_THAT(shown(), ElementsAre(true, false));
  EXPECT_EQ(confirm->MessageID(), "ID_ALPHA");
  EXPECT_EQ(confirm->ConfirmButtonTextId(), "ID_NO");
  confirm->OnConfirmButtonClicked();
  EXPECT_EQ(answers, 1);
  Frames(120);
  EXPECT_FALSE(confirm->IsOpen());  // the button closed it

  confirm->HideConfirmButton = true;
  // Passing null leaves the question without a confirm handler. The reject handler adds 10 to the
  // 1 from the notice, so a total of 11 shows that both ran exactly once.
  confirm->SetQuestion("ID_BETA", "ID_YES", "ID_NO", nullptr, [&answers] { answers += 10; });
  confirm->Open();
  EXPECT_THAT(shown(), ElementsAre(true, true));
  EXPECT_EQ(confirm->MessageID(), "ID_BETA");
  EXPECT_EQ(confirm->ConfirmButtonTextId(), "ID_YES");
  EXPECT_EQ(confirm->RejectButtonTextId(), "ID_NO");
  EXPECT_TRUE(confirm->CloseOnConfirm);
  EXPECT_FALSE(confirm->HasConfirmHandler());  // none given, and the last one went with Close
  confirm->OnRejectButtonClicked();
  EXPECT_EQ(answers, 11);
  Frames(120);
  EXPECT_FALSE(confirm->IsOpen());
}

// Outside the cabin (whose questions answer their keys themselves) the confirmation
// takes its own keys: Enter or Space the confirm button, the back key the reject
// button, either key the only button. The key of the frame that opened it is not an
// answer, a dialog above it has the keys, and a screen can take the keys over.
TEST_F(DialogSystem, ConfirmAnswersItsOwnKeys) {
  using engine::Input;
  using engine::Key;
  struct Case {
    const char* name;
    bool hideConfirm, hideReject;
    Key key;
    const char* answer;  // "confirm", "reject" or "" (none)
  };
  const Case cases[] = {
      {"both, Enter", false, false, Key::Enter, "confirm"},
      {"both, Space", false, false, Key::Space, "confirm"},
      {"both, back", false, false, Key::Back, "reject"},
      {"confirm only, back", false, true, Key::Back, "confirm"},
      {"reject only, Enter", true, false, Key::Enter, "reject"},
      {"both, another key", false, false, Key::Num1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string answer;
    // The whole set-up is repeated for each row because Close puts most of the settings back to
    // their defaults.
    confirm->HideConfirmButton = c.hideConfirm;
    confirm->SetHideRejectButton(c.hideReject);
    confirm->CloseOnConfirm = confirm->CloseOnReject = true;
    confirm->SetConfirmHandler([&answer] { answer = "confirm"; });
    confirm->SetRejectHandler([&answer] { answer = "reject"; });
    confirm->Open();
    // A frame has to pass first, as a key pressed in the opening frame does not count as an
    // answer.
    Frames(1);
    Input::InjectKeyDown(c.key);
    Frames(1);
    // Released again so that the next row's press is a new one and not a key still held down.
    Input::InjectKeyUp(c.key);
    Frames(1);
    EXPECT_EQ(answer, c.answer);
    // Needed for the row without an answer, where nothing else closes the dialog. In the other
    // rows it is already closing and the call changes nothing.
    confirm->Close();
    Frames(120);
    ASSERT_FALSE(confirm->IsOpen());
  }

  // The key that opened it, in the same frame, is not its answer.
  std::string answer;
  confirm->SetHideRejectButton(false);
  confirm->SetConfirmHandler([&answer] { answer = "confirm"; });
  Input::InjectKeyDown(Key::Enter);
  // Input is updated by hand so that the key counts as pressed in the current frame. Open and
  // Update then follow in that same frame, which running whole frames could not arrange.
  Input::Update();
  confirm->Open();
  confirm->Update();
  EXPECT_EQ(answer, "") << "the key of the opening frame";
  Input::InjectKeyUp(Key::Enter);
  Frames(1);

  // A dialog opened above it takes the keys; a screen that answers them itself too.
  plain->Open();
  Frames(1);
  Input::InjectKeyDown(Key::Enter);
  Frames(1);
  Input::InjectKeyUp(Key::Enter);
  Frames(1);
  EXPECT_EQ(answer, "") << "a dialog is above the confirmation";
  plain->Close();
  confirm->Close();
  Frames(120);
  // Set after the Close above, because Close takes this flag back. A screen that answers the keys
  // itself has to set it before each opening.
  confirm->KeysHandledElsewhere = true;
  confirm->SetConfirmHandler([&answer] { answer = "confirm"; });
  confirm->Open();
  Frames(1);
  Input::InjectKeyDown(Key::Enter);
  Frames(1);
  EXPECT_EQ(answer, "") << "the screen answers the keys";
  confirm->Close();
  EXPECT_FALSE(confirm->KeysHandledElsewhere) << "Close returns the keys to the dialog";
}

// Gives the settings values other than their defaults and closes once. The checks after Close run
// before another frame does, so the settings must be reset within the call, while the animation is
// still to come; the icon is the exception and keeps its picture until the dialog has closed.
TEST_F(DialogSystem, ConfirmComesBackWithItsDefaultsAfterClose) {
  GameObject* target = engine::CreateObject("Target");
  target->AddComponent<UiTestRecorder>();
  confirm->SetModeBuyWithCoinsConfirm("ID_ALPHA", 10);
  confirm->SetHideRejectButton(false);
  confirm->HideConfirmButton = true;
  confirm->CloseOnReject = true;
  confirm->SendSimpleConfirmEvent = confirm->SendSimpleRejectEvent = true;
  confirm->ConfirmEvent = SimpleEvents::Tutorial1;
  confirm->RejectEvent = SimpleEvents::LeaveSector;
  confirm->ConfirmCallback = MethodCall(target, "UiTestRecorder", "Record");
  confirm->RejectCallback = MethodCall(target, "UiTestRecorder", "Record");
  confirm->SetConfirmHandler([] {});
  confirm->SetRejectHandler([] {});
  confirm->Icon()->SetSprite("art/dialogs/icon.svg");
  confirm->Open();
  Frames(60);
  confirm->Close();

  EXPECT_FALSE(confirm->HideConfirmButton);
  EXPECT_TRUE(confirm->HideRejectButton());
  EXPECT_TRUE(confirm->HideCloseButton);
  EXPECT_TRUE(confirm->HideConfirmCoinImage());
  EXPECT_FALSE(confirm->SendSimpleConfirmEvent);
  EXPECT_FALSE(confirm->SendSimpleRejectEvent);
  EXPECT_EQ(confirm->ConfirmEvent, SimpleEvents::Unknown);
  EXPECT_EQ(confirm->RejectEvent, SimpleEvents::Unknown);
  EXPECT_FALSE(confirm->ConfirmCallback.IsValid());
  EXPECT_FALSE(confirm->RejectCallback.IsValid());
  EXPECT_FALSE(confirm->HasConfirmHandler());
  EXPECT_FALSE(confirm->HasRejectHandler());
  // The only setting here that outlives Close. Users who care about it should set it for
  // themselves and not count on a default.
  EXPECT_TRUE(confirm->CloseOnReject);  // kept
  EXPECT_FALSE(confirm->CloseOnConfirm);
  Frames(120);
  EXPECT_EQ(confirm->Icon()->sprite(), "");  // cleared once closed

  // Opened without any set-up: the buttons themselves must follow the reset settings, leaving
  // confirm as the only visible one of the four.
  confirm->Open();
  EXPECT_TRUE(confirm->m_confirmButton->gameObject()->activeSelf());
  EXPECT_FALSE(confirm->m_rejectButton->gameObject()->activeSelf());
  EXPECT_FALSE(confirm->m_closeButton->gameObject()->activeSelf());
  EXPECT_FALSE(confirm->m_confirmCoinImage->gameObject()->activeSelf());
}

struct ClickCase {
  const char* name;
  bool confirmButton;
  friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ConfirmClicks : public DialogSystem, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ConfirmClicks, CallEventHandlerInOrderAndCloseOnlyWhenAsked) {
  const bool isConfirm = GetParam().confirmButton;
  GameObject* target = engine::CreateObject("Target");
  target->AddComponent<UiTestRecorder>();
  // The hub entry is filed under this test object and a tag, and is removed with the same values
  // at the end. Left in place, it would still be called after the test object is gone.
  EventHub::Connect(SimpleEvents::Tutorial1, this, "ui_test", [] { CallLog().push_back("event"); });
  auto configure = [&] {
    if (isConfirm) {
      confirm->ConfirmCallback = MethodCall(target, "UiTestRecorder", "Record");
      confirm->SendSimpleConfirmEvent = true;
      confirm->ConfirmEvent = SimpleEvents::Tutorial1;
      confirm->SetConfirmHandler([] { CallLog().push_back("handler"); });
    } else {
      // The reject button is hidden by default and has to be allowed before the dialog opens.
      confirm->SetHideRejectButton(false);
      confirm->RejectCallback = MethodCall(target, "UiTestRecorder", "Record");
      confirm->SendSimpleRejectEvent = true;
      confirm->RejectEvent = SimpleEvents::Tutorial1;
      confirm->SetRejectHandler([] { CallLog().push_back("handler"); });
    }
  };
  configure();
  confirm->Open();
  Frames(60);
  engine::Button* button = isConfirm ? confirm->m_confirmButton.Get() : confirm->m_rejectButton.Get();
  button->Press();
  // Pressed twice to show that an answer does not use up its call, event or handler. As long as
  // the dialog is not told to close, the same three steps run again in the same order.
  button->Press();
  EXPECT_THAT(CallLog(), ElementsAre("call:Target", "event", "handler", "call:Target", "event", "handler"));
  EXPECT_TRUE(confirm->IsOpen());
  EXPECT_FALSE(confirm->IsClosing());

  CallLog().clear();
  (isConfirm ? confirm->CloseOnConfirm : confirm->CloseOnReject) = true;
  button->Press();
  EXPECT_THAT(CallLog(), ElementsAre("call:Target", "event", "handler"));
  EXPECT_TRUE(confirm->IsClosing());
  // A second press while closing finds the configuration already reset.
  button->Press();
  // Still the three entries of the press before: Close has emptied the call, the event switch and
  // the handler, so a quick double tap cannot give the answer twice.
  EXPECT_EQ(CallLog().size(), 3u);
  EventHub::Disconnect(SimpleEvents::Tutorial1, this, "ui_test");
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConfirmClicks,
                         ::testing::Values(ClickCase{"Confirm", true}, ClickCase{"Reject", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DialogSystem, ConfirmPanelGrowsFromTheCentre) {
  GameObject* panel = confirm->m_animTarget.Get();
  // Both positions are deliberately off centre. The confirm dialog has to ignore them and grow in
  // the middle, unlike the plain dialog, which slides its panel in from the initial position.
  panel->transform().localPosition = {300, 300, 0};
  confirm->m_initialPosition = {0, -500, 0};
  confirm->Open();
  EXPECT_EQ(panel->transform().localScale, (Vec3{0, 0, 0}));
  Frames(90);
  EXPECT_EQ(panel->transform().localScale, (Vec3{1, 1, 1}));
  EXPECT_EQ(panel->transform().localPosition, (Vec3{0, 0, 0}));
  confirm->Close();
  Frames(120);
  EXPECT_EQ(panel->transform().localScale, (Vec3{0, 0, 0}));
}

// ---- the tip bubble ----------------------------------------------------------------

struct PlacementCase {
  const char* name;
  engine::Vec2 control;  // screen centre of a 40x40 control
  engine::Vec2 bubble;   // expected screen centre of the 200x100 bubble
  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class PopupPlacement : public DialogSystem, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PopupPlacement, BubbleSettlesNextToItsControlInsideTheScreen) {
  GameObject* screen = MakeScreenCanvas();
  GameObject* control = AddUiChild(screen, "Control", {40, 40}, {0, 0});
  // The control is placed directly by its local position, so the screen centres in the table can
  // be used as they are.
  control->transform().localPosition = {GetParam().control.x, GetParam().control.y, 0};
  popup->SetText("Fuel");
  popup->LinkedObject = control;
  popup->Open();
  GameObject* bubble = popup->m_animTarget.Get();
  // Measured on the first frame; on the second it starts at the control and has
  // made its first small step towards its place.
  Frames(2);
  engine::Vec2 start = engine::WorldMatrixOf(bubble).Apply({0, 0});
  engine::Vec2 way = GetParam().bubble - GetParam().control;
  // The allowed distance is a tenth of the way plus 0.01 for rounding. In the middle case the way
  // is 70 long, so the bubble may be at most 7.01 from the control's centre.
  EXPECT_LT((start - GetParam().control).Length(), 0.1f * way.Length() + 0.01f);
  EXPECT_LT(bubble->transform().localScale.x, 0.1f);
  Frames(40);
  engine::Vec2 centre = engine::WorldMatrixOf(bubble).Apply({0, 0});
  EXPECT_NEAR(centre.x, GetParam().bubble.x, 0.01);
  EXPECT_NEAR(centre.y, GetParam().bubble.y, 0.01);
  EXPECT_EQ(bubble->transform().localScale, (Vec3{1, 1, 1}));
  EXPECT_EQ(popup->m_imageCtl->GetColor(), (engine::Color{0.2f, 0.3f, 0.6f, 1}));
  EXPECT_EQ(popup->MessageText(), "Fuel");
}

// By default the bubble sits above its control: half the control (20) plus half the bubble (50)
// puts it 70 higher, 360 to 430. Near the top it goes 70 lower instead, 710 to 640. Sideways its
// centre stays half its width, 100, from the edge, so the right edge at 1280 gives 1180.
INSTANTIATE_TEST_SUITE_P(Screen, PopupPlacement,
                         ::testing::Values(PlacementCase{"Middle", {640, 360}, {640, 430}},   // above: top 380 + 50
                                           PlacementCase{"NearTop", {640, 690}, {640, 620}},  // below: bottom 670 - 50
                                           PlacementCase{"NearLeft", {20, 360}, {100, 430}},  // left on the edge
                                           PlacementCase{"NearRight", {1270, 360}, {1180, 430}},
                                           PlacementCase{"TopLeftCorner", {10, 710}, {100, 640}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DialogSystem, PopupForgetsTextAndControlAfterClosingUnlessOpenedAgain) {
  GameObject* control = AddUiChild(MakeScreenCanvas(), "Control", {40, 40}, {0, 0});
  popup->SetText("First");
  popup->LinkedObject = control;
  popup->Open();
  Frames(30);
  popup->Close();
  // Unlike the other dialogs, the bubble leaves the open state within the call, and its shrinking
  // is only for show. Text and control are therefore cleared later, not by Close itself.
  EXPECT_FALSE(popup->IsOpen());  // nothing waits for the bubble's shrink
  Frames(25);                     // 0.42 s: past the close time
  EXPECT_EQ(popup->Text(), "");
  EXPECT_FALSE(popup->LinkedObject);

  popup->SetText("Second");
  popup->LinkedObject = control;
  popup->Open();
  Frames(30);
  popup->Close();
  // Six frames are 0.1 s, so the clean-up of the first close is still pending when the bubble is
  // filled and opened again. The new opening must cancel it, or it would empty the third text.
  Frames(6);
  popup->SetText("Third");
  popup->LinkedObject = control;
  popup->Open();
  Frames(40);  // the earlier close's clean-up must not empty the new bubble
  EXPECT_EQ(popup->Text(), "Third");
  EXPECT_EQ(popup->LinkedObject.Get(), control);
}

TEST_F(DialogSystem, PopupClosedBeforeItShowsKeepsItsColours) {
  GameObject* control = AddUiChild(MakeScreenCanvas(), "Control", {40, 40}, {0, 0});
  // Taken before the first opening, as these are the colours the bubble must show again at the
  // end.
  const engine::Color imageColor = popup->m_imageCtl->GetColor();
  const engine::Color textColor = popup->m_textCtl->GetColor();
  popup->LinkedObject = control;
  popup->Open();
  // Closed before a frame has run, so the bubble was neither measured nor shown. Whatever Open did
  // to its colours has to be undone here, or the next opening would take the altered colours for
  // the designer's own.
  popup->Close();
  EXPECT_EQ(popup->m_imageCtl->GetColor(), imageColor);
  // Linked again before the second opening, which then runs long enough for the bubble to be fully
  // shown when its colours are compared.
  popup->LinkedObject = control;
  popup->Open();
  Frames(40);
  EXPECT_EQ(popup->m_imageCtl->GetColor(), imageColor);
  EXPECT_EQ(popup->m_textCtl->GetColor(), textColor);
}

}  // namespace
