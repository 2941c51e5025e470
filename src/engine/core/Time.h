#pragma once
// Game time (scaled) and real time. Engine::Step advances both once a frame.
namespace engine {

class Time {
 public:
  static float deltaTime() { return delta_; }
  static float unscaledDeltaTime() { return unscaledDelta_; }
  static double time() { return time_; }
  static double unscaledTime() { return unscaled_; }
  static double realtimeSinceStartup() { return unscaled_; }
  static float timeScale() { return scale_; }
  static void SetTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
  static long long frameCount() { return frame_; }
  // The fixed step used by headless runs and tests.
  static constexpr float kFixedStep = 1.0f / 60.0f;

  static void Advance(float realDelta);
  static void Reset();

 private:
  // Engine::Reset rewinds these (Time::Reset).
  static inline float delta_ = 0;
  static inline float unscaledDelta_ = 0;
  static inline double time_ = 0;
  static inline double unscaled_ = 0;
  static inline float scale_ = 1;
  static inline long long frame_ = 0;
};

}  // namespace engine
