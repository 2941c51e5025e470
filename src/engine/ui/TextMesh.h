#pragma once
// Text in the world (a 3D text mesh): the same text display and colour
// interfaces as the UI Text. The block is placed at the object by m_anchor; one
// font pixel is m_characterSize / 10 world units.
#include <string>

#include "engine/core/Graphic.h"
#include "engine/render/Fonts.h"
#include "engine/scene2d/Renderer.h"
#include "engine/ui/Text.h"

namespace engine {

class TextMesh : public Renderer, public IColorTarget, public ITextDisplay {
 public:
  ENGINE_COMPONENT(TextMesh)

  std::string m_text;
  std::string m_font = kDefaultFont;
  int m_fontSize = 32;
  FontStyle m_fontStyle = FontStyle::Normal;
  float m_characterSize = 1.0f;
  TextAnchor m_anchor = TextAnchor::MiddleCenter;
  TextAnchor m_alignment = TextAnchor::MiddleCenter;  // the horizontal part aligns lines
  float m_lineSpacing = 1.0f;
  Color m_color{1, 1, 1, 1};

  void SetText(const std::string& text) override { m_text = text; }
  const std::string& GetText() const override { return m_text; }
  Color GetColor() const override { return m_color; }
  void SetColor(Color c) override { m_color = c; }

  float UnitsPerFontPixel() const { return m_characterSize * 0.1f; }
  void EmitWorld(DrawList& out, const WorldEmitContext& ctx) const override;
  Rect LocalBounds() const override;

 private:
  const TextLayoutResult& Layout() const;
  mutable std::string cachedText_, cachedFont_;
  mutable int cachedSize_ = -1;
  mutable bool cachedBold_ = false;
  mutable float cachedSpacing_ = -1;
  mutable TextLayoutResult layout_;
};

}  // namespace engine
