#pragma once
// Executes draw lists with an SDL_Renderer (the software renderer in our
// measured path). Pictures are rasterized at their drawn pixel size and cached
// by (path, size, mode), so a frame blits them unscaled; a picture whose size
// changes every frame (a scale animation) is drawn from the nearest cached size
// until it settles. Texts are rendered once per (text, font, size, wrap,
// alignment, colour); their opacity is applied when drawn. Unused entries are
// dropped after a while.
#include <cstddef>
#include <memory>

#include "engine/render/DrawList.h"

struct SDL_Renderer;

namespace engine {

class SdlDrawer {
 public:
  explicit SdlDrawer(SDL_Renderer* renderer);
  ~SdlDrawer();
  SdlDrawer(const SdlDrawer&) = delete;
  SdlDrawer& operator=(const SdlDrawer&) = delete;

  // Runs the layout pass, builds the frame from the scenes and draws it.
  void DrawScenes();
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
