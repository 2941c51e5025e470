/*
 * Sizes root canvases to the screen and combines the CanvasGroups above an object. UpdateRootRect
 * asks ScreenSpaceArea for the covered pixels and the scale, which comes from
 * CanvasScaler::ScaleFor, and writes the quotient into the RectTransform. The group functions walk
 * from the object up through its parents, skipping disabled groups.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.h"
#include "engine/scene2d/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // The walk goes on to the top, so the outermost enabled canvas wins; without one above, the
  // canvas is its own root.
  for (GameObject* o = gameObject()->Parent(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Camera* Canvas::EventCamera() const {
  if (m_renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (Camera* c = m_worldCamera.Get(); c && c->isActiveAndEnabled()) return c;
  // A world-space canvas without a camera is seen through the main camera.
  return m_renderMode == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

bool Canvas::ScreenSpaceArea(Rect& area, float& scale) const {
  if (m_renderMode == RenderMode::WorldSpace) return false;
  if (gameObject()->Parent() && !isRootCanvas()) return false;
  area = {0, 0, Screen::size().x, Screen::size().y};
  // Without a usable camera the area stays the whole screen.
  if (m_renderMode == RenderMode::ScreenSpaceCamera)
    if (Camera* c = EventCamera()) area = c->pixelRect();
  scale = 1.0f;
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    scale = scaler->ScaleFor({area.w, area.h});
  // The negated test also catches NaN, so the division in UpdateRootRect gets a positive scale
  // even for a screen of zero size.
  if (!(scale > 1e-4f)) scale = 1e-4f;
  scaleFactor_ = scale;
  return true;
}

void Canvas::UpdateRootRect() {
  Rect area;
  float scale = 1;
  if (!ScreenSpaceArea(area, scale)) {
    // Drops a factor left from an earlier time as a screen-space root.
    scaleFactor_ = 1.0f;
    return;
  }
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  rt->m_anchorMin = rt->m_anchorMax = {0, 0};
  rt->m_pivot = {0.5f, 0.5f};
  // A 1920 by 1440 screen with a 1920 by 1080 reference gives ratios 1 and 1.33: Expand takes 1
  // and the canvas is 1920 by 1440 units, while Shrink takes 1.33 and it is 1440 by 1080.
  rt->m_sizeDelta = {area.w / scale, area.h / scale};
}

float CanvasScaler::ScaleFor(Vec2 screen) const {
  if (m_uiScaleMode == ScaleMode::ConstantPixelSize) return m_scaleFactor > 0 ? m_scaleFactor : 1.0f;
  float rw = m_referenceResolution.x > 0 ? m_referenceResolution.x : 1920.0f;
  float rh = m_referenceResolution.y > 0 ? m_referenceResolution.y : 1080.0f;
  float sw = screen.x / rw, sh = screen.y / rh;
  switch (m_screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(sw, sh);
    case ScreenMatchMode::Shrink:
      return std::max(sw, sh);
    case ScreenMatchMode::MatchWidthOrHeight: {
      float t = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
      // Blending logarithms balances opposite ratios: 2 and 0.5 at t = 0.5 give 1, where a linear
      // blend gives 1.25. The lower bound keeps log2 finite at zero size.
      float lw = std::log2(std::max(sw, 1e-6f)), lh = std::log2(std::max(sh, 1e-6f));
      return std::exp2(Lerp(lw, lh, t));
    }
  }
  return 1.0f;
}

void CanvasGroup::SetAlpha(float a) { m_alpha = std::clamp(a, 0.0f, 1.0f); }

float GroupAlpha(const GameObject* o) {
  float alpha = 1.0f;
  for (; o; o = o->Parent()) {
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      alpha *= g->m_alpha;
      // The group's own alpha is already multiplied in; only those above it are left out. Two
      // nested groups at 0.5 give 0.25, or 0.5 if the inner one ignores its parents.
      if (g->m_ignoreParentGroups) break;
    }
  }
  return alpha;
}

bool GroupsAllowInteraction(const GameObject* o) {
  for (; o; o = o->Parent()) {
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      // Tested before the break, so a group that ignores its parents can still refuse by its own
      // flag.
      if (!g->m_interactable) return false;
      if (g->m_ignoreParentGroups) break;
    }
  }
  return true;
}

bool GroupsBlockRaycasts(const GameObject* o) {
  for (; o; o = o->Parent()) {
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->m_blocksRaycasts) return false;
      if (g->m_ignoreParentGroups) break;
    }
  }
  return true;
}

}  // namespace engine
