/*
 * Checks the mixer's gain arithmetic, the timing and gain of sound sources, the reading of WAV and
 * Ogg files, resampling, and the opening and closing of a playback device. Sound files are built
 * byte by byte in memory and either handed straight to the header reader or written to a temporary
 * asset folder and loaded by path. Timing is checked by stepping the engine frame by frame at 60
 * frames a second, so a clip of 0.5 s ends after exactly 30 frames. The audio system, its mixer
 * and the asset root are global to the process, so the fixture resets them around each of its
 * tests; tests of the mixer alone build their own AudioMixer and need no fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeFields.h"
#include "engine/data/AssetDatabase.h"
#include "engine/tween/TestTargets.h"

using engine::Audio;
using engine::AudioClip;
using engine::AudioGroup;
using engine::AudioMixer;
using engine::AudioSource;
using engine::Engine;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Time;

namespace {

namespace fs = std::filesystem;

// Appends the low 16 bits, low byte first: 0x1234 becomes the bytes 34 12. WAV and Ogg both store
// their numbers in this order, whatever the byte order of the machine.
void PutLe16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutLe32(std::string& s, unsigned v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutLe64(std::string& s, unsigned long long v) {
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 16-bit PCM WAV file of a sine tone; `extra` is a chunk placed before the data.
std::string SineWav(double seconds, int rate, int channels, const std::string& extra = "") {
  // Rounded, not truncated, so that a product a hair under a whole number (as 0.1 * 22050 may come
  // out) still gives 2205 frames and the exact length the tests expect.
  int frames = static_cast<int>(std::lround(seconds * rate));
  std::string data;
  for (int f = 0; f < frames; ++f) {
    double v = std::sin(2 * std::numbers::pi * 440.0 * f / rate) * 12000;
    // The same sample goes to each channel, interleaved. Going through int16_t first turns a
    // negative value into its two's complement bits: -1 is written as FF FF.
    for (int c = 0; c < channels; ++c) PutLe16(data, static_cast<unsigned>(static_cast<int16_t>(v)) & 0xFFFF);
  }
  std::string w = "RIFF";
  // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk (8
  // of header, 16 of content), the extra chunk, 8 for the data header, then the samples. Without
  // an extra chunk the samples therefore start at byte 44.
  PutLe32(w, static_cast<unsigned>(4 + 24 + extra.size() + 8 + data.size()));
  w += "WAVEfmt ";
  PutLe32(w, 16);
  PutLe16(w, 1);
  PutLe16(w, static_cast<unsigned>(channels));
  PutLe32(w, static_cast<unsigned>(rate));
  // Bytes per second, then bytes per frame, both with 2 bytes a sample: 44100 Hz stereo gives
  // 176400 and 4.
  PutLe32(w, static_cast<unsigned>(rate * channels * 2));
  PutLe16(w, static_cast<unsigned>(channels * 2));
  PutLe16(w, 16);
  w += extra;
  w += "data";
  PutLe32(w, static_cast<unsigned>(data.size()));
  return w + data;
}

// One Ogg page holding `packet` (no checksum: the header reader does not need one).
std::string OggPage(unsigned char type, unsigned long long granule, const std::string& packet) {
  std::string p = "OggS";
  p.push_back(0);
  p.push_back(static_cast<char>(type));
  PutLe64(p, granule);
  PutLe32(p, 1234);
  PutLe32(p, 0);
  PutLe32(p, 0);
  // The segment table: no entry for an empty packet, otherwise one entry with the packet's size.
  // One entry can end a packet only below 255 bytes, because 255 means that the packet goes on in
  // the next segment, so `packet` has to stay shorter than that.
  p.push_back(packet.empty() ? 0 : 1);
  if (!packet.empty()) p.push_back(static_cast<char>(packet.size()));
  return p + packet;
}

// A Vorbis stream reduced to what gives its format and length: the identification header, a page
// of filler, and an empty last page whose granule is the total number of samples. 88200 samples at
// 44100 Hz make 2 s. The filler page carries granule 4096, so a reader that stopped there would
// report too short a length.
std::string VorbisOgg(int rate, int channels, unsigned long long samples) {
  std::string id;
  id.push_back(1);
  id += "vorbis";
  PutLe32(id, 0);
  id.push_back(static_cast<char>(channels));
  PutLe32(id, static_cast<unsigned>(rate));
  id += std::string(12, '\0');
  id.push_back(static_cast<char>(0xB8));
  id.push_back(1);
  return OggPage(2, 0, id) + OggPage(0, 4096, std::string(40, 'x')) + OggPage(4, samples, "");
}

// An Opus stream of a header page and an empty last page. Opus counts granules at 48000 a second
// whatever input rate the header names, and the first `preSkip` samples are not heard: a granule
// of 48312 with a pre-skip of 312 lasts (48312 - 312) / 48000 = 1 s, although the header says
// 44100.
std::string OpusOgg(unsigned long long granule, unsigned preSkip) {
  std::string head = "OpusHead";
  head.push_back(1);
  head.push_back(2);
  PutLe16(head, preSkip);
  PutLe32(head, 44100);
  PutLe16(head, 0);
  head.push_back(0);
  return OggPage(2, 0, head) + OggPage(4, granule, "");
}

// Creates the folders on the way, so tests can write "sounds/..." into an empty root. The stream
// closes on return, which puts the bytes on disk before a clip is loaded from them.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test a stopped engine, a closed audio system, a mixer at its defaults and an empty
// asset root of its own. The mixer has to be reset here because tests change group volumes on the
// shared one, which would alter the gains seen by the next test.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Audio::Shutdown();
    Audio::Mixer().Reset();
    savedRoot_ = engine::AssetDatabase::Root();
    // The process id keeps test programs running at the same time apart, and the counter keeps the
    // tests of one program apart.
    static int counter = 0;
    root_ = fs::temp_directory_path() /
            ("starhive_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::AssetDatabase::SetRoot(root_.string());
  }
  void TearDown() override {
    Engine::Reset();
    Audio::Shutdown();
    Audio::Mixer().Reset();
    engine::AssetDatabase::SetRoot(savedRoot_);
    // With an error code the removal reports failure instead of throwing, so a leftover folder
    // does not fail a test that passed.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The engine's scene owns the new object; tests keep only a plain pointer, which is good until
  // the object is destroyed or the engine reset.
  AudioSource* MakeSource(const char* name = "Speaker") {
    return engine::CreateObject(name)->AddComponent<AudioSource>();
  }
  fs::path root_;
  std::string savedRoot_;
};

// ---- decibels and the mixer ---------------------------------------------------

TEST(AudioMixerTest, DecibelsBecomeLinearGain) {
  struct Case {
    float db;
    float gain;
  };
  // The gain is 10^(dB/20), so -20 dB gives 0.1 and -6.0206 dB gives 0.5. From -80 dB down the
  // result is exactly 0.
  const Case cases[] = {
      {0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {6.0206f, 2}, {20, 10},
      {-80, 0}, {-80.5f, 0}, {-200, 0}, {40, 10} /* kept at +20 dB */,
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.db) + " dB");
    // The tolerance grows with the expected gain, so 0.01 is checked as strictly as 10; for a gain
    // of 0 only 1e-9 is left.
    EXPECT_NEAR(AudioMixer::DbToLinear(c.db), c.gain, c.gain * 1e-4f + 1e-9f);
  }
  // Just above the silent limit the sound is very faint but not cut off, and a level that is not a
  // number counts as silence.
  EXPECT_GT(AudioMixer::DbToLinear(-79.9f), 0.0f);
  EXPECT_EQ(AudioMixer::DbToLinear(std::nanf("")), 0.0f);
  EXPECT_NEAR(AudioMixer::LinearToDb(1), 0, 1e-5f);
  EXPECT_NEAR(AudioMixer::LinearToDb(0.5f), -6.0206f, 1e-3f);
  EXPECT_EQ(AudioMixer::LinearToDb(0), AudioMixer::kSilentDb);
  EXPECT_EQ(AudioMixer::LinearToDb(-1), AudioMixer::kSilentDb);
}

// Each group has a designed level and an exposed volume that takes its place while set. ClearFloat
// drops the override, which is why switching music off and on again does not lose the designer's
// -6 dB.
TEST(AudioMixerTest, ExposedVolumesOverrideAndRestoreTheDesignedLevel) {
  AudioMixer m;
  m.SetDesignedLevel(AudioGroup::Music, -6);
  EXPECT_EQ(m.GetFloat("MusicVolume"), -6.0f);
  EXPECT_EQ(m.GetFloat("SfxVolume"), 0.0f);
  EXPECT_NEAR(m.GroupGain(AudioGroup::Music), 0.501f, 1e-3f);

  // Switching music off silences only the music group.
  ASSERT_TRUE(m.SetFloat("MusicVolume", -80));
  EXPECT_EQ(m.GroupGain(AudioGroup::Music), 0.0f);
  EXPECT_EQ(m.GroupGain(AudioGroup::Sfx), 1.0f);
  EXPECT_EQ(m.GetFloat("MusicVolume"), -80.0f);
  // Switching it on again returns to the designed level, not to 0 dB.
  ASSERT_TRUE(m.ClearFloat("MusicVolume"));
  EXPECT_EQ(m.GetFloat("MusicVolume"), -6.0f);

  // Master scales both groups.
  m.SetFloat("MasterVolume", -20);
  // Gains multiply down from master: 0.1 for Sfx at 0 dB, and 0.1 * 0.501 = 0.0501 for Music at -6
  // dB.
  EXPECT_NEAR(m.GroupGain(AudioGroup::Sfx), 0.1f, 1e-5f);
  EXPECT_NEAR(m.GroupGain(AudioGroup::Music), 0.0501f, 1e-4f);

  // Levels are kept in range.
  m.SetFloat("SfxVolume", 55);
  EXPECT_EQ(m.GetFloat("SfxVolume"), AudioMixer::kMaxDb);
  m.SetFloat("SfxVolume", -1000);
  EXPECT_EQ(m.GetFloat("SfxVolume"), AudioMixer::kSilentDb);

  // An unknown volume name changes nothing: set and clear return false, and a warning names it.
  LogCapture log;
  EXPECT_FALSE(m.SetFloat("VoiceVolume", 0));
  EXPECT_FALSE(m.ClearFloat("VoiceVolume"));
  EXPECT_FALSE(m.GetFloat("VoiceVolume"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "VoiceVolume"));
}

TEST(AudioMixerTest, DesignedLevelsLoadFromText) {
  AudioMixer m;
  LogCapture log;
  // A bad entry costs only itself: the unknown group and the level that is no number are warned
  // about, the other entries still apply and the load succeeds. Master keeps its 0 dB.
  EXPECT_TRUE(m.LoadLevelsText(R"({"Music": -12, "Sfx": -3.5, "Voice": 1, "Master": "loud"})", "mixer.json"));
  EXPECT_EQ(m.DesignedLevel(AudioGroup::Music), -12.0f);
  EXPECT_EQ(m.DesignedLevel(AudioGroup::Sfx), -3.5f);
  EXPECT_EQ(m.DesignedLevel(AudioGroup::Master), 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Voice: no such group"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Master: expected a level"));
  // Text that does not parse, or whose top value is not an object, fails as a whole and leaves the
  // levels loaded before in place.
  EXPECT_FALSE(m.LoadLevelsText("{\"Music\": ", "mixer.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "mixer.json"));
  EXPECT_FALSE(m.LoadLevelsText("[1, 2]", "mixer.json"));
  EXPECT_EQ(m.DesignedLevel(AudioGroup::Music), -12.0f);
}

// ---- sources without a device -------------------------------------------------

TEST_F(AudioTest, AClipThatDoesNotLoopStopsAfterItsLengthOverPitch) {
  struct Case {
    float pitch;
    // The count is 0.5 / pitch * 60: pitch 1.5 gives 20 frames.
    int frames;  // frames until it ends (0.5 s clip at 60 frames a second)
  };
  AudioClip* clip = Audio::CreateClip("tone", 0.5f);
  for (Case c : {Case{1, 30}, Case{2, 15}, Case{0.5f, 60}, Case{1.5f, 20}}) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch));
    AudioSource* s = MakeSource();
    s->SetClip(clip);
    s->SetPitch(c.pitch);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    Engine::RunFrames(c.frames - 1);
    EXPECT_TRUE(s->isPlaying());
    // Time is the place in the clip, not the time elapsed, so it moves by pitch / 60 a frame:
    // after 19 frames at pitch 1.5 it is 0.475 s, and the 20th frame reaches the end at 0.5 s.
    EXPECT_NEAR(s->time(), (c.frames - 1) / 60.0 * c.pitch, 1e-5);
    Engine::RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::PlayingVoiceCount(), 0);
  }
}

TEST_F(AudioTest, PlayRestartsAndALoopKeepsPlaying) {
  AudioSource* s = MakeSource();
  s->SetClip(Audio::CreateClip("loop", 0.5f));
  s->SetLoop(true);
  s->Play();
  Engine::RunFrames(100);  // 1.6667 s: three times round and 0.1667 s in
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 100 / 60.0 - 1.5, 1e-4);
  s->Play();  // from the start again
  EXPECT_EQ(s->time(), 0.0f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Audio::PlayingVoiceCount(), 0);
  Engine::RunFrames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
  AudioSource* s = MakeSource();
  s->SetClip(Audio::CreateClip("tone", 0.5f));
  s->Play();
  // The one-shot lasts 15 frames and the clip 30. Ten of them pass before the pause, so 5 remain
  // for the one-shot and 20 for the clip; the 120 paused frames must not count for either.
  s->PlayOneShot(Audio::CreateClip("blip", 0.25f));
  Engine::RunFrames(10);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  float at = s->time();
  Engine::RunFrames(120);
  EXPECT_EQ(s->time(), at);
  EXPECT_EQ(s->OneShotCount(), 1);  // paused too
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  Engine::RunFrames(5);
  EXPECT_EQ(s->OneShotCount(), 0);  // 15 frames of its 0.25 s
  Engine::RunFrames(14);
  EXPECT_TRUE(s->isPlaying());
  Engine::RunFrames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, SoundsRunInRealTimeWhileTheGameIsFrozen) {
  AudioSource* s = MakeSource();
  s->SetClip(Audio::CreateClip("tone", 0.5f));
  // A time scale of 0 stops game time, yet the clip still ends after its 30 frames.
  Time::SetTimeScale(0);
  s->Play();
  Engine::RunFrames(30);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipWithoutInterruptingIt) {
  AudioSource* s = MakeSource();
  s->SetClip(Audio::CreateClip("music", 1.0f));
  s->SetLoop(true);
  s->Play();
  AudioClip* click = Audio::CreateClip("click", 0.1f);
  AudioClip* whoosh = Audio::CreateClip("whoosh", 0.3f);
  s->PlayOneShot(click);
  s->PlayOneShot(whoosh, 0.5f);
  s->PlayOneShot(click);
  EXPECT_EQ(s->OneShotCount(), 3);
  // Three one-shots and the looping clip: each one-shot has a voice of its own, even when two of
  // them play the same clip.
  EXPECT_EQ(Audio::PlayingVoiceCount(), 4);
  EXPECT_EQ(s->time(), 0.0f);
  // At 0.1 s both clicks end after 6 frames; whoosh, at 0.3 s, needs 18 and ends with the 12
  // frames that follow.
  Engine::RunFrames(6);
  EXPECT_EQ(s->OneShotCount(), 1);
  Engine::RunFrames(12);
  EXPECT_EQ(s->OneShotCount(), 0);
  EXPECT_TRUE(s->isPlaying());

  // One-shots alone do not make the source "playing"; Stop ends them too.
  AudioSource* fx = MakeSource("Fx");
  fx->PlayOneShot(whoosh);
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(fx->OneShotCount(), 1);
  fx->Stop();
  EXPECT_EQ(fx->OneShotCount(), 0);

  LogCapture log;
  fx->PlayOneShot(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a clip"));
  EXPECT_EQ(fx->OneShotCount(), 0);
}

TEST_F(AudioTest, GainFollowsVolumeMuteAndTheGroups) {
  AudioSource* music = MakeSource("Music");
  AudioSource* sfx = MakeSource("Sfx");
  music->SetGroup(AudioGroup::Music);
  music->SetVolume(0.5f);
  // No group is set on this source, and the checks below show it following SfxVolume: Sfx is the
  // default group.
  sfx->SetVolume(0.8f);
  EXPECT_FLOAT_EQ(music->EffectiveGain(), 0.5f);
  EXPECT_FLOAT_EQ(sfx->EffectiveGain(), 0.8f);

  Audio::Mixer().SetFloat("MusicVolume", -80);
  EXPECT_EQ(music->EffectiveGain(), 0.0f);
  EXPECT_FLOAT_EQ(sfx->EffectiveGain(), 0.8f);
  Audio::Mixer().ClearFloat("MusicVolume");
  Audio::Mixer().SetFloat("SfxVolume", -6.0206f);
  // The source's own volume times the gain of its group: 0.8 * 0.5 = 0.4.
  EXPECT_NEAR(sfx->EffectiveGain(), 0.4f, 1e-4f);
  EXPECT_FLOAT_EQ(music->EffectiveGain(), 0.5f);

  sfx->SetMute(true);
  EXPECT_EQ(sfx->EffectiveGain(), 0.0f);

  // Values are kept in their ranges.
  music->SetVolume(3);
  EXPECT_EQ(music->volume(), 1.0f);
  music->SetPitch(10);
  EXPECT_EQ(music->pitch(), AudioSource::kMaxPitch);
  music->SetPitch(0);
  EXPECT_EQ(music->pitch(), AudioSource::kMinPitch);
}

TEST_F(AudioTest, DisablingStopsAndEnablingPlaysOnAwake) {
  GameObject* o = engine::CreateObject("Jingle");
  // The object is switched off before the component is added, so that the clip and m_playOnAwake
  // are in place by the time it is first enabled; playing on awake happens at that moment.
  o->SetActive(false);
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(Audio::CreateClip("jingle", 2.0f));
  s->m_playOnAwake = true;
  EXPECT_FALSE(s->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  s->PlayOneShot(Audio::CreateClip("blip", 1.0f));
  o->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->OneShotCount(), 0);

  // Destroying a playing source is clean.
  o->SetActive(true);
  // Enabling starts the clip each time, not just the first, but the one-shot ended by disabling
  // does not come back: one voice, not two.
  EXPECT_EQ(Audio::PlayingVoiceCount(), 1);
  engine::DestroyImmediate(o);
  EXPECT_EQ(Audio::PlayingVoiceCount(), 0);
  Engine::RunFrames(3);
}

TEST_F(AudioTest, PlayWithoutAClipIsReported) {
  AudioSource* s = MakeSource();
  LogCapture log;
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Play without a clip"));
}

// ---- clips from files -----------------------------------------------------------

TEST_F(AudioTest, LoadsAWavFileHeadless) {
  WriteFile(root_ / "sounds/beep.wav", SineWav(0.1, 22050, 1));
  AudioClip* clip = Audio::LoadClip("sounds/beep.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "beep");
  EXPECT_EQ(clip->Path(), "sounds/beep.wav");
  EXPECT_NEAR(clip->Length(), 0.1f, 1e-6f);
  EXPECT_EQ(clip->Frequency(), 22050);
  EXPECT_EQ(clip->Channels(), 1);
  // Without a device only the header is read, which is enough for timing; no samples are held.
  EXPECT_FALSE(clip->HasSamples());
  // The path is normalised before the cache is searched, so another spelling of it gives the same
  // clip object.
  EXPECT_EQ(Audio::LoadClip("./sounds//beep.wav"), clip);  // cached by path

  // Headless sources time it like any clip: 0.1 s is six frames.
  AudioSource* s = MakeSource();
  s->SetClip(clip);
  s->Play();
  Engine::RunFrames(5);
  EXPECT_TRUE(s->isPlaying());
  Engine::RunFrames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, UnusableClipFilesAreReportedOnce) {
  WriteFile(root_ / "sounds/notes.wav", "these are not samples");
  LogCapture log;
  EXPECT_EQ(Audio::LoadClip("sounds/notes.wav"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sounds/notes.wav: not a WAV or Ogg file"));
  EXPECT_EQ(Audio::LoadClip("sounds/notes.wav"), nullptr);
  // The second load also returns null but logs nothing, so a missing sound that is asked for again
  // and again does not flood the log.
  EXPECT_EQ(log.Count("sounds/notes.wav"), 1);

  EXPECT_EQ(Audio::LoadClip("sounds/missing.wav"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sounds/missing.wav: missing file"));
  // Failed loads are remembered for the process: a fresh name each run.
  static int run = 0;
  EXPECT_EQ(Audio::LoadClip("../outside" + std::to_string(run++) + ".wav"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unsafe path"));

  engine::AudioClipRef ref("sounds/missing.wav");
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
}

// One file for the header reader with what it should report. Rate, channels and length are
// compared only when `ok` is true; otherwise `error` has to appear somewhere in the message.
struct HeaderCase {
  const char* name;
  std::string bytes;
  bool ok;
  const char* format;
  int rate;
  int channels;
  double length;
  const char* error;
};

TEST(AudioFormatTest, ReadsSoundFileHeaders) {
  // A chunk of 5 bytes is followed by a padding byte that its size does not count. A reader that
  // overlooks it looks for the next chunk one byte too early and misses the data.
  std::string list = "LIST";
  PutLe32(list, 5);
  list += "abcde";
  list.push_back(0);  // odd chunks are padded
  std::string truncated = SineWav(0.5, 8000, 1);
  // Half of the 8000 data bytes remain: 2000 frames at 8000 Hz, or 0.25 s. The length has to come
  // from the bytes present, not from the size the chunk claims.
  truncated.resize(truncated.size() - 4000);  // the data chunk claims more than there is
  // 36 bytes are the 12 of the RIFF header and the 24 of the format chunk, so the file ends just
  // where the data chunk would begin.
  std::string noData = SineWav(0.1, 8000, 1).substr(0, 36);
  std::string noFmt = "RIFF";
  PutLe32(noFmt, 4);
  noFmt += "WAVEdata";
  PutLe32(noFmt, 0);

  const HeaderCase cases[] = {
      {"mono wav", SineWav(0.1, 22050, 1), true, "wav", 22050, 1, 0.1, ""},
      {"stereo wav", SineWav(0.25, 44100, 2), true, "wav", 44100, 2, 0.25, ""},
      {"wav with an extra chunk", SineWav(0.2, 16000, 1, list), true, "wav", 16000, 1, 0.2, ""},
      {"truncated wav", truncated, true, "wav", 8000, 1, 0.25, ""},
      {"wav without data", noData, false, "", 0, 0, 0, "no data chunk"},
      {"wav without format", noFmt, false, "", 0, 0, 0, "data comes before its format"},
      {"vorbis", VorbisOgg(44100, 2, 88200), true, "ogg", 44100, 2, 2.0, ""},
      {"opus", OpusOgg(48000 + 312, 312), true, "ogg", 44100, 2, 1.0, ""},
      {"text", "hello world, this is text", false, "", 0, 0, 0, "not a WAV or Ogg file"},
      {"empty", "", false, "", 0, 0, 0, "not a WAV or Ogg file"},
      {"short ogg", "OggS", false, "", 0, 0, 0, "too short"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::AudioFileInfo info = engine::ReadAudioFileInfo(c.bytes);
    EXPECT_EQ(info.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(info.format, c.format);
      EXPECT_EQ(info.sampleRate, c.rate);
      EXPECT_EQ(info.channels, c.channels);
      EXPECT_NEAR(info.length, c.length, 1e-9);
    } else {
      EXPECT_NE(info.error.find(c.error), std::string::npos) << info.error;
    }
  }
}

TEST(AudioFormatTest, ResamplingChangesSpeedAndKeepsChannelsApart) {
  const int16_t mono[] = {0, 100, 200, 300, 400, 500, 600, 700};
  auto same = engine::ResampleInterleaved(mono, 8, 1, 1.0);
  EXPECT_EQ(same, std::vector<int16_t>(std::begin(mono), std::end(mono)));
  auto fast = engine::ResampleInterleaved(mono, 8, 1, 2.0);
  EXPECT_EQ(fast, (std::vector<int16_t>{0, 200, 400, 600}));
  // Half speed reads at 0, 0.5, 1 and so on, taking the value between neighbours. The last
  // position, 3.5, lies past the final frame, so 300 is repeated instead of reading index 4,
  // although the array holds more.
  auto slow = engine::ResampleInterleaved(mono, 4, 1, 0.5);
  EXPECT_EQ(slow, (std::vector<int16_t>{0, 50, 100, 150, 200, 250, 300, 300}));

  const int16_t stereo[] = {0, -1000, 100, -900, 200, -800, 300, -700};
  auto st = engine::ResampleInterleaved(stereo, 4, 2, 2.0);
  EXPECT_EQ(st, (std::vector<int16_t>{0, -1000, 200, -800}));
  // At speed 1.5, 4 frames become 2 (4 / 1.5 rounded down), read at frames 0 and 1.5. The second
  // lies halfway between frames 1 and 2 in each channel: 150 on the left, -850 on the right.
  auto st15 = engine::ResampleInterleaved(stereo, 4, 2, 1.5);
  EXPECT_EQ(st15, (std::vector<int16_t>{0, -1000, 150, -850}));

  // No frames or a speed of 0 gives an empty result, but a sound with any frames keeps at least
  // one: 1 / 3 is not rounded down to nothing.
  EXPECT_TRUE(engine::ResampleInterleaved(mono, 0, 1, 1.0).empty());
  EXPECT_TRUE(engine::ResampleInterleaved(mono, 8, 1, 0.0).empty());
  EXPECT_EQ(engine::ResampleInterleaved(mono, 1, 1, 3.0).size(), 1u);
}

TEST_F(AudioTest, OggClipsKeepTheirLengthHeadless) {
  WriteFile(root_ / "sounds/theme.ogg", VorbisOgg(22050, 1, 22050 * 3));
  AudioClip* clip = Audio::LoadClip("sounds/theme.ogg");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "theme");
  EXPECT_NEAR(clip->Length(), 3.0f, 1e-6f);
}

// ---- designer fields ------------------------------------------------------------

TEST_F(AudioTest, SourcesReadTheirFieldsFromDesignerData) {
  WriteFile(root_ / "sounds/beep.wav", SineWav(0.1, 22050, 1));
  WriteFile(root_ / "sounds/bad.wav", "RIFF....WAVEjunk");
  // The fields and methods can be looked up by name only once the types are registered.
  engine::RegisterAudioTypes();
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find("AudioSource");
  ASSERT_NE(type, nullptr);
  AudioSource* s = MakeSource();
  engine::test::FakeFieldContext ctx;
  // Reads one field as a scene loader would and returns whether the value was accepted. The null
  // check after the expectation lets a missing field fail the test without crashing it.
  auto read = [&](const char* field, const engine::Json& value) {
    const engine::FieldInfo* f = type->FindField(field);
    EXPECT_NE(f, nullptr) << field;
    return f && f->read(*s, value, ctx);
  };
  EXPECT_TRUE(read("m_clip", "sounds/beep.wav"));
  EXPECT_TRUE(read("m_volume", 0.25));
  EXPECT_TRUE(read("m_pitch", 1.5));
  EXPECT_TRUE(read("m_loop", true));
  EXPECT_TRUE(read("m_playOnAwake", true));
  EXPECT_TRUE(read("m_group", "Music"));
  EXPECT_TRUE(ctx.problems.empty());
  ASSERT_NE(s->clip(), nullptr);
  EXPECT_EQ(s->clip()->Path(), "sounds/beep.wav");
  EXPECT_EQ(s->volume(), 0.25f);
  EXPECT_EQ(s->pitch(), 1.5f);
  EXPECT_TRUE(s->loop());
  EXPECT_EQ(s->group(), AudioGroup::Music);

  EXPECT_FALSE(read("m_group", "Voices"));
  EXPECT_TRUE(ctx.HasProblem("Voices"));
  // Three different failures: no such file, a file that exists but holds no usable sound, and a
  // value that is not a path at all. Null is different: it is accepted and clears the clip.
  EXPECT_FALSE(read("m_clip", "sounds/none.wav"));
  EXPECT_TRUE(ctx.HasProblem("missing asset"));
  EXPECT_FALSE(read("m_clip", "sounds/bad.wav"));
  EXPECT_TRUE(ctx.HasProblem("not a usable WAV or Ogg sound"));
  EXPECT_FALSE(read("m_clip", 12));
  EXPECT_TRUE(read("m_clip", nullptr));
  EXPECT_EQ(s->clip(), nullptr);

  // Bindable methods.
  EXPECT_NE(type->FindOwnMethod("Play"), nullptr);
  EXPECT_NE(type->FindOwnMethod("Stop"), nullptr);
}

// ---- the device layer (SDL's dummy driver: a real device that plays to nowhere) ---

TEST_F(AudioTest, ADeviceDecodesPlaysAndClosesCleanly) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // SDL picks its driver while audio starts, so the variable has to be set before this call. Where
  // the driver is absent the test is skipped, not failed.
  if (!Audio::Init(false)) GTEST_SKIP() << "SDL has no dummy audio driver here";
  ASSERT_TRUE(Audio::HasDevice());
  WriteFile(root_ / "sounds/beep.wav", SineWav(0.1, 22050, 1));
  AudioClip* clip = Audio::LoadClip("sounds/beep.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->HasSamples()) << "the clip was decoded before anything played it";
  EXPECT_NEAR(clip->Length(), 0.1f, 1e-6f);

  AudioSource* s = MakeSource();
  s->SetClip(clip);
  s->Play();
  EXPECT_TRUE(clip->HasSamples()) << "the first play decodes the clip";
  EXPECT_EQ(Audio::DeviceChannelsInUse(), 1);
  // The clip already playing keeps the speed it started with, as the six frames below show. Only
  // the one-shots started after this line run at 1.5: 0.1 s / 1.5 is 4 frames.
  s->SetPitch(1.5f);
  s->PlayOneShot(clip);
  s->PlayOneShot(clip, 0.5f);
  EXPECT_EQ(Audio::DeviceChannelsInUse(), 3);
  // The same timing as without a device: the clip ends after six frames, the
  // faster one-shots after four.
  Engine::RunFrames(4);
  EXPECT_EQ(s->OneShotCount(), 0);
  EXPECT_TRUE(s->isPlaying());
  Engine::RunFrames(2);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Audio::DeviceChannelsInUse(), 0);

  // More sounds than the first channels: the device grows.
  std::vector<AudioSource*> many;
  for (int i = 0; i < 20; ++i) {
    many.push_back(MakeSource("Many"));
    many.back()->SetClip(clip);
    many.back()->SetLoop(true);
    many.back()->Play();
  }
  EXPECT_EQ(Audio::DeviceChannelsInUse(), 20);
  many.front()->Stop();
  EXPECT_EQ(Audio::DeviceChannelsInUse(), 19);

  // Closing the device leaves sources running silently.
  Audio::Shutdown();
  // Shutdown drops the decoded samples and the channels, while the sources keep their own timing
  // and so still count as playing.
  EXPECT_FALSE(Audio::HasDevice());
  EXPECT_FALSE(clip->HasSamples());
  EXPECT_EQ(Audio::DeviceChannelsInUse(), 0);
  EXPECT_TRUE(many.back()->isPlaying());
  many.back()->Stop();
  s->Play();
  // The source still has pitch 1.5, so its clip is over after four of these six frames.
  Engine::RunFrames(6);
  EXPECT_FALSE(s->isPlaying());

  // And a new device decodes the clip again when it is played.
  ASSERT_TRUE(Audio::Init(false));
  s->Play();
  EXPECT_TRUE(clip->HasSamples());
  EXPECT_EQ(Audio::DeviceChannelsInUse(), 1);
}

TEST_F(AudioTest, HeadlessInitOpensNoDevice) {
  LogCapture log;
  // The result tells whether a device was opened, not whether the call worked: a headless start
  // returns false and still counts as initialized.
  EXPECT_FALSE(Audio::Init(true));
  EXPECT_TRUE(Audio::IsInitialized());
  EXPECT_FALSE(Audio::HasDevice());
  WriteFile(root_ / "sounds/beep.wav", SineWav(0.1, 22050, 1));
  AudioClip* clip = Audio::LoadClip("sounds/beep.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->HasSamples());
  AudioSource* s = MakeSource();
  s->SetClip(clip);
  s->Play();
  EXPECT_EQ(Audio::DeviceChannelsInUse(), 0);
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
