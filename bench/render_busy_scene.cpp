// Frame CPU time of a busy screen with the software renderer at 1920x1080,
// against the same picture drawn by bare SDL calls, side by side in one run:
//   BareSdl300Sprites50Texts  300 alpha-blended 64 px textures + 50 cached text
//                             textures, clear, flush (the floor)
//   EngineBusyScene           the same through the engine: a canvas with 300
//                             Images and 50 Texts; one Engine::Step (input,
//                             layout, event system, updates) and the drawer
//   EngineUiTestScene         the interface test scene (assets/scenes/UiTest.json)
// Budget: EngineBusyScene at most 3x BareSdl300Sprites50Texts.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/Fonts.h"
#include "engine/render/ImageAssets.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlDrawer.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"

namespace {

// Times three ways of drawing a frame into the memory surface that Target owns. Layout hands the
// bare and the canvas benchmark the same positions, and Prepare runs first in each benchmark
// because even the bare one takes its sprite and font from the engine's loaders. The two engine
// benchmarks share global engine state, so each begins with Engine::Reset, fills a scene and draws
// it once untimed before its loop. Each timed frame ends in a flush, which keeps the pixel work
// inside the measurement.
constexpr int kW = 1920, kH = 1080, kSprites = 300, kTexts = 50;
constexpr const char* kSprite = "art/ui_test/energy.svg";

struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Target() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Target() {
    // The renderer draws into the surface's pixels, so it has to go before the surface is freed.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

struct Layout {
  std::vector<SDL_Point> sprites, texts;
  Layout() {
    // The fixed seed repeats the same sequence for each Layout. Sprites take their numbers first,
    // so changing kSprites also moves the texts. The remainder keeps a sprite on screen: x is at
    // most 1855, and 1855 + 64 = 1919.
    std::mt19937 rng(7);
    for (int i = 0; i < kSprites; ++i) sprites.push_back({static_cast<int>(rng() % (kW - 64)), static_cast<int>(rng() % (kH - 64))});
    for (int i = 0; i < kTexts; ++i) texts.push_back({static_cast<int>(rng() % (kW - 400)), static_cast<int>(rng() % (kH - 40))});
  }
};

// The index makes each string different, so the texts can't share one rendered picture.
std::string TextLine(int i) { return "Сектор " + std::to_string(i) + " — Sector " + std::to_string(i); }

void Prepare() {
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::Screen::SetSize(kW, kH);
  engine::RegisterUiTypes();
}

void BareSdl300Sprites50Texts(benchmark::State& state) {
  Prepare();
  Target t;
  Layout l;
  // One 64x64 texture serves all 300 copies, and it is drawn at its own size, so no scaling enters
  // the floor.
  SDL_Surface* s = engine::ImageAssets::Rasterize(kSprite, 64, 64, false);
  SDL_Texture* sprite = SDL_CreateTextureFromSurface(t.renderer, s);
  SDL_FreeSurface(s);
  SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Texture*> texts;
  std::vector<SDL_Rect> textRects;
  TTF_Font* font = engine::Fonts::Get(engine::kDefaultFont, false, 24);
  for (int i = 0; i < kTexts; ++i) {
    SDL_Surface* ts = TTF_RenderUTF8_Blended(font, TextLine(i).c_str(), SDL_Color{255, 255, 255, 255});
    texts.push_back(SDL_CreateTextureFromSurface(t.renderer, ts));
    // Width and height are read before the surface is freed; the text is later copied unscaled.
    textRects.push_back({l.texts[i].x, l.texts[i].y, ts->w, ts->h});
    SDL_FreeSurface(ts);
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(t.renderer, 11, 13, 36, 255);
    SDL_RenderClear(t.renderer);
    for (int i = 0; i < kSprites; ++i) {
      SDL_Rect d{l.sprites[i].x, l.sprites[i].y, 64, 64};
      // Full modulation leaves the picture unchanged, but the calls' cost counts towards the
      // floor.
      SDL_SetTextureColorMod(sprite, 255, 255, 255);
      SDL_SetTextureAlphaMod(sprite, 255);
      SDL_RenderCopy(t.renderer, sprite, nullptr, &d);
    }
    for (int i = 0; i < kTexts; ++i) {
      SDL_SetTextureColorMod(texts[i], 255, 255, 255);
      SDL_RenderCopy(t.renderer, texts[i], nullptr, &textRects[i]);
    }
    // SDL may queue render commands; without the flush their drawing could fall outside this
    // iteration.
    SDL_RenderFlush(t.renderer);
    benchmark::DoNotOptimize(t.surface->pixels);
  }
  // Textures belong to the renderer, so they are destroyed before t goes out of scope.
  for (auto* x : texts) SDL_DestroyTexture(x);
  SDL_DestroyTexture(sprite);
}

void EngineBusyScene(benchmark::State& state) {
  Prepare();
  engine::Engine::Reset();
  engine::InstallUiRuntime();
  Layout l;
  engine::GameObject* canvas = engine::CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  // Anchor and pivot both sit at the top left corner, and y grows upwards here but downwards in
  // SDL, hence the minus: the SDL point (100, 200) becomes (100, -200).
  auto place = [&](const std::string& name, SDL_Point p, engine::Vec2 size) {
    engine::GameObject* o = canvas->CreateChild(name);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->m_anchorMin = rt->m_anchorMax = {0, 1};
    rt->m_pivot = {0, 1};
    rt->m_sizeDelta = size;
    rt->SetAnchoredPosition({static_cast<float>(p.x), -static_cast<float>(p.y)});
    return o;
  };
  for (int i = 0; i < kSprites; ++i) {
    auto* img = place("S" + std::to_string(i), l.sprites[i], {64, 64})->AddComponent<engine::Image>();
    img->SetSprite(kSprite);
    img->m_color = {1, 1, 1, 1};
  }
  for (int i = 0; i < kTexts; ++i) {
    auto* txt = place("T" + std::to_string(i), l.texts[i], {400, 40})->AddComponent<engine::Text>();
    txt->m_text = TextLine(i);
    txt->m_fontSize = 24;
    txt->m_horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    txt->m_color = {1, 1, 1, 1};
  }
  Target t;
  // Declared after t, so the drawer is destroyed while its renderer still exists.
  engine::SdlDrawer drawer(t.renderer);
  engine::Engine::RunFrames(2);
  drawer.DrawScenes();  // rasterize and render the texts once, as the first frame on screen does
  for (auto _ : state) {
    // A constant step advances the engine equally in each iteration, however long the frame really
    // took.
    engine::Engine::Step(engine::Time::kFixedStep);
    drawer.DrawScenes();
    SDL_RenderFlush(t.renderer);
    benchmark::DoNotOptimize(t.surface->pixels);
  }
  // Read once after the loop and reported as it stands, not divided by the iterations.
  state.counters["rasterized"] = drawer.stats().rasterizedImages;
  engine::Engine::Reset();
}

void EngineUiTestScene(benchmark::State& state) {
  Prepare();
  engine::Engine::Reset();
  engine::InstallUiRuntime();
  engine::InstallSceneFileReaders();
  // A failed load ends the benchmark before the loop, so an empty scene is never timed.
  if (!engine::SceneManager::LoadNow("UiTest")) {
    state.SkipWithError("the UiTest scene did not load");
    return;
  }
  Target t;
  engine::SdlDrawer drawer(t.renderer);
  engine::Engine::RunFrames(2);
  drawer.DrawScenes();
  for (auto _ : state) {
    engine::Engine::Step(engine::Time::kFixedStep);
    drawer.DrawScenes();
    SDL_RenderFlush(t.renderer);
    benchmark::DoNotOptimize(t.surface->pixels);
  }
  engine::Engine::Reset();
}

}  // namespace

// No ratio is computed here; the budget is judged by comparing the first two rows.
BENCHMARK(BareSdl300Sprites50Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineBusyScene)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineUiTestScene)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
