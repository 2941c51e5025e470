/*
 * Checks tweens frame by frame for exact end values, timing and lifetime. Calls such as Move or
 * Value start a tween and return a handle whose chained setters adjust it; Engine::RunFrames then
 * advances it, and the tests read the target, the handle or Descr. The engine steps 60 frames per
 * second here, so 0.5 s is 30 frames, and many tests stop one frame short to show that a tween
 * still runs before they run the last one. Callbacks capture test locals by reference, so no frame
 * may run once those locals are gone while such a tween is alive.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TestTargets.h"

using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::Time;
using engine::Tween;
using engine::TweenHandle;
using engine::Vec3;
using engine::test::AlphaGroup;
using engine::test::ColorBox;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // Tweens are kept in state shared by all tests, so leftovers are dropped here; otherwise the
    // checks on Tween::Count would depend on which test ran before.
    Tween::CancelAll();
    obj = engine::CreateObject("Box");
  }
  void TearDown() override {
    // A test may end with tweens still pending, such as a delayed call in frozen game time. Their
    // callbacks can refer to locals that no longer exist, so they are dropped before anything else
    // happens.
    Tween::CancelAll();
    Engine::Reset();
  }
  GameObject* obj = nullptr;
};

// Start and end values whose naive lerp at 1 does not land on the end value,
// so a tween that computes its last frame from the curve is caught.
const Vec3 kFrom{0.1f, 0.7f, -0.3f};
const Vec3 kTo{0.7f, 0.3f, 0.9f};

TEST_F(TweenTest, LerpAtOneIsNotExactForTheChosenValues) {
  // The volatile factor keeps the compiler from simplifying the multiplication by one away, so the
  // sum below is really computed with rounding.
  volatile float one = 1.0f;
  bool someDiffer = false;
  for (int i = 0; i < 3; ++i) {
    float a = (&kFrom.x)[i], b = (&kTo.x)[i];
    if (a + (b - a) * one != b) someDiffer = true;
  }
  // If this fails, the two constants no longer tell an assigned end value from a computed one, and
  // the exact comparisons in the next test prove less.
  ASSERT_TRUE(someDiffer);
}

TEST_F(TweenTest, EveryEasingEndsExactlyOnItsValueAtItsDuration) {
  for (Ease ease : engine::AllEases()) {
    SCOPED_TRACE(std::string(engine::EaseName(ease)));
    // The previous easing left the object on kTo. Without this line the next tween would start on
    // its own end value and prove nothing.
    obj->transform().localPosition = kFrom;
    int completions = 0;
    TweenHandle h = Tween::Move(obj, kTo, 0.5f).SetEase(ease).SetOnComplete([&] { ++completions; });
    ASSERT_TRUE(h.Valid());
    double start = Time::time();
    // 29 of the 30 frames leave the tween just short of its end, so finishing early is caught here
    // and finishing late after the next frame.
    Engine::RunFrames(29);
    EXPECT_TRUE(Tween::IsTweening(obj));
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(completions, 0);
    Engine::RunFrames(1);
    EXPECT_NEAR(Time::time() - start, 0.5, 1e-6);
    // The comparison is exact on purpose: the last frame has to store the end value itself, not
    // the result of the curve at 1.
    EXPECT_EQ(obj->transform().localPosition.x, kTo.x);
    EXPECT_EQ(obj->transform().localPosition.y, kTo.y);
    EXPECT_EQ(obj->transform().localPosition.z, kTo.z);
    EXPECT_FALSE(Tween::IsTweening(obj));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(completions, 1);
    // Further frames must neither write the position again nor repeat the completion call.
    Engine::RunFrames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(obj->transform().localPosition, kTo);
  }
}

TEST_F(TweenTest, InBetweenValuesFollowTheCurve) {
  struct Case {
    Ease ease;
    bool overshoots;   // passes the end value on the way
    bool undershoots;  // goes below the start value on the way
  };
  const Case cases[] = {
      {Ease::Linear, false, false},    {Ease::OutSine, false, false},   {Ease::InOutCubic, false, false},
      {Ease::OutElastic, true, false}, {Ease::InElastic, false, true},  {Ease::OutBack, true, false},
      {Ease::InBack, false, true},     {Ease::OutBounce, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(engine::EaseName(c.ease)));
    float lo = 1e9f, hi = -1e9f, mid = 0;
    int frame = 0;
    Tween::Value(0.0f, 10.0f, 1.0f, [&](float v) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      // The first callback comes on frame 1 with a progress of 1/60, so the 30th one sees exactly
      // half.
      if (++frame == 30) mid = v;
    }).SetEase(c.ease);
    // The 60 frames finish the tween inside this pass of the loop, before the locals its callback
    // refers to go out of scope.
    Engine::RunFrames(60);
    EXPECT_EQ(c.overshoots, hi > 10.0f);
    EXPECT_EQ(c.undershoots, lo < 0.0f);
    EXPECT_NEAR(mid, 10.0f * engine::Evaluate(c.ease, 0.5f), 1e-3f);
  }
}

TEST_F(TweenTest, LinearMoveIsHalfwayAtHalfTime) {
  // No easing is set, so this also pins linear as the default: after 30 of 60 frames, 10 has
  // become 5.
  Tween::Move(obj, {10, -20, 4}, 1.0f);
  Engine::RunFrames(30);
  Vec3 p = obj->transform().localPosition;
  EXPECT_NEAR(p.x, 5.0f, 1e-4f);
  EXPECT_NEAR(p.y, -10.0f, 1e-4f);
  EXPECT_NEAR(p.z, 2.0f, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  obj->transform().localScale = {1, 1, 1};
  Tween::Scale(obj, {3, 3, 3}, 0.25f).SetDelay(0.25f);
  Engine::RunFrames(10);
  EXPECT_EQ(obj->transform().localScale, (Vec3{1, 1, 1}));
  EXPECT_TRUE(Tween::IsTweening(obj));  // waiting counts as tweening
  obj->transform().localScale = {2, 2, 2};  // changed while the tween waits
  // These frames complete the delay of 15 frames with no time left over, so the tween may have
  // read its start value but cannot have moved yet.
  Engine::RunFrames(5);
  EXPECT_EQ(obj->transform().localScale, (Vec3{2, 2, 2}));
  Engine::RunFrames(8);  // 23 frames: 0.1333 s into the tween
  // The tween goes from 2 to 3, and 8 of its 15 frames give 2 + 8/15 = 2.533. A start value of 1,
  // read when the tween was made, would give 1 + 2 * 8/15 = 2.067 instead.
  EXPECT_NEAR(obj->transform().localScale.x, 2.0f + 1.0f * (8.0f / 15.0f), 1e-4f);
  Engine::RunFrames(6);
  EXPECT_TRUE(Tween::IsTweening(obj));
  Engine::RunFrames(1);  // 30 frames = delay + duration
  EXPECT_EQ(obj->transform().localScale, (Vec3{3, 3, 3}));
  EXPECT_FALSE(Tween::IsTweening(obj));
}

TEST_F(TweenTest, TimeLeftOverFromADelayCarriesIntoTheTween) {
  // 0.025 s is a frame and a half: the delay ends inside frame 2 and the
  // tween must use the rest of that frame to end inside frame 3.
  bool done = false;
  Tween::Value(0.0f, 1.0f, 0.025f, nullptr).SetDelay(0.025f).SetOnComplete([&] { done = true; });
  // Two frames are 0.0333 s, which leaves 0.0083 s for the tween, and the third brings it to 0.025
  // s. If the leftover were dropped, the tween would not end before frame 4.
  Engine::RunFrames(2);
  EXPECT_FALSE(done);
  Engine::RunFrames(1);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, PingPongRunsItsTripsAndEndsOnTheStartValue) {
  for (int trips : {1, 2, 3}) {
    SCOPED_TRACE("trips " + std::to_string(trips));
    float value = -1;
    int completions = 0;
    TweenHandle h = Tween::Value(0.0f, 10.0f, 0.5f, [&](float v) { value = v; })
                        .SetLoopPingPong(trips)
                        .SetEase(Ease::InOutSine)
                        .SetOnComplete([&] { ++completions; });
    // A trip is one way there and one way back, so the tween makes trips * 2 ways of 30 frames
    // each. Odd ways end on 10, even ones on 0.
    for (int half = 1; half <= trips * 2; ++half) {
      Engine::RunFrames(30);
      // Each way ends on its exact end value.
      EXPECT_EQ(value, half % 2 == 1 ? 10.0f : 0.0f) << "after way " << half;
      bool last = half == trips * 2;
      EXPECT_EQ(h.IsRunning(), !last);
      // Descr has nothing to describe once the last way has ended the tween, so passesDone can be
      // read only before that.
      if (!last) {
        ASSERT_TRUE(Tween::Descr(h.id));
        EXPECT_EQ(Tween::Descr(h.id)->passesDone, half);
      }
    }
    EXPECT_EQ(completions, 1);
    Engine::RunFrames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 0.0f);
  }
}

TEST_F(TweenTest, RestartLoopsPlayFromTheStartEachTime) {
  obj->transform().localPosition = {0, 0, 0};
  int completions = 0;
  Tween::Move(obj, {6, 0, 0}, 0.5f).SetLoopCount(3).SetOnComplete([&] { ++completions; });
  // Frame 30 ends the first play on 6, and frame 31 is one of 30 steps into the second, so x is
  // 6/30 = 0.2. Playing back from the end would give 5.8.
  Engine::RunFrames(31);  // one frame into the second play
  EXPECT_NEAR(obj->transform().localPosition.x, 6.0f / 30.0f, 1e-4f);
  // This brings the total to 89 frames, one short of three plays of 30.
  Engine::RunFrames(58);
  EXPECT_TRUE(Tween::IsTweening(obj));
  Engine::RunFrames(1);
  EXPECT_FALSE(Tween::IsTweening(obj));
  EXPECT_EQ(obj->transform().localPosition.x, 6.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EndlessLoopsKeepGoingUntilCancelled) {
  // Both kEndless and 0 have to mean a loop without end.
  for (int trips : {Tween::kEndless, 0}) {
    SCOPED_TRACE("trips " + std::to_string(trips));
    auto* box = obj->AddComponent<ColorBox>();
    box->color = {1, 1, 1, 0};
    bool completed = false;
    // Both start outside the range of an opacity, so the first update replaces them.
    float lo = 2, hi = -1;
    TweenHandle h = Tween::Alpha(box, 1.0f, 1.0f)
                        .SetLoopPingPong(trips)
                        .SetOnUpdate([&](float) {
                          lo = std::min(lo, box->color.a);
                          hi = std::max(hi, box->color.a);
                        })
                        .SetOnComplete([&] { completed = true; });
    Engine::RunSeconds(10.5);
    EXPECT_TRUE(h.IsRunning());
    // Exact equality holds because each way lands on its end value, even though the frames between
    // come from the curve.
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
    // Each way takes one second, so 10.5 s complete ten of them.
    EXPECT_GT(Tween::Descr(h.id)->passesDone, 9);
    EXPECT_TRUE(Tween::Cancel(h.id));
    float frozen = box->color.a;
    Engine::RunFrames(20);
    EXPECT_EQ(box->color.a, frozen);
    EXPECT_FALSE(completed);
    // The next pass adds its own ColorBox, so this one has to go first.
    engine::DestroyImmediate(box);
  }
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsFrozen) {
  GameObject* other = engine::CreateObject("Other");
  Time::SetTimeScale(0);
  Tween::Move(obj, {4, 0, 0}, 0.5f).SetUseRealtime(true);
  Tween::Move(other, {4, 0, 0}, 0.5f);
  // At time scale 0 a frame adds no game time but still adds real time, so only the first tween
  // moves.
  Engine::RunFrames(30);
  EXPECT_EQ(obj->transform().localPosition.x, 4.0f);
  EXPECT_FALSE(Tween::IsTweening(obj));
  EXPECT_EQ(other->transform().localPosition.x, 0.0f);
  EXPECT_TRUE(Tween::IsTweening(other));
  // Game time resumes at double speed: the frozen tween takes half the frames.
  Time::SetTimeScale(2);
  // At double speed the 0.5 s of game time take 15 frames. The tween is still running after 14, so
  // it gained no progress during the freeze.
  Engine::RunFrames(14);
  EXPECT_TRUE(Tween::IsTweening(other));
  Engine::RunFrames(1);
  EXPECT_EQ(other->transform().localPosition.x, 4.0f);
  EXPECT_FALSE(Tween::IsTweening(other));
}

TEST_F(TweenTest, ACancelledTweenStopsAndFiresNothing) {
  int updates = 0, completions = 0;
  TweenHandle h = Tween::Move(obj, {10, 0, 0}, 1.0f)
                      .SetOnUpdate([&](float) { ++updates; })
                      .SetOnComplete([&] { ++completions; });
  Engine::RunFrames(10);
  float x = obj->transform().localPosition.x;
  EXPECT_GT(x, 0.0f);
  EXPECT_TRUE(Tween::Cancel(h.id));
  // The id is no longer known after the first cancel, so a second one reports that it ended
  // nothing.
  EXPECT_FALSE(Tween::Cancel(h.id));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_FALSE(Tween::IsTweening(obj));
  EXPECT_FALSE(Tween::Descr(h.id));
  Engine::RunFrames(120);
  EXPECT_EQ(obj->transform().localPosition.x, x);
  // One update for each of the 10 frames before the cancel, and none for the cancel itself.
  EXPECT_EQ(updates, 10);
  EXPECT_EQ(completions, 0);
  // Setters on a finished handle change nothing and do not crash.
  h.SetDelay(1).SetEase(Ease::OutBack).SetOnComplete([&] { ++completions; });
  Engine::RunFrames(5);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, CancelByObjectEndsOnlyThatObjectsTweens) {
  GameObject* other = engine::CreateObject("Other");
  auto* box = obj->AddComponent<ColorBox>();
  bool valueCalled = false;
  Tween::Move(obj, {1, 0, 0}, 1.0f);
  Tween::Scale(obj, {2, 2, 2}, 1.0f).SetDelay(0.5f);
  Tween::Color(box, {0, 0, 0, 1}, 1.0f);
  Tween::Value(obj, 0.0f, 1.0f, 1.0f, [&](float) { valueCalled = true; });
  TweenHandle keep = Tween::Move(other, {1, 0, 0}, 1.0f);
  TweenHandle unowned = Tween::Value(0.0f, 1.0f, 1.0f, nullptr);
  // The four are the move, the scale that is still in its delay, the colour tween started on a
  // component of the object, and the value tween that names the object as its target. The tween
  // without an owner is not counted.
  EXPECT_EQ(Tween::Cancel(obj), 4);
  EXPECT_FALSE(Tween::IsTweening(obj));
  EXPECT_TRUE(keep.IsRunning());
  EXPECT_TRUE(unowned.IsRunning());
  Engine::RunFrames(60);
  EXPECT_FALSE(valueCalled);
  // The cancel came before the first frame, so the move never wrote a position.
  EXPECT_EQ(obj->transform().localPosition.x, 0.0f);
  EXPECT_EQ(other->transform().localPosition.x, 1.0f);
  EXPECT_EQ(Tween::Cancel(obj), 0);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensSilently) {
  struct Case {
    const char* name;
    bool immediate;
  };
  // Deferred and immediate destruction take the target away at different moments, and neither may
  // let a tween touch it or report a completion.
  for (Case c : {Case{"deferred", false}, Case{"immediate", true}}) {
    SCOPED_TRACE(c.name);
    GameObject* target = engine::CreateObject("Doomed");
    auto* box = target->AddComponent<ColorBox>();
    int completions = 0;
    Tween::Move(target, {5, 5, 0}, 1.0f).SetOnComplete([&] { ++completions; });
    Tween::Color(box, {0, 0, 0, 0}, 1.0f).SetOnComplete([&] { ++completions; });
    Tween::DelayedCall(target, 0.5f, [&] { ++completions; });
    Tween::Value(target, 0.0f, 1.0f, 1.0f, [&](float) {}).SetOnComplete([&] { ++completions; });
    Engine::RunFrames(10);
    EXPECT_EQ(Tween::Count(), 4);
    if (c.immediate) engine::DestroyImmediate(target);
    else engine::Destroy(target);
    // With the first 10 frames this passes the end of all four tweens, so a completion that was
    // still going to fire would have been counted.
    Engine::RunFrames(90);
    EXPECT_EQ(Tween::Count(), 0);
    EXPECT_EQ(completions, 0);
  }
}

TEST_F(TweenTest, DestroyingTheTargetFromItsOwnUpdateIsSafe) {
  auto* box = obj->AddComponent<ColorBox>();
  int updates = 0, completions = 0;
  GameObject* second = engine::CreateObject("Second");
  // The first tween destroys both its own target and the target of the next one.
  Tween::Move(obj, {1, 0, 0}, 1.0f).SetOnUpdate([&](float) {
    // The callback runs while the tween system is stepping through its tweens. It removes the
    // targets of the running tween and of both that were started after it, so the rest of that
    // same frame has to cope with targets that have just disappeared.
    if (++updates == 5) {
      engine::DestroyImmediate(second);
      engine::DestroyImmediate(obj);
    }
  }).SetOnComplete([&] { ++completions; });
  Tween::Color(box, {0, 0, 0, 0}, 1.0f).SetOnComplete([&] { ++completions; });
  Tween::Scale(second, {2, 2, 2}, 1.0f).SetOnComplete([&] { ++completions; });
  Engine::RunFrames(80);
  // The fifth update is the last one, because the tween must not continue after its callback
  // destroyed the target.
  EXPECT_EQ(updates, 5);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, AnOwnerEndsItsTweensWhenItDies) {
  GameObject* owner = engine::CreateObject("Owner");
  auto* ownerComp = owner->AddComponent<ColorBox>();
  int calls = 0;
  // A value tween has no target of its own, so without SetOwner nothing would tie it to the life
  // of another object.
  TweenHandle h = Tween::Value(0.0f, 1.0f, 1.0f, [&](float) { ++calls; }).SetOwner(ownerComp);
  Engine::RunFrames(3);
  EXPECT_EQ(calls, 3);
  // Only the component is destroyed and its object stays, so the tween has to follow the component
  // itself.
  engine::DestroyImmediate(ownerComp);
  Engine::RunFrames(3);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(TweenTest, IsTweeningFollowsTheObjectsTweens) {
  GameObject* other = engine::CreateObject("Other");
  EXPECT_FALSE(Tween::IsTweening(obj));
  // A bare nullptr does not say which pointer type is meant, so the cast names the GameObject
  // overload. A null object is simply not tweening.
  EXPECT_FALSE(Tween::IsTweening(static_cast<GameObject*>(nullptr)));
  TweenHandle h = Tween::RotateZ(obj, 90.0f, 0.5f);
  EXPECT_TRUE(Tween::IsTweening(obj));  // before its first frame
  EXPECT_TRUE(Tween::IsTweening(h.id));
  EXPECT_FALSE(Tween::IsTweening(other));
  // Neither -1 nor 0 may be the id of a running tween, and asking about them is allowed.
  EXPECT_FALSE(Tween::IsTweening(-1));
  EXPECT_FALSE(Tween::IsTweening(0));
  Engine::RunFrames(30);
  EXPECT_FALSE(Tween::IsTweening(obj));
  EXPECT_FALSE(Tween::IsTweening(h.id));
  EXPECT_EQ(obj->transform().localEulerAngles.z, 90.0f);
}

TEST_F(TweenTest, DelayedCallsFireOnTimeAndRepeat) {
  int calls = 0;
  long long firedAt = -1;
  Tween::DelayedCall(0.5f, [&] {
    ++calls;
    firedAt = Time::frameCount();
  });
  Engine::RunFrames(29);
  EXPECT_EQ(calls, 0);
  Engine::RunFrames(1);
  EXPECT_EQ(calls, 1);
  // The frame counter starts again with the Engine::Reset in SetUp, so 0.5 s after the start is
  // frame 30.
  EXPECT_EQ(firedAt, 30);
  Engine::RunFrames(60);
  EXPECT_EQ(calls, 1);

  int repeats = 0;
  bool completed = false;
  Tween::DelayedCall(0.25f, [&] { ++repeats; }).SetLoopCount(3).SetOnComplete([&] { completed = true; });
  // Each repeat takes 0.25 s, or 15 frames, so the three calls fall on frames 15, 30 and 45 and
  // the completion follows the last.
  Engine::RunFrames(15);
  EXPECT_EQ(repeats, 1);
  Engine::RunFrames(30);
  EXPECT_EQ(repeats, 3);
  EXPECT_TRUE(completed);
  Engine::RunFrames(30);
  EXPECT_EQ(repeats, 3);

  // In real time it fires while the game is frozen; in game time it waits.
  Time::SetTimeScale(0);
  int real = 0, game = 0;
  Tween::DelayedCall(0.1f, [&] { ++real; }).SetUseRealtime(true);
  Tween::DelayedCall(0.1f, [&] { ++game; });
  // The delay of 0.1 s is 6 frames of real time, so 10 frames are enough for one call, while no
  // game time passes for the other.
  Engine::RunFrames(10);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 0);
}

TEST_F(TweenTest, ATweenStartedFromOnCompleteRunsNext) {
  bool tweeningInCallback = true;
  bool secondRunning = false;
  Tween::Move(obj, {1, 0, 0}, 0.25f).SetOnComplete([&] {
    // The finished tween has to be gone before its completion callback runs. Code that asks
    // whether the object is free would otherwise get the wrong answer, and the new tween started
    // here would seem to clash with the old one.
    tweeningInCallback = Tween::IsTweening(obj);
    Tween::Move(obj, {1, 2, 0}, 0.25f);
    secondRunning = Tween::IsTweening(obj);
  });
  Engine::RunFrames(15);
  EXPECT_FALSE(tweeningInCallback);
  EXPECT_TRUE(secondRunning);
  // The second tween exists by now but has not moved the object, which still shows the end value
  // of the first.
  EXPECT_EQ(obj->transform().localPosition, (Vec3{1, 0, 0}));
  // The second tween moves from the next frame on.
  Engine::RunFrames(14);
  EXPECT_TRUE(Tween::IsTweening(obj));
  Engine::RunFrames(1);
  EXPECT_EQ(obj->transform().localPosition, (Vec3{1, 2, 0}));
  EXPECT_FALSE(Tween::IsTweening(obj));
}

TEST_F(TweenTest, ColourAndOpacityReachTheirTargets) {
  auto* box = obj->AddComponent<ColorBox>();
  box->color = {1, 0.5f, 0.25f, 1};
  // The tween is started on the object, which has to find the colour target among its components.
  // Halfway from 1 to 0.2 the red channel is 0.6.
  Tween::Color(obj, Color{0.2f, 0.4f, 0.6f, 0.8f}, 0.5f);
  Engine::RunFrames(15);
  EXPECT_NEAR(box->color.r, 0.6f, 1e-4f);
  Engine::RunFrames(15);
  EXPECT_EQ(box->color, (Color{0.2f, 0.4f, 0.6f, 0.8f}));

  // Opacity on an object with a colour only changes the alpha.
  Tween::Alpha(obj, 0.1f, 0.5f);
  Engine::RunFrames(30);
  EXPECT_EQ(box->color, (Color{0.2f, 0.4f, 0.6f, 0.1f}));

  // With a group opacity the group fades, not the colour.
  auto* group = obj->AddComponent<AlphaGroup>();
  // SetFrom replaces the start value that would otherwise be read from the target.
  Tween::Alpha(obj, 0.0f, 0.5f).SetFrom(1.0f);
  Engine::RunFrames(30);
  EXPECT_EQ(group->alpha, 0.0f);
  // The object now has both kinds of target. The group is preferred, and the colour keeps the 0.1
  // from the tween before.
  EXPECT_EQ(box->color.a, 0.1f);
}

TEST_F(TweenTest, BadTargetsAreReportedAndGiveNoTween) {
  engine::LogCapture log;
  // The object has no ColorBox in this test, so neither a colour nor an opacity tween can find
  // something to change.
  EXPECT_FALSE(Tween::Color(obj, Color{0, 0, 0, 1}, 1.0f).Valid());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no colour target"));
  EXPECT_FALSE(Tween::Alpha(obj, 0.0f, 1.0f).Valid());
  EXPECT_FALSE(Tween::Move(nullptr, {1, 1, 1}, 1.0f).Valid());
  // An axis of length zero gives no direction to turn about.
  EXPECT_FALSE(Tween::RotateAround(obj, {0, 0, 0}, 10, 1.0f).Valid());
  // A start value of the wrong kind is refused.
  Tween::Move(obj, {1, 0, 0}, 0.5f).SetFrom(3.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "does not fit"));
  Engine::RunFrames(30);
  // Only the SetFrom call was refused. The move itself ran from the object's own position to its
  // end.
  EXPECT_EQ(obj->transform().localPosition, (Vec3{1, 0, 0}));
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, RotateAroundTurnsRelativeToTheStart) {
  obj->transform().localEulerAngles = {0, 0, 10};
  Tween::RotateAround(obj, {0, 0, 1}, 30.0f, 0.5f);
  Engine::RunFrames(30);
  // The turn is added to the angle at the start, 10 + 30 = 40, and is not taken as the final
  // angle.
  EXPECT_EQ(obj->transform().localEulerAngles.z, 40.0f);
  // About the left axis (x), back and forth.
  Tween::RotateAround(obj, {-1, 0, 0}, 30.0f, 0.5f).SetLoopPingPong(1);
  Engine::RunFrames(30);
  // Turning 30 degrees about the negative x axis lowers the x angle by 30. The way back then
  // restores 0 exactly, and z keeps its 40 throughout.
  EXPECT_NEAR(obj->transform().localEulerAngles.x, -30.0f, 1e-4f);
  Engine::RunFrames(30);
  EXPECT_EQ(obj->transform().localEulerAngles.x, 0.0f);
  EXPECT_EQ(obj->transform().localEulerAngles.z, 40.0f);
}

TEST_F(TweenTest, MoveWorldReachesTheWorldPositionUnderAParent) {
  GameObject* child = obj->CreateChild("Child");
  obj->transform().localPosition = {100, 50, 0};
  obj->transform().localScale = {2, 2, 1};
  Tween::MoveWorld(child, {110, 60, 0}, 0.5f);
  Engine::RunFrames(30);
  Vec3 world = child->transform().Position();
  EXPECT_NEAR(world.x, 110.0f, 1e-4f);
  EXPECT_NEAR(world.y, 60.0f, 1e-4f);
  // The world target has to be converted into the parent's space: (110 - 100) / 2 = 5. Writing 110
  // as the local position would put the child at 320.
  EXPECT_NEAR(child->transform().localPosition.x, 5.0f, 1e-4f);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndEndsOnlyItsTween) {
  engine::LogCapture log;
  // The callback throws on its first call. The exception must not escape from the frame loop or
  // keep the tween started after it from being stepped.
  TweenHandle bad = Tween::Value(0.0f, 1.0f, 1.0f, [](float) { throw std::runtime_error("boom"); });
  TweenHandle good = Tween::Move(obj, {1, 0, 0}, 0.5f);
  Engine::RunFrames(30);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_FALSE(good.IsRunning());
  EXPECT_EQ(obj->transform().localPosition.x, 1.0f);
}

// A component that starts a tween from its first Update.
class StartsTween : public engine::Component {
 public:
  ENGINE_COMPONENT(StartsTween)
  void Update() override {
    // Without this check each Update would start another one-second move from the current
    // position, and they would compete for the object.
    if (!started) Tween::Move(gameObject(), {6, 0, 0}, 1.0f);
    started = true;
  }
  bool started = false;
};

TEST_F(TweenTest, ATweenStartedInUpdateCountsOnlyTheTimeAfterIt) {
  obj->AddComponent<StartsTween>();
  Engine::RunFrames(1);
  // The tween was made during this frame, so none of the frame's time may count for it.
  EXPECT_EQ(obj->transform().localPosition.x, 0.0f);
  EXPECT_TRUE(Tween::IsTweening(obj));
  Engine::RunFrames(1);
  // The first full frame covers 1/60 of the way to 6, which is 0.1.
  EXPECT_NEAR(obj->transform().localPosition.x, 0.1f, 1e-5f);
  // This makes 60 frames in all, but only 59 of them count for the tween.
  Engine::RunFrames(58);
  EXPECT_TRUE(Tween::IsTweening(obj));
  Engine::RunFrames(1);  // one second after the frame that made it
  EXPECT_EQ(obj->transform().localPosition.x, 6.0f);
  EXPECT_FALSE(Tween::IsTweening(obj));
}

TEST_F(TweenTest, EngineResetDropsTweensFromBefore) {
  int calls = 0;
  Engine::RunFrames(2);
  Tween::DelayedCall(0.5f, [&] { ++calls; });
  // The call is pending with only a small part of its delay used when the reset comes.
  Engine::RunFrames(1);
  Engine::Reset();
  Engine::RunFrames(60);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Tween::Count(), 0);
  // The hook survived the reset.
  Tween::DelayedCall(0.1f, [&] { ++calls; });
  // Six frames are just the 0.1 s of the delay, so the call has to fire on the last of them.
  Engine::RunFrames(6);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, DescrDescribesARunningTween) {
  TweenHandle h = Tween::Scale(obj, {2, 2, 2}, 0.5f)
                      .SetDelay(0.25f)
                      .SetEase(Ease::OutElastic)
                      .SetUseRealtime(true)
                      .SetLoopPingPong(2);
  auto d = Tween::Descr(h.id);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->kind, engine::TweenKind::Scale);
  EXPECT_EQ(d->target, obj);
  EXPECT_EQ(d->duration, 0.5f);
  // No frame has run yet, so the whole delay is left and the tween does not count as started,
  // although it is already registered.
  EXPECT_EQ(d->delayLeft, 0.25f);
  EXPECT_EQ(d->ease, Ease::OutElastic);
  EXPECT_TRUE(d->useRealtime);
  // Two trips there and back are four ways.
  EXPECT_EQ(d->passesTotal, 4);
  EXPECT_FALSE(d->started);
  // 45 frames are 0.75 s: the 0.25 s delay and then exactly one way of 0.5 s, so one way is done
  // and the direction has just changed.
  Engine::RunFrames(45);  // 0.5 s into the tween: turning back
  d = Tween::Descr(h.id);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->started);
  EXPECT_TRUE(d->reversed);
  EXPECT_EQ(d->passesDone, 1);
}

}  // namespace
