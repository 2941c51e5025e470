// The balance simulator's speed on the shipped data: whole flights per second on one
// core (one world in this process, careful campaigns from new profiles) and on all
// cores (the forked workers of `starhive simulate`), and the campaign of 200 runs the
// designer asks for.
//
// Run: bench_simulate --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// Budget: the campaign of 200 runs (BM_Campaign200AllCores) well under a minute.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/Registration.h"
#include "engine/core/Log.h"
#include "sim/Simulator.h"

namespace {

void Register() { starhive::RegisterGameTypes(); }

// One core: campaigns in this process, one after another.
void BM_FlightsOneCore(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  sim::World world(STARHIVE_ASSETS_DIR, Register);
  size_t flights = 0;
  int run = 0;
  for (auto _ : state) {
    sim::RunRecord r = world.Play(sim::Policy::Careful, sim::RunSeed(1, run++), -1, 600);
    flights += r.expeditions.size();
  }
  state.counters["flights_per_s"] = benchmark::Counter(static_cast<double>(flights), benchmark::Counter::kIsRate);
  state.counters["flights_per_campaign"] =
      benchmark::Counter(static_cast<double>(flights) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FlightsOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every core: `runs` campaigns spread over one worker per core.
void Campaigns(benchmark::State& state, int runs) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  sim::SimOptions o;
  o.dataDir = STARHIVE_ASSETS_DIR;
  o.runs = runs;
  o.seed = 1;
  o.campaign = true;
  size_t flights = 0;
  for (auto _ : state) {
    for (const auto& r : sim::PlayRuns(o, sim::Policy::Careful, Register, {})) flights += r.expeditions.size();
  }
  state.counters["flights_per_s"] = benchmark::Counter(static_cast<double>(flights), benchmark::Counter::kIsRate);
  state.counters["cores"] = static_cast<double>(::sysconf(_SC_NPROCESSORS_ONLN));
}
void BM_FlightsAllCores(benchmark::State& state) { Campaigns(state, 60); }
BENCHMARK(BM_FlightsAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Campaign200AllCores(benchmark::State& state) { Campaigns(state, 200); }
BENCHMARK(BM_Campaign200AllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
