/*
 * Plays a clip a set number of times or endlessly in a routine started by Awake or Play. Each
 * start resets m_repeates and PlaySequence counts it down, so sequences that overlap on one
 * component draw from the same counter. The static m_playingClips holds the expected end of each
 * started play, and the limit is tested against it before the next one sounds.
 */
#include "audio/AudioPlayRepeat.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

void AudioPlayRepeat::Awake() {
  m_audioSource = GetComponent<engine::AudioSource>();
  std::vector<engine::AudioClip*> clips;
  clips.reserve(m_clips.size());
  for (const auto& c : m_clips) clips.push_back(c.Get());
  m_audioClipsRnd = RandomizeListChoice<engine::AudioClip*>(std::move(clips));
  // Comes after the list is built, because the sequence may choose from it.
  if (m_playOnCreate) {
    m_repeates = m_repeatCount;
    if (m_audioSource) StartRoutine(PlaySequence(nullptr));
    else engine::Log::Error("AudioPlayRepeat on " + gameObject()->Path() + " has no AudioSource");
  }
}

void AudioPlayRepeat::Play() { Play(nullptr); }

void AudioPlayRepeat::Play(std::function<void()> onPlayCompleted) {
  if (!m_audioSource) m_audioSource = GetComponent<engine::AudioSource>();
  if (!m_audioSource) {
    engine::Log::Error("AudioPlayRepeat on " + gameObject()->Path() + " has no AudioSource");
    return;
  }
  m_repeates = m_repeatCount;
  StartRoutine(PlaySequence(std::move(onPlayCompleted)));
}

// Ends the routines without running their completion callbacks.
void AudioPlayRepeat::Stop() {
  StopAllRoutines();
  if (m_stopAudioSource && m_audioSource) m_audioSource->Stop();
}

void AudioPlayRepeat::DropEnded() {
  double now = engine::Time::time();
  // The tolerance lets a clip that ends exactly now count as ended: started at 2.0 with length
  // 0.5, it is dropped at 2.5.
  std::erase_if(m_playingClips, [now](const PlayingClip& p) { return p.endsAt <= now + 1e-9; });
}

int AudioPlayRepeat::PlayingCopies(const engine::AudioClip* clip) {
  DropEnded();
  return static_cast<int>(
      std::count_if(m_playingClips.begin(), m_playingClips.end(), [clip](const PlayingClip& p) { return p.clip == clip; }));
}

void AudioPlayRepeat::ResetPlayingClips() { m_playingClips.clear(); }

engine::AudioClip* AudioPlayRepeat::ChooseClip() {
  if (m_randomizeClip) {
    int index = m_audioClipsRnd.GetRandomIndex(false);
    return index < 0 ? nullptr : m_audioClipsRnd.List[static_cast<size_t>(index)];
  }
  return m_audioSource ? m_audioSource->clip() : nullptr;
}

engine::Routine AudioPlayRepeat::PlaySequence(std::function<void()> onPlayCompleted) {
  if (m_randomizeStartDelay) co_await engine::Seconds(engine::CosmeticRandom::Range(m_startDelay.x, m_startDelay.y));
  if (m_randomizePitch && m_audioSource) m_audioSource->SetPitch(engine::CosmeticRandom::Range(m_pitchMin, m_pitchMax));
  for (;;) {
    // Tested after the last pause as well, so the callback comes m_repeatDelay after the last clip
    // ends. A count of 0 completes without a play.
    if (m_repeates != c_repeatEndlessValue && m_repeates <= 0) {
      if (onPlayCompleted) onPlayCompleted();
      co_return;
    }
    // Counted before the limit test, so a skipped play uses up a repeat: with a count of 3 and one
    // skip, two plays sound.
    if (m_repeates != c_repeatEndlessValue) --m_repeates;
    engine::AudioClip* clip = ChooseClip();
    // A missing clip is a skipped play, like one over the limit.
    if (clip && m_audioSource &&
        (m_samePlayingClipsLimit == -1 || PlayingCopies(clip) < m_samePlayingClipsLimit)) {
      m_playingClips.push_back({clip, engine::Time::time() + clip->Length()});
      m_audioSource->SetClip(clip);
      m_audioSource->Play();
      co_await engine::Seconds(clip->Length());
    }
    co_await engine::Seconds(m_repeatDelay);
  }
}

namespace {
// The engine's reset (around every test, at the end of a run) forgets
// the clips that are playing.
[[maybe_unused]] const int kResetListener =
    engine::Engine::AddResetListener([] { AudioPlayRepeat::ResetPlayingClips(); });
}  // namespace
