#pragma once
// Pieces shared by the window and the headless backend.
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
// A free file name "starhive-YYYYMMDD-HHMMSS[-N].png" in `dir`.
std::string NextScreenshotPath(const std::string& dir);

}  // namespace engine
