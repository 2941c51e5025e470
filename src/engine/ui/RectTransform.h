#pragma once
// Rectangles of the user interface: anchors in the parent's rectangle, a pivot,
// a size delta and an anchored position. The anchored position IS the object's
// transform().localPosition (x, y), measured from the anchor reference point, so
// moving the transform moves the rectangle the same way for UI and world objects.
//
//   size            = parentSize * (anchorMax - anchorMin) + sizeDelta
//   pivot in parent = lerp(anchorMinPoint, anchorMaxPoint, pivot) + anchoredPosition
//
// A RectTransform without a RectTransform parent is measured from the parent's
// origin (a root canvas sizes itself to the screen, see Canvas).
#include "engine/core/Bounds.h"
#include "engine/core/GameObject.h"
#include "engine/render/Affine.h"

namespace engine {

class Canvas;

class RectTransform : public Component, public IRectCorners {
 public:
  ENGINE_COMPONENT(RectTransform)
  ENGINE_COMPONENT_SLOT(RectTransform, 0)

  enum class Edge { Left, Right, Top, Bottom };

  Vec2 m_anchorMin{0.5f, 0.5f};
  Vec2 m_anchorMax{0.5f, 0.5f};
  Vec2 m_pivot{0.5f, 0.5f};
  Vec2 m_sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  void SetAnchors(Vec2 min, Vec2 max) {
    m_anchorMin = min;
    m_anchorMax = max;
  }

  RectTransform* ParentRectTransform() const;
  // The parent's rectangle in the parent's local space (empty at the origin without one).
  Rect ParentRect() const;
  // This rectangle in local space (the pivot is the origin).
  Rect rect() const;
  Vec2 size() const;
  // The anchor reference point in the parent's local space.
  Vec2 AnchorReference() const;
  Vec2 AnchorReferenceIn(const Rect& parentRect) const;

  // The same, given the parent's rectangle (ParentRect()) already computed: a walk down the
  // tree computes each rectangle once from its parent's.
  Rect RectInParent(const Rect& parentRect) const;
  Affine2 LocalMatrixInParent(const Rect& parentRect) const;

  // Local space -> parent local space.
  Affine2 LocalMatrix() const;
  Affine2 LocalToWorld() const;
  // Local space -> screen pixels (through the canvas camera for world-space canvases).
  Affine2 LocalToScreen() const;

  void GetWorldCorners(Vec3 out[4]) const override;
  Rect WorldRect() const;
  Rect ScreenRect() const;
  Vec2 ScreenCenter() const;
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // Keeps the anchors; sets sizeDelta so the rectangle has this size along the axis (0 = x).
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors the axis to one parent edge and places the rectangle `inset` from it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The canvas this rectangle is drawn on (nearest Canvas up the tree), and its root canvas.
  Canvas* GetCanvas() const;
  Canvas* GetRootCanvas() const;
};

// World matrix of any object, honouring RectTransforms on the way up.
Affine2 WorldMatrixOf(const GameObject* object);
// The local -> parent matrix of one object (RectTransform aware).
Affine2 LocalMatrixOf(const GameObject* object);

}  // namespace engine
