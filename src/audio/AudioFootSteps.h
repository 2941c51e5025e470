#pragma once
// A sound source that plays random clips of a list back to back (never the same
// one twice in a row), with a pause between them, until it is stopped. With
// m_playOnStart it starts by itself when its screen starts (an ambient bed of clips).
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "foundation/Helpers.h"

namespace engine {
class AudioSource;
}

class AudioFootSteps : public engine::Component {
 public:
  ENGINE_COMPONENT(AudioFootSteps)

  // Designer fields.
  bool m_playOnStart = false;
  float m_repeatDelay = 0.5f;
  bool m_stopAudioSource = true;
  bool m_randomizePitch = false;
  float m_pitchMin = 1.0f;
  float m_pitchMax = 1.0f;
  std::vector<engine::AudioClipRef> m_clips;

  // Runtime state.
  engine::RoutineHandle m_coro;
  RandomizeListChoice<engine::AudioClip*> m_audioClipsRnd;
  engine::AudioSource* m_audioSource = nullptr;

  void Play();
  void Stop();
  bool IsPlaying() const;

  void Awake() override;
  void Start() override;

 private:
  engine::Routine Steps();
};
