/*
 * Owns the SDL_mixer device, the clip cache and the list of sounding sources, all in one
 * AudioState reached through S(). LoadClip keeps only a clip's format and length; AcquireChunk
 * decodes the samples on first use, StartChannel plays them, and EndChannel and ReleaseChunk give
 * channel and chunk back. A frame hook calls Audio::Update, which advances the tracked sources and
 * drops those without voices. Without a device the sources still advance, but no chunk is handed
 * out.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <cstdarg>
#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioInternal.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"

namespace engine {

// Access to the clip's device data for this file's helpers.
struct AudioClipAccess {
  static void*& Chunk(AudioClip& c) { return c.chunk_; }
  static bool& DecodeFailed(AudioClip& c) { return c.decodeFailed_; }
  using Pitched = AudioClip::Pitched;
  static std::map<int, Pitched>& PitchedMap(AudioClip& c) { return c.pitched_; }
  static const std::string& FullPath(const AudioClip& c) { return c.fullPath_; }
  static const std::string& MemoryWav(const AudioClip& c) { return c.memoryWav_; }
  static void SetLength(AudioClip& c, float seconds) { c.length_ = seconds; }
};

namespace {

// Channels allocated by Init; StartChannel doubles the number when all are taken, up to
// kMaxChannels.
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;
constexpr size_t kMaxPitchedPerClip = 16;
constexpr std::uintmax_t kMaxClipBytes = 64u * 1024 * 1024;

struct AudioState {
  bool initialized = false;
  bool device = false;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  std::vector<char> busy;  // device channels held by a sound
  bool warnedNoChannel = false;
  bool warnedNoPitch = false;
  int hookId = 0;
  AudioMixer mixer;
  // Clips by full path (files) or by a generated key (clips made in code); a
  // failed load is kept as nullptr so it is reported once.
  std::map<std::string, std::unique_ptr<AudioClip>> clips;
  int nextMemoryClip = 1;
  std::vector<Ref<AudioSource>> tracked;
};

// No reset: the device is opened once per program (Init, Shutdown); tracked sources
// are Refs, and the clips are a cache keyed by path.
// Never destroyed: components freed during static destruction still stop their sounds here.
AudioState& S() {
  static AudioState* s = new AudioState;
  return *s;
}

// Maps 0..1 to SDL_mixer's 0..128: 0.5 gives 64, and 2.0 is clamped to 128.
int ToVolume(float gain) {
  return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    *error = "cannot read the file";
    return std::nullopt;
  }
  if (size > kMaxClipBytes) {
    *error = "the file is larger than 64 MiB";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    *error = "cannot read the file";
    return std::nullopt;
  }
  return bytes;
}

std::string Label(const AudioClip& c) { return c.Path().empty() ? c.Name() : c.Path(); }

// Decodes the clip's bytes into the device format.
void Decode(AudioClip& clip, const std::string& bytes) {
  // SDL reads straight from `bytes` without copying, so they must outlive the load. The 1 makes
  // Mix_LoadWAV_RW close `rw` on success and failure alike; the chunk has its own samples, so the
  // caller may drop `bytes` afterwards.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    Log::Error("Audio clip " + Log::Neutralize(Label(clip)) + ": cannot decode: " + Mix_GetError());
    AudioClipAccess::DecodeFailed(clip) = true;
    return;
  }
  AudioClipAccess::Chunk(clip) = chunk;
  AudioState& s = S();
  // Fills in a length the clip does not have yet. At 44100 Hz, stereo, 16 bit, a frame is 4 bytes,
  // so 176400 bytes are 44100 frames, or 1 s.
  if (clip.Length() <= 0 && s.frequency > 0 && s.channels > 0) {
    int bytesPerFrame = SDL_AUDIO_BITSIZE(s.format) / 8 * s.channels;
    if (bytesPerFrame > 0)
      AudioClipAccess::SetLength(clip, static_cast<float>(chunk->alen / bytesPerFrame) / s.frequency);
  }
}

// Without a device this returns false but marks no failure, so the clip can still be decoded after
// a later Init. A real failure is marked, which keeps its error from being logged at each play.
bool EnsureDecoded(AudioClip& clip) {
  if (!S().device) return false;
  if (AudioClipAccess::Chunk(clip)) return true;
  if (AudioClipAccess::DecodeFailed(clip)) return false;
  if (!AudioClipAccess::MemoryWav(clip).empty()) {
    Decode(clip, AudioClipAccess::MemoryWav(clip));
  } else if (!AudioClipAccess::FullPath(clip).empty()) {
    std::string error;
    auto bytes = ReadFileBytes(AudioClipAccess::FullPath(clip), &error);
    if (!bytes) {
      Log::Error("Audio clip " + Log::Neutralize(Label(clip)) + ": " + error);
      AudioClipAccess::DecodeFailed(clip) = true;
      return false;
    }
    Decode(clip, *bytes);
  } else {
    return false;  // a clip without samples
  }
  return AudioClipAccess::Chunk(clip) != nullptr;
}

// Makes a new chunk at pitchCenti / 100, so 150 means pitch 1.5, or returns null. Only signed
// 16-bit samples in native byte order fit the cast below, hence the format test.
Mix_Chunk* Resample(Mix_Chunk* base, int pitchCenti) {
  AudioState& s = S();
  if (s.format != AUDIO_S16SYS || s.channels <= 0) {
    if (!s.warnedNoPitch) Log::Warning("Audio: the device format does not allow pitch; sounds play at pitch 1");
    s.warnedNoPitch = true;
    return nullptr;
  }
  size_t frames = base->alen / (sizeof(int16_t) * static_cast<size_t>(s.channels));
  auto out = ResampleInterleaved(reinterpret_cast<const int16_t*>(base->abuf), frames, s.channels,
                                 pitchCenti / 100.0);
  if (out.empty()) return nullptr;
  Uint32 bytes = static_cast<Uint32>(out.size() * sizeof(int16_t));
  // Mix_QuickLoad_RAW keeps the pointer instead of copying, so the samples need a buffer that
  // outlives `out`; SDL_malloc matches the free in Mix_FreeChunk.
  auto* buf = static_cast<Uint8*>(SDL_malloc(bytes));
  if (!buf) return nullptr;
  std::memcpy(buf, out.data(), bytes);
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(buf, bytes);
  if (!chunk) {
    SDL_free(buf);
    return nullptr;
  }
  chunk->allocated = 1;  // Mix_FreeChunk frees the buffer too
  return chunk;
}

// Frees the decoded samples but keeps the clip itself, so pointers to it stay valid. Clearing the
// failure mark lets the clip be tried again on a new device.
void FreeChunks(AudioClip& clip) {
  for (auto& [centi, p] : AudioClipAccess::PitchedMap(clip))
    if (p.chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(p.chunk));
  AudioClipAccess::PitchedMap(clip).clear();
  if (void*& c = AudioClipAccess::Chunk(clip)) {
    Mix_FreeChunk(static_cast<Mix_Chunk*>(c));
    c = nullptr;
  }
  AudioClipAccess::DecodeFailed(clip) = false;
}

// "sounds/click.wav" gives "click"; a leading dot is no extension, so ".wav" stays whole. Without
// a slash, npos + 1 wraps to 0.
std::string StemOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Low byte first on every machine, as WAV requires: 0x1234 becomes 34 12.
void PutLe16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void PutLe32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Wraps the samples in a WAV header, so clips made in code go through the same decoder as files.
// The RIFF size is 36 header bytes plus the data: 100 stereo frames are 400 data bytes, which
// gives 436.
std::string MakeWav(const std::vector<int16_t>& samples, int rate, int channels) {
  std::string w;
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  w += "RIFF";
  PutLe32(w, 36 + dataBytes);
  w += "WAVEfmt ";
  PutLe32(w, 16);
  PutLe16(w, 1);
  PutLe16(w, static_cast<uint16_t>(channels));
  PutLe32(w, static_cast<uint32_t>(rate));
  PutLe32(w, static_cast<uint32_t>(rate * channels * 2));
  PutLe16(w, static_cast<uint16_t>(channels * 2));
  PutLe16(w, 16);
  w += "data";
  PutLe32(w, dataBytes);
  for (int16_t v : samples) PutLe16(w, static_cast<uint16_t>(v));
  return w;
}

}  // namespace

// ---- the device layer -------------------------------------------------------

namespace audio_internal {

// Each call that returns a pitched copy counts one user and needs a ReleaseChunk with the same
// pitchCenti. The base chunk (pitch 100) is not counted; it lives until FreeChunks.
void* AcquireChunk(AudioClip* clip, int pitchCenti) {
  if (!clip || !EnsureDecoded(*clip)) return nullptr;
  void* base = AudioClipAccess::Chunk(*clip);
  if (pitchCenti == 100) return base;
  auto& pitched = AudioClipAccess::PitchedMap(*clip);
  auto it = pitched.find(pitchCenti);
  if (it == pitched.end()) {
    Mix_Chunk* c = Resample(static_cast<Mix_Chunk*>(base), pitchCenti);
    if (!c) return base;  // plays at pitch 1; its timing still follows the pitch
    it = pitched.emplace(pitchCenti, AudioClipAccess::Pitched{c, 0}).first;
  }
  ++it->second.users;
  return it->second.chunk;
}

void ReleaseChunk(AudioClip* clip, int pitchCenti) {
  if (!clip || pitchCenti == 100) return;
  auto& pitched = AudioClipAccess::PitchedMap(*clip);
  auto it = pitched.find(pitchCenti);
  if (it == pitched.end()) return;
  // A copy without users stays cached while the clip has 16 or fewer; with 17, the one just
  // released is freed.
  if (--it->second.users > 0 || pitched.size() <= kMaxPitchedPerClip) return;
  // Over the cache's size: drop the copy nobody plays (Mix_FreeChunk halts its tail).
  Mix_FreeChunk(static_cast<Mix_Chunk*>(it->second.chunk));
  pitched.erase(it);
}

int StartChannel(void* chunk, bool loop, float gain) {
  AudioState& s = S();
  if (!s.device || !chunk) return -1;
  int channel = -1;
  // A channel must be both unheld and silent: EndChannel without `halt` clears the flag while the
  // tail may still sound, and the second test keeps a new sound from cutting it off.
  for (size_t i = 0; i < s.busy.size(); ++i)
    if (!s.busy[i] && !Mix_Playing(static_cast<int>(i))) {
      channel = static_cast<int>(i);
      break;
    }
  if (channel < 0 && static_cast<int>(s.busy.size()) < kMaxChannels) {
    // The first new channel has the index of the old size: with 16 busy, the count grows to 32 and
    // the sound takes channel 16. `busy` is resized along with the mixer's channels.
    channel = static_cast<int>(s.busy.size());
    int count = std::min(kMaxChannels, static_cast<int>(s.busy.size()) * 2);
    Mix_AllocateChannels(count);
    s.busy.resize(static_cast<size_t>(count), 0);
  }
  if (channel < 0) {
    if (!s.warnedNoChannel) Log::Warningf("Audio: all {} channels are busy; a sound is skipped", kMaxChannels);
    s.warnedNoChannel = true;
    return -1;
  }
  Mix_Volume(channel, ToVolume(gain));
  if (Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(chunk), loop ? -1 : 0) < 0) {
    Log::Warning(std::string("Audio: cannot play a sound: ") + Mix_GetError());
    return -1;
  }
  // Set only after the play succeeded, so a failed start leaves the channel free.
  s.busy[static_cast<size_t>(channel)] = 1;
  return channel;
}

void SetChannelGain(int channel, float gain) {
  if (S().device && channel >= 0) Mix_Volume(channel, ToVolume(gain));
}

void PauseChannel(int channel, bool paused) {
  if (!S().device || channel < 0) return;
  if (paused) Mix_Pause(channel);
  else Mix_Resume(channel);
}

void EndChannel(int channel, bool halt) {
  AudioState& s = S();
  if (!s.device || channel < 0 || channel >= static_cast<int>(s.busy.size())) return;
  if (halt) Mix_HaltChannel(channel);
  s.busy[static_cast<size_t>(channel)] = 0;
}

// Adds the frame hook if needed, so sources advance even when Init was not called.
void Track(AudioSource* source) {
  InstallAudio();
  S().tracked.emplace_back(source);
}

}  // namespace audio_internal

// ---- Audio ------------------------------------------------------------------

#if defined(__linux__)
namespace {
// ALSA writes its own errors straight to stderr (a dozen "ALSA lib ..." lines
// on a machine without a sound card). SDL loads libasound at run time; loading
// it first lets us route those lines to the debug log. Without libasound there
// is nothing to quiet.
extern "C" void AlsaToDebugLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  Log::Debug(fmt::format("ALSA {}:{} ({}) {}{}", file ? file : "?", line, function ? function : "?", text,
                         err ? fmt::format(": error {}", err) : std::string()));
}
void QuietAlsa() {
  // Once per program: the library stays loaded.
  static bool done = false;
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);  // kept open: SDL uses the same copy
  if (!lib) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&AlsaToDebugLog);
}
}  // namespace
#else
namespace {
void QuietAlsa() {}
}  // namespace
#endif

// Returns whether a device is open. `initialized` is set before the device is tried, so after a
// headless or failed start repeated calls return false without a new attempt until Shutdown.
bool Audio::Init(bool headless) {
  AudioState& s = S();
  if (s.initialized) return s.device;
  s.initialized = true;
  InstallAudio();
  if (AssetDatabase::Exists(kMixerLevelsFile)) s.mixer.LoadLevels(kMixerLevelsFile);
  if (headless) {
    Log::Info("Audio: headless, no device");
    return false;
  }
  // Must come before SDL opens the audio subsystem, which is when the ALSA lines would appear.
  QuietAlsa();
  // The player sees one line; the driver's reason goes to the debug log.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Debug(std::string("Audio: ") + SDL_GetError());
    Log::Warning("no audio device, sound is off");
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Debug(std::string("Audio: ") + Mix_GetError());
    Log::Warning("no audio device, sound is off");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device may open with other values than requested; Decode and Resample need the actual
  // ones.
  Mix_QuerySpec(&s.frequency, &s.format, &s.channels);
  Mix_AllocateChannels(kFirstChannels);
  s.busy.assign(kFirstChannels, 0);
  s.device = true;
  s.warnedNoChannel = s.warnedNoPitch = false;
  Log::Infof("Audio: device open ({} Hz, {} channels)", s.frequency, s.channels);
  return true;
}

// Order matters: channels are halted, voices let go of channels and chunks, and only then are the
// chunks freed and the mixer closed. Clips, tracked sources and the frame hook stay for a later
// Init.
void Audio::Shutdown() {
  AudioState& s = S();
  if (!s.initialized) return;
  if (s.device) {
    Mix_HaltChannel(-1);
    // Sources keep their state and go on silently.
    for (auto& r : s.tracked)
      if (AudioSource* src = r.Get()) {
        auto forget = [](AudioSource::Voice& v) {
          v.channel = -1;
          v.holdsChunk = false;
        };
        if (src->main_) forget(*src->main_);
        for (auto& v : src->oneShots_) forget(v);
      }
    for (auto& [key, clip] : s.clips)
      if (clip) FreeChunks(*clip);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.busy.clear();
  }
  s.device = false;
  s.initialized = false;
}

bool Audio::IsInitialized() { return S().initialized; }
bool Audio::HasDevice() { return S().device; }
AudioMixer& Audio::Mixer() { return S().mixer; }

AudioClip* Audio::LoadClip(std::string_view relativePath) {
  AudioState& s = S();
  auto norm = AssetDatabase::NormalizePath(relativePath);
  if (!norm) {
    // The prefix keeps a refused path apart from full paths; emplace succeeds only the first time,
    // so the error is logged once.
    std::string key = "bad:" + std::string(relativePath);
    if (s.clips.emplace(key, nullptr).second)
      Log::Error("Audio clip \"" + Log::Neutralize(relativePath) + "\": unsafe path");
    return nullptr;
  }
  auto full = AssetDatabase::FullPath(*norm);
  if (!full) return nullptr;
  if (auto it = s.clips.find(*full); it != s.clips.end()) return it->second.get();
  // Creates a null entry before the checks, so each early return below leaves the failure in the
  // cache. References into a std::map stay valid, so `slot` can be filled at the end.
  auto& slot = s.clips[*full];
  std::string label = Log::Neutralize(*norm);
  if (!AssetDatabase::Exists(*norm)) {
    Log::Error("Audio clip " + label + ": missing file");
    return nullptr;
  }
  std::string error;
  auto bytes = ReadFileBytes(*full, &error);
  if (!bytes) {
    Log::Error("Audio clip " + label + ": " + error);
    return nullptr;
  }
  AudioFileInfo info = ReadAudioFileInfo(*bytes);
  if (!info.ok) {
    Log::Error("Audio clip " + label + ": " + info.error);
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->name_ = StemOf(*norm);
  clip->path_ = *norm;
  clip->fullPath_ = *full;
  clip->length_ = static_cast<float>(info.length);
  clip->frequency_ = info.sampleRate;
  clip->channels_ = info.channels;
  // The samples are decoded when the clip first plays (EnsureDecoded): a scene names many
  // sounds that a visit never plays, and decoding them all would hold their samples for nothing.
  slot = std::move(clip);
  return slot.get();
}

// The samples must form whole frames: 200 make 100 stereo frames, 201 are refused. The WAV bytes
// stay in the clip, so it can be decoded again after the device is reopened.
AudioClip* Audio::CreateClip(std::string name, const std::vector<int16_t>& samples, int sampleRate, int channels) {
  if (sampleRate <= 0 || channels <= 0 || samples.size() % static_cast<size_t>(channels) != 0) {
    Log::Error("Audio clip " + Log::Neutralize(name) + ": bad sample layout");
    return nullptr;
  }
  AudioState& s = S();
  auto clip = std::make_unique<AudioClip>();
  clip->name_ = std::move(name);
  clip->memoryWav_ = MakeWav(samples, sampleRate, channels);
  clip->length_ = static_cast<float>(static_cast<double>(samples.size() / channels) / sampleRate);
  clip->frequency_ = sampleRate;
  clip->channels_ = channels;
  if (s.device) Decode(*clip, clip->memoryWav_);
  auto& slot = s.clips["mem:" + std::to_string(s.nextMemoryClip++)];
  slot = std::move(clip);
  return slot.get();
}

// A clip with a length but no samples: EnsureDecoded returns false for it, so it takes time
// silently. Negative and NaN lengths become 0.
AudioClip* Audio::CreateClip(std::string name, float lengthSeconds) {
  AudioState& s = S();
  auto clip = std::make_unique<AudioClip>();
  clip->name_ = std::move(name);
  clip->length_ = std::isnan(lengthSeconds) ? 0.0f : std::max(0.0f, lengthSeconds);
  auto& slot = s.clips["mem:" + std::to_string(s.nextMemoryClip++)];
  slot = std::move(clip);
  return slot.get();
}

void Audio::Update() {
  AudioState& s = S();
  // Unscaled time, so the game's time scale neither stretches nor stops the voices.
  const double dt = Time::unscaledDeltaTime();
  // Advancing runs no game code, so the list cannot change under the loop.
  for (auto& r : s.tracked) {
    AudioSource* src = r.Get();
    if (!src) continue;
    src->Advance(dt);
    src->SyncDevice();
    // tracked_ is cleared together with the entry, so the flag and the list agree and the source
    // can be tracked again.
    if (!src->main_ && src->oneShots_.empty()) {
      src->tracked_ = false;
      r.Reset();
    }
  }
  std::erase_if(s.tracked, [](const Ref<AudioSource>& r) { return !r.Get(); });
}

// Counts voices that run silently too, so without a device it can exceed DeviceChannelsInUse.
int Audio::PlayingVoiceCount() {
  int n = 0;
  for (auto& r : S().tracked)
    if (AudioSource* src = r.Get()) n += (src->main_ ? 1 : 0) + static_cast<int>(src->oneShots_.size());
  return n;
}

int Audio::DeviceChannelsInUse() {
  int n = 0;
  for (char b : S().busy) n += b ? 1 : 0;
  return n;
}

// Can be called repeatedly; a nonzero hookId keeps Update from being hooked, and voices from
// advancing, twice a frame.
void InstallAudio() {
  AudioState& s = S();
  if (s.hookId == 0) s.hookId = Engine::AddHook(FramePhase::PreUpdate, [] { Audio::Update(); });
}

// ---- AudioClipRef -----------------------------------------------------------

AudioClipRef::AudioClipRef(AudioClip* clip) : path_(clip ? clip->Path() : std::string()), clip_(clip), tried_(true) {}

// Loads on the first call and keeps the answer; tried_ is set first, so a path that fails is not
// loaded again through this reference.
AudioClip* AudioClipRef::Get() const {
  if (!tried_) {
    tried_ = true;
    if (!path_.empty()) clip_ = Audio::LoadClip(path_);
  }
  return clip_;
}

}  // namespace engine
