// Pointer delivery through the real input path: injected pointer events, the
// frame's input update, the UI raycast and the handler interfaces.
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {
using engine::GameObject;
using engine::Vec2;

// Drives buttons and scroll lists with injected pointer events and checks who reacts. MakeButton
// hooks a listener to each button that appends its name to the shared clicks list, so a test
// compares that list with the names it expects. Injected events take effect when a frame runs,
// which is why the tests alternate injection with RunFrames, and why they run one frame after
// building the scene. Positions of elements are relative to the canvas centre, while pointer
// positions are screen pixels, with the centre at (960, 540).
class EventSystemTest : public uitest::UiFixture {
 public:
  // A button with an image, counting its clicks into `clicks` under its name.
  engine::Button* MakeButton(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    GameObject* o = MakeRect(parent, name, centre, size);
    AddImage(o);
    auto* b = o->AddComponent<engine::Button>();
    // The name is captured by copy because the listener runs long after the parameter is gone.
    // Capturing this ties the listener to the fixture, which must outlive the button's clicks.
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  std::vector<std::string> clicks;
};

// Which element gets the click when two buttons overlap, for each way one can be on top.
TEST_F(EventSystemTest, TapReachesOnlyTheTopmostInteractableElement) {
  struct Case {
    const char* name;
    // Names in click order; an empty list means the tap was swallowed and nobody was clicked.
    std::vector<std::string> expected;
    std::function<void(EventSystemTest&, GameObject* canvas)> arrange;  // builds "Under" and "Over"
  };
  // Builds "Under" first, so with a shared parent "Over" is the later sibling and lies on top. It
  // returns "Over" so that a case can alter the upper button.
  auto pair = [](EventSystemTest& t, GameObject* parentUnder, GameObject* parentOver) {
    t.MakeButton(parentUnder, "Under", {0, 0}, {200, 100});
    return t.MakeButton(parentOver, "Over", {0, 0}, {200, 100});
  };
  std::vector<Case> cases = {
      {"later sibling is on top", {"Over"}, [&](EventSystemTest& t, GameObject* c) { pair(t, c, c); }},
      {"higher canvas order wins over hierarchy",
       {"Over"},
       [&](EventSystemTest& t, GameObject*) {
         // High is created before Low, so hierarchy order alone would favour Low. "Over" can win
         // only through the sorting order 5 against 1.
         GameObject* high = t.MakeCanvas("High", 5);
         GameObject* low = t.MakeCanvas("Low", 1);
         pair(t, low, high);
       }},
      {"a picture that is no raycast target lets the tap through",
       {"Under"},
       [&](EventSystemTest& t, GameObject* c) {
         auto* over = pair(t, c, c);
         // The image is what the ray meets on this button, so switching it off as a target leaves
         // nothing of "Over" to hit.
         over->GetComponent<engine::Image>()->m_raycastTarget = false;
       }},
      {"a group that does not block rays lets the tap through",
       {"Under"},
       [&](EventSystemTest& t, GameObject* c) {
         auto* over = pair(t, c, c);
         over->gameObject()->AddComponent<engine::CanvasGroup>()->m_blocksRaycasts = false;
       }},
      {"a non-interactable button on top swallows the tap", {}, [&](EventSystemTest& t, GameObject* c) {
         // Unlike the cases above, the button still stops the ray; it just does not act on it.
         // "Under" must not receive the tap in its place.
         pair(t, c, c)->SetInteractable(false);
       }},
      {"a non-interactable group on top swallows the tap", {}, [&](EventSystemTest& t, GameObject* c) {
         pair(t, c, c)->gameObject()->AddComponent<engine::CanvasGroup>()->m_interactable = false;
       }},
      {"an inactive button is not hit", {"Under"}, [&](EventSystemTest& t, GameObject* c) {
         pair(t, c, c)->gameObject()->SetActive(false);
       }},
      {"a clipped button outside its mask is not hit",
       {"Under"},
       [&](EventSystemTest& t, GameObject* c) {
         t.MakeButton(c, "Under", {0, 0}, {200, 100});
         // The mask covers x 450 to 550 from the canvas centre. "Over" is offset by -500 inside
         // it, which puts its centre back at 0, right under the tap but outside the mask.
         GameObject* mask = MakeRect(c, "Mask", {500, 0}, {100, 100});
         mask->AddComponent<engine::RectMask2D>();
         // Its rectangle reaches the tap point, but only through the clipped part.
         t.MakeButton(mask, "Over", {-500, 0}, {200, 100});
       }},
      {"a full-screen blocker over everything swallows the tap", {}, [&](EventSystemTest& t, GameObject* c) {
         t.MakeButton(c, "Under", {0, 0}, {200, 100});
         GameObject* block = MakeRect(c, "Blocker", {0, 0}, {1920, 1080});
         // Alpha 0 makes the blocker invisible but not absent: a transparent image is still a
         // raycast target.
         AddImage(block)->m_color = {0, 0, 0, 0};
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one fixture, so the scene, the UI state and the click list are cleared by
    // hand, and the UI runtime is installed again before the new canvas is built. Otherwise a
    // button from the previous case could take the tap.
    engine::Engine::Reset();
    engine::ResetUiState();
    engine::InstallUiRuntime();
    clicks.clear();
    GameObject* canvas = MakeCanvas();
    k.arrange(*this, canvas);
    engine::Engine::RunFrames(1);
    Tap({960, 540});
    EXPECT_EQ(clicks, k.expected);
  }
}

// A is centred at pixel 960 - 300 = 660 and B at 1260. The press, the move and the release get a
// frame each, so the pointer is really seen over B before it is let go.
TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  GameObject* canvas = MakeCanvas();
  MakeButton(canvas, "A", {-300, 0}, {200, 100});
  MakeButton(canvas, "B", {300, 0}, {200, 100});
  engine::Engine::RunFrames(1);
  engine::Input::InjectPointerMove({660, 540});
  engine::Input::InjectPointerDown({660, 540});
  engine::Engine::RunFrames(1);
  engine::Input::InjectPointerMove({1260, 540});
  engine::Engine::RunFrames(1);
  engine::Input::InjectPointerUp({1260, 540});
  engine::Engine::RunFrames(1);
  EXPECT_TRUE(clicks.empty());
  // A full tap on B now gives exactly one click, so the abandoned press on A has left nothing
  // behind.
  Tap({1260, 540});
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

// When both events arrive before one frame, the first frame reports only the press and the release
// is held back to the next. Code that polls the button state therefore sees each edge in its own
// frame, and the click is complete after the second.
TEST_F(EventSystemTest, PressAndReleaseInOneBatchStillClicksOnce) {
  GameObject* canvas = MakeCanvas();
  MakeButton(canvas, "A", {0, 0}, {200, 100});
  engine::Engine::RunFrames(1);
  engine::Input::InjectPointerMove({960, 540});
  engine::Input::InjectPointerDown({960, 540});
  engine::Input::InjectPointerUp({960, 540});
  engine::Engine::RunFrames(1);
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  EXPECT_FALSE(engine::Input::GetMouseButtonUp(0));
  engine::Engine::RunFrames(1);
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(EventSystemTest, DraggingAScrollListDoesNotClickTheRowButton) {
  GameObject* canvas = MakeCanvas();
  GameObject* view = MakeRect(canvas, "View", {0, 0}, {400, 300});
  AddImage(view);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  // The content is 900 high in a view of 300, so there is something to scroll vertically.
  GameObject* content = MakeRect(view, "Content", {0, 0}, {400, 900});
  scroll->m_content = content->GetComponent<engine::RectTransform>();
  scroll->m_horizontal = false;
  MakeButton(content, "Row", {0, 0}, {380, 80});
  engine::Engine::RunFrames(1);
  Vec2 p{960, 540};
  engine::Input::InjectPointerMove(p);
  engine::Input::InjectPointerDown(p);
  engine::Engine::RunFrames(1);
  // The pointer climbs 10 pixels a frame, 50 in total, in steps that the drag can follow.
  for (int i = 1; i <= 5; ++i) {
    engine::Input::InjectPointerMove({p.x, p.y + 10.0f * i});
    engine::Engine::RunFrames(1);
  }
  EXPECT_TRUE(scroll->IsDragging());
  // The content has moved along by more than 40, so the release still falls on the row, which
  // reaches 40 to either side of its centre. The click is missing because of the drag, not because
  // the pointer left the button.
  engine::Input::InjectPointerUp({p.x, p.y + 50});
  engine::Engine::RunFrames(1);
  EXPECT_TRUE(clicks.empty());
  EXPECT_GT(content->GetComponent<engine::RectTransform>()->anchoredPosition().y, 40.0f);
}

TEST_F(EventSystemTest, HoverAndOverUiFollowThePointer) {
  GameObject* canvas = MakeCanvas();
  auto* b = MakeButton(canvas, "A", {0, 0}, {200, 100});
  engine::Engine::RunFrames(1);
  engine::Input::InjectPointerMove({960, 540});
  engine::Engine::RunFrames(1);
  EXPECT_TRUE(engine::EventSystem::IsPointerOverUI());
  EXPECT_EQ(b->currentSelectionState(), engine::Selectable::SelectionState::Highlighted);
  engine::Input::InjectPointerMove({100, 100});
  engine::Engine::RunFrames(1);
  EXPECT_FALSE(engine::EventSystem::IsPointerOverUI());
  EXPECT_EQ(b->currentSelectionState(), engine::Selectable::SelectionState::Normal);
  // HitTest answers for the point it is given, not for the pointer, which is still at (100, 100).
  EXPECT_EQ(engine::EventSystem::HitTest({960, 540}), b->gameObject());
}

TEST_F(EventSystemTest, ATouchLeavesNothingHighlighted) {
  GameObject* canvas = MakeCanvas();
  auto* b = MakeButton(canvas, "A", {0, 0}, {200, 100});
  engine::Engine::RunFrames(1);
  // The last argument marks the pointer as a touch.
  engine::Input::InjectPointerDown({960, 540}, 0, true);
  engine::Engine::RunFrames(1);
  EXPECT_EQ(b->currentSelectionState(), engine::Selectable::SelectionState::Pressed);
  engine::Input::InjectPointerUp({960, 540}, 0, true);
  engine::Engine::RunFrames(1);
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});
  // The release happened on the button itself, yet the state is Normal and not Highlighted, since
  // a lifted finger no longer hovers.
  EXPECT_EQ(b->currentSelectionState(), engine::Selectable::SelectionState::Normal);
}

TEST_F(EventSystemTest, ButtonTintFollowsItsState) {
  GameObject* canvas = MakeCanvas();
  auto* b = MakeButton(canvas, "A", {0, 0}, {200, 100});
  // Without a fade the tint reaches its target within the frame, so exact values can be compared
  // after a single RunFrames.
  b->m_fadeDuration = 0;
  b->m_pressedColor = {0.5f, 0.5f, 0.5f, 1};
  b->m_disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  auto* img = b->GetComponent<engine::Image>();
  engine::Engine::RunFrames(1);
  EXPECT_FLOAT_EQ(img->TintColor().r, 1.0f);
  engine::Input::InjectPointerDown({960, 540});
  engine::Engine::RunFrames(1);
  EXPECT_FLOAT_EQ(img->TintColor().r, 0.5f);
  // The press is ended, and a frame run, before the button is disabled, so the next tint comes
  // from the disabled state alone.
  engine::Input::InjectPointerUp({960, 540});
  engine::Engine::RunFrames(1);
  b->SetInteractable(false);
  engine::Engine::RunFrames(1);
  EXPECT_FLOAT_EQ(img->TintColor().r, 0.2f);
  EXPECT_FLOAT_EQ(img->TintColor().a, 0.5f);
  // The designer colour stays untouched: the tint multiplies it when drawn.
  EXPECT_EQ(img->GetColor(), (engine::Color{1, 1, 1, 1}));
}

}  // namespace
