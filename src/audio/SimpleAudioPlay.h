#pragma once
// A sound source that plays a given clip once, at the source's volume.
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"

namespace engine {
class AudioSource;
}

class SimpleAudioPlay : public engine::Component {
 public:
  ENGINE_COMPONENT(SimpleAudioPlay)

  engine::AudioSource* m_audioSource = nullptr;
  // The clip of the bindable PlayClip (designer wiring calls methods without arguments).
  engine::AudioClipRef m_clip;

  void PlayOneShot(engine::AudioClip* audioClip);
  void PlayClip();

  void Start() override;

 private:
  engine::AudioSource* Source();
};
