#pragma once
// One frame of the game:
//   time -> PreUpdate hooks (input) -> Start/Update -> routines -> PostUpdate hooks
//   (tweens, animation) -> LateUpdate -> Render hooks -> end-of-frame routines ->
//   deferred destruction -> PostFrame hooks -> pending scene load.
#include <functional>

namespace engine {

enum class FramePhase { PreUpdate, PostUpdate, Render, PostFrame };

class Engine {
 public:
  static void Step(float realDelta);
  // Runs `frames` fixed steps of 1/60 s.
  static void RunFrames(int frames);
  // Runs fixed steps until `seconds` of game time have passed (at least one frame).
  static void RunSeconds(double seconds);
  static int AddHook(FramePhase phase, std::function<void()> hook);
  static void RemoveHook(int id);
  // Destroys both scenes, stops routines, resets time and hooks: a clean slate for tests.
  static void Reset();
};

}  // namespace engine
