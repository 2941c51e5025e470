// Frame CPU time of the opening comics at 1920x1080 with the software renderer, one
// Engine::Step and the drawer per iteration, on the frames with the most animation:
//   ComicsSwarm      frame 1 from the moment it appears: 21 Hive ships pop in one by
//                    one over a nebula background, then the frame holds
//   ComicsExplosions frame 6 from the moment it appears: 20 ships explode one after
//                    the other (an animation state each: fade, burst scale and fade)
//   ComicsJump       frame 10: the flagship climbs, the burning world sinks and fades
//                    into the second sky, the camera shakes
//   EpisodePage      galaxy 2's first page, its Hive ship rocking endlessly
// Each runs a fixed number of frames from the frame's start, so every iteration is a
// frame of the animation. Budget: the cabin's, at most 8 ms median per frame
// (run bench_cabin_frame beside it to compare on the same machine). ComicsJump is over
// it: during its 3 s cross-fade two full-screen pictures are drawn translucent, which
// the software drawer pays for per pixel (about 30 ms a frame against 2 ms before
// and after).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/render/SoftwareTarget.h"
#include "foundation/Constants.h"
#include "foundation/PrefsExtensions.h"
#include "progression/GamePlayer.h"
#include "screens/comics/Comics.h"

namespace {

constexpr int kW = 1920, kH = 1080;

bool InstallOnce() {
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::PrefsStore::Open(":memory:");
  starhive::InstallOffscreenGame(kW, kH);
  PrefsExtensions::SetBool(Constants::PrefKeys::c_ComicsShown, true);
  return engine::SceneManager::LoadNow("LaunchExpedition");
}

bool Installed() {
  static const bool ok = InstallOnce();
  return ok;
}

// The opening comics, opened afresh and advanced until frame k has just appeared.
Comics* OpeningAt(int k) {
  if (!Installed() || !engine::SceneManager::LoadNow("Comics")) return nullptr;
  engine::Engine::RunFrames(2);
  Comics* c = engine::FindObjectOfType<Comics>();
  while (c && c->comicsFrame < k) {
    engine::Engine::RunFrames(125);  // past the two seconds of the frame shown
    c->nextFrame();
  }
  if (!c) return nullptr;
  const double asked = engine::Time::time();
  while (c->timeFromFrameStart < asked) engine::Engine::RunFrames(1);  // the fade is over
  return c;
}

void Run(benchmark::State& state, bool ok, const char* what) {
  if (!ok) {
    state.SkipWithError(what);
    return;
  }
  engine::SoftwareTarget t(kW, kH);
  t.DrawScenes();  // rasterize pictures and texts once, as the first frame on screen does
  for (auto _ : state) {
    engine::Engine::Step(engine::Time::kFixedStep);
    t.DrawScenes();
    benchmark::DoNotOptimize(t.surface()->pixels);
  }
  state.counters["rasterized"] = t.drawer().stats().rasterizedImages;
}

void ComicsSwarm(benchmark::State& state) { Run(state, OpeningAt(1) != nullptr, "the comics did not reach frame 1"); }
void ComicsExplosions(benchmark::State& state) {
  Run(state, OpeningAt(6) != nullptr, "the comics did not reach frame 6");
}
void ComicsJump(benchmark::State& state) { Run(state, OpeningAt(10) != nullptr, "the comics did not reach frame 10"); }

void EpisodePage(benchmark::State& state) {
  bool ok = Installed();
  if (ok) {
    GamePlayer* gp = GamePlayer::Instance();
    ok = gp != nullptr;
    if (ok) {
      gp->m_DisplayedGalaxy = 1;
      gp->m_sceneToReturn = "GlobalMap";
      ok = engine::SceneManager::LoadNow("ComicsEpisodes");
      engine::Engine::RunFrames(130);  // the curtain has lifted
    }
  }
  Run(state, ok, "the galaxy comics did not open");
}

}  // namespace

BENCHMARK(ComicsSwarm)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(ComicsExplosions)->Unit(benchmark::kMillisecond)->Iterations(360);
BENCHMARK(ComicsJump)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(EpisodePage)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_MAIN();
