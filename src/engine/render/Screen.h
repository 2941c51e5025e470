#pragma once
// The drawable area in pixels, set by the backend (window size, or the
// configured size when headless). UI scaling and cameras read it.
#include "engine/core/Math.h"

namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static Vec2 size() { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  static void SetSize(int width, int height);
  // Dots per inch of the display (96 when unknown).
  static float dpi() { return dpi_; }
  static void SetDpi(float dpi) { dpi_ = dpi > 0 ? dpi : 96.0f; }
  static bool fullScreen() { return fullScreen_; }
  static void SetFullScreenState(bool value) { fullScreen_ = value; }

 private:
  // No reset: the window's size and density, which outlive a run.
  static inline int width_ = 1280;
  static inline int height_ = 720;
  static inline float dpi_ = 96.0f;
  static inline bool fullScreen_ = false;
};

}  // namespace engine
