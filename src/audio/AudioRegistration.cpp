/*
 * Describes the four audio components to the engine's type registry, pairing designer fields and
 * callable methods with name strings. The strings are separate from the C++ names, so renaming a
 * member does not change the name that is registered. Runtime state such as m_coro and m_repeates
 * is left out.
 */
#include "audio/AudioFootSteps.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayRepeat.h"
#include "audio/SimpleAudioPlay.h"
#include "engine/audio/AudioFields.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeFields.h"

void RegisterAudioGameTypes() {
  // m_masterMixer is not registered here, so MasterMixer uses the process-wide mixer unless code
  // sets the pointer.
  engine::Register<AudioManager>()
      .Field("m_sfxAudioSource", &AudioManager::m_sfxAudioSource)
      .Field("m_sfxCloseScene", &AudioManager::m_sfxCloseScene);
  // Play has two overloads, so its address alone would be ambiguous; the cast picks the one
  // without arguments, which forwards an empty callback.
  engine::Register<AudioPlayRepeat>()
      .Field("m_playOnCreate", &AudioPlayRepeat::m_playOnCreate)
      .Field("m_repeatCount", &AudioPlayRepeat::m_repeatCount)
      .Field("m_repeatDelay", &AudioPlayRepeat::m_repeatDelay)
      .Field("m_samePlayingClipsLimit", &AudioPlayRepeat::m_samePlayingClipsLimit)
      .Field("m_stopAudioSource", &AudioPlayRepeat::m_stopAudioSource)
      .Field("m_randomizePitch", &AudioPlayRepeat::m_randomizePitch)
      .Field("m_pitchMin", &AudioPlayRepeat::m_pitchMin)
      .Field("m_pitchMax", &AudioPlayRepeat::m_pitchMax)
      .Field("m_randomizeClip", &AudioPlayRepeat::m_randomizeClip)
      .Field("m_clips", &AudioPlayRepeat::m_clips)
      .Field("m_randomizeStartDelay", &AudioPlayRepeat::m_randomizeStartDelay)
      .Field("m_startDelay", &AudioPlayRepeat::m_startDelay)
      .Method("Play", static_cast<void (AudioPlayRepeat::*)()>(&AudioPlayRepeat::Play))
      .Method("Stop", &AudioPlayRepeat::Stop);
  // Play and Stop have one overload each in this class, so their addresses need no cast.
  engine::Register<AudioFootSteps>()
      .Field("m_playOnStart", &AudioFootSteps::m_playOnStart)
      .Field("m_repeatDelay", &AudioFootSteps::m_repeatDelay)
      .Field("m_stopAudioSource", &AudioFootSteps::m_stopAudioSource)
      .Field("m_randomizePitch", &AudioFootSteps::m_randomizePitch)
      .Field("m_pitchMin", &AudioFootSteps::m_pitchMin)
      .Field("m_pitchMax", &AudioFootSteps::m_pitchMax)
      .Field("m_clips", &AudioFootSteps::m_clips)
      .Method("Play", &AudioFootSteps::Play)
      .Method("Stop", &AudioFootSteps::Stop);
  // Only PlayClip is bound: PlayOneShot needs a clip argument, which PlayClip takes from m_clip.
  engine::Register<SimpleAudioPlay>().Field("m_clip", &SimpleAudioPlay::m_clip).Method("PlayClip",
                                                                                     &SimpleAudioPlay::PlayClip);
}
