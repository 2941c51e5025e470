/*
 * Checks a pool that builds objects from a named template or a builder function, hands them out
 * with Get and takes them back with Release. The fixture registers a recipe that counts its calls,
 * so builds tells whether a Get reused a waiting row or made a new one. A LifeCounter on each row
 * records the lifecycle calls that the pool causes. Released rows wait inactive under the pool
 * object, or under a holder when one is set, and the active and inactive counts are checked after
 * such moves.
 */
#include "engine/scene2d/ObjectPool.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/TypeFields.h"
#include "engine/tween/TestTargets.h"

using engine::Engine;
using engine::GameObject;
using engine::ObjectPool;
using engine::Templates;
using engine::test::LifeCounter;

namespace {

constexpr const char* kRow = "PoolTestRow";

class ObjectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    builds = 0;
    // The recipe captures this fixture, so it may run only while the fixture lives. It returns a
    // detached row, and the pool has to bring that row into the scene.
    Templates::Register(kRow, [this](const std::string&) {
      ++builds;
      auto row = GameObject::MakeDetached("Row");
      row->AddComponent<LifeCounter>();
      row->CreateChild("Label");
      return row;
    });
    poolObject = engine::CreateObject("Pool");
    pool = poolObject->AddComponent<ObjectPool>();
    pool->m_template = kRow;
    content = engine::CreateObject("Content");
  }
  void TearDown() override { Engine::Reset(); }

  int builds = 0;
  GameObject* poolObject = nullptr;
  ObjectPool* pool = nullptr;
  GameObject* content = nullptr;
};

TEST_F(ObjectPoolTest, ReleasedObjectsAreHandedOutAgain) {
  GameObject* a = pool->Get(content);
  GameObject* b = pool->Get(content);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(a->Parent(), content);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(pool->CountActive(), 2);
  EXPECT_EQ(pool->CountInactive(), 0);

  ASSERT_TRUE(pool->Release(a));
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->Parent(), poolObject);  // waits under the pool, out of the list
  EXPECT_EQ(content->ChildCount(), 1u);
  EXPECT_EQ(a->GetComponent<LifeCounter>()->disables, 1);
  EXPECT_EQ(pool->CountActive(), 1);
  EXPECT_EQ(pool->CountInactive(), 1);

  GameObject* again = pool->Get(content);
  EXPECT_EQ(again, a);
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_EQ(content->Child(1), again);  // last, after b
  auto* life = again->GetComponent<LifeCounter>();
  // The row was enabled on both handouts but awakened only once, so a component that needs setup
  // for each use cannot rely on Awake.
  EXPECT_EQ(life->awakes, 1);
  EXPECT_EQ(life->enables, 2);
  EXPECT_EQ(pool->CountAll(), 2);
}

TEST_F(ObjectPoolTest, ReleaseAllTakesEverythingBack) {
  std::vector<GameObject*> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(pool->Get(content));
  // The vectors are compared element by element, so the pool has to list its active objects in the
  // order it handed them out.
  EXPECT_EQ(pool->ActiveObjects(), rows);
  pool->ReleaseAll();
  EXPECT_EQ(content->ChildCount(), 0u);
  EXPECT_EQ(pool->CountActive(), 0);
  EXPECT_EQ(pool->CountInactive(), 5);
  // Filling the list again builds nothing new.
  for (int i = 0; i < 5; ++i) pool->Get(content);
  EXPECT_EQ(builds, 5);
  EXPECT_EQ(content->ChildCount(), 5u);
  for (GameObject* r : content->Children()) EXPECT_TRUE(r->activeSelf());
}

TEST_F(ObjectPoolTest, ForeignAndRepeatedReleasesAreHarmless) {
  GameObject* row = pool->Get(content);
  GameObject* stranger = content->CreateChild("Stranger");
  // The capture has to exist before the call whose message it checks.
  engine::LogCapture log;
  EXPECT_FALSE(pool->Release(stranger));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "was not handed out by this pool"));
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_TRUE(pool->Release(row));
  // A second release still reports success, but the row must not be queued twice, or two later
  // Gets could hand out the same object.
  EXPECT_TRUE(pool->Release(row));
  EXPECT_EQ(pool->CountInactive(), 1);
  EXPECT_FALSE(pool->Release(nullptr));
}

TEST_F(ObjectPoolTest, ObjectsDestroyedElsewhereLeaveThePool) {
  GameObject* a = pool->Get(content);
  GameObject* b = pool->Get(content);
  // One row is now in use and the other waits, so the two destructions below cover both states.
  pool->Release(b);
  engine::DestroyImmediate(a);
  engine::DestroyImmediate(b);
  EXPECT_EQ(pool->CountActive(), 0);
  EXPECT_EQ(pool->CountInactive(), 0);
  GameObject* c = pool->Get(content);
  ASSERT_NE(c, nullptr);
  // The destroyed row that was waiting cannot be reused, so this Get needs a third build after
  // those of a and b.
  EXPECT_EQ(builds, 3);
  pool->ReleaseAll();
  EXPECT_EQ(pool->CountInactive(), 1);
}

TEST_F(ObjectPoolTest, AMissingRecipeIsReported) {
  engine::LogCapture log;
  pool->m_template = "NoSuchRowTemplate";
  EXPECT_EQ(pool->Get(content), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoSuchRowTemplate"));
  // A cleared template name has its own message, separate from that for a name nobody registered.
  // Neither failed Get may change the counts.
  pool->m_template.clear();
  EXPECT_EQ(pool->Get(content), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no template"));
  EXPECT_EQ(pool->CountAll(), 0);
}

TEST_F(ObjectPoolTest, PrewarmedObjectsWaitWithoutComingToLife) {
  GameObject* holder = engine::CreateObject("Holder");
  pool->m_holder = holder;
  pool->m_prewarm = 3;
  Engine::RunFrames(1);  // Start prewarms
  EXPECT_EQ(pool->CountInactive(), 3);
  EXPECT_EQ(holder->ChildCount(), 3u);
  GameObject* first = holder->Child(0);
  // Prewarmed rows are built and parented but stay inactive, so Awake is held back until the first
  // Get activates them.
  EXPECT_EQ(first->GetComponent<LifeCounter>()->awakes, 0);
  GameObject* row = pool->Get();
  EXPECT_EQ(row->Parent(), holder);
  EXPECT_EQ(row->GetComponent<LifeCounter>()->awakes, 1);
  EXPECT_EQ(builds, 3);
}

TEST_F(ObjectPoolTest, ABuilderReplacesTheTemplate) {
  int made = 0;
  // With the template cleared, a successful Get can only come from the builder.
  pool->m_template.clear();
  pool->SetBuilder([&] {
    ++made;
    return GameObject::MakeDetached("Custom");
  });
  GameObject* o = pool->Get(content);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Name(), "Custom");
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(pool->Owns(o));
}

TEST_F(ObjectPoolTest, DesignerFieldsAreRegistered) {
  engine::RegisterObjectPoolTypes();
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find("ObjectPool");
  ASSERT_NE(type, nullptr);
  engine::test::FakeFieldContext ctx;
  ASSERT_NE(type->FindField("m_template"), nullptr);
  // The reader writes straight into the live pool, so each check of its return value is paired
  // with one of the member it should have changed.
  EXPECT_TRUE(type->FindField("m_template")->read(*pool, engine::Json("OtherRow"), ctx));
  EXPECT_EQ(pool->m_template, "OtherRow");
  EXPECT_TRUE(type->FindField("m_prewarm")->read(*pool, engine::Json(4), ctx));
  EXPECT_EQ(pool->m_prewarm, 4);
  ASSERT_NE(type->FindField("m_holder"), nullptr);
  EXPECT_NE(type->FindOwnMethod("ReleaseAll"), nullptr);
}

}  // namespace
