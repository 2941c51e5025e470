// A scene change frame by frame at 1920x1080 with the software renderer, as the player sees it:
// the main menu ("LaunchExpedition") appears, a second later the player starts the first
// expedition of a new profile and the cabin appears. Every frame is one Engine::Step and the
// drawer into an offscreen surface of the window's kind; its time is printed, the longest first.
// The raster cache on disk is the per-user one (XDG_CACHE_HOME): run once with an empty folder
// (cold) and again with the same folder (warm); bench/scene_change.sh does both.
// Budget: no frame longer than 50 ms with a warm cache ("budget met" printed or not).
//
// Run: bench/scene_change.sh build   or   build/bench/bench_scene_change [label]
#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "engine/render/SoftwareTarget.h"
#include "progression/GamePlayer.h"

namespace {
constexpr int kW = 1920, kH = 1080;
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Frame {
  int index;
  std::string scene;
  double ms;
};
}  // namespace

int main(int argc, char** argv) {
  const std::string label = argc > 1 ? argv[1] : "run";
  engine::Log::SetConsoleEnabled(false);
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::PrefsStore::Open(":memory:");
  engine::Random::Seed(3);
  starhive::InstallOffscreenGame(kW, kH);
  engine::SoftwareTarget target(kW, kH);
  std::vector<Frame> frames;
  auto frame = [&](bool loadMenu) {
    auto t0 = Clock::now();
    if (loadMenu && !engine::SceneManager::LoadNow("LaunchExpedition")) return false;
    engine::Engine::Step(engine::Time::kFixedStep);
    target.DrawScenes();
    frames.push_back({static_cast<int>(frames.size()), engine::SceneManager::Active().Name(), Ms(Clock::now() - t0)});
    return true;
  };
  if (!frame(true)) {
    std::fprintf(stderr, "the menu did not load\n");
    return 1;
  }
  for (int i = 0; i < 60; ++i) frame(false);
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp) {
    std::fprintf(stderr, "no profile\n");
    return 1;
  }
  gp->OpenGlobalMap("LaunchExpedition");
  for (int i = 0; i < 90; ++i) frame(false);
  if (engine::SceneManager::Active().Name() != "Cabin") {
    std::fprintf(stderr, "the cabin did not open\n");
    return 1;
  }
  std::vector<Frame> sorted = frames;
  std::sort(sorted.begin(), sorted.end(), [](const Frame& a, const Frame& b) { return a.ms > b.ms; });
  int over = 0;
  for (auto& f : frames) over += f.ms > 50.0 ? 1 : 0;
  std::printf("%s: %zu frames, %d longer than 50 ms; the longest:\n", label.c_str(), frames.size(), over);
  for (size_t i = 0; i < std::min<size_t>(6, sorted.size()); ++i)
    std::printf("  frame %3d  %-18s %8.2f ms\n", sorted[i].index, sorted[i].scene.c_str(), sorted[i].ms);
  std::printf("%s: budget %s (no frame longer than 50 ms)\n", label.c_str(), over == 0 ? "met" : "NOT met");
  engine::Engine::Reset();
  return 0;
}
