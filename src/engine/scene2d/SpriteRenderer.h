#pragma once
// A picture in the world, centred on its object. Its size is m_size in world
// units, or the picture's own size divided by m_pixelsPerUnit when m_size is zero.
#include "engine/core/Graphic.h"
#include "engine/scene2d/Renderer.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer, public IColorTarget {
 public:
  ENGINE_COMPONENT(SpriteRenderer)

  Sprite m_sprite;
  Color m_color{1, 1, 1, 1};
  Vec2 m_size{0, 0};
  float m_pixelsPerUnit = 100.0f;
  bool m_flipX = false;
  bool m_flipY = false;

  Color GetColor() const override { return m_color; }
  void SetColor(Color c) override { m_color = c; }
  void SetSprite(const std::string& path) { m_sprite.path = path; }
  const std::string& sprite() const { return m_sprite.path; }

  Vec2 WorldSize() const;
  void EmitWorld(DrawList& out, const WorldEmitContext& ctx) const override;
  Rect LocalBounds() const override;
};

}  // namespace engine
