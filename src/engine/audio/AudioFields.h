#pragma once
// Reading sound clip fields from designer data: an asset path ("sounds/click.wav")
// or null. Include from registration .cpp files only: it brings in the JSON library.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/TypeFields.h"

namespace engine {

// The clip is loaded while the field is read, so an unusable file is reported
// with the file and line of the reference.
template <>
struct FieldReader<AudioClipRef> {
  static constexpr const char* kKind = "audioclip";
  static bool Read(AudioClipRef& out, const Json& j, FieldContext& ctx);
};

}  // namespace engine
