// The frame: what is drawn, in which order, and with which tint.
#include <cmath>

#include "UiTestUtil.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Screen.h"
#include "engine/scene2d/Camera.h"
#include "engine/scene2d/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace {
using engine::DrawCmd;
using engine::GameObject;

// Fixes what the frame builder emits by building scenes of canvases, sprites and cameras and
// reading back the draw list. Tag stores a small id in an image's red channel, and Order runs the
// layout, builds a frame and returns those ids in draw order, so an expected sequence is a plain
// list of integers. Tests that look at clears, clips or text call BuildFrame themselves and pick
// out commands by kind. The last test needs no scene: it measures the polygon of a radial fill
// directly.
class DrawOrderTest : public uitest::UiFixture {
 public:
  // Colours of the image commands in draw order (red channel as an id).
  static std::vector<int> Order() {
    // Layout runs before the frame is built so the commands use settled rectangles. The null
    // second argument means no hit targets are collected.
    engine::DrawList list;
    engine::LayoutSystem::UpdateAll();
    engine::BuildFrame(&list, nullptr);
    std::vector<int> ids;
    for (auto& c : list)
      if (c.kind == DrawCmd::Kind::Image) ids.push_back(c.color.R8());
    return ids;
  }
  static void Tag(GameObject* o, int id) { AddImage(o)->m_color = engine::Color::FromRgba8(id, 0, 0); }
};

// B and C share order 1, so the hierarchy decides between them and B, made first, is drawn first.
// A was made before both but has order 2, so it comes last. Within B, b2child follows its parent:
// 20, 21, 22, then 30, then 10.
TEST_F(DrawOrderTest, CanvasesBySortingOrderThenHierarchy) {
  GameObject* a = MakeCanvas("A", 2);
  GameObject* b = MakeCanvas("B", 1);
  GameObject* c = MakeCanvas("C", 1);
  Tag(MakeRect(a, "a1", {0, 0}, {10, 10}), 10);
  Tag(MakeRect(b, "b1", {0, 0}, {10, 10}), 20);
  GameObject* b2 = MakeRect(b, "b2", {0, 0}, {10, 10});
  Tag(b2, 21);
  Tag(MakeRect(b2, "b2child", {0, 0}, {10, 10}), 22);
  Tag(MakeRect(c, "c1", {0, 0}, {10, 10}), 30);
  EXPECT_EQ(Order(), (std::vector<int>{20, 21, 22, 30, 10}));
  // Sorting layers come before orders.
  a->GetComponent<engine::Canvas>()->m_sortingLayer = "Background";
  EXPECT_EQ(Order(), (std::vector<int>{10, 20, 21, 22, 30}));
  // A nested canvas that overrides sorting leaves its parent's batch.
  auto* nested = b2->AddComponent<engine::Canvas>();
  // With the override, order 9 counts against the other canvases instead of inside B. The canvas
  // takes its child along, so 21 and 22 move together from behind 20 to after C's 30.
  nested->m_overrideSorting = true;
  nested->m_sortingOrder = 9;
  EXPECT_EQ(Order(), (std::vector<int>{10, 20, 30, 21, 22}));
}

TEST_F(DrawOrderTest, CamerasDrawTheWorldByDepthBeforeOverlayCanvases) {
  GameObject* cam = engine::CreateObject("Cam");
  auto* camera = cam->AddComponent<engine::Camera>();
  cam->transform().localPosition = {0, 0, -10};
  GameObject* overlay = MakeCanvas("Overlay");
  Tag(MakeRect(overlay, "ui", {0, 0}, {10, 10}), 99);
  // The sprite's z is its distance ordering: the camera sits at z -10, so a larger z is farther
  // away.
  auto sprite = [](const std::string& name, int id, int order, float z) {
    GameObject* o = engine::CreateObject(name);
    o->transform().localPosition = {0, 0, z};
    auto* s = o->AddComponent<engine::SpriteRenderer>();
    s->m_size = {1, 1};
    s->m_color = engine::Color::FromRgba8(id, 0, 0);
    s->m_sortingOrder = order;
    return o;
  };
  // "front" has the greatest z and would be drawn first by depth alone. Its order 1 puts it after
  // the two sprites of order 0, which shows that order outranks depth.
  sprite("near", 1, 0, 0);
  sprite("far", 2, 0, 5);
  sprite("front", 3, 1, 9);
  // It has the same depth and order as "near", so the mask alone accounts for its absence from the
  // result. Bit 5 of the mask stands for layer 5.
  GameObject* hidden = sprite("hidden", 4, 0, 0);
  hidden->layer = 5;
  camera->m_cullingMask = ~(1 << 5);
  EXPECT_EQ(Order(), (std::vector<int>{2, 1, 3, 99})) << "order first, then farther first; culled layer absent";
  // A camera clearing the whole screen is the only clear; one with a smaller
  // viewport leaves the rest of the screen black.
  auto clears = [] {
    engine::DrawList list;
    engine::BuildFrame(&list, nullptr);
    std::vector<DrawCmd> out;
    for (auto& c : list)
      if (c.kind == DrawCmd::Kind::Clear) out.push_back(c);
    return out;
  };
  // The blue channel tells the clears apart: 30 is the camera's, 0 is the black one.
  camera->m_backgroundColor = engine::Color::FromRgba8(10, 20, 30);
  std::vector<DrawCmd> full = clears();
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].color.B8(), 30);
  EXPECT_EQ(full[0].size.x, engine::Screen::size().x);
  // The viewport is given in fractions of the screen: it starts halfway across and is half as
  // wide. The black clear has to come first, or it would paint over the camera's half.
  camera->m_viewport = {0.5f, 0, 0.5f, 1};
  std::vector<DrawCmd> half = clears();
  ASSERT_EQ(half.size(), 2u);
  EXPECT_EQ(half[0].color.B8(), 0) << "the screen is cleared black first";
  EXPECT_EQ(half[1].color.B8(), 30);
  EXPECT_FLOAT_EQ(half[1].size.x, engine::Screen::size().x * 0.5f);
}

TEST_F(DrawOrderTest, GroupAlphaMultipliesAndClipsFollowMasks) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {400, 400});
  // The group's 0.5 multiplies the image's own alpha 0.5, giving the 0.25 expected below.
  panel->AddComponent<engine::CanvasGroup>()->m_alpha = 0.5f;
  panel->AddComponent<engine::RectMask2D>();
  GameObject* inner = MakeRect(panel, "Inner", {0, 0}, {100, 100});
  auto* img = AddImage(inner);
  img->m_color = {1, 1, 1, 0.5f};
  // Spans x 950 to 1050 from the panel's centre, while the mask ends at 200, so the image is
  // dropped rather than emitted with an empty clip.
  GameObject* off = MakeRect(panel, "Off", {1000, 0}, {100, 100});
  Tag(off, 7);
  engine::DrawList list;
  engine::BuildFrame(&list, nullptr);
  std::vector<const DrawCmd*> images;
  for (auto& c : list)
    if (c.kind == DrawCmd::Kind::Image) images.push_back(&c);
  ASSERT_EQ(images.size(), 1u) << "the image outside the mask is not drawn";
  EXPECT_NEAR(images[0]->color.a, 0.25f, 1e-4f);
  // Inner lies wholly inside the mask and still carries its clip. The clip is in screen pixels:
  // the panel is 400 wide around the centre at 960, so it starts at 960 - 200 = 760.
  EXPECT_TRUE(images[0]->clipped);
  EXPECT_NEAR(images[0]->clip.x, 760, 0.01f);
  EXPECT_NEAR(images[0]->clip.w, 400, 0.01f);
}

TEST_F(DrawOrderTest, TextIsDrawnAtItsPixelSizeWithItsLines) {
  // The expected numbers are two thirds of the canvas units: 36 becomes 24 pixels and the width
  // 300 becomes 200. The command keeps the font size unscaled and carries the factor in
  // pixelScale, so the two must be multiplied to get the drawn size.
  engine::Screen::SetSize(1280, 720);
  GameObject* canvas = MakeCanvas();
  canvas->AddComponent<engine::CanvasScaler>();
  GameObject* t = MakeRect(canvas, "T", {0, 0}, {300, 200});
  auto* text = t->AddComponent<engine::Text>();
  text->m_text = "Привет, капитан";
  text->m_fontSize = 36;
  engine::DrawList list;
  engine::BuildFrame(&list, nullptr);
  ASSERT_EQ(list.back().kind, DrawCmd::Kind::Text);
  EXPECT_EQ(list.back().fontSize, 36);
  EXPECT_NEAR(list.back().fontSize * list.back().pixelScale, 24.0f, 1e-3f);
  EXPECT_NEAR(list.back().size.x, 200.0f, 0.01f);
}

TEST(RadialFill, PolygonCoversTheFilledShare) {
  // Shoelace formula: the cross products of neighbouring corners are summed and halved, with the
  // modulo joining the last corner to the first. For the square (0,0), (0.5,0), (0.5,0.5), (0,0.5)
  // the sum is 0.5 and the area 0.25. The absolute value makes the winding direction irrelevant,
  // so clockwise and counter-clockwise fills can share the check.
  auto area = [](const std::vector<engine::Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      auto& u = p[i];
      auto& v = p[(i + 1) % p.size()];
      a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5;
  };
  struct Case {
    float amount;
    int origin;
    bool clockwise;
    double area;
  };
  for (const Case& c : std::vector<Case>{{0.25f, 0, true, 0.25},
                                         {0.5f, 0, true, 0.5},
                                         {0.5f, 1, false, 0.5},
                                         {0.75f, 2, true, 0.75},
                                         {0.125f, 2, true, 0.125},
                                         {1.0f, 3, false, 1.0}}) {
    SCOPED_TRACE(c.amount);
    EXPECT_NEAR(area(engine::RadialFillPolygon(c.amount, c.origin, c.clockwise)), c.area, 1e-4);
  }
  // A fill of zero yields no points at all, not a degenerate polygon.
  EXPECT_TRUE(engine::RadialFillPolygon(0, 0, true).empty());
  // A quarter from the bottom, clockwise, lies in the lower-left quadrant.
  for (auto& v : engine::RadialFillPolygon(0.25f, 0, true)) {
    // The small tolerance admits corners that lie on the centre lines at 0.5.
    EXPECT_LE(v.x, 0.5f + 1e-5f);
    EXPECT_LE(v.y, 0.5f + 1e-5f);
  }
}

}  // namespace
