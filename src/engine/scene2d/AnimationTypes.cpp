// Reading animation states from designer data (see Animation.h for the shape).
#include <algorithm>
#include <string>

#include "engine/core/TypeFields.h"
#include "engine/scene2d/Animation.h"
#include "engine/tween/Ease.h"

namespace engine {
namespace {

struct PropertyName {
  AnimProperty property;
  const char* name;
};
constexpr PropertyName kProperties[] = {
    {AnimProperty::Position, "position"}, {AnimProperty::Scale, "scale"},
    {AnimProperty::Rotation, "rotation"}, {AnimProperty::Color, "color"},
    {AnimProperty::Alpha, "alpha"},       {AnimProperty::Active, "active"},
};

// Reports problems with where they are: state, track and key.
class Reader : public FieldContext {
 public:
  explicit Reader(FieldContext& ctx) : ctx_(ctx) {}

  bool ok = true;
  std::string where;

  // Any report clears ok, even where reading goes on, so ReadStates can return false and still
  // have stored states. The location goes in front, as in: state "PlayDead", track 1, key 2:
  // missing value.
  void Problem(std::string message) override {
    ok = false;
    ctx_.Problem(where.empty() ? message : where + ": " + message);
  }
  void ResolveLater(std::string path, std::function<void(GameObject*)> assign) override {
    ctx_.ResolveLater(std::move(path), std::move(assign));
  }
  std::string AssetPath(std::string_view path) override { return ctx_.AssetPath(path); }

  bool ReadEase(const Json& j, Ease& out) {
    // The comma expression reports the problem and then returns false, a form used throughout this
    // reader.
    if (!j.is_string()) return Problem("ease: expected a name such as \"easeOutSine\""), false;
    auto e = EaseFromName(j.get_ref<const std::string&>());
    if (!e) return Problem("ease: unknown easing \"" + j.get<std::string>() + "\""), false;
    out = *e;
    return true;
  }

  // Reads one key value; sets the track's size from the first key.
  bool ReadValue(const Json& j, AnimationTrack& track, bool first, float* out) {
    int size = 0;
    switch (track.property) {
      case AnimProperty::Position:
      case AnimProperty::Scale:
        // A single number scales x and y alike; size 2 then makes playback leave z untouched.
        if (track.property == AnimProperty::Scale && j.is_number()) {
          out[0] = out[1] = j.get<float>();
          size = 2;
        } else if (j.is_array() && (j.size() == 2 || j.size() == 3) &&
                   std::all_of(j.begin(), j.end(), [](const Json& v) { return v.is_number(); })) {
          size = static_cast<int>(j.size());
          for (int i = 0; i < size; ++i) out[i] = j[static_cast<size_t>(i)].get<float>();
        } else {
          return Problem("expected [x, y] or [x, y, z]"), false;
        }
        break;
      case AnimProperty::Rotation:
        if (j.is_number()) {
          out[0] = j.get<float>();
          size = 1;
        } else if (j.is_array() && j.size() == 3 &&
                   std::all_of(j.begin(), j.end(), [](const Json& v) { return v.is_number(); })) {
          size = 3;
          for (int i = 0; i < 3; ++i) out[i] = j[static_cast<size_t>(i)].get<float>();
        } else {
          return Problem("expected degrees or [x, y, z]"), false;
        }
        break;
      case AnimProperty::Color: {
        Color c;
        // Passing this reader as the context gives colour errors the same location prefix and
        // clears ok.
        if (!FieldReader<Color>::Read(c, j, *this)) return false;
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
        size = 4;
        break;
      }
      case AnimProperty::Alpha:
        if (!j.is_number()) return Problem("expected an opacity from 0 to 1"), false;
        out[0] = j.get<float>();
        size = 1;
        break;
      case AnimProperty::Active:
        if (j.is_boolean()) out[0] = j.get<bool>() ? 1.0f : 0.0f;
        else if (j.is_number()) out[0] = j.get<float>() > 0.5f ? 1.0f : 0.0f;
        else return Problem("expected true or false"), false;
        size = 1;
        break;
    }
    // The first accepted key fixes how many numbers the track holds. If it is [0, [1, 1]], the
    // size is 2 and a later [1, [1, 1, 1]] is rejected, since Sample reads the same count from
    // every key.
    if (first) {
      track.size = size;
    } else if (size != track.size) {
      return Problem("every key of a track needs the same kind of value"), false;
    }
    return true;
  }

  bool ReadKey(const Json& j, AnimationTrack& track, Ease defaultEase, AnimationKey& key) {
    const Json* time = nullptr;
    const Json* value = nullptr;
    const Json* ease = nullptr;
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
      time = &j[0];
      value = &j[1];
      if (j.size() == 3) ease = &j[2];
    } else if (j.is_object()) {
      // When both spellings are present the later one in the list wins, so "t" overrides "time"
      // and "v" overrides "value".
      for (const char* n : {"time", "t"})
        if (auto it = j.find(n); it != j.end()) time = &*it;
      for (const char* n : {"value", "v"})
        if (auto it = j.find(n); it != j.end()) value = &*it;
      if (auto it = j.find("ease"); it != j.end()) ease = &*it;
      // An unknown member is reported, but the key is still read and can be kept.
      for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "time" && it.key() != "t" && it.key() != "value" && it.key() != "v" && it.key() != "ease")
          Problem("unknown member \"" + it.key() + "\"");
    } else {
      return Problem("expected [time, value] or {\"time\", \"value\"}"), false;
    }
    if (!time || !time->is_number()) return Problem("expected a time in seconds"), false;
    if (!value) return Problem("missing value"), false;
    key.time = time->get<float>();
    // Written as a negation so that NaN, which fails every comparison, is rejected along with
    // negative times.
    if (!(key.time >= 0)) return Problem("a time cannot be negative"), false;
    // The track's default goes in first; a valid ease on the key then overwrites it, while an
    // invalid one rejects the key.
    key.ease = defaultEase;
    if (ease && !ReadEase(*ease, key.ease)) return false;
    // The list is empty until a key has been accepted, so if key 1 is rejected, key 2 is the one
    // that sets the track's size.
    return ReadValue(*value, track, track.keys.empty(), key.value);
  }

  bool ReadTrack(const Json& j, AnimationTrack& track) {
    if (!j.is_object()) return Problem("expected a track object"), false;
    auto prop = j.find("property");
    if (prop == j.end() || !prop->is_string()) return Problem("missing \"property\""), false;
    bool found = false;
    for (auto& p : kProperties)
      if (prop->get_ref<const std::string&>() == p.name) {
        track.property = p.property;
        found = true;
      }
    if (!found)
      return Problem("unknown property \"" + prop->get<std::string>() +
                     "\" (position, scale, rotation, color, alpha, active)"),
             false;
    if (auto t = j.find("target"); t != j.end()) {
      if (!t->is_string()) return Problem("target: expected an object path"), false;
      track.target = t->get<std::string>();
    }
    Ease defaultEase = Ease::Linear;
    // An invalid default ease rejects the whole track, unlike a bad key, which costs only itself.
    if (auto e = j.find("ease"); e != j.end() && !ReadEase(*e, defaultEase)) return false;
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) return Problem("expected a list of keys"), false;
    // Each key extends this saved prefix instead of the previous key's, and it is put back after
    // the loop for problems that concern the whole track.
    std::string base = where;
    for (size_t i = 0; i < keys->size(); ++i) {
      where = base + ", key " + std::to_string(i + 1);
      AnimationKey key;
      if (ReadKey((*keys)[i], track, defaultEase, key)) track.keys.push_back(key);
    }
    where = base;
    if (track.keys.empty()) return false;
    // Sampling searches the keys by time and takes the last one as the end, so order matters.
    // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, values approach the
    // first key at 1, and from time 1 on start at the second. The stable sort keeps such pairs in
    // their written order. Sorting is reported as a problem, yet the track is kept.
    if (!std::is_sorted(track.keys.begin(), track.keys.end(),
                        [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; })) {
      Problem("keys are not in time order; sorted");
      std::stable_sort(track.keys.begin(), track.keys.end(),
                       [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    }
    return true;
  }

  // Returns false only for a non-object or a missing or empty name. Other problems are reported
  // and the state is kept with what could be read.
  bool ReadState(const Json& j, AnimationState& state) {
    if (!j.is_object()) return Problem("expected a state object"), false;
    auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
      return Problem("a state needs a \"name\""), false;
    state.name = name->get<std::string>();
    std::string base = where + "state \"" + state.name + "\"";
    where = base;
    if (auto l = j.find("loop"); l != j.end()) {
      if (l->is_boolean()) state.loop = l->get<bool>();
      else Problem("loop: expected true or false");
    }
    if (auto l = j.find("length"); l != j.end()) {
      // A rejected length stays 0, which makes Length() fall back to the latest last key among the
      // tracks.
      if (l->is_number() && l->get<double>() >= 0) state.length = l->get<float>();
      else Problem("length: expected seconds");
    }
    auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array()) {
      Problem("expected a list of tracks");
    } else {
      for (size_t i = 0; i < tracks->size(); ++i) {
        where = base + ", track " + std::to_string(i + 1);
        AnimationTrack track;
        // A rejected track is left out while its neighbours stay, so later tracks move up in the
        // list; the reported numbers follow the data, not the stored positions.
        if (ReadTrack((*tracks)[i], track)) state.tracks.push_back(std::move(track));
      }
    }
    where.clear();
    return true;
  }

 private:
  FieldContext& ctx_;
};

bool ReadStates(Animation& anim, const Json& j, FieldContext& ctx) {
  // Data that is not a list returns before the clear below, leaving the existing states in place.
  if (!j.is_array()) {
    ctx.Problem("expected a list of animation states");
    return false;
  }
  Reader r(ctx);
  anim.m_states.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    AnimationState state;
    r.where.clear();
    if (!r.ReadState(j[i], state)) continue;
    // The check has to come before AddState, which replaces a state of the same name without a
    // report. The later definition takes the earlier one's position: A, B, A ends as two states,
    // with the second A first.
    if (anim.FindState(state.name)) {
      r.Problem("state \"" + state.name + "\" is defined twice; the later one is used");
    }
    anim.AddState(std::move(state));
  }
  return r.ok;
}

}  // namespace

void RegisterAnimationTypes() {
  // ReadStates handles m_states because its nested, multi-form data needs its own parsing; the
  // other two fields are bound directly to their members.
  Register<Animation>()
      .Custom("m_states", "animation states", ReadStates)
      .Field("m_playOnStart", &Animation::m_playOnStart)
      .Field("m_useRealtime", &Animation::m_useRealtime)
      .Method("Stop", &Animation::Stop);
}

}  // namespace engine
