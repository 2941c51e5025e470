#pragma once
// The audio system: the device (SDL_mixer), the clip cache and the master mixer.
//
// Without a device (headless runs, or no sound card) nothing touches SDL, yet
// every source keeps its whole state: what plays, where it is in its clip and
// when a clip ends, counted in real time (Time::unscaledDeltaTime) once a
// frame in the PreUpdate phase. Game logic that waits for a clip to end
// therefore behaves the same with and without a device.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

class Audio {
 public:
  // Designed mixer levels read at Init when the file exists.
  static constexpr const char* kMixerLevelsFile = "data/audio_mixer.json";

  // Opens the device unless `headless`; without one the system runs silent.
  // Returns whether a device is open. A second call does nothing.
  static bool Init(bool headless);
  // Stops every sound, frees the decoded samples and closes the device. Clips
  // and sources stay usable (silent) and a later Init opens the device again.
  static void Shutdown();
  static bool IsInitialized();
  static bool HasDevice();

  static AudioMixer& Mixer();

  // A clip from the assets folder, cached by path. nullptr, logged once, when the
  // path is unsafe or the file is missing or not a WAV/Ogg sound.
  static AudioClip* LoadClip(std::string_view relativePath);
  // A clip made in code from interleaved 16-bit samples (plays on a device).
  static AudioClip* CreateClip(std::string name, const std::vector<int16_t>& samples, int sampleRate,
                               int channels);
  // A clip that has a length but no samples: silent, for tests and tools.
  static AudioClip* CreateClip(std::string name, float lengthSeconds);

  // Advances every playing source by this frame's real time. The PreUpdate hook calls it.
  static void Update();
  // Sounds currently playing across all sources (main clips and one-shots).
  static int PlayingVoiceCount();
  // Device channels in use; 0 without a device.
  static int DeviceChannelsInUse();
};

// Installs the PreUpdate hook that advances sources. Idempotent; Init and the
// first Play install it too.
void InstallAudio();

// Registers AudioSource with the type registry.
void RegisterAudioTypes();

}  // namespace engine
