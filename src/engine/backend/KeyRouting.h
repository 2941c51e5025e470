#pragma once
// The way keys and game-controller buttons reach the game. A window's key events,
// a controller's buttons and stick, and the QA scripts' key and pad commands all pass
// here; an interceptor (the app's focus navigation) may take a key for itself (Tab,
// the arrows, Enter on a focused button), everything else goes on to Input.
//
// Controllers: the D-pad and the left stick are the arrow keys, A confirms (Enter),
// B goes back (the back key), Start is the back key too (it opens a screen's menu).
#include <functional>

#include "engine/input/Input.h"
#include "engine/render/DrawList.h"

namespace engine {

// Returns true when it used the key (then the game never sees it).
using KeyInterceptor = std::function<bool(Key key, bool down)>;
void SetKeyInterceptor(KeyInterceptor interceptor);
// A key pressed or released on a keyboard (or a script's key command).
void RouteKey(Key key, bool down);
// A pointer moved or was pressed: the interceptor hears of it (focus hides).
void RoutePointerActivity();
using PointerListener = std::function<void()>;
void SetPointerListener(PointerListener listener);

enum class PadButton { Up, Down, Left, Right, A, B, Start };
// A controller button pressed or released.
void RoutePad(PadButton button, bool down);
// True while RoutePad routes its key: an interceptor can tell a D-pad from the arrow keys.
bool RoutingFromPad();
// The left stick's position, each axis -1..1 (y down, as SDL reports it). Past
// three quarters it presses the arrow of that direction, released again under a half.
void RouteStick(float x, float y);
// The key a controller button stands for.
Key KeyForPad(PadButton button);

// Things drawn over every frame of a window (the focus ring), added after the scenes.
using FrameOverlay = std::function<void(DrawList&)>;
void SetFrameOverlay(FrameOverlay overlay);
void AddFrameOverlay(DrawList& list);

// Forgets the stick's pressed directions (a controller removed).
void ResetPadState();

}  // namespace engine
