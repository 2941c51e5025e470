// Cost of advancing running tweens once a frame.
//
//   bench_tween_update --benchmark_filter=Tween
//
// Each tween is an endless ping-pong, so every frame moves every one of them.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Graphic.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace {

using engine::Engine;
using engine::Tween;

// Times the tween pass on its own and inside a whole engine frame. Setup clears the engine and the
// tween list, then gives each of count new objects one endless tween of the chosen kind; the
// benchmark loop after it only steps time. Tint is the target of the colour tweens and merely
// stores what it is given, so drawing adds nothing to their cost. Both benchmarks cancel their
// tweens and reset the engine at the end, because this state is global.
class Tint : public engine::Component, public engine::IColorTarget {
 public:
  ENGINE_COMPONENT(Tint)
  engine::Color color;
  engine::Color GetColor() const override { return color; }
  void SetColor(engine::Color c) override { color = c; }
};

enum class Kind { Move, Color, Value };

void Setup(Kind kind, int count, float* sink) {
  Engine::Reset();
  Tween::CancelAll();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* o = engine::CreateObject("Tweened");
    switch (kind) {
      case Kind::Move:
        // Ends and durations differ per object: with i = 999 the tween runs to x = 1099 in 1.999
        // s, so the turns spread over many frames.
        Tween::Move(o, {100.0f + i, 50, 0}, 1.0f + i * 0.001f).SetEase(engine::Ease::OutSine).SetLoopPingPong();
        break;
      case Kind::Color:
        Tween::Color(o->AddComponent<Tint>(), engine::Color{0, 0, 0, 0}, 1.0f).SetLoopPingPong();
        break;
      case Kind::Value:
        Tween::Value(o, 0.0f, 1.0f, 1.0f, [sink](float v) { *sink += v; }).SetEase(engine::Ease::OutElastic)
            .SetLoopPingPong();
        break;
    }
  }
}

// Only the tween pass of a frame.
void BM_TweenUpdate(benchmark::State& state, Kind kind) {
  engine::Log::SetConsoleEnabled(false);
  float sink = 0;
  int count = static_cast<int>(state.range(0));
  Setup(kind, count, &sink);
  for (auto _ : state) {
    // UpdateAll is called without Engine::Step here, so the clock has to be advanced by hand.
    engine::Time::Advance(engine::Time::kFixedStep);
    Tween::UpdateAll();
  }
  benchmark::DoNotOptimize(sink);
  if (Tween::Count() != count) state.SkipWithError("tweens ended early");
  state.SetItemsProcessed(state.iterations() * count);
  // Value tweens hold a pointer to the local sink, so they must be gone before it is.
  Tween::CancelAll();
  Engine::Reset();
}

// A whole engine frame over the same objects, with and without their tweens.
void BM_FrameWithTweens(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  float sink = 0;
  int count = static_cast<int>(state.range(0));
  Setup(Kind::Move, count, &sink);
  // With a second argument of 0 the objects stay and only their tweens go, which gives the
  // baseline for the other row.
  if (state.range(1) == 0) Tween::CancelAll();
  for (auto _ : state) Engine::Step(engine::Time::kFixedStep);
  state.SetItemsProcessed(state.iterations() * count);
  Tween::CancelAll();
  Engine::Reset();
}

BENCHMARK_CAPTURE(BM_TweenUpdate, Move, Kind::Move)->Arg(1000);
BENCHMARK_CAPTURE(BM_TweenUpdate, Color, Kind::Color)->Arg(1000);
BENCHMARK_CAPTURE(BM_TweenUpdate, Value, Kind::Value)->Arg(1000);
BENCHMARK(BM_FrameWithTweens)->Args({1000, 0})->Args({1000, 1});

}  // namespace

BENCHMARK_MAIN();
