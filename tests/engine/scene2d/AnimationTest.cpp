/*
 * Drives engine::Animation frame by frame and reads the results back from transforms, colours,
 * active flags and the finish callback. Sixty frames from Engine::RunFrames make one second, so an
 * expected value follows from frames / 60 placed between two keys. States are either built by hand
 * and handed to AddState, or parsed from JSON through the type registry into m_states; both ways
 * end in the same Play, Sample and FindState calls. The finish callback appends to a shared list,
 * which is how the tests tell a state that ran out from one that was stopped or replaced.
 */
#include "engine/scene2d/Animation.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeFields.h"
#include "engine/tween/TestTargets.h"

using engine::AnimationKey;
using engine::AnimationState;
using engine::AnimationTrack;
using engine::AnimProperty;
using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::Json;
using engine::Vec3;
using engine::test::ColorBox;

namespace {

// Copies v into the front of k.value and leaves the remaining components at their defaults.
// Nothing checks the length of v against the array; the longest list used here is a colour's four
// numbers.
AnimationKey Key(float time, std::initializer_list<float> v, Ease ease = Ease::Linear) {
  AnimationKey k;
  k.time = time;
  int i = 0;
  for (float x : v) k.value[i++] = x;
  k.ease = ease;
  return k;
}

// size is how many components of each key the track drives, and it is not checked against the
// keys, so the caller must keep the two in step. An empty target means the object that carries the
// Animation.
AnimationTrack Track(std::string target, AnimProperty p, int size, std::vector<AnimationKey> keys) {
  AnimationTrack t;
  t.target = std::move(target);
  t.property = p;
  t.size = size;
  t.keys = std::move(keys);
  return t;
}

// Fixture with an Animation on "Icon" and a child "Ship" for tracks to address by name. The
// Animation sits on the parent, so a test may deactivate or destroy the ship while playback goes
// on.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts from an empty engine, so objects and time left by an earlier test cannot shift the
    // frame counts.
    Engine::Reset();
    root = engine::CreateObject("Icon");
    child = root->CreateChild("Ship");
    anim = root->AddComponent<engine::Animation>();
    // The callback captures the fixture, so it may only run while the fixture lives; TearDown
    // resets the engine before the members are destroyed.
    anim->SetOnFinished([this](const std::string& s) { finished.push_back(s); });
  }
  void TearDown() override { Engine::Reset(); }

  // "Fly": the ship moves right then up over one second, with a slow start.
  AnimationState Fly(bool loop = false) {
    // Two linear legs of half a second: x goes from 0 to 10, then y from 0 to 5. At 0.25 s this
    // gives x = 5, and at 0.75 s x = 10 and y = 2.5, the numbers several tests expect.
    AnimationState s;
    s.name = "Fly";
    s.loop = loop;
    s.tracks.push_back(Track("Ship", AnimProperty::Position, 3,
                             {Key(0, {0, 0, 0}), Key(0.5f, {10, 0, 0}, Ease::Linear), Key(1.0f, {10, 5, 0})}));
    return s;
  }

  // Raw pointers to objects the engine manages; the fixture never deletes them, and they must not
  // be used once a test has destroyed their object.
  GameObject* root = nullptr;
  GameObject* child = nullptr;
  engine::Animation* anim = nullptr;
  std::vector<std::string> finished;
};

TEST_F(AnimationTest, PlaysKeysToTheEndAndReportsTheFinish) {
  anim->AddState(Fly());
  ASSERT_TRUE(anim->Play("Fly"));
  EXPECT_TRUE(anim->IsPlaying("Fly"));
  EXPECT_FALSE(anim->IsPlaying("Land"));
  Engine::RunFrames(15);
  EXPECT_NEAR(child->transform().localPosition.x, 5.0f, 1e-4f);
  Engine::RunFrames(30);
  EXPECT_NEAR(child->transform().localPosition.x, 10.0f, 1e-4f);
  EXPECT_NEAR(child->transform().localPosition.y, 2.5f, 1e-4f);
  // 15 + 30 + 14 = 59 frames stop just short of one second, so the state must still be playing;
  // the sixtieth frame ends it.
  Engine::RunFrames(14);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_TRUE(finished.empty());
  Engine::RunFrames(1);
  // Compared exactly, not nearly: the last frame has to land on the last key's value without
  // rounding left over from blending.
  EXPECT_EQ(child->transform().localPosition, (Vec3{10, 5, 0}));
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(anim->CurrentState(), "");
  ASSERT_EQ(finished, std::vector<std::string>{"Fly"});
  // More frames after the end must not report the finish a second time.
  Engine::RunFrames(30);
  EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AnimationTest, ALoopingStateWrapsAndNeverFinishes) {
  anim->AddState(Fly(true));
  anim->Play("Fly");
  // 195 frames are 3.25 s; three whole rounds drop out and leave 0.25 s, halfway along the first
  // leg.
  Engine::RunFrames(60 * 3 + 15);
  EXPECT_TRUE(anim->IsPlaying("Fly"));
  EXPECT_NEAR(anim->CurrentTime(), 0.25f, 1e-4f);
  EXPECT_NEAR(child->transform().localPosition.x, 5.0f, 1e-3f);
  EXPECT_TRUE(finished.empty());
}

TEST_F(AnimationTest, AnotherStateOrStopEndsWithoutTheCallback) {
  anim->AddState(Fly());
  AnimationState fade;
  fade.name = "Fade";
  auto* box = child->AddComponent<ColorBox>();
  fade.tracks.push_back(Track("Ship", AnimProperty::Alpha, 1, {Key(0, {1}), Key(0.5f, {0})}));
  anim->AddState(fade);
  anim->Play("Fly");
  Engine::RunFrames(10);
  anim->Play("Fade");
  EXPECT_TRUE(anim->IsPlaying("Fade"));
  Engine::RunFrames(15);
  EXPECT_NEAR(box->color.a, 0.5f, 1e-4f);
  // Fade has no position track, so it leaves the ship's x alone. The value is kept to show that
  // Stop neither rewinds the pose nor jumps it to the end.
  float x = child->transform().localPosition.x;
  anim->Stop();
  Engine::RunFrames(60);
  EXPECT_EQ(box->color.a, 0.5f);  // left where it was
  EXPECT_EQ(child->transform().localPosition.x, x);
  EXPECT_TRUE(finished.empty());
  EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimationTest, EveryPropertyIsAnimated) {
  auto* box = child->AddComponent<ColorBox>();
  GameObject* flag = root->CreateChild("Flag");
  AnimationState s;
  s.name = "All";
  s.tracks.push_back(Track("", AnimProperty::Scale, 2, {Key(0, {1, 1}), Key(1, {2, 3})}));
  s.tracks.push_back(Track("Ship", AnimProperty::Rotation, 1, {Key(0, {0}), Key(1, {90})}));
  s.tracks.push_back(Track("Ship", AnimProperty::Color, 4, {Key(0, {1, 1, 1, 1}), Key(1, {0, 0.5f, 1, 0.25f})}));
  s.tracks.push_back(Track("Flag", AnimProperty::Active, 1, {Key(0, {0}), Key(0.5f, {1}), Key(0.75f, {0})}));
  anim->AddState(s);
  // The 7 is a marker: a scale track of size 2 may write x and y but must leave z as it was.
  root->transform().localScale = {1, 1, 7};
  anim->Play("All");
  // Checked before any frame has run, so Play itself must apply the keys at time 0.
  EXPECT_FALSE(flag->activeSelf());
  Engine::RunFrames(30);
  EXPECT_TRUE(flag->activeSelf());  // switched, not blended
  EXPECT_NEAR(root->transform().localScale.y, 2.0f, 1e-4f);
  Engine::RunFrames(15);
  EXPECT_FALSE(flag->activeSelf());
  Engine::RunFrames(15);
  EXPECT_EQ(root->transform().localScale, (Vec3{2, 3, 7}));  // z untouched by an [x, y] track
  EXPECT_EQ(child->transform().localEulerAngles.z, 90.0f);
  EXPECT_EQ(box->color, (Color{0, 0.5f, 1, 0.25f}));
}

TEST_F(AnimationTest, EachKeyEasesTheWayToTheNext) {
  AnimationState s;
  s.name = "Pop";
  // The ease of a key shapes the span that starts at it, so OutBack belongs on the first key. That
  // curve shoots past its goal before settling, hence a peak above 1 and an end at exactly 1.
  s.tracks.push_back(Track("", AnimProperty::Scale, 2, {Key(0, {0, 0}, Ease::OutBack), Key(1, {1, 1})}));
  anim->AddState(s);
  anim->Play("Pop");
  float peak = 0;
  for (int i = 0; i < 60; ++i) {
    Engine::RunFrames(1);
    peak = std::max(peak, root->transform().localScale.x);
  }
  EXPECT_GT(peak, 1.05f);
  EXPECT_EQ(root->transform().localScale.x, 1.0f);
  Engine::RunFrames(1);
}

TEST_F(AnimationTest, MissingTargetsAndStatesAreReported) {
  AnimationState s = Fly();
  s.tracks.push_back(Track("Ghost", AnimProperty::Position, 3, {Key(0, {0, 0, 0}), Key(1, {1, 1, 1})}));
  anim->AddState(s);
  engine::LogCapture log;
  EXPECT_FALSE(anim->Play("Land"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no state \"Land\""));
  // A track without a target only warns: Play still succeeds and the ship's track runs to its end.
  EXPECT_TRUE(anim->Play("Fly"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"Ghost\""));
  Engine::RunFrames(60);
  EXPECT_EQ(child->transform().localPosition, (Vec3{10, 5, 0}));
}

TEST_F(AnimationTest, ADestroyedTargetIsSkipped) {
  anim->AddState(Fly());
  anim->Play("Fly");
  Engine::RunFrames(10);
  engine::DestroyImmediate(child);
  Engine::RunFrames(60);
  // The state still finishes on time, after its remaining 50 frames, though its only track has
  // lost its target.
  EXPECT_EQ(finished.size(), 1u);
  // The animated object itself going away is just as safe.
  anim->AddState(Fly(true));
  anim->Play("Fly");
  // This destroys the Animation as well, so anim dangles from here on and the test may only run
  // frames.
  engine::DestroyImmediate(root);
  Engine::RunFrames(5);
}

TEST_F(AnimationTest, AStateStartedFromTheCallbackRunsFromTheNextFrame) {
  anim->AddState(Fly());
  AnimationState back;
  back.name = "Back";
  // Back begins at the pose where Fly ends, so the position checked after frame 60 is the same
  // whether or not Back has already applied its first key.
  back.tracks.push_back(Track("Ship", AnimProperty::Position, 3, {Key(0, {10, 5, 0}), Key(0.5f, {0, 0, 0})}));
  anim->AddState(back);
  anim->SetOnFinished([this](const std::string& s) {
    finished.push_back(s);
    if (s == "Fly") anim->Play("Back");
  });
  anim->Play("Fly");
  Engine::RunFrames(60);
  EXPECT_TRUE(anim->IsPlaying("Back"));
  EXPECT_EQ(child->transform().localPosition, (Vec3{10, 5, 0}));
  // Back lasts 0.5 s, or 30 frames. If it were also given the time of the frame whose callback
  // started it, it would already be over after these 29.
  Engine::RunFrames(29);
  EXPECT_TRUE(anim->IsPlaying("Back"));
  Engine::RunFrames(1);
  EXPECT_EQ(child->transform().localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(finished, (std::vector<std::string>{"Fly", "Back"}));
}

TEST_F(AnimationTest, HoldsItsPlaceWhileInactiveAndCanUseRealTime) {
  anim->AddState(Fly());
  anim->Play("Fly");
  Engine::RunFrames(15);
  anim->SetEnabled(false);
  Engine::RunFrames(60);
  EXPECT_NEAR(anim->CurrentTime(), 0.25f, 1e-5f);
  anim->SetEnabled(true);
  engine::Time::SetTimeScale(0);
  Engine::RunFrames(60);
  EXPECT_NEAR(anim->CurrentTime(), 0.25f, 1e-5f);
  anim->m_useRealtime = true;
  // The clock stood at 0.25 s through both pauses, so 45 frames of real time cover the missing
  // 0.75 s even with the time scale at zero.
  Engine::RunFrames(45);
  EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AnimationTest, SampleSetsAStateWithoutPlaying) {
  anim->AddState(Fly());
  // 0.75 s is halfway between the second and third key, so y is 2.5; no frame has to run for the
  // pose to appear.
  EXPECT_TRUE(anim->Sample("Fly", 0.75f));
  EXPECT_NEAR(child->transform().localPosition.y, 2.5f, 1e-4f);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FALSE(anim->Sample("Nope", 0));
}

// ---- designer data ----------------------------------------------------------------

class AnimationDataTest : public AnimationTest {
 protected:
  // Looks up the reader of m_states in the type registry and runs it on anim, as a data-driven
  // load would. The result is false when the type or field is missing or when the reader refuses
  // something. It runs many times per test, so registering the types again has to be harmless.
  bool Read(const char* text) {
    engine::RegisterAnimationTypes();
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find("Animation");
    EXPECT_NE(type, nullptr);
    const engine::FieldInfo* f = type ? type->FindField("m_states") : nullptr;
    EXPECT_NE(f, nullptr);
    return f && f->read(*anim, Json::parse(text), ctx);
  }
  // Collects the reader's messages; Read does not empty it, so a test that reads repeatedly clears
  // problems itself.
  engine::test::FakeFieldContext ctx;
};

TEST_F(AnimationDataTest, ReadsStatesTracksAndKeys) {
  // Mixes the accepted spellings: keys as [time, value] pairs or as objects with time/value or
  // t/v, colours as hex text or as 0 to 255 numbers, and booleans for active.
  ASSERT_TRUE(Read(R"([
    {"name": "PlayDead", "length": 1.5, "tracks": [
      {"target": "Ship", "property": "scale", "ease": "easeOutBack",
       "keys": [[0, [1, 1]], {"time": 0.5, "value": [1.4, 1.4], "ease": "easeInSine"}, [1.0, 0]]},
      {"property": "color", "keys": [[0, "#FFFFFF"], [1, [255, 0, 0, 128]]]},
      {"target": "Ship", "property": "active", "keys": [[0, true], [1.5, false]]}
    ]},
    {"name": "Spin", "loop": true, "tracks": [
      {"property": "rotation", "keys": [{"t": 0, "v": 0}, {"t": 2, "v": 360}]}]}
  ])")) << (ctx.problems.empty() ? "" : ctx.problems[0]);
  EXPECT_TRUE(ctx.problems.empty());
  ASSERT_EQ(anim->m_states.size(), 2u);
  const AnimationState* dead = anim->FindState("PlayDead");
  ASSERT_NE(dead, nullptr);
  EXPECT_EQ(dead->Length(), 1.5f);
  EXPECT_FALSE(dead->loop);
  ASSERT_EQ(dead->tracks.size(), 3u);
  const AnimationTrack& scale = dead->tracks[0];
  EXPECT_EQ(scale.target, "Ship");
  EXPECT_EQ(scale.property, AnimProperty::Scale);
  EXPECT_EQ(scale.size, 2);
  ASSERT_EQ(scale.keys.size(), 3u);
  EXPECT_EQ(scale.keys[0].ease, Ease::OutBack);  // the track's default
  EXPECT_EQ(scale.keys[1].ease, Ease::InSine);
  EXPECT_EQ(scale.keys[1].value[1], 1.4f);
  EXPECT_EQ(scale.keys[2].value[0], 0.0f);  // one number scales both axes
  const AnimationTrack& color = dead->tracks[1];
  EXPECT_EQ(color.target, "");
  EXPECT_EQ(color.size, 4);
  EXPECT_EQ(color.keys[1].value[0], 1.0f);
  // Channels given as 0 to 255 are stored as fractions: 255 becomes 1 and 128 becomes about 0.502.
  EXPECT_NEAR(color.keys[1].value[3], 128 / 255.0f, 1e-6f);
  EXPECT_EQ(dead->tracks[2].keys[1].value[0], 0.0f);
  const AnimationState* spin = anim->FindState("Spin");
  ASSERT_NE(spin, nullptr);
  EXPECT_TRUE(spin->loop);
  // Spin names no length, so it comes from its last key at 2 s.
  EXPECT_EQ(spin->Length(), 2.0f);
  EXPECT_EQ(spin->tracks[0].size, 1);

  // The read state plays.
  EXPECT_TRUE(anim->Play("PlayDead"));
  // 90 frames are the full 1.5 s. The scale track ends at 1 s and has to hold its last value of 0
  // until the state is over.
  Engine::RunFrames(90);
  EXPECT_EQ(child->transform().localScale.x, 0.0f);
  EXPECT_FALSE(child->activeSelf());
  EXPECT_EQ(finished, std::vector<std::string>{"PlayDead"});
}

TEST_F(AnimationDataTest, ReportsWhereTheDataIsWrongAndKeepsTheRest) {
  struct Case {
    const char* text;
    const char* problem;
  };
  // Tracks and keys are counted from 1 in the messages, so the second entry of a key list is "key
  // 2".
  const Case cases[] = {
      {R"({"name": "x"})", "expected a list of animation states"},
      {R"([{"tracks": []}])", "needs a \"name\""},
      {R"([{"name": "S", "tracks": [{"property": "wobble", "keys": [[0, 1]]}]}])",
       "state \"S\", track 1: unknown property \"wobble\""},
      {R"([{"name": "S", "tracks": [{"property": "alpha", "keys": [[0, 1], [1, "half"]]}]}])",
       "state \"S\", track 1, key 2: expected an opacity"},
      {R"([{"name": "S", "tracks": [{"property": "position", "keys": [[0, [1, 2]], [1, [1, 2, 3]]]}]}])",
       "key 2: every key of a track needs the same kind of value"},
      {R"([{"name": "S", "tracks": [{"property": "scale", "ease": "easeOutWobble", "keys": [[0, 1]]}]}])",
       "unknown easing \"easeOutWobble\""},
      {R"([{"name": "S", "tracks": [{"property": "alpha", "keys": [[1, 0], [0, 1]]}]}])",
       "keys are not in time order"},
      {R"([{"name": "S", "tracks": [{"property": "alpha", "keys": [[-1, 0]]}]}])", "cannot be negative"},
      {R"([{"name": "S", "tracks": [{"property": "color", "keys": [[0, "#12"]]}]}])", "key 1: bad colour"},
      {R"([{"name": "S", "tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1, "speed": 2}]}]}])",
       "unknown member \"speed\""},
      {R"([{"name": "S", "tracks": []}, {"name": "S", "tracks": []}])", "defined twice"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    ctx.problems.clear();
    EXPECT_FALSE(Read(c.text));
    EXPECT_TRUE(ctx.HasProblem(c.problem)) << (ctx.problems.empty() ? "no problem" : ctx.problems[0]);
  }

  // A bad track leaves the good ones; unsorted keys are sorted.
  ctx.problems.clear();
  // The result is ignored because a read with problems returns false even when it keeps usable
  // parts.
  Read(R"([{"name": "S", "tracks": [
      {"property": "wobble", "keys": [[0, 1]]},
      {"property": "alpha", "keys": [[1, 0], [0, 1]]}]}])");
  const AnimationState* s = anim->FindState("S");
  ASSERT_NE(s, nullptr);
  // The states named S in the last case above had no tracks, so finding one track shows that this
  // read supplied the state and dropped only the "wobble" track.
  ASSERT_EQ(s->tracks.size(), 1u);
  EXPECT_EQ(s->tracks[0].keys[0].time, 0.0f);
  EXPECT_EQ(s->tracks[0].keys[0].value[0], 1.0f);
}

TEST_F(AnimationDataTest, PlaysTheStartStateWhenItStarts) {
  Read(R"([{"name": "Idle", "loop": true, "tracks": [
      {"target": "Ship", "property": "position", "keys": [[0, [0, 0]], [1, [4, 0]]]}]}])");
  // Has to be set before the first frame, since that is when the component starts and looks for
  // it.
  anim->m_playOnStart = "Idle";
  Engine::RunFrames(1);
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  // Played during the frame: only the frames after it count.
  EXPECT_EQ(anim->CurrentTime(), 0.0f);
  Engine::RunFrames(15);
  // 15 frames after the start are 0.25 s, a quarter of the way from 0 to 4.
  EXPECT_NEAR(child->transform().localPosition.x, 1.0f, 1e-4f);
}

}  // namespace
