/*
 * Checks how coroutines started on a component are suspended, resumed and stopped. StartRoutine
 * runs a body up to its first wait; Engine::RunFrames then advances the engine in steps of 1/60 s,
 * and waits that have come due continue. The bodies append words to a log, so a test can compare
 * the order of steps with the number of frames run. A routine belongs to the component that
 * started it and ends when that component is disabled, deactivated or destroyed.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Owns the routines and collects their trace. The log dies with the component, so it may be read
// only while the owner is alive.
struct Owner : Component {
  std::vector<std::string> log;
};

// Passes through a frame wait, a timed wait and an end-of-frame wait in turn, leaving a different
// word after each resume.
Routine Steps(Owner* o) {
  o->log.push_back("start");
  co_await NextFrame();
  o->log.push_back("frame");
  co_await Seconds(0.5);
  o->log.push_back("half");
  co_await EndOfFrame();
  o->log.push_back("end");
}

Routine Inner(Owner* o) {
  o->log.push_back("inner-a");
  co_await Seconds(0.1);
  o->log.push_back("inner-b");
}

Routine Outer(Owner* o) {
  o->log.push_back("outer-a");
  // Awaiting a routine starts it within the same step and holds the outer one until the inner body
  // has ended.
  co_await Inner(o);
  o->log.push_back("outer-b");
}

class Routines : public EngineTest {};
}  // namespace

TEST_F(Routines, RunAtOnceThenResumeOnLaterFrames) {
  auto* o = CreateObject("o")->AddComponent<Owner>();
  o->StartRoutine(Steps(o));
  EXPECT_EQ(o->log, (std::vector<std::string>{"start"})) << "runs synchronously up to its first wait";
  Engine::RunFrames(1);
  EXPECT_EQ(o->log.back(), "frame");
  Engine::RunFrames(29);  // 29/60 s after the wait began: not yet
  EXPECT_EQ(o->log.back(), "frame");
  Engine::RunFrames(1);  // 30/60 s
  EXPECT_EQ(o->log, (std::vector<std::string>{"start", "frame", "half", "end"}))
      << "EndOfFrame resumes in the same frame, after the update pass";
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0);
}

TEST_F(Routines, GameSecondsFollowTheTimeScaleRealSecondsDoNot) {
  auto* o = CreateObject("o")->AddComponent<Owner>();
  struct R {
    static Routine Game(Owner* o) {
      co_await Seconds(0.2);
      o->log.push_back("game");
    }
    static Routine Real(Owner* o) {
      co_await RealSeconds(0.2);
      o->log.push_back("real");
    }
  };
  o->StartRoutine(R::Game(o));
  o->StartRoutine(R::Real(o));
  // At scale 0 game time stands still, so the 30 frames (0.5 s) complete only the real wait of 0.2
  // s.
  Time::SetTimeScale(0);
  Engine::RunFrames(30);
  EXPECT_EQ(o->log, (std::vector<std::string>{"real"}));
  Time::SetTimeScale(1);
  // The game wait of 0.2 s is 12 frames long; the thirteenth leaves room for rounding.
  Engine::RunFrames(13);
  EXPECT_EQ(o->log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(Routines, NestedRoutineRunsToItsEndInsideTheOuter) {
  auto* o = CreateObject("o")->AddComponent<Owner>();
  o->StartRoutine(Outer(o));
  EXPECT_EQ(o->log, (std::vector<std::string>{"outer-a", "inner-a"}));
  // The inner wait of 0.1 s is 6 frames, plus one for rounding. The outer routine needs no further
  // frames once the inner one ends.
  Engine::RunFrames(7);
  EXPECT_EQ(o->log, (std::vector<std::string>{"outer-a", "inner-a", "inner-b", "outer-b"}));
}

TEST_F(Routines, UntilWaitsForItsPredicate) {
  auto* o = CreateObject("o")->AddComponent<Owner>();
  bool flag = false;
  struct R {
    static Routine Wait(Owner* o, bool* flag) {
      // Captures the pointer, not the value, so that the change the test makes after the start is
      // seen.
      co_await Until([flag] { return *flag; });
      o->log.push_back("done");
    }
  };
  o->StartRoutine(R::Wait(o, &flag));
  Engine::RunFrames(5);
  EXPECT_TRUE(o->log.empty());
  flag = true;
  Engine::RunFrames(1);
  EXPECT_EQ(o->log, (std::vector<std::string>{"done"}));
}

TEST_F(Routines, StopWithTheirOwner) {
  struct Case {
    const char* what;
    void (*stop)(Owner*);
  };
  const Case cases[] = {
      {"object deactivated", [](Owner* o) { o->gameObject()->SetActive(false); }},
      {"component disabled", [](Owner* o) { o->SetEnabled(false); }},
      {"object destroyed", [](Owner* o) { DestroyImmediate(o->gameObject()); }},
      {"component destroyed now", [](Owner* o) { DestroyImmediate(o); }},
      {"stopped by hand", [](Owner* o) { o->StopAllRoutines(); }},
  };
  for (const Case& c : cases) {
    // Begins each case from a reset engine, so that the running count at the end concerns this
    // case's routine alone.
    Engine::Reset();
    // Kept outside the component because some cases destroy it; after the stop, o may dangle and
    // only this log is read.
    std::vector<std::string> log;
    struct R {
      static Routine Tick(std::vector<std::string>* log) {
        for (;;) {
          co_await NextFrame();
          log->push_back("tick");
        }
      }
    };
    auto* o = CreateObject("o")->AddComponent<Owner>();
    o->StartRoutine(R::Tick(&log));
    Engine::RunFrames(2);
    ASSERT_EQ(log.size(), 2u) << c.what;
    c.stop(o);
    Engine::RunFrames(3);
    EXPECT_EQ(log.size(), 2u) << c.what;
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0) << c.what;
  }
}

TEST_F(Routines, ARoutineThatDisablesItsOwnerEndsCleanly) {
  struct R {
    static Routine SelfStop(Owner* o) {
      co_await NextFrame();
      o->log.push_back("before");
      // Stops the routine from inside its own step, so its coroutine frame has to stay alive until
      // the step reaches the next wait.
      o->gameObject()->SetActive(false);
      o->log.push_back("after");  // the current step still completes
      co_await NextFrame();
      o->log.push_back("never");
    }
  };
  auto* o = CreateObject("o")->AddComponent<Owner>();
  o->StartRoutine(R::SelfStop(o));
  Engine::RunFrames(3);
  EXPECT_EQ(o->log, (std::vector<std::string>{"before", "after"}));
}

TEST_F(Routines, InactiveComponentCannotStartARoutine) {
  auto* o = CreateObject("o")->AddComponent<Owner>();
  o->gameObject()->SetActive(false);
  LogCapture log;
  // Calling Steps only creates the coroutine. Its body has not begun, so a refused start leaves
  // the log empty.
  EXPECT_FALSE(o->StartRoutine(Steps(o)));
  EXPECT_TRUE(o->log.empty());
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

// How long a window may sleep: the earliest timed wait, none at all while a routine
// needs every frame, forever when nothing waits.
TEST_F(Routines, SecondsToNextWakeIsTheEarliestTimedWait) {
  EXPECT_TRUE(std::isinf(RoutineScheduler::SecondsToNextWake())) << "no routine runs";
  auto* o = CreateObject("o")->AddComponent<Owner>();
  struct R {
    static Routine Wait(double s) { co_await Seconds(s); }
    static Routine WaitReal(double s) { co_await RealSeconds(s); }
    static Routine EveryFrame() {
      co_await Until([] { return false; });
    }
  };
  o->StartRoutine(R::Wait(2.0));
  o->StartRoutine(R::WaitReal(0.5));
  // Both waits are measured in real seconds; at scale 1 the shorter one, 0.5 s, decides.
  EXPECT_NEAR(RoutineScheduler::SecondsToNextWake(), 0.5, 1e-6);
  Engine::RunFrames(12);  // 0.2 s
  EXPECT_NEAR(RoutineScheduler::SecondsToNextWake(), 0.3, 1e-3);
  Time::SetTimeScale(0.5f);
  Engine::RunFrames(30);  // 0.5 s real: the real wait is over; 1.75 game seconds are left at half speed
  // Game time has advanced 0.2 + 0.25 = 0.45 s, so 1.55 s of the wait remain, which take 3.1 real
  // seconds at half speed.
  EXPECT_NEAR(RoutineScheduler::SecondsToNextWake(), (2.0 - 0.2 - 0.25) / 0.5, 1e-3);
  Time::SetTimeScale(1);
  RoutineHandle every = o->StartRoutine(R::EveryFrame());
  EXPECT_EQ(RoutineScheduler::SecondsToNextWake(), 0) << "a predicate is asked every frame";
  // Takes out the per-frame routine, so that only the game wait of 2 s is left pending for the
  // check below.
  RoutineScheduler::Stop(every.id);
  o->gameObject()->SetActive(false);
  EXPECT_TRUE(std::isinf(RoutineScheduler::SecondsToNextWake())) << "a disabled owner's routines never wake";
}
