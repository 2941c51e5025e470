/*
 * Connects sounds to the engine's data: a clip field is filled from a file path in JSON, and
 * AudioSource's designer fields and playback methods are registered under their names.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioFields.h"
#include "engine/audio/AudioSource.h"

namespace engine {

bool FieldReader<AudioClipRef>::Read(AudioClipRef& out, const Json& j, FieldContext& ctx) {
  if (j.is_null()) {
    // null is a valid value meaning no clip, so it clears the reference and succeeds.
    out.Reset();
    return true;
  }
  if (!j.is_string()) return ctx.Problem("expected a sound file path"), false;
  std::string path = ctx.AssetPath(j.get_ref<const std::string&>());
  if (path.empty()) return false;  // reported by the context
  AudioClip* clip = Audio::LoadClip(path);
  if (!clip) {
    ctx.Problem("\"" + path + "\" is not a usable WAV or Ogg sound");
    return false;
  }
  // Assigned only after a successful load, so a wrong type, bad path or unusable file leaves the
  // previous clip in place.
  out = AudioClipRef(clip);
  return true;
}

void RegisterAudioTypes() {
  Register<AudioSource>()
      .Field("m_clip", &AudioSource::m_clip)
      .Field("m_volume", &AudioSource::m_volume)
      .Field("m_pitch", &AudioSource::m_pitch)
      .Field("m_loop", &AudioSource::m_loop)
      .Field("m_playOnAwake", &AudioSource::m_playOnAwake)
      .Field("m_mute", &AudioSource::m_mute)
      .Field("m_group", &AudioSource::m_group)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

}  // namespace engine
