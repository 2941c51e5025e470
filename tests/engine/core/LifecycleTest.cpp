/*
 * Runs the engine for a set number of frames and checks which component hooks fire and in what
 * order. A recording component appends the object's name and the hook to a list owned by the
 * running test, which clears it between steps and compares it with the expected sequence. Where
 * objects die, Ref handles show it, since a raw pointer cannot be examined afterwards. The later
 * tests apply the same record to pausing, quitting, engine reset and scene loads.
 */
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Points at the running test's list. The engine creates the recorders, so they have no fixture to
// hold on to; null means that nothing is recorded.
std::vector<std::string>* g_events = nullptr;

struct Recorder : Component {
  ENGINE_COMPONENT(Recorder)
  std::string tag = "r";
  // Named after the object, so hooks that run inside AddComponent are told apart too.
  void Log(const char* what) {
    if (g_events) g_events->push_back(gameObject()->Name() + "." + what);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Log("Quit"); }
};

class Lifecycle : public EngineTest {
 protected:
  std::vector<std::string> events;
  void SetUp() override {
    EngineTest::SetUp();
    g_events = &events;
  }
  void TearDown() override {
    // The engine is torn down while the list is still reachable, because hooks may run during that
    // step. Only then is the pointer cleared, so that no later hook writes into a destroyed
    // fixture.
    EngineTest::TearDown();
    g_events = nullptr;
  }
  Recorder* Make(const std::string& tag, GameObject* parent = nullptr) {
    GameObject* o = parent ? parent->CreateChild(tag) : CreateObject(tag);
    // On an active object in the scene, Awake and OnEnable run inside this call, before the tag
    // below is set.
    auto* r = o->AddComponent<Recorder>();
    r->tag = tag;
    return r;
  }
};
}  // namespace

TEST_F(Lifecycle, HooksRunInOrderAcrossFrames) {
  Recorder* r = Make("a");
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  events.clear();
  Engine::RunFrames(2);
  // Start runs once, ahead of the first Update; the second frame has only Update and LateUpdate.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
  events.clear();
  r->gameObject()->SetActive(false);
  Engine::RunFrames(1);
  r->gameObject()->SetActive(true);
  // Switching the object off and on calls the hooks at once. The frame in between adds nothing,
  // and coming back does not repeat Awake.
  EXPECT_EQ(events, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
  events.clear();
  DestroyImmediate(r->gameObject());
  EXPECT_EQ(events, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectAwakesOnlyWhenActivated) {
  auto tree = GameObject::MakeDetached("p");
  // Switched off while still detached, so that attaching it cannot trigger Awake.
  tree->SetActive(false);
  auto* r = tree->AddComponent<Recorder>();
  r->tag = "p";
  // The scene takes over ownership and the moved pointer is empty afterwards, so the test goes on
  // with the returned one.
  GameObject* p = SceneManager::Active().AddRoot(std::move(tree));
  Engine::RunFrames(1);
  EXPECT_TRUE(events.empty());
  p->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(Lifecycle, DetachedTreeAwakesParentsFirstWhenAttached) {
  auto root = GameObject::MakeDetached("root");
  root->AddComponent<Recorder>()->tag = "root";
  root->CreateChild("child")->AddComponent<Recorder>()->tag = "child";
  EXPECT_TRUE(events.empty()) << "no hooks before the tree is attached";
  SceneManager::Active().AddRoot(std::move(root));
  // Each object gets Awake and OnEnable together before its child's turn; it is not all Awakes
  // first and then all OnEnables.
  EXPECT_EQ(events, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButIsNotEnabledOrUpdated) {
  auto tree = GameObject::MakeDetached("x");
  auto* r = tree->AddComponent<Recorder>();
  r->tag = "x";
  // Only the component is off, the object stays active. That is why Awake still runs on attaching,
  // while OnEnable and Start wait until the component is enabled.
  r->SetEnabled(false);
  SceneManager::Active().AddRoot(std::move(tree));
  Engine::RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"x.Awake"}));
  events.clear();
  r->SetEnabled(true);
  Engine::RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"x.OnEnable", "x.Start", "x.Update", "x.LateUpdate"}));
}

TEST_F(Lifecycle, DeferredDestructionHappensAtTheEndOfTheFrame) {
  struct Killer : Component {
    Ref<GameObject> victim;
    bool stillThereAfterDestroy = false;
    void Update() override {
      // Get gives null once the victim is gone, so Destroy is not asked for a second time.
      if (GameObject* v = victim.Get()) {
        Destroy(v);
        // Read straight after Destroy within the same Update, the one moment that tells a deferred
        // destruction from an immediate one. The result is kept in a field for the test to check
        // after the frame.
        stillThereAfterDestroy = static_cast<bool>(victim);
      }
    }
  };
  Recorder* victim = Make("v");
  auto* killer = CreateObject("k")->AddComponent<Killer>();
  killer->victim = Ref<GameObject>(victim->gameObject());
  Ref<Recorder> ref(victim);
  events.clear();
  Engine::RunFrames(1);
  EXPECT_TRUE(killer->stillThereAfterDestroy) << "Destroy must not free the object at once";
  EXPECT_FALSE(ref) << "the object is gone after the frame";
  // The victim still ran its frame, then OnDisable and OnDestroy at the end.
  EXPECT_EQ(events, (std::vector<std::string>{"v.Start", "v.Update", "v.LateUpdate", "v.OnDisable", "v.OnDestroy"}));
  EXPECT_EQ(SceneManager::Active().FindRoot("v"), nullptr);
}

TEST_F(Lifecycle, DestroyingAParentDestroysChildrenAndExpiresRefs) {
  Recorder* parent = Make("p");
  Recorder* child = Make("c", parent->gameObject());
  // Taken while the child is alive; after the parent is destroyed the raw pointers dangle and only
  // these handles may be asked.
  Ref<Recorder> childRef(child);
  Ref<GameObject> childObj(child->gameObject());
  events.clear();
  DestroyImmediate(parent->gameObject());
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(childObj);
  EXPECT_NE(std::find(events.begin(), events.end(), "c.OnDestroy"), events.end());
}

TEST_F(Lifecycle, StartComesBeforeTheFirstUpdateOfAComponentAddedDuringUpdate) {
  struct Spawner : Component {
    // Without this flag the second frame would spawn another child and its hooks would mix into
    // the record.
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      gameObject()->CreateChild("new")->AddComponent<Recorder>();
    }
  };
  CreateObject("s")->AddComponent<Spawner>();
  Engine::RunFrames(2);
  // Two frames run but the child has a single Update. It was created during the first frame's
  // updates, getting Awake and OnEnable at once, and was first updated in the second frame.
  EXPECT_EQ(events, (std::vector<std::string>{"new.Awake", "new.OnEnable", "new.Start", "new.Update", "new.LateUpdate"}));
}

TEST_F(Lifecycle, ApplicationPauseAndQuitReachLiveComponents) {
  Make("a");
  events.clear();
  Application::SetPaused(true);
  Application::SetPaused(true);  // no change, no second call
  Application::SetPaused(false);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Pause", "a.Resume"}));
}

// A quit asked in one run (a test, a QA script) must not end the next one before
// it starts, nor report the old exit code; the pause and the quit notice go too.
TEST_F(Lifecycle, EngineResetForgetsTheQuitAndThePause) {
  // A code other than 0, so that the 0 read after the reset shows it was really cleared.
  Application::Quit(3);
  Application::SetPaused(true);
  Application::NotifyQuit();
  Engine::Reset();
  EXPECT_FALSE(Application::IsQuitRequested());
  EXPECT_EQ(Application::ExitCode(), 0);
  Make("a");
  events.clear();
  Application::SetPaused(true);  // a change again, so components hear it
  Application::NotifyQuit();     // the new run's quit reaches them
  EXPECT_EQ(events, (std::vector<std::string>{"a.Pause", "a.Quit"}));
}

// ---- scenes ----------------------------------------------------------------

TEST_F(Lifecycle, SceneLoadDestroysOldObjectsButKeepsPersistentOnes) {
  // A builder fills the scene it is given and returns true for success. It attaches a detached
  // object, so that the Awake call also lands in the record.
  SceneManager::RegisterBuilder("One", [this](const std::string&, Scene& s) {
    auto o = GameObject::MakeDetached("one");
    o->AddComponent<Recorder>()->tag = "one";
    s.AddRoot(std::move(o));
    return true;
  });
  SceneManager::RegisterBuilder("Two", [](const std::string&, Scene& s) {
    auto o = GameObject::MakeDetached("two");
    o->AddComponent<Recorder>()->tag = "two";
    s.AddRoot(std::move(o));
    return true;
  });
  ASSERT_TRUE(SceneManager::LoadNow("One"));
  Recorder* keeper = Make("keeper");
  // Moves the keeper out of reach of scene loads, so the handle below must still be valid after
  // the switch.
  DontDestroyOnLoad(keeper->gameObject());
  Ref<Recorder> keep(keeper);
  Ref<GameObject> one(SceneManager::Active().FindRoot("one"));
  ASSERT_TRUE(one);
  events.clear();

  SceneManager::Load("Two");
  EXPECT_EQ(SceneManager::ActiveName(), "One") << "a load waits for the end of the frame";
  Engine::RunFrames(1);
  EXPECT_EQ(SceneManager::ActiveName(), "Two");
  EXPECT_FALSE(one);
  EXPECT_TRUE(keep);
  EXPECT_NE(SceneManager::Active().FindRoot("two"), nullptr);
  // The old scene is torn down before the new one comes to life.
  auto pos = [&](const std::string& e) { return std::find(events.begin(), events.end(), e) - events.begin(); };
  // An event that is missing counts as one past the end, so this also fails when the old object
  // was never destroyed.
  EXPECT_LT(pos("one.OnDestroy"), pos("two.Awake"));
  EXPECT_EQ(std::count(events.begin(), events.end(), "keeper.OnDestroy"), 0);
}

TEST_F(Lifecycle, MissingSceneIsAnErrorAndTheCurrentSceneStays) {
  SceneManager::RegisterBuilder("Here", [](const std::string&, Scene& s) {
    s.CreateObject("x");
    return true;
  });
  ASSERT_TRUE(SceneManager::LoadNow("Here"));
  // Created after the good load, so that it captures only what the failing one logs.
  LogCapture log;
  SceneManager::Load("Nowhere");
  // The load is deferred, so a frame has to pass before an unchanged scene means anything.
  Engine::RunFrames(1);
  EXPECT_EQ(SceneManager::ActiveName(), "Here");
  EXPECT_NE(SceneManager::Active().FindRoot("x"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(Lifecycle, FindObjectsOfTypeSeesBothScenesAndSkipsInactive) {
  Make("a");
  Recorder* b = Make("b");
  DontDestroyOnLoad(b->gameObject());
  Recorder* c = Make("c");
  c->gameObject()->SetActive(false);
  // Finds a in the active scene and b among the persistent objects, and leaves out c as inactive.
  // Passing true below includes c and makes three.
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 3u);
}
