/*
 * Drives a vertical ScrollRect with injected pointer and wheel input and checks where its content
 * ends up. Build makes a 300 high view over 900 high content, which leaves 600 pixels to scroll:
 * an anchored y of 0 shows the top and 600 shows the bottom. Drag and the tests inject input and
 * then run a frame so that the ScrollRect can act on it. Build has to come first in each test,
 * since it sets the scroll and content pointers that the helpers and checks use.
 */
#include <cmath>

#include "UiTestUtil.h"
#include "engine/ui/ScrollRect.h"

namespace {
using engine::GameObject;
using engine::Vec2;

class ScrollRectTest : public uitest::UiFixture {
 protected:
  void Build(engine::ScrollRect::MovementType type, bool inertia = true) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeRect(canvas, "View", {0, 0}, {400, 300});
    AddImage(view);
    scroll = view->AddComponent<engine::ScrollRect>();
    scroll->m_horizontal = false;
    scroll->m_movementType = type;
    scroll->m_inertia = inertia;
    GameObject* c = view->CreateChild("Content");
    content = c->AddComponent<engine::RectTransform>();
    // Both anchors sit on the view's top edge and span its width, so sizeDelta gives the full
    // height of 900 but adds nothing to the width of 400. With the pivot on that same edge, y is
    // the distance scrolled.
    content->m_anchorMin = {0, 1};
    content->m_anchorMax = {1, 1};
    content->m_pivot = {0.5f, 1};
    content->m_sizeDelta = {0, 900};
    scroll->m_content = content;
    engine::Engine::RunFrames(1);
  }
  // Drags from the view's centre by `dy` pixels in `steps` frames, then releases.
  void Drag(float dy, int steps) {
    // Press, moves and release each get a frame of their own. Drag(200, 4) moves the pointer 50
    // pixels a frame, to 590, 640, 690 and 740.
    Vec2 p{960, 540};
    engine::Input::InjectPointerMove(p);
    engine::Input::InjectPointerDown(p);
    engine::Engine::RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
      engine::Input::InjectPointerMove({p.x, p.y + dy * i / steps});
      engine::Engine::RunFrames(1);
    }
    engine::Input::InjectPointerUp({p.x, p.y + dy});
    engine::Engine::RunFrames(1);
  }
  float Y() const { return content->anchoredPosition().y; }

  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, ClampedContentNeverLeavesTheViewport) {
  Build(engine::ScrollRect::MovementType::Clamped);
  // The normalized position runs against y: 1 is the top of the content (y = 0), 0 is the bottom
  // (y = 600).
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
  Drag(2000, 10);  // far past the end of the 600 hidden pixels
  engine::Engine::RunFrames(120);
  EXPECT_NEAR(Y(), 600.0f, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
  Drag(-2000, 10);
  engine::Engine::RunFrames(120);
  EXPECT_NEAR(Y(), 0.0f, 0.01f);
}

TEST_F(ScrollRectTest, ElasticContentStretchesLessThanThePointerAndSpringsBack) {
  Build(engine::ScrollRect::MovementType::Elastic, false);
  Vec2 p{960, 540};
  engine::Input::InjectPointerMove(p);
  engine::Input::InjectPointerDown(p);
  engine::Engine::RunFrames(1);
  for (int i = 1; i <= 10; ++i) {
    engine::Input::InjectPointerMove({p.x, p.y - 30.0f * i});  // pull the top down by 300
    engine::Engine::RunFrames(1);
  }
  // Read while the pointer is still down, because the content springs back after the release.
  float stretched = Y();
  EXPECT_LT(stretched, -20.0f);
  EXPECT_GT(stretched, -280.0f) << "elastic movement resists the pull";
  engine::Input::InjectPointerUp({p.x, p.y - 300});
  engine::Engine::RunFrames(90);
  EXPECT_NEAR(Y(), 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, InertiaCarriesTheContentAfterReleaseAndDies) {
  Build(engine::ScrollRect::MovementType::Clamped, true);
  Drag(200, 4);  // a quick flick upwards
  float atRelease = Y();
  std::vector<float> speeds;
  float prev = atRelease;
  for (int i = 0; i < 20; ++i) {
    engine::Engine::RunFrames(1);
    // Movement per frame. If the content reaches the end at 600 the steps become 0, which still
    // counts as slowing down.
    speeds.push_back(Y() - prev);
    prev = Y();
  }
  EXPECT_GT(Y(), atRelease + 50.0f) << "the content kept moving";
  for (size_t i = 1; i < speeds.size(); ++i) EXPECT_LE(speeds[i], speeds[i - 1] + 1e-3f) << "it slows down";
  engine::Engine::RunFrames(600);
  // An exact comparison: the velocity has to end at zero and not just get close to it.
  EXPECT_EQ(scroll->velocity(), (Vec2{0, 0}));
  EXPECT_LE(Y(), 600.0f + 1e-3f);

  // Without inertia it stops where the finger left it.
  engine::Engine::Reset();
  // Reset discards the first scene, so Build must run again to point scroll and content at new
  // objects.
  Build(engine::ScrollRect::MovementType::Clamped, false);
  Drag(200, 4);
  float stop = Y();
  engine::Engine::RunFrames(30);
  EXPECT_FLOAT_EQ(Y(), stop);
}

TEST_F(ScrollRectTest, NormalizedPositionMovesTheContent) {
  Build(engine::ScrollRect::MovementType::Clamped);
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(Y(), 600.0f, 0.01f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  // y = (1 - 0.5) * 600. The setter moves the content at once, without a frame.
  EXPECT_NEAR(Y(), 300.0f, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(ScrollRectTest, ContentSmallerThanTheViewRestsAtItsPivotSide) {
  Build(engine::ScrollRect::MovementType::Elastic);
  // 100 high content in a 300 high view leaves nothing to scroll, so the drag of 150 has to spring
  // back to the top.
  content->m_sizeDelta = {0, 100};
  Drag(150, 5);
  engine::Engine::RunFrames(120);
  EXPECT_NEAR(Y(), 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, TheWheelScrollsClamped) {
  Build(engine::ScrollRect::MovementType::Clamped);
  engine::Input::InjectPointerMove({960, 540});
  engine::Input::InjectScroll({0, -1});  // wheel towards the user: show what is below
  engine::Engine::RunFrames(1);
  EXPECT_NEAR(Y(), scroll->m_scrollSensitivity, 0.01f);
  // With the first notch this makes 41, so the end is reached if one notch moves at least about
  // 14.6 pixels; further notches must not push past 600.
  for (int i = 0; i < 40; ++i) {
    engine::Input::InjectScroll({0, -1});
    engine::Engine::RunFrames(1);
  }
  EXPECT_NEAR(Y(), 600.0f, 0.01f);
}

}  // namespace
