#pragma once
// A sound clip: a WAV or Ogg file under the assets folder. Its name, path and
// length are known in every mode; the decoded samples exist only while an audio
// device is open. Clips are cached by Audio::LoadClip and live until the
// process ends, so an AudioClip* never dangles.
#include <map>
#include <string>
#include <utility>

namespace engine {

class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // The file name without folder and extension ("click" for "sounds/click.wav").
  const std::string& Name() const { return name_; }
  // The asset-relative path ("sounds/click.wav"); empty for a clip made in code.
  const std::string& Path() const { return path_; }
  // Seconds of sound at pitch 1.
  float Length() const { return length_; }
  int Frequency() const { return frequency_; }
  int Channels() const { return channels_; }
  // Decoded for the open device.
  bool HasSamples() const { return chunk_ != nullptr; }

 private:
  friend class Audio;
  friend struct AudioClipAccess;
  std::string name_;
  std::string path_;
  std::string fullPath_;
  std::string memoryWav_;  // the samples of a clip made in code, as a WAV file
  float length_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  void* chunk_ = nullptr;  // the device's decoded samples
  bool decodeFailed_ = false;
  struct Pitched {
    void* chunk = nullptr;
    int users = 0;
  };
  std::map<int, Pitched> pitched_;  // resampled copies by pitch in hundredths
};

// A clip field of a component: the asset path, loaded on first use.
class AudioClipRef {
 public:
  AudioClipRef() = default;
  explicit AudioClipRef(std::string path) : path_(std::move(path)) {}
  AudioClipRef(AudioClip* clip);  // implicit on purpose: a clip converts to its reference

  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty() && !clip_; }
  // The clip, or nullptr when the reference is empty or the file is unusable (logged once).
  AudioClip* Get() const;
  AudioClip* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = AudioClipRef(); }

 private:
  std::string path_;
  mutable AudioClip* clip_ = nullptr;
  mutable bool tried_ = false;
};

}  // namespace engine
