#pragma once
// A picture on a canvas: a sprite (SVG or PNG; none draws a solid rectangle)
// tinted by the colour, drawn simple, sliced (corners keep their size) or
// filled (horizontal, vertical or radial around the centre by fill amount).
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  ENGINE_COMPONENT(Image)

  Sprite m_sprite;
  ImageType m_type = ImageType::Simple;
  FillMethod m_fillMethod = FillMethod::Horizontal;
  int m_fillOrigin = 0;
  bool m_fillClockwise = true;
  float m_fillAmount = 1.0f;
  bool m_preserveAspect = false;
  Insets m_border;                         // sliced borders in picture units
  float m_pixelsPerUnitMultiplier = 1.0f;  // sliced: scales the borders

  const std::string& sprite() const { return m_sprite.path; }
  void SetSprite(const std::string& path) { m_sprite.path = path; }
  void SetSprite(const Sprite& s) { m_sprite = s; }
  float fillAmount() const { return m_fillAmount; }
  void SetFillAmount(float v);
  // The picture's own size in canvas units ({0, 0} without a readable sprite).
  Vec2 NativeSize() const;
  // Sizes the rectangle to the picture's own size.
  void SetNativeSize();

  void Emit(DrawList& out, const EmitContext& ctx) const override;
  float PreferredWidth() const override;
  float PreferredHeight() const override;
  bool HitTestLocal(Vec2 local) const override;
  // The rectangle the picture is drawn in (the rectangle, fitted when preserving aspect).
  Rect DrawnRect() const;
  // The drawn part of the rectangle `r` (the RectTransform's).
  Rect DrawnRectOf(Rect r) const;
};

}  // namespace engine
