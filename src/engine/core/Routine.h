#pragma once
// Routines: timed sequences written as C++20 coroutines and owned by a component.
//
//   engine::Routine Blink() {
//     co_await engine::Seconds(0.5f);
//     co_await engine::NextFrame();
//     co_await OtherRoutine();            // runs a nested routine to its end
//   }
//   component->StartRoutine(Blink());
//
// A started routine runs at once up to its first wait. Waits resume after the
// frame's Update pass (Seconds, RealSeconds, NextFrame, Until) or at the end of
// the frame (EndOfFrame). A routine stops when its owner is disabled or destroyed.
#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;       // target time for the timed waits
  long long frame = 0;    // frame in which the wait began
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    promise_type* root = this;
    std::coroutine_handle<promise_type> leaf;  // innermost running routine (root only)
    std::coroutine_handle<promise_type> continuation;
    WaitState wait;  // meaningful on the root
    bool done = false;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        p.done = true;
        if (p.continuation) {
          p.root->leaf = p.continuation;
          return p.continuation;
        }
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  // Awaiting a routine runs it to its end inside the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    promise_type& child = h_.promise();
    child.continuation = parent;
    child.root = parent.promise().root;
    child.root->leaf = h_;
    return h_;
  }
  void await_resume() const noexcept {}

  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return static_cast<bool>(h_); }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Awaitables.
struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
WaitAwaiter Seconds(double seconds);
WaitAwaiter RealSeconds(double seconds);
WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter Until(std::function<bool()> predicate);

class Component;

// The scheduler behind Component::StartRoutine. Engine::Step drives it.
class RoutineScheduler {
 public:
  static int Start(Component* owner, Routine routine);
  static void Stop(int id);
  static void StopAll(const Component* owner);
  static bool IsRunning(int id);
  static int RunningCount();
  // Game-loop seconds until some routine must run again: 0 when one waits for the next
  // frame, a predicate or the end of a frame (it needs every frame); the earliest timed
  // wait otherwise (game seconds over the time scale); infinity when none runs.
  static double SecondsToNextWake();
  // Resumes the routines whose wait is over; endOfFrame selects the EndOfFrame waits.
  static void Resume(bool endOfFrame);
  static void Clear();
};

}  // namespace engine
