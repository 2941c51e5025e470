/*
 * Plays keyed states on a component's object tree by writing sampled values into transforms,
 * colours, alphas and active flags. Play resolves each track's target, applies time 0 and enters
 * the component in a program-wide list; a single hook then walks that list, and Advance moves the
 * clock and writes through Apply. Stop clears only the component's own fields, so its list entry
 * stays until the end of an UpdateAll pass. Sample uses the same resolving and writing without
 * touching the clock.
 */
#include "engine/scene2d/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Graphic.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr double kEps = 1e-6;

struct AnimationRegistry {
  std::vector<Ref<Animation>> playing;
  bool updating = false;
  int hookId = 0;
};

AnimationRegistry& R() {
  // No reset: a Ref reads as empty once its animation is gone; the update hook stays installed.
  static AnimationRegistry r;
  return r;
}

template <typename I>
I* FindWith(GameObject* o) {
  for (Component* c : o->GetComponents<Component>())
    if (auto* i = dynamic_cast<I*>(c)) return i;
  return nullptr;
}

void Write(GameObject* o, const AnimationTrack& t, const float* v) {
  Transform& tr = o->transform();
  switch (t.property) {
    case AnimProperty::Position:
    case AnimProperty::Scale: {
      Vec3& dst = t.property == AnimProperty::Position ? tr.localPosition : tr.localScale;
      dst.x = v[0];
      dst.y = v[1];
      // A two-number track leaves the object's z as it is.
      if (t.size >= 3) dst.z = v[2];
      break;
    }
    case AnimProperty::Rotation:
      if (t.size == 1) tr.localEulerAngles.z = v[0];
      else tr.localEulerAngles = {v[0], v[1], v[2]};
      break;
    case AnimProperty::Color:
      if (auto* c = FindWith<IColorTarget>(o)) c->SetColor({v[0], v[1], v[2], v[3]});
      break;
    case AnimProperty::Alpha:
      // An alpha target takes precedence; without one, only the alpha of the current colour is
      // replaced and its red, green and blue are kept.
      if (auto* a = FindWith<IAlphaTarget>(o)) {
        a->SetAlpha(v[0]);
      } else if (auto* c = FindWith<IColorTarget>(o)) {
        Color col = c->GetColor();
        col.a = v[0];
        c->SetColor(col);
      }
      break;
    case AnimProperty::Active: o->SetActive(v[0] > 0.5f); break;
  }
}

}  // namespace

// ---- tracks and states -------------------------------------------------------

void AnimationTrack::Sample(float time, float* out) const {
  for (int i = 0; i < 4; ++i) out[i] = 0;
  if (keys.empty()) return;
  const int n = std::clamp(size, 1, 4);
  // Handling both ends first guarantees that the search below finds a key after `time` and that
  // another key precedes it.
  if (time <= keys.front().time || keys.size() == 1) {
    std::copy_n(keys.front().value, n, out);
    return;
  }
  if (time >= keys.back().time) {
    std::copy_n(keys.back().value, n, out);  // the end value itself
    return;
  }
  // The segment [keys[i], keys[i + 1]) that holds `time`.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  // Active is a switch, so it holds the earlier key's value until the next key's time instead of
  // blending.
  if (property == AnimProperty::Active || b.time <= a.time) {
    std::copy_n(a.value, n, out);
    return;
  }
  // With keys 1.4 at 0.5 s and 0 at 1.5 s, time 0.75 gives r = 0.25; a linear ease then yields 1.4
  // - 1.4 * 0.25 = 1.05.
  double r = (static_cast<double>(time) - a.time) / (static_cast<double>(b.time) - a.time);
  float e = static_cast<float>(EvaluateD(a.ease, r));
  for (int i = 0; i < n; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * e;
}

float AnimationState::Length() const {
  if (length > 0) return length;
  float end = 0;
  for (auto& t : tracks)
    if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
  return end;
}

// ---- Animation --------------------------------------------------------------

const std::string& Animation::CurrentState() const {
  static const std::string none;
  return playing_ ? current_ : none;
}

const AnimationState* Animation::FindState(std::string_view name) const {
  for (auto& s : m_states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animation::AddState(AnimationState state) {
  for (auto& s : m_states)
    if (s.name == state.name) {
      s = std::move(state);
      return;
    }
  m_states.push_back(std::move(state));
}

void Animation::Resolve(const AnimationState& state) {
  targets_.clear();
  targets_.reserve(state.tracks.size());
  GameObject* self = gameObject();
  for (auto& t : state.tracks) {
    GameObject* o = nullptr;
    if (self) o = (t.target.empty() || t.target == ".") ? self : self->Find(t.target);
    if (self && !o)
      Log::Warning("Animation on " + self->Path() + ": state \"" + state.name + "\" animates \"" + t.target +
                   "\", which does not exist");
    // A missing target still gets an empty entry, so targets_[i] keeps matching tracks[i]; Apply
    // skips it.
    targets_.emplace_back(o);
  }
}

void Animation::Apply(const AnimationState& state, float time) {
  float v[4];
  for (size_t i = 0; i < state.tracks.size() && i < targets_.size(); ++i) {
    GameObject* o = targets_[i].Get();
    if (!o) continue;
    state.tracks[i].Sample(time, v);
    Write(o, state.tracks[i], v);
  }
}

bool Animation::Sample(std::string_view name, float time) {
  const AnimationState* s = FindState(name);
  if (!s) return false;
  // The playing state's targets are set aside, because Resolve overwrites targets_ and the next
  // Advance still needs them.
  auto saved = std::move(targets_);
  Resolve(*s);
  Apply(*s, time);
  targets_ = std::move(saved);
  return true;
}

bool Animation::Play(std::string_view name) {
  const AnimationState* s = FindState(name);
  if (!s) {
    Log::Warning("Animation" + (gameObject() ? " on " + gameObject()->Path() : std::string()) +
                 ": no state \"" + std::string(name) + "\"");
    return false;
  }
  InstallAnimation();
  playing_ = true;
  current_ = s->name;
  stateIndex_ = static_cast<int>(s - m_states.data());
  elapsed_ = 0;
  AnimationRegistry& r = R();
  // Only time after this moment counts: a state played during a frame moves from the next one.
  skipFrame_ = Time::frameCount();
  Resolve(*s);
  Apply(*s, 0);
  // Replaying a component that is already listed must not add a second entry, or it would advance
  // twice per frame.
  if (!registered_) {
    registered_ = true;
    r.playing.emplace_back(this);
  }
  return true;
}

void Animation::Stop() {
  playing_ = false;
  current_.clear();
  stateIndex_ = -1;
  elapsed_ = 0;
  targets_.clear();
}

void Animation::Start() {
  // A state started before Start runs is not replaced by the default one.
  if (!m_playOnStart.empty() && !playing_) Play(m_playOnStart);
}

// True when the state finished in this step.
bool Animation::Advance(double dt) {
  // m_states is public and may change during play, so the cached index is checked against the name
  // and looked up again if it no longer fits. If the state is gone, play stops and the false
  // result means no finished callback.
  if (stateIndex_ < 0 || stateIndex_ >= static_cast<int>(m_states.size()) ||
      m_states[static_cast<size_t>(stateIndex_)].name != current_) {
    const AnimationState* s = FindState(current_);
    if (!s) {
      Stop();
      return false;
    }
    stateIndex_ = static_cast<int>(s - m_states.data());
  }
  const AnimationState& s = m_states[static_cast<size_t>(stateIndex_)];
  const double length = s.Length();
  elapsed_ += dt;
  // The tolerance lets summed frame times that land a hair below the length count as having
  // reached it.
  if (elapsed_ + kEps < length) {
    Apply(s, static_cast<float>(elapsed_));
    return false;
  }
  if (s.loop && length > 0) {
    // The overshoot carries into the next round: length 1.5 and elapsed 1.6 continue at 0.1. An
    // elapsed time of 1.4999995 passes the check above but fmod leaves it unchanged, so the next
    // line snaps it to 0.
    elapsed_ = std::fmod(elapsed_, length);
    if (length - elapsed_ < kEps) elapsed_ = 0;
    Apply(s, static_cast<float>(elapsed_));
    return false;
  }
  // A looping state of zero length stays playing with the values Play applied; it has no time to
  // wrap.
  if (s.loop) return false;
  Apply(s, static_cast<float>(length));
  return true;
}

void Animation::UpdateAll() {
  AnimationRegistry& r = R();
  if (r.updating) return;
  r.updating = true;
  // A callback may call Play and append to the list. Fixing the count leaves new entries for a
  // later pass, and indexing survives a reallocation of the vector.
  const size_t n = r.playing.size();
  for (size_t i = 0; i < n; ++i) {
    Animation* a = r.playing[i].Get();
    if (!a || !a->playing_) continue;
    if (a->skipFrame_ == Time::frameCount()) continue;
    if (!a->isActiveAndEnabled()) continue;
    double dt = a->m_useRealtime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (dt <= 0) continue;
    if (!a->Advance(dt)) continue;
    // Stop clears current_, so the name is copied first. Stopping before the callback lets the
    // callback start another state without having it cancelled here.
    std::string finished = a->current_;
    a->Stop();
    if (a->onFinished_) {
      auto fn = a->onFinished_;  // the callback may replace itself
      fn(finished);
    }
  }
  // Removal waits until the walk is over so that indexes stay valid. A component replayed by its
  // callback is playing again and keeps its entry; for the others, clearing registered_ lets a
  // later Play add them anew.
  for (auto& ref : r.playing)
    if (Animation* a = ref.Get(); a && !a->playing_) {
      a->registered_ = false;
      ref.Reset();
    }
  std::erase_if(r.playing, [](const Ref<Animation>& ref) { return !ref.Get(); });
  r.updating = false;
}

void InstallAnimation() {
  AnimationRegistry& r = R();
  if (r.hookId == 0) r.hookId = Engine::AddHook(FramePhase::PostUpdate, [] { Animation::UpdateAll(); });
}

}  // namespace engine
