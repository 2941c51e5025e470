/*
 * Checks two kinds of singleton component and the manager that builds singletons from templates.
 * Singleton searches the scenes when Instance is called and creates a persistent object only under
 * the CreateIfMissing policy; after that object is destroyed it answers null. SingletonSimple
 * takes the first component added as its instance and refuses a later one. SingletonManager turns
 * the names in m_singletones into objects through Templates, once, however many scenes carry a
 * manager.
 */
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "foundation/Singleton.h"
#include "foundation/SingletonManager.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {
struct Finder : Singleton<Finder> {
  ENGINE_COMPONENT(Finder)
};
struct Maker : Singleton<Maker, CreateIfMissing> {
  ENGINE_COMPONENT(Maker)
};
struct Simple : SingletonSimple<Simple> {
  ENGINE_COMPONENT(Simple)
};

class Singletons : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Templates::Clear();
  }
  void TearDown() override {
    GameTest::TearDown();
    // The template of the manager test captures a local counter of that test by reference, so it
    // must not remain registered once the test is over.
    Templates::Clear();
  }
};
}  // namespace

TEST_F(Singletons, FindsTheOneInstanceInTheScene) {
  auto* f = CreateObject("finder")->AddComponent<Finder>();
  LogCapture log;
  EXPECT_EQ(Finder::Instance(), f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Singleton] Using instance already created: finder"));
  EXPECT_TRUE(Finder::isSingletonInitialized());
  EXPECT_EQ(f->gameObject()->GetScene(), &SceneManager::Active()) << "a found instance is not made persistent";
}

TEST_F(Singletons, TwoObjectsInTheScenesLogAndReturnOne) {
  auto* a = CreateObject("a")->AddComponent<Finder>();
  auto* b = CreateObject("b")->AddComponent<Finder>();
  LogCapture log;
  Finder* got = Finder::Instance();
  // Either object is accepted, so the test does not depend on the order of the search.
  EXPECT_TRUE(got == a || got == b);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                           "Reopenning the scene might fix it."));
}

TEST_F(Singletons, NoObjectAndNoCreatePolicyGivesNone) {
  EXPECT_EQ(Finder::Instance(), nullptr);
  EXPECT_FALSE(Finder::isSingletonInitialized());
}

TEST_F(Singletons, CreateIfMissingMakesAPersistentNamedObjectOnce) {
  LogCapture log;
  Maker* m = Maker::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->Name(), "(singleton) Maker");
  EXPECT_EQ(m->gameObject()->GetScene(), &SceneManager::Persistent());
  EXPECT_EQ(log.CountLevel(LogLevel::Info), 1);
  EXPECT_EQ(Maker::Instance(), m);
  // The search covers the persistent scene too, so a count of 1 shows that the second Instance
  // call created nothing.
  EXPECT_EQ(FindObjectsOfType<Maker>().size(), 1u);
}

TEST_F(Singletons, AfterTheInstanceIsDestroyedNothingIsCreatedAgain) {
  Maker* m = Maker::Instance();
  DestroyImmediate(m->gameObject());
  // Destroying the object is enough to set this flag; the application itself is not quitting here.
  EXPECT_TRUE(Maker::IsQuiting());
  LogCapture log;
  EXPECT_EQ(Maker::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "[Singleton] Instance 'Maker' already destroyed on application quit. Won't create again - "
                           "returning null."));
  EXPECT_TRUE(FindObjectsOfType<Maker>().empty());
}

TEST_F(Singletons, SimpleSingletonRefusesASecondObject) {
  auto* first = CreateObject("first")->AddComponent<Simple>();
  LogCapture log;
  auto* second = CreateObject("second")->AddComponent<Simple>();
  EXPECT_EQ(Simple::Instance(), first);
  // The first "second" in the message is the name of the refused object.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Attempt to initialize singleton second second time."));
  EXPECT_EQ(first->gameObject()->GetScene(), &SceneManager::Persistent());
  EXPECT_EQ(second->gameObject()->GetScene(), &SceneManager::Active()) << "the refused one is not kept";
}

TEST_F(Singletons, ManagerCreatesTheTemplatesOnceWhicheverSceneStartsFirst) {
  int built = 0;
  // The counter goes up each time the template is built, which is what tells a reused singleton
  // from a rebuilt one.
  Templates::Register("SimpleManager", [&](const std::string& name) {
    ++built;
    auto o = GameObject::MakeDetached(name);
    o->AddComponent<Simple>();
    return o;
  });
  auto scene = [](const std::string&, Scene& s) {
    auto o = GameObject::MakeDetached("Managers");
    // The name must equal the one registered with Templates above. It is set while the object is
    // still detached, before the scene takes ownership of it.
    o->AddComponent<SingletonManager>()->m_singletones = {"SimpleManager"};
    s.AddRoot(std::move(o));
    return true;
  };
  SceneManager::RegisterBuilder("Menu", scene);
  SceneManager::RegisterBuilder("Map", scene);
  ASSERT_TRUE(SceneManager::LoadNow("Map"));  // started directly, not through the first scene
  ASSERT_NE(Simple::Instance(), nullptr);
  Simple* manager = Simple::Instance();
  // Each load brings a fresh manager object with the same list, yet the build count stays at 1 and
  // the first instance survives both changes of scene.
  ASSERT_TRUE(SceneManager::LoadNow("Menu"));
  ASSERT_TRUE(SceneManager::LoadNow("Map"));
  EXPECT_EQ(built, 1);
  EXPECT_EQ(Simple::Instance(), manager);
  EXPECT_EQ(FindObjectsOfType<Simple>().size(), 1u);
}
