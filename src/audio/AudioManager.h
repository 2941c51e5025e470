#pragma once
// The game's sound switches and one-shot effects. The music and effects switches
// mute the mixer's "MusicVolume" and "SfxVolume" (-80 dB) or give the mixer its
// own designed level back; effects play as one-shots on one effects source.
//
//   AudioManager::PlaySfx(m_openSound);      // any screen, any time (nothing without a manager)
//   AudioManager::PlaySfxCloseScene();       // GamePlayer::CloseScene
//   AudioManager::Instance()->SetMusic(on);  // settings screen
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "foundation/Singleton.h"

namespace engine {
class AudioSource;
class AudioMixer;
}  // namespace engine

class AudioManager : public SingletonSimple<AudioManager> {
 public:
  ENGINE_COMPONENT(AudioManager)

  // Designer fields. Without a mixer the process-wide one is used; without an
  // effects source, the AudioSource on the manager's own object.
  engine::AudioMixer* m_masterMixer = nullptr;
  engine::Ref<engine::AudioSource> m_sfxAudioSource;
  engine::AudioClipRef m_sfxCloseScene;

  static constexpr float kMutedDb = -80.0f;
  static constexpr const char* kMusicVolume = "MusicVolume";
  static constexpr const char* kSfxVolume = "SfxVolume";

  static AudioManager* Instance() { return s_instance.Get(); }
  static bool IsInstantiated() { return static_cast<bool>(s_instance); }
  engine::AudioMixer& MasterMixer() const;

  // Plays `clip` once on the effects source without interrupting other effects.
  static void PlaySfx(engine::AudioClip* clip);
  static void PlaySfx(const engine::AudioClipRef& clip);
  // A clip by its asset path ("sounds/click.wav").
  static void PlaySfx(std::string_view clipPath);
  static void PlaySfxCloseScene();

  // The settings screen's switches: off mutes the group, on restores the mixer's level.
  void SetMusic(bool isOn);
  void SetSfx(bool isOn);

  // The player's stored switches ("SettingSound", "SettingSfx"; on unless 0).
  static bool StoredMusicSetting();
  static bool StoredSfxSetting();

  void Awake() override;
  void Start() override;

 private:
  engine::AudioSource* SfxSource() const;
};

// Registers AudioManager, AudioPlayRepeat, AudioFootSteps and SimpleAudioPlay.
void RegisterAudioGameTypes();
