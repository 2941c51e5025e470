#pragma once
// A scrolling area: its content rectangle moves inside the viewport when
// dragged (or with the mouse wheel), keeps moving with inertia after release
// (slowing by m_decelerationRate per second), and is held inside the viewport:
// Clamped stops at the edges, Elastic lets it stretch and springs back.
// Content smaller than the viewport does not scroll; it rests at the side its
// pivot names (a list with a top pivot rests at the top).
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Signal.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  ENGINE_COMPONENT(ScrollRect)
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> m_content;
  Ref<RectTransform> m_viewport;  // default: this object's rectangle
  bool m_horizontal = true;
  bool m_vertical = true;
  MovementType m_movementType = MovementType::Elastic;
  float m_elasticity = 0.1f;
  bool m_inertia = true;
  float m_decelerationRate = 0.135f;
  float m_scrollSensitivity = 40.0f;  // canvas units per wheel step
  Signal<Vec2> onValueChanged;        // designer field "m_onValueChanged"

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragging_; }
  // 0 at the left/bottom end, 1 at the right/top end.
  Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }

  RectTransform* viewRect() const;

 private:
  struct Box {
    Vec2 min{}, max{};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    bool operator==(const Box&) const = default;
  };
  void UpdateBounds();
  Box ContentBoundsInView() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 position);
  void SetNormalizedAxis(float value, int axis);
  bool LocalCursor(Vec2 screen, Vec2& out) const;

  Box view_, content_, prevView_, prevContent_;
  Vec2 prevPosition_{};
  bool hasPrev_ = false;
  Vec2 velocity_{};
  bool dragging_ = false;
  Vec2 pointerStart_{}, contentStart_{};
};

}  // namespace engine
