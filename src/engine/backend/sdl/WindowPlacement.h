#pragma once
// Where the window was: size, place and full-screen state, kept in the preference
// store under keys of our own so the next start opens the window the same way.
#include <string>
#include <vector>

namespace engine {

struct WindowPlacement {
  int x = 0, y = 0;  // top-left corner in desktop coordinates
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

// The keys: "DesktopWindowX", "DesktopWindowY", "DesktopWindowWidth",
// "DesktopWindowHeight", "DesktopWindowFullScreen".
extern const char* const kWindowPlacementKeys[5];

// False when nothing (or something unusable: a size below 320x240) was stored.
bool LoadWindowPlacement(WindowPlacement& out);
// Stores and asks for the store's commit (at the end of the frame).
void StoreWindowPlacement(const WindowPlacement& p);

struct DisplayArea {
  int x = 0, y = 0, width = 0, height = 0;
};
// True when a stored window can be put back: at least a 64x48 piece of its title
// area lies on one of the displays and it is no larger than the largest of them.
// A monitor unplugged since, or a smaller one, makes the window open centred at
// the size asked for instead.
bool PlacementFits(const WindowPlacement& p, const std::vector<DisplayArea>& displays);
// PlacementFits against the displays SDL sees now.
bool FitsADisplay(const WindowPlacement& p);

}  // namespace engine
