/*
 * Plays one main clip and any number of overlapping one-shots for a source, each as a Voice with
 * its own clip, pitch and position. A voice's position is advanced by Advance and decides when it
 * ends; the device channel only follows it, so a voice without a channel runs its course silently.
 * StartVoice and EndVoice pair up the taking and giving back of samples and channel. SyncDevice
 * passes later volume, mute and mixer changes on to the channels, and pausing applies to the whole
 * source.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioInternal.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Seconds below which a sound counts as ended (frame steps summed in double).
constexpr double kEps = 1e-6;

// Whole hundredths make the pitch usable as a cache key: 1.256 becomes 126. The value is fixed
// when a voice starts, so a later SetPitch affects only sounds started after it.
int PitchCenti(float pitch) {
  if (std::isnan(pitch)) pitch = 1;
  pitch = std::clamp(pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
  return static_cast<int>(std::lround(pitch * 100.0f));
}

std::string Where(const AudioSource& s) {
  return s.gameObject() ? " on " + s.gameObject()->Path() : std::string();
}

}  // namespace

AudioSource::~AudioSource() { StopAll(true); }

void AudioSource::SetVolume(float v) { m_volume = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void AudioSource::SetPitch(float p) {
  if (std::isnan(p)) p = 1;
  m_pitch = std::clamp(p, kMinPitch, kMaxPitch);
}

float AudioSource::EffectiveGain() const {
  if (m_mute) return 0.0f;
  // Clamped again so that a volume which did not come through SetVolume stays in range too.
  float v = std::isnan(m_volume) ? 0.0f : std::clamp(m_volume, 0.0f, 1.0f);
  return v * Audio::Mixer().GroupGain(m_group);
}

bool AudioSource::StartVoice(Voice& v) {
  InstallAudio();
  v.appliedGain = -1;
  if (void* chunk = audio_internal::AcquireChunk(v.clip, v.pitchCenti)) {
    v.holdsChunk = true;
    float gain = std::clamp(EffectiveGain() * v.volumeScale, 0.0f, 1.0f);
    // With no channel free this is -1. The voice still holds its chunk and keeps counting time,
    // and EndVoice releases the chunk later.
    v.channel = audio_internal::StartChannel(chunk, v.loop, gain);
    v.appliedGain = gain;
    // A one-shot started while the source is paused has to wait like the others.
    if (v.channel >= 0 && paused_) audio_internal::PauseChannel(v.channel, true);
  }
  Track();
  return true;
}

// Clears the channel and the chunk flag, so a second call does nothing. The release must name the
// same pitch as the acquire, which is why pitchCenti may not change while a voice lives.
void AudioSource::EndVoice(Voice& v, bool halt) {
  if (v.channel >= 0) audio_internal::EndChannel(v.channel, halt);
  v.channel = -1;
  if (v.holdsChunk) audio_internal::ReleaseChunk(v.clip, v.pitchCenti);
  v.holdsChunk = false;
}

void AudioSource::Track() {
  if (tracked_) return;
  tracked_ = true;
  audio_internal::Track(this);
}

void AudioSource::Play() {
  AudioClip* c = m_clip.Get();
  if (!c) {
    Log::Warning("AudioSource" + Where(*this) + ": Play without a clip");
    return;
  }
  if (main_) EndVoice(*main_, true);
  main_.reset();
  // A paused source that plays again plays from the start, unpaused.
  if (paused_) UnPause();
  Voice v;
  v.clip = c;
  v.pitchCenti = PitchCenti(m_pitch);
  v.loop = m_loop;
  main_ = v;
  StartVoice(*main_);
}

// Each call adds a voice, so the same clip can overlap itself and the main clip plays on.
void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
  if (!c) {
    Log::Warning("AudioSource" + Where(*this) + ": PlayOneShot without a clip");
    return;
  }
  Voice v;
  v.clip = c;
  v.pitchCenti = PitchCenti(m_pitch);
  // The scale has no upper limit here; the product is clamped instead, so a scale of 2 on a gain
  // of 0.4 gives 0.8.
  v.volumeScale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
  oneShots_.push_back(v);
  StartVoice(oneShots_.back());
}

void AudioSource::StopAll(bool halt) {
  if (main_) EndVoice(*main_, halt);
  main_.reset();
  for (auto& v : oneShots_) EndVoice(v, halt);
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::Stop() { StopAll(true); }

void AudioSource::Pause() {
  if (paused_) return;
  paused_ = true;
  if (main_ && main_->channel >= 0) audio_internal::PauseChannel(main_->channel, true);
  for (auto& v : oneShots_)
    if (v.channel >= 0) audio_internal::PauseChannel(v.channel, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (main_ && main_->channel >= 0) audio_internal::PauseChannel(main_->channel, false);
  for (auto& v : oneShots_)
    if (v.channel >= 0) audio_internal::PauseChannel(v.channel, false);
}

// One-shots do not count: a source that plays nothing else reports false.
bool AudioSource::isPlaying() const { return main_.has_value() && !paused_; }

float AudioSource::time() const { return main_ ? static_cast<float>(main_->position) : 0.0f; }

void AudioSource::Advance(double dt) {
  if (paused_ || dt <= 0) return;
  // True when the voice has played to its end.
  auto step = [dt](Voice& v) {
    double length = v.clip ? v.clip->Length() : 0;
    // Position is in clip seconds, not real ones: 0.5 s at pitch 150 moves it by 0.75.
    v.position += dt * v.pitchCenti / 100.0;
    if (v.loop) {
      // The overshoot is kept so that loops do not drift: 2.2 in a 2-second clip becomes 0.2.
      if (length > 0 && v.position >= length) v.position = std::fmod(v.position, length);
      return false;
    }
    if (v.position + kEps >= length) {
      v.position = length;
      return true;
    }
    return false;
  };
  if (main_ && step(*main_)) {
    // The device plays out the last buffer on its own.
    EndVoice(*main_, false);
    main_.reset();
  }
  for (auto& v : oneShots_) {
    if (!step(v)) continue;
    EndVoice(v, false);
    // A null clip marks the voice for removal after the loop, since erasing here would disturb the
    // iteration.
    v.clip = nullptr;  // ended
  }
  std::erase_if(oneShots_, [](const Voice& v) { return v.clip == nullptr; });
}

void AudioSource::SyncDevice() {
  float base = EffectiveGain();
  auto sync = [base](Voice& v) {
    if (v.channel < 0) return;
    float gain = std::clamp(base * v.volumeScale, 0.0f, 1.0f);
    // The device is called only when the gain has changed since the last call.
    if (gain != v.appliedGain) {
      audio_internal::SetChannelGain(v.channel, gain);
      v.appliedGain = gain;
    }
  };
  if (main_) sync(*main_);
  for (auto& v : oneShots_) sync(v);
}

void AudioSource::OnEnable() {
  // The empty check spares a source without a clip the warning that Play would log.
  if (m_playOnAwake && !m_clip.empty()) Play();
}

void AudioSource::OnDisable() { StopAll(true); }

// Voices already stopped by OnDisable are gone by then, so stopping again, here or in the
// destructor, has no effect.
void AudioSource::OnDestroy() { StopAll(true); }

}  // namespace engine
