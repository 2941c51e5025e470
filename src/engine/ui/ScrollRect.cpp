/*
 * Moves a content rectangle within a viewport by changing its anchored position. Drag and wheel
 * events set the position directly; LateUpdate then rebuilds the content's layout, springs or
 * coasts it when no drag is active, samples the drag speed, and reports changes through
 * onValueChanged. The boxes view_ and content_ are both in the viewport's local space, and
 * UpdateBounds must refresh them before CalculateOffset compares them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace {

float Axis(Vec2 v, int a) { return a == 0 ? v.x : v.y; }
float& AxisRef(Vec2& v, int a) { return a == 0 ? v.x : v.y; }

float RubberDelta(float overStretching, float viewSize) {
  // Turns the distance pulled past an edge into the distance shown. It starts at about 0.55 of the
  // pull and approaches viewSize without reaching it: a pull of 100 in a view of 100 shows about
  // 35.5. The sign is kept.
  if (viewSize <= 0) return 0;
  float s = overStretching < 0 ? -1.0f : 1.0f;
  return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize * s;
}

// A critically damped spring towards `target` (the classic game-programming smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) by a polynomial quotient, so the step stays bounded even for a long
  // frame.
  float ex = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * ex;
  float output = target + (change + temp) * ex;
  // True when the step reached or passed the target; the spring then stops exactly there with zero
  // velocity.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = dt > 0 ? (output - originalTo) / dt : 0;
  }
  return output;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = m_viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

void ScrollRect::OnEnable() {
  // Makes the first LateUpdate after enabling record its values without notifying listeners.
  hasPrev_ = false;
  dragging_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

ScrollRect::Box ScrollRect::ContentBoundsInView() const {
  RectTransform* view = viewRect();
  RectTransform* content = m_content.Get();
  if (!view || !content) return {};
  Affine2 inv;
  if (!view->LocalToWorld().Invert(inv)) return {};
  // Maps the content through world space into the viewport's space. Rotated or scaled content is
  // represented by its enclosing axis-aligned box.
  Rect r = MapRectBounds(inv * content->LocalToWorld(), content->rect());
  return {{r.x, r.y}, {r.x + r.w, r.y + r.h}};
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  if (!view) return;
  Rect vr = view->rect();
  view_ = {{vr.x, vr.y}, {vr.x + vr.w, vr.y + vr.h}};
  content_ = ContentBoundsInView();
  RectTransform* content = m_content.Get();
  if (!content) return;
  // Content smaller than the view is padded to the view's size towards its pivot.
  Vec2 cs = content_.size(), cp = content_.center(), vs = view_.size();
  Vec2 pivot = content->m_pivot;
  for (int a = 0; a < 2; ++a) {
    float excess = Axis(vs, a) - Axis(cs, a);
    if (excess > 0) {
      // A view 300 high with content 100 high and a top pivot has an excess of 200: the centre
      // moves down 100 and the size becomes 300, so the box's top edge stays where it was.
      AxisRef(cp, a) -= excess * (Axis(pivot, a) - 0.5f);
      AxisRef(cs, a) = Axis(vs, a);
    }
  }
  content_ = {{cp.x - cs.x * 0.5f, cp.y - cs.y * 0.5f}, {cp.x + cs.x * 0.5f, cp.y + cs.y * 0.5f}};
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{};
  // Zero offset here also turns off the elastic spring in LateUpdate.
  if (m_movementType == MovementType::Unrestricted) return offset;
  Vec2 mn = content_.min, mx = content_.max;
  if (m_horizontal) {
    mn.x += delta.x;
    mx.x += delta.x;
    // The result is the correction to add after moving by delta. With a view of 0..300 and content
    // of -100..400, a delta of 150 gives 50..550, leaving a gap of 50 on the left, so the offset
    // is -50.
    float maxOffset = view_.max.x - mx.x, minOffset = view_.min.x - mn.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (m_vertical) {
    mn.y += delta.y;
    mx.y += delta.y;
    float maxOffset = view_.max.y - mx.y, minOffset = view_.min.y - mn.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  RectTransform* content = m_content.Get();
  if (!content) return;
  Vec2 cur = content->anchoredPosition();
  // A locked axis keeps its current coordinate, whatever the caller computed.
  if (!m_horizontal) p.x = cur.x;
  if (!m_vertical) p.y = cur.y;
  if (p != cur) {
    content->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

bool ScrollRect::LocalCursor(Vec2 screen, Vec2& out) const {
  RectTransform* view = viewRect();
  return view && view->ScreenPointToLocal(screen, out);
}

// Drops leftover inertia, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !m_content) return;
  UpdateBounds();
  // If the cursor can't be mapped, dragging_ is not set and later OnDrag calls do nothing.
  if (!LocalCursor(e.position, pointerStart_)) return;
  contentStart_ = m_content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !isActiveAndEnabled() || !m_content) return;
  Vec2 local;
  if (!LocalCursor(e.position, local)) return;
  UpdateBounds();
  // Measured from the start of the drag rather than from the last event, so corrections at the
  // edges don't accumulate and the content meets the pointer again on the way back.
  Vec2 position = contentStart_ + (local - pointerStart_);
  Vec2 offset = CalculateOffset(position - m_content->anchoredPosition());
  position = position + offset;
  if (m_movementType == MovementType::Elastic) {
    // The offset has already brought the content back to the edge; subtracting the damped part
    // lets it stretch. An offset of -100 in a view of 100 leaves it about 35.5 past the edge.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !m_content) return;
  UpdateBounds();
  // Wheel up shows what is above: the content moves down.
  Vec2 delta{e.scrollDelta.x, -e.scrollDelta.y};
  if (m_vertical && !m_horizontal) {
    // With one scrolling axis, the stronger wheel direction drives it, so a sideways wheel can
    // scroll a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (m_horizontal && !m_vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 position = m_content->anchoredPosition() + delta * m_scrollSensitivity;
  // Elastic content is also held at the edge here: the wheel does not stretch it.
  if (m_movementType == MovementType::Clamped || m_movementType == MovementType::Elastic)
    position = position + CalculateOffset(position - m_content->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* content = m_content.Get();
  if (!content) return;
  // The layout must be current before measuring, or the bounds would use the content's old size.
  LayoutSystem::Rebuild(content->gameObject());
  UpdateBounds();
  float dt = Time::unscaledDeltaTime();
  Vec2 offset = CalculateOffset({});
  if (dt > 0) {
    if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
      Vec2 position = content->anchoredPosition();
      for (int a = 0; a < 2; ++a) {
        if (m_movementType == MovementType::Elastic && Axis(offset, a) != 0) {
          float speed = Axis(velocity_, a);
          float cur = Axis(content->anchoredPosition(), a);
          AxisRef(position, a) = SmoothDamp(cur, cur + Axis(offset, a), speed, m_elasticity, dt);
          // Cuts off speeds below one unit per second so the motion comes to rest.
          if (std::fabs(speed) < 1) speed = 0;
          AxisRef(velocity_, a) = speed;
        } else if (m_inertia) {
          // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, 13.5%
          // of the speed remains after one second, however many frames it took.
          AxisRef(velocity_, a) *= std::pow(std::clamp(m_decelerationRate, 0.0f, 1.0f), dt);
          if (std::fabs(Axis(velocity_, a)) < 1) AxisRef(velocity_, a) = 0;
          AxisRef(position, a) += Axis(velocity_, a) * dt;
        } else {
          AxisRef(velocity_, a) = 0;
        }
      }
      if (m_movementType == MovementType::Clamped)
        position = position + CalculateOffset(position - content->anchoredPosition());
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && m_inertia) {
      // prevPosition_ still holds the position from an earlier pass, so this must run before it is
      // updated below. The blend smooths the release speed: dt = 0.02 takes 20% of the new value.
      Vec2 newVelocity = (content->anchoredPosition() - prevPosition_) * (1.0f / dt);
      float t = std::min(1.0f, dt * 10.0f);
      velocity_ = {Lerp(velocity_.x, newVelocity.x, t), Lerp(velocity_.y, newVelocity.y, t)};
    }
  }
  if (!hasPrev_ || !(view_ == prevView_) || !(content_ == prevContent_) || content->anchoredPosition() != prevPosition_) {
    bool notify = hasPrev_;
    prevView_ = view_;
    prevContent_ = content_;
    prevPosition_ = content->anchoredPosition();
    hasPrev_ = true;
    // The previous values are stored before the call, so a move made by a listener is noticed in
    // the next LateUpdate.
    if (notify) onValueChanged.Invoke(normalizedPosition());
  }
}

Vec2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  Vec2 out{};
  for (int a = 0; a < 2; ++a) {
    float cs = Axis(content_.size(), a), vs = Axis(view_.size(), a);
    float cmin = Axis(content_.min, a), vmin = Axis(view_.min, a);
    // Content that fits has no range to divide by, so the answer is just 0 or 1.
    if (cs <= vs + 0.001f) AxisRef(out, a) = vmin > cmin + 0.001f ? 1.0f : 0.0f;
    else AxisRef(out, a) = (vmin - cmin) / (cs - vs);
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalizedAxis(p.x, 0);
  SetNormalizedAxis(p.y, 1);
}

void ScrollRect::SetNormalizedAxis(float value, int axis) {
  RectTransform* content = m_content.Get();
  if (!content) return;
  LayoutSystem::Rebuild(content->gameObject());
  UpdateBounds();
  // Inverse of normalizedPosition: with 200 hidden, a value of 0.25 puts the content's start 50
  // before the view's. The value is not clamped.
  float hidden = Axis(content_.size(), axis) - Axis(view_.size(), axis);
  float contentMin = Axis(view_.min, axis) - value * hidden;
  Vec3& lp = content->transform().localPosition;
  float& cur = axis == 0 ? lp.x : lp.y;
  float target = cur + contentMin - Axis(content_.min, axis);
  // A move of 0.01 or less is skipped and leaves the velocity running; a real move stops it on
  // this axis.
  if (std::fabs(cur - target) > 0.01f) {
    cur = target;
    AxisRef(velocity_, axis) = 0;
    UpdateBounds();
  }
}

}  // namespace engine
