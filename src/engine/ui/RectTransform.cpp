/*
 * Resolves anchors, pivot, size delta and local position into rectangles and matrices. Sizes come
 * from above: rect() asks the parent for its rect(), and so on up to a root screen canvas, which
 * takes its size from the screen area, or to an object without a RectTransform parent. Matrices
 * are composed along the same chain, and the mapping to the screen adds the camera's matrix for a
 * world-space canvas. No result is stored, so a query sees field changes at once but walks the
 * ancestors again.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene2d/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
Vec2 LerpV(Vec2 a, Vec2 b, Vec2 t) { return {Lerp(a.x, b.x, t.x), Lerp(a.y, b.y, t.y)}; }

// The screen area and scale of a root screen-space canvas on this object, if any.
bool ScreenCanvasArea(const GameObject* o, Rect& area, float& scale) {
  // The outputs may be used only when this returns true; a missing, disabled or nested canvas ends
  // the chain before they are filled.
  const Canvas* c = o->GetComponent<Canvas>();
  return c && c->isActiveAndEnabled() && c->isRootCanvas() && c->ScreenSpaceArea(area, scale);
}
}  // namespace

Vec2 RectTransform::anchoredPosition() const { return transform().localPosition.xy(); }

void RectTransform::SetAnchoredPosition(Vec2 p) {
  transform().localPosition.x = p.x;
  transform().localPosition.y = p.y;
}

RectTransform* RectTransform::ParentRectTransform() const {
  GameObject* p = gameObject()->Parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
  RectTransform* p = ParentRectTransform();
  return p ? p->rect() : Rect{};
}

Vec2 RectTransform::size() const {
  Rect r = rect();
  return {r.w, r.h};
}

Rect RectTransform::rect() const {
  Rect area;
  float scale = 1;
  if (ScreenCanvasArea(gameObject(), area, scale)) {
    // Dividing by the scale turns the screen area into canvas units: an area 1920 wide at scale 2
    // gives 960, and with pivot 0.5 the rectangle starts at x = -480.
    Vec2 s{area.w / scale, area.h / scale};
    return {-m_pivot.x * s.x, -m_pivot.y * s.y, s.x, s.y};
  }
  return RectInParent(ParentRect());
}

Rect RectTransform::RectInParent(const Rect& pr) const {
  Rect area;
  float scale = 1;
  // Parent width 400, anchors 0.25 to 0.75 and a size delta of 20 give 400 * 0.5 + 20 = 220. A
  // root screen canvas ignores its anchors and size delta.
  Vec2 s = ScreenCanvasArea(gameObject(), area, scale) ? Vec2{area.w / scale, area.h / scale}
                                                       : Vec2{pr.w * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
                                                              pr.h * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
  return {-m_pivot.x * s.x, -m_pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const { return AnchorReferenceIn(ParentRect()); }

Vec2 RectTransform::AnchorReferenceIn(const Rect& pr) const {
  Vec2 aMin{pr.x + pr.w * m_anchorMin.x, pr.y + pr.h * m_anchorMin.y};
  Vec2 aMax{pr.x + pr.w * m_anchorMax.x, pr.y + pr.h * m_anchorMax.y};
  // The pivot picks the point between the two anchors on each axis. Anchors at x = -200 and 200
  // with pivot 0.25 give -100; when the anchors coincide the pivot has no effect.
  return LerpV(aMin, aMax, m_pivot);
}

Affine2 RectTransform::LocalMatrix() const {
  Rect area;
  float scale = 1;
  // A root screen canvas ignores its own position, rotation and scale: its origin goes to the
  // middle of the area.
  if (ScreenCanvasArea(gameObject(), area, scale))
    return Affine2::TRS({area.x + area.w * 0.5f, area.y + area.h * 0.5f}, 0, {scale, scale});
  return LocalMatrixInParent(ParentRect());
}

Affine2 RectTransform::LocalMatrixInParent(const Rect& parentRect) const {
  Rect area;
  float scale = 1;
  if (ScreenCanvasArea(gameObject(), area, scale))
    return Affine2::TRS({area.x + area.w * 0.5f, area.y + area.h * 0.5f}, 0, {scale, scale});
  const Transform& t = transform();
  return Affine2::TRS(AnchorReferenceIn(parentRect) + t.localPosition.xy(), t.localEulerAngles.z, t.localScale.xy());
}

Affine2 LocalMatrixOf(const GameObject* o) {
  if (auto* rt = o->GetComponent<RectTransform>()) return rt->LocalMatrix();
  const Transform& t = o->transform();
  return Affine2::TRS(t.localPosition.xy(), t.localEulerAngles.z, t.localScale.xy());
}

Affine2 WorldMatrixOf(const GameObject* o) {
  if (!o) return {};
  Rect area;
  float scale = 1;
  // A screen-space root canvas is placed on the screen whatever its parents are.
  if (ScreenCanvasArea(o, area, scale)) return LocalMatrixOf(o);
  Affine2 local = LocalMatrixOf(o);
  // The local matrix applies first, then the parent's. Ancestors without a RectTransform still
  // contribute their plain transform.
  return o->Parent() ? WorldMatrixOf(o->Parent()) * local : local;
}

Affine2 RectTransform::LocalToWorld() const { return WorldMatrixOf(gameObject()); }

Canvas* RectTransform::GetCanvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

Canvas* RectTransform::GetRootCanvas() const {
  Canvas* c = GetCanvas();
  return c ? c->rootCanvas() : nullptr;
}

Affine2 RectTransform::LocalToScreen() const {
  Affine2 world = LocalToWorld();
  Canvas* root = GetRootCanvas();
  // The render mode is read from the root canvas, so nested canvases follow it. Without an event
  // camera the world matrix is returned unchanged.
  if (root && root->m_renderMode == RenderMode::WorldSpace)
    if (Camera* cam = root->EventCamera()) return cam->WorldToScreenMatrix() * world;
  return world;
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  Affine2 m = LocalToWorld();
  Rect r = rect();
  float z = transform().Position().z;
  // Corner order is bottom left, top left, top right, bottom right; all four share the object's z.
  Vec2 p[4] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}};
  for (int i = 0; i < 4; ++i) {
    Vec2 q = m.Apply(p[i]);
    out[i] = {q.x, q.y, z};
  }
}

Rect RectTransform::WorldRect() const { return MapRectBounds(LocalToWorld(), rect()); }
Rect RectTransform::ScreenRect() const { return MapRectBounds(LocalToScreen(), rect()); }

Vec2 RectTransform::ScreenCenter() const {
  Rect r = rect();
  return LocalToScreen().Apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  Affine2 inv;
  // A matrix that can't be inverted, as with a zero scale, gives false and leaves `local`
  // untouched.
  if (!LocalToScreen().Invert(inv)) return false;
  local = inv.Apply(screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
  // Solves the size formula for the size delta: parent width 400, anchors 0 to 1 and value 300
  // give -100. The position stays, so the rectangle grows or shrinks around its pivot.
  Rect pr = ParentRect();
  if (axis == 0) m_sizeDelta.x = value - pr.w * (m_anchorMax.x - m_anchorMin.x);
  else m_sizeDelta.y = value - pr.h * (m_anchorMax.y - m_anchorMin.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float value) {
  // The other axis is left alone. For the right edge, inset 10, size 100 and pivot 0.25 put the
  // pivot at -10 - 75 = -85, so the right side ends 10 inside the parent.
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.0f : 0.0f;
  Vec3& lp = transform().localPosition;
  if (axis == 0) {
    m_anchorMin.x = m_anchorMax.x = anchor;
    m_sizeDelta.x = value;
    // The anchor reference is the parent edge (both anchors sit on it), offset by the pivot.
    lp.x = end ? -inset - value * (1.0f - m_pivot.x) : inset + value * m_pivot.x;
  } else {
    m_anchorMin.y = m_anchorMax.y = anchor;
    m_sizeDelta.y = value;
    lp.y = end ? -inset - value * (1.0f - m_pivot.y) : inset + value * m_pivot.y;
  }
}

}  // namespace engine
