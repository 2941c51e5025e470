#pragma once
// Executes draw lists with SDL's accelerated renderer (OpenGL, OpenGL ES,
// Direct3D, Metal or Vulkan, whichever SDL picked). Pictures are rasterized once
// at their drawn pixel size and kept as textures, texts once per (text, font,
// size, wrap, alignment, colour); a frame is then only textured quads, so the
// GPU does the blending the software drawer has to avoid. A picture whose size
// changes every frame (a scale animation) is drawn scaled from the nearest
// texture until its size settles. Unused textures are dropped after a while.
//
// The same draw list gives the same picture as the software drawer (SdlDrawer)
// within a small tolerance: the same rasterized pictures and text blocks, placed
// on the same whole pixels, sampled without filtering.
#include <cstddef>
#include <memory>

#include "engine/render/DrawList.h"

struct SDL_Renderer;

namespace engine {

class GpuDrawer {
 public:
  explicit GpuDrawer(SDL_Renderer* renderer);
  ~GpuDrawer();
  GpuDrawer(const GpuDrawer&) = delete;
  GpuDrawer& operator=(const GpuDrawer&) = delete;

  void Draw(const DrawList& list);

  struct Stats {
    int rasterizedImages = 0;  // since creation
    int renderedTexts = 0;
    int cachedTextures = 0;
    size_t cacheBytes = 0;
  };
  Stats stats() const;
  void ClearCaches();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
