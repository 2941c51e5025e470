#pragma once
// One frame of the game:
//   time -> PreUpdate hooks (input) -> Start/Update -> routines -> PostUpdate hooks
//   (tweens, animation) -> LateUpdate -> Render hooks -> end-of-frame routines ->
//   deferred destruction -> PostFrame hooks -> pending scene load -> EndOfFrame hooks
//   (the preference store's commit of the frame).
#include <functional>

namespace engine {

enum class FramePhase { PreUpdate, PostUpdate, Render, PostFrame, EndOfFrame };

class Engine {
 public:
  static void Step(float realDelta);
  // Runs `frames` fixed steps of 1/60 s.
  static void RunFrames(int frames);
  // Runs fixed steps until `seconds` of game time have passed (at least one frame).
  static void RunSeconds(double seconds);
  static int AddHook(FramePhase phase, std::function<void()> hook);
  static void RemoveHook(int id);
  // Destroys both scenes, stops routines and resets time (hooks stay): a clean slate for tests.
  static void Reset();
  // Called at the end of every Reset, so systems with state of their own (tweens) drop it too.
  static int AddResetListener(std::function<void()> listener);
};

}  // namespace engine
