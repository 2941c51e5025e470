// Fully opaque pictures are copied without blending when drawn untinted; a fade
// of the same picture must still blend with what is behind it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "UiTestUtil.h"
#include "engine/backend/Backend.h"
#include "support/TempAssets.h"

namespace {

// Copies one pixel's four bytes out and lets the surface's own format unpack them, so the channel
// order doesn't matter, but the surface must have 32 bits per pixel. Rows are stepped by pitch,
// since a row can be longer than width * 4. x and y have to lie inside the surface.
SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
  Uint32 v = 0;
  std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
  SDL_Color c{};
  SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

class OpaqueImages : public uitest::UiFixture {};

TEST_F(OpaqueImages, FadedOpaquePictureStillBlends) {
  namespace fs = std::filesystem;
  fs::path root = MakeTestTempFolder("opaque_assets");
  fs::create_directories(root / "art");
  std::ofstream(root / "art/red.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
         "<rect width=\"64\" height=\"64\" fill=\"#ff0000\"/></svg>";
  std::ofstream(root / "art/blue.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
         "<rect width=\"64\" height=\"64\" fill=\"#0000ff\"/></svg>";
  engine::AssetDatabase::SetRoot(root.string());

  engine::GameObject* canvas = MakeCanvas();
  AddImage(MakeRect(canvas, "Back", {0, 0}, {400, 400}))->SetSprite("art/blue.svg");
  engine::Image* front = AddImage(MakeRect(canvas, "Front", {-100, 0}, {100, 100}));
  front->SetSprite("art/red.svg");
  engine::Image* faded = AddImage(MakeRect(canvas, "Faded", {100, 0}, {100, 100}));
  faded->SetSprite("art/red.svg");
  // Same file as "Front", so apart from its place only the half alpha sets this picture apart.
  faded->SetColor(engine::Color{1, 1, 1, 0.5f});

  auto backend = engine::CreateHeadlessBackend();
  engine::BackendConfig cfg;
  cfg.headless = true;
  cfg.width = 640;
  cfg.height = 480;
  ASSERT_TRUE(backend->Init(cfg, nullptr));
  backend->SetScreenSize(640, 480);
  engine::Engine::RunFrames(2);
  std::string file = (root / "shot.png").string();
  ASSERT_TRUE(backend->Screenshot(file));
  SDL_Surface* png = IMG_Load(file.c_str());
  ASSERT_NE(png, nullptr);
  // PixelAt needs four bytes per pixel, whatever layout the PNG was loaded with.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(png);
  ASSERT_NE(s, nullptr);
  SDL_Color solid = PixelAt(s, 220, 240);   // centre of "Front"
  SDL_Color blended = PixelAt(s, 420, 240);  // centre of "Faded"
  // Image rows count from the top: row 120 is above both red squares (rows 190 to 290) but inside
  // the blue one (rows 40 to 440).
  SDL_Color back = PixelAt(s, 320, 120);     // the background alone
  SDL_FreeSurface(s);
  EXPECT_GT(solid.r, 240);
  EXPECT_LT(solid.b, 15);
  EXPECT_GT(back.b, 240);
  EXPECT_LT(back.r, 15);
  // Half red over blue: both channels clearly present.
  EXPECT_GT(blended.r, 90);
  // Half of 255 is about 128 in each channel; a plain copy would leave red near 255 and blue near
  // 0.
  EXPECT_LT(blended.r, 170);
  EXPECT_GT(blended.b, 90);
  EXPECT_LT(blended.b, 170);
  backend->Shutdown();
  // The root is static, so later tests in this process would otherwise look for their assets in
  // the temp folder.
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
}

}  // namespace
