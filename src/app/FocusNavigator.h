#pragma once
// Keyboard and controller navigation of every screen. Tab (Shift+Tab backwards) shows a
// focus ring around one of the buttons a pointer could press now (the ones above the
// topmost full-screen shade, so a dialog keeps the focus to itself) and the arrow keys
// then move it; a controller's D-pad and stick move it at any time. Enter or Space (a
// controller's A) presses the focused button. Without a visible focus the arrow keys,
// Enter and Space reach the screens as before (Enter ends a turn in the cabin, the
// arrows page the fleet); the back key and any pointer activity hide the ring. The
// first focus goes to the largest button (the main menu's Fly, the cabin's End turn).
// Enter presses only what a pointer could press now. Under a tutorial's overlay the
// ring reaches only what the overlay lets through, Enter taps the overlay when the
// step waits for a tap, a keyboard or controller player finds the ring on the step's
// control when it waits for that control, and the screens' own keys (Enter ending a
// turn, the back key's menu) wait until the tutorial lets the game go on; the digits
// still answer a dialog the step marks.
#include <string>

namespace engine {
class GameObject;
}

namespace starhive {

// Wires the navigation into the key routing, the frame (its hook) and the window's overlay.
void InstallFocusNavigation();
// The object with the visible focus, or nullptr.
engine::GameObject* FocusedObject();

}  // namespace starhive
