/*
 * Drives the audio components in a running engine and checks what comes out: mixer levels, source
 * state, one-shot counts and completion callbacks. The AudioTest fixture gives tests a mixer with
 * known levels and a fixed random seed, and clears engine, preferences and mixer afterwards.
 * Components whose fields matter at start-up are configured on a detached object, which then joins
 * the active scene. Time moves only when a test runs frames, so clip lengths and delays fix when
 * each start and completion is due, and the checks are placed between those moments.
 */
#include <gtest/gtest.h>

#include "audio/AudioFootSteps.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayRepeat.h"
#include "audio/SimpleAudioPlay.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "engine/scenefile/SceneFile.h"
#include "foundation/EventHub.h"
#include "foundation/Helpers.h"

using engine::Audio;
using engine::AudioClip;
using engine::AudioGroup;
using engine::AudioSource;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio::Mixer().Reset();
    // The two groups get different levels, so a check that read the wrong group would fail. These
    // are also the values that switching a group back on has to restore.
    Audio::Mixer().SetDesignedLevel(AudioGroup::Music, -6);
    Audio::Mixer().SetDesignedLevel(AudioGroup::Sfx, -3);
    engine::Random::Seed(7);
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::PrefsStore::CloseCurrent();
    Audio::Mixer().Reset();
  }

  // The length becomes part of the name: Clip("click", 0.2f) asks for "click_0.200000". One base
  // name used with two lengths therefore gives two different clip names.
  static AudioClip* Clip(const std::string& name, float seconds) {
    return Audio::CreateClip(name + "_" + std::to_string(seconds), seconds);
  }

  // The object is in the scene before the manager is added, so preferences that should affect its
  // start must be stored before this call. Fields set on the returned manager come after its
  // creation.
  AudioManager* CreateManager(const std::string& name = "AudioManager") {
    engine::GameObject* obj = engine::CreateObject(name);
    obj->AddComponent<AudioSource>();
    return obj->AddComponent<AudioManager>();
  }

  // An AudioPlayRepeat whose fields are set before it comes to life.
  template <typename T, typename F>
  T* CreateSource(const std::string& name, AudioClip* clip, F configure) {
    // While detached, the component can be configured without starting. Flags read at start-up,
    // such as m_playOnCreate, would be set too late if the object joined the scene first.
    auto obj = engine::GameObject::MakeDetached(name);
    auto* src = obj->AddComponent<AudioSource>();
    src->SetClip(clip);
    auto* c = obj->AddComponent<T>();
    configure(*c);
    // The scene takes ownership here. The returned raw pointer is good only as long as the object
    // lives.
    engine::SceneManager::Active().AddRoot(std::move(obj));
    return c;
  }

  // Runs frames for `seconds` and counts how often the source started playing.
  static int CountPlays(AudioSource* src, double seconds, bool* wasPlaying) {
    int starts = 0;
    double end = engine::Time::time() + seconds;
    // The small tolerance absorbs rounding in the summed frame times; without it a clock a hair
    // short of the end would run one frame more.
    while (engine::Time::time() + 1e-9 < end) {
      engine::Engine::RunFrames(1);
      bool now = src->isPlaying();
      // Only a change from silent to playing counts as a start. The caller keeps the flag, so a
      // sound still running from one call to the next is not counted twice, and a sound already
      // playing before the first call must be added by hand. A stop and restart within one frame
      // would go unnoticed.
      if (now && !*wasPlaying) ++starts;
      *wasPlaying = now;
    }
    return starts;
  }
};

}  // namespace

// ---- AudioManager ----

TEST_F(AudioTest, StoredMusicSwitchDecidesTheStartAndOnRestoresTheMixerLevel) {
  struct Case {
    const char* what;
    std::optional<int> stored;
    bool on;
  };
  // With nothing stored, music is on. The 2 shows that only 0 means off, not that only 1 means on.
  const Case cases[] = {{"absent", std::nullopt, true}, {"0", 0, false}, {"1", 1, true}, {"2 reads as on", 2, true}};
  for (const auto& c : cases) {
    // A manager left over from the previous case would cause the new one to be refused, as in
    // SecondManagerIsRefusedAndDoesNotTouchTheMixer.
    engine::Engine::Reset();
    engine::Prefs::DeleteAll();
    // Each case ends with music switched off, at -80. If that value stayed, the "0" case could
    // pass without the new manager setting anything.
    Audio::Mixer().ClearFloat("MusicVolume");
    if (c.stored) engine::Prefs::SetInt("SettingSound", *c.stored);
    AudioManager* m = CreateManager();
    engine::Engine::RunFrames(3);
    EXPECT_EQ(*Audio::Mixer().GetFloat("MusicVolume"), c.on ? -6.0f : -80.0f) << c.what;
    // Off must mean a gain of exactly 0, whereas the plain formula for -80 dB, 10^(-80/20), would
    // still leave 0.0001.
    EXPECT_EQ(Audio::Mixer().GroupGain(AudioGroup::Music) == 0.0f, !c.on) << c.what;
    EXPECT_EQ(*Audio::Mixer().GetFloat("SfxVolume"), -3.0f) << c.what;

    m->SetMusic(true);
    EXPECT_EQ(*Audio::Mixer().GetFloat("MusicVolume"), -6.0f) << c.what;
    EXPECT_FLOAT_EQ(Audio::Mixer().GroupGain(AudioGroup::Music), engine::AudioMixer::DbToLinear(-6)) << c.what;
    m->SetMusic(false);
    EXPECT_EQ(*Audio::Mixer().GetFloat("MusicVolume"), -80.0f) << c.what;
  }
}

TEST_F(AudioTest, MusicOffAtStartStaysSilentUntilSwitchedOn) {
  engine::Prefs::SetInt("SettingSound", 0);
  AudioManager* m = CreateManager();
  engine::GameObject* music = engine::CreateObject("Music");
  auto* src = music->AddComponent<AudioSource>();
  src->SetGroup(AudioGroup::Music);
  src->SetLoop(true);
  src->SetClip(Clip("ambient", 10));
  src->Play();
  engine::Engine::RunSeconds(2);
  // The switch mutes the group and does not stop the source: the clip keeps running at zero gain,
  // so switching on makes it audible without another Play.
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->EffectiveGain(), 0.0f);
  // The designers change the music level later: switching on gives that level, not a fixed one.
  Audio::Mixer().SetDesignedLevel(AudioGroup::Music, -12);
  m->SetMusic(true);
  // -12 dB is a gain of about 0.251 and 0 dB is a factor of 1, so about 0.251 is expected. A
  // remembered -6 would give about 0.501.
  EXPECT_FLOAT_EQ(src->EffectiveGain(), engine::AudioMixer::DbToLinear(-12) * engine::AudioMixer::DbToLinear(0));
}

TEST_F(AudioTest, EffectsSwitchMutesTheEffectsGroup) {
  engine::Prefs::SetInt("SettingSfx", 0);
  AudioManager* m = CreateManager();
  engine::Engine::RunFrames(1);
  EXPECT_EQ(*Audio::Mixer().GetFloat("SfxVolume"), -80.0f);
  // The effects preference must leave the music group at its designed level.
  EXPECT_EQ(*Audio::Mixer().GetFloat("MusicVolume"), -6.0f);
  m->SetSfx(true);
  EXPECT_EQ(*Audio::Mixer().GetFloat("SfxVolume"), -3.0f);
}

TEST_F(AudioTest, PlaySfxPlaysOneShotsSideBySide) {
  AudioClip* click = Clip("click", 0.2f);
  AudioClip* close = Clip("close", 0.3f);
  AudioManager::PlaySfx(click);  // no manager yet: nothing, and no crash
  AudioManager* m = CreateManager();
  m->m_sfxCloseScene = engine::AudioClipRef(close);
  auto* src = m->gameObject()->GetComponent<AudioSource>();
  AudioManager::PlaySfx(click);
  AudioManager::PlaySfx(engine::AudioClipRef(click));
  AudioManager::PlaySfxCloseScene();
  AudioManager::PlaySfx(static_cast<AudioClip*>(nullptr));
  // Two clicks and one closing sound overlap on one source. The null clip adds nothing, nor does
  // the call made before the manager existed.
  EXPECT_EQ(src->OneShotCount(), 3);
  // Half a second outlasts the longest clip, 0.3 s, so finished one-shots must have left the
  // count.
  engine::Engine::RunSeconds(0.5);
  EXPECT_EQ(src->OneShotCount(), 0);
}

TEST_F(AudioTest, PlaySfxUsesTheDesignatedEffectsSource) {
  AudioManager* m = CreateManager();
  auto* own = m->gameObject()->GetComponent<AudioSource>();
  auto* other = engine::CreateObject("Sfx")->AddComponent<AudioSource>();
  // Once set, this source replaces the one on the manager's own object, which must then stay
  // unused.
  m->m_sfxAudioSource = engine::Ref<AudioSource>(other);
  AudioManager::PlaySfx(Clip("click", 0.2f));
  EXPECT_EQ(other->OneShotCount(), 1);
  EXPECT_EQ(own->OneShotCount(), 0);
}

TEST_F(AudioTest, SecondManagerIsRefusedAndDoesNotTouchTheMixer) {
  engine::Prefs::SetInt("SettingSound", 0);
  AudioManager* first = CreateManager();
  engine::Engine::RunFrames(1);
  // Music started off, at -80, because of the stored 0. Switching it on gives a level that a
  // second manager could visibly disturb.
  first->SetMusic(true);
  // Capturing has to begin before the second manager is created, or its error would be missed.
  LogCapture log;
  CreateManager("AudioManager (2)");
  engine::Engine::RunFrames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Attempt to initialize singleton AudioManager (2) second time."));
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_EQ(*Audio::Mixer().GetFloat("MusicVolume"), -6.0f);
}

// ---- AudioPlayRepeat ----

TEST_F(AudioTest, RepeatCountPlaysThatOftenAndCompletesOnce) {
  AudioClip* clip = Clip("beep", 0.5f);
  int completed = 0;
  auto* rep = CreateSource<AudioPlayRepeat>("Beeper", clip, [](AudioPlayRepeat& r) {
    r.m_repeatCount = 3;
    r.m_repeatDelay = 0.5f;
  });
  auto* src = rep->gameObject()->GetComponent<AudioSource>();
  rep->Play([&] { ++completed; });
  // Play may start the clip within the call itself, and CountPlays would not see that as a start,
  // so it is counted here.
  bool playing = src->isPlaying();
  int plays = playing ? 1 : 0;
  // A round takes 0.5 s of clip and 0.5 s of delay, so starts fall near 0, 1 and 2 s. The last
  // clip ends at 2.5 s but its delay runs to 3.0 s, so at 2.9 s all three plays are done and
  // completion is still pending.
  plays += CountPlays(src, 2.9, &playing);
  EXPECT_EQ(plays, 3);
  EXPECT_EQ(completed, 0);
  // This window passes the 3.0 s mark and leaves room for a wrong fourth start or a second
  // completion to show up.
  plays += CountPlays(src, 2.0, &playing);
  EXPECT_EQ(plays, 3);
  EXPECT_EQ(completed, 1);
}

TEST_F(AudioTest, EndlessRepeatNeverEndsByItself) {
  AudioClip* clip = Clip("beep", 0.5f);
  int completed = 0;
  auto* rep = CreateSource<AudioPlayRepeat>("Beeper", clip, [](AudioPlayRepeat& r) {
    r.m_repeatCount = AudioPlayRepeat::c_repeatEndlessValue;
    r.m_repeatDelay = 0.5f;
  });
  auto* src = rep->gameObject()->GetComponent<AudioSource>();
  rep->Play([&] { ++completed; });
  bool playing = true;
  int plays = 1 + CountPlays(src, 20.0, &playing);
  // One start per second gives about 20 in 20 s; the bound of 19 allows for frame rounding.
  EXPECT_GE(plays, 19);
  EXPECT_EQ(completed, 0);
  // The endless value is a marker that must not be counted down, or the sequence would run out at
  // some point.
  EXPECT_EQ(rep->m_repeates, AudioPlayRepeat::c_repeatEndlessValue);

  // Stop ends it without the completion handler and silences the source.
  rep->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(CountPlays(src, 3.0, &playing), 0);
  EXPECT_EQ(completed, 0);
}

TEST_F(AudioTest, PlayOnCreateStartsByItself) {
  auto* rep = CreateSource<AudioPlayRepeat>("Alarm", Clip("alarm", 0.4f), [](AudioPlayRepeat& r) {
    r.m_playOnCreate = true;
    r.m_repeatCount = 2;
    r.m_repeatDelay = 0.6f;
  });
  auto* src = rep->gameObject()->GetComponent<AudioSource>();
  bool playing = src->isPlaying();
  // The rounds last 0.4 + 0.6 = 1 s, so both plays are over after about 2 s and the rest of the 5
  // s would reveal a third.
  int plays = (playing ? 1 : 0) + CountPlays(src, 5.0, &playing);
  EXPECT_EQ(plays, 2);
}

TEST_F(AudioTest, SameClipLimitSkipsButCountsTheSecondPlay) {
  AudioClip* clip = Clip("thud", 1.0f);
  auto configure = [](AudioPlayRepeat& r) {
    r.m_samePlayingClipsLimit = 1;
    r.m_repeatCount = 1;
    r.m_repeatDelay = 0.25f;
  };
  auto* a = CreateSource<AudioPlayRepeat>("A", clip, configure);
  auto* b = CreateSource<AudioPlayRepeat>("B", clip, configure);
  int doneA = 0, doneB = 0;
  a->Play([&] { ++doneA; });
  b->Play([&] { ++doneB; });
  auto* srcA = a->gameObject()->GetComponent<AudioSource>();
  auto* srcB = b->gameObject()->GetComponent<AudioSource>();
  EXPECT_TRUE(srcA->isPlaying());
  EXPECT_FALSE(srcB->isPlaying());
  EXPECT_EQ(AudioPlayRepeat::PlayingCopies(clip), 1);
  EXPECT_EQ(b->m_repeates, 0);  // the skipped play counted
  // B skipped its clip and waits only 0.25 s, so it is done by 0.4 s. A needs 1.0 + 0.25 = 1.25 s
  // and completes in the next stretch, which ends at 1.4 s.
  engine::Engine::RunSeconds(0.4);
  EXPECT_EQ(doneB, 1);  // only the delay was waited
  EXPECT_EQ(doneA, 0);
  engine::Engine::RunSeconds(1.0);
  EXPECT_EQ(doneA, 1);
  EXPECT_EQ(AudioPlayRepeat::PlayingCopies(clip), 0);

  // With the first copy over, the clip may play again.
  b->Play();
  EXPECT_TRUE(srcB->isPlaying());
}

TEST_F(AudioTest, PlayingCopyOutlivesItsObject) {
  AudioClip* clip = Clip("boom", 2.0f);
  auto configure = [](AudioPlayRepeat& r) { r.m_samePlayingClipsLimit = 1; };
  auto* a = CreateSource<AudioPlayRepeat>("A", clip, configure);
  a->Play();
  // The count of playing copies belongs to the clip and not to the component. Destroying A must
  // not free its place before the 2 s clip would have ended, so B is refused at 1.0 s and admitted
  // at 2.1 s.
  engine::DestroyImmediate(a->gameObject());
  auto* b = CreateSource<AudioPlayRepeat>("B", clip, configure);
  auto* srcB = b->gameObject()->GetComponent<AudioSource>();
  engine::Engine::RunSeconds(1.0);
  b->Play();
  EXPECT_FALSE(srcB->isPlaying());
  engine::Engine::RunSeconds(1.1);
  EXPECT_EQ(AudioPlayRepeat::PlayingCopies(clip), 0);
  b->Play();
  EXPECT_TRUE(srcB->isPlaying());
}

// The limit keeps its default here, which must allow unlimited copies.
TEST_F(AudioTest, NoLimitLetsEveryCopyPlay) {
  AudioClip* clip = Clip("tick", 1.0f);
  std::vector<AudioPlayRepeat*> reps;
  for (int i = 0; i < 3; ++i)
    reps.push_back(CreateSource<AudioPlayRepeat>("R" + std::to_string(i), clip, [](AudioPlayRepeat&) {}));
  for (auto* r : reps) r->Play();
  for (auto* r : reps) EXPECT_TRUE(r->gameObject()->GetComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(AudioPlayRepeat::PlayingCopies(clip), 3);
}

TEST_F(AudioTest, RandomClipPitchAndStartDelay) {
  AudioClip* c0 = Clip("step0", 0.3f);
  AudioClip* c1 = Clip("step1", 0.3f);
  auto* rep = CreateSource<AudioPlayRepeat>("Steps", nullptr, [&](AudioPlayRepeat& r) {
    r.m_randomizeClip = true;
    r.m_clips = {engine::AudioClipRef(c0), engine::AudioClipRef(c1)};
    r.m_randomizePitch = true;
    r.m_pitchMin = 0.5f;
    r.m_pitchMax = 1.5f;
    r.m_randomizeStartDelay = true;
    r.m_startDelay = {1.0f, 2.0f};
    r.m_repeatCount = 2;
    r.m_repeatDelay = 0.2f;
  });
  auto* src = rep->gameObject()->GetComponent<AudioSource>();
  // The draws come from the presentation's stream: replay it to know them.
  engine::CosmeticRandom::Seed(99);
  // These two draws must match Play in order and range: first the delay, then the pitch. Swapping
  // them would give other expected values.
  const float delay = engine::CosmeticRandom::Range(1.0f, 2.0f);
  const float pitch = engine::CosmeticRandom::Range(0.5f, 1.5f);
  // Seeding again rewinds the stream, so Play receives the numbers just drawn.
  engine::CosmeticRandom::Seed(99);
  rep->Play();
  // The checks sit 0.1 s before and 0.1 s after the drawn delay; at the second one the 0.3 s clip
  // is still playing.
  engine::Engine::RunSeconds(delay - 0.1);
  EXPECT_FALSE(src->isPlaying());
  engine::Engine::RunSeconds(0.2);
  ASSERT_TRUE(src->isPlaying());
  AudioClip* first = src->clip();
  EXPECT_TRUE(first == c0 || first == c1);
  EXPECT_FLOAT_EQ(src->pitch(), pitch);
  // This leads to 0.6 s after the first start. The second play began at 0.3 + 0.2 = 0.5 s and
  // lasts until 0.8 s, so it is caught in the middle.
  engine::Engine::RunSeconds(0.5);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NE(src->clip(), first);         // never the same clip twice in a row
  EXPECT_FLOAT_EQ(src->pitch(), pitch);  // the pitch is drawn once per sequence
}

// Sounds choose clips, pitches and delays without touching the game's stream: the
// game draws the same numbers whether or not they played in between.
TEST_F(AudioTest, SoundVariationsLeaveTheGamesRandomStreamAlone) {
  // Eight draws from a wide range act as a fingerprint of the stream's position: a single extra
  // draw in between would shift the sequence.
  auto gameDraws = [] {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(engine::Random::Range(0, 1000000));
    return out;
  };
  engine::Random::Seed(42);
  const std::vector<int> quiet = gameDraws();

  // The stream is rewound before any sound is set up, so draws made while creating, starting or
  // running the components would show too.
  engine::Random::Seed(42);
  AudioClip* c0 = Clip("var0", 0.2f);
  AudioClip* c1 = Clip("var1", 0.2f);
  AudioClip* c2 = Clip("var2", 0.2f);
  const std::vector<engine::AudioClipRef> clips{engine::AudioClipRef(c0), engine::AudioClipRef(c1),
                                                engine::AudioClipRef(c2)};
  auto* rep = CreateSource<AudioPlayRepeat>("Repeat", nullptr, [&](AudioPlayRepeat& r) {
    r.m_randomizeClip = true;
    r.m_clips = clips;
    r.m_randomizePitch = true;
    r.m_pitchMin = 0.8f;
    r.m_pitchMax = 1.2f;
    r.m_randomizeStartDelay = true;
    r.m_startDelay = {0.1f, 0.4f};
    r.m_repeatCount = AudioPlayRepeat::c_repeatEndlessValue;
    r.m_repeatDelay = 0.1f;
  });
  auto* steps = CreateSource<AudioFootSteps>("Steps", nullptr, [&](AudioFootSteps& f) {
    f.m_clips = clips;
    f.m_randomizePitch = true;
    f.m_pitchMin = 0.9f;
    f.m_pitchMax = 1.1f;
    f.m_repeatDelay = 0.1f;
  });
  RandomizeListChoice<int> list({1, 2, 3, 4});
  rep->Play();
  steps->Play();
  // The list helper shares the rule: its random picks must not advance the game's stream either.
  for (int i = 0; i < 20; ++i) list.GetRandomIndex(false);
  engine::Engine::RunSeconds(3);
  // The sounds did play: both sources hold a clip of the list and a drawn pitch.
  for (engine::Component* c : {static_cast<engine::Component*>(rep), static_cast<engine::Component*>(steps)}) {
    auto* src = c->gameObject()->GetComponent<AudioSource>();
    EXPECT_NE(src->clip(), nullptr);
    EXPECT_NE(src->pitch(), 1.0f);
  }
  EXPECT_EQ(gameDraws(), quiet);
}

// ---- AudioFootSteps and SimpleAudioPlay ----

TEST_F(AudioTest, FootStepsRunOneSequenceUntilStopped) {
  AudioClip* c0 = Clip("foot0", 0.3f);
  AudioClip* c1 = Clip("foot1", 0.3f);
  auto* steps = CreateSource<AudioFootSteps>("Feet", nullptr, [&](AudioFootSteps& f) {
    f.m_clips = {engine::AudioClipRef(c0), engine::AudioClipRef(c1)};
    f.m_repeatDelay = 0.2f;
  });
  auto* src = steps->gameObject()->GetComponent<AudioSource>();
  // Comparing with the count before Play shows that the second call starts no parallel sequence,
  // which would double the steps.
  const int before = engine::RoutineScheduler::RunningCount();
  steps->Play();
  steps->Play();
  EXPECT_EQ(engine::RoutineScheduler::RunningCount(), before + 1);
  EXPECT_TRUE(steps->IsPlaying());

  bool playing = true;
  // A step takes 0.3 + 0.2 = 0.5 s, so starts fall at 0, 0.5 and so on up to 4.5 s. The eleventh
  // would be due at 5.0 s, just outside the window.
  int plays = 1 + CountPlays(src, 4.9, &playing);
  EXPECT_EQ(plays, 10);  // one step every 0.5 s
  steps->Stop();
  EXPECT_FALSE(steps->IsPlaying());
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(CountPlays(src, 2.0, &playing), 0);

  // A stopped sequence can be started again, and its first step sounds within the call.
  steps->Play();
  EXPECT_TRUE(src->isPlaying());
}

// An ambient bed: with m_playOnStart the steps begin when the screen starts, with
// no call from anywhere, and stop with their object.
TEST_F(AudioTest, FootStepsPlayOnStartBeginByThemselves) {
  AudioClip* c0 = Clip("bed0", 1.0f);
  AudioClip* c1 = Clip("bed1", 1.0f);
  auto* steps = CreateSource<AudioFootSteps>("Ambience", nullptr, [&](AudioFootSteps& f) {
    f.m_playOnStart = true;
    f.m_clips = {engine::AudioClipRef(c0), engine::AudioClipRef(c1)};
    f.m_repeatDelay = 0.5f;
  });
  EXPECT_FALSE(steps->IsPlaying());  // not before the screen starts
  engine::Engine::RunFrames(1);
  EXPECT_TRUE(steps->IsPlaying());
  auto* src = steps->gameObject()->GetComponent<AudioSource>();
  EXPECT_TRUE(src->isPlaying());
  // Taken while the steps are running, so destroying the object must lower the count by exactly
  // this one routine.
  const int before = engine::RoutineScheduler::RunningCount();
  engine::DestroyImmediate(steps->gameObject());
  EXPECT_EQ(engine::RoutineScheduler::RunningCount(), before - 1);
}

// An empty clip list must end in a warning and no running sequence.
TEST_F(AudioTest, FootStepsWithoutClipsDoNothing) {
  auto* steps = CreateSource<AudioFootSteps>("Feet", nullptr, [](AudioFootSteps&) {});
  LogCapture log;
  steps->Play();
  EXPECT_FALSE(steps->IsPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no clips"));
}

TEST_F(AudioTest, SimpleAudioPlayPlaysOnceAtTheSourceVolume) {
  auto* simple = CreateSource<SimpleAudioPlay>("Button", nullptr, [](SimpleAudioPlay&) {});
  auto* src = simple->gameObject()->GetComponent<AudioSource>();
  src->SetVolume(0.4f);
  simple->PlayOneShot(Clip("press", 0.2f));
  EXPECT_EQ(src->OneShotCount(), 1);
  EXPECT_FALSE(src->isPlaying());  // a one-shot, not the source's own clip
  engine::Engine::RunSeconds(0.3);
  EXPECT_EQ(src->OneShotCount(), 0);
}

TEST_F(AudioTest, ShippedTemplateGivesAManagerWithItsEffectsSource) {
  engine::RegisterAudioTypes();
  RegisterAudioGameTypes();
  // The asset root is shared by the whole process, so the old one is kept to be put back at the
  // end.
  std::string savedRoot = engine::AssetDatabase::Root();
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  engine::SceneFileResult result;
  auto tree = engine::ReadTemplateFile("templates/AudioManager.json", &result);
  ASSERT_TRUE(tree);
  // Each problem found while reading becomes its own failure, so one run lists them all.
  for (const auto& p : result.problems) ADD_FAILURE() << p;
  // Joining the scene brings the manager to life; only then can Instance find it.
  engine::SceneManager::Active().AddRoot(std::move(tree));
  AudioManager* m = AudioManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->m_sfxCloseScene.path(), "sounds/scene_close.wav");
  auto* src = m->gameObject()->GetComponent<AudioSource>();
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->group(), AudioGroup::Sfx);
  AudioManager::PlaySfxCloseScene();
  EXPECT_EQ(src->OneShotCount(), 1);
  engine::AssetDatabase::SetRoot(savedRoot);
}
