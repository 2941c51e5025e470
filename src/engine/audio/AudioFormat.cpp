/*
 * Works out a sound's format, rate, channel count and length from its raw bytes without decoding a
 * sample, and separately changes the speed of samples that are already decoded. ReadAudioFileInfo
 * looks at the leading signature and hands the bytes to the WAV or the Ogg reader. Both readers
 * return either a result with ok set or, through Fail, one that carries just an error text.
 * Nothing here keeps state between calls.
 */
#include "engine/audio/AudioFormat.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The casts through unsigned char keep a byte of 0x80 or more from being sign-extended over the
// others. The index is not checked here, so callers make sure that four bytes are there.
uint32_t Le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t Le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
uint64_t Le64(std::string_view b, size_t at) {
  return static_cast<uint64_t>(Le32(b, at)) | static_cast<uint64_t>(Le32(b, at + 4)) << 32;
}

// Starts from a blank result, so fields a reader had already filled in are dropped and ok stays
// false.
AudioFileInfo Fail(std::string why) {
  AudioFileInfo info;
  info.error = std::move(why);
  return info;
}

AudioFileInfo ReadWav(std::string_view b) {
  AudioFileInfo info;
  info.format = "wav";
  bool haveFmt = false;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  // The first chunk follows the 12-byte RIFF header, whose signature the caller has checked.
  size_t pos = 12;
  // Chunks: 4-byte id, 4-byte size, data padded to an even size.
  while (pos + 8 <= b.size()) {
    std::string_view id = b.substr(pos, 4);
    uint64_t size = Le32(b, pos + 4);
    size_t body = pos + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > b.size()) return Fail("WAV format chunk is too short");
      info.channels = Le16(b, body + 2);
      info.sampleRate = static_cast<int>(Le32(b, body + 4));
      byteRate = Le32(b, body + 8);
      blockAlign = Le16(b, body + 12);
      haveFmt = true;
    } else if (id == "data") {
      if (!haveFmt) return Fail("WAV data comes before its format");
      // A writer that streamed the file may leave the size open: count what is there.
      uint64_t avail = b.size() - body;
      uint64_t bytes = std::min<uint64_t>(size, avail);
      // A byte rate left at 0 is derived from the frame size: 44100 Hz at 4 bytes a frame gives
      // 176400, so 352800 data bytes last 2 seconds.
      if (byteRate == 0) byteRate = static_cast<uint32_t>(info.sampleRate) * blockAlign;
      if (info.channels <= 0 || info.sampleRate <= 0 || byteRate == 0) return Fail("WAV format has no samples");
      info.length = static_cast<double>(bytes) / byteRate;
      info.ok = true;
      return info;
    }
    // The low bit of the size adds the pad byte: a 5-byte chunk takes up 6.
    pos = body + size + (size & 1);
  }
  return Fail(haveFmt ? "WAV file has no data chunk" : "WAV file has no format chunk");
}

// An Ogg page: "OggS", version 0, flags, 8-byte granule position, serial,
// sequence, checksum, segment count, segment table, then the packet bytes.
AudioFileInfo ReadOgg(std::string_view b) {
  AudioFileInfo info;
  info.format = "ogg";
  if (b.size() < 28) return Fail("Ogg file is too short");
  size_t segments = static_cast<unsigned char>(b[26]);
  // The first packet follows the 27 fixed header bytes and one table byte per segment, so with one
  // segment it starts at 28.
  size_t packet = 27 + segments;
  if (packet + 19 > b.size()) return Fail("Ogg file is too short");
  std::string_view head = b.substr(packet);
  double granuleRate = 0;
  uint64_t preSkip = 0;
  if (head.size() >= 16 && head[0] == 1 && head.substr(1, 6) == "vorbis") {
    info.channels = static_cast<unsigned char>(head[11]);
    info.sampleRate = static_cast<int>(Le32(head, 12));
    granuleRate = info.sampleRate;
  } else if (head.size() >= 19 && head.substr(0, 8) == "OpusHead") {
    info.channels = static_cast<unsigned char>(head[9]);
    preSkip = Le16(head, 10);
    info.sampleRate = static_cast<int>(Le32(head, 12));
    granuleRate = 48000;  // Opus positions always count 48 kHz samples
  } else {
    return Fail("Ogg stream is neither Vorbis nor Opus");
  }
  if (info.channels <= 0 || granuleRate <= 0) return Fail("Ogg stream has no samples");
  // The stream counts as usable from here on: if the search below finds no position, the length
  // stays 0.
  info.ok = true;
  // The last page's granule position is the stream's sample count.
  for (size_t at = b.size() >= 27 ? b.size() - 27 : 0;; --at) {
    if (b.substr(at, 4) == "OggS" && b[at + 4] == 0) {
      uint64_t granule = Le64(b, at + 6);
      // All bits set means that no packet ends on this page, so the search moves on to an earlier
      // one.
      if (granule != ~uint64_t{0}) {
        // An Opus stream that ends at 96312 with 312 samples to skip lasts 96000 / 48000 = 2
        // seconds.
        info.length = granule > preSkip ? static_cast<double>(granule - preSkip) / granuleRate : 0;
        break;
      }
    }
    if (at == 0) break;
  }
  return info;
}

}  // namespace

AudioFileInfo ReadAudioFileInfo(std::string_view bytes) {
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return ReadWav(bytes);
  if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return ReadOgg(bytes);
  return Fail("not a WAV or Ogg file");
}

std::vector<int16_t> ResampleInterleaved(const int16_t* in, size_t frames, int channels, double pitch) {
  std::vector<int16_t> out;
  // Written as a negated comparison so that a NaN pitch is refused too.
  if (!in || frames == 0 || channels <= 0 || !(pitch > 0)) return out;
  // 5 frames at pitch 2 become 2, taken from source frames 0 and 2.
  size_t outFrames = std::max<size_t>(1, static_cast<size_t>(std::floor(frames / pitch)));
  out.resize(outFrames * static_cast<size_t>(channels));
  for (size_t f = 0; f < outFrames; ++f) {
    double src = f * pitch;
    size_t i0 = std::min(static_cast<size_t>(src), frames - 1);
    // Past the last frame there is no neighbour, so the last one is repeated: 4 frames at pitch
    // 0.5 give 8, and output 7 (source 3.5) equals frame 3.
    size_t i1 = std::min(i0 + 1, frames - 1);
    double frac = src - static_cast<double>(i0);
    for (int c = 0; c < channels; ++c) {
      double a = in[i0 * channels + c], b = in[i1 * channels + c];
      double v = std::lround(a + (b - a) * frac);
      out[f * channels + c] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
  }
  return out;
}

}  // namespace engine
