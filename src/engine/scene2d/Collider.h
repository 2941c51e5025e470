#pragma once
// Box colliders for pointer ray queries: BoxCollider2D (a rectangle on the
// object's plane) and BoxCollider (a box; only rotation about z is honoured, as
// for every transform). Physics / Physics2D answer which colliders a ray crosses,
// nearest first; RaycastThroughCamera combines both for a screen point.
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/GameObject.h"
#include "engine/scene2d/Ray.h"

namespace engine {

class Camera;

class Collider2D : public Component, public IColliderBounds2D {
 public:
  Vec2 m_offset{0, 0};
  bool m_isTrigger = false;

  void OnEnable() override;
  void OnDisable() override;
  // Whether a world point on the collider's plane lies inside.
  virtual bool OverlapPoint(Vec2 world) const = 0;
};

class BoxCollider2D : public Collider2D {
 public:
  ENGINE_COMPONENT(BoxCollider2D)
  Vec2 m_size{1, 1};

  bool OverlapPoint(Vec2 world) const override;
  Bounds3 ColliderBounds() const override;
};

class Collider : public Component {
 public:
  bool m_isTrigger = false;

  void OnEnable() override;
  void OnDisable() override;
  // The distance along the ray to the first crossing, if the ray crosses.
  virtual bool Raycast(const Ray& ray, float maxDistance, float& distance) const = 0;
  virtual Bounds3 WorldBounds() const = 0;
};

class BoxCollider : public Collider, public IColliderBounds2D {
 public:
  ENGINE_COMPONENT(BoxCollider)
  Vec3 m_center{0, 0, 0};
  Vec3 m_size{1, 1, 1};

  bool Raycast(const Ray& ray, float maxDistance, float& distance) const override;
  Bounds3 WorldBounds() const override;
  Bounds3 ColliderBounds() const override { return WorldBounds(); }
};

struct RaycastHit {
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;      // 3D
  Collider2D* collider2D = nullptr;  // 2D
  Vec3 point{};
  float distance = 0;
};

class Physics {
 public:
  // Every 3D collider the ray crosses within maxDistance on a layer of the mask, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e9f, int layerMask = -1);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e9f, int layerMask = -1);
};

class Physics2D {
 public:
  // Every 2D collider the ray crosses (at its object's z), nearest first.
  static std::vector<RaycastHit> GetRayIntersectionAll(const Ray& ray, float maxDistance = 1e9f, int layerMask = -1);
  static Collider2D* OverlapPoint(Vec2 world, int layerMask = -1);
  static std::vector<Collider2D*> OverlapPointAll(Vec2 world, int layerMask = -1);
};

// 3D and 2D colliders under a screen point seen through `camera`, nearest first
// (an object with both kinds is listed once).
std::vector<RaycastHit> RaycastThroughCamera(const Camera& camera, Vec2 screen, int layerMask = -1);

}  // namespace engine
