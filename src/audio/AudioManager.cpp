/*
 * Mutes or restores two mixer groups and plays one-shot effects through the single manager held in
 * s_instance. Start applies the switches stored in the profile; the setters change the mixer but
 * write nothing back to the profile. The PlaySfx overloads all end in the pointer version, which
 * finds the manager and its source.
 */
#include "audio/AudioManager.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/PrefsStore.h"

namespace {
// The player's switches as the profile stores them.
constexpr const char* kSettingSound = "SettingSound";
constexpr const char* kSettingSfx = "SettingSfx";
}  // namespace

engine::AudioMixer& AudioManager::MasterMixer() const {
  return m_masterMixer ? *m_masterMixer : engine::Audio::Mixer();
}

// A profile without the key reads as 1, so both switches start on.
bool AudioManager::StoredMusicSetting() { return engine::Prefs::GetInt(kSettingSound, 1) != 0; }
bool AudioManager::StoredSfxSetting() { return engine::Prefs::GetInt(kSettingSfx, 1) != 0; }

void AudioManager::Awake() { InitSimpleSingleton<AudioManager>(this, s_instance); }

void AudioManager::Start() {
  if (Instance() != this) return;  // a refused duplicate does nothing
  SetMusic(StoredMusicSetting());
  SetSfx(StoredSfxSetting());
}

void AudioManager::SetMusic(bool isOn) {
  // Clears the override instead of writing a level, so the designed value need not be known here.
  if (isOn) MasterMixer().ClearFloat(kMusicVolume);
  else MasterMixer().SetFloat(kMusicVolume, kMutedDb);
}

void AudioManager::SetSfx(bool isOn) {
  if (isOn) MasterMixer().ClearFloat(kSfxVolume);
  else MasterMixer().SetFloat(kSfxVolume, kMutedDb);
}

// Null when neither the designer's source nor one on this object exists; PlaySfx reports that
// case.
engine::AudioSource* AudioManager::SfxSource() const {
  if (m_sfxAudioSource) return m_sfxAudioSource.Get();
  return GetComponent<engine::AudioSource>();
}

void AudioManager::PlaySfx(engine::AudioClip* clip) {
  if (!clip) return;
  AudioManager* m = Instance();
  if (!m) return;  // no sound system in this scene set (tools, some tests)
  engine::AudioSource* source = m->SfxSource();
  if (!source) {
    // Once per program: a scene set without an effects source is reported once.
    static bool reported = false;
    if (!reported) engine::Log::Error("AudioManager on " + m->gameObject()->Path() + " has no effects source");
    reported = true;
    return;
  }
  source->PlayOneShot(clip);
}

void AudioManager::PlaySfx(const engine::AudioClipRef& clip) { PlaySfx(clip.Get()); }

void AudioManager::PlaySfx(std::string_view clipPath) {
  // The manager is checked first, so no clip is loaded when nothing could play it.
  if (clipPath.empty() || !Instance()) return;
  PlaySfx(engine::Audio::LoadClip(clipPath));
}

void AudioManager::PlaySfxCloseScene() {
  if (AudioManager* m = Instance()) PlaySfx(m->m_sfxCloseScene);
}
