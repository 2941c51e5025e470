/*
 * Runs tweens: timed changes of a transform, colour, opacity or free value, and delayed calls. The
 * creating functions put a record in a pending list and hand out a handle with its id; the setters
 * look the record up by that id and do nothing once it has ended. UpdateAll, hooked into the
 * frame, moves pending records to the active list and advances them by scaled or real time through
 * delay, passes and completion. Cancelling only marks a record dead and the end of an update
 * removes it, so callbacks may create, cancel or destroy while the list is walked.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Graphic.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Seconds below which a remainder counts as zero: float frame steps summed in
// double land a few nanoseconds off the exact boundary.
constexpr double kEps = 1e-6;

// Held by unique_ptr, so its address stays the same when it moves from pending to active or the
// vectors grow; Create's callers and a running Advance rely on that.
struct TweenData {
  int id = 0;
  TweenKind kind = TweenKind::Value;
  // What must stay alive: the animated object or component, and an optional owner.
  Ref<Object> target;
  // A destroyed target and no target at all both read as null from the Ref. This flag tells them
  // apart, so that a tween made without a target is not taken for an orphan.
  bool hasTarget = false;
  Ref<Object> owner;
  bool hasOwner = false;
  GameObject* targetObject = nullptr;  // for Cancel/IsTweening; only read while `target` lives
  // Both point into the component held in `target` and are usable only while it lives. An Alpha
  // tween sets exactly one of them.
  IColorTarget* color = nullptr;
  IAlphaTarget* alpha = nullptr;

  int size = 1;  // components used in from/to
  float from[4] = {0, 0, 0, 0};
  float to[4] = {0, 0, 0, 0};
  bool fromSet = false;
  bool relative = false;  // `to` holds a change added to the start value

  float duration = 0;
  float delay = 0;
  Ease ease = Ease::Linear;
  bool realtime = false;
  TweenLoop loop = TweenLoop::None;
  int passesTotal = 1;  // -1: endless
  int passesDone = 0;
  double passElapsed = 0;
  bool reversed = false;
  bool started = false;
  bool dead = false;
  long long createdFrame = 0;  // moves only in frames after this one

  std::function<void(const float*)> onValue;
  std::function<void()> onPass;  // delayed calls
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;
};

struct TweenState {
  std::vector<std::unique_ptr<TweenData>> active;
  std::vector<std::unique_ptr<TweenData>> pending;  // created since the last update pass
  int nextId = 1;
  int hookId = 0;
  bool updating = false;
  long long lastFrame = 0;
};

TweenState& S() {
  static TweenState s;
  return s;
}

// Engine::Reset rewinds the frame counter; tweens made before it belong to a
// world that no longer exists.
void DropIfReset() {
  TweenState& s = S();
  long long frame = Time::frameCount();
  if (frame < s.lastFrame) {
    // Active records are marked rather than removed, since a callback that creates or queries
    // tweens can get here while UpdateAll walks this list. `pending` is not walked at that point,
    // so it can be cleared.
    for (auto& t : s.active) t->dead = true;
    s.pending.clear();
  }
  s.lastFrame = frame;
}

TweenData* Find(int id) {
  // Ids start at 1, so zero and negative numbers match nothing. A dead record not yet removed also
  // counts as not found, which turns the setters of an old handle into no-ops.
  if (id <= 0) return nullptr;
  TweenState& s = S();
  for (auto* list : {&s.active, &s.pending})
    for (auto& t : *list)
      if (t->id == id) return t->dead ? nullptr : t.get();
  return nullptr;
}

bool Alive(const TweenData& t) {
  return (!t.hasTarget || t.target.Get()) && (!t.hasOwner || t.owner.Get());
}

const char* KindName(TweenKind k) {
  switch (k) {
    case TweenKind::Move: return "Move";
    case TweenKind::MoveWorld: return "MoveWorld";
    case TweenKind::Scale: return "Scale";
    case TweenKind::Rotate: return "Rotate";
    case TweenKind::RotateZ: return "RotateZ";
    case TweenKind::Color: return "Color";
    case TweenKind::Alpha: return "Alpha";
    case TweenKind::Value: return "Value";
    case TweenKind::DelayedCall: return "DelayedCall";
  }
  return "?";
}

GameObject* TargetObject(TweenData& t) { return t.target.Get() ? t.targetObject : nullptr; }

void Set3(float* v, Vec3 x) {
  v[0] = x.x;
  v[1] = x.y;
  v[2] = x.z;
}
Vec3 Get3(const float* v) { return {v[0], v[1], v[2]}; }
void Set4(float* v, Color c) {
  v[0] = c.r;
  v[1] = c.g;
  v[2] = c.b;
  v[3] = c.a;
}
Color Get4(const float* v) { return {v[0], v[1], v[2], v[3]}; }

// The target's current value, as the tween's start.
void ReadCurrent(TweenData& t, float* out) {
  GameObject* o = TargetObject(t);
  switch (t.kind) {
    case TweenKind::Move: Set3(out, o->transform().localPosition); break;
    case TweenKind::MoveWorld: Set3(out, o->transform().Position()); break;
    case TweenKind::Scale: Set3(out, o->transform().localScale); break;
    case TweenKind::Rotate: Set3(out, o->transform().localEulerAngles); break;
    case TweenKind::RotateZ: out[0] = o->transform().localEulerAngles.z; break;
    case TweenKind::Color: Set4(out, t.color->GetColor()); break;
    case TweenKind::Alpha: out[0] = t.alpha ? t.alpha->GetAlpha() : t.color->GetColor().a; break;
    case TweenKind::Value:
    case TweenKind::DelayedCall: break;
  }
}

void Write(TweenData& t, const float* v) {
  switch (t.kind) {
    case TweenKind::Move: TargetObject(t)->transform().localPosition = Get3(v); break;
    case TweenKind::MoveWorld: TargetObject(t)->transform().SetPosition(Get3(v)); break;
    case TweenKind::Scale: TargetObject(t)->transform().localScale = Get3(v); break;
    case TweenKind::Rotate: TargetObject(t)->transform().localEulerAngles = Get3(v); break;
    // Only z is written, so changes made to x and y during the tween are kept.
    case TweenKind::RotateZ: TargetObject(t)->transform().localEulerAngles.z = v[0]; break;
    case TweenKind::Color: t.color->SetColor(Get4(v)); break;
    case TweenKind::Alpha:
      if (t.alpha) {
        t.alpha->SetAlpha(v[0]);
      } else {
        // The colour is read afresh on each write, so a change of its red, green or blue during
        // the tween is kept.
        Color c = t.color->GetColor();
        c.a = v[0];
        t.color->SetColor(c);
      }
      break;
    case TweenKind::Value:
      if (t.onValue) t.onValue(v);
      break;
    case TweenKind::DelayedCall: break;
  }
}

// Runs a callback; a throwing callback is logged and ends its tween.
template <typename F>
bool Guarded(TweenData& t, const char* what, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    Log::Errorf("Tween {} ({}): {} callback failed: {}", t.id, KindName(t.kind), what, e.what());
  } catch (...) {
    Log::Errorf("Tween {} ({}): {} callback failed", t.id, KindName(t.kind), what);
  }
  // Ending the tween here keeps a failing callback from throwing again every frame.
  t.dead = true;
  return false;
}

// Sets the target to the eased position `e` between from (0) and to (1); at
// e == 1 and e == 0 the end values themselves are written.
bool Apply(TweenData& t, double e, bool exactEnd) {
  if (t.kind == TweenKind::DelayedCall) return true;
  float v[4];
  // from + (to - from) * 1 can miss `to` by a rounding error, so the ends are copied. In between,
  // from 10, to 20 and e = 0.25 give 12.5; back and elastic curves pass an e outside 0 to 1 and so
  // overshoot.
  if (exactEnd) {
    const float* src = e >= 1 ? t.to : t.from;
    for (int i = 0; i < t.size; ++i) v[i] = src[i];
  } else {
    float ef = static_cast<float>(e);
    for (int i = 0; i < t.size; ++i) v[i] = t.from[i] + (t.to[i] - t.from[i]) * ef;
  }
  // A value callback may cancel this tween or destroy its target or owner; false then tells
  // Advance to stop.
  if (t.kind == TweenKind::Value) return Guarded(t, "value", [&] { Write(t, v); }) && !t.dead && Alive(t);
  Write(t, v);
  return true;
}

bool NotifyUpdate(TweenData& t, double e) {
  if (!t.onUpdate) return true;
  float ef = static_cast<float>(e);
  return Guarded(t, "update", [&] { t.onUpdate(ef); }) && !t.dead && Alive(t);
}

// Runs once, after the delay, so the start value is what the target has then and not what it had
// at creation. A start given by SetFrom is kept. For a relative tween `to` turns from a change
// into an end: a start of 30 and a change of 90 give 120.
void Begin(TweenData& t) {
  t.started = true;
  if (t.kind == TweenKind::DelayedCall || t.kind == TweenKind::Value) return;
  float current[4];
  ReadCurrent(t, current);
  if (!t.fromSet)
    for (int i = 0; i < t.size; ++i) t.from[i] = current[i];
  if (t.relative)
    for (int i = 0; i < t.size; ++i) t.to[i] += t.from[i];
}

void Finish(TweenData& t) {
  // Marked dead before the callback, so the handle already reports not running inside it. Moving
  // the function out releases what it captured right after the call.
  t.dead = true;
  if (t.onComplete) {
    auto fn = std::move(t.onComplete);
    Guarded(t, "completion", fn);
  }
}

// Advances one tween by `dt` seconds.
void Advance(TweenData& t, double dt) {
  if (dt <= 0) return;
  double remaining = dt;
  if (!t.started) {
    if (t.delay > 0) {
      // Time beyond the delay counts towards the first pass: a delay of 0.5 and a step of 0.6
      // leave 0.1.
      double left = t.delay - remaining;
      if (left > kEps) {
        t.delay = static_cast<float>(left);
        return;
      }
      t.delay = 0;
      remaining = left < -kEps ? -left : 0;
    }
    Begin(t);
  }
  // Each turn handles one pass, so a long frame can end several. With a duration of 1, 0.9 elapsed
  // and a step of 0.3, the pass ends and 0.2 goes into the next. The loop is left when the tween
  // finishes or stops or when the time is used up. onUpdate runs at most once per call, while each
  // ended pass writes its exact end value.
  for (;;) {
    bool instant = t.duration <= 0;
    if (!instant) {
      t.passElapsed += remaining;
      remaining = 0;
      if (t.passElapsed + kEps < t.duration) {
        double ratio = t.passElapsed / t.duration;
        // On the way back the same curve is walked from its end, so a ping-pong return retraces
        // the way out: 0.2 into a return pass of 1 second evaluates the curve at 0.8.
        double e = EvaluateD(t.ease, t.reversed ? 1 - ratio : ratio);
        if (Apply(t, e, false)) NotifyUpdate(t, e);
        return;
      }
      remaining = t.passElapsed - t.duration;
      // The tolerance above can end a pass slightly early, which makes this negative; it then
      // counts as no time left.
      if (remaining < kEps) remaining = 0;
    }
    // The pass ended: its exact end value.
    double end = t.reversed ? 0.0 : 1.0;
    if (!Apply(t, end, true)) return;
    // Fires after each pass, so a looping delayed call repeats.
    if (t.onPass && !Guarded(t, "delayed", t.onPass)) return;
    if (t.dead || !Alive(t)) return;
    ++t.passesDone;
    bool last = t.passesTotal > 0 && t.passesDone >= t.passesTotal;
    if (last) {
      if (!NotifyUpdate(t, end)) return;
      Finish(t);
      return;
    }
    if (t.loop == TweenLoop::PingPong) t.reversed = !t.reversed;
    t.passElapsed = 0;
    // An instant tween does not use up `remaining`, so without the second test an endless one
    // would loop here forever. It gets one pass per frame instead.
    if (remaining <= 0 || instant) {
      NotifyUpdate(t, end);
      return;
    }
  }
}

TweenData* Create(TweenKind kind, Object* target, GameObject* targetObject, float duration) {
  InstallTweens();
  // Must come before the new record is added: after a reset it clears `pending`, which would take
  // the new tween with it.
  DropIfReset();
  TweenState& s = S();
  auto t = std::make_unique<TweenData>();
  t->id = s.nextId++;
  t->kind = kind;
  if (target) {
    t->target = Ref<Object>(target);
    t->hasTarget = true;
    t->targetObject = targetObject;
  }
  // A negative or not-a-number duration becomes 0, which Advance treats as instant.
  t->duration = duration > 0 ? duration : 0;
  t->createdFrame = Time::frameCount();
  TweenData* raw = t.get();
  s.pending.push_back(std::move(t));
  return raw;
}

TweenHandle Handle(TweenData* t) { return t ? TweenHandle(t->id) : TweenHandle(); }

bool CheckTarget(const void* target, const char* what) {
  if (target) return true;
  Log::Warningf("Tween::{}: no target", what);
  return false;
}

TweenHandle MakeTransform(TweenKind kind, GameObject* target, const float* to, int size, float duration,
                          const char* what) {
  if (!CheckTarget(target, what)) return {};
  TweenData* t = Create(kind, target, target, duration);
  t->size = size;
  for (int i = 0; i < size; ++i) t->to[i] = to[i];
  return Handle(t);
}

// The first live component of the object that implements I.
template <typename I>
Component* FindWith(GameObject* o) {
  // The component is returned rather than the interface, because the tween's Ref needs an Object
  // to watch.
  for (Component* c : o->GetComponents<Component>())
    if (dynamic_cast<I*>(c)) return c;
  return nullptr;
}

}  // namespace

// ---- TweenHandle ------------------------------------------------------------

bool TweenHandle::IsRunning() const { return Find(id) != nullptr; }
void TweenHandle::Cancel() const { Tween::Cancel(id); }

TweenHandle TweenHandle::SetDelay(float seconds) const {
  // Ignored once the tween has started. Before that it replaces what is left of the delay.
  if (TweenData* t = Find(id); t && !t->started) t->delay = seconds > 0 ? seconds : 0;
  return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (TweenData* t = Find(id)) t->ease = ease;
  return *this;
}

TweenHandle TweenHandle::SetUseRealtime(bool realtime) const {
  if (TweenData* t = Find(id)) t->realtime = realtime;
  return *this;
}

TweenHandle TweenHandle::SetDuration(float seconds) const {
  // A delayed call keeps its wait in `duration`, which is why that kind is left out. On a running
  // pass the elapsed time stays, so a tween 0.5 into 1 second is only a quarter of the way once
  // this sets 2.
  if (TweenData* t = Find(id); t && t->kind != TweenKind::DelayedCall) t->duration = seconds > 0 ? seconds : 0;
  return *this;
}

TweenHandle TweenHandle::SetLoopPingPong(int trips) const {
  if (TweenData* t = Find(id)) {
    t->loop = TweenLoop::PingPong;
    // A trip is two passes, there and back, so 3 trips are 6 passes and the tween ends at its
    // start value. Zero or less means endless.
    t->passesTotal = trips > 0 ? trips * 2 : -1;
  }
  return *this;
}

TweenHandle TweenHandle::SetLoopCount(int plays) const {
  if (TweenData* t = Find(id)) {
    t->loop = TweenLoop::Restart;
    t->passesTotal = plays > 0 ? plays : -1;
  }
  return *this;
}

TweenHandle TweenHandle::SetOnComplete(std::function<void()> fn) const {
  // Only a last pass calls it; an endless, cancelled or orphaned tween does not.
  if (TweenData* t = Find(id)) t->onComplete = std::move(fn);
  return *this;
}

TweenHandle TweenHandle::SetOnUpdate(std::function<void(float)> fn) const {
  // The function gets the eased progress, not the animated value; elastic and back curves take it
  // outside 0 to 1.
  if (TweenData* t = Find(id)) t->onUpdate = std::move(fn);
  return *this;
}

TweenHandle TweenHandle::SetFrom(float from) const {
  if (TweenData* t = Find(id)) {
    // A delayed call has size 1 as well but no value, so it needs its own test. The start is not
    // written here but when the tween begins, so during the delay the target keeps its old value.
    if (t->size != 1 || t->kind == TweenKind::DelayedCall) {
      Log::Warningf("Tween {} ({}): a single start value does not fit", id, KindName(t->kind));
      return *this;
    }
    t->from[0] = from;
    t->fromSet = true;
  }
  return *this;
}

TweenHandle TweenHandle::SetFrom(Vec3 from) const {
  if (TweenData* t = Find(id)) {
    if (t->size != 3) {
      Log::Warningf("Tween {} ({}): a vector start value does not fit", id, KindName(t->kind));
      return *this;
    }
    Set3(t->from, from);
    t->fromSet = true;
  }
  return *this;
}

TweenHandle TweenHandle::SetFrom(Color from) const {
  if (TweenData* t = Find(id)) {
    if (t->size != 4) {
      Log::Warningf("Tween {} ({}): a colour start value does not fit", id, KindName(t->kind));
      return *this;
    }
    Set4(t->from, from);
    t->fromSet = true;
  }
  return *this;
}

TweenHandle TweenHandle::SetOwner(const Object* owner) const {
  if (TweenData* t = Find(id)) {
    // The tween then also stops, without completing, when the owner is destroyed; null removes the
    // owner.
    t->owner = Ref<Object>(const_cast<Object*>(owner));
    t->hasOwner = owner != nullptr;
  }
  return *this;
}

// ---- Tween ------------------------------------------------------------------

TweenHandle Tween::Move(GameObject* target, Vec3 to, float duration) {
  float v[3] = {to.x, to.y, to.z};
  return MakeTransform(TweenKind::Move, target, v, 3, duration, "Move");
}

TweenHandle Tween::MoveWorld(GameObject* target, Vec3 to, float duration) {
  float v[3] = {to.x, to.y, to.z};
  return MakeTransform(TweenKind::MoveWorld, target, v, 3, duration, "MoveWorld");
}

TweenHandle Tween::Scale(GameObject* target, Vec3 to, float duration) {
  float v[3] = {to.x, to.y, to.z};
  return MakeTransform(TweenKind::Scale, target, v, 3, duration, "Scale");
}

TweenHandle Tween::Rotate(GameObject* target, Vec3 eulerTo, float duration) {
  float v[3] = {eulerTo.x, eulerTo.y, eulerTo.z};
  return MakeTransform(TweenKind::Rotate, target, v, 3, duration, "Rotate");
}

TweenHandle Tween::RotateZ(GameObject* target, float degrees, float duration) {
  return MakeTransform(TweenKind::RotateZ, target, &degrees, 1, duration, "RotateZ");
}

TweenHandle Tween::RotateAround(GameObject* target, Vec3 axis, float degrees, float duration) {
  float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (len <= 0) {
    Log::Warning("Tween::RotateAround: zero axis");
    return {};
  }
  // The axis is scaled to length 1 and multiplied by the degrees, giving a change per Euler angle:
  // axis (0, 0, 2) with 90 gives (0, 0, 90). Begin adds it to the start angles, so the turn is
  // relative to where the object is then.
  float v[3] = {axis.x / len * degrees, axis.y / len * degrees, axis.z / len * degrees};
  TweenHandle h = MakeTransform(TweenKind::Rotate, target, v, 3, duration, "RotateAround");
  if (TweenData* t = Find(h.id)) t->relative = true;
  return h;
}

TweenHandle Tween::Color(GameObject* target, engine::Color to, float duration) {
  if (!CheckTarget(target, "Color")) return {};
  Component* c = FindWith<IColorTarget>(target);
  if (!c) {
    Log::Warningf("Tween::Color: object {} has no colour target", target->Name());
    return {};
  }
  return Color(c, to, duration);
}

TweenHandle Tween::Color(Component* target, engine::Color to, float duration) {
  if (!CheckTarget(target, "Color")) return {};
  auto* ct = dynamic_cast<IColorTarget*>(target);
  if (!ct) {
    Log::Warningf("Tween::Color: component {} has no colour", target->TypeName());
    return {};
  }
  // The Ref watches the component, so destroying it ends the tween even if the object stays; the
  // object is stored for Cancel and IsTweening.
  TweenData* t = Create(TweenKind::Color, target, target->gameObject(), duration);
  t->size = 4;
  t->color = ct;
  Set4(t->to, to);
  return Handle(t);
}

TweenHandle Tween::Alpha(GameObject* target, float to, float duration) {
  if (!CheckTarget(target, "Alpha")) return {};
  Component* c = FindWith<IAlphaTarget>(target);
  // An opacity target is preferred; a colour target serves as fallback, with only its alpha
  // changed.
  if (!c) c = FindWith<IColorTarget>(target);
  if (!c) {
    Log::Warningf("Tween::Alpha: object {} has no opacity or colour target", target->Name());
    return {};
  }
  return Alpha(c, to, duration);
}

TweenHandle Tween::Alpha(Component* target, float to, float duration) {
  if (!CheckTarget(target, "Alpha")) return {};
  auto* at = dynamic_cast<IAlphaTarget*>(target);
  auto* ct = at ? nullptr : dynamic_cast<IColorTarget*>(target);
  if (!at && !ct) {
    Log::Warningf("Tween::Alpha: component {} has no opacity or colour", target->TypeName());
    return {};
  }
  TweenData* t = Create(TweenKind::Alpha, target, target->gameObject(), duration);
  t->alpha = at;
  t->color = ct;
  t->to[0] = to;
  return Handle(t);
}

TweenHandle Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  // Tied to no object: it runs until it ends or is cancelled by id or CancelAll, unless SetOwner
  // gives it one to depend on.
  TweenData* t = Create(TweenKind::Value, nullptr, nullptr, duration);
  t->from[0] = from;
  t->to[0] = to;
  t->fromSet = true;
  // An empty function is not wrapped, since calling it through the wrapper would throw; the tween
  // still runs and completes without it.
  if (onValue) t->onValue = [fn = std::move(onValue)](const float* v) { fn(v[0]); };
  return Handle(t);
}

TweenHandle Tween::Value(GameObject* target, float from, float to, float duration,
                         std::function<void(float)> onValue) {
  if (!CheckTarget(target, "Value")) return {};
  TweenData* t = Create(TweenKind::Value, target, target, duration);
  t->from[0] = from;
  t->to[0] = to;
  t->fromSet = true;
  if (onValue) t->onValue = [fn = std::move(onValue)](const float* v) { fn(v[0]); };
  return Handle(t);
}

TweenHandle Tween::Value(GameObject* target, Vec3 from, Vec3 to, float duration,
                         std::function<void(Vec3)> onValue) {
  if (!CheckTarget(target, "Value")) return {};
  TweenData* t = Create(TweenKind::Value, target, target, duration);
  t->size = 3;
  Set3(t->from, from);
  Set3(t->to, to);
  t->fromSet = true;
  if (onValue) t->onValue = [fn = std::move(onValue)](const float* v) { fn(Get3(v)); };
  return Handle(t);
}

TweenHandle Tween::Value(GameObject* target, engine::Color from, engine::Color to, float duration,
                         std::function<void(engine::Color)> onValue) {
  if (!CheckTarget(target, "Value")) return {};
  TweenData* t = Create(TweenKind::Value, target, target, duration);
  t->size = 4;
  Set4(t->from, from);
  Set4(t->to, to);
  t->fromSet = true;
  if (onValue) t->onValue = [fn = std::move(onValue)](const float* v) { fn(Get4(v)); };
  return Handle(t);
}

TweenHandle Tween::DelayedCall(float delay, std::function<void()> fn) {
  // The delay is stored as the duration, so the call is one pass whose end fires onPass; SetDelay
  // would add a wait before it. Even a delay of 0 waits for a later frame, as UpdateAll skips the
  // frame of creation.
  TweenData* t = Create(TweenKind::DelayedCall, nullptr, nullptr, delay);
  t->onPass = std::move(fn);
  return Handle(t);
}

TweenHandle Tween::DelayedCall(GameObject* target, float delay, std::function<void()> fn) {
  if (!CheckTarget(target, "DelayedCall")) return {};
  TweenData* t = Create(TweenKind::DelayedCall, target, target, delay);
  t->onPass = std::move(fn);
  return Handle(t);
}

bool Tween::Cancel(int id) {
  TweenData* t = Find(id);
  if (!t) return false;
  t->dead = true;
  return true;
}

// Matches tweens on the object itself and on its components through targetObject, but not those
// that merely have it as owner. Returns how many were stopped.
int Tween::Cancel(GameObject* target) {
  if (!target) return 0;
  int n = 0;
  TweenState& s = S();
  for (auto* list : {&s.active, &s.pending})
    for (auto& t : *list)
      if (!t->dead && t->hasTarget && TargetObject(*t) == target) {
        t->dead = true;
        ++n;
      }
  return n;
}

void Tween::CancelAll() {
  TweenState& s = S();
  for (auto& t : s.active) t->dead = true;
  for (auto& t : s.pending) t->dead = true;
}

bool Tween::IsTweening(GameObject* target) {
  if (!target) return false;
  DropIfReset();
  TweenState& s = S();
  for (auto* list : {&s.active, &s.pending})
    for (auto& t : *list)
      if (!t->dead && t->hasTarget && TargetObject(*t) == target && Alive(*t)) return true;
  return false;
}

bool Tween::IsTweening(int id) {
  DropIfReset();
  TweenData* t = Find(id);
  return t && Alive(*t);
}

std::optional<TweenInfo> Tween::Descr(int id) {
  DropIfReset();
  TweenData* t = Find(id);
  if (!t || !Alive(*t)) return std::nullopt;
  TweenInfo info;
  info.id = t->id;
  info.kind = t->kind;
  info.target = t->hasTarget ? TargetObject(*t) : nullptr;
  info.duration = t->duration;
  info.delayLeft = t->started ? 0 : t->delay;
  info.passElapsed = t->passElapsed;
  info.passesDone = t->passesDone;
  info.passesTotal = t->passesTotal;
  info.loop = t->loop;
  info.reversed = t->reversed;
  info.started = t->started;
  info.useRealtime = t->realtime;
  info.ease = t->ease;
  return info;
}

int Tween::Count() {
  DropIfReset();
  int n = 0;
  TweenState& s = S();
  for (auto* list : {&s.active, &s.pending})
    for (auto& t : *list)
      if (!t->dead && Alive(*t)) ++n;
  return n;
}

void Tween::UpdateAll() {
  TweenState& s = S();
  // A callback that calls UpdateAll would otherwise advance tweens twice and erase records the
  // outer loop still uses.
  if (s.updating) return;
  DropIfReset();
  s.updating = true;
  // No callback runs between moving and clearing, so Find does not meet the emptied pointers.
  for (auto& t : s.pending) s.active.push_back(std::move(t));
  s.pending.clear();
  const double scaled = Time::deltaTime();
  const double real = Time::unscaledDeltaTime();
  const long long frame = Time::frameCount();
  // Callbacks may cancel, destroy or create: cancellation only marks, new
  // tweens wait in `pending`, so the list does not change under the loop.
  const size_t n = s.active.size();
  for (size_t i = 0; i < n; ++i) {
    TweenData& t = *s.active[i];
    if (t.dead) continue;
    if (!Alive(t)) {
      t.dead = true;
      continue;
    }
    // This frame's time passed before a tween made during the frame existed.
    if (t.createdFrame >= frame) continue;
    Advance(t, t.realtime ? real : scaled);
  }
  // Removal waits until no Advance is running, since Advance goes on using its record after
  // callbacks.
  std::erase_if(s.active, [](const std::unique_ptr<TweenData>& t) { return t->dead || !Alive(*t); });
  std::erase_if(s.pending, [](const std::unique_ptr<TweenData>& t) { return t->dead; });
  s.updating = false;
}

void InstallTweens() {
  TweenState& s = S();
  // A nonzero hookId marks the hooks as installed. Create calls this for every tween, so a second
  // call must add nothing.
  if (s.hookId == 0) {
    s.hookId = Engine::AddHook(FramePhase::PostUpdate, [] { Tween::UpdateAll(); });
    Engine::AddResetListener([] { Tween::CancelAll(); });
  }
}

}  // namespace engine
