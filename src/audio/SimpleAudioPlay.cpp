#include "audio/SimpleAudioPlay.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

void SimpleAudioPlay::Start() { m_audioSource = GetComponent<engine::AudioSource>(); }

engine::AudioSource* SimpleAudioPlay::Source() {
  // A call that comes before Start (wired from another object's Awake) still finds the source.
  if (!m_audioSource) m_audioSource = GetComponent<engine::AudioSource>();
  return m_audioSource;
}

void SimpleAudioPlay::PlayOneShot(engine::AudioClip* audioClip) {
  if (!audioClip) return;
  if (engine::AudioSource* s = Source()) s->PlayOneShot(audioClip);
  else engine::Log::Error("SimpleAudioPlay on " + gameObject()->Path() + " has no AudioSource");
}

void SimpleAudioPlay::PlayClip() { PlayOneShot(m_clip.Get()); }
