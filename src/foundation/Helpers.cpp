/*
 * Helpers for scene objects that all accept a null object: two work on the direct children, and
 * one reduces an object to exactly four corner points.
 */
#include "foundation/Helpers.h"

#include "engine/core/Bounds.h"

void ObjectTreeUtils::DestroyChildren(engine::GameObject* root, bool immediate) {
  if (!root) return;
  auto children = root->Children();
  // The test runs before the decrement, so the unsigned index never drops below 0: three children
  // give 2, 1, 0 and an empty list gives no pass.
  for (size_t i = children.size(); i-- > 0;) {
    if (immediate) engine::DestroyImmediate(children[i]);
    else engine::Destroy(children[i]);
  }
}

std::vector<engine::GameObject*> ObjectTreeUtils::GetChildren(engine::GameObject* root) {
  return root ? root->Children() : std::vector<engine::GameObject*>{};
}

std::vector<engine::Vec3> SceneObjectUtils::GetWorldCorners(engine::GameObject* object) {
  std::vector<engine::Vec3> out(4);
  if (!object) return out;
  if (auto* rect = object->GetComponent<engine::IRectCorners>()) {
    engine::Vec3 c[4];
    rect->GetWorldCorners(c);
    out.assign(c, c + 4);
    return out;
  }
  engine::Bounds3 b;
  bool have = false;
  if (auto* r = object->GetComponent<engine::IRendererBounds>()) {
    b = r->RendererBounds();
    have = true;
  } else if (auto* col = object->GetComponent<engine::IColliderBounds2D>()) {
    b = col->ColliderBounds();
    have = true;
  }
  // Here out still holds its four zero points, so callers can index 0 to 3 whatever the object is.
  if (!have || b.Empty()) return out;
  float z = b.max.z;
  out = {{b.min.x, b.min.y, z}, {b.min.x, b.max.y, z}, {b.max.x, b.max.y, z}, {b.max.x, b.min.y, z}};
  return out;
}
