/*
 * Answers which box colliders lie under a point or along a ray. Colliders enter one of two
 * registries, 2D or 3D, when enabled and leave it when disabled; the queries walk a registry, skip
 * inactive objects and masked-out layers, and ask each remaining collider for its own test. Those
 * tests carry the point or ray into the object's local space, where the box is axis-aligned.
 * RaycastThroughCamera turns a screen point into a ray and merges the results of both kinds.
 */
#include "engine/scene2d/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene2d/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

template <typename T>
std::vector<T*>& Registry() {
  // No reset: colliders leave it in OnDisable, so destroying the scenes empties it.
  static std::vector<T*> r;
  return r;
}

bool InMask(const GameObject* o, int mask) {
  int l = o->layer;
  // The range check comes first because shifting a 32-bit int by a negative count or by 32 or more
  // is undefined.
  return l >= 0 && l < 32 && ((mask >> l) & 1) != 0;
}

void SortHits(std::vector<RaycastHit>& hits) {
  // A stable sort keeps hits at equal distance in the order they were collected, so ties resolve
  // the same way while the registry order stands.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

}  // namespace

void Collider2D::OnEnable() {
  auto& r = Registry<Collider2D>();
  // The check keeps a collider from being listed, and so hit, twice.
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void Collider2D::OnDisable() {
  auto& r = Registry<Collider2D>();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}
void Collider::OnEnable() {
  auto& r = Registry<Collider>();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void Collider::OnDisable() {
  auto& r = Registry<Collider>();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  Affine2 inv;
  // An object scaled to zero on an axis has no inverse matrix and can't be hit.
  if (!WorldMatrixOf(gameObject()).Invert(inv)) return false;
  Vec2 p = inv.Apply(world) - m_offset;
  return std::fabs(p.x) <= m_size.x * 0.5f && std::fabs(p.y) <= m_size.y * 0.5f;
}

Bounds3 BoxCollider2D::ColliderBounds() const {
  Rect r{m_offset.x - m_size.x * 0.5f, m_offset.y - m_size.y * 0.5f, m_size.x, m_size.y};
  Rect w = MapRectBounds(WorldMatrixOf(gameObject()), r);
  float z = transform().Position().z;
  return {{w.x, w.y, z}, {w.x + w.w, w.y + w.h, z}};
}

// Clips the ray against the box's three pairs of faces and keeps the overlap of the parameter
// ranges. For a unit box at the origin and a ray from z = -10 along +z, the z faces give 9.5 and
// 10.5, x and y set no limit, and the distance is 9.5.
bool BoxCollider::Raycast(const Ray& ray, float maxDistance, float& distance) const {
  // Into the box's local space: xy through the object's 2D matrix, z along the world z scale.
  Affine2 inv;
  if (!WorldMatrixOf(gameObject()).Invert(inv)) return false;
  float zScale = transform().LossyScale().z;
  float zPos = transform().Position().z;
  if (zScale == 0) return false;
  Vec2 o2 = inv.Apply(ray.origin.xy());
  Vec2 d2 = inv.ApplyVector(ray.direction.xy());
  float o[3] = {o2.x - m_center.x, o2.y - m_center.y, (ray.origin.z - zPos) / zScale - m_center.z};
  float d[3] = {d2.x, d2.y, ray.direction.z / zScale};
  float half[3] = {std::fabs(m_size.x) * 0.5f, std::fabs(m_size.y) * 0.5f, std::fabs(m_size.z) * 0.5f};
  float tmin = -1e30f, tmax = 1e30f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
    // them, otherwise the pair sets no limit. This also avoids dividing by almost zero.
    if (std::fabs(d[i]) < 1e-9f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    // A ray running towards the negative side meets the far face first, so the two are put in
    // order of entry and exit.
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // The exit lies behind the origin, so the whole box does. An origin inside the box has tmin < 0
  // <= tmax and counts as a hit at distance 0.
  if (tmax < 0) return false;
  // The local parameter equals the world one: local and world rays share the parameter.
  float t = tmin >= 0 ? tmin : 0.0f;
  float len = std::sqrt(ray.direction.x * ray.direction.x + ray.direction.y * ray.direction.y +
                        ray.direction.z * ray.direction.z);
  // t counts lengths of the direction vector, so t = 3 with a direction of length 2 is 6 world
  // units.
  distance = t * (len > 0 ? len : 1.0f);
  return distance <= maxDistance;
}

Bounds3 BoxCollider::WorldBounds() const {
  Rect r{m_center.x - m_size.x * 0.5f, m_center.y - m_size.y * 0.5f, m_size.x, m_size.y};
  Rect w = MapRectBounds(WorldMatrixOf(gameObject()), r);
  float zs = transform().LossyScale().z, zp = transform().Position().z;
  float z0 = zp + (m_center.z - m_size.z * 0.5f) * zs, z1 = zp + (m_center.z + m_size.z * 0.5f) * zs;
  // A negative z scale swaps the two ends, so they are sorted again here.
  return {{w.x, w.y, std::min(z0, z1)}, {w.x + w.w, w.y + w.h, std::max(z0, z1)}};
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> out;
  for (Collider* c : Registry<Collider>()) {
    if (!c->isActiveAndEnabled() || !InMask(c->gameObject(), layerMask)) continue;
    float d = 0;
    if (c->Raycast(ray, maxDistance, d)) out.push_back({c->gameObject(), c, nullptr, ray.GetPoint(d), d});
  }
  SortHits(out);
  return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  auto all = RaycastAll(ray, maxDistance, layerMask);
  if (all.empty()) return false;
  // Written only on a hit; after a miss the caller's struct keeps its old contents.
  hit = all.front();
  return true;
}

std::vector<RaycastHit> Physics2D::GetRayIntersectionAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> out;
  for (Collider2D* c : Registry<Collider2D>()) {
    if (!c->isActiveAndEnabled() || !InMask(c->gameObject(), layerMask)) continue;
    float z = c->transform().Position().z;
    Vec2 p = ray.origin.xy();
    float t = 0;
    if (std::fabs(ray.direction.z) > 1e-9f) {
      // Where the ray meets the collider's plane: from z = -10 with direction z = 1, a collider at
      // z = 2 gives t = 12.
      t = (z - ray.origin.z) / ray.direction.z;
      if (t < 0) continue;
      p = ray.GetPoint(t).xy();
    } else if (std::fabs(ray.origin.z - z) > 1e-4f) {
      continue;
    }
    if (t > maxDistance || !c->OverlapPoint(p)) continue;
    out.push_back({c->gameObject(), nullptr, c, {p.x, p.y, z}, t});
  }
  SortHits(out);
  return out;
}

// Results come in the order the colliders were enabled, not by depth, so OverlapPoint returns the
// earliest enabled match.
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 world, int layerMask) {
  std::vector<Collider2D*> out;
  for (Collider2D* c : Registry<Collider2D>())
    if (c->isActiveAndEnabled() && InMask(c->gameObject(), layerMask) && c->OverlapPoint(world)) out.push_back(c);
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 world, int layerMask) {
  auto all = OverlapPointAll(world, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit> RaycastThroughCamera(const Camera& camera, Vec2 screen, int layerMask) {
  Ray ray = camera.ScreenPointToRay(screen);
  auto hits = Physics::RaycastAll(ray, 1e9f, layerMask);
  for (const RaycastHit& h : Physics2D::GetRayIntersectionAll(ray, 1e9f, layerMask)) {
    // The 3D hit wins when an object has both kinds, even if its 2D hit is nearer. Since hits
    // grows in the loop, further 2D colliders of one object are dropped too, leaving the nearest.
    bool seen = std::any_of(hits.begin(), hits.end(), [&](const RaycastHit& x) { return x.gameObject == h.gameObject; });
    if (!seen) hits.push_back(h);
  }
  SortHits(hits);
  return hits;
}

}  // namespace engine
