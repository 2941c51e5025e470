#pragma once
// Pictures from the assets folder: SVG rasterized by SDL_image at the size it
// is drawn, PNG decoded and resampled once to that size. Works without a window.
#include <string>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

class ImageAssets {
 public:
  // The picture's own size in pixels (SVG: its width/height, else its viewBox);
  // {0, 0} when it cannot be read (logged once per path).
  static Vec2 NativeSize(const std::string& path);
  static bool IsSvg(const std::string& path);
  // A new 32-bit RGBA surface of exactly w x h pixels (the caller frees it), or
  // nullptr (logged once per path). With preserveAspect the picture is fitted and
  // centred in the area, transparent around it; otherwise it is stretched.
  static SDL_Surface* Rasterize(const std::string& path, int w, int h, bool preserveAspect);
  // Rasterizes a sliced picture: corners keep `borderScale` pixels per picture
  // unit, edges and centre stretch to fill w x h.
  static SDL_Surface* RasterizeSliced(const std::string& path, int w, int h, float left, float bottom,
                                      float right, float top, float borderScale);
  static void ClearCache();
};

}  // namespace engine
