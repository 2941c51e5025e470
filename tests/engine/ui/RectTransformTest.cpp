/*
 * Checks that anchors, pivot, size delta and anchored position give the expected screen rectangle,
 * also under scaled and rotated parents and under a CanvasScaler. The tests build a small canvas
 * tree, set the layout fields and read the resulting rectangle, corners or size without running a
 * frame themselves. Screen y grows upwards from the bottom edge. The table tests reset the engine
 * for each row, because the fixture is set up once per test and not once per row.
 */
#include <cmath>

#include "UiTestUtil.h"

namespace {
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;

class RectTransformTest : public uitest::UiFixture {};

TEST_F(RectTransformTest, AnchorsPivotAndAnchoredPositionPlaceTheRectangle) {
  struct Case {
    const char* name;
    engine::Vec2 amin, amax, pivot, sizeDelta, pos;
    Rect screen;  // expected, in a 1920x1080 overlay canvas without scaler
  };
  // In the top-left row the anchor is the point (0, 1080); moved by (10, -20) it puts the pivot,
  // the rectangle's top-left corner, at (10, 1060), so the bottom edge is at 1060 - 100 = 960.
  // With stretched anchors sizeDelta is added to the parent's size: 1920 - 40 = 1880 wide.
  for (const Case& c : std::vector<Case>{
           {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {860, 490, 200, 100}},
           {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {200, 100}, {10, -20}, {10, 960, 200, 100}},
           {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {0, 0}, {20, 30, 1880, 1020}},
           {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 10}, {0, 10, 1920, 120}},
       }) {
    SCOPED_TRACE(c.name);
    engine::Engine::Reset();
    GameObject* canvas = MakeCanvas();
    GameObject* o = canvas->CreateChild("R");
    auto* rt = o->AddComponent<RectTransform>();
    rt->m_anchorMin = c.amin;
    rt->m_anchorMax = c.amax;
    rt->m_pivot = c.pivot;
    rt->m_sizeDelta = c.sizeDelta;
    rt->SetAnchoredPosition(c.pos);
    EXPECT_EQ(o->transform().localPosition.xy(), c.pos) << "the anchored position is the local position";
    Rect r = rt->ScreenRect();
    EXPECT_NEAR(r.x, c.screen.x, 0.01f);
    EXPECT_NEAR(r.y, c.screen.y, 0.01f);
    EXPECT_NEAR(r.w, c.screen.w, 0.01f);
    EXPECT_NEAR(r.h, c.screen.h, 0.01f);
    engine::Vec3 corners[4];
    rt->GetWorldCorners(corners);
    // Corner 0 lies on the left edge and corner 2 on the top edge.
    EXPECT_NEAR(corners[0].x, c.screen.x, 0.01f);
    EXPECT_NEAR(corners[2].y, c.screen.y + c.screen.h, 0.01f);
  }
}

TEST_F(RectTransformTest, ScaleAndRotationOfParentsApply) {
  GameObject* canvas = MakeCanvas();
  GameObject* p = MakeRect(canvas, "P", {100, 0}, {400, 400});
  p->transform().localScale = {2, 2, 1};
  p->transform().localEulerAngles.z = 90;
  GameObject* c = MakeRect(p, "C", {50, 0}, {10, 10});
  engine::Vec2 centre = Centre(c);
  // Parent centre at (1060, 540); the child is 50 to the right in a parent turned a quarter and doubled.
  EXPECT_NEAR(centre.x, 1060, 0.01f);
  // The offset (50, 0) doubles to (100, 0), and the quarter turn makes it (0, 100): 540 + 100 =
  // 640.
  EXPECT_NEAR(centre.y, 640, 0.01f);
  engine::Vec2 local;
  ASSERT_TRUE(c->GetComponent<RectTransform>()->ScreenPointToLocal({1060, 640}, local));
  EXPECT_NEAR(local.x, 0, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
}

TEST_F(RectTransformTest, CanvasScalerKeepsTheReferenceRectangleOnScreen) {
  struct Case {
    int w, h;
    engine::ScreenMatchMode mode;
    float match, scale;
  };
  // Expand takes the smaller of w / 1920 and h / 1080, Shrink the larger: 1024x768 gives 0.533 or
  // 0.711. A match of 0.5 takes the geometric mean, so the ratios 2 and 1 of 3840x1080 give
  // sqrt(2), not 1.5.
  for (const Case& c : std::vector<Case>{{1920, 1080, engine::ScreenMatchMode::Expand, 0, 1.0f},
                                         {1280, 720, engine::ScreenMatchMode::Expand, 0, 2.0f / 3.0f},
                                         {1024, 768, engine::ScreenMatchMode::Expand, 0, 1024.0f / 1920.0f},
                                         {2560, 1080, engine::ScreenMatchMode::Expand, 0, 1.0f},
                                         {1024, 768, engine::ScreenMatchMode::Shrink, 0, 768.0f / 1080.0f},
                                         {1024, 768, engine::ScreenMatchMode::MatchWidthOrHeight, 1, 768.0f / 1080.0f},
                                         {3840, 1080, engine::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    engine::Engine::Reset();
    engine::Screen::SetSize(c.w, c.h);
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->m_screenMatchMode = c.mode;
    scaler->m_matchWidthOrHeight = c.match;
    auto* rt = canvas->GetComponent<RectTransform>();
    // The canvas is measured in its own units: 1024x768 under Expand makes it 1920 x 1440, which
    // times 0.533 is the screen again.
    EXPECT_NEAR(rt->size().x * c.scale, c.w, 0.05f);
    EXPECT_NEAR(rt->size().y * c.scale, c.h, 0.05f);
    // A 1920x1080 panel in the middle of the canvas.
    GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {1920, 1080});
    Rect r = panel->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.w, 1920 * c.scale, 0.05f);
    EXPECT_NEAR(r.x + r.w * 0.5f, c.w * 0.5f, 0.05f);
    if (c.mode == engine::ScreenMatchMode::Expand) {
      // Only Expand promises this; Shrink at 1024x768 makes the panel about 1365 pixels wide.
      EXPECT_LE(r.w, c.w + 0.05f);
    }
  }
}

}  // namespace
