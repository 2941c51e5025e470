// Frame CPU time of the galaxy map at 1920x1080 with the software renderer, on the
// largest shipped map (galaxy 5, 9 x 9 with 40 sector cells) with a sector of mixed
// result and kind charted in every one of its cells, measured two ways:
//   GlobalMapIdle       the map at rest: one Engine::Step and the drawer
//   GlobalMapScrolling  the same while the surface moves every frame (a drag back
//                       and forth across the map)
// Budget: both at most the cabin's figure (bench_cabin_frame CabinResultDialog);
// run bench_render_busy_scene beside it for the bare-SDL floor of the machine.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/Registration.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "progression/GamePlayer.h"
#include "screens/globalmap/GlobalMapSurface.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// Every sector cell of galaxy 5's first map gets a known sector; results and kinds
// take turns so every look of a cell is drawn.
void ChartWholeGalaxy(GamePlayer& gp) {
  gp.m_CurrentGalaxy = gp.m_DisplayedGalaxy = 4;
  gp.m_GalaxyMapIndexes[4] = 0;
  gp.lastLoadedMap = -1;
  gp.LoadEpisodeMap(4);
  static const Sector::ResultType results[] = {Sector::ResultType::Passed, Sector::ResultType::Failed,
                                               Sector::ResultType::Passed, Sector::ResultType::Skipped};
  static const Sector::Type types[] = {Sector::Type::Normal, Sector::Type::Penalty_HardJump, Sector::Type::Story,
                                       Sector::Type::Penalty_DarkSector, Sector::Type::Bonus};
  int n = 0;
  for (int r = 0; r < gp.MAX_GLOBALMAP_ROWS; ++r)
    for (int c = 0; c < gp.MAX_GLOBALMAP_COLUMNS; ++c) {
      GlobalMapCell* cell = gp.Cell(r, c);
      if (!cell || cell->Type() != GlobalMapSectorType::Sector) continue;
      auto s = std::make_shared<Sector>();
      s->SetSectorName("BNC" + std::to_string(5000 + n) + "-ZZ");
      s->SetGalaxy(4);
      s->SetGlobalMapRow(r);
      s->SetGlobalMapColumn(c);
      s->SetResult(results[n % 4]);
      s->SetSectorType(types[n % 5]);
      s->SetDistance(2.0f);
      s->SetDistanceBest(1.0f);
      s->SetDifficulty(n % 5);
      gp.Sectors().Set(s->SectorName(), s);
      ++n;
    }
}

bool OpenMapOnce() {
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::PrefsStore::Open(":memory:");
  starhive::InstallOffscreenGame(kW, kH);
  if (!engine::SceneManager::LoadNow("LaunchExpedition")) return false;
  engine::Engine::RunFrames(2);
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp) return false;
  ChartWholeGalaxy(*gp);
  if (!engine::SceneManager::LoadNow("GlobalMap")) return false;
  engine::Engine::RunFrames(90);  // the cells have moved into place, the curtain has faded
  return engine::SceneManager::Active().Name() == "GlobalMap";
}

bool OpenMap() {
  static const bool open = OpenMapOnce();
  return open && engine::SceneManager::Active().Name() == "GlobalMap";
}

void Measure(benchmark::State& state, bool scrolling) {
  if (!OpenMap()) {
    state.SkipWithError("the galaxy map did not open");
    return;
  }
  auto lists = engine::FindObjectsOfType<GlobalMapScrollList>();
  engine::RectTransform* content = lists.empty() ? nullptr : lists.front()->m_contentPanel.Get();
  if (!content) {
    state.SkipWithError("the galaxy map has no surface");
    return;
  }
  int cells = 0;
  for (GlobalMapSector* c : engine::FindObjectsOfType<GlobalMapSector>()) cells += c->GetSector() ? 1 : 0;
  const engine::Vec2 home = content->anchoredPosition();
  engine::SoftwareTarget t(kW, kH);
  t.DrawScenes();
  int frame = 0;
  for (auto _ : state) {
    if (scrolling) {
      // 12 canvas units a frame, across 600 units and back.
      const float phase = static_cast<float>(frame++ % 100) / 100.0f;
      const float offset = (phase < 0.5f ? phase : 1.0f - phase) * 1200.0f - 300.0f;
      content->SetAnchoredPosition({home.x + offset, home.y + offset * 0.5f});
    }
    engine::Engine::Step(engine::Time::kFixedStep);
    t.DrawScenes();
    benchmark::DoNotOptimize(t.surface()->pixels);
  }
  content->SetAnchoredPosition(home);
  state.counters["sectors"] = cells;
  state.counters["rasterized"] = t.drawer().stats().rasterizedImages;
}

void GlobalMapIdle(benchmark::State& state) { Measure(state, false); }
void GlobalMapScrolling(benchmark::State& state) { Measure(state, true); }

}  // namespace

BENCHMARK(GlobalMapIdle)->Unit(benchmark::kMillisecond);
BENCHMARK(GlobalMapScrolling)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
