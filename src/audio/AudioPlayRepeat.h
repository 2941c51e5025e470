#pragma once
// A sound source that plays its clip, or a random clip of a list (never the same
// one twice in a row), a number of times or endlessly, with a pause after each
// play, an optional random start delay and pitch, and a process-wide limit on how
// many copies of one clip may sound at once. A play over the limit is skipped but
// still counts.
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "foundation/Helpers.h"

namespace engine {
class AudioSource;
}

class AudioPlayRepeat : public engine::Component {
 public:
  ENGINE_COMPONENT(AudioPlayRepeat)

  static constexpr int c_repeatEndlessValue = -1;

  // Designer fields.
  bool m_playOnCreate = false;
  int m_repeatCount = 1;
  float m_repeatDelay = 0.5f;
  int m_samePlayingClipsLimit = -1;  // -1: no limit
  bool m_stopAudioSource = true;
  bool m_randomizePitch = false;
  float m_pitchMin = 1.0f;
  float m_pitchMax = 1.0f;
  bool m_randomizeClip = false;
  std::vector<engine::AudioClipRef> m_clips;
  bool m_randomizeStartDelay = false;
  engine::Vec2 m_startDelay{};  // lower and upper bound, seconds

  // Runtime state.
  int m_repeates = 0;  // plays still to come in the running sequence(s)
  RandomizeListChoice<engine::AudioClip*> m_audioClipsRnd;
  engine::AudioSource* m_audioSource = nullptr;

  void Play();
  void Play(std::function<void()> onPlayCompleted);
  void Stop();

  // Copies of `clip` sounding now across every AudioPlayRepeat of the process.
  static int PlayingCopies(const engine::AudioClip* clip);
  // Forgets every playing copy (test isolation).
  static void ResetPlayingClips();

  void Awake() override;

 private:
  engine::Routine PlaySequence(std::function<void()> onPlayCompleted);
  engine::AudioClip* ChooseClip();

  struct PlayingClip {
    const engine::AudioClip* clip;
    double endsAt;  // game time at which its removal is due
  };
  // Entries leave when their clip's length has passed, whoever played them.
  static inline std::vector<PlayingClip> m_playingClips;
  static void DropEnded();
};
