/*
 * Runs the Splash component in a scene built in code and in the shipped scene file, with platform
 * doubles recording the analytics calls. Loading the scene creates the component, which configures
 * analytics at once. The first frame then starts it: it records the game start, keeps the device
 * awake and chooses a picture. After three seconds it opens LaunchExpedition or Comics, depending
 * on the ComicsShown preference. Time moves only when a test calls RunFrames or RunSeconds, so
 * both sides of each step can be checked.
 */
#include "foundation/Splash.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/platform/PlatformDoubles.h"
#include "engine/platform/Settings.h"
#include "engine/render/Screen.h"
#include "engine/scene2d/Camera.h"
#include "engine/core/TypeFields.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"
#include "foundation/SingletonManager.h"
#include "foundation/EventHub.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::SceneManager;

namespace {

constexpr const char* kKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
constexpr const char* kNarrow = "art/splash/splash_4x3.svg";
constexpr const char* kWide = "art/splash/splash_16x9.svg";

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameSettings s;
    // The key has to be in the settings before a scene is loaded, because Splash passes it to
    // analytics as soon as it is created.
    s.analyticsKey = kKey;
    engine::Settings::Set(s);
    engine::Application::SetKeepAwake(false);
    engine::Screen::SetSize(1280, 720);
    // Both scenes that Splash can open need a builder, so that the change of scene succeeds and
    // shows up in ActiveName.
    for (const char* name : {"LaunchExpedition", "Comics"})
      SceneManager::RegisterBuilder(name, [](const std::string&, engine::Scene& scene) {
        scene.CreateObject("Empty");
        return true;
      });
    // Runs at each load of "SplashTest" and points image and splash into the new scene, so
    // pointers copied from an earlier load must not be used. It reads withImage at that moment, so
    // a test has to set the flag before LoadNow.
    SceneManager::RegisterBuilder("SplashTest", [this](const std::string&, engine::Scene& scene) {
      engine::GameObject* picture = scene.CreateObject("Picture");
      image = withImage ? picture->AddComponent<engine::Image>() : nullptr;
      splash = scene.CreateObject("Splash")->AddComponent<Splash>();
      splash->m_splash4x3 = kNarrow;
      splash->m_splash16x9 = kWide;
      splash->m_targetImage = engine::Ref<engine::Image>(image);
      return true;
    });
  }
  // Settings, keep-awake and screen size are shared by the whole process, so they are put back for
  // whichever test runs next.
  void TearDown() override {
    engine::Engine::Reset();
    engine::PrefsStore::CloseCurrent();
    engine::Settings::ResetToDefaults();
    engine::Application::SetKeepAwake(false);
    engine::Screen::SetSize(1280, 720);
  }

  // googletest builds a new fixture for each test, so the recorded calls and counts start out
  // empty.
  engine::ScopedPlatformDoubles platform;
  engine::Image* image = nullptr;
  Splash* splash = nullptr;
  bool withImage = true;
};

}  // namespace

TEST_F(SplashTest, OpensTheMenuOrTheComicsAfterThreeSecondsAndNotBefore) {
  struct Case {
    const char* what;
    std::optional<int> comicsShown;
    const char* scene;
  };
  const Case cases[] = {
      {"comics seen", 1, "LaunchExpedition"},
      {"first run", std::nullopt, "Comics"},
      {"stored 0", 0, "Comics"},
      {"only 1 reads as seen", 2, "Comics"},
  };
  for (const auto& c : cases) {
    engine::Engine::Reset();
    // Without this the 1 stored by the first row would still be there for the "first run" row,
    // which needs the preference to be missing.
    engine::Prefs::DeleteAll();
    if (c.comicsShown) engine::Prefs::SetInt("ComicsShown", *c.comicsShown);
    ASSERT_TRUE(SceneManager::LoadNow("SplashTest"));
    // The two runs add up to 3.05 seconds and so enclose the three-second mark. The check for a
    // pending load also catches a change of scene that was requested too early but has not
    // happened yet.
    engine::Engine::RunSeconds(2.9);
    EXPECT_EQ(SceneManager::ActiveName(), "SplashTest") << c.what;
    EXPECT_FALSE(SceneManager::HasPendingLoad()) << c.what;
    engine::Engine::RunSeconds(0.15);
    EXPECT_EQ(SceneManager::ActiveName(), c.scene) << c.what;
  }
}

TEST_F(SplashTest, WithoutTheComicsSceneANewPlayerReachesTheMenu) {
  // With no ComicsShown stored, Comics would be the choice; taking its builder away forces the
  // fallback to the menu, which is announced by a warning.
  SceneManager::UnregisterBuilder("Comics");
  ASSERT_FALSE(SceneManager::Exists("Comics"));
  engine::LogCapture log;
  ASSERT_TRUE(SceneManager::LoadNow("SplashTest"));
  engine::Engine::RunSeconds(3.05);
  EXPECT_EQ(SceneManager::ActiveName(), "LaunchExpedition");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no \"Comics\" scene"));
}

TEST_F(SplashTest, PicksThePictureByTheMainCameraAspect) {
  struct Case {
    int w, h;
    const char* picture;
  };
  // The narrow picture is used up to and including an aspect of 1.34. For example, 2732 / 2048 is
  // about 1.334 and stays narrow, while 1350 / 1000 is 1.35 and gets the wide one.
  const Case cases[] = {
      {1024, 768, kNarrow},    // 4:3
      {2732, 2048, kNarrow},   // 1.334
      {1340, 1000, kNarrow},   // exactly 1.34
      {1350, 1000, kWide},     // 1.35
      {1920, 1080, kWide},     // 16:9
      {2560, 1080, kWide},     // 21:9
  };
  for (const auto& c : cases) {
    engine::Engine::Reset();
    engine::Screen::SetSize(c.w, c.h);
    ASSERT_TRUE(SceneManager::LoadNow("SplashTest"));
    engine::Engine::RunFrames(1);
    EXPECT_EQ(image->sprite(), c.picture) << c.w << "x" << c.h;
  }

  // The main camera's view decides, not the whole screen: half of a 16:9 screen is narrow.
  engine::Engine::Reset();
  engine::Screen::SetSize(1600, 900);
  ASSERT_TRUE(SceneManager::LoadNow("SplashTest"));
  // The camera is added after the load but before the first frame, which is when the picture is
  // chosen. Its view is 800 x 900, an aspect of about 0.89, whereas the whole screen at 1.78 would
  // give the wide picture.
  auto* cam = SceneManager::Active().CreateObject("Main Camera")->AddComponent<engine::Camera>();
  cam->m_viewport = {0, 0, 0.5f, 1};
  engine::Engine::RunFrames(1);
  EXPECT_EQ(image->sprite(), kNarrow);
}

TEST_F(SplashTest, ConfiguresAnalyticsOnCreationAndRecordsTheGameStartWhenItStarts) {
  ASSERT_TRUE(SceneManager::LoadNow("SplashTest"));
  // Logging is switched on before Init, and both happen during the load, with no frame run yet.
  EXPECT_EQ(platform.client->calls, (std::vector<std::string>{"SetLogging(1)", "Init"}));
  EXPECT_EQ(platform.client->initKeys, (std::vector<std::string>{kKey}));
  EXPECT_EQ(platform.analytics->gameStarts, 0);
  EXPECT_FALSE(engine::Application::KeepAwake());

  engine::Engine::RunFrames(1);
  EXPECT_EQ(platform.analytics->gameStarts, 1);
  ASSERT_EQ(platform.client->events.size(), 1u);
  EXPECT_EQ(platform.client->events[0].name, "game_start");
  EXPECT_FALSE(platform.client->events[0].withProperties);
  EXPECT_TRUE(engine::Application::KeepAwake());

  engine::Engine::RunSeconds(3.5);
  EXPECT_EQ(platform.analytics->gameStarts, 1);
  EXPECT_EQ(platform.client->events.size(), 1u);
  // Two calls were recorded at creation, so one was added later, in step with the single event.
  // The 3.5 seconds reach past the change of scene without a second game start.
  EXPECT_EQ(platform.client->calls.size(), 3u);
  EXPECT_TRUE(engine::Application::KeepAwake());  // for the rest of the run
}

TEST_F(SplashTest, WithoutATargetImageItStillMovesOn) {
  // Must come before LoadNow, since the builder reads it. A missing image is logged as an error
  // but does not stop the timer, and with no preference stored the next scene is Comics.
  withImage = false;
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadNow("SplashTest"));
  engine::Engine::RunSeconds(3.05);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Splash: no target image"));
  EXPECT_EQ(SceneManager::ActiveName(), "Comics");
}

TEST_F(SplashTest, PictureFieldsMustNameAssetsInsideTheAssetsFolder) {
  RegisterSplashTypes();
  std::string savedRoot = engine::AssetDatabase::Root();
  // The picture names are checked against the files under this root, so it has to be the real
  // assets folder; the former root is restored at the end.
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  struct Case {
    const char* narrow;
    bool ok;
  };
  // One good path, one that climbs out of the folder and one inside it that names no file. Each
  // bad path is reported as a problem and leaves its own field empty, while the component and its
  // other picture are still read.
  for (const Case c : {Case{kNarrow, true}, Case{"../etc/passwd", false}, Case{"art/splash/none.svg", false}}) {
    std::string text = std::string(R"({"objects":[{"name":"S","components":[{"type":"Splash","m_splash4x3":")") +
                       c.narrow + R"(","m_splash16x9":")" + kWide + R"("}]}]})";
    LogCapture log;
    engine::Scene scene("FieldTest");
    auto result = engine::ReadSceneText(text, "test.json", scene);
    EXPECT_TRUE(result.found) << c.narrow;
    EXPECT_EQ(result.problems.empty(), c.ok) << c.narrow;
    auto* s = scene.FindRoot("S")->GetComponent<Splash>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_splash16x9, kWide);
    EXPECT_EQ(s->m_splash4x3, c.ok ? kNarrow : "") << c.narrow;
  }
  engine::AssetDatabase::SetRoot(savedRoot);
}

TEST_F(SplashTest, ShippedSceneLoadsAndRunsToTheMenu) {
  engine::RegisterUiTypes();
  // The reader creates components by their registered type, and the shipped scene contains a
  // SingletonManager with this field.
  engine::Register<SingletonManager>().Field("m_singletones", &SingletonManager::m_singletones);
  RegisterSplashTypes();
  std::string savedRoot = engine::AssetDatabase::Root();
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);

  // The managers are not this test's business: the scene's manager object stays empty.
  engine::InstallSceneFileReaders();
  // Makes the manager in the scene act as if its singletons already existed, so that it builds
  // none. It is set back to false at the end of the test.
  SingletonManager::s_isInstantiated = true;
  engine::Scene scene("Check");
  // Reads the file into a separate scene first, because this call lists the problems it finds,
  // whereas LoadNow only tells success from failure.
  auto result = engine::ReadSceneFile("scenes/Splash.json", scene);
  ASSERT_TRUE(result.found);
  for (const auto& p : result.problems) ADD_FAILURE() << p;

  engine::Prefs::SetInt("ComicsShown", 1);
  engine::Screen::SetSize(1024, 768);
  ASSERT_TRUE(SceneManager::LoadNow("Splash"));
  engine::GameObject* picture = SceneManager::Active().FindPath("Canvas/Picture");
  ASSERT_NE(picture, nullptr);
  engine::Engine::RunFrames(1);
  EXPECT_EQ(picture->GetComponent<engine::Image>()->sprite(), kNarrow);
  // One key after two readings of the file: reading it into the separate scene did not configure
  // analytics, only the load did.
  EXPECT_EQ(platform.client->initKeys, (std::vector<std::string>{kKey}));
  engine::Engine::RunSeconds(3.0);
  EXPECT_EQ(SceneManager::ActiveName(), "LaunchExpedition");
  engine::AssetDatabase::SetRoot(savedRoot);
  SingletonManager::s_isInstantiated = false;
}
