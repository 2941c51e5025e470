// Frame cost of the game's busiest screen against the 300-sprite floor at 1920x1080 with the
// software renderer, in instructions (callgrind) and in time (interleaved, frame by frame):
//   floor        300 alpha-blended 64 px textures + 50 cached text textures, clear, flush:
//                bare SDL calls into an offscreen surface
//   cabin        the cabin of a new profile's first expedition, no dialog: Engine::Step and
//                the drawer into the same kind of surface
//   cabin_event  the same with the event dialog open (its open animation finished)
// A pointer rests over the middle of the screen, as a mouse does on a desktop.
// Run under callgrind for the instruction counts (bench/frame_instructions.sh does, and prints
// the ratios); without valgrind the program prints median frame times.
// Budget: cabin_event at most 2x the floor in instructions; printed as "budget met" or not.
//
// Run: bench/frame_instructions.sh build   or   build/bench/bench_frame_instructions [frames]
#include <SDL.h>
#include <SDL_ttf.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/input/Input.h"
#include "engine/render/Fonts.h"
#include "engine/render/ImageAssets.h"
#include "engine/render/SoftwareTarget.h"
#include "expedition/Expedition.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/Resources.h"
#include "progression/GamePlayer.h"

namespace {

constexpr int kW = 1920, kH = 1080, kSprites = 300, kTexts = 50;

struct Floor {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* sprite = nullptr;
  std::vector<SDL_Rect> sprites;
  std::vector<SDL_Texture*> texts;
  std::vector<SDL_Rect> textRects;

  Floor() {
    std::mt19937 rng(7);
    for (int i = 0; i < kSprites; ++i)
      sprites.push_back({static_cast<int>(rng() % (kW - 64)), static_cast<int>(rng() % (kH - 64)), 64, 64});
    SDL_Surface* s = engine::ImageAssets::Rasterize("art/ui_test/energy.svg", 64, 64, false);
    sprite = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
    TTF_Font* font = engine::Fonts::Get(engine::kDefaultFont, false, 24);
    for (int i = 0; i < kTexts; ++i) {
      std::string line = "Сектор " + std::to_string(i) + " — Sector " + std::to_string(i);
      SDL_Surface* ts = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
      texts.push_back(SDL_CreateTextureFromSurface(renderer, ts));
      textRects.push_back({static_cast<int>(rng() % (kW - 400)), static_cast<int>(rng() % (kH - 40)), ts->w, ts->h});
      SDL_FreeSurface(ts);
    }
  }
  ~Floor() {
    for (auto* t : texts) SDL_DestroyTexture(t);
    SDL_DestroyTexture(sprite);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void Frame() {
    SDL_SetRenderDrawColor(renderer, 11, 13, 36, 255);
    SDL_RenderClear(renderer);
    for (auto& d : sprites) {
      SDL_SetTextureColorMod(sprite, 255, 255, 255);
      SDL_SetTextureAlphaMod(sprite, 255);
      SDL_RenderCopy(renderer, sprite, nullptr, &d);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      SDL_SetTextureColorMod(texts[i], 255, 255, 255);
      SDL_RenderCopy(renderer, texts[i], nullptr, &textRects[i]);
    }
    SDL_RenderFlush(renderer);
  }
};

bool OpenCabin() {
  engine::PrefsStore::Open(":memory:");
  engine::Random::Seed(3);
  starhive::InstallOffscreenGame(kW, kH);
  if (!engine::SceneManager::LoadNow("LaunchExpedition")) return false;
  engine::Engine::RunFrames(2);
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp) return false;
  gp->OpenGlobalMap("LaunchExpedition");
  engine::Engine::RunFrames(60);
  return engine::SceneManager::Active().Name() == "Cabin" && engine::FindObjectOfType<Expedition>();
}

// Turns until a turn opens the event dialog (supplies refilled), then its open animation.
bool OpenEventDialog() {
  for (int i = 0; i < 200 && !ExpeditionDialogs::Event().IsOpen(); ++i) {
    Expedition* e = engine::FindObjectOfType<Expedition>();
    if (!e) return false;
    for (BasicResource* r :
         {static_cast<BasicResource*>(e->m_Air.Get()), static_cast<BasicResource*>(e->m_Food.Get()),
          static_cast<BasicResource*>(e->m_Fuel.Get()), static_cast<BasicResource*>(e->m_Health.Get()),
          static_cast<BasicResource*>(e->m_Strength.Get())})
      if (r) r->m_CurrentValue = r->m_MaxValue;
    e->makeStepImplementation();
    engine::Engine::RunFrames(2);
    for (auto* d : {static_cast<DialogModelBase*>(&ExpeditionDialogs::EventResult()),
                    static_cast<DialogModelBase*>(&ExpeditionDialogs::Confirm())})
      if (d->IsOpen()) d->Close();
  }
  engine::Engine::RunFrames(90);
  return ExpeditionDialogs::Event().IsOpen();
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  // FRAME_PROFILE=1: no client requests, for a profile of your own (valgrind --toggle-collect=...).
  const bool underValgrind = RUNNING_ON_VALGRIND != 0 && !std::getenv("FRAME_PROFILE");
  engine::Log::SetConsoleEnabled(false);
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  if (!OpenCabin()) {
    std::fprintf(stderr, "the cabin of the first expedition did not open\n");
    return 1;
  }
  Floor floor;
  engine::SoftwareTarget target(kW, kH);
  engine::Input::InjectPointerMove({kW / 2.0f, kH / 2.0f}, false);
  auto cabinFrame = [&] {
    engine::Engine::Step(engine::Time::kFixedStep);
    target.DrawScenes();
  };
  // The first frame rasterizes pictures and texts, as the first frame on screen does.
  floor.Frame();
  cabinFrame();
  cabinFrame();

  struct Case {
    const char* name;
    std::function<void()> frame;
    std::vector<double> ms;
  };
  std::vector<Case> cases{{"floor", [&] { floor.Frame(); }, {}}, {"cabin", cabinFrame, {}}};
  auto measure = [&](Case& c) {
    if (underValgrind) {
      CALLGRIND_TOGGLE_COLLECT;
      for (int i = 0; i < frames; ++i) c.frame();
      CALLGRIND_TOGGLE_COLLECT;
      CALLGRIND_DUMP_STATS_AT(c.name);
      return;
    }
    for (int i = 0; i < frames; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      c.frame();
      c.ms.push_back(Ms(std::chrono::steady_clock::now() - t0));
    }
  };
  measure(cases[0]);
  measure(cases[1]);
  if (!OpenEventDialog()) {
    std::fprintf(stderr, "no turn opened the event dialog\n");
    return 1;
  }
  cabinFrame();
  cases.push_back({"cabin_event", cabinFrame, {}});
  measure(cases[2]);
  // FRAME_SHOT=file.bmp: the measured dialog frame as a picture, to see what was measured.
  if (const char* shot = std::getenv("FRAME_SHOT"); shot && *shot) SDL_SaveBMP(target.surface(), shot);
  if (!underValgrind) {
    // Interleaved: one floor frame, one dialog frame, again and again.
    std::vector<double> fl, ev;
    for (int i = 0; i < frames; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      floor.Frame();
      auto t1 = std::chrono::steady_clock::now();
      cabinFrame();
      ev.push_back(Ms(std::chrono::steady_clock::now() - t1));
      fl.push_back(Ms(t1 - t0));
    }
    std::printf("frames %d at %dx%d, median ms (interleaved):\n", frames, kW, kH);
    std::printf("  floor        %8.3f\n  cabin        %8.3f\n  cabin_event  %8.3f  (%.2fx the floor)\n", Median(fl),
                Median(cases[1].ms), Median(ev), Median(ev) / Median(fl));
  }
  engine::Engine::Reset();
  return 0;
}
