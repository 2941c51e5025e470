#pragma once
// Pieces shared by the window and the headless backend.
#include <set>
#include <string>

#include "engine/input/Input.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

// Writes a surface as PNG, creating the folder when needed. False (with a reason) on failure.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string* error);
// Reads the renderer's current picture and writes it as PNG.
bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path, std::string* error);
// SDL key code to our key (Escape and the Android back key are Key::Back).
Key KeyFromSdl(int sdlKeycode);
// Sets the hints that keep a run without a display light: the dummy video and
// audio drivers and no OpenGL behind the software renderer.
void SetHeadlessHints();
// Keys the window keeps for itself: F11 and Alt+Enter switch full screen, F12
// takes a screenshot. Neither the press nor the release of such a key reaches
// the game (Alt+Enter must not also end a turn or answer a dialog).
enum class WindowKeyAction { None, ToggleFullscreen, Screenshot };
class WindowKeyFilter {
 public:
  struct Result {
    WindowKeyAction action = WindowKeyAction::None;
    bool toGame = true;  // false: the window used the key (or it is a repeat)
  };
  Result OnKey(int sdlKeycode, bool alt, bool down, bool repeat);
  // Focus lost: the releases of held window keys may never come.
  void Clear() { held_.clear(); }

 private:
  std::set<int> held_;  // window keys pressed and not yet released
};

// A free file name "starhive-YYYYMMDD-HHMMSS[-N].png" in `dir`.
std::string NextScreenshotPath(const std::string& dir);

}  // namespace engine
