/*
 * Keeps the list of started routines and resumes each one when its wait is over. A co_await on a
 * wait records it on the root routine's promise, however deeply nested the awaiting routine is;
 * Resume reads it there and continues the innermost routine. Ended or stopped entries are only
 * marked, and Compact later destroys their coroutine frames, once no routine is being resumed.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// Rethrows only to reach the message for the log. The coroutine then goes on to its final suspend,
// so a routine awaiting this one continues as if it had ended normally.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
  done = true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  WaitState& w = h.promise().root->wait;
  // h may be a nested routine, but the scheduler looks only at the root's wait.
  w = std::move(state);
  w.frame = Time::frameCount();
  // Until now the value was a duration; here it becomes a point in time. Seconds(2) awaited at
  // time 10 is due at 12, so the clock starts at the co_await and not when the awaiter is made.
  if (w.kind == WaitKind::GameSeconds) w.until += Time::time();
  if (w.kind == WaitKind::RealSeconds) w.until += Time::unscaledTime();
}

WaitAwaiter Seconds(double s) { return {WaitState{WaitKind::GameSeconds, s, 0, {}}}; }
WaitAwaiter RealSeconds(double s) { return {WaitState{WaitKind::RealSeconds, s, 0, {}}}; }
WaitAwaiter NextFrame() { return {WaitState{WaitKind::NextFrame, 0, 0, {}}}; }
WaitAwaiter EndOfFrame() { return {WaitState{WaitKind::EndOfFrame, 0, 0, {}}}; }
WaitAwaiter Until(std::function<bool()> p) { return {WaitState{WaitKind::Until, 0, 0, std::move(p)}}; }

namespace {
struct Entry {
  int id;
  Ref<Component> owner;
  // Ref reads as empty once the owner's token expires; the raw address still lets StopAll match
  // the entry.
  const Component* ownerRaw;
  Routine::Handle root;
  bool stopped = false;
};
struct SchedulerState {
  std::vector<Entry> entries;
  int nextId = 1;
  // Above zero while a routine body is on the call stack. Compact then does nothing, because
  // destroying a coroutine that is not suspended is undefined.
  int resumeDepth = 0;
};
SchedulerState& SS() {
  // Engine::Reset clears it (RoutineScheduler::Clear).
  static SchedulerState s;
  return s;
}

// Resumes the innermost routine of an entry; returns true when the whole routine ended.
bool ResumeEntry(Entry& e) {
  Routine::promise_type& root = e.root.promise();
  // Cleared before the resume, because the routine writes its next wait while it runs.
  root.wait = WaitState{};
  // leaf is empty until the root first awaits another routine.
  Routine::Handle target = root.leaf ? root.leaf : e.root;
  target.resume();
  return root.done || e.root.done();
}

void Compact() {
  auto& v = SS().entries;
  if (SS().resumeDepth > 0) return;
  // The index stays put after an erase, since the next entry has moved into that slot. Destroying
  // a root frame also destroys the Routine objects inside it, and with them the nested frames.
  for (size_t i = 0; i < v.size();) {
    if (v[i].stopped) {
      if (v[i].root) v[i].root.destroy();
      v.erase(v.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}
}  // namespace

int RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return 0;
  auto& s = SS();
  int id = s.nextId++;
  // The entry takes over the frame here; otherwise the routine parameter's destructor would
  // destroy it on return.
  Routine::Handle h = routine.Release();
  s.entries.push_back(Entry{id, Ref<Component>(owner), owner, h});
  // Runs at once up to its first wait. The entry may move while it runs (the
  // routine can start others), so it is looked up again by id.
  ++s.resumeDepth;
  h.resume();
  --s.resumeDepth;
  for (auto& e : s.entries)
    if (e.id == id && (h.promise().done || h.done())) e.stopped = true;
  Compact();
  return id;
}

// A routine may stop itself: it runs on to its next wait, and its frame is destroyed after that.
void RoutineScheduler::Stop(int id) {
  for (auto& e : SS().entries)
    if (e.id == id) e.stopped = true;
  Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
  bool any = false;
  for (auto& e : SS().entries)
    if (e.ownerRaw == owner && !e.stopped) {
      e.stopped = true;
      any = true;
    }
  if (any) Compact();
}

bool RoutineScheduler::IsRunning(int id) {
  for (auto& e : SS().entries)
    if (e.id == id) return !e.stopped;
  return false;
}

int RoutineScheduler::RunningCount() {
  int n = 0;
  for (auto& e : SS().entries)
    if (!e.stopped) ++n;
  return n;
}

double RoutineScheduler::SecondsToNextWake() {
  double next = std::numeric_limits<double>::infinity();
  for (auto& e : SS().entries) {
    if (e.stopped || !e.owner || !e.owner->isActiveAndEnabled()) continue;
    const WaitState& w = e.root.promise().wait;
    switch (w.kind) {
      case WaitKind::GameSeconds:
        // Converts game time to loop time: due at 12, now 10, scale 2 gives 1 second. At scale 0
        // the wait cannot end, so it does not count.
        if (Time::timeScale() > 0) next = std::min(next, std::max(0.0, (w.until - Time::time()) / Time::timeScale()));
        break;
      case WaitKind::RealSeconds:
        next = std::min(next, std::max(0.0, w.until - Time::unscaledTime()));
        break;
      default:
        return 0;
    }
  }
  return next;
}

void RoutineScheduler::Resume(bool endOfFrame) {
  auto& s = SS();
  long long frame = Time::frameCount();
  // Only routines that exist now take part; ones started meanwhile wait for the next pass.
  std::vector<int> ids;
  ids.reserve(s.entries.size());
  for (auto& e : s.entries) ids.push_back(e.id);
  // Each id is looked up afresh because a resumed routine may start others and so move the
  // entries.
  for (int id : ids) {
    Entry* e = nullptr;
    for (auto& x : s.entries)
      if (x.id == id) e = &x;
    if (!e || e->stopped) continue;
    // This ends the routine for good; enabling the owner again does not continue it.
    if (!e->owner || !e->owner->isActiveAndEnabled()) {
      e->stopped = true;
      continue;
    }
    const WaitState& w = e->root.promise().wait;
    bool ready = false;
    // Timed and NextFrame waits need a later frame than the one they began in, so even Seconds(0)
    // skips a frame. EndOfFrame and Until have no such check and can end in the frame they began.
    // The 1e-9 absorbs rounding: ten steps of 0.1 add up to slightly less than 1.
    switch (w.kind) {
      case WaitKind::None: ready = !endOfFrame; break;
      case WaitKind::NextFrame: ready = !endOfFrame && frame > w.frame; break;
      case WaitKind::GameSeconds: ready = !endOfFrame && frame > w.frame && Time::time() + 1e-9 >= w.until; break;
      case WaitKind::RealSeconds:
        ready = !endOfFrame && frame > w.frame && Time::unscaledTime() + 1e-9 >= w.until;
        break;
      case WaitKind::EndOfFrame: ready = endOfFrame; break;
      case WaitKind::Until: ready = !endOfFrame && (!w.predicate || w.predicate()); break;
    }
    if (!ready) continue;
    ++s.resumeDepth;
    // Copied out first, since the entry may move during the resume while the coroutine frame does
    // not.
    Routine::Handle root = e->root;
    ResumeEntry(*e);
    --s.resumeDepth;
    bool finished = root.promise().done || root.done();
    for (auto& x : s.entries)
      if (x.id == id && finished) x.stopped = true;
  }
  Compact();
}

void RoutineScheduler::Clear() {
  for (auto& e : SS().entries) e.stopped = true;
  int depth = SS().resumeDepth;
  SS().resumeDepth = 0;
  Compact();
  SS().resumeDepth = depth;
}

}  // namespace engine
