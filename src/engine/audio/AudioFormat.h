#pragma once
// Sound file headers and sample conversion, without any audio device.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioFileInfo {
  bool ok = false;
  std::string format;   // "wav" or "ogg"
  int sampleRate = 0;
  int channels = 0;
  double length = 0;    // seconds; 0 when the file does not tell it cheaply
  std::string error;    // why the bytes are not a usable sound file
};

// Reads the header of a RIFF/WAVE file (PCM or float samples) or of an Ogg
// Vorbis/Opus stream. The length of an Ogg stream comes from its last page.
AudioFileInfo ReadAudioFileInfo(std::string_view bytes);

// Plays `frames` interleaved 16-bit frames `pitch` times as fast: the result
// has floor(frames / pitch) frames (at least 1 when the input has any), linear
// interpolation between neighbouring frames. pitch must be > 0.
std::vector<int16_t> ResampleInterleaved(const int16_t* in, size_t frames, int channels, double pitch);

}  // namespace engine
