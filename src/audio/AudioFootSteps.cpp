/*
 * Loops random clips through the AudioSource of the same object. Awake turns the clip references
 * into a list of pointers, Play starts the Steps routine, and Steps alternates clip and pause with
 * no exit of its own, so Stop has to end it.
 */
#include "audio/AudioFootSteps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

// A reference that yields no clip stays in the list as null; Steps then waits only the pause.
void AudioFootSteps::Awake() {
  m_audioSource = GetComponent<engine::AudioSource>();
  std::vector<engine::AudioClip*> clips;
  clips.reserve(m_clips.size());
  for (const auto& c : m_clips) clips.push_back(c.Get());
  m_audioClipsRnd = RandomizeListChoice<engine::AudioClip*>(std::move(clips));
}

void AudioFootSteps::Start() {
  if (m_playOnStart) Play();
}

bool AudioFootSteps::IsPlaying() const { return m_coro && engine::RoutineScheduler::IsRunning(m_coro.id); }

void AudioFootSteps::Play() {
  if (IsPlaying()) return;
  if (!m_audioSource) m_audioSource = GetComponent<engine::AudioSource>();
  if (!m_audioSource) {
    engine::Log::Error("AudioFootSteps on " + gameObject()->Path() + " has no AudioSource");
    return;
  }
  if (m_audioClipsRnd.List.empty()) {
    engine::Log::Warning("AudioFootSteps on " + gameObject()->Path() + " has no clips");
    return;
  }
  m_coro = StartRoutine(Steps());
}

void AudioFootSteps::Stop() {
  if (m_coro) StopRoutine(m_coro);
  m_coro = {};
  if (m_stopAudioSource && m_audioSource) m_audioSource->Stop();
}

engine::Routine AudioFootSteps::Steps() {
  // The pitch is drawn once per run, before the loop, not per clip.
  if (m_randomizePitch) m_audioSource->SetPitch(engine::CosmeticRandom::Range(m_pitchMin, m_pitchMax));
  for (;;) {
    int index = m_audioClipsRnd.GetRandomIndex(false);
    engine::AudioClip* clip = index < 0 ? nullptr : m_audioClipsRnd.List[static_cast<size_t>(index)];
    if (clip) {
      m_audioSource->SetClip(clip);
      m_audioSource->Play();
      co_await engine::Seconds(clip->Length());
    }
    // With a 1.2 s clip and a 0.5 s pause, the next one starts after 1.7 s.
    co_await engine::Seconds(m_repeatDelay);
  }
}
