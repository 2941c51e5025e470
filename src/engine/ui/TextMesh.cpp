/*
 * Lays text out unwrapped in font pixels, caches that layout, and scales it to world units for the
 * bounds and the draw command.
 */
#include "engine/ui/TextMesh.h"

#include <algorithm>

namespace engine {

const TextLayoutResult& TextMesh::Layout() const {
  bool bold = m_fontStyle == FontStyle::Bold;
  int size = std::max(1, m_fontSize);
  if (cachedText_ != m_text || cachedFont_ != m_font || cachedSize_ != size || cachedBold_ != bold ||
      cachedSpacing_ != m_lineSpacing) {
    cachedText_ = m_text;
    cachedFont_ = m_font;
    cachedSize_ = size;
    cachedBold_ = bold;
    cachedSpacing_ = m_lineSpacing;
    layout_ = Fonts::Layout(m_text, m_font, bold, size, 0, m_lineSpacing);
  }
  return layout_;
}

// The object's origin is the anchor point of the block. MiddleRight is 5, so fx is 1 and fy is
// 0.5, and the rectangle starts at (-w, -h/2).
Rect TextMesh::LocalBounds() const {
  const TextLayoutResult& l = Layout();
  float u = UnitsPerFontPixel();
  float w = l.width * u, h = l.height * u;
  int a = static_cast<int>(m_anchor);
  float fx = (a % 3) * 0.5f;        // 0 left, 0.5 centre, 1 right
  float fy = 1.0f - (a / 3) * 0.5f;  // 1 upper, 0.5 middle, 0 lower
  return {-w * fx, -h * fy, w, h};
}

void TextMesh::EmitWorld(DrawList& out, const WorldEmitContext& ctx) const {
  if (m_text.empty() || m_color.a <= 0) return;
  Rect r = LocalBounds();
  if (r.w <= 0 || r.h <= 0) return;
  Affine2 m = ctx.screenFromWorld * ctx.world;
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Text;
  PlaceRect(cmd, m, r);
  cmd.color = m_color;
  cmd.clipped = ctx.clipped;
  cmd.clip = ctx.clip;
  cmd.text = m_text;
  cmd.font = m_font;
  cmd.bold = m_fontStyle == FontStyle::Bold;
  cmd.fontSize = std::max(1, m_fontSize);
  // The font size stays in font pixels; this factor carries both the world-to-screen scale and the
  // character size.
  cmd.pixelScale = m.ScaleY() * UnitsPerFontPixel();
  cmd.lineSpacing = m_lineSpacing;
  // Lines align horizontally inside the block; the block itself is the rectangle.
  int col = static_cast<int>(m_alignment) % 3;
  // Adding 3 selects the middle row of TextAnchor and keeps the column: UpperRight (2) becomes
  // MiddleRight (5).
  cmd.alignment = static_cast<TextAnchor>(3 + col);
  out.push_back(std::move(cmd));
}

}  // namespace engine
