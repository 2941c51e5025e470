#pragma once
// Per-frame input state: the primary pointer (the mouse; SDL moves it with the
// first touch too), touches with pressure, and keys.
//
// Every source goes through one queue: the SDL backend and the synthetic
// Inject* calls (tests, QA scripts) append events, and Update() applies them
// once per frame before the game's Update pass. A press and its release that
// arrive within one frame are split over two frames, so every press is seen
// as "down" for at least one frame.
//
// Screen points are pixels with the origin at the bottom-left corner, y up.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key : int {
  Unknown = 0,
  Back,  // Escape and the Android back key: the game's back key
  Enter, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Count
};

// Lower-case names used by QA scripts ("back", "enter", "f11", "a", "0").
std::string_view KeyName(Key key);
Key KeyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int64_t fingerId = 0;
  Vec2 position{};
  Vec2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
  float pressure = 1.0f;                 // 0..maximumPossiblePressure
  float maximumPossiblePressure = 1.0f;
};

class Input {
 public:
  // ---- sources (queued until the next Update) ----
  // `fromTouch` marks pointer events that SDL derived from a touch (no hover).
  static void InjectPointerMove(Vec2 screen, bool fromTouch = false);
  static void InjectPointerDown(Vec2 screen, int button = 0, bool fromTouch = false);
  static void InjectPointerUp(Vec2 screen, int button = 0, bool fromTouch = false);
  static void InjectScroll(Vec2 delta);
  // Began, Moved and Ended/Canceled; pressure 0..1 (1 where the device reports none).
  static void InjectTouch(int64_t fingerId, TouchPhase phase, Vec2 screen, float pressure = 1.0f);
  static void InjectKeyDown(Key key);
  static void InjectKeyUp(Key key);
  // Whether the device reports touch pressure (the SDL backend sets it once a
  // touch reports a pressure other than 0 or 1).
  static void SetPressureSupported(bool supported);
  // Forgets held buttons, keys and touches (focus loss).
  static void InjectReleaseAll();

  // ---- frame update ----
  // Applies queued events. Runs once per frame from the UI runtime's PreUpdate hook.
  static void Update();
  // Clears state and queue (test isolation).
  static void Reset();

  // ---- queries ----
  static Vec2 mousePosition();
  static bool mousePresent();  // a pointer position has been reported
  static bool pointerFromTouch();
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mouseScrollDelta();

  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool touchPressureSupported();

  static bool GetKeyDown(Key key);
  static bool GetKey(Key key);
  static bool GetKeyUp(Key key);
  static bool BackPressed() { return GetKeyDown(Key::Back); }
  static bool anyKeyDown();

  // Events waiting for the next Update (tests).
  static size_t PendingEventCount();
};

}  // namespace engine
