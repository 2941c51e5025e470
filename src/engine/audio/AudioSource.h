#pragma once
// A sound source: plays its clip (Play/Stop/Pause), looped or once, and any
// number of one-shots beside it, through the mixer group Music or Sfx.
//
// Volume reaches the device as volume x one-shot scale x group gain (0 when
// muted), updated every frame. Pitch plays the clip faster or slower (and so
// shorter or longer); it is read when a sound starts, kept in hundredths
// between 0.1 and 3, and a change applies from the next Play or one-shot.
// isPlaying() is the main clip only (not one-shots); it turns false when a
// clip that does not loop has played its length / pitch seconds, with or
// without a device. Stop and Pause act on everything the source plays.
// Disabling or destroying the source stops it; enabling it plays its clip
// when m_playOnAwake is set.
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"

namespace engine {

class AudioSource : public Component {
 public:
  ENGINE_COMPONENT(AudioSource)

  // Designer fields.
  AudioClipRef m_clip;
  float m_volume = 1.0f;
  float m_pitch = 1.0f;
  bool m_loop = false;
  bool m_playOnAwake = false;
  bool m_mute = false;
  AudioGroup m_group = AudioGroup::Sfx;

  static constexpr float kMinPitch = 0.1f;
  static constexpr float kMaxPitch = 3.0f;

  AudioClip* clip() const { return m_clip.Get(); }
  void SetClip(AudioClip* clip) { m_clip = AudioClipRef(clip); }
  float volume() const { return m_volume; }
  void SetVolume(float v);
  float pitch() const { return m_pitch; }
  void SetPitch(float p);
  bool loop() const { return m_loop; }
  void SetLoop(bool v) { m_loop = v; }
  bool mute() const { return m_mute; }
  void SetMute(bool v) { m_mute = v; }
  AudioGroup group() const { return m_group; }
  void SetGroup(AudioGroup g) { m_group = g; }

  // Starts the clip from its beginning (restarts it when it plays).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once beside everything else, at volume x volumeScale.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the main clip (clip time, so pitch 2 moves it twice as fast).
  float time() const;
  // One-shots still sounding.
  int OneShotCount() const { return static_cast<int>(oneShots_.size()); }
  // The gain the device gets for a sound of this source at scale 1.
  float EffectiveGain() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~AudioSource() override;

 private:
  friend class Audio;
  struct Voice {
    AudioClip* clip = nullptr;
    int pitchCenti = 100;
    float volumeScale = 1;
    bool loop = false;
    double position = 0;  // seconds of clip time
    int channel = -1;     // device channel, -1 without one
    bool holdsChunk = false;
    float appliedGain = -1;
  };
  bool StartVoice(Voice& v);
  void EndVoice(Voice& v, bool halt);
  void Advance(double dt);
  void SyncDevice();
  void StopAll(bool halt);
  void Track();

  std::optional<Voice> main_;
  std::vector<Voice> oneShots_;
  bool paused_ = false;
  bool tracked_ = false;
};

}  // namespace engine
