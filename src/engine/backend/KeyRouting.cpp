/*
 * Brings keyboard, controller button and stick input onto one path to the game. RouteStick turns
 * axis positions into RoutePad calls, RoutePad maps the button to a key, and RouteKey offers that
 * key to the interceptor before Input gets it. The hooks and the stick's state share one static
 * Routing.
 */
#include "engine/backend/KeyRouting.h"

#include <utility>

namespace engine {
namespace {
struct Routing {
  KeyInterceptor interceptor;
  PointerListener pointer;
  FrameOverlay overlay;
  bool stick[4] = {false, false, false, false};  // up, down, left, right held by the stick
  bool fromPad = false;                          // the key being routed comes from a controller
};
Routing& R() {
  // Set once when the game is installed; the stick's state is cleared by ResetPadState.
  static Routing r;
  return r;
}
}  // namespace

void SetKeyInterceptor(KeyInterceptor interceptor) { R().interceptor = std::move(interceptor); }
void SetPointerListener(PointerListener listener) { R().pointer = std::move(listener); }
void SetFrameOverlay(FrameOverlay overlay) { R().overlay = std::move(overlay); }

void RouteKey(Key key, bool down) {
  if (R().interceptor && R().interceptor(key, down)) return;
  if (down) Input::InjectKeyDown(key);
  else Input::InjectKeyUp(key);
}

void RoutePointerActivity() {
  if (R().pointer) R().pointer();
}

Key KeyForPad(PadButton button) {
  switch (button) {
    case PadButton::Up:
      return Key::Up;
    case PadButton::Down:
      return Key::Down;
    case PadButton::Left:
      return Key::Left;
    case PadButton::Right:
      return Key::Right;
    case PadButton::A:
      return Key::Enter;
    case PadButton::B:
    case PadButton::Start:
      return Key::Back;
  }
  return Key::Unknown;
}

void RoutePad(PadButton button, bool down) {
  // Set just around the RouteKey call, which runs the interceptor before it returns.
  R().fromPad = true;
  RouteKey(KeyForPad(button), down);
  R().fromPad = false;
}

bool RoutingFromPad() { return R().fromPad; }

void RouteStick(float x, float y) {
  const float values[4] = {-y, y, -x, x};
  const PadButton dirs[4] = {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right};
  for (int i = 0; i < 4; ++i) {
    bool& held = R().stick[i];
    // The gap between the thresholds stops jitter from repeating a key: 0.8 presses, a wobble to
    // 0.6 changes nothing, 0.4 releases.
    if (!held && values[i] > 0.75f) {
      held = true;
      RoutePad(dirs[i], true);
    } else if (held && values[i] < 0.5f) {
      held = false;
      RoutePad(dirs[i], false);
    }
  }
}

void ResetPadState() {
  // No key-up is sent for a direction still held, so the caller has to release keys in Input
  // itself.
  for (bool& h : R().stick) h = false;
}

void AddFrameOverlay(DrawList& list) {
  if (R().overlay) R().overlay(list);
}

}  // namespace engine
