// Typed component slots answer GetComponent exactly as the scan over components does: the
// first live component of the type (or a subclass), none once removed, the next one while the
// first is being destroyed or after it is gone; and rectangles computed top-down by the frame
// builder equal RectTransform::rect().
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "engine/core/Destruction.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
using namespace engine;

// The answer of the scan over components (GetComponents keeps it): the first live one.
template <typename T>
T* Scanned(const GameObject* o) {
  auto all = o->GetComponents<T>();
  return all.empty() ? nullptr : all.front();
}

template <typename T>
void ExpectAsScanOne(const GameObject* o) {
  EXPECT_EQ(o->GetComponent<T>(), Scanned<T>(o)) << typeid(T).name();
}

template <typename... T>
void ExpectAsScan(const GameObject* o, const char* step) {
  SCOPED_TRACE(step);
  (ExpectAsScanOne<T>(o), ...);
}

TEST(ComponentSlots, AnswerAsTheScanDoes) {
  GameObject* o = CreateObject("Slotted");
  auto check = [&](const char* step) { ExpectAsScan<RectTransform, Canvas, Graphic, Image, Text>(o, step); };
  check("empty");
  auto* first = o->AddComponent<Canvas>();
  auto* second = o->AddComponent<Canvas>();
  check("two canvases");
  EXPECT_EQ(o->GetComponent<Canvas>(), first);
  auto* rt = o->AddComponent<RectTransform>();
  check("a rectangle");
  ASSERT_NE(o->GetComponent<RectTransform>(), nullptr);
  // A subclass answers for its slotted base (Text is a Graphic), never the other way round.
  auto* text = o->AddComponent<Text>();
  check("a text");
  EXPECT_EQ(o->GetComponent<Graphic>(), text);
  EXPECT_EQ(o->GetComponent<Image>(), nullptr);
  // Being destroyed: skipped, as the scan skips it; gone: the next one takes the slot.
  Destroy(first);
  check("destroy asked");
  FlushPendingDestroy();
  check("first canvas gone");
  EXPECT_EQ(o->GetComponent<Canvas>(), second);
  DestroyImmediate(second);
  check("second canvas gone");
  EXPECT_EQ(o->GetComponent<Canvas>(), nullptr);
  for (RectTransform* r : o->GetComponents<RectTransform>()) DestroyImmediate(r);
  check("rectangles gone");
  EXPECT_EQ(o->GetComponent<RectTransform>(), nullptr);
  (void)rt;
  auto* rt2 = o->AddComponent<RectTransform>();
  check("a new rectangle");
  EXPECT_EQ(o->GetComponent<RectTransform>(), rt2);
}

TEST(ComponentSlots, FrameRectanglesMatchRectOfEveryElement) {
  Screen::SetSize(800, 600);
  GameObject* canvas = CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  GameObject* panel = canvas->CreateChild("Panel");
  auto* prt = panel->AddComponent<RectTransform>();
  prt->SetAnchors({0.1f, 0.2f}, {0.9f, 0.7f});
  prt->m_sizeDelta = {-20, 10};
  prt->m_pivot = {0.25f, 0.75f};
  GameObject* plain = panel->CreateChild("NoRect");  // a plain transform between two rectangles
  plain->transform().localPosition = {5, 7, 0};
  GameObject* leaf = plain->CreateChild("Leaf");
  auto* lrt = leaf->AddComponent<RectTransform>();
  lrt->SetAnchors({0.2f, 0.3f}, {0.6f, 0.9f});  // no parent rectangle: anchors at its origin
  lrt->m_sizeDelta = {30, 20};
  leaf->AddComponent<Image>();
  GameObject* inner = panel->CreateChild("Inner");
  auto* irt = inner->AddComponent<RectTransform>();
  irt->SetAnchors({0.5f, 0}, {1, 0.5f});
  irt->m_sizeDelta = {3, 4};
  inner->AddComponent<Image>();
  std::vector<UiHitTarget> hits;
  DrawList draw;
  BuildFrame(&draw, &hits);
  ASSERT_EQ(hits.size(), 2u);
  for (const UiHitTarget& h : hits) {
    Rect expect = MapRectBounds(h.rect->LocalToScreen(), h.rect->rect());
    Rect got = MapRectBounds(h.screenFromLocal, h.rect->rect());
    EXPECT_NEAR(got.x, expect.x, 1e-3) << h.rect->gameObject()->Name();
    EXPECT_NEAR(got.y, expect.y, 1e-3) << h.rect->gameObject()->Name();
    EXPECT_NEAR(got.w, expect.w, 1e-3) << h.rect->gameObject()->Name();
    EXPECT_NEAR(got.h, expect.h, 1e-3) << h.rect->gameObject()->Name();
    // The element is drawn over the rectangle the frame builder computed on its way down.
    bool drawn = false;
    for (const DrawCmd& c : draw)
      if (std::abs(c.center.x - (expect.x + expect.w / 2)) < 1e-3f &&
          std::abs(c.center.y - (expect.y + expect.h / 2)) < 1e-3f && std::abs(c.size.x - expect.w) < 1e-3f &&
          std::abs(c.size.y - expect.h) < 1e-3f)
        drawn = true;
    EXPECT_TRUE(drawn) << h.rect->gameObject()->Name() << " is not drawn over its rectangle";
  }
}

}  // namespace
