/*
 * Turns a world picture into one image draw command and gives renderers their world bounds.
 * WorldSize feeds LocalBounds, which both the drawing and the bounds use, so they agree on the
 * size.
 */
#include "engine/scene2d/SpriteRenderer.h"

#include <algorithm>

#include "engine/render/ImageAssets.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Bounds3 Renderer::RendererBounds() const {
  Rect r = MapRectBounds(WorldMatrixOf(gameObject()), LocalBounds());
  float z = transform().Position().z;
  return {{r.x, r.y, z}, {r.x + r.w, r.y + r.h, z}};
}

Vec2 SpriteRenderer::WorldSize() const {
  // Both sides must be positive; otherwise the picture's own size is used.
  if (m_size.x > 0 && m_size.y > 0) return m_size;
  // With no picture, 100x100 at 100 pixels per unit gives one world unit square.
  Vec2 n = m_sprite.empty() ? Vec2{100, 100} : ImageAssets::NativeSize(m_sprite.path);
  float ppu = m_pixelsPerUnit > 0 ? m_pixelsPerUnit : 100.0f;
  return {n.x / ppu, n.y / ppu};
}

Rect SpriteRenderer::LocalBounds() const {
  Vec2 s = WorldSize();
  return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

void SpriteRenderer::EmitWorld(DrawList& out, const WorldEmitContext& ctx) const {
  Rect r = LocalBounds();
  if (r.w <= 0 || r.h <= 0 || m_color.a <= 0) return;
  // Applied first, in local space; the rectangle is centred on the origin, so mirroring leaves its
  // area in place.
  Affine2 flip = Affine2::Scale({m_flipX ? -1.0f : 1.0f, m_flipY ? -1.0f : 1.0f});
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Image;
  PlaceRect(cmd, ctx.screenFromWorld * ctx.world * flip, r);
  cmd.color = m_color;
  cmd.clipped = ctx.clipped;
  cmd.clip = ctx.clip;
  cmd.sprite = m_sprite.path;
  out.push_back(std::move(cmd));
}

}  // namespace engine
