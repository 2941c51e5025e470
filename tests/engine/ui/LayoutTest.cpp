// Layout groups place children at the expected rectangles (canvas units, in the
// group's own space with the origin at its centre).
#include "UiTestUtil.h"
#include "engine/ui/Text.h"

namespace {
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;

// Checks the rectangles that layout groups give their children. Group makes a canvas with one
// centred rectangle, and Child adds elements to it, with size hints if asked. A test then sets the
// group's options, runs LayoutSystem::UpdateAll and compares through Expect, which reads a child's
// rectangle in its parent's space. There y grows upwards and a rectangle's x and y are its lower
// left corner, so a child at the top of a group has its y at the group's top edge minus its own
// height.
class LayoutTest : public uitest::UiFixture {
 protected:
  GameObject* Group(engine::Vec2 size) {
    GameObject* canvas = MakeCanvas();
    return MakeRect(canvas, "Group", {0, 0}, size);
  }
  static GameObject* Child(GameObject* g, const std::string& name, engine::Vec2 size, float minW = -1, float prefW = -1,
                           float flexW = -1, float prefH = -1) {
    GameObject* c = MakeRect(g, name, {0, 0}, size);
    // A negative hint means "not set". With no hint at all the LayoutElement is left out, so the
    // group has just the child's own rectangle to go by.
    if (minW >= 0 || prefW >= 0 || flexW >= 0 || prefH >= 0) {
      auto* le = c->AddComponent<engine::LayoutElement>();
      le->m_minWidth = minW;
      le->m_preferredWidth = prefW;
      le->m_flexibleWidth = flexW;
      le->m_preferredHeight = prefH;
    }
    return c;
  }
  // The child's rectangle in the parent's local space.
  static Rect In(GameObject* child) {
    auto* rt = child->GetComponent<RectTransform>();
    // rect() is relative to the child's own pivot; the local matrix adds its placement and so
    // carries it into the parent's space.
    return engine::MapRectBounds(rt->LocalMatrix(), rt->rect());
  }
  static void Expect(GameObject* c, Rect r) {
    Rect got = In(c);
    EXPECT_NEAR(got.x, r.x, 0.01f) << c->Name();
    EXPECT_NEAR(got.y, r.y, 0.01f) << c->Name();
    EXPECT_NEAR(got.w, r.w, 0.01f) << c->Name();
    EXPECT_NEAR(got.h, r.h, 0.01f) << c->Name();
  }
};

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopWithPaddingAndSpacing) {
  GameObject* g = Group({400, 600});  // spans x -200..200, y -300..300
  auto* v = g->AddComponent<engine::VerticalLayoutGroup>();
  // The order is left, right, top, bottom. The top edge is 300 - 30 = 270, so A sits at 270 - 100
  // = 170 and B at 170 - 5 - 60 = 105. The bottom padding of 40 has no effect on a stack that
  // starts at the top.
  v->m_padding = {10, 20, 30, 40};
  v->m_spacing = 5;
  v->m_childControlWidth = true;
  v->m_childControlHeight = false;
  v->m_childForceExpandHeight = false;
  GameObject* a = Child(g, "A", {50, 100});
  GameObject* b = Child(g, "B", {50, 60});
  engine::LayoutSystem::UpdateAll();
  // Width fills the inner width (400 - 10 - 20); heights stay; the stack starts 30 below the top.
  Expect(a, {-190, 170, 370, 100});
  Expect(b, {-190, 105, 370, 60});
}

TEST_F(LayoutTest, HorizontalGroupSharesSpaceByMinPreferredAndFlexible) {
  struct Case {
    float width;
    Rect a, b, c;
  };
  // A: min 50 pref 100; B: pref 100; C: pref 50 flexible 1. Extra width goes to the flexible
  // child; too little width shrinks every child the same fraction of the way from preferred to min.
  for (const Case& k : {Case{250, {-125, -50, 100, 100}, {-25, -50, 100, 100}, {75, -50, 50, 100}},
                        Case{450, {-225, -50, 100, 100}, {-125, -50, 100, 100}, {-25, -50, 250, 100}},
                        Case{200, {-100, -50, 87.5f, 100}, {-12.5f, -50, 75, 100}, {62.5f, -50, 37.5f, 100}}}) {
    // Group makes a new canvas on each pass, so the previous scene is dropped first.
    engine::Engine::Reset();
    SCOPED_TRACE(k.width);
    GameObject* g = Group({k.width, 100});
    auto* h = g->AddComponent<engine::HorizontalLayoutGroup>();
    h->m_childControlWidth = true;
    h->m_childControlHeight = true;
    // Expansion is off across the width so that spare room goes by the flexible values alone; with
    // it on, A and B could take a share too. Across the height it is on, which stretches the
    // children from 1 to the full 100.
    h->m_childForceExpandWidth = false;
    h->m_childForceExpandHeight = true;
    // The preferred widths add up to 250 and the minimums to 50, an unset minimum counting as 0.
    // At 450 the spare 200 all goes to C, making it 250. At 200 each child gets (200 - 50) / (250
    // - 50) = 0.75 of the way from minimum to preferred: A 50 + 0.75 * 50 = 87.5, B 75, C 37.5.
    GameObject* a = Child(g, "A", {1, 1}, 50, 100, -1);
    GameObject* b = Child(g, "B", {1, 1}, -1, 100, -1);
    GameObject* c = Child(g, "C", {1, 1}, -1, 50, 1);
    engine::LayoutSystem::UpdateAll();
    Expect(a, k.a);
    Expect(b, k.b);
    Expect(c, k.c);
  }
}

TEST_F(LayoutTest, ChildAlignmentPlacesUnstretchedChildren) {
  GameObject* g = Group({300, 300});
  auto* h = g->AddComponent<engine::HorizontalLayoutGroup>();
  h->m_childForceExpandWidth = false;
  h->m_childForceExpandHeight = false;
  // The row is 50 + 10 + 60 = 120 wide and ends at the right edge, 150, so A starts at 30 and B at
  // 90. Both stand on the bottom edge at -150 although their heights differ.
  h->m_childAlignment = engine::TextAnchor::LowerRight;
  h->m_spacing = 10;
  GameObject* a = Child(g, "A", {50, 40});
  GameObject* b = Child(g, "B", {60, 80});
  engine::LayoutSystem::UpdateAll();
  Expect(a, {30, -150, 50, 40});
  Expect(b, {90, -150, 60, 80});
}

TEST_F(LayoutTest, IgnoredAndInactiveChildrenTakeNoPlace) {
  GameObject* g = Group({300, 300});
  auto* v = g->AddComponent<engine::VerticalLayoutGroup>();
  v->m_childForceExpandHeight = false;
  // The hidden and the ignored child come before A, so a place wrongly kept for either would push
  // A down from the top, where its y is 150 - 50 = 100.
  GameObject* hidden = Child(g, "Hidden", {100, 50});
  hidden->SetActive(false);
  GameObject* free = Child(g, "Free", {100, 50});
  free->AddComponent<engine::LayoutElement>()->m_ignoreLayout = true;
  // A position no layout would produce by chance; it must survive the update untouched.
  free->GetComponent<RectTransform>()->SetAnchoredPosition({77, 77});
  GameObject* a = Child(g, "A", {100, 50});
  engine::LayoutSystem::UpdateAll();
  Expect(a, {-150, 100, 100, 50});
  EXPECT_EQ(free->GetComponent<RectTransform>()->anchoredPosition(), (engine::Vec2{77, 77}));
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
  GameObject* g = Group({330, 400});
  auto* grid = g->AddComponent<engine::GridLayoutGroup>();
  // Three columns take 3 * 100 + 2 * 15 = 330, the exact group width. Columns are 115 apart, so C2
  // starts at -165 + 230 = 65, and the second row lies 60 below the first, at 150 - 60 = 90.
  grid->m_cellSize = {100, 50};
  grid->m_spacing = {15, 10};
  grid->m_constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->m_constraintCount = 3;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Child(g, "C" + std::to_string(i), {1, 1}));
  engine::LayoutSystem::UpdateAll();
  Expect(cells[0], {-165, 150, 100, 50});
  Expect(cells[2], {65, 150, 100, 50});
  Expect(cells[3], {-165, 90, 100, 50});
  Expect(cells[4], {-50, 90, 100, 50});

  // Rows now fill from right to left, so the first cell of each row takes the rightmost column at
  // 65. The next update has to move cells that were already placed.
  grid->m_startCorner = engine::GridLayoutGroup::Corner::UpperRight;
  engine::LayoutSystem::UpdateAll();
  Expect(cells[0], {65, 150, 100, 50});
  Expect(cells[3], {65, 90, 100, 50});
}

TEST_F(LayoutTest, ContentSizeFitterGrowsWithItsList) {
  GameObject* canvas = MakeCanvas();
  GameObject* list = canvas->CreateChild("List");
  auto* rt = list->AddComponent<RectTransform>();
  // Anchor and pivot both sit at the top edge, so the list keeps its top in place and grows
  // downwards as its height changes.
  rt->m_anchorMin = rt->m_anchorMax = {0.5f, 1};
  rt->m_pivot = {0.5f, 1};
  rt->m_sizeDelta = {300, 10};
  auto* v = list->AddComponent<engine::VerticalLayoutGroup>();
  v->m_spacing = 10;
  v->m_padding = {0, 0, 5, 5};
  v->m_childControlHeight = true;
  v->m_childForceExpandHeight = false;
  list->AddComponent<engine::ContentSizeFitter>()->m_verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  // The rows are created 1 high with a preferred height of 60. The group controls the height, so
  // the 60 counts both for the rows and for the size the fitter reads.
  for (int i = 0; i < 4; ++i) Child(list, "Row" + std::to_string(i), {300, 1}, -1, -1, -1, 60);
  engine::LayoutSystem::UpdateAll();
  // Top and bottom padding, four rows and three gaps make 280, replacing the initial height of 10.
  EXPECT_FLOAT_EQ(rt->size().y, 5 + 4 * 60 + 3 * 10 + 5);
  // A hidden row takes its gap with it: three rows and two gaps leave 210, so the fitter shrinks
  // as well as grows.
  list->Child(0)->SetActive(false);
  engine::LayoutSystem::UpdateAll();
  EXPECT_FLOAT_EQ(rt->size().y, 5 + 3 * 60 + 2 * 10 + 5);
}

TEST_F(LayoutTest, TextOffersItsSizeAndWrapsToTheWidthItIsGiven) {
  GameObject* g = Group({400, 600});
  auto* v = g->AddComponent<engine::VerticalLayoutGroup>();
  v->m_childControlWidth = true;
  v->m_childControlHeight = true;
  v->m_childForceExpandHeight = false;
  // The starting size of 10 by 10 is far too small for the text, so the final rectangle can only
  // come from the group.
  GameObject* t = MakeRect(g, "Label", {0, 0}, {10, 10});
  auto* text = t->AddComponent<engine::Text>();
  text->m_fontSize = 30;
  text->m_text = "Разведывательный флот уходит в прыжок, капитан ведёт корабль к неизвестным звёздам";
  engine::LayoutSystem::UpdateAll();
  Rect r = In(t);
  EXPECT_FLOAT_EQ(r.w, 400);
  const auto& lines = text->CurrentLayout().lines;
  ASSERT_GE(lines.size(), 2u) << "a long line wraps at 400 units";
  // The height depends on the width: the text must wrap at the 400 it was given before its lines
  // can be counted. One unit of slack allows for rounding.
  EXPECT_NEAR(r.h, lines.size() * text->CurrentLayout().lineHeight, 1.0f);
  for (float w : text->CurrentLayout().widths) EXPECT_LE(w, 400.0f);
}

}  // namespace
