/*
 * Keeps a designed level and an optional override for each group and turns them into the linear
 * gain a source is played with. Overrides come in through the exposed parameter names, designed
 * levels through SetDesignedLevel or a JSON text. GroupLevel picks between the two, and GroupGain
 * converts the result and applies Master on top. Levels are clamped when they are stored, so the
 * reading side needs no checks of its own.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Json.h"

namespace engine {
namespace {

struct Exposed {
  const char* name;
  AudioGroup group;
};
// These parameter names are distinct from the group names: SetFloat knows "MusicVolume" but not
// "Music", while the level file uses "Music".
constexpr Exposed kExposed[] = {
    {"MasterVolume", AudioGroup::Master},
    {"MusicVolume", AudioGroup::Music},
    {"SfxVolume", AudioGroup::Sfx},
};

std::optional<AudioGroup> ExposedGroup(std::string_view name) {
  for (auto& e : kExposed)
    if (name == e.name) return e.group;
  return std::nullopt;
}

// NaN is handled first because std::clamp would let it through; it becomes silence.
float ClampDb(float db) {
  if (std::isnan(db)) return AudioMixer::kSilentDb;
  return std::clamp(db, AudioMixer::kSilentDb, AudioMixer::kMaxDb);
}

// The enum's values index groups_ directly, so they must stay 0 to 2 unless the array changes with
// them.
int Index(AudioGroup g) { return static_cast<int>(g); }

}  // namespace

float AudioMixer::DbToLinear(float db) {
  // The limit itself gives exactly 0 instead of the formula's 0.0001, and the negated test sends
  // NaN here as well. Above it, -20 dB gives 0.1 and +20 dB gives 10.
  if (!(db > kSilentDb)) return 0.0f;
  return static_cast<float>(std::pow(10.0, std::min(db, kMaxDb) / 20.0));
}

float AudioMixer::LinearToDb(float gain) {
  // Catches 0, negative gains and NaN before the logarithm. A gain of 0.5 gives about -6.02 dB.
  if (!(gain > 0)) return kSilentDb;
  return ClampDb(static_cast<float>(20.0 * std::log10(gain)));
}

const char* AudioMixer::GroupName(AudioGroup group) {
  switch (group) {
    case AudioGroup::Master: return "Master";
    case AudioGroup::Music: return "Music";
    case AudioGroup::Sfx: return "Sfx";
  }
  return "Master";
}

std::optional<AudioGroup> AudioMixer::GroupFromName(std::string_view name) {
  for (AudioGroup g : {AudioGroup::Master, AudioGroup::Music, AudioGroup::Sfx})
    if (name == GroupName(g)) return g;
  return std::nullopt;
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  auto g = ExposedGroup(name);
  if (!g) {
    Log::Warning("Audio mixer: no exposed parameter \"" + Log::Neutralize(name) + "\"");
    return false;
  }
  // The designed level is left alone, which is what lets ClearFloat bring it back.
  groups_[Index(*g)].override = ClampDb(db);
  return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view name) const {
  auto g = ExposedGroup(name);
  if (!g) return std::nullopt;
  return GroupLevel(*g);
}

bool AudioMixer::ClearFloat(std::string_view name) {
  auto g = ExposedGroup(name);
  if (!g) {
    Log::Warning("Audio mixer: no exposed parameter \"" + Log::Neutralize(name) + "\"");
    return false;
  }
  groups_[Index(*g)].override.reset();
  return true;
}

const std::vector<std::string>& AudioMixer::ExposedParameters() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (auto& e : kExposed) v.emplace_back(e.name);
    return v;
  }();
  return names;
}

void AudioMixer::SetDesignedLevel(AudioGroup group, float db) { groups_[Index(group)].designed = ClampDb(db); }

float AudioMixer::DesignedLevel(AudioGroup group) const { return groups_[Index(group)].designed; }

float AudioMixer::GroupLevel(AudioGroup group) const {
  const Group& g = groups_[Index(group)];
  return g.override ? *g.override : g.designed;
}

float AudioMixer::GroupGain(AudioGroup group) const {
  float gain = DbToLinear(GroupLevel(group));
  // Master is left out here because its own level is already in the gain and would count twice.
  // Music at -6 dB under Master at -6 dB gets about 0.5 * 0.5 = 0.25, the same as -12 dB.
  if (group != AudioGroup::Master) gain *= DbToLinear(GroupLevel(AudioGroup::Master));
  return gain;
}

bool AudioMixer::LoadLevels(std::string_view relativePath) {
  auto text = AssetDatabase::ReadText(relativePath);
  if (!text) return false;  // already logged with the file name
  return LoadLevelsText(*text, relativePath);
}

// The text is parsed and checked to be an object before any level changes, so a failure leaves the
// mixer as it was. Groups that the text does not mention keep their level, and overrides stay in
// force over newly loaded ones.
bool AudioMixer::LoadLevelsText(std::string_view text, std::string_view fileName) {
  std::string error;
  auto json = ParseJson(text, &error, 4);
  std::string file = Log::Neutralize(fileName);
  if (!json) {
    Log::Error("Audio mixer levels " + file + ": " + error);
    return false;
  }
  if (!json->is_object()) {
    Log::Error("Audio mixer levels " + file + ": expected an object of group levels");
    return false;
  }
  for (auto it = json->begin(); it != json->end(); ++it) {
    auto group = GroupFromName(it.key());
    if (!group) {
      Log::Warning("Audio mixer levels " + file + ": " + Log::Neutralize(it.key()) + ": no such group");
      continue;
    }
    if (!it.value().is_number()) {
      // The key has matched a group name by now, so it is logged as it stands.
      Log::Warning("Audio mixer levels " + file + ": " + it.key() + ": expected a level in decibels");
      continue;
    }
    // Out-of-range numbers are clamped, not rejected: 35 is stored as 20.
    SetDesignedLevel(*group, it.value().get<float>());
  }
  return true;
}

void AudioMixer::Reset() {
  for (auto& g : groups_) g = Group{};
}

const std::vector<std::pair<int, std::string>>* EnumNames<AudioGroup>::Get() {
  static const std::vector<std::pair<int, std::string>> names = {
      {static_cast<int>(AudioGroup::Master), "Master"},
      {static_cast<int>(AudioGroup::Music), "Music"},
      {static_cast<int>(AudioGroup::Sfx), "Sfx"},
  };
  return &names;
}

}  // namespace engine
