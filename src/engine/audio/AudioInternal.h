#pragma once
// Between the audio sources and the device layer (Audio.cpp). Engine-internal.
namespace engine {

class AudioClip;
class AudioSource;

namespace audio_internal {

// The clip's samples for the device at a pitch in hundredths (resampled once
// and cached), or nullptr without a device or when the clip cannot be decoded.
// Each successful call is matched by one ReleaseChunk.
void* AcquireChunk(AudioClip* clip, int pitchCenti);
void ReleaseChunk(AudioClip* clip, int pitchCenti);

// Starts a chunk on a free channel at `gain` (0..1); -1 when none is free.
int StartChannel(void* chunk, bool loop, float gain);
void SetChannelGain(int channel, float gain);
void PauseChannel(int channel, bool paused);
// Gives the channel back; `halt` silences it at once, otherwise its tail plays out.
void EndChannel(int channel, bool halt);

// Sources with sounds are advanced by Audio::Update.
void Track(AudioSource* source);

}  // namespace audio_internal
}  // namespace engine
