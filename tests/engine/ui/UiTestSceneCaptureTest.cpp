// Loads the interface test scene (Latin and Cyrillic text, pictures, a scroll
// list, buttons) and renders it headless at three screen shapes. The PNGs go to
// $STARHIVE_CAPTURE_DIR (or the test temp folder) for people to look at; the
// test checks what can be checked by machine: the scene reads without problems
// and the picture shows the parts where the layout puts them.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "UiTestUtil.h"
#include "engine/backend/Backend.h"
#include "support/TempAssets.h"
#include "engine/core/Log.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Text.h"

namespace {

struct Pixel {
  int r, g, b;
};

Pixel At(SDL_Surface* s, int x, int y) {
  Uint32 v = 0;
  auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
  std::memcpy(&v, row + x * 4, 4);
  Uint8 r, g, b;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return {r, g, b};
}

bool Amberish(Pixel p) { return p.r > 180 && p.g > 100 && p.g < 220 && p.b < 120; }

class UiTestScene : public uitest::UiFixture {};

TEST_F(UiTestScene, ReadsCleanlyAndDrawsAtThreeScreenShapes) {
  engine::InstallSceneFileReaders();
  engine::LogCapture log;
  ASSERT_TRUE(engine::SceneManager::LoadNow("UiTest"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].message);

  auto backend = engine::CreateHeadlessBackend();
  engine::BackendConfig cfg;
  cfg.headless = true;
  ASSERT_TRUE(backend->Init(cfg, nullptr));

  const char* env = std::getenv("STARHIVE_CAPTURE_DIR");
  // Kept only when asked for by STARHIVE_CAPTURE_DIR; otherwise removed with the test.
  std::filesystem::path dir = env && *env ? std::filesystem::path(env) : MakeTestTempFolder("ui_capture");
  struct Shape {
    int w, h;
  };
  for (Shape s : {Shape{1280, 720}, Shape{1920, 1080}, Shape{1024, 768}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    backend->SetScreenSize(s.w, s.h);
    engine::Engine::RunFrames(2);
    std::string file = (dir / ("ui_test_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png")).string();
    ASSERT_TRUE(backend->Screenshot(file));
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, s.w);
    EXPECT_EQ(png->h, s.h);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    ASSERT_NE(rgb, nullptr);

    // The camera's background shows between the panels; the panels' amber frames are where the layout put them.
    auto find = [&](const char* path) {
      return engine::SceneManager::Active().FindPath(path)->GetComponent<engine::RectTransform>()->ScreenRect();
    };
    engine::Rect left = find("Canvas/Left"), right = find("Canvas/Right"), launch = find("Canvas/Bottom/Launch");
    EXPECT_LT(left.x + left.w, right.x) << "the side panels overlap";
    Pixel bg = At(rgb, 4, s.h / 2);
    EXPECT_NEAR(bg.r, 0x0B, 3);
    EXPECT_NEAR(bg.b, 0x24, 3);
    // A point on the left panel's outline (its frame is amber, 3 units wide at the left edge).
    int fx = static_cast<int>(left.x + 2.5f * left.w / 720.0f);
    int fy = s.h - static_cast<int>(left.y + left.h * 0.5f);
    EXPECT_TRUE(Amberish(At(rgb, fx, fy))) << "no frame at " << fx << "," << fy;
    // The launch button's face is amber.
    Pixel face = At(rgb, static_cast<int>(launch.x + launch.w * 0.1f), s.h - static_cast<int>(launch.y + launch.h * 0.5f));
    EXPECT_TRUE(Amberish(face)) << face.r << "," << face.g << "," << face.b;
    SDL_FreeSurface(rgb);
  }
  std::cout << "[ capture ] " << dir.string() << "\n";
  backend->Shutdown();
}

}  // namespace
