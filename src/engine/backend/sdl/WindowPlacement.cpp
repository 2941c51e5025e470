/*
 * Keeps the window's position, size and full-screen flag as five integers in the preference store,
 * and judges whether a placement can still be reached on the current displays. Loading checks only
 * the size range; the fit against displays is a separate step.
 */
#include "engine/backend/sdl/WindowPlacement.h"

#include <SDL.h>

#include <algorithm>

#include "engine/data/PrefsStore.h"

namespace engine {

const char* const kWindowPlacementKeys[5] = {"DesktopWindowX", "DesktopWindowY", "DesktopWindowWidth",
                                             "DesktopWindowHeight", "DesktopWindowFullScreen"};

bool LoadWindowPlacement(WindowPlacement& out) {
  for (const char* k : kWindowPlacementKeys)
    if (!Prefs::HasKey(k)) return false;
  // Filled locally so that out stays untouched when the size is rejected.
  WindowPlacement p;
  p.x = Prefs::GetInt(kWindowPlacementKeys[0]);
  p.y = Prefs::GetInt(kWindowPlacementKeys[1]);
  p.width = Prefs::GetInt(kWindowPlacementKeys[2]);
  p.height = Prefs::GetInt(kWindowPlacementKeys[3]);
  p.fullscreen = Prefs::GetInt(kWindowPlacementKeys[4]) != 0;
  if (p.width < 320 || p.height < 240 || p.width > 16384 || p.height > 16384) return false;
  out = p;
  return true;
}

void StoreWindowPlacement(const WindowPlacement& p) {
  WindowPlacement before;
  // An unchanged placement costs no write or save.
  if (LoadWindowPlacement(before) && before == p) return;
  Prefs::SetInt(kWindowPlacementKeys[0], p.x);
  Prefs::SetInt(kWindowPlacementKeys[1], p.y);
  Prefs::SetInt(kWindowPlacementKeys[2], p.width);
  Prefs::SetInt(kWindowPlacementKeys[3], p.height);
  Prefs::SetInt(kWindowPlacementKeys[4], p.fullscreen ? 1 : 0);
  Prefs::Save();
}

bool PlacementFits(const WindowPlacement& p, const std::vector<DisplayArea>& displays) {
  if (displays.empty()) return false;
  int maxW = 0, maxH = 0;
  bool titleVisible = false;
  for (const DisplayArea& d : displays) {
    maxW = std::max(maxW, d.width);
    maxH = std::max(maxH, d.height);
    // The top strip of the window (where its title bar is) overlaps the display enough to grab it.
    int x0 = std::max(p.x, d.x), x1 = std::min(p.x + p.width, d.x + d.width);
    int y0 = std::max(p.y, d.y), y1 = std::min(p.y + 48, d.y + d.height);
    if (x1 - x0 >= 64 && y1 - y0 >= 48) titleVisible = true;
  }
  return titleVisible && p.width <= maxW && p.height <= maxH;
}

bool FitsADisplay(const WindowPlacement& p) {
  std::vector<DisplayArea> displays;
  // SDL returns a negative count on error, so the list stays empty and the placement is refused.
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
      displays.push_back({r.x, r.y, r.w, r.h});
  }
  return PlacementFits(p, displays);
}

}  // namespace engine
