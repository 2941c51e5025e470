#pragma once
// Executes draw lists with an SDL_Renderer (the software renderer in our
// measured path). Pictures are rasterized at their drawn pixel size and cached
// by (path, size, mode), so a frame blits them unscaled; a picture whose size
// changes every frame (a scale animation) is drawn from the nearest cached size
// until it settles. Texts are rendered once per (text, font, size, wrap,
// alignment, colour); their opacity is applied when drawn; a wrapped text whose
// hinted glyphs come out wider than its box is drawn a pixel size smaller until
// it fits. Unused entries are dropped after a while.
//
// The software renderer blends slowly (a translucent full-screen rectangle costs
// about 10 ms at 1920x1080), so two shortcuts: each cached picture knows its
// largest fully opaque or fully transparent inner rectangle, drawn as a plain
// copy or skipped; and when the drawer knows the surface the software renderer
// draws into, translucent solid rectangles are blended into it directly. A clear
// or picture that the next opaque picture covers entirely is left out.
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SdlDrawer {
 public:
  // `target` returns the surface a software renderer draws into, asked once a
  // frame (nullptr or an empty function: draw everything through SDL).
  explicit SdlDrawer(SDL_Renderer* renderer, std::function<SDL_Surface*()> target = {});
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
    int directFills = 0;   // translucent rectangles blended into the target surface
    int splitCopies = 0;   // pictures drawn as inner rectangle plus border strips
    int coveredSkipped = 0;  // clears and pictures left out: the next picture covers them
  };
  Stats stats() const;
  void ClearCaches();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
