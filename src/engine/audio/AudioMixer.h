#pragma once
// The master mixer: the groups "Master", "Music" and "Sfx" (both below Master),
// each with a designed level in decibels, and the exposed volume parameters
// "MasterVolume", "MusicVolume" and "SfxVolume" that override a group's level
// until cleared.
//
// Decibels become a linear gain of 10^(dB / 20); -80 dB and below is silence
// (gain 0). Levels are kept between -80 and +20 dB.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class AudioGroup { Master, Music, Sfx };

class AudioMixer {
 public:
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  static float DbToLinear(float db);
  // The level of a linear gain; 0 and below is kSilentDb.
  static float LinearToDb(float gain);
  static const char* GroupName(AudioGroup group);
  static std::optional<AudioGroup> GroupFromName(std::string_view name);

  // Exposed parameters, by name. Unknown names are logged and change nothing.
  bool SetFloat(std::string_view name, float db);
  // The parameter's current value: its override, else the group's designed level.
  std::optional<float> GetFloat(std::string_view name) const;
  // Drops the override: the group returns to its designed level.
  bool ClearFloat(std::string_view name);
  static const std::vector<std::string>& ExposedParameters();

  // The designers' level of a group (0 dB unless set or loaded).
  void SetDesignedLevel(AudioGroup group, float db);
  float DesignedLevel(AudioGroup group) const;
  // The group's own level now (override or designed), in dB.
  float GroupLevel(AudioGroup group) const;
  // The linear gain a source in `group` gets: its level times Master's.
  float GroupGain(AudioGroup group) const;

  // Reads designed levels from a JSON asset: {"Master": 0, "Music": -6, "Sfx": -3}.
  // Unknown or malformed members are logged and skipped. False when the file is unusable.
  bool LoadLevels(std::string_view relativePath);
  bool LoadLevelsText(std::string_view text, std::string_view fileName);

  // Designed levels 0 dB, no overrides.
  void Reset();

 private:
  struct Group {
    float designed = 0;
    std::optional<float> override;
  };
  Group groups_[3];
};

template <typename E>
struct EnumNames;

template <>
struct EnumNames<AudioGroup> {
  static const std::vector<std::pair<int, std::string>>* Get();
};

}  // namespace engine
