#pragma once
// Animation: named states played on an object tree. A state is a set of tracks;
// a track keys one property of one object (found by path below the animated
// object) at times in seconds, with an easing per key for the way to the next
// key. Properties: local position, local scale, rotation (degrees), colour and
// alpha (the object's IColorTarget / IAlphaTarget) and active (a switch, on
// while the value is above 0.5).
//
// Playing advances in the PostUpdate phase by Time::deltaTime (or real time
// with m_useRealtime). Play samples time 0 at once and the state moves from the
// next frame on (as tweens do: only time after Play counts); the frame that
// reaches the state's length sets exactly the last keys' values, stops and
// calls the finished callback with the state's name. A looping state wraps and
// never finishes. Playing another state replaces the current one without a
// callback; Stop ends it without one too and leaves the values where they are.
// While the component or its object is inactive the animation holds its place.
//
// Designer data (field "m_states"):
//   [{"name": "PlayDead", "loop": false, "length": 1.5,
//     "tracks": [{"target": "Icon", "property": "scale", "ease": "easeOutBack",
//                 "keys": [[0, [1, 1]], {"time": 0.5, "value": [1.4, 1.4], "ease": "easeInSine"},
//                          [1.5, [0, 0]]]}]}]
// A key is [time, value], [time, value, ease] or {"time", "value", "ease"}; a track's
// "ease" is the default of its keys. Values: position and scale [x, y] or [x, y, z]
// (x and y only for two numbers; scale also takes one number for both); rotation a
// number (z) or [x, y, z]; colour "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..255;
// alpha a number 0..1; active true/false. "length" defaults to the last key's time.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class AnimProperty { Position, Scale, Rotation, Color, Alpha, Active };

struct AnimationKey {
  float time = 0;
  float value[4] = {0, 0, 0, 0};
  Ease ease = Ease::Linear;  // the way from this key to the next
};

struct AnimationTrack {
  std::string target;  // path of names below the animated object; empty for the object itself
  AnimProperty property = AnimProperty::Position;
  // Values per key: 1 (rotation z, alpha, active), 2 (x and y), 3 (vectors) or 4 (colour).
  int size = 3;
  std::vector<AnimationKey> keys;  // ascending times

  // The track's value at `time` (clamped to the first and last key).
  void Sample(float time, float* out) const;
};

struct AnimationState {
  std::string name;
  std::vector<AnimationTrack> tracks;
  bool loop = false;
  float length = 0;  // seconds; 0: the last key's time

  float Length() const;
};

class Animation : public Component {
 public:
  ENGINE_COMPONENT(Animation)

  std::vector<AnimationState> m_states;
  std::string m_playOnStart;  // a state played when the component starts; empty for none
  bool m_useRealtime = false;

  // Starts a state from its beginning; false (logged) when there is no such state.
  bool Play(std::string_view state);
  void Stop();
  bool IsPlaying() const { return playing_; }
  bool IsPlaying(std::string_view state) const { return playing_ && current_ == state; }
  // The playing state's name (empty when none).
  const std::string& CurrentState() const;
  // Seconds into the playing state.
  float CurrentTime() const { return static_cast<float>(elapsed_); }
  void SetOnFinished(std::function<void(const std::string&)> fn) { onFinished_ = std::move(fn); }

  const AnimationState* FindState(std::string_view name) const;
  // Adds a state, replacing one of the same name.
  void AddState(AnimationState state);
  // Sets every track of a state to its value at `time` without playing it.
  bool Sample(std::string_view state, float time);

  void Start() override;

  // Advances every playing animation by this frame's time (the PostUpdate hook).
  static void UpdateAll();

 private:
  void Resolve(const AnimationState& state);
  void Apply(const AnimationState& state, float time);
  bool Advance(double dt);

  bool playing_ = false;
  bool registered_ = false;
  long long skipFrame_ = -1;  // the frame whose update pass leaves it alone
  int stateIndex_ = -1;
  std::string current_;
  double elapsed_ = 0;
  std::vector<Ref<GameObject>> targets_;  // per track of the playing state
  std::function<void(const std::string&)> onFinished_;
};

// Installs the PostUpdate hook that drives animations. Idempotent; Play installs it too.
void InstallAnimation();

// Registers Animation with the type registry.
void RegisterAnimationTypes();

}  // namespace engine
