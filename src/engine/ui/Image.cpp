/*
 * Emits one draw command for a sprite or solid rectangle, placed in the element's rectangle or a
 * fitted part of it, and reports the picture's own size to layout and to SetNativeSize.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ImageAssets.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// NaN or infinity becomes 0; std::clamp alone would let NaN through.
void Image::SetFillAmount(float v) { m_fillAmount = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

Vec2 Image::NativeSize() const {
  if (m_sprite.empty()) return {};
  return ImageAssets::NativeSize(m_sprite.path);
}

void Image::SetNativeSize() {
  Vec2 n = NativeSize();
  auto* rt = rectTransform();
  if (!rt || n.x <= 0 || n.y <= 0) return;
  rt->SetSizeWithCurrentAnchors(0, n.x);
  rt->SetSizeWithCurrentAnchors(1, n.y);
}

Rect Image::DrawnRect() const {
  auto* rt = rectTransform();
  if (!rt) return {};
  return DrawnRectOf(rt->rect());
}

Rect Image::DrawnRectOf(Rect r) const {
  if (!m_preserveAspect || m_type == ImageType::Sliced) return r;
  Vec2 n = NativeSize();
  if (n.x <= 0 || n.y <= 0 || r.w <= 0 || r.h <= 0) return r;
  // Fits the picture inside and centres it: a 50 by 50 picture in a 200 by 100 rectangle gets
  // scale 2, so it is drawn 100 by 100 with 50 free on the left and right.
  float scale = std::min(r.w / n.x, r.h / n.y);
  float w = n.x * scale, h = n.y * scale;
  return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

void Image::Emit(DrawList& out, const EmitContext& ctx) const {
  if (m_type == ImageType::Filled && m_fillAmount <= 0) return;
  Rect r = ctx.hasLocalRect ? DrawnRectOf(ctx.localRect) : DrawnRect();
  if (r.w <= 0 || r.h <= 0) return;
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Image;
  PlaceRect(cmd, ctx.screenFromLocal, r);
  cmd.color = DrawColor(ctx.alpha);
  if (cmd.color.a <= 0) return;
  cmd.clipped = ctx.clipped;
  cmd.clip = ctx.clip;
  cmd.sprite = m_sprite.path;
  cmd.imageType = m_type;
  cmd.fillMethod = m_fillMethod;
  cmd.fillOrigin = m_fillOrigin;
  cmd.fillClockwise = m_fillClockwise;
  cmd.fillAmount = std::clamp(m_fillAmount, 0.0f, 1.0f);
  cmd.border = m_border;
  cmd.borderScale = ctx.screenFromLocal.ScaleY() * (m_pixelsPerUnitMultiplier > 0 ? m_pixelsPerUnitMultiplier : 1.0f);
  out.push_back(std::move(cmd));
}

// Without a sprite this is 0, not negative, so layout takes it as a size.
float Image::PreferredWidth() const { return NativeSize().x; }
float Image::PreferredHeight() const { return NativeSize().y; }

// Tests the whole rectangle, so the empty bands beside a fitted picture also take pointer hits.
bool Image::HitTestLocal(Vec2 local) const {
  auto* rt = rectTransform();
  return rt && rt->rect().Contains(local);
}

}  // namespace engine
