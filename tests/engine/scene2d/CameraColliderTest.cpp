/*
 * Checks how the orthographic camera maps between world and screen, and how rays and point queries
 * find colliders. The fixture resets the engine around each test and puts one camera at (2, 1,
 * -10) on a 1920 by 1080 screen. One unit is then 100 pixels and world (2, 1) lands on pixel (960,
 * 540), which the expected numbers build on.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/scene2d/Camera.h"
#include "engine/scene2d/Collider.h"

namespace {
using engine::GameObject;
using engine::Vec2;

class CameraColliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Screen::SetSize(1920, 1080);
    GameObject* o = engine::CreateObject("Cam");
    o->transform().localPosition = {2, 1, -10};
    cam = o->AddComponent<engine::Camera>();
    cam->m_orthographicSize = 5.4f;  // 100 pixels per unit at 1080
  }
  void TearDown() override { engine::Engine::Reset(); }
  GameObject* Box2D(const std::string& name, engine::Vec3 pos, Vec2 size) {
    GameObject* o = engine::CreateObject(name);
    o->transform().localPosition = pos;
    o->AddComponent<engine::BoxCollider2D>()->m_size = size;
    return o;
  }
  engine::Camera* cam = nullptr;
};

TEST_F(CameraColliderTest, WorldAndScreenPointsRoundTrip) {
  EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 100.0f);
  Vec2 s = cam->WorldToScreenPoint({3, 2, 0});
  EXPECT_NEAR(s.x, 1060, 1e-3f);
  EXPECT_NEAR(s.y, 640, 1e-3f);
  engine::Vec3 w = cam->ScreenToWorldPoint(s);
  EXPECT_NEAR(w.x, 3, 1e-4f);
  EXPECT_NEAR(w.y, 2, 1e-4f);
  // A narrow screen keeps the minimum visible width.
  cam->m_minVisibleWidth = 19.2f;
  engine::Screen::SetSize(1024, 768);
  // At 4:3 a half height of 5.4 shows only 14.4 units across, so the effective size has to grow to
  // 7.2 to reach 19.2.
  EXPECT_NEAR(cam->EffectiveOrthographicSize() * 2 * 1024.0f / 768.0f, 19.2f, 1e-3f);
  cam->m_viewport = {0.5f, 0, 0.5f, 1};
  EXPECT_FLOAT_EQ(cam->pixelRect().x, 512);
}

TEST_F(CameraColliderTest, RaysFindCollidersUnderAScreenPointFrontToBack) {
  Box2D("Back", {2, 1, 5}, {2, 2});
  Box2D("Front", {2, 1, -1}, {2, 2});
  Box2D("Aside", {6, 1, 0}, {2, 2});
  GameObject* box = engine::CreateObject("Box");
  box->transform().localPosition = {2, 1, 1};
  box->AddComponent<engine::BoxCollider>()->m_size = {1, 1, 1};
  GameObject* masked = Box2D("Masked", {2, 1, 0}, {2, 2});
  // At z 0 this box would come between Front and Box, so a ray that ignored the mask would break
  // the expected order.
  masked->layer = 3;
  Vec2 centre{960, 540};
  auto hits = engine::RaycastThroughCamera(*cam, centre, ~(1 << 3));
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.gameObject->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Front", "Box", "Back"}));
  // The box is centred at z 1 and is 1 deep, so its near face is at 0.5, which is 10.5 from the
  // camera at -10.
  EXPECT_NEAR(hits[1].distance, 10.5f, 1e-4f) << "the box's near face";
  // Outside every collider.
  EXPECT_TRUE(engine::RaycastThroughCamera(*cam, {10, 10}).empty());
  // Disabled colliders are not hit.
  engine::FindObjectOfType<engine::BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(engine::RaycastThroughCamera(*cam, centre, ~(1 << 3)).size(), 2u);
}

TEST_F(CameraColliderTest, RotatedAndScaledBoxesHitWhereTheyAre) {
  GameObject* o = Box2D("Bar", {0, 0, 0}, {4, 0.5f});
  o->transform().localEulerAngles.z = 90;  // now tall and thin
  EXPECT_NE(engine::Physics2D::OverlapPoint({0, 1.8f}), nullptr);
  EXPECT_EQ(engine::Physics2D::OverlapPoint({1.8f, 0}), nullptr);
  o->transform().localScale = {1, 3, 1};
  // Scale applies before the turn: the local height of 0.5 becomes 1.5 and lies along world x,
  // 0.75 to either side, while y keeps its reach of 2.
  EXPECT_NE(engine::Physics2D::OverlapPoint({0.7f, 0}), nullptr);
  auto b = o->GetComponent<engine::BoxCollider2D>()->ColliderBounds();
  EXPECT_NEAR(b.max.y, 2.0f, 1e-4f);
  EXPECT_NEAR(b.max.x, 0.75f, 1e-4f);
}

TEST_F(CameraColliderTest, ShakeMovesTheViewAndSettles) {
  cam->Shake(0.5f, 0.3f);
  engine::Engine::RunFrames(3);
  EXPECT_TRUE(cam->IsShaking());
  float off = cam->ShakeOffset().Length();
  EXPECT_GT(off, 0.0f);
  EXPECT_LE(off, 0.3f);
  EXPECT_EQ(cam->transform().localPosition, (engine::Vec3{2, 1, -10})) << "the transform stays put";
  // With the first three this makes 43 frames, about 0.72 s, after which the offset must be
  // exactly zero and not merely small.
  engine::Engine::RunFrames(40);
  EXPECT_FALSE(cam->IsShaking());
  EXPECT_EQ(cam->ShakeOffset(), (Vec2{0, 0}));
}

}  // namespace
