// Frame CPU time of the expedition cabin at 1920x1080 with the software renderer,
// on a new profile's first expedition (menu -> "start" -> cabin), measured two ways:
//   CabinIdle          the cabin with no dialog: one Engine::Step and the drawer
//   CabinResultDialog  the same with an event-result dialog open over it (message,
//                      three change rows), the open animation finished
// Budget: CabinResultDialog at most 8 ms median (3x the 300-sprite floor of
// render_busy_scene, run it beside this one to compare on the same machine).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/render/SoftwareTarget.h"
#include "expedition/ExpeditionDialogs.h"
#include "progression/GamePlayer.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// Menu, "start", and the cabin of the first expedition; false when a step fails.
// Done once per process: the managers live for the whole run, as in the game.
bool OpenCabinOnce() {
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::PrefsStore::Open(":memory:");
  starhive::InstallOffscreenGame(kW, kH);
  if (!engine::SceneManager::LoadNow("LaunchExpedition")) return false;
  engine::Engine::RunFrames(2);
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp) return false;
  gp->OpenGlobalMap("LaunchExpedition");
  engine::Engine::RunFrames(60);
  return engine::SceneManager::Active().Name() == "Cabin";
}

bool OpenCabin() {
  static const bool open = OpenCabinOnce();
  return open && engine::SceneManager::Active().Name() == "Cabin";
}

void Measure(benchmark::State& state, bool withDialog) {
  if (!OpenCabin()) {
    state.SkipWithError("the cabin of the first expedition did not open");
    return;
  }
  EventResultDialogModel& d = ExpeditionDialogs::EventResult();
  if (!withDialog && d.IsOpen()) {
    d.Close();
    engine::Engine::RunFrames(120);
  }
  if (withDialog && !d.IsOpen()) {
    d.RemoveIconValues();
    d.SetModeSimpleYesConfirm("ID_EXPEDITION_FINISHED");
    d.AddIconValue("art/icons/air.svg", -5);
    d.AddIconValue("art/icons/credits.svg", 20);
    d.AddIconValue("art/icons/mineral_2.svg", 2);
    d.Open();
    engine::Engine::RunFrames(90);  // the open animation has ended
    if (!d.IsOpen()) {
      state.SkipWithError("the result dialog did not open");
      return;
    }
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

void CabinIdle(benchmark::State& state) { Measure(state, false); }
void CabinResultDialog(benchmark::State& state) { Measure(state, true); }

}  // namespace

BENCHMARK(CabinIdle)->Unit(benchmark::kMillisecond);
BENCHMARK(CabinResultDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
