#pragma once
// What an object offers for placing things next to it: a layout rectangle, a
// renderer's bounds or a collider's bounds. UI and 2D components implement these.
#include "engine/core/Math.h"

namespace engine {

struct Bounds3 {
  Vec3 min{}, max{};
  bool Empty() const { return max.x <= min.x && max.y <= min.y; }
};

class IRectCorners {
 public:
  virtual ~IRectCorners() = default;
  // World corners in the order bottom-left, top-left, top-right, bottom-right.
  virtual void GetWorldCorners(Vec3 out[4]) const = 0;
};

class IRendererBounds {
 public:
  virtual ~IRendererBounds() = default;
  virtual Bounds3 RendererBounds() const = 0;
};

class IColliderBounds2D {
 public:
  virtual ~IColliderBounds2D() = default;
  virtual Bounds3 ColliderBounds() const = 0;
};

}  // namespace engine
