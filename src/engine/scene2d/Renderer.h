#pragma once
// World-space drawables (pictures and 3D text meshes). Cameras draw them by
// sorting layer, then sorting order, then distance (farther first).
#include <string>

#include "engine/core/Bounds.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"

namespace engine {

struct WorldEmitContext {
  Affine2 screenFromWorld;  // the camera
  Affine2 world;            // the object's local -> world
  bool clipped = false;
  Rect clip{};
};

class Renderer : public Component, public IRendererBounds {
 public:
  ENGINE_COMPONENT_SLOT(Renderer, 5)
  std::string m_sortingLayer = "Default";
  int m_sortingOrder = 0;

  virtual void EmitWorld(DrawList& out, const WorldEmitContext& ctx) const = 0;
  // The drawn rectangle in the object's local space.
  virtual Rect LocalBounds() const = 0;
  Bounds3 RendererBounds() const override;
};

}  // namespace engine
