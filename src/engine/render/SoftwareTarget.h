#pragma once
// An offscreen 32-bit ARGB surface with SDL's software renderer drawing into it,
// and a drawer that knows the surface (so it may blend into it directly): the
// headless backend's screenshots, the benches, the screen captures and the
// drawing tests all draw the way the game's window does.
#include <cstdint>
#include <memory>

#include "engine/render/SdlDrawer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SoftwareTarget {
 public:
  SoftwareTarget(int width, int height);
  ~SoftwareTarget();
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;

  // False when SDL could not make the surface or the renderer (SDL_GetError says why).
  bool ok() const { return renderer_ != nullptr; }
  int width() const;
  int height() const;
  SDL_Surface* surface() const { return surface_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SdlDrawer& drawer() { return *drawer_; }

  // Draws the scenes and lets the renderer finish: the surface then holds the frame.
  void DrawScenes();
  // Lets the renderer finish what was queued.
  void Flush();
  // The pixel at (x, y), y downwards, as 0xAARRGGBB.
  uint32_t PixelAt(int x, int y) const;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDrawer> drawer_;
};

}  // namespace engine
