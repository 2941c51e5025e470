#pragma once
// Tweens: timed changes of an object's position, scale, rotation, colour or
// opacity, of a plain value, and delayed calls.
//
//   engine::Tween::Scale(button, {1, 1, 1}, 0.5f)
//       .SetDelay(0.63f).SetEase(engine::Ease::OutElastic).SetUseRealtime(true)
//       .SetOnComplete([] { ... });
//
// Timing. Every tween advances once a frame in the PostUpdate phase (after the
// Update pass and the routines), by Time::deltaTime, or by
// Time::unscaledDeltaTime when it uses real time; a time scale of 0 freezes
// game-time tweens. A tween counts only time that passes after it was made: one
// made during a frame (in Update, a routine or a tween callback) first moves in
// the next frame, one made between frames moves in the next frame too, so a
// 0.5 s tween always ends 30 fixed steps after it was made. Time left over when
// a delay or a pass ends inside a frame carries into what follows, so a 0.5 s
// delay and a 0.5 s tween end together after exactly 1 s. The last frame of a
// tween sets exactly the end value (the target's `to`, or `from` for a
// ping-pong), never a value computed from the curve.
//
// Start values. A tween reads its start value from the target when its delay
// is over, unless SetFrom gave one.
//
// Loops. SetLoopPingPong(n): n trips there and back (each way takes the
// duration; the way back retraces the way there); SetLoopCount(n): n plays
// from the start value to the end value. n <= 0 loops endlessly (kEndless).
// An endless tween ends only when cancelled or when its target dies.
//
// Completion. onComplete runs once, after the last pass, when the tween is
// already finished (IsTweening no longer counts it, so the callback may start
// a new tween on the same object). A cancelled tween, or one whose target or
// owner was destroyed, ends silently: no onUpdate, no onComplete.
//
// Targets are held by Ref<>, so a destroyed target ends its tweens without a
// call into freed memory. Callbacks that capture other objects should name
// their owner with SetOwner, so the tween ends with that owner too.
#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class GameObject;
class Component;

enum class TweenKind { Move, MoveWorld, Scale, Rotate, RotateZ, Color, Alpha, Value, DelayedCall };
enum class TweenLoop { None, PingPong, Restart };

// A snapshot of a running tween (Tween::Descr).
struct TweenInfo {
  int id = 0;
  TweenKind kind = TweenKind::Value;
  GameObject* target = nullptr;  // the animated object (nullptr for a value tween without one)
  float duration = 0;
  float delayLeft = 0;           // seconds of delay still to wait
  double passElapsed = 0;        // seconds into the current pass
  int passesDone = 0;
  int passesTotal = 1;           // -1: endless
  TweenLoop loop = TweenLoop::None;
  bool reversed = false;         // a ping-pong on its way back
  bool started = false;          // the delay is over
  bool useRealtime = false;
  Ease ease = Ease::Linear;
};

// A running tween, by id. Ids grow from 1 and are never reused, so 0 and -1
// are safe "no tween" values. Setters on a finished or invalid handle do nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(int tweenId) : id(tweenId) {}
  int id = 0;

  // The tween was created (it may have finished since).
  bool Valid() const { return id > 0; }
  explicit operator bool() const { return Valid(); }
  // The tween is still waiting or running.
  bool IsRunning() const;
  void Cancel() const;

  TweenHandle SetDelay(float seconds) const;
  TweenHandle SetEase(Ease ease) const;
  TweenHandle SetUseRealtime(bool realtime = true) const;
  TweenHandle SetDuration(float seconds) const;
  // n trips there and back; n <= 0: endless.
  TweenHandle SetLoopPingPong(int trips = -1) const;
  // n plays from the start; n <= 0: endless.
  TweenHandle SetLoopCount(int plays) const;
  TweenHandle SetRepeat(int plays) const { return SetLoopCount(plays); }
  TweenHandle SetOnComplete(std::function<void()> fn) const;
  // Called every frame the tween moves, after the target was set, with the
  // eased position between the start (0) and the end value (1).
  TweenHandle SetOnUpdate(std::function<void(float)> fn) const;
  // Start values: a number for Value, Alpha and RotateZ tweens; a vector for
  // Move, Scale and Rotate; a colour for Color. Another kind logs a warning.
  TweenHandle SetFrom(float from) const;
  TweenHandle SetFrom(Vec3 from) const;
  TweenHandle SetFrom(Color from) const;
  // The tween also ends, silently, when `owner` is destroyed.
  TweenHandle SetOwner(const Object* owner) const;

  bool operator==(const TweenHandle&) const = default;
};

class Tween {
 public:
  static constexpr int kEndless = -1;

  // Local position. A UI object's local position is its anchored position.
  static TweenHandle Move(GameObject* target, Vec3 to, float duration);
  // World position.
  static TweenHandle MoveWorld(GameObject* target, Vec3 to, float duration);
  static TweenHandle Scale(GameObject* target, Vec3 to, float duration);
  // Local euler angles in degrees.
  static TweenHandle Rotate(GameObject* target, Vec3 eulerTo, float duration);
  static TweenHandle RotateZ(GameObject* target, float degrees, float duration);
  // Turns by `degrees` about an axis, relative to the angles at the start;
  // the axis is read per component (x, y, z weights of the turn), which is
  // exact for the principal axes (left, up, forward).
  static TweenHandle RotateAround(GameObject* target, Vec3 axis, float degrees, float duration);
  // The first colour target (IColorTarget) of the object, or the component itself.
  static TweenHandle Color(GameObject* target, engine::Color to, float duration);
  static TweenHandle Color(Component* target, engine::Color to, float duration);
  // Opacity: an object's group opacity (IAlphaTarget) if it has one, else the
  // alpha of its first colour target; a component: the same on itself.
  static TweenHandle Alpha(GameObject* target, float to, float duration);
  static TweenHandle Alpha(Component* target, float to, float duration);
  // Plain values. With a target the tween counts for that object (IsTweening,
  // Cancel) and ends with it.
  static TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);
  static TweenHandle Value(GameObject* target, float from, float to, float duration,
                           std::function<void(float)> onValue);
  static TweenHandle Value(GameObject* target, Vec3 from, Vec3 to, float duration,
                           std::function<void(Vec3)> onValue);
  static TweenHandle Value(GameObject* target, engine::Color from, engine::Color to, float duration,
                           std::function<void(engine::Color)> onValue);
  // Calls `fn` once after `delay` seconds (every `delay` seconds with SetLoopCount).
  static TweenHandle DelayedCall(float delay, std::function<void()> fn);
  static TweenHandle DelayedCall(GameObject* target, float delay, std::function<void()> fn);

  // Ends a tween silently. True when it was running.
  static bool Cancel(int id);
  // Ends every tween of the object silently; returns how many.
  static int Cancel(GameObject* target);
  static void CancelAll();
  static bool IsTweening(GameObject* target);
  static bool IsTweening(int id);
  static std::optional<TweenInfo> Descr(int id);
  // Running or waiting tweens.
  static int Count();

  // Advances every tween by this frame's time. The PostUpdate hook calls it.
  static void UpdateAll();
};

// Installs the PostUpdate hook that drives tweens. Idempotent; creating a
// tween installs it too. Engine::Reset keeps the hook; tweens left from before
// a reset are dropped when the frame counter is seen going back (at the next
// tween call or frame). Test fixtures that make tweens before any frame has
// run call Tween::CancelAll as well.
void InstallTweens();

}  // namespace engine
