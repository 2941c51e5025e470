#pragma once
// Turns the loaded scenes into one frame: cameras by depth (each clearing its
// viewport and drawing the world objects and canvases it sees), then the
// overlay canvases by sorting layer, sorting order and hierarchy order. The same
// walk lists the UI elements that pointer rays can hit, in draw order.
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Graphic;
class RectTransform;

struct UiHitTarget {
  Graphic* graphic = nullptr;
  RectTransform* rect = nullptr;
  Affine2 screenFromLocal;
  bool clipped = false;
  Rect clip{};
  bool blocksRaycasts = true;
};

// Either output may be null.
void BuildFrame(DrawList* draw, std::vector<UiHitTarget>* hits);

}  // namespace engine
